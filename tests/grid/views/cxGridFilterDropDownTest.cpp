// The column filter drop-down on the headless backend: its entries and their texts, its size,
// what each entry does to the view's filter (in one criteria update), and how it is closed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/editors/cxListBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterDialog.h"
#include "grid/views/cxGridFilterDropDown.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The handlers a test gives the view and its column.
class TDropDownHandlers : public TObject {
public:
  int Changes = 0;
  std::function<void(const Variant&, AnsiString&)> DisplayText;
  std::function<void(TcxDataFilterValueList*)> Values;
  std::function<void(TcxGridColumn*, const Variant&, const AnsiString&)> UserFiltering;
  void FilterChanged(TObject*) { ++Changes; }
  void GetDisplayText(TcxCustomGridTableItem*, const Variant& V, AnsiString& T) {
    if (DisplayText) DisplayText(V, T);
  }
  void GetValues(TcxCustomGridTableItem*, TcxDataFilterValueList* L) {
    if (Values) Values(L);
  }
  void UserFilter(TcxGridColumn* C, const Variant& V, const AnsiString& T) {
    if (UserFiltering) UserFiltering(C, V, T);
  }
};

class FilterDropDownTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;
  TDropDownHandlers On;

  // Column 0 holds AValue(r) for ARows records ("" stands for a blank), column 1 "x".
  void MakeView(int ARows, const std::function<std::string(int)>& AValue, int AWidth = 80) {
    View = NewTextTableView(2, AWidth, ARows, [&](int r, int c) { return c ? "x" : AValue(r); });
    View->OptionsView()->SetGroupByBox(false);
    View->Columns(0)->SetCaption("Name");
    View->Columns(1)->SetCaption("Other");
    for (int r = 0; r < ARows; ++r)
      if (AValue(r).empty()) View->DataController()->SetValue(r, 0, Null());
    Filter()->SetOnChanged(MakeEvent<&TDropDownHandlers::FilterChanged>(&On));
    View->Columns(0)->SetOnGetFilterDisplayText(MakeEvent<&TDropDownHandlers::GetDisplayText>(&On));
    View->Columns(0)->SetOnGetFilterValues(MakeEvent<&TDropDownHandlers::GetValues>(&On));
    View->Columns(0)->SetOnUserFiltering(MakeEvent<&TDropDownHandlers::UserFilter>(&On));
    ShowForm();
  }
  TcxDataFilterCriteria* Filter() { return View->DataController()->Filter(); }
  TcxGridTableController* Controller() {
    return static_cast<TcxGridTableController*>(View->Controller());
  }
  TcxGridFilterPopup* Popup() { return Controller()->FilterPopup(); }
  TcxGridColumnHeaderViewInfo* Cell(int AIndex) {
    auto* layout = static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
    return layout->HeaderViewInfo()->Items(AIndex);
  }
  TcxGridColumnHeaderFilterButtonViewInfo* Button(int AIndex) {
    TcxGridColumnHeaderViewInfo* cell = Cell(AIndex);
    for (int i = 0; i < cell->AreaCount(); ++i)
      if (auto* b = dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->Areas(i)))
        return b;
    return nullptr;
  }
  // Presses the column's filter button as the mouse does: the list drops down.
  void Open(int AColumn = 0) {
    ASSERT_NE(Button(AColumn), nullptr);
    Button(AColumn)->SetState(gcsPressed);
    Pump();
    ASSERT_TRUE(Popup()->IsShown());
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> texts;
    for (int i = 0; i < Popup()->ListBox()->Items()->Count(); ++i)
      texts.push_back(Popup()->ListBox()->Items()->Strings(i));
    return texts;
  }
  int IndexOf(const std::string& AText) {
    const std::vector<std::string> e = Entries();
    for (size_t i = 0; i < e.size(); ++i)
      if (e[i] == AText) return int(i);
    return -1;
  }
  // Chooses the entry with that text; answers how many filter changes it made.
  int Choose(const std::string& AText) {
    const int index = IndexOf(AText);
    EXPECT_NE(index, -1) << AText;
    const int before = On.Changes;
    Popup()->ApplyEntry(index);
    Pump();
    return On.Changes - before;
  }
  int Rows() { return View->ViewData()->GetRowCount(); }
  std::string Condition() {
    TcxFilterCriteriaItem* c = View->Columns(0)->DataBinding()->GetFilterCondition();
    if (!c) return "none";
    return std::to_string(int(c->Kind())) + ":" + c->DisplayText();
  }
};

TEST_F(FilterDropDownTest, ListsTheSpecialEntriesThenTheSortedValues) {
  const char* values[] = {"pear", "", "apple", "fig", "apple"};
  MakeView(5, [&](int r) { return values[r]; });
  Open();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)",
                                                 "apple", "fig", "pear"}));
  // Nothing is selected while the column is not filtered.
  EXPECT_EQ(Popup()->ListBox()->ItemIndex(), -1);
  Popup()->ClosePopup(false);
  // Without blanks there are no blank entries; the column's events shape the list.
  View->DataController()->SetValue(1, 0, Variant("kiwi"));
  On.DisplayText = [](const Variant& V, AnsiString& T) {
    if (!VarIsNull(V) && V.AsString() == "fig") T = "Fig!";
  };
  On.Values = [](TcxDataFilterValueList* L) {
    L->AddEntry(fviUser, Variant("mine"), true, "(Mine)");
  };
  Open();
  // The entries of the application's own come after the special ones, before the values.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"(All)", "(Custom...)", "(Mine)", "apple", "Fig!",
                                                 "kiwi", "pear"}));
}

TEST_F(FilterDropDownTest, EntriesReadTheResourceTextsInTurkish) {
  const struct {
    const TResStringRec* Rec;
    AnsiString Text;
  } texts[] = {{&cxSFilterBoxAllCaption, "(Tümü)"_a},
               {&cxSFilterBoxCustomCaption, "(Özel...)"_a},
               {&cxSFilterBoxBlanksCaption, "(Boşlar)"_a},
               {&cxSFilterBoxNonBlanksCaption, "(Boş Olmayanlar)"_a}};
  for (const auto& t : texts) SetResourceString(t.Rec, t.Text);
  TScopeExit restore([&] {
    for (const auto& t : texts) SetResourceString(t.Rec, AnsiString(t.Rec->DefaultText));
  });
  MakeView(2, [](int r) { return r ? "b" : ""; });
  Open();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"(Tümü)"_a, "(Özel...)"_a, "(Boşlar)"_a,
                                                 "(Boş Olmayanlar)"_a, "b"}));
}

struct TSizeCase {
  const char* What;
  int Values; // distinct values
  int Max;    // Filtering.MaxDropDownCount
  int Width;  // Filtering.DropDownWidth
  int Column; // the columns' width
  int Rows;   // rows shown
  bool ScrollBar;
};
void PrintTo(const TSizeCase& C, std::ostream* Os) { *Os << C.What; }

class FilterDropDownSizeTest : public FilterDropDownTest,
                               public testing::WithParamInterface<TSizeCase> {};

TEST_P(FilterDropDownSizeTest, TheListIsSizedToItsRowsTextsAndHeader) {
  const TSizeCase& c = GetParam();
  MakeView(
      c.Values, [](int r) { return "v" + std::to_string(100 + r) + " long text"; }, c.Column);
  View->Filtering()->SetMaxDropDownCount(c.Max);
  View->Filtering()->SetDropDownWidth(c.Width);
  Open();
  TcxListBox* list = Popup()->ListBox();
  TCanvas* canvas = list->InnerListBox()->Canvas();
  const int rowHeight = canvas->TextHeight("Qq");
  EXPECT_EQ(list->ItemHeight(), rowHeight);
  EXPECT_EQ(list->Height(), rowHeight * c.Rows);
  EXPECT_EQ(int(Entries().size()), c.Values + 2);
  int widest = 0;
  for (const std::string& e : Entries()) widest = std::max(widest, canvas->TextWidth(e));
  const int bar = c.ScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const int expected = std::max((c.Width ? c.Width : widest + 4) + bar,
                                Cell(0)->Bounds.Width() - Popup()->GetNonClientWidth());
  EXPECT_EQ(list->Width(), expected);
  EXPECT_GE(Popup()->Width(), Cell(0)->Bounds.Width());
  // Under the header cell, inside the work area; its right edge on the cell's right edge where
  // the work area leaves room for it.
  const TPoint cellCorner =
      View->GetSite()->ClientToScreen(TPoint(Cell(0)->Bounds.Right, Cell(0)->Bounds.Bottom));
  TRect work;
  GetMonitorWorkArea(cellCorner, work);
  if (Popup()->Width() <= cellCorner.X - work.Left) {
    EXPECT_EQ(Popup()->Left() + Popup()->Width(), cellCorner.X);
  }
  EXPECT_GE(Popup()->Left(), work.Left);
  EXPECT_LE(Popup()->Top() + Popup()->Height(), work.Bottom);
  Popup()->ClosePopup(false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterDropDownSizeTest,
    testing::Values(TSizeCase{"40 values, 15 rows", 40, 15, 0, 80, 15, true},
                    TSizeCase{"all rows without a limit", 40, 0, 0, 80, 42, false},
                    TSizeCase{"fewer entries than the limit", 5, 15, 0, 80, 7, false},
                    TSizeCase{"a narrow list gets its header's width", 3, 15, 0, 260, 5, false},
                    TSizeCase{"the drop-down width set", 40, 10, 150, 80, 10, true}));

TEST_F(FilterDropDownTest, EachEntryChangesTheFilterInOneUpdate) {
  const char* values[] = {"pear", "", "apple", "fig", "apple", ""};
  MakeView(6, [&](int r) { return values[r]; });
  const struct {
    const char* Entry;
    int Changes; // filter updates: one per entry, whatever it does
    std::string Condition;
    int Rows;
  } steps[] = {
      {"(All)", 1, "none", 6},          // on an unfiltered column: the filter stays empty
      {"apple", 1, "0:apple", 2},       // a value: equals, shown as the value
      {"(Blanks)", 1, "0:blank", 2},    // equals blank
      {"(NonBlanks)", 1, "1:blank", 4}, // not equal to blank
      {"fig", 1, "0:fig", 1},           // replaces the column's condition
      {"(All)", 1, "none", 6},          // takes the column's conditions out
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Entry);
    Open();
    EXPECT_EQ(Choose(s.Entry), s.Changes);
    EXPECT_FALSE(Popup()->IsShown());
    EXPECT_EQ(Condition(), s.Condition);
    EXPECT_EQ(Rows(), s.Rows);
    // The button is drawn normal again once the list is gone.
    EXPECT_EQ(Button(0)->State, gcsNone);
  }
  // A value chosen while the filter is switched off switches it on.
  Open();
  Choose("pear");
  Filter()->SetActive(false);
  EXPECT_EQ(Rows(), 6);
  Open();
  EXPECT_EQ(Popup()->ListBox()->ItemIndex(), IndexOf("pear")); // the current condition
  EXPECT_EQ(Choose("apple"), 1);
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(Rows(), 2);
}

TEST_F(FilterDropDownTest, AUserEntryFiltersOnlyThroughTheColumnsHandler) {
  MakeView(3, [](int r) { return std::string(1, char('a' + r)); });
  On.Values = [](TcxDataFilterValueList* L) {
    L->AddEntry(fviUser, Variant("b"), true, "(Only b)");
  };
  Variant got;
  AnsiString gotText;
  On.UserFiltering = [&](TcxGridColumn*, const Variant& V, const AnsiString& T) {
    got = V;
    gotText = T;
  };
  Open();
  EXPECT_EQ(Choose("(Only b)"), 1); // one update, in which the handler set no condition
  EXPECT_EQ(got.AsString(), "b");
  EXPECT_EQ(gotText, "(Only b)");
  EXPECT_EQ(Condition(), "none");
  // A handler that filters: one update all the same.
  On.UserFiltering = [](TcxGridColumn* C, const Variant& V, const AnsiString&) {
    C->DataBinding()->AddToFilter(nullptr, foNotEqual, V, "", true);
    C->DataBinding()->AddToFilter(nullptr, foNotEqual, V, "", true);
  };
  Open();
  EXPECT_EQ(Choose("(Only b)"), 1);
  EXPECT_EQ(Rows(), 2);
}

TEST_F(FilterDropDownTest, KeysChooseOrCloseWithoutChanging) {
  MakeView(3, [](int r) { return std::string(1, char('a' + r)); });
  Open();
  Popup()->ListBox()->SetItemIndex(IndexOf("b"));
  Word key = VK_ESCAPE;
  Popup()->ListBox()->InnerListBox()->OnKeyDown()(nullptr, key, TShiftState());
  Pump();
  EXPECT_FALSE(Popup()->IsShown());
  EXPECT_EQ(Condition(), "none");
  EXPECT_EQ(Button(0)->State, gcsNone);
  Open();
  Popup()->ListBox()->SetItemIndex(IndexOf("c"));
  key = VK_RETURN;
  Popup()->ListBox()->InnerListBox()->OnKeyDown()(nullptr, key, TShiftState());
  Pump();
  EXPECT_FALSE(Popup()->IsShown());
  EXPECT_EQ(Condition(), "0:c");
  // While the list is shown the view counts as focused.
  Open();
  EXPECT_TRUE(View->IsFocused());
  Popup()->ClosePopup(false);
}

TEST_F(FilterDropDownTest, CustomOpensTheCustomDialogForTheColumn) {
  const char* values[] = {"pear", "apple", "fig", "plum"};
  MakeView(4, [&](int r) { return values[r]; });
  TIdleScript script;
  std::string caption;
  script.Steps.push_back([&] {
    auto* d = dynamic_cast<TcxFilterDialog*>(Screen->ActiveForm());
    ASSERT_NE(d, nullptr) << "the custom dialog is not the active form";
    script.Guard = d;
    caption = d->lblColumnCaption->Caption();
    d->SelectOperator(d->cbOperator1, fcoLike);
    static_cast<TcxCustomTextEdit*>(d->Edit1())->ChangeDisplayText("p%");
    d->SetModalResult(mrOk);
  });
  Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
  Open();
  const int changes = Choose("(Custom...)");
  Application->SetOnIdle(nullptr);
  EXPECT_EQ(caption, "Name ");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Condition(), "6:p%");
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(Rows(), 2);
}

} // namespace
