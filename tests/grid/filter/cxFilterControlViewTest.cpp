// The builder control on a form (headless backend): value helpers and their registry, the
// geometry of rows, hit tests, focus navigation by keys, scrolling back, the lists and the value
// editor with its check.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlListBox.h"
#include "grid/filter/cxFilterControlUtils.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/data/DataTestSupport.h"
#include "tests/grid/filter/FilterControlTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// A properties class no helper is registered for directly: it derives from the masked
// properties, so the mask helper answers for it.
class TDerivedMaskProperties : public TcxMaskEditProperties {
  DECLARE_CLASS(TDerivedMaskProperties, TcxMaskEditProperties)
public:
  using TcxMaskEditProperties::TcxMaskEditProperties;
};
IMPLEMENT_CLASS(TDerivedMaskProperties, TcxMaskEditProperties)

TEST(FilterEditHelpers, LookupByParentClassAndTheOperatorSetOfEachKind) {
  // This mask editor differs from the later one only by its mask "000". Both get the same helper
  // class but different operator sets, so the set has to come from the properties passed in and
  // not from the class alone.
  auto masked = std::make_unique<TcxMaskEditProperties>(nullptr);
  masked->SetEditMask("000");
  struct Case {
    const char* Name;
    TcxCustomEditProperties* Properties;
    // The class expected from the lookup. The first case passes a null properties pointer, for
    // which the text helper has to answer.
    TClass Helper;
    TcxFilterControlOperators Plain, Extended;
  };
  auto text = std::make_unique<TcxTextEditProperties>(nullptr);
  auto memo = std::make_unique<TcxMemoProperties>(nullptr);
  auto mask = std::make_unique<TcxMaskEditProperties>(nullptr);
  auto derived = std::make_unique<TDerivedMaskProperties>(nullptr);
  auto check = std::make_unique<TcxCheckBoxProperties>(nullptr);
  const Case cases[] = {
      {"none", nullptr, TcxFilterTextEditHelper::StaticClass(), Ops({{1, 10}}), Ops({{1, 14}})},
      {"text", text.get(), TcxFilterTextEditHelper::StaticClass(), Ops({{1, 10}}), Ops({{1, 14}})},
      {"memo", memo.get(), TcxFilterMemoHelper::StaticClass(), Ops({{7, 10}}), Ops({{7, 10}})},
      {"mask, no mask", mask.get(), TcxFilterMaskEditHelper::StaticClass(), Ops({{1, 10}}),
       Ops({{1, 14}})},
      {"mask, masked", masked.get(), TcxFilterMaskEditHelper::StaticClass(), Ops({{1, 6}, {9, 10}}),
       Ops({{1, 6}, {9, 14}})},
      {"derived from mask", derived.get(), TcxFilterMaskEditHelper::StaticClass(), Ops({{1, 10}}),
       Ops({{1, 14}})},
      {"check box", check.get(), TcxFilterCheckBoxHelper::StaticClass(), Ops({{1, 2}, {9, 10}}),
       Ops({{1, 2}, {9, 10}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The lookup yields a class reference, not an instance. The test compares the class it holds
    // and then calls the helper's methods through it.
    TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(c.Properties);
    EXPECT_EQ(helper.Class(), c.Helper) << helper->ClassType()->Name;
    // The flag selects between the plain and the extended set. For memo and check box both are the
    // same, so these helpers must not widen their set when the flag is true.
    EXPECT_EQ(OpsText(helper->GetSupportedOperators(c.Properties, false)), OpsText(c.Plain));
    EXPECT_EQ(OpsText(helper->GetSupportedOperators(c.Properties, true)), OpsText(c.Extended));
  }
  // A check box filter value is shown by its stored text, while a text value is shown through its
  // editor. The layout test with "Y" and "Yes" further down depends on this difference.
  EXPECT_TRUE(cxFilterEditHelperFor(check.get())->DisplaysValueText());
  EXPECT_FALSE(cxFilterEditHelperFor(text.get())->DisplaysValueText());
}

TEST(FilterEditHelpers, ARegistrationAnswersForTheSiblingsOfItsClassAndIsUndone) {
  // The registry is a local object with a single registration, so every helper found below can
  // only come from that one, and nothing is left behind for other tests.
  TcxFilterEditsController registry;
  registry.Register(TcxMaskEditProperties::StaticClass(), TcxFilterMemoHelper::StaticClass());
  // Registered under the parent: the parent's other descendants are covered.
  EXPECT_EQ(registry.FindHelper(TDerivedMaskProperties::StaticClass()).Class(),
            TcxFilterMemoHelper::StaticClass());
  // The registered class itself is covered as well, not just its relatives. The text properties
  // after it lie outside that branch and must give an empty class reference.
  EXPECT_EQ(registry.FindHelper(TcxMaskEditProperties::StaticClass()).Class(),
            TcxFilterMemoHelper::StaticClass());
  EXPECT_FALSE(registry.FindHelper(TcxTextEditProperties::StaticClass()));
  // Unregister takes the same pair of classes as Register. The derived class is asked afterwards
  // because it was never registered by name and must lose its helper along with the pair.
  registry.Unregister(TcxMaskEditProperties::StaticClass(), TcxFilterMemoHelper::StaticClass());
  EXPECT_FALSE(registry.FindHelper(TDerivedMaskProperties::StaticClass()));
}

TEST(FilterEditHelpers, PropertiesAreSetUpForEditingFilterValues) {
  auto source = std::make_unique<TcxMaskEditProperties>(nullptr);
  // The source is set to the opposite of what editing a filter value needs: read-only, beeping,
  // right-aligned and with a strict mask kind. A plain copy into the target would therefore fail
  // the checks below.
  source->SetReadOnly(true);
  source->SetBeepOnError(true);
  source->SetMaskKind(emkRegExpr);
  source->SetEditMask("[a-z]+");
  source->Alignment()->SetHorz(taRightJustify);
  auto target = std::make_unique<TcxMaskEditProperties>(nullptr);
  TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(source.get());
  helper->InitProperties(target.get(), source.get(), false);
  EXPECT_FALSE(target->ReadOnly());
  EXPECT_FALSE(target->BeepOnError());
  EXPECT_TRUE(target->ValidateOnEnter());
  EXPECT_EQ(target->Alignment()->Horz(), taLeftJustify);
  EXPECT_EQ(target->MaskKind(), emkRegExprEx); // partial input is accepted while typing
  // The mask text comes over unchanged even though its kind is switched, so the finished value is
  // still held to the source's pattern.
  EXPECT_EQ(target->EditMask(), "[a-z]+");
  EXPECT_FALSE(target->AutoSelect()); // masked: the caret goes where the click was
}

// ---------------------------------------------------------------------------------------------
// The control on a form

class FilterControlViewTest : public FormsTest {
protected:
  // The link is a member of the fixture and not owned by the form. It is destroyed only after
  // TearDown has returned, which leaves TearDown time to unlink the control.
  TTestFilterable Link{nullptr, 100};
  TForm* Form = nullptr;
  TcxFilterControl* FC = nullptr;
  // Item indexes as returned by AddColumn. The tests pass them to ChangeItem and also use them to
  // replace an entry of Link.Properties.
  int Name = 0, Count = 0, Notes = 0;

  void SetUp() override {
    FormsTest::SetUp();
    // The order of the columns matters. A new condition starts on the first one, "Name", with the
    // operator "like", and many tests build on that start without setting it.
    Name = Link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Name",
                          std::make_unique<TcxTextEditProperties>(nullptr));
    Count = Link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "Count",
                           std::make_unique<TcxTextEditProperties>(nullptr));
    Notes = Link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Notes",
                           std::make_unique<TcxMemoProperties>(nullptr));
    Link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Hidden"); // no properties
    Link.DC.AddRows({{Variant("ab"), Variant(1), Variant("x"), Variant("")},
                     {Variant("b"), Variant(5), Variant("y"), Variant("")},
                     {Variant("abc"), Variant(10), Variant("z"), Variant("")}});
    Form = MakeForm(40, 40, 420, 240);
    FC = Add<TcxFilterControl>(Form, "FC", Bounds(10, 10, 400, 220));
    FC->SetLinkComponent(&Link);
    // The form is shown and its messages are pumped before a test begins, so tests work on a
    // control whose window is already up.
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // The control is unlinked while both it and the link still exist. The base class's clean-up
    // follows, so that it never deals with a control still tied to the fixture's link.
    FC->SetLinkComponent(nullptr);
    FormsTest::TearDown();
  }
  TcxCustomFilterControlModel* M() { return FC->Model(); }
  TcxFilterControlViewInfo* VI() { return FC->ViewInfo(); }
  // The index counts all rows with the root as 0, so the first condition is normally 1. The cast
  // is unchecked: the caller must know that the row is a condition and not a group.
  TcxConditionViewInfo* Condition(int RowIndex) {
    return static_cast<TcxConditionViewInfo*>(M()->Rows(RowIndex));
  }
  void Key(Word K, TShiftState Shift = TShiftState()) {
    FC->SetFocus();
    Word k = K;
    FC->Perform(WM_KEYDOWN, k, 0);
    (void)Shift;
    Pump();
  }
  // Integer division drops the half pixel: a rectangle from 10 to 15 gives 12. The point lies
  // inside any rectangle that is at least one pixel wide and high.
  static TPoint Centre(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
};

TEST_F(FilterControlViewTest, FieldListHoldsTheItemsThatAllowFiltering) {
  TStringList list;
  M()->FillFieldList(&list);
  // Four columns were added in SetUp but only three may be listed.
  ASSERT_EQ(list.Count(), 3); // the item without properties is left out
  EXPECT_EQ(list.Strings(0), "Caption Name");
  EXPECT_EQ(list.Strings(2), "Caption Notes");
  // Each string carries its item as the attached object. Reading the index back from there keeps
  // the test independent of the position in the list, which need not match the item index once
  // items are left out.
  EXPECT_EQ(cxFilterItemLinkOfObject(list.Objects(2)), Notes);
}

TEST_F(FilterControlViewTest, RowGeometryFollowsTheFontsAndTheLevels) {
  M()->AddCondition(nullptr);
  // A new group brings its own first condition, so these two calls make three rows below the root.
  // The focus ends on the field of that last condition, which the final check of this test relies
  // on.
  M()->AddGroup();
  Pump();
  ASSERT_EQ(M()->RowCount(), 4); // root, condition, group, its condition
  TcxCanvas* c = VI()->Canvas();
  // The value editor: an in-place text editor showing "Yy" in FontValue.
  TcxTextEditProperties text(nullptr);
  TcxEditStyle style(nullptr);
  style.SetFont(FC->FontValue());
  TSize editor{0, 0};
  text.GetEditSize(c, &style, true, Variant("Yy"), TcxEditSizeLimits(), editor);
  // The editor must be at least as high as its font. If the size call had left the height at 0,
  // the maximum below would silently ignore the editor.
  ASSERT_GE(editor.cy, c->GetFontHeight(FC->FontValue()));
  const int fontMax = std::max({c->GetFontHeight(FC->Font()), c->GetFontHeight(FC->FontItem()),
                                c->GetFontHeight(FC->FontCondition()),
                                c->GetFontHeight(FC->FontBoolOperator()), editor.cy});
  // The row is one and a half times the tallest part. MulDiv rounds to nearest, so 20 gives 30 and
  // 21 gives 32, where plain integer division would give 31.
  const int h = MulDiv(fontMax, 3, 2);
  ASSERT_EQ(VI()->RowHeight(), h);
  // TextWidth measures with the font currently selected in the canvas, so the control's font has
  // to be set before the width of "0" is taken.
  c->SetFont(FC->Font());
  const int zero = c->TextWidth("0");
  const TRect client = FC->ContentRect();
  struct Case {
    // The expected depth of each row. With a row height of 30, row 3 at level 2 starts 90 below
    // the client top, is indented by 60 and has its button at 64.
    int Row, Level;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Row);
    const TcxFilterControlRowLayout& L = VI()->RowLayout(k.Row);
    EXPECT_EQ(L.RowRect.Top, client.Top + k.Row * h);
    EXPECT_EQ(L.Indent, k.Level * h);
    EXPECT_EQ(L.ButtonRect.Left, client.Left + k.Level * h + 4);
    // The button is 4 lower than the row, which leaves 2 above and 2 below it.
    EXPECT_EQ(L.ButtonRect.Height(), h - 4);
    // Centred: half the difference, rounded down.
    EXPECT_EQ(L.ButtonRect.Top - L.RowRect.Top, 2);
    if (k.Row > 0) {
      EXPECT_EQ(L.ButtonRect.Width(), 3 * zero); // "..."
    }
  }
  const TcxFilterControlRowLayout& cond = VI()->RowLayout(1);
  // Within a row each element starts 8 after the right edge of the one before it. The checks chain
  // from edge to edge, so they hold whatever width the texts have.
  EXPECT_EQ(cond.ItemRect.Left, cond.ButtonRect.Right + 8);
  EXPECT_EQ(cond.OperatorRect.Left, cond.ItemRect.Right + 8);
  EXPECT_EQ(cond.ValueRects.at(0).Left, cond.OperatorRect.Right + 8);
  const TcxFilterControlRowLayout& group = VI()->RowLayout(2);
  EXPECT_EQ(group.BoolOperatorRect.Left, group.ButtonRect.Right + 8);
  EXPECT_EQ(group.CaptionRect.Left, group.BoolOperatorRect.Right + 8);
  // The add-condition button follows the last row at its indent.
  EXPECT_EQ(VI()->AddConditionRect().Left, client.Left + 2 * h + 4);
  // The button takes the slot after the four rows, with the same inset of 2 that the row buttons
  // have.
  EXPECT_EQ(VI()->AddConditionRect().Top, client.Top + 4 * h + 2);
  // The new condition's field is focused: its rectangle grown by one is the focus rectangle.
  TRect expected = VI()->RowLayout(3).ItemRect;
  InflateRect(&expected, 1, 1);
  EXPECT_EQ(VI()->FocusRect(), expected);
}

TEST_F(FilterControlViewTest, AFocusedValueIsAtLeastTwelveZerosWide) {
  M()->AddCondition(nullptr);
  FC->SetFocus();
  // The baseline: the field has the focus, so the value takes its natural width. Its text is short
  // enough to stay under the minimum, which the first check makes sure of.
  M()->SetFocus(M()->Rows(1), fhtItem);
  FC->LayoutChanged();
  const int narrow = VI()->RowLayout(1).ValueRects.at(0).Width();
  // Only the focused element changes between the two layouts. The value and its text stay the
  // same, so the extra width can come from nothing but the focus.
  M()->SetFocus(M()->Rows(1), fhtValue, 0);
  FC->LayoutChanged();
  const int wide = VI()->RowLayout(1).ValueRects.at(0).Width();
  EXPECT_LT(narrow, VI()->MinValueWidth());
  EXPECT_EQ(wide, VI()->MinValueWidth());
}

TEST_F(FilterControlViewTest, ValuesAreShownAsTheirEditorsShowThem) {
  TLocaleScope locale(LANG_ENGLISH_US); // '.' decimals
  auto currency = std::make_unique<TcxCurrencyEditProperties>(nullptr);
  currency->SetDisplayFormat("0.00");
  // The properties are exchanged before any condition uses the item, so the conditions below start
  // with the new editors.
  Link.Properties[Count] = std::move(currency);
  Link.Properties[Notes] = YesNoCheck();
  M()->AddCondition(nullptr);
  M()->ChangeItem(Condition(1), Count);
  // The operator is set after the item because changing the item can replace an operator the new
  // item does not support. "Between" has two values; the second is left alone and has to show the
  // null text.
  M()->ChangeOperator(Condition(1), fcoBetween);
  Condition(1)->Values()->Items(0)->Value = Variant(5);
  M()->AddCondition(nullptr);
  M()->ChangeItem(Condition(2), Notes);
  M()->ChangeOperator(Condition(2), fcoEqual);
  TcxValueInfo* v = Condition(2)->Values()->Items(0);
  // Value and text are set apart, as a check box value keeps both. "Y" is what the filter compares
  // and "Yes" is what the row must show.
  v->Value = Variant("Y");
  v->ValueText = "Yes";
  // The values were written straight into the value objects, so the layout is asked for explicitly
  // before the texts are read.
  FC->LayoutChanged();
  // The currency editor formats the number; Null shows the null text; the check box's value
  // shows its stored text.
  const TcxFilterControlRowLayout& range = VI()->RowLayout(1);
  EXPECT_EQ(range.ValueTexts.at(0), "5.00");
  EXPECT_EQ(range.ValueTexts.at(1), FC->NullString());
  EXPECT_EQ(VI()->RowLayout(2).ValueTexts.at(0), "Yes");
  for (const auto& vi : range.ValueViewInfos) EXPECT_NE(vi, nullptr);
}

// A provider that counts how often the properties consult it.
class TCountingProvider : public TcxCustomEditDefaultValuesProvider {
public:
  TCountingProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  int Asked = 0;
  // Only questions about the default alignment are counted, and the answer is the one a layout
  // would visibly pick up if it did ask.
  TAlignment DefaultAlignment() override {
    ++Asked;
    return taRightJustify;
  }
};

TEST_F(FilterControlViewTest, LayingValuesOutNeitherAsksTheProviderNorNotifies) {
  TCountingProvider provider;
  TcxCustomEditProperties* p = Link.Properties[Count].get();
  // The properties keep a pointer to a provider living on this test's stack. It must be taken off
  // again before the test ends, because the properties belong to the fixture's link and live
  // longer.
  p->SetIDefaultValuesProvider(&provider);
  TEventProbe changed;
  p->SetOnPropertiesChanged(changed.Event());
  M()->AddCondition(nullptr);
  M()->ChangeItem(Condition(1), Count);
  M()->ChangeOperator(Condition(1), fcoEqual);
  Condition(1)->Values()->Items(0)->Value = Variant(7);
  // Setting up the condition may consult the provider, so the count starts afresh here. The
  // notification count is not reset: the steps above must not raise the event either.
  provider.Asked = 0;
  FC->LayoutChanged();
  FC->Repaint();
  EXPECT_EQ(provider.Asked, 0);
  EXPECT_EQ(changed.Count, 0);
  EXPECT_EQ(p->GetIDefaultValuesProvider(), &provider); // attached again
  // The layout may lock change notifications while it works, but the lock has to be balanced. A
  // leftover one would silence later changes to the properties.
  EXPECT_FALSE(p->IsChangedLocked());
  // The text proves that the value was really laid out, so the zero counts above do not come from
  // a layout that did nothing.
  EXPECT_EQ(VI()->RowLayout(1).ValueTexts.at(0), "7");
  p->SetIDefaultValuesProvider(nullptr);
}

TEST_F(FilterControlViewTest, ACheckBoxValueIsChosenInAComboOfItsTexts) {
  Link.Properties[Notes] = YesNoCheck();
  M()->AddCondition(nullptr);
  M()->ChangeItem(Condition(1), Notes);
  M()->ChangeOperator(Condition(1), fcoEqual);
  FC->SetFocus();
  // The value must be the focused element before the editor is opened on it.
  M()->SetFocus(M()->Rows(1), fhtValue, 0);
  FC->EditValue(0, 0);
  auto* combo = dynamic_cast<TcxComboBox*>(FC->InplaceEdit());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetProperties()->Items()->Count(), 2);
  combo->SetItemIndex(0); // "Yes"
  // Accepting stores both sides of the chosen entry: the value "Y" for the filter and the text
  // "Yes" for display. The row shows the new text without another layout call from the test.
  ASSERT_TRUE(FC->EndEdit(true));
  EXPECT_EQ(VarToStr(Condition(1)->Values()->Items(0)->Value), "Y");
  EXPECT_EQ(Condition(1)->Values()->Items(0)->ValueText, "Yes");
  EXPECT_EQ(VI()->RowLayout(1).ValueTexts.at(0), "Yes");
  // Opened again, the combo shows the stored value's entry.
  FC->EditValue(0, 0);
  ASSERT_NE(FC->InplaceEdit(), nullptr);
  EXPECT_EQ(static_cast<TcxComboBox*>(FC->InplaceEdit())->ItemIndex(), 0);
  // Closing without applying ends the second session, so no editor is left open when the fixture
  // takes the control apart.
  FC->EndEdit(false);
}

TEST_F(FilterControlViewTest, WithoutALinkOnlyTheRootAndAFrameInsideTheBorder) {
  FC->SetLinkComponent(nullptr);
  Pump();
  EXPECT_EQ(M()->RowCount(), 1);
  TRect frame = FC->ContentRect();
  // Negative amounts shrink the rectangle: 2 off every side, so 4 off both width and height.
  InflateRect(&frame, -2, -2);
  EXPECT_EQ(VI()->FocusRect(), frame);
  EXPECT_FALSE(VI()->Enabled());
  EXPECT_EQ(VI()->AddConditionState(), cxbsDisabled);
}

TEST_F(FilterControlViewTest, HitTestNamesEveryElement) {
  M()->AddCondition(nullptr);
  // The "in" operator gives the row its add-value button. With "like" that element would be
  // missing and its case below would have no rectangle to aim at.
  M()->ChangeOperator(Condition(1), fcoInList);
  Pump();
  const TcxFilterControlRowLayout& root = VI()->RowLayout(0);
  const TcxFilterControlRowLayout& cond = VI()->RowLayout(1);
  struct Case {
    const char* Name;
    TPoint P;
    TcxFilterControlHitTest Kind;
    // The row is expected even where no element is hit. The group caption still reports row 0,
    // while a point outside all rows reports row 1, which has the focus. The value index is -1 for
    // everything but a value.
    int Row, Value;
  } cases[] = {
      {"root button", Centre(root.ButtonRect), fhtButton, 0, -1},
      {"bool operator", Centre(root.BoolOperatorRect), fhtBoolOperator, 0, -1},
      {"group caption", Centre(root.CaptionRect), fhtNone, 0, -1},
      {"field", Centre(cond.ItemRect), fhtItem, 1, -1},
      {"operator", Centre(cond.OperatorRect), fhtOperator, 1, -1},
      {"value", Centre(cond.ValueRects.at(0)), fhtValue, 1, 0},
      {"add value", Centre(cond.AddValueRect), fhtAddValue, 1, -1},
      {"add condition", Centre(VI()->AddConditionRect()), fhtAddCondition, 1, -1},
      {"outside", TPoint(-5, -5), fhtNone, 1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    // A fresh record for each point, so a field that HitTest failed to set could not carry over
    // the right answer from the case before.
    TcxFilterControlHitInfo info;
    VI()->HitTest(k.P, TShiftState(), info);
    EXPECT_EQ(info.HitTest, k.Kind);
    EXPECT_EQ(M()->IndexOfRow(info.Row), k.Row);
    EXPECT_EQ(info.ValueIndex, k.Value);
  }
}

TEST_F(FilterControlViewTest, KeysMoveTheFocusByElement) {
  // Rows: root, a "like" condition, an "in" condition with two values.
  M()->AddCondition(nullptr);
  M()->AddCondition(nullptr);
  M()->ChangeOperator(Condition(2), fcoInList);
  // AddValue works on the focused condition, so the focus is put there first. The condition then
  // has the values 0 and 1, followed by its "+" element.
  M()->SetFocus(Condition(2), fhtValue, 0);
  M()->AddValue();
  Pump();
  // Start, key and expected end of one step. Left and Right walk the elements of a row, and a
  // value index of -1 stands for elements that are not values. Up and Down go to the field or bool
  // operator of the next row, whatever element they start from. Below the last row comes the
  // add-condition button, for which the focused row stays 2.
  struct Case {
    int Row;
    TcxFilterControlHitTest Element;
    int Value;
    Word Key;
    bool Shift;
    int ToRow;
    TcxFilterControlHitTest ToElement;
    int ToValue;
  } cases[] = {
      {0, fhtButton, -1, VK_RIGHT, false, 0, fhtBoolOperator, -1},
      {0, fhtBoolOperator, -1, VK_LEFT, false, 0, fhtButton, -1},
      {0, fhtButton, -1, VK_LEFT, false, 0, fhtButton, -1}, // no wrapping on arrows
      {1, fhtButton, -1, VK_RIGHT, false, 1, fhtItem, -1},
      {1, fhtItem, -1, VK_RIGHT, false, 1, fhtOperator, -1},
      {1, fhtOperator, -1, VK_RIGHT, false, 1, fhtValue, 0},
      {1, fhtValue, 0, VK_LEFT, false, 1, fhtOperator, -1},
      {2, fhtValue, 1, VK_RIGHT, false, 2, fhtAddValue, -1},
      {2, fhtAddValue, -1, VK_LEFT, false, 2, fhtValue, 1},
      {0, fhtBoolOperator, -1, VK_DOWN, false, 1, fhtItem, -1},
      {2, fhtOperator, -1, VK_DOWN, false, 2, fhtAddCondition, -1},
      {2, fhtAddCondition, -1, VK_UP, false, 2, fhtItem, -1},
      {2, fhtAddCondition, -1, VK_RIGHT, false, 2, fhtItem, -1},
      {1, fhtOperator, -1, VK_UP, false, 0, fhtBoolOperator, -1},
      {0, fhtBoolOperator, -1, VK_UP, false, 0, fhtBoolOperator, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.Row) + " " + std::to_string(k.Element) + " key " +
                 std::to_string(k.Key));
    // The focus is placed anew for every case, so the cases do not build on each other and one
    // failure does not upset the rest.
    M()->SetFocus(M()->Rows(k.Row), k.Element, k.Value);
    Word key = k.Key;
    FC->SetFocus();
    // Perform hands the message directly to the control, so the new focus can be read at once
    // without pumping.
    FC->Perform(WM_KEYDOWN, key, 0);
    EXPECT_EQ(M()->IndexOfRow(M()->FocusedRow()), k.ToRow);
    EXPECT_EQ(M()->FocusedElement(), k.ToElement);
    EXPECT_EQ(M()->FocusedValueIndex(), k.ToValue);
  }
}

TEST_F(FilterControlViewTest, TabsWrapThroughRowsWhenWanted) {
  M()->AddCondition(nullptr);
  // Row 1 gets a "+" element through the "in" operator; the condition added next stays on "like"
  // and has none.
  M()->ChangeOperator(Condition(1), fcoInList);
  M()->AddCondition(nullptr);
  FC->SetWantTabs(true);
  // Tab from the last value of the "in" condition reaches "+", then the next row's button.
  M()->SetFocus(Condition(1), fhtValue, 0);
  // The list has just one value here, so index 0 is also the last value and the next step leaves
  // the values.
  FC->FocusNext(true);
  EXPECT_EQ(M()->FocusedElement(), fhtAddValue);
  FC->FocusNext(true);
  EXPECT_EQ(M()->FocusedRow(), M()->Rows(2));
  EXPECT_EQ(M()->FocusedElement(), fhtButton);
  // Shift+Tab from that button: the previous row's last element, the "+".
  FC->FocusPrior(true);
  EXPECT_EQ(M()->FocusedRow(), M()->Rows(1));
  EXPECT_EQ(M()->FocusedElement(), fhtAddValue);
}

TEST_F(FilterControlViewTest, DeletingRowsAtTheBottomScrollsBack) {
  for (int i = 0; i < 30; ++i) M()->AddCondition(nullptr);
  Pump();
  ASSERT_GT(M()->TopRowIndex(), 0); // the last row was brought into view
  const int h = VI()->RowHeight();
  for (int i = 0; i < 20; ++i) {
    // RemoveRow takes away the focused row, so the last row is focused anew each time. Twenty of
    // 31 rows go, which leaves the root and ten conditions.
    M()->SetFocus(M()->Rows(M()->RowCount() - 1), fhtItem);
    M()->RemoveRow();
  }
  Pump();
  const int space = FC->ContentRect().Bottom - VI()->AddConditionRect().Bottom;
  // Either the list starts at its top again or less than a row's worth of space is free under the
  // button. More than that would mean that the view stayed scrolled although another row had room.
  EXPECT_TRUE(M()->TopRowIndex() == 0 || space < h + 2) << space;
  // The button must not be pushed out at the bottom by scrolling back too far.
  EXPECT_GE(space, 0);
}

// A filter of 408 rows (eight groups of 50 conditions, each with its own value) scrolled into
// its middle: the rows in view are laid out whole and show their own values, the others only
// as far as painting and the scroll range need them; what a scroll lays out, hits and paints
// is what a layout of the whole control gives.
TEST_F(FilterControlViewTest, AScrolledLargeFilterLaysOutHitsAndPaintsTheRowsInView) {
  // The many changes are bracketed as one update; the focus is settled before the matching
  // EndUpdate.
  M()->BeginUpdate();
  for (int g = 0; g < 8; ++g) {
    // The focus goes back to the root before each group, so that the groups become siblings
    // instead of nesting in one another.
    M()->SetFocus(M()->Root(), fhtBoolOperator);
    M()->AddGroup();
    // The count starts at 1 because AddGroup already made the first condition. Each group thus
    // takes 51 rows, and with the root there are 1 + 8 * 51 = 409.
    for (int i = 1; i < 50; ++i) M()->AddCondition(nullptr);
  }
  for (int r = 0; r < M()->RowCount(); ++r)
    if (!M()->Rows(r)->IsGroup() && Condition(r)->HasValues()) {
      TcxValueInfo* v = Condition(r)->Values()->Items(0);
      // Texts differ in content and length: row 10 gives "r10www", since 10 % 7 is 3. A layout
      // kept for the wrong row would show in the text, and a wrong width in the maximum.
      v->Value = Variant("r" + IntToStr(r) + AnsiString(size_t(r % 7), 'w'));
      v->ValueText = VarToStr(v->Value);
    }
  // Row 1 keeps the focus far above the view. The hit cases below expect it for points that lie in
  // no row.
  M()->SetFocus(M()->Rows(1), fhtItem);
  M()->EndUpdate();
  ASSERT_EQ(M()->RowCount(), 409);
  M()->SetTopRowIndex(200);
  FC->LayoutChanged();
  // The count is read after the full layout, so only the three scroll steps are measured against
  // the limit.
  const int laid = VI()->RowLayoutCount();
  for (int i = 0; i < 3; ++i) FC->ScrollContent(4); // three lines down
  ASSERT_EQ(M()->TopRowIndex(), 203);
  const TRect client = FC->ContentRect();
  const int h = VI()->RowHeight();
  // The division rounds up so that a row cut off at the bottom counts: a height of 216 with rows
  // of 30 gives 8, seven whole ones and one in part.
  const int inView = (client.Height() + h - 1) / h; // the last one in part
  // Each line down lays out the rows in view, not the 409.
  EXPECT_LE(VI()->RowLayoutCount() - laid, 3 * (inView + 1));

  auto shown = [&](int R) {
    const TRect& band = VI()->RowLayout(R).RowRect;
    // Both comparisons are strict, so a row that ends exactly at the top edge or starts exactly at
    // the bottom edge is not in view.
    return band.Bottom > client.Top && band.Top < client.Bottom;
  };
  int first = -1, last = -1;
  for (int r = 0; r < M()->RowCount(); ++r) {
    const TcxFilterControlRowLayout& L = VI()->RowLayout(r);
    // The band is right for every row, also far outside the view: row 200 lies three row heights
    // above the client top.
    EXPECT_EQ(L.RowRect.Top, client.Top + (r - 203) * h) << r;
    EXPECT_EQ(L.Whole, shown(r)) << r;
    if (!shown(r)) continue;
    if (first < 0) first = r;
    last = r;
    if (M()->Rows(r)->IsGroup()) continue;
    ASSERT_EQ(L.ValueTexts.size(), 1u) << r;
    EXPECT_EQ(L.ValueTexts[0], VarToStr(Condition(r)->Values()->Items(0)->Value)) << r;
    EXPECT_TRUE(L.ValueViewInfos.at(0)) << r;
  }
  EXPECT_EQ(first, 203);
  // With eight rows in view this is 203 + 8 - 1 = 210. Together with the first row it shows that
  // the rows in view form the expected run.
  EXPECT_EQ(last, 203 + inView - 1);

  // Hits: every row in view by its field or bool operator, the part of the last row in view,
  // and nothing below the client area.
  for (int r = first; r <= last; ++r) {
    const TcxFilterControlRowLayout& L = VI()->RowLayout(r);
    const bool group = M()->Rows(r)->IsGroup();
    const TPoint p = Centre(group ? L.BoolOperatorRect : L.ItemRect);
    // The last row may be cut off above its centre. Its visible part is tested by the first of the
    // separate points below.
    if (p.Y >= client.Bottom) continue;
    TcxFilterControlHitInfo info;
    VI()->HitTest(p, TShiftState(), info);
    EXPECT_EQ(M()->IndexOfRow(info.Row), r);
    EXPECT_EQ(info.HitTest, group ? fhtBoolOperator : fhtItem) << r;
  }
  struct {
    const char* Name;
    // One pixel from the left edge lies before any button, as those start at least 4 in. No
    // element can be hit there, and the case tests only which row is reported.
    TPoint P;
    int Row;
  } cases[] = {
      {"the last line of the client area", TPoint(client.Left + 1, client.Bottom - 1), last},
      {"just below the client area", TPoint(client.Left + 1, client.Bottom + 1), 1},
      {"far below", TPoint(client.Left + 1, client.Bottom + 50 * h), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxFilterControlHitInfo info;
    VI()->HitTest(c.P, TShiftState(), info);
    EXPECT_EQ(info.HitTest, fhtNone);
    EXPECT_EQ(M()->IndexOfRow(info.Row), c.Row); // the focused row outside any row
  }

  // The rows above and below the view: band, indent, button and width as a whole layout has
  // them (the level lines of the rows in view start at their ancestors' buttons).
  for (int r : {0, 1, 151, 202, last + 1, M()->RowCount() - 1}) {
    SCOPED_TRACE(r);
    // This is a copy on purpose. A reference would show the recalculated layout after the next
    // call, and each comparison would be of the row with itself.
    const TcxFilterControlRowLayout frame = VI()->RowLayout(r);
    EXPECT_FALSE(frame.Whole);
    VI()->RecalculateRow(M()->Rows(r));
    const TcxFilterControlRowLayout& whole = VI()->RowLayout(r);
    EXPECT_EQ(frame.RowRect, whole.RowRect);
    EXPECT_EQ(frame.Indent, whole.Indent);
    EXPECT_EQ(frame.ButtonRect, whole.ButtonRect);
    EXPECT_EQ(frame.ButtonState, whole.ButtonState);
    EXPECT_EQ(frame.Width, whole.Width);
  }

  // The scrolled layout and picture against those of a whole calculation.
  auto paint = [&] {
    // The view paints into a bitmap as large as the control, so two states can be compared pixel
    // by pixel without reading the screen.
    auto b = std::make_unique<TBitmap>();
    b->SetWidth(FC->Width());
    b->SetHeight(FC->Height());
    VI()->Paint(b->Canvas());
    return b;
  };
  FC->ScrollContent(4);
  ASSERT_EQ(M()->TopRowIndex(), 204);
  std::vector<TcxFilterControlRowLayout> scrolled;
  // All layouts are copied, and the width and the picture are taken too, before Calculate replaces
  // what the scroll left behind.
  for (int r = 0; r < M()->RowCount(); ++r) scrolled.push_back(VI()->RowLayout(r));
  const int maxWidth = VI()->MaxRowWidth();
  const auto before = paint();
  VI()->Calculate();
  EXPECT_EQ(VI()->MaxRowWidth(), maxWidth);
  for (int r = 0; r < M()->RowCount(); ++r) {
    const TcxFilterControlRowLayout& a = scrolled[size_t(r)];
    const TcxFilterControlRowLayout& b = VI()->RowLayout(r);
    EXPECT_EQ(a.RowRect, b.RowRect) << r;
    EXPECT_EQ(a.ButtonRect, b.ButtonRect) << r;
    EXPECT_EQ(a.Width, b.Width) << r;
    EXPECT_EQ(a.Whole, b.Whole) << r;
    EXPECT_EQ(a.ItemRect, b.ItemRect) << r;
    EXPECT_EQ(a.OperatorRect, b.OperatorRect) << r;
    EXPECT_EQ(a.ValueRects, b.ValueRects) << r;
    EXPECT_EQ(a.ValueTexts, b.ValueTexts) << r;
  }
  const auto after = paint();
  int differing = 0;
  for (int y = 0; y < FC->Height(); ++y)
    for (int x = 0; x < FC->Width(); ++x)
      differing += before->Canvas()->Pixels(x, y) != after->Canvas()->Pixels(x, y);
  EXPECT_EQ(differing, 0);

  // At the end: the add-condition button and nothing below it.
  M()->SetTopRowIndex(M()->RowCount());
  FC->LayoutChanged();
  const TRect add = VI()->AddConditionRect();
  ASSERT_LE(add.Bottom, client.Bottom);
  TcxFilterControlHitInfo info;
  VI()->HitTest(Centre(add), TShiftState(), info);
  EXPECT_EQ(info.HitTest, fhtAddCondition);
  // The point under the button is tried only if the client area has a line left there.
  if (add.Bottom + 1 < client.Bottom) {
    VI()->HitTest(TPoint(client.Left + 1, add.Bottom + 1), TShiftState(), info);
    EXPECT_EQ(info.HitTest, fhtNone);
  }
}

TEST_F(FilterControlViewTest, ListsChooseTheFieldTheOperatorAndTheBoolOperator) {
  M()->AddCondition(nullptr);
  Pump();
  // The field list: "Count" (an integer item) takes "equals", the first supported operator.
  M()->SetFocus(Condition(1), fhtItem);
  FC->ShowFieldList();
  ASSERT_EQ(FC->PopupMode(), fpmFieldList);
  ASSERT_TRUE(FC->ListBox()->Visible());
  EXPECT_EQ(FC->ListBox()->ItemIndex(), 0); // the current field
  // The list follows the order of the items, so entry 1 is "Count".
  FC->ListBox()->SetItemIndex(1);
  FC->CloseList(true);
  EXPECT_EQ(FC->PopupMode(), fpmNone);
  EXPECT_FALSE(FC->ListBox()->Visible());
  EXPECT_EQ(Condition(1)->ItemIndex(), Count);
  EXPECT_EQ(Condition(1)->Operator(), fcoEqual);
  // Applying a choice moves the focus on to the next element: from the field to the operator and,
  // further down, from the operator to the value.
  EXPECT_EQ(M()->FocusedElement(), fhtOperator);
  // The operator list offers no "like" for an integer item; "between" takes two values.
  FC->ShowOperatorList();
  TStringList ops;
  // The same list is filled again to find an entry by its caption. Its positions depend on the
  // item's type, so a fixed index would not do.
  M()->FillOperatorList(&ops);
  EXPECT_EQ(ops.IndexOf(cxFilterControlOperatorCaption(fcoLike)), -1);
  FC->ListBox()->SetItemIndex(ops.IndexOf(cxFilterControlOperatorCaption(fcoBetween)));
  FC->CloseList(true);
  EXPECT_EQ(Condition(1)->Operator(), fcoBetween);
  EXPECT_EQ(Condition(1)->Values()->Count(), 2);
  EXPECT_EQ(M()->FocusedElement(), fhtValue);
  // Closed without applying: nothing changes.
  M()->SetFocus(M()->Root(), fhtBoolOperator);
  FC->ShowBoolOperatorList();
  FC->ListBox()->SetItemIndex(1);
  // False closes the list without using the selected entry. The same steps are then repeated with
  // true, so the two runs differ in nothing but this flag.
  FC->CloseList(false);
  EXPECT_EQ(M()->Root()->BoolOperator(), fboAnd);
  FC->ShowBoolOperatorList();
  FC->ListBox()->SetItemIndex(1);
  FC->CloseList(true);
  EXPECT_EQ(M()->Root()->BoolOperator(), fboOr);
}

TEST_F(FilterControlViewTest, ValueEditAcceptedDiscardedAndRefused) {
  M()->AddCondition(nullptr);
  M()->ChangeItem(Condition(1), Count);
  Pump();
  M()->SetFocus(Condition(1), fhtValue, 0);
  FC->SetFocus();
  // Typing a digit opens the editor with it.
  char k = '7';
  // The character goes to the control, not to an editor, because none is open yet. The control
  // opens one and passes the digit on as its first input.
  FC->Perform(WM_CHAR, WPARAM(k), 0);
  ASSERT_EQ(FC->PopupMode(), fpmValueEdit);
  ASSERT_NE(FC->InplaceEdit(), nullptr);
  Pump();
  EXPECT_TRUE(FC->EndEdit(true));
  EXPECT_EQ(FC->InplaceEdit(), nullptr);
  EXPECT_EQ(VarToStr(Condition(1)->Values()->Items(0)->Value), "7");

  // Discarded: the old value stays.
  FC->EditValue(0, 0);
  ASSERT_NE(FC->InplaceEdit(), nullptr);
  FC->InplaceEdit()->SetEditValue(Variant("9"));
  // Discarding also returns true: the result tells that the editor was closed, not that a value
  // was stored.
  EXPECT_TRUE(FC->EndEdit(false));
  EXPECT_EQ(VarToStr(Condition(1)->Values()->Items(0)->Value), "7");

  // Letters in an integer item: "Invalid value", the editor stays open with the text.
  FC->EditValue(0, 0);
  FC->InplaceEdit()->SetEditValue(Variant("abc"));
  try {
    FC->EndEdit(true);
    // Reached only if the refused text raises nothing. The exception is caught by hand so that its
    // message can be compared.
    ADD_FAILURE() << "accepted letters for an integer item";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid value");
  }
  ASSERT_NE(FC->InplaceEdit(), nullptr);
  EXPECT_EQ(FC->PopupMode(), fpmValueEdit);
  // The refusal keeps the typed text in the editor and the old "7" in the condition, so the user
  // can correct the entry.
  EXPECT_EQ(VarToStr(FC->InplaceEdit()->EditValue()), "abc");
  EXPECT_EQ(VarToStr(Condition(1)->Values()->Items(0)->Value), "7");
  // An empty text in a numeric item is Null.
  FC->InplaceEdit()->SetEditValue(Variant(""));
  EXPECT_TRUE(FC->EndEdit(true));
  EXPECT_TRUE(Condition(1)->Values()->Items(0)->Value.IsNull());
}

TEST_F(FilterControlViewTest, WildcardsAreTypedOnlyIntoPatterns) {
  M()->AddCondition(nullptr); // "Name": a text item, "like"
  M()->SetFocus(Condition(1), fhtValue, 0);
  FC->EditValue(0, 0);
  auto* props = static_cast<TcxCustomTextEditProperties*>(FC->InplaceEdit()->ActiveProperties());
  // Under "like" the percent sign is a wildcard and has to pass the editor's character check.
  EXPECT_TRUE(props->IsValidCharListed('%'));
  FC->EndEdit(false);
  M()->ChangeOperator(Condition(1), fcoEqual);
  // The value holds both wildcards, as it might after a change from "like". With "equals" they
  // cannot be typed, and opening the editor drops them as well, so "a%b_" is offered as "ab".
  Condition(1)->Values()->Items(0)->Value = Variant("a%b_");
  M()->SetFocus(Condition(1), fhtValue, 0);
  FC->EditValue(0, 0);
  EXPECT_FALSE(props->IsValidCharListed('%'));
  EXPECT_EQ(VarToStr(FC->InplaceEdit()->EditValue()), "ab");
  FC->EndEdit(false);
}

TEST_F(FilterControlViewTest, FreeingTheLinkedComponentUnlinksTheControl) {
  auto other = std::make_unique<TTestFilterable>(nullptr);
  other->AddColumn(cxValueTypeClass<TcxStringValueType>(), "X",
                   std::make_unique<TcxTextEditProperties>(nullptr));
  // This replaces the fixture's link, so the condition added next belongs to the component that is
  // about to be freed.
  FC->SetLinkComponent(other.get());
  M()->AddCondition(nullptr);
  ASSERT_EQ(M()->RowCount(), 2);
  // The component is freed while still linked. The control must forget its pointer and drop the
  // condition, whose field is gone; TearDown later unlinks it once more, which then has to be
  // harmless.
  other.reset();
  Pump();
  EXPECT_EQ(FC->LinkComponent(), nullptr);
  EXPECT_EQ(M()->RowCount(), 1);
  EXPECT_FALSE(FC->HasItems());
}

} // namespace

namespace {

TEST_F(FilterControlViewTest, InsertAddsAndCtrlDeleteRemovesWhatIsFocused) {
  FC->SetFocus();
  Word key = VK_INSERT;
  FC->Perform(WM_KEYDOWN, key, 0);
  ASSERT_EQ(M()->RowCount(), 2);
  EXPECT_EQ(M()->FocusedElement(), fhtItem);
  // An "in" list of two: Ctrl+Delete on a value removes that value, then the row.
  M()->ChangeOperator(Condition(1), fcoInList);
  M()->SetFocus(Condition(1), fhtValue, 0);
  M()->AddValue();
  ASSERT_EQ(Condition(1)->Values()->Count(), 2);
  auto ctrlDelete = [&] {
    // The control reads the modifier state of the keyboard, as the message loop gives it.
    InjectKey(VK_CONTROL, true);
    // The pump lets the injected Ctrl take effect before the Delete message is handled.
    Pump();
    Word k = VK_DELETE;
    FC->Perform(WM_KEYDOWN, k, 0);
    // Ctrl is released inside the helper. Otherwise the plain Delete at the end would still count
    // as Ctrl+Delete.
    InjectKey(VK_CONTROL, false);
    Pump();
  };
  ctrlDelete();
  EXPECT_EQ(Condition(1)->Values()->Count(), 1);
  // One value is left, so the second press takes the whole row instead of leaving an "in"
  // condition with an empty list.
  ctrlDelete();
  EXPECT_EQ(M()->RowCount(), 1);
  // Delete alone removes nothing.
  key = VK_INSERT;
  FC->Perform(WM_KEYDOWN, key, 0);
  key = VK_DELETE;
  FC->Perform(WM_KEYDOWN, key, 0);
  EXPECT_EQ(M()->RowCount(), 2);
}

TEST_F(FilterControlViewTest, RowMenuReadsRemoveRowOrClearAll) {
  M()->AddCondition(nullptr);
  TPopupMenu* menu = FC->RowMenu();
  struct Case {
    int Row;
    const char* Last;
    // Both cases end with the root alone: the first removes the only condition and the second
    // clears everything.
    int RowsAfter;
  } cases[] = {{1, "&Remove Row", 1}, {0, "Clear &All", 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Last);
    // The first case took the condition away. Without a new one the root would have nothing to
    // clear and the item would be hidden.
    if (M()->RowCount() == 1) M()->AddCondition(nullptr);
    M()->SetFocus(M()->Rows(k.Row), fhtButton);
    // Shown and closed at once by Escape; the captions are set for the focused row.
    InjectKeyPress(VK_ESCAPE);
    // Escape is queued before the call because the menu is already closed again when ShowRowMenu
    // returns; there is no later moment to send the key.
    FC->ShowRowMenu();
    EXPECT_EQ(FC->PopupMode(), fpmNone);
    EXPECT_EQ(menu->Items()->Items(3)->Caption(), k.Last);
    EXPECT_TRUE(menu->Items()->Items(3)->Visible());
    // The item is clicked after the menu has closed and still acts on the row that was focused
    // when it was shown.
    menu->Items()->Items(3)->Click();
    EXPECT_EQ(M()->RowCount(), k.RowsAfter);
  }
  // The root without rows offers no removal.
  M()->SetFocus(M()->Root(), fhtButton);
  InjectKeyPress(VK_ESCAPE);
  FC->ShowRowMenu();
  EXPECT_FALSE(menu->Items()->Items(3)->Visible());
}

TEST_F(FilterControlViewTest, HotTrackingLaysOutAndRepaintsOnlyTheRowsWhoseStateChanged) {
  for (int i = 0; i < 6; ++i) M()->AddCondition(nullptr);
  FC->SetFocus();
  M()->SetFocus(M()->Rows(1), fhtItem);
  FC->LayoutChanged();
  Pump();
  ASSERT_EQ(M()->RowCount(), 7);
  // Without hot tracking no row would ever be laid out again, and the counts below would fail for
  // the wrong reason.
  ASSERT_TRUE(FC->AllowHotTrack());
  auto move = [&](TPoint P) {
    // Mouse input is injected in screen coordinates, while the row layout is in those of the
    // control.
    const TPoint s = FC->ClientToScreen(P);
    InjectMouse(s.X, s.Y, TInjectMouse::Move);
    Pump();
  };
  auto valueOf = [&](int ARow) { return Centre(VI()->RowLayout(ARow).ValueRects.at(0)); };
  auto fieldOf = [&](int ARow) { return Centre(VI()->RowLayout(ARow).ItemRect); };
  move(TPoint(2, VI()->RowLayout(6).RowRect.Bottom + 40)); // below the rows: nothing hot
  struct {
    const char* Name;
    // The target is a function so that it is worked out when its case runs, from the layout the
    // earlier moves have left.
    std::function<TPoint()> To;
    // Only rows that gain or lose a hot element count. From the value in row 2 to that in row 4
    // both change, which makes 2. On to the field of row 5 only row 4 changes, since plain text
    // has no hot state.
    int Laid; // rows laid out again
  } cases[] = {
      {"onto a value", [&] { return valueOf(2); }, 1},
      {"onto the value of another row", [&] { return valueOf(4); }, 2},
      {"within that value", [&] { return TPoint(valueOf(4).X + 1, valueOf(4).Y); }, 0},
      {"onto a plain text of another row", [&] { return fieldOf(5); }, 1},
      {"onto another plain text", [&] { return fieldOf(3); }, 0},
      {"onto a row's button", [&] { return Centre(VI()->RowLayout(3).ButtonRect); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Read anew in every case, so the rows laid out by the full Calculate of the case before are
    // not counted.
    const int before = VI()->RowLayoutCount();
    move(c.To());
    EXPECT_EQ(VI()->RowLayoutCount() - before, c.Laid);
    // What the rows show now is what a layout of the whole control gives.
    std::vector<std::vector<TRect>> values;
    std::vector<TcxButtonState> buttons;
    for (int r = 1; r < M()->RowCount(); ++r) {
      values.push_back(VI()->RowLayout(r).ValueRects);
      buttons.push_back(VI()->RowLayout(r).ButtonState);
    }
    const TcxButtonState add = VI()->AddConditionState();
    // The states left by the mouse move are saved first, because this call overwrites them. Row 0
    // is not saved, hence the r - 1 in the comparison.
    VI()->Calculate();
    for (int r = 1; r < M()->RowCount(); ++r) {
      EXPECT_EQ(VI()->RowLayout(r).ValueRects, values[size_t(r - 1)]) << r;
      EXPECT_EQ(VI()->RowLayout(r).ButtonState, buttons[size_t(r - 1)]) << r;
    }
    EXPECT_EQ(VI()->AddConditionState(), add);
  }
  // The add-condition button turns hot and back.
  move(Centre(VI()->AddConditionRect()));
  EXPECT_EQ(VI()->AddConditionState(), cxbsHot);
  move(valueOf(1));
  EXPECT_NE(VI()->AddConditionState(), cxbsHot);
}

TEST_F(FilterControlViewTest, AListDropsDownBelowItsElementInAWindowOfItsOwn) {
  M()->AddCondition(nullptr);
  // A builder hardly taller than its rows: the operator list reaches far below it.
  FC->SetBounds(10, 10, 400, 3 * VI()->RowHeight());
  Pump();
  M()->SetFocus(Condition(1), fhtOperator);
  FC->ShowOperatorList();
  ASSERT_EQ(FC->PopupMode(), fpmOperatorList);
  TcxFilterControlListPopup* popup = FC->ListPopup();
  ASSERT_TRUE(popup->Visible());
  // The list box is a child of the popup, not of the control, so the control's edges cannot cut it
  // off.
  EXPECT_EQ(FC->ListBox()->Parent(), popup);
  const TRect op = VI()->RowLayout(1).OperatorRect;
  // The popup's bounds are in screen coordinates, so the operator's left and bottom edges are
  // converted before they are compared.
  EXPECT_EQ(popup->BoundsRect().Left, FC->ClientToScreen(TPoint(op.Left, 0)).X);
  EXPECT_EQ(popup->BoundsRect().Top, FC->ClientToScreen(TPoint(0, op.Bottom)).Y);
  EXPECT_GT(popup->BoundsRect().Bottom, FC->ClientToScreen(TPoint(0, FC->Height())).Y);
  // Every entry shows: the list is as tall as its rows (at most 12).
  TStringList ops;
  M()->FillOperatorList(&ops);
  EXPECT_GE(FC->ListBox()->Height(), FC->ListBox()->GetHeight(std::min(12, ops.Count()), 0));
  // Leaving the list (the popup deactivated) closes it unapplied.
  popup->CloseUp();
  EXPECT_EQ(FC->PopupMode(), fpmNone);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(Condition(1)->Operator(), fcoLike);
}

} // namespace
