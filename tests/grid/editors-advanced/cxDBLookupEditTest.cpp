// The dataset lookup binding over a list of its own (a dataset controller whose columns name the
// list dataset's fields): list field names, key texts from the key fields, several key fields
// and their empty key, the key field shown as the list field, the grid-mode cache with its
// misses, keys that cannot be compared, settings taken from a lookup field of the edited
// dataset, circular data links, the list dataset closed, reopened with other fields and freed
// under the editor. Judged by SQLite: on the in-memory dataset and on the ODBC query over the
// same rows, every key's text is what SQL answers for it, and the rows the incremental filter
// leaves for a prefix are the rows of SQL's LIKE.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "grid/data/cxDB.h"
#include "grid/data/cxDBData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxDBEdit.h"
#include "grid/editors-advanced/cxDBLookupEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/data/SqliteJudge.h"
#include "tests/grid/editors-advanced/ScreenForm.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/LookupField.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/SqliteOdbcFile.h"

namespace {

// The list's controller: one column per field name, replaced as a whole. As a list it follows
// neither the dataset's current record nor its inserted records.
class TListDBController : public TcxDBDataController {
public:
  TListDBController() : TcxDBDataController(nullptr) {
    DataModeController()->SetSyncMode(false);
    DataModeController()->SetSyncInsert(false);
  }
  // The list lets go of its source while FColumns still exists. Members are destroyed before the
  // base destructor runs, so a later detach could ask GetItem for columns that are already gone.
  ~TListDBController() override { SetDataSource(nullptr); }
  // An item is a bare TObject that serves only as an identity; its field name is kept by the
  // controller. Index is not checked and must lie between 0 and the column count less one.
  TObject* GetItem(int Index) override { return FColumns[size_t(Index)].get(); }
  // Removal and refilling share one BeginUpdate/EndUpdate pair, so the two steps form a single
  // update. An empty Names leaves the list without columns.
  void SetColumns(const std::vector<AnsiString>& Names) {
    BeginUpdate();
    while (!FColumns.empty()) {
      // RemoveItem comes before pop_back because pop_back frees the object the controller still
      // holds as an item.
      RemoveItem(FColumns.back().get());
      FColumns.pop_back();
    }
    for (const AnsiString& name : Names) {
      // The object goes into FColumns before AddItem, so GetItem can already answer for the new
      // index if the controller asks during the call.
      FColumns.push_back(std::make_unique<TObject>());
      AddItem(FColumns.back().get());
      // The item just added is the last one, so its index is the count less one: for
      // "name;region", name gets index 0 and region index 1.
      ChangeFieldName(GetItemCount() - 1, name);
    }
    EndUpdate();
  }
  std::vector<AnsiString> Names() {
    std::vector<AnsiString> names;
    for (int i = 0; i < GetItemCount(); ++i) names.push_back(GetItemFieldName(i));
    return names;
  }

private:
  std::vector<std::unique_ptr<TObject>> FColumns;
};

// Lookup properties that carry their list inside themselves: each list hook the base class calls
// is answered from the member List, with no grid or drop-down view behind it. Tests reach through
// List to change the source and to read the filtered records.
class TTestDBLookupProperties : public TcxCustomDBLookupEditProperties {
  DECLARE_CLASS(TTestDBLookupProperties, TcxCustomDBLookupEditProperties)
public:
  // The listener is added in this body and not by the base constructor, since List is constructed
  // only after the base class.
  explicit TTestDBLookupProperties(TPersistent* AOwner) : TcxCustomDBLookupEditProperties(AOwner) {
    AddListDataListener();
  }
  // The mirror of the constructor: List is destroyed before the base destructor runs, so the
  // listener has to leave while List is still alive.
  ~TTestDBLookupProperties() override { RemoveListDataListener(); }
  int GetListColumnCount() override { return List.GetItemCount(); }
  TcxCustomDataController* GetListDataController() override { return &List; }
  TcxDBDataController* GetListDBDataController() override { return &List; }
  void BeginListColumnsUpdate() override { List.BeginUpdate(); }
  void EndListColumnsUpdate() override { List.EndUpdate(); }
  // GetFieldNamesList splits the string into single names, and SetColumns then throws the old
  // columns away. A column object kept from before this call is no longer valid.
  void CreateListColumns(const AnsiString& Names) override {
    TStringList list;
    GetFieldNamesList(Names, &list);
    std::vector<AnsiString> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    List.SetColumns(names);
  }
  // An empty name or one that already has a column changes nothing. Otherwise the name goes to the
  // front and all columns are rebuilt: with "region" present, ensuring "name" gives "name;region".
  void EnsureListFieldColumn(const AnsiString& Name) override {
    if (Name.empty() || GetListColumnIndexOfField(Name) != -1) return;
    std::vector<AnsiString> names = List.Names();
    names.insert(names.begin(), Name);
    List.SetColumns(names);
  }
  TField* GetListField(int Index) override { return List.GetItemField(Index); }
  void GetListFieldName(int Index, AnsiString& Name) override {
    Name = List.GetItemFieldName(Index);
  }
  // Names are compared without regard to case, and -1 means that no column shows the field.
  // EnsureListFieldColumn relies on that value to avoid a second column for the same field.
  int GetListColumnIndexOfField(const AnsiString& Name) override {
    for (int i = 0; i < List.GetItemCount(); ++i)
      if (SameText(List.GetItemFieldName(i), Name)) return i;
    return -1;
  }
  TListDBController List;
};
IMPLEMENT_CLASS_FACTORY(TTestDBLookupProperties, TcxCustomDBLookupEditProperties)

class TTestDBLookupEdit : public TcxCustomDBLookupEdit {
public:
  // The properties class handed to the base here is what makes the static_cast in P() valid; the
  // two must be changed together.
  explicit TTestDBLookupEdit(TComponent* AOwner)
      : TcxCustomDBLookupEdit(AOwner, TcxCustomEditPropertiesClass::Of<TTestDBLookupProperties>()) {
  }
  TTestDBLookupProperties* P() const {
    return static_cast<TTestDBLookupProperties*>(GetProperties());
  }
};

struct TCity {
  int Id;
  int Region;
  const char* Name;
};
// Order and values both matter to the tests. Bursa is the third record, so its index is 2, and the
// ids are not ascending. Region 3 belongs to Ankara and Bolu, so a region alone does not identify
// a city.
const TCity Cities[] = {{1, 7, "Adana"}, {6, 3, "Ankara"}, {16, 2, "Bursa"},
                        {14, 3, "Bolu"}, {35, 4, "Izmir"}, {36, 6, "Kars"}};

// The field definitions must be complete before CreateDataSet, and AppendRecord gives its values
// in the order of those definitions. The dataset passed in must not have definitions yet.
void MakeCities(TClientDataSet& D) {
  D.FieldDefs()->Add("id", ftInteger);
  D.FieldDefs()->Add("region", ftInteger);
  D.FieldDefs()->Add("name", ftString, 20);
  D.CreateDataSet();
  for (const TCity& c : Cities) D.AppendRecord({c.Id, c.Region, c.Name});
}

// Fixture with a lookup editor keyed by id and showing name, beside a plain editor whose only part
// is to take the focus away, so that the lookup editor has to settle what was typed.
class DBLookupEditTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    MakeCities(CityData);
    CitySource.SetDataSet(&CityData);
    F = MakeForm(40, 40, 240, 80);
    E = Add<TTestDBLookupEdit>(F, "Lookup", Bounds(10, 10, 200, 21));
    Other = Add<TcxTextEdit>(F, "Other", Bounds(10, 34, 200, 21));
    F->Show();
    Pump();
    P()->List.SetDataSource(&CitySource);
    P()->SetKeyFieldNames("id");
    P()->SetListFieldNames("name");
  }
  void TearDown() override {
    FormsTest::TearDown();
    RemovePopupHooks();
  }
  TTestDBLookupProperties* P() { return E->P(); }
  // The text starts as "?" so that a lookup which never writes its result differs from one that
  // answers with an empty text.
  AnsiString TextOf(const Variant& Key) {
    AnsiString text = "?";
    P()->GetKeyDisplayText(Key, text);
    return text;
  }
  // Reads what the editor itself displays for its current value, whereas TextOf asks the
  // properties about a key the editor need not hold.
  AnsiString Shown() {
    AnsiString text;
    E->GetDisplayText(text);
    return text;
  }
  // Declared before CitySource, so the source is destroyed first, while its dataset still exists.
  TClientDataSet CityData{nullptr};
  TDataSource CitySource{nullptr};
  TForm* F = nullptr;
  TTestDBLookupEdit* E = nullptr;
  TcxTextEdit* Other = nullptr;
};

TEST_F(DBLookupEditTest, ListFieldNamesMakeTheColumnsInTheirOrder) {
  P()->SetListFieldNames("name;region");
  EXPECT_EQ(P()->ListFieldNames(), "name;region");
  ASSERT_EQ(P()->GetListColumnCount(), 2);
  EXPECT_EQ(P()->GetListField(1), CityData.FindField("region"));
  // Index 5 is beyond the two columns and is brought down to the last one, 1, instead of being
  // refused.
  P()->SetListFieldIndex(5);
  EXPECT_EQ(P()->ListFieldIndex(), 1);
  // Fewer columns: the index follows to the last one.
  P()->SetListFieldNames("name");
  EXPECT_EQ(P()->ListFieldIndex(), 0);
}

TEST_F(DBLookupEditTest, AKeysTextIsItsRecordsListField) {
  struct Case {
    const char* Name;
    Variant Key;
    const char* Text;
  };
  const Case cases[] = {
      {"a key", Variant(16), "Bursa"},
      {"another", Variant(36), "Kars"},
      {"no such key", Variant(99), ""},
      {"Null", Null(), ""},
      {"text that is no number", Variant(AnsiString("abc")), ""},
      {"an array for one key field", VarArrayOf({Variant(16), Variant(2)}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.Key), c.Text) << c.Name;
  E->SetEditValue(Variant(14));
  EXPECT_EQ(Shown(), "Bolu");
  // A key that cannot be compared is not found: the list's focus does not move.
  E->GetLookupEditData()->ChangeCurrentKey(Variant(16));
  // The previous call put the focus on Bursa, so a focus that moved or was cleared by this array
  // key would show in the next check.
  E->GetLookupEditData()->ChangeCurrentKey(VarArrayOf({Variant(1), Variant(2)}));
  EXPECT_EQ(P()->List.GetFocusedRecordIndex(), 2) << "still on Bursa";
}

TEST_F(DBLookupEditTest, TwoKeyFieldsMakeArrayKeysAndAnArrayOfNullsForNone) {
  P()->SetKeyFieldNames("region;id");
  Variant empty;
  // The empty key has one Null for each key field, so two fields give an array with bounds 0 to 1.
  P()->GetEmptyKey(empty);
  ASSERT_TRUE(VarIsArray(empty));
  EXPECT_EQ(VarArrayLowBound(empty, 1), 0);
  EXPECT_EQ(VarArrayHighBound(empty, 1), 1);
  EXPECT_TRUE(VarIsNull(VarArrayGet(empty, {0})));
  EXPECT_TRUE(VarIsNull(VarArrayGet(empty, {1})));
  // Array elements follow the order of KeyFieldNames: region first, then id. Here {3, 14} is Bolu,
  // while {3, 16} fails because Bursa lies in region 2.
  EXPECT_EQ(TextOf(VarArrayOf({Variant(3), Variant(14)})), "Bolu");
  EXPECT_EQ(TextOf(VarArrayOf({Variant(3), Variant(16)})), "") << "the region does not match";
  EXPECT_EQ(TextOf(Variant(14)), "") << "a scalar for two key fields names nothing";
  struct Case {
    TcxEditDropDownListStyle Style;
    const char* Typed;
    Variant Key;
  };
  // A fixed list takes "ankara" despite its lower case and yields {3, 6}. The free list accepts
  // "Sivas", which no record holds, and the value becomes the empty key.
  const Case cases[] = {{lsEditFixedList, "ankara", VarArrayOf({Variant(3), Variant(6)})},
                        {lsEditList, "Sivas", empty}};
  for (const Case& c : cases) {
    P()->SetDropDownListStyle(c.Style);
    E->SetFocus();
    Pump();
    // The second round starts with the first round's text in the editor; selecting it lets the
    // typed text replace it.
    E->SelectAll();
    InjectText(c.Typed);
    Pump();
    Other->SetFocus();
    Pump();
    EXPECT_TRUE(VariantsEqual(E->EditValue(), c.Key)) << c.Typed;
  }
}

TEST_F(DBLookupEditTest, AKeyThatIsTheListFieldMakesTheTextTheValue) {
  P()->SetKeyFieldNames("name");
  EXPECT_TRUE(P()->IsKeyTheListField());
  EXPECT_EQ(P()->GetValueSource(false), evsText);
  // Going back to id shows that the answer is worked out from the present key field and does not
  // stick from the first setting.
  P()->SetKeyFieldNames("id");
  EXPECT_FALSE(P()->IsKeyTheListField());
  EXPECT_EQ(P()->GetValueSource(false), evsValue);
  P()->SetKeyFieldNames("name");
  P()->SetDropDownListStyle(lsEditList);
  E->SetFocus();
  Pump();
  InjectText("Bursa");
  Pump();
  Other->SetFocus();
  Pump();
  // With name as the key, the stored value is the string itself and not Bursa's id 16.
  EXPECT_TRUE(VariantsEqual(E->EditValue(), Variant(AnsiString("Bursa"))));
}

TEST_F(DBLookupEditTest, GridModeCachesMissesUntilThePropertiesChange) {
  P()->SetGridMode(true);
  ASSERT_TRUE(P()->LookupCache());
  EXPECT_FALSE(P()->GetIncrementalFiltering()) << "no incremental filtering in grid mode";
  // The cache may already hold entries, so only its growth from here is judged: key 16 and the
  // miss for 27 make two.
  const int cached = P()->LookupCache()->Count();
  EXPECT_EQ(TextOf(Variant(16)), "Bursa");
  EXPECT_EQ(TextOf(Variant(27)), "");
  EXPECT_EQ(P()->LookupCache()->Count(), cached + 2) << "the miss is cached as well";
  // Added unseen by the list (its controls disabled): the dataset would find it, the cache
  // answers.
  CityData.DisableControls();
  CityData.AppendRecord({27, 8, "Gaziantep"});
  EXPECT_EQ(TextOf(Variant(27)), "") << "the cached miss stands";
  EXPECT_EQ(TextOf(Variant(16)), "Bursa");
  EXPECT_EQ(P()->LookupCache()->Count(), cached + 2) << "a cached key is not searched again";
  P()->SetDropDownRows(9); // any change of the properties empties the cache
  EXPECT_EQ(TextOf(Variant(27)), "Gaziantep");
  CityData.EnableControls();
  // A record appended while the editor shows a key: the insert is not cancelled by a search.
  E->SetEditValue(Variant(16));
  CityData.AppendRecord({28, 9, "Kilis"});
  // Six cities from MakeCities, then Gaziantep and Kilis, make 8. An insert cancelled by a search
  // would leave fewer.
  EXPECT_EQ(CityData.RecordCount(), 8);
  EXPECT_EQ(TextOf(Variant(28)), "Kilis");
  EXPECT_EQ(Shown(), "Bursa");
  EXPECT_EQ(TextOf(VarArrayOf({Variant(1), Variant(2)})), "") << "not comparable: not found";
  P()->SetGridMode(false);
  EXPECT_FALSE(P()->LookupCache());
  EXPECT_EQ(TextOf(Variant(27)), "Gaziantep");
}

TEST_F(DBLookupEditTest, ALookupFieldGivesTheSettingsAndLocksThem) {
  TClientDataSet orders(nullptr);
  // The fields are created by hand, because a lookup field has to be added beside them before the
  // dataset is created.
  for (const char* name : {"no", "city"}) {
    auto* f = new TIntegerField(&orders);
    f->SetFieldName(name);
    f->SetDataSet(&orders);
  }
  TField* lookup = AddLookupField(&orders, "city_name", &CityData, "city", "id", "name");
  orders.CreateDataSet();
  orders.AppendRecord({1, 35});
  // The provider is local to the test while the editor belongs to the fixture, so the properties
  // must let go of it before the test ends.
  TcxCustomDBEditDefaultValuesProvider provider(nullptr);
  provider.SetProviderField(lookup);
  // Both names are set to region first, so that the checks after binding can only pass if the
  // lookup field's own settings replaced them.
  P()->SetListFieldNames("region");
  P()->SetKeyFieldNames("region");
  P()->SetIDefaultValuesProvider(&provider);
  EXPECT_TRUE(P()->IsBoundToLookupField());
  EXPECT_EQ(P()->KeyFieldNames(), "id");
  EXPECT_EQ(P()->ListFieldNames(), "name") << "the result field replaces the columns";
  // Unlike the two settings tried below, the list field names can still be written while bound.
  P()->SetListFieldNames("region");
  EXPECT_EQ(P()->ListFieldNames(), "name;region") << "the result field's column comes first";
  EXPECT_EQ(P()->GetListFieldIndex(), 0);
  EXPECT_EQ(TextOf(Variant(35)), "Izmir");
  EXPECT_NE(P()->List.DataSource(), &CitySource) << "its own source over the lookup dataset";
  EXPECT_EQ(P()->List.DataSet(), &CityData);
  struct Case {
    const char* Name;
    std::function<void()> Write;
  };
  // Each write must raise the error; reaching ADD_FAILURE means the setting was accepted.
  // KeyFieldNames is read again after the loop to show that the refused write left it alone.
  const Case cases[] = {{"KeyFieldNames", [&] { P()->SetKeyFieldNames("region"); }},
                        {"ListFieldIndex", [&] { P()->SetListFieldIndex(1); }}};
  for (const Case& c : cases) {
    try {
      c.Write();
      ADD_FAILURE() << c.Name << " was written";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.Message().c_str(), "Property already defined by lookup field") << c.Name;
    }
  }
  EXPECT_EQ(P()->KeyFieldNames(), "id");
  // The field goes: the binding with it, and nothing refers to the freed field.
  P()->SetIDefaultValuesProvider(nullptr);
  EXPECT_FALSE(P()->IsBoundToLookupField());
  provider.SetProviderField(nullptr);
}

TEST_F(DBLookupEditTest, AListOverTheEditedDatasetIsACircularLink) {
  TcxCustomDBEditDefaultValuesProvider provider(nullptr);
  // The edited field belongs to CityData, the same dataset the list reads through CitySource,
  // which closes the circle.
  provider.SetProviderField(CityData.FieldByName("region"));
  try {
    P()->SetIDefaultValuesProvider(&provider);
    ADD_FAILURE() << "the circular link was accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.Message().c_str(), "Circular datalinks are not allowed");
  }
  // The list gives up its source first, so the circle is already broken when the provider is taken
  // away.
  P()->List.SetDataSource(nullptr);
  P()->SetIDefaultValuesProvider(nullptr);
  provider.SetProviderField(nullptr);
}

TEST_F(DBLookupEditTest, TheListDatasetClosedReopenedOrFreedLeavesNothingDangling) {
  E->SetEditValue(Variant(16));
  EXPECT_EQ(Shown(), "Bursa");
  // ShowList and HideList enclose the Close, so the dataset goes away while the list is in use.
  E->GetLookupEditData()->ShowList();
  CityData.Close();
  E->GetLookupEditData()->HideList();
  EXPECT_EQ(TextOf(Variant(16)), "");
  EXPECT_TRUE(E->GetLookupEditData()->IsEmpty());
  AnsiString text = "B", tail;
  EXPECT_FALSE(E->GetLookupEditData()->Locate(text, tail, false));
  // Reopened with other fields: the column of a missing field has no field.
  CityData.FieldDefs()->Clear();
  CityData.FieldDefs()->Add("id", ftInteger);
  CityData.FieldDefs()->Add("title", ftString, 20);
  CityData.CreateDataSet();
  CityData.AppendRecord({16, "Bursa Merkez"});
  // The column still asks for "name", which the new dataset lacks. Key 16 exists there, yet
  // without a list field it has no text.
  EXPECT_EQ(P()->GetCurrentListField(), nullptr);
  EXPECT_EQ(TextOf(Variant(16)), "");
  P()->SetListFieldNames("title");
  EXPECT_EQ(TextOf(Variant(16)), "Bursa Merkez");
  // Freed while the list is shown.
  auto* temp = new TClientDataSet(nullptr);
  MakeCities(*temp);
  CitySource.SetDataSet(temp);
  P()->SetListFieldNames("name");
  EXPECT_EQ(TextOf(Variant(6)), "Ankara");
  E->GetLookupEditData()->ShowList();
  delete temp;
  E->GetLookupEditData()->HideList();
  EXPECT_EQ(TextOf(Variant(6)), "");
  EXPECT_EQ(P()->GetCurrentListField(), nullptr);
  // The editor is given a key although the dataset is gone; it only has no text to show for it.
  E->SetEditValue(Variant(6));
  EXPECT_EQ(Shown(), "");
}

TEST_F(DBLookupEditTest, OnTheDisplayTypingCompletesAnItemAndLeavingTakesItsKey) {
  TPrivateDisplay screen;
  // Where no private display can be started, the test ends here without failing.
  if (!screen.Start()) return;
  F->Hide();
  TScreenForm screenForm(Owned, MakeForm(40, 40, 240, 100), [this] { Pump(); });
  TForm* f = screenForm.Form();
  f->SetColor(clBtnFace);
  auto* e = Add<TTestDBLookupEdit>(f, "Shown", Bounds(10, 10, 200, 21));
  Add<TcxTextEdit>(f, "Next", Bounds(10, 40, 200, 21));
  e->P()->List.SetDataSource(&CitySource);
  e->P()->SetKeyFieldNames("id");
  e->P()->SetListFieldNames("name");
  e->SetEditValue(Variant(6));
  f->Show();
  Pump();
  screen.ExpectShowsCapture(f->Handle(), "the key's text shown", [&] { Pump(); });
  TcxCustomInnerTextEdit* inner = e->InnerTextEdit();
  screen.ClickAt(inner, Point(5, 8));
  // Input travels through a real display and arrives later, so the focus is awaited for up to 5
  // seconds instead of being checked at once.
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == inner->Handle(); }, nullptr, 5000))
      << "no click arrived";
  screen.Keys("ctrl+a");
  screen.Type("bu");
  AnsiString shown;
  // "bu" leaves Bursa as the only match, since Bolu differs in its second letter. The typed two
  // letters stay in front and "rsa" is the completed tail, hence a selection from 2 with length 3.
  EXPECT_TRUE(PumpUntil(
      [&] {
        e->GetDisplayText(shown);
        return shown == "Bursa";
      },
      nullptr, 5000))
      << shown.c_str();
  EXPECT_EQ(e->GetSelStart(), 2) << "the completed tail is selected";
  EXPECT_EQ(e->GetSelLength(), 3);
  Pump();
  // (While typed into, the combo family's editor does not show on the server as its capture
  // does; that is the drop-down editor's matter. The screen is compared before and after.)
  screen.Keys("Tab");
  EXPECT_TRUE(PumpUntil([&] { return !e->Focused(); }, nullptr, 5000)) << "still focused";
  EXPECT_TRUE(VariantsEqual(e->EditValue(), Variant(16))) << VarToStr(e->EditValue()).c_str();
  Pump();
  screen.ExpectShowsCapture(f->Handle(), "the key taken", [&] { Pump(); });
}

// ---------------------------------------------------------------------------------------------
// Judged by SQLite

// Generated names over a small alphabet, so that prefixes of one to three letters match many
// rows, few or none.
std::vector<std::string> GeneratedNames(int Count) {
  // The fixed seed gives the same names on each run, and taking remainders avoids the standard
  // distributions, whose results may differ between libraries.
  std::mt19937 random(45);
  const char letters[] = "abcAB ";
  std::vector<std::string> names;
  for (int i = 0; i < Count; ++i) {
    std::string s;
    const int n = 1 + int(random() % 6);
    // The array has seven elements with its terminating zero; the remainder by 6 reaches only the
    // six letters. None of them is an apostrophe, which Quoted depends on.
    for (int k = 0; k < n; ++k) s += letters[random() % 6];
    names.push_back(s);
  }
  return names;
}

// Nothing inside S is escaped, so S must not contain an apostrophe.
std::string Quoted(const std::string& S) { return "'" + S + "'"; }

class DBLookupJudgeTest : public DBLookupEditTest {
protected:
  // Binds the list to Data, which must have the fields id and name, and compares it with the table
  // in Sql in two passes: first the text of each key, then the rows left by each prefix. Data must
  // hold the same rows as that table.
  void Judge(TDataSet* Data) {
    TDataSource source(nullptr);
    source.SetDataSet(Data);
    P()->List.SetDataSource(&source);
    P()->SetKeyFieldNames("id");
    P()->SetListFieldNames("name");
    for (const int id : Sql.Ints("select id from t"))
      EXPECT_EQ(std::string(TextOf(Variant(id)).c_str()), SqlName(id)) << id;
    // The largest generated id is 299 * 3 + 1 = 898, so this key is surely absent.
    EXPECT_EQ(TextOf(Variant(100000)), "");
    TcxCustomLookupEditLookupData* data = E->GetLookupEditData();
    data->ShowList();
    // The prefixes mix cases because LIKE ignores the case of ASCII letters: "ab" and "Ab" must
    // leave the same rows. "x" is outside the alphabet and matches nothing.
    for (const char* prefix : {"a", "ab", "abc", "B", "c a", "Ab", "bb", "x"}) {
      AnsiString text = prefix, tail;
      // The return value is not needed; the call is made for the filter it sets on the list.
      data->Locate(text, tail, false);
      std::set<int> rows;
      // A position among the filtered rows is first turned into a record index, and that into the
      // key. Sets are compared, so the order of the rows does not matter.
      for (int i = 0; i < P()->List.GetFilteredRecordCount(); ++i)
        rows.insert(P()->List.GetKeyFieldsValues(P()->List.GetFilteredRecordIndex(i)).AsInteger());
      const std::vector<int> expected =
          Sql.Ints("select id from t where name like " + Quoted(std::string(prefix) + "%"));
      if (expected.empty()) continue; // a miss keeps the previous rows (lsEditFixedList)
      EXPECT_EQ(rows, std::set<int>(expected.begin(), expected.end())) << prefix;
    }
    data->HideList();
    // The source is local to this method and the list outlives it, so the link is cut before
    // returning.
    P()->List.SetDataSource(nullptr);
  }
  // The id is the primary key, so the loop runs at most once; an unknown id gives an empty string.
  std::string SqlName(int Id) {
    std::string name;
    for (const auto& row : Sql.Rows("select name from t where id = " + std::to_string(Id)))
      name = row[0].AsString().c_str();
    return name;
  }
  void SetUp() override {
    DBLookupEditTest::SetUp();
    Names = GeneratedNames(300);
    Sql.Exec("create table t (id integer primary key, name text)");
    // Ids run 1, 4, 7 and so on, so a record index mistaken for a key would show. Both tests below
    // must fill their datasets by the same formula.
    for (size_t i = 0; i < Names.size(); ++i)
      Sql.Exec("insert into t values (" + std::to_string(i * 3 + 1) + ", " + Quoted(Names[i]) +
               ")");
  }
  std::vector<std::string> Names;
  TSqliteJudge Sql;
};

TEST_F(DBLookupJudgeTest, TheInMemoryDatasetAgreesWithSql) {
  TClientDataSet d(nullptr);
  d.FieldDefs()->Add("id", ftInteger);
  d.FieldDefs()->Add("name", ftString, 20);
  d.CreateDataSet();
  for (size_t i = 0; i < Names.size(); ++i)
    d.AppendRecord({int(i * 3 + 1), AnsiString(Names[i].c_str())});
  Judge(&d);
}

TEST_F(DBLookupJudgeTest, TheOdbcQueryOverSqliteAgreesWithSql) {
  // Declared before the query, so the query is destroyed first, while the connection it uses is
  // still there.
  TSqliteOdbcFile file;
  file.Connection().Execute("create table t (id integer primary key, name varchar(20))");
  for (size_t i = 0; i < Names.size(); ++i)
    file.Connection().Execute(AnsiString(
        ("insert into t values (" + std::to_string(i * 3 + 1) + ", " + Quoted(Names[i]) + ")")
            .c_str()));
  TADOQuery q(nullptr);
  q.SetConnection(&file.Connection());
  q.SQL()->Add("select id, name from t");
  q.Open();
  Judge(&q);
}

// SQLite's LIKE folds ASCII letters only: Turkish names are judged by ICU's Turkish upper-casing
// (i and İ, ı and I). Under the Turkish locale, the rows the filter leaves for a prefix are the
// names whose upper-cased form begins with the upper-cased prefix.
TEST_F(DBLookupEditTest, TurkishPrefixesFilterAsIcuUpperCases) {
  LocaleScope locale(LANG_TURKISH_TR);
  const icu::Locale turkish("tr", "TR");
  // Works on UTF-8, while the dataset holds the same names in code page 1254; the two sides meet
  // only through the record ids.
  auto upper = [&](const std::string& Utf8) {
    std::string r;
    icu::UnicodeString::fromUTF8(Utf8).toUpper(turkish).toUTF8String(r);
    return r;
  };
  std::mt19937 random(1254);
  // Strings and not characters, since most of these letters take more than one byte in UTF-8 and
  // must be picked whole.
  const char* const letters[] = {"i", "I", "ı", "İ", "ş", "Ş", "ç", "a", "Ü", "ü"};
  std::vector<std::string> names;
  TClientDataSet d(nullptr);
  d.FieldDefs()->Add("id", ftInteger);
  d.FieldDefs()->Add("name", ftString, 20);
  d.CreateDataSet();
  for (int i = 0; i < 200; ++i) {
    std::string s;
    for (int k = 0, n = 1 + int(random() % 4); k < n; ++k) s += letters[random() % 10];
    names.push_back(s);
    // The id equals the index in names, which lets the expected set below be filled with plain
    // indexes.
    d.AppendRecord({i, Utf8ToCp1254(s)});
  }
  TDataSource source(nullptr);
  source.SetDataSet(&d);
  P()->List.SetDataSource(&source);
  P()->SetKeyFieldNames("id");
  P()->SetListFieldNames("name");
  P()->SetDropDownListStyle(lsEditList); // a miss empties the list: every prefix is judged
  TcxCustomLookupEditLookupData* data = E->GetLookupEditData();
  data->ShowList();
  for (const char* prefix : {"i", "İ", "I", "ı", "iş", "IŞ", "ç", "Ü", "ıi", "şa"}) {
    AnsiString text = Utf8ToCp1254(prefix), tail;
    data->Locate(text, tail, false);
    std::set<int> rows, expected;
    for (int i = 0; i < P()->List.GetFilteredRecordCount(); ++i)
      rows.insert(P()->List.GetKeyFieldsValues(P()->List.GetFilteredRecordIndex(i)).AsInteger());
    // For example, "iş" becomes "İŞ", which begins the upper-cased form of "işa" but not that of
    // "ışa", which is "IŞA".
    const std::string p = upper(prefix);
    for (size_t i = 0; i < names.size(); ++i)
      if (upper(names[i]).compare(0, p.size(), p) == 0) expected.insert(int(i));
    EXPECT_EQ(rows, expected) << prefix;
  }
  data->HideList();
  // The local source and dataset end with the test, so the fixture's list must drop them first.
  P()->List.SetDataSource(nullptr);
}

} // namespace
