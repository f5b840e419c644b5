// The value helpers of the editor kinds with lists, numbers and dates: which editor each one
// lends, how it sets that editor's properties up, and how a value goes into the editor and comes
// back out with its display text.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxDBLookupComboBox.h"
#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors-advanced/cxMRUEdit.h"
#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "grid/filter/cxFilterControlUtils.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/filter/FilterControlTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// A properties class derived from the date kind's, which no registration names.
class TOwnDateProperties : public TcxDateEditProperties {
  // Gives the class a run-time class of its own with the date properties as its parent. The table
  // below expects the date helper and the date editor for it, although only its ancestor is
  // registered.
  DECLARE_CLASS(TOwnDateProperties, TcxDateEditProperties)
public:
  using TcxDateEditProperties::TcxDateEditProperties;
};
IMPLEMENT_CLASS(TOwnDateProperties, TcxDateEditProperties)

std::unique_ptr<TcxRadioGroupProperties> Levels() {
  auto p = std::make_unique<TcxRadioGroupProperties>(nullptr);
  TcxRadioGroupItem* low = p->Items()->Add();
  low->SetCaption("Low");
  low->SetValue(Variant(1));
  TcxRadioGroupItem* high = p->Items()->Add();
  high->SetCaption("High");
  high->SetValue(Variant(2));
  TcxRadioGroupItem* other = p->Items()->Add(); // no value: the caption stands for it
  other->SetCaption("Other");
  // The default pair is what a value without an item reads back as: 9 is in none of the items, so
  // it returns as 0 with the text "None".
  p->SetDefaultValue(Variant(0));
  p->SetDefaultCaption("None");
  return p;
}

std::unique_ptr<TcxImageComboBoxProperties> Phases() {
  auto p = std::make_unique<TcxImageComboBoxProperties>(nullptr);
  // Value and description go together, 1 with "L1" up to 3 with "L3", so a test can tell whether
  // it got the value or its text.
  for (int i = 1; i <= 3; ++i) {
    TcxImageComboBoxItem* item = p->Items()->Add();
    item->SetValue(Variant(i));
    item->SetDescription("L" + std::to_string(i));
  }
  return p;
}

// Three devices keyed by id and a lookup combo box's settings listing them by name.
struct TDeviceList {
  // The order of the members matters: they are destroyed from the last to the first, so the
  // properties go before the source they list from, and the source before its data set.
  TClientDataSet Devices{nullptr};
  TDataSource Source{nullptr};
  std::unique_ptr<TcxLookupComboBoxProperties> Properties =
      std::make_unique<TcxLookupComboBoxProperties>(nullptr);
  TDeviceList() {
    Devices.FieldDefs()->Add("id", ftInteger);
    Devices.FieldDefs()->Add("name", ftString, 20);
    // The fields have to be defined before the data set is created from them, and records can be
    // appended only after that.
    Devices.CreateDataSet();
    Devices.AppendRecord({1, "Sayac A"});
    Devices.AppendRecord({2, "Role 3"});
    Devices.AppendRecord({3, "Pano B"});
    Source.SetDataSet(&Devices);
    Properties->SetListSource(&Source);
    // The key field supplies the value and the list field the text, so the key 2 is shown as "Role
    // 3".
    Properties->SetKeyFieldNames("id");
    Properties->SetListFieldNames("name");
  }
};

TEST(FilterEditHelpersMore, EachKindHasItsHelperEditorAndOperators) {
  // The properties are held by unique_ptr, so a case can be moved but not copied; that is why the
  // loop takes the cases by reference.
  struct Case {
    const char* Name;
    std::unique_ptr<TcxCustomEditProperties> Properties;
    TClass Helper, Edit;
    // Plain is what the helper offers when asked without the extended operators, Extended what it
    // offers with them.
    TcxFilterControlOperators Plain, Extended;
    bool KeepsButtons, ShowsText;
  };
  // Compared with the full plain range 1 to 10 that the combo box has, the number kinds lack 7 and
  // 8. The list kinds under equality keep only 1, 2, 9 and 10.
  const auto numbers = Ops({{1, 6}, {9, 10}});
  const auto numbersExt = Ops({{1, 6}, {9, 14}});
  const auto equality = Ops({{1, 2}, {9, 10}});
  Case cases[] = {
      {"combo box", std::make_unique<TcxComboBoxProperties>(nullptr),
       TcxFilterComboBoxHelper::StaticClass(), TcxComboBox::StaticClass(), Ops({{1, 10}}),
       Ops({{1, 14}}), true, false},
      {"calc", std::make_unique<TcxCalcEditProperties>(nullptr),
       TcxFilterCalcEditHelper::StaticClass(), TcxCalcEdit::StaticClass(), numbers, numbersExt,
       true, false},
      {"date", std::make_unique<TcxDateEditProperties>(nullptr),
       TcxFilterDateEditHelper::StaticClass(), TcxDateEdit::StaticClass(), numbers,
       Ops({{1, 6}, {9, 26}}), true, false},
      {"derived from date", std::make_unique<TOwnDateProperties>(nullptr),
       TcxFilterDateEditHelper::StaticClass(), TcxDateEdit::StaticClass(), numbers,
       Ops({{1, 6}, {9, 26}}), true, false},
      {"currency", std::make_unique<TcxCurrencyEditProperties>(nullptr),
       TcxFilterCurrencyEditHelper::StaticClass(), TcxCurrencyEdit::StaticClass(), numbers,
       numbersExt, false, false},
      {"spin", std::make_unique<TcxSpinEditProperties>(nullptr),
       TcxFilterSpinEditHelper::StaticClass(), TcxSpinEdit::StaticClass(), numbers, numbersExt,
       true, false},
      {"time", std::make_unique<TcxTimeEditProperties>(nullptr),
       TcxFilterTimeEditHelper::StaticClass(), TcxTimeEdit::StaticClass(), numbers, numbersExt,
       true, false},
      {"image combo box", Phases(), TcxFilterImageComboBoxHelper::StaticClass(),
       TcxImageComboBox::StaticClass(), equality, Ops({{1, 2}, {9, 10}, {13, 14}}), true, false},
      {"lookup combo box", std::make_unique<TcxLookupComboBoxProperties>(nullptr),
       TcxFilterLookupComboBoxHelper::StaticClass(), TcxLookupComboBox::StaticClass(), equality,
       equality, true, false},
      {"MRU", std::make_unique<TcxMRUEditProperties>(nullptr),
       TcxFilterMRUEditHelper::StaticClass(), TcxTextEdit::StaticClass(), Ops({{1, 10}}),
       Ops({{1, 14}}), false, false},
      {"hyperlink", std::make_unique<TcxHyperLinkEditProperties>(nullptr),
       TcxFilterHyperLinkEditHelper::StaticClass(), TcxHyperLinkEdit::StaticClass(), Ops({{1, 10}}),
       Ops({{1, 14}}), false, false},
      {"check box", YesNoCheck(), TcxFilterCheckBoxHelper::StaticClass(),
       TcxComboBox::StaticClass(), equality, equality, false, true},
      {"radio group", Levels(), TcxFilterRadioGroupHelper::StaticClass(),
       TcxComboBox::StaticClass(), equality, Ops({{1, 2}, {9, 10}, {13, 14}}), false, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(c.Properties.get());
    // A wrong helper ends the whole test here, since every later check of the case would only
    // describe the wrong class.
    ASSERT_EQ(helper.Class(), c.Helper) << helper->ClassType()->Name;
    EXPECT_EQ(helper->GetEditClass().Class(), c.Edit);
    // The sets are compared as texts, so a mismatch prints the operators and not raw bits.
    EXPECT_EQ(OpsText(helper->GetSupportedOperators(c.Properties.get(), false)), OpsText(c.Plain));
    EXPECT_EQ(OpsText(helper->GetSupportedOperators(c.Properties.get(), true)),
              OpsText(c.Extended));
    EXPECT_EQ(helper->KeepsButtons(c.Properties.get()), c.KeepsButtons);
    // True just for the check box and the radio group, whose values are picked by their display
    // text in a plain combo box.
    EXPECT_EQ(helper->DisplaysValueText(), c.ShowsText);
    // The in-place list lends an editor for the helper's properties class.
    TcxInplaceEditList list;
    // The list is new in every case, so no editor is carried over from the one before.
    TcxCustomEdit* edit = list.GetEditByPropertiesClass(helper->GetEditPropertiesClass());
    EXPECT_EQ(edit->ActiveProperties()->ClassType(), helper->GetEditPropertiesClass().Class());
  }
}

// Each helper's editor, set up for the item's properties, with the value written into it.
class FilterValueRoundTrip : public FormsTest {
protected:
  // The editors go before the form they stand on.
  std::unique_ptr<TcxInplaceEditList> List = std::make_unique<TcxInplaceEditList>();
  TForm* Form = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(0, 0, 300, 100);
    Form->Show();
  }
  void TearDown() override {
    // Members are destroyed only after TearDown has finished, so the editors are dropped here by
    // hand, before the base class does its part.
    List.reset();
    FormsTest::TearDown();
  }
  // Set up and placed on the form, as the builder places it over a value.
  TcxCustomEdit* EditFor(TcxCustomEditProperties* Source) {
    TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(Source);
    // The list owns the editor and lends the same one again for the same properties class. A
    // second call for that class therefore sets up anew an editor that an earlier caller may still
    // point to.
    TcxCustomEdit* edit = List->GetEditByPropertiesClass(helper->GetEditPropertiesClass());
    // Carries the settings from the item's properties to the editor's own; the source is not
    // handed to the editor as its properties.
    helper->InitEdit(edit, Source);
    edit->SetParent(Form);
    edit->HandleNeeded();
    return edit;
  }
  // As the builder opens the editor over a value.
  void Activate(TcxCustomEdit* Edit) {
    TcxCustomEditData* data = nullptr;
    Edit->Activate(data);
    // Activate takes the pointer by reference and may leave an object in it, which then belongs to
    // the caller. Deleting a null pointer does nothing.
    delete data;
  }
};

TEST_F(FilterValueRoundTrip, ValuesComeBackWithTheTextsTheRowsShow) {
  auto combo = std::make_unique<TcxComboBoxProperties>(nullptr);
  combo->Items()->Add("one");
  combo->Items()->Add("two");
  auto spin = std::make_unique<TcxSpinEditProperties>(nullptr);
  auto mru = std::make_unique<TcxMRUEditProperties>(nullptr);
  auto link = std::make_unique<TcxHyperLinkEditProperties>(nullptr);
  auto calc = std::make_unique<TcxCalcEditProperties>(nullptr);
  auto check = YesNoCheck();
  auto radio = Levels();
  auto phases = Phases();
  struct Case {
    const char* Name;
    // Plain pointers into the objects created above, which must outlive the table. Cases of one
    // kind share the same properties.
    TcxCustomEditProperties* Properties;
    // The two differ in one case only: the radio group has no item for 9, so its default value 0
    // comes back.
    Variant Written, Read;
    AnsiString Text;
  };
  const Case cases[] = {
      {"combo box entry", combo.get(), Variant("two"), Variant("two"), "two"},
      {"combo box free text", combo.get(), Variant("three"), Variant("three"), "three"},
      {"spin", spin.get(), Variant(7), Variant(7), "7"},
      {"calc", calc.get(), Variant(12), Variant(12), "12"},
      {"MRU", mru.get(), Variant("abc"), Variant("abc"), "abc"},
      {"hyperlink", link.get(), Variant("http://a.b"), Variant("http://a.b"), "http://a.b"},
      // The check box's combo: entry 0 is the checked value, 1 the unchecked one.
      {"check box checked", check.get(), Variant("Y"), Variant("Y"), "Yes"},
      {"check box unchecked", check.get(), Variant("N"), Variant("N"), "No"},
      {"check box none", check.get(), Null(), Null(), ""},
      // The radio group's combo: an item's value and caption; no item: the defaults.
      {"radio item", radio.get(), Variant(2), Variant(2), "High"},
      {"radio item by caption", radio.get(), Variant("Other"), Variant("Other"), "Other"},
      {"radio no item", radio.get(), Variant(9), Variant(0), "None"},
      // The image combo box reads the description of the value's item.
      {"image combo box", phases.get(), Variant(3), Variant(3), "L3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(c.Properties);
    TcxCustomEdit* edit = EditFor(c.Properties);
    // The value is written before the editor is activated, so the editor opens over it as it would
    // over an existing condition.
    helper->WriteValue(edit, c.Properties, c.Written);
    Activate(edit);
    AnsiString text = "unset";
    // Starting from a value that no case expects shows that the helper really sets both results.
    // It matters most for the check box's null, which an untouched empty variant could imitate.
    Variant value = Variant("unset");
    helper->ReadValue(edit, c.Properties, text, value);
    EXPECT_EQ(value.IsNull(), c.Read.IsNull());
    // Values are compared by their text, so a 7 that came back as another numeric type would still
    // pass. For a null result only the display text is left to check.
    if (!c.Read.IsNull()) {
      EXPECT_EQ(VarToStr(value), VarToStr(c.Read));
    }
    EXPECT_EQ(text, c.Text);
  }
}

// The lookup combo box's editor lists the item's rows: a key written comes back with the text of
// its row; a key the list lacks comes back with no text.
TEST_F(FilterValueRoundTrip, ALookupKeyComesBackWithTheTextOfItsRow) {
  // This local is destroyed when the test body ends, before TearDown drops the editors, which is
  // why the body resets List itself at its end.
  TDeviceList list;
  TcxLookupComboBoxProperties* lookup = list.Properties.get();
  const struct {
    Variant Written;
    AnsiString Text;
  } cases[] = {{Variant(2), "Role 3"}, {Variant(3), "Pano B"}, {Variant(9), ""}};
  TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(lookup);
  // One editor serves all three keys, so the last case also shows that the text of the row before,
  // "Pano B", does not stay behind when 9 is written.
  TcxCustomEdit* edit = EditFor(lookup);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.c_str());
    helper->WriteValue(edit, lookup, c.Written);
    Activate(edit);
    AnsiString text = "unset";
    Variant value;
    helper->ReadValue(edit, lookup, text, value);
    // The key 9 has no row, yet it comes back as the value; only its text is empty.
    EXPECT_EQ(VarToStr(value), VarToStr(c.Written)) << "the key is the value";
    EXPECT_EQ(text, c.Text);
  }
  List.reset(); // the editor goes before the list it shows
}

TEST_F(FilterValueRoundTrip, ADateAndATimeComeBackAsTheSameMoment) {
  auto date = std::make_unique<TcxDateEditProperties>(nullptr);
  auto time = std::make_unique<TcxTimeEditProperties>(nullptr);
  auto currency = std::make_unique<TcxCurrencyEditProperties>(nullptr);
  struct Case {
    const char* Name;
    TcxCustomEditProperties* Properties;
    // Dates and times are day numbers: the whole part is the date and the fraction the time, so
    // 0.25 is six in the morning and 0.75 is six in the evening. The currency case uses the same
    // field for a plain amount.
    double Written;
  };
  const Case cases[] = {
      {"date", date.get(), double(EncodeDate(2024, 3, 5))},
      {"date and time", date.get(), double(EncodeDate(2024, 3, 5)) + 0.25},
      {"time", time.get(), 0.75},
      {"currency", currency.get(), 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(c.Properties);
    TcxCustomEdit* edit = EditFor(c.Properties);
    helper->WriteValue(edit, c.Properties, Variant(c.Written));
    Activate(edit);
    AnsiString text;
    Variant value;
    helper->ReadValue(edit, c.Properties, text, value);
    ASSERT_FALSE(value.IsNull());
    // For a moment the tolerance is a millionth of a day, a little under a tenth of a second, so a
    // lost time part of 0.25 would fail clearly.
    EXPECT_NEAR(value.AsDouble(), c.Written, 1e-6);
    AnsiString shown;
    edit->GetDisplayText(shown);
    // The text is compared with what the editor shows, so no date or currency format is written
    // into the test. The next check keeps two empty texts from passing as equal.
    EXPECT_EQ(text, shown);
    EXPECT_FALSE(text.empty());
  }
}

TEST_F(FilterValueRoundTrip, TheTimeEditorStartsAtMidnight) {
  auto time = std::make_unique<TcxTimeEditProperties>(nullptr);
  TcxCustomEdit* edit = EditFor(time.get());
  // Nothing has been written to the editor, so the value comes from its setup alone: a real zero,
  // which is midnight, and not null.
  ASSERT_FALSE(edit->EditValue().IsNull());
  EXPECT_NEAR(edit->EditValue().AsDouble(), 0.0, 1e-9);
}

TEST_F(FilterValueRoundTrip, PropertiesAreSetUpPerKind) {
  // Every helper's target: the shared settings and the kind's own.
  auto sourceCombo = std::make_unique<TcxComboBoxProperties>(nullptr);
  // The settings on the source are mostly the reverse of those expected below, so a helper that
  // merely copied them would fail. The item texts are the exception and must come across.
  sourceCombo->SetDropDownRows(20);
  sourceCombo->SetDropDownListStyle(lsFixedList);
  sourceCombo->SetImmediateDropDown(true);
  sourceCombo->SetRevertable(true);
  sourceCombo->SetReadOnly(true);
  sourceCombo->Items()->Add("a");
  // The editor's properties are checked before EditFor is called for another kind, because a later
  // setup of the same properties class would overwrite them.
  auto* combo =
      static_cast<TcxCustomComboBoxProperties*>(EditFor(sourceCombo.get())->ActiveProperties());
  EXPECT_EQ(combo->DropDownRows(), 7);
  EXPECT_EQ(combo->DropDownListStyle(), lsEditList);
  EXPECT_FALSE(combo->ImmediateDropDown());
  EXPECT_FALSE(combo->Revertable());
  EXPECT_FALSE(combo->ReadOnly());
  EXPECT_EQ(combo->Items()->Count(), 1);   // the items come from the source
  EXPECT_GT(combo->Buttons()->Count(), 0); // drop-down properties keep their button

  auto sourceCalc = std::make_unique<TcxCalcEditProperties>(nullptr);
  EXPECT_TRUE(static_cast<TcxCalcEditProperties*>(EditFor(sourceCalc.get())->ActiveProperties())
                  ->QuickClose());

  auto sourceDate = std::make_unique<TcxDateEditProperties>(nullptr);
  // The item drops the time, but the filter's editor must keep it; otherwise a moment such as noon
  // on a given day could not be entered as a condition.
  sourceDate->SetSaveTime(false);
  auto* date = static_cast<TcxDateEditProperties*>(EditFor(sourceDate.get())->ActiveProperties());
  EXPECT_EQ(date->DateButtons(), (TDateButtons{btnToday, btnClear}));
  EXPECT_EQ(date->DateOnError(), deNull);
  EXPECT_EQ(date->InputKind(), ikRegExpr);
  EXPECT_TRUE(date->SaveTime());

  auto sourceCurrency = std::make_unique<TcxCurrencyEditProperties>(nullptr);
  // The item's limits must not reach the filter's editor: a user may well compare with a number
  // that the column itself would not accept.
  sourceCurrency->SetMinValue(10);
  sourceCurrency->SetMaxValue(20);
  sourceCurrency->SetNullString("n/a");
  auto* currency =
      static_cast<TcxCurrencyEditProperties*>(EditFor(sourceCurrency.get())->ActiveProperties());
  EXPECT_EQ(currency->MinValue(), 0);
  EXPECT_EQ(currency->MaxValue(), 0);
  EXPECT_TRUE(currency->Nullable());
  EXPECT_EQ(currency->NullString(), "");

  auto sourceSpin = std::make_unique<TcxSpinEditProperties>(nullptr);
  sourceSpin->SetCanEdit(false);
  EXPECT_TRUE(static_cast<TcxSpinEditProperties*>(EditFor(sourceSpin.get())->ActiveProperties())
                  ->CanEdit());

  auto sourceImage = Phases();
  // Descriptions are hidden in the item but must be shown in the filter, where the description is
  // also the condition's display text, such as "L3" for 3.
  sourceImage->SetShowDescriptions(false);
  auto* image =
      static_cast<TcxImageComboBoxProperties*>(EditFor(sourceImage.get())->ActiveProperties());
  EXPECT_EQ(image->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(image->ImmediateDropDown());
  EXPECT_TRUE(image->ShowDescriptions());
  EXPECT_EQ(image->Items()->Count(), 3);

  // The lookup combo box keeps the item's list in a fixed, sizeable list filtered by typing.
  TDeviceList devices;
  TcxLookupComboBoxProperties* sourceLookup = devices.Properties.get();
  sourceLookup->SetDropDownAutoSize(true);
  sourceLookup->SetDropDownListStyle(lsEditList);
  sourceLookup->SetDropDownSizeable(false);
  sourceLookup->SetIncrementalFiltering(false);
  auto* lookup =
      static_cast<TcxLookupComboBoxProperties*>(EditFor(sourceLookup)->ActiveProperties());
  EXPECT_FALSE(lookup->DropDownAutoSize());
  EXPECT_EQ(lookup->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(lookup->DropDownSizeable());
  EXPECT_TRUE(lookup->IncrementalFiltering());
  // The source is shared and not copied: the filter's list shows the rows of the item's own data
  // set.
  EXPECT_EQ(lookup->ListSource(), &devices.Source);
  EXPECT_EQ(lookup->KeyFieldNames(), "id");
  EXPECT_EQ(lookup->ListFieldNames(), "name");
  EXPECT_EQ(lookup->DropDownRows(), 7) << "the combo box's step first";

  // The MRU list is filtered in a text editor without the list's button.
  auto sourceMru = std::make_unique<TcxMRUEditProperties>(nullptr);
  TcxCustomEdit* mru = EditFor(sourceMru.get());
  EXPECT_EQ(mru->ActiveProperties()->Buttons()->Count(), 0);

  // The check box's and the radio group's combo boxes list their display texts, fixed.
  auto sourceCheck = YesNoCheck();
  auto* checkCombo =
      static_cast<TcxComboBoxProperties*>(EditFor(sourceCheck.get())->ActiveProperties());
  // The order counts: entry 0 stands for the checked value and entry 1 for the unchecked one. This
  // has to be checked before the radio group's setup below, which refills the same properties.
  EXPECT_EQ(checkCombo->Items()->Text(), "Yes\r\nNo\r\n");
  EXPECT_EQ(checkCombo->DropDownListStyle(), lsFixedList);
  auto sourceRadio = Levels();
  auto* radioCombo =
      static_cast<TcxComboBoxProperties*>(EditFor(sourceRadio.get())->ActiveProperties());
  // The default caption "None" is not an entry; it appears only as the text of a value that has no
  // item.
  EXPECT_EQ(radioCombo->Items()->Text(), "Low\r\nHigh\r\nOther\r\n");
  EXPECT_EQ(radioCombo->DropDownListStyle(), lsFixedList);
  // The radio group's entries replace the check box's in the one combo editor they share.
  EXPECT_EQ(checkCombo, radioCombo);
}

} // namespace
