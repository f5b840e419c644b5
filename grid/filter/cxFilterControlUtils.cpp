/*
 * Adapts the editors of the filtered items so that they can take filter values. For each kind of
 * editor properties a helper names the editor to use and the operators on offer, sets the editor
 * up from the item's properties, and moves values in and out of it. cxFilterEditHelperFor picks
 * the helper class through a shared registry and falls back on the text helper. An editor is set
 * up with InitEdit before WriteValue and ReadValue are used. Check boxes and radio groups are
 * edited in a combo box, where the position of an entry stands for the value, so their
 * InitProperties, WriteValue and ReadValue must agree on the order.
 */
#include "grid/filter/cxFilterControlUtils.h"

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
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/rtl/StringLists.h"

// The second argument is the parent class. It shows the chain that InitProperties runs through:
// the time helper builds on spin, spin on mask, mask on text and text on the base, and each step
// may override settings of the one before.
IMPLEMENT_CLASS(TcxCustomFilterEditHelper, TObject)
IMPLEMENT_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
IMPLEMENT_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
IMPLEMENT_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
IMPLEMENT_CLASS(TcxFilterComboBoxHelper, TcxFilterMaskEditHelper)
IMPLEMENT_CLASS(TcxFilterCalcEditHelper, TcxFilterMaskEditHelper)
IMPLEMENT_CLASS(TcxFilterDateEditHelper, TcxFilterMaskEditHelper)
IMPLEMENT_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
IMPLEMENT_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
IMPLEMENT_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
IMPLEMENT_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
IMPLEMENT_CLASS(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)
IMPLEMENT_CLASS(TcxFilterMRUEditHelper, TcxFilterTextEditHelper)
IMPLEMENT_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
IMPLEMENT_CLASS(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
IMPLEMENT_CLASS(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper)
IMPLEMENT_CLASS(TcxFilterEditsController, TcxRegisteredClassList)

namespace {

// Both ends are included, and First above Last gives an empty set. The result follows the order of
// the enum: an operator inserted between two that serve as ends here joins the sets built from
// them.
TcxFilterControlOperators Range(int First, int Last) {
  TcxFilterControlOperators s;
  for (int op = First; op <= Last; ++op) s.Include(TcxFilterControlOperator(op));
  return s;
}

// "equals" .. "is greater than or equal to", "is blank", "is not blank"; extended with the
// range and list operators.
TcxFilterControlOperators OrderedOperators(bool Extended) {
  // The plus sign joins sets, so the parts may overlap or come in any order.
  TcxFilterControlOperators s = Range(fcoEqual, fcoGreaterEqual) + Range(fcoBlanks, fcoNonBlanks);
  return Extended ? s + Range(fcoBetween, fcoNotInList) : s;
}

// Ordering, blank, range and list tests (numbers, times and masked texts).
TcxFilterControlOperators NumericOperators(bool Extended) { return OrderedOperators(Extended); }

// Equality and blank tests; extended, the list tests too when the kind has them.
TcxFilterControlOperators EqualityOperators(bool Extended, bool Lists) {
  // Lists counts only together with Extended: with either one false the answer is the equality and
  // blank tests alone.
  TcxFilterControlOperators s = Range(fcoEqual, fcoNotEqual) + Range(fcoBlanks, fcoNonBlanks);
  return Extended && Lists ? s + Range(fcoInList, fcoNotInList) : s;
}

// The entries of a fixed combo box replacing the item's own editor kind.
void InitFixedList(const TcxCustomFilterEditHelper* Helper, TcxCustomEditProperties* Target,
                   const std::vector<AnsiString>& Entries) {
  // A target that is not a combo box is left untouched.
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(Target);
  if (!combo) return;
  combo->BeginUpdate();
  // The properties may still hold the entries of an earlier item. Adding to them would shift the
  // positions from which the check box and radio group helpers derive their values.
  combo->Items()->Clear();
  for (const AnsiString& e : Entries) combo->Items()->Add(e);
  // Only listed entries can be chosen; a typed text would have no position and so no value.
  combo->SetDropDownListStyle(lsFixedList);
  Helper->ClearPropertiesEvents(combo);
  combo->EndUpdate();
}

// -1 means that nothing is chosen, and also that the editor is not a combo box; callers treat both
// alike.
int ComboItemIndex(TcxCustomEdit* Edit) {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit);
  return combo ? combo->ItemIndex() : -1;
}

// An Index of -1 clears the choice. An editor of another kind is ignored.
void SetComboItemIndex(TcxCustomEdit* Edit, int Index) {
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit)) combo->SetItemIndex(Index);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The base helper

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* Properties) const {
  // Handlers written for the item's own editor must not run while a filter value is being typed.
  // InitProperties calls this after Assign, so handlers that the copy may bring along are dropped
  // as well.
  Properties->SetOnChange(nullptr);
  Properties->SetOnEditValueChanged(nullptr);
  Properties->SetOnValidate(nullptr);
}

void TcxCustomFilterEditHelper::InitEdit(TcxCustomEdit* Edit,
                                         TcxCustomEditProperties* Properties) const {
  // The editor's active properties are the target and the item's properties the source. Whether
  // the buttons stay is decided from the source, because the target has not received its settings
  // yet.
  InitProperties(Edit->ActiveProperties(), Properties, KeepsButtons(Properties));
}

bool TcxCustomFilterEditHelper::KeepsButtons(TcxCustomEditProperties* Properties) const {
  // A drop-down or spin editor is worked through its buttons, so they have to stay. Null
  // Properties fail both casts and answer false, which makes InitProperties remove the buttons.
  return dynamic_cast<TcxCustomDropDownEditProperties*>(Properties) ||
         dynamic_cast<TcxCustomSpinEditProperties*>(Properties);
}

// Leaves DisplayText and Value as the caller passed them, so a helper that reads an editor has to
// override this.
void TcxCustomFilterEditHelper::ReadValue(TcxCustomEdit*, TcxCustomEditProperties*, AnsiString&,
                                          Variant&) const {}

// The empty set: a helper that does not override this offers no operator at all.
TcxFilterControlOperators TcxCustomFilterEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                           bool) const {
  return TcxFilterControlOperators();
}

void TcxCustomFilterEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                               TcxCustomEditProperties* Source,
                                               bool KeepButtons) const {
  // Assign comes first because it replaces the settings made below. It is skipped when there is no
  // source, or when source and target are the same object.
  if (Source && Source != Target) Target->Assign(Source);
  Target->Alignment()->SetHorz(taLeftJustify);
  Target->Alignment()->SetVert(taTopJustify);
  Target->SetBeepOnError(false);
  // Extra buttons of the item's editor belong to its own form or grid and have no use for a filter
  // value.
  if (!KeepButtons) Target->Buttons()->Clear();
  // An item that is read-only in the component can still be filtered, so the copied flag is reset.
  Target->SetReadOnly(false);
  Target->SetValidateOnEnter(true);
  // Has to stay behind Assign, or copied handlers would remain in place.
  ClearPropertiesEvents(Target);
}

// Does nothing; a helper that shows a stored value in its editor overrides it.
void TcxCustomFilterEditHelper::WriteValue(TcxCustomEdit*, TcxCustomEditProperties*,
                                           const Variant&) const {}

// ---------------------------------------------------------------------------------------------
// Text, memo, mask and check box

TcxCustomEditClass TcxFilterTextEditHelper::GetEditClass() const {
  // The editor class here and the properties class below form a pair. InitProperties casts the
  // target to the matching properties family and skips the special settings when the cast fails,
  // so change both together.
  return TcxCustomEditClass::Of<TcxTextEdit>();
}

TcxCustomEditPropertiesClass TcxFilterTextEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>();
}

void TcxFilterTextEditHelper::ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties*,
                                        AnsiString& DisplayText, Variant& Value) const {
  // The value is taken as the editor holds it, without conversion, and may be Null.
  Value = Edit->EditValue();
  // The text the editor shows (the control's own caption stays empty for editors).
  Edit->GetDisplayText(DisplayText);
}

TcxFilterControlOperators TcxFilterTextEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                         bool Extended) const {
  // Plain text is the kind that has both the order tests and the "like" tests. Without Extended
  // the range and list tests are missing, but "like" and "not like" stay.
  return OrderedOperators(Extended) + Range(fcoLike, fcoNotLike);
}

void TcxFilterTextEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  // The base step copies the source, so it must run before the settings below.
  TcxCustomFilterEditHelper::InitProperties(Target, Source, KeepButtons);
  Target->SetAutoSelect(true);
  if (auto* text = dynamic_cast<TcxCustomTextEditProperties*>(Target)) {
    text->SetHideCursor(false);
    text->SetHideSelection(true);
  }
}

void TcxFilterTextEditHelper::WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties*,
                                         const Variant& Value) const {
  // Hands the value over unchanged, the counterpart of ReadValue above.
  Edit->SetEditValue(Value);
}

TcxFilterControlOperators TcxFilterMemoHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                     bool) const {
  // Ignores Extended. The set is whatever the enum holds from "like" to "is not blank", so
  // equality, order, range and list tests are not offered for memos.
  return Range(fcoLike, fcoNonBlanks);
}

TcxCustomEditClass TcxFilterMaskEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxMaskEdit>();
}

TcxCustomEditPropertiesClass TcxFilterMaskEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxMaskEditProperties>();
}

TcxFilterControlOperators
TcxFilterMaskEditHelper::GetSupportedOperators(TcxCustomEditProperties* Properties,
                                               bool Extended) const {
  auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(Properties);
  // A text with a mask loses "like" and "not like". Null properties, properties of another kind
  // and an empty mask setting fall through to the full text set.
  if (mask && mask->IsMasked()) return OrderedOperators(Extended);
  return TcxFilterTextEditHelper::GetSupportedOperators(Properties, Extended);
}

void TcxFilterMaskEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  TcxFilterTextEditHelper::InitProperties(Target, Source, KeepButtons);
  auto* target = dynamic_cast<TcxCustomMaskEditProperties*>(Target);
  // The text settings made above stay in force for a target that has no mask.
  if (!target) return;
  // A regular-expression mask is edited in its extended form, which accepts partial input.
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  // The kind is read from the source, the item's own properties. With emkRegExpr there the target
  // gets emkRegExprEx; with any other kind, or without a source, the target keeps what it has.
  if (source && source->MaskKind() == emkRegExpr) target->SetMaskKind(emkRegExprEx);
  // Overrides the value true set by the text helper: a masked editor does not select its whole
  // text on entry. It is asked after the kind is set, so that IsMasked sees the final settings.
  target->SetAutoSelect(!target->IsMasked());
}

// ---------------------------------------------------------------------------------------------
// Combo box, calc, date, currency, spin, time, image combo box, hyperlink

TcxCustomEditClass TcxFilterComboBoxHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxComboBox>();
}

TcxCustomEditPropertiesClass TcxFilterComboBoxHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxComboBoxProperties>();
}

void TcxFilterComboBoxHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  // Runs the base, text and mask steps first; the settings below replace what Assign copied from
  // the item's combo box.
  TcxFilterMaskEditHelper::InitProperties(Target, Source, KeepButtons);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(Target);
  if (!combo) return;
  combo->SetButtonGlyph(nullptr);
  combo->SetDropDownRows(7);
  // Allows typing beside choosing from the list, so that a value which is not among the entries
  // can be filtered for. Helpers whose values must come from the list set lsFixedList after this
  // step.
  combo->SetDropDownListStyle(lsEditList);
  combo->SetImmediateDropDown(false);
  combo->SetPopupAlignment(taLeftJustify);
  combo->SetRevertable(false);
}

TcxCustomEditClass TcxFilterCalcEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxCalcEdit>();
}

TcxCustomEditPropertiesClass TcxFilterCalcEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxCalcEditProperties>();
}

TcxFilterControlOperators TcxFilterCalcEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                         bool Extended) const {
  // Never offers "like", whatever the mask, unlike the mask helper it derives from: the operands
  // are numbers.
  return NumericOperators(Extended);
}

void TcxFilterCalcEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  TcxFilterMaskEditHelper::InitProperties(Target, Source, KeepButtons);
  if (auto* calc = dynamic_cast<TcxCustomCalcEditProperties*>(Target)) calc->SetQuickClose(true);
}

TcxCustomEditClass TcxFilterDateEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxDateEdit>();
}

TcxCustomEditPropertiesClass TcxFilterDateEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>();
}

TcxFilterControlOperators TcxFilterDateEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                         bool Extended) const {
  // The operators from "yesterday" to "next year" are added only to the extended set; the plain
  // set is the same as for numbers.
  return Extended ? NumericOperators(true) + Range(fcoYesterday, fcoNextYear)
                  : NumericOperators(false);
}

void TcxFilterDateEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  TcxFilterMaskEditHelper::InitProperties(Target, Source, KeepButtons);
  auto* date = dynamic_cast<TcxCustomDateEditProperties*>(Target);
  // The settings below exist only for date properties; any other target keeps those of the mask
  // step.
  if (!date) return;
  date->SetDateButtons(TDateButtons{btnToday, btnClear});
  // An input that is not a valid date becomes Null instead of some substitute date.
  date->SetDateOnError(deNull);
  date->SetInputKind(ikRegExpr);
  // Keeps the time part in the value, so a condition can compare with a moment within a day.
  date->SetSaveTime(true);
}

TcxCustomEditClass TcxFilterCurrencyEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxCurrencyEdit>();
}

TcxCustomEditPropertiesClass TcxFilterCurrencyEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>();
}

TcxFilterControlOperators
TcxFilterCurrencyEditHelper::GetSupportedOperators(TcxCustomEditProperties*, bool Extended) const {
  return NumericOperators(Extended);
}

void TcxFilterCurrencyEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                                 TcxCustomEditProperties* Source,
                                                 bool KeepButtons) const {
  // Derives from the text step, not the mask step, so no mask kind is touched here.
  TcxFilterTextEditHelper::InitProperties(Target, Source, KeepButtons);
  auto* currency = dynamic_cast<TcxCustomCurrencyEditProperties*>(Target);
  if (!currency) return;
  // Both limits are overwritten with 0, so the limits that Assign copied from the item do not
  // carry over to the filter value.
  currency->SetMinValue(0);
  currency->SetMaxValue(0);
  // Lets the editor hold no value at all, which an item's own settings may forbid.
  currency->SetNullable(true);
  currency->SetNullString("");
}

TcxCustomEditClass TcxFilterSpinEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxSpinEdit>();
}

TcxCustomEditPropertiesClass TcxFilterSpinEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>();
}

TcxFilterControlOperators TcxFilterSpinEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                         bool Extended) const {
  return NumericOperators(Extended);
}

void TcxFilterSpinEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  TcxFilterMaskEditHelper::InitProperties(Target, Source, KeepButtons);
  // The number can be typed as well as stepped with the buttons, even when the item's own editor
  // allows stepping only.
  if (auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(Target)) spin->SetCanEdit(true);
}

TcxCustomEditClass TcxFilterTimeEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxTimeEdit>();
}

TcxCustomEditPropertiesClass TcxFilterTimeEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxTimeEditProperties>();
}

void TcxFilterTimeEditHelper::InitEdit(TcxCustomEdit* Edit,
                                       TcxCustomEditProperties* Properties) const {
  TcxFilterSpinEditHelper::InitEdit(Edit, Properties);
  // Starts the editor at midnight, once its properties are in place. It would overwrite a value
  // written earlier, so WriteValue has to come after InitEdit.
  if (auto* time = dynamic_cast<TcxCustomTimeEdit*>(Edit)) time->SetTime(0);
}

TcxCustomEditClass TcxFilterImageComboBoxHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxImageComboBox>();
}

TcxCustomEditPropertiesClass TcxFilterImageComboBoxHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxImageComboBoxProperties>();
}

void TcxFilterImageComboBoxHelper::ReadValue(TcxCustomEdit* Edit,
                                             TcxCustomEditProperties* Properties,
                                             AnsiString& DisplayText, Variant& Value) const {
  Value = Edit->EditValue();
  // The text is the item's description, as the rows show it.
  TcxCustomEditProperties* p = Properties ? Properties : Edit->ActiveProperties();
  // Works from the value and not from the editor's text. The item's own properties are preferred;
  // the editor's active ones serve when Properties is null.
  p->GetDisplayText(Value, DisplayText);
}

TcxFilterControlOperators
TcxFilterImageComboBoxHelper::GetSupportedOperators(TcxCustomEditProperties*, bool Extended) const {
  // Offers no order or "like" tests; the list tests come with Extended.
  return EqualityOperators(Extended, true);
}

void TcxFilterImageComboBoxHelper::InitProperties(TcxCustomEditProperties* Target,
                                                  TcxCustomEditProperties* Source,
                                                  bool KeepButtons) const {
  // The combo box step sets lsEditList and turns the immediate drop-down off, so both calls below
  // have to follow it to take effect.
  TcxFilterComboBoxHelper::InitProperties(Target, Source, KeepButtons);
  auto* image = dynamic_cast<TcxCustomImageComboBoxProperties*>(Target);
  if (!image) return;
  image->SetDropDownListStyle(lsFixedList);
  image->SetImmediateDropDown(true);
  // Entries show their text even when the item itself displays images alone.
  image->SetShowDescriptions(true);
}

TcxCustomEditClass TcxFilterLookupComboBoxHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxLookupComboBox>();
}

TcxCustomEditPropertiesClass TcxFilterLookupComboBoxHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxLookupComboBoxProperties>();
}

TcxFilterControlOperators
TcxFilterLookupComboBoxHelper::GetSupportedOperators(TcxCustomEditProperties*, bool) const {
  // Ignores Extended: list tests are not offered, though the image combo box has them.
  return EqualityOperators(false, false);
}

void TcxFilterLookupComboBoxHelper::InitProperties(TcxCustomEditProperties* Target,
                                                   TcxCustomEditProperties* Source,
                                                   bool KeepButtons) const {
  TcxFilterComboBoxHelper::InitProperties(Target, Source, KeepButtons);
  auto* lookup = dynamic_cast<TcxCustomLookupEditProperties*>(Target);
  if (!lookup) return;
  lookup->SetDropDownAutoSize(false);
  // Replaces the lsEditList of the combo box step: the value must be an entry of the lookup list.
  // As above, it only works after the inherited call.
  lookup->SetDropDownListStyle(lsFixedList);
  lookup->SetDropDownSizeable(true);
  lookup->SetIncrementalFiltering(true);
}

TcxCustomEditClass TcxFilterHyperLinkEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxHyperLinkEdit>();
}

TcxCustomEditPropertiesClass TcxFilterHyperLinkEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxHyperLinkEditProperties>();
}

// ---------------------------------------------------------------------------------------------
// Check box and radio group: edited in a fixed combo box

TcxCustomEditClass TcxFilterCheckBoxHelper::GetEditClass() const {
  // The editor is a combo box and not a check box, so that it can also show that nothing is
  // chosen.
  return TcxCustomEditClass::Of<TcxComboBox>();
}

TcxCustomEditPropertiesClass TcxFilterCheckBoxHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxComboBoxProperties>();
}

void TcxFilterCheckBoxHelper::ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                        AnsiString& DisplayText, Variant& Value) const {
  // Properties are those of the item's check box, not of the combo box being read. They supply the
  // two values that the positions stand for.
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(Properties);
  const int index = ComboItemIndex(Edit);
  // Nothing chosen, or properties of another kind, reads as an empty value with an empty text.
  if (!check || index < 0) {
    Value = Null();
    DisplayText = "";
    return;
  }
  // Position 0 is the checked entry and position 1 the unchecked one, in the order InitProperties
  // adds them.
  Value = index == 0 ? check->ValueChecked() : check->ValueUnchecked();
  check->GetDisplayText(Value, DisplayText);
}

TcxFilterControlOperators TcxFilterCheckBoxHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                         bool) const {
  // With two possible values, equality and blank tests are enough; Extended changes nothing.
  return EqualityOperators(false, false);
}

void TcxFilterCheckBoxHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source, bool) const {
  // Does not call the base step: the source belongs to a check box and the target to a combo box,
  // so nothing is assigned. The unnamed flag is ignored too, which leaves the combo box its
  // drop-down button.
  std::vector<AnsiString> entries;
  if (auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(Source)) {
    // This order fixes the positions that ReadValue and WriteValue use. The loop takes addresses,
    // so the two values are not copied.
    for (const Variant* v : {&check->ValueChecked(), &check->ValueUnchecked()}) {
      AnsiString text;
      check->GetDisplayText(*v, text);
      entries.push_back(text);
    }
  }
  // With a source of another kind the list is empty, and entries left from an earlier item are
  // still removed.
  InitFixedList(this, Target, entries);
}

void TcxFilterCheckBoxHelper::WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                         const Variant& Value) const {
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(Properties);
  int index = -1;
  if (check) {
    Variant state;
    // Turns the stored value into a check state. A checked state selects entry 0 and an unchecked
    // one entry 1; a third state or Null has no entry and gives -1.
    check->PrepareDisplayValue(Value, state, false);
    if (!state.IsNull()) {
      const int s = state.AsInteger();
      index = s == cbsChecked ? 0 : s == cbsUnchecked ? 1 : -1;
    }
  }
  // Also runs for -1, so that the choice of an earlier value does not stay visible.
  SetComboItemIndex(Edit, index);
}

TcxCustomEditClass TcxFilterRadioGroupHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxComboBox>();
}

TcxCustomEditPropertiesClass TcxFilterRadioGroupHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxComboBoxProperties>();
}

void TcxFilterRadioGroupHelper::ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                          AnsiString& DisplayText, Variant& Value) const {
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(Properties);
  // Without radio group properties there is not even a default to answer, so the value is Null.
  if (!radio) {
    Value = Null();
    DisplayText = "";
    return;
  }
  const int index = ComboItemIndex(Edit);
  // With three items the positions 0 to 2 are read below; -1 or 3 gives the group's default value
  // and caption instead.
  if (index < 0 || index >= radio->Items()->Count()) {
    Value = radio->DefaultValue();
    DisplayText = radio->DefaultCaption();
    return;
  }
  // An item without a value of its own stands for its caption, as in the radio group itself.
  Value = radio->EditValueOfIndex(index);
  // The caption is also what InitProperties put into the list, so the text matches the chosen
  // entry.
  DisplayText = radio->Items()->Items(index)->Caption();
}

TcxFilterControlOperators TcxFilterRadioGroupHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                           bool Extended) const {
  // A group may have many values, so unlike the check box it offers the list tests when Extended
  // is set.
  return EqualityOperators(Extended, true);
}

void TcxFilterRadioGroupHelper::InitProperties(TcxCustomEditProperties* Target,
                                               TcxCustomEditProperties* Source, bool) const {
  // One entry for each item, in the group's order, without leaving out any: the position in the
  // combo box is then the item's index, as ReadValue expects. The base step is bypassed as for the
  // check box.
  std::vector<AnsiString> entries;
  if (auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(Source))
    for (int i = 0; i < radio->Items()->Count(); ++i)
      entries.push_back(radio->Items()->Items(i)->Caption());
  InitFixedList(this, Target, entries);
}

void TcxFilterRadioGroupHelper::WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                           const Variant& Value) const {
  int index = -1;
  if (auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(Properties)) {
    Variant display;
    radio->PrepareDisplayValue(Value, display, false);
    // For a radio group the prepared value is the index of the item, which is used directly as the
    // position in the list. Null leaves -1, and the choice is cleared.
    if (!display.IsNull()) index = display.AsInteger();
  }
  SetComboItemIndex(Edit, index);
}

// ---------------------------------------------------------------------------------------------
// The registry

void TcxFilterEditsController::Register(TClass APropertiesClass, TClass AHelperClass) {
  // The key is the parent of the given class, so properties classes with the same parent share one
  // helper entry. APropertiesClass must not be null here, as it is dereferenced at once.
  TcxRegisteredClassList::Register(APropertiesClass->Parent, AHelperClass);
}

void TcxFilterEditsController::Unregister(TClass APropertiesClass, TClass AHelperClass) {
  // Uses the same parent key as Register; with the class itself the entry would not be matched.
  TcxRegisteredClassList::Unregister(APropertiesClass->Parent, AHelperClass);
}

TcxCustomFilterEditHelperClass TcxFilterEditsController::FindHelper(TClass APropertiesClass) const {
  // Covers a missing class and a class at the top of the hierarchy. The empty answer leads
  // cxFilterEditHelperFor to the text helper.
  if (!APropertiesClass || !APropertiesClass->Parent) return TcxCustomFilterEditHelperClass();
  // Searches with the parent because Register stores under the parent; a change to one has to be
  // made in the other.
  return TcxCustomFilterEditHelperClass(FindClass(APropertiesClass->Parent));
}

TcxFilterEditsController* GetFilterEditsController() {
  // Built on the first call, once, and owned by the static pointer, which destroys it at program
  // end.
  static const std::unique_ptr<TcxFilterEditsController> controller = [] {
    auto c = std::make_unique<TcxFilterEditsController>();
    // Each line ties a properties class to its helper. A new kind of editor with needs of its own
    // is added here.
    c->Register(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
    c->Register(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::StaticClass());
    c->Register(TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::StaticClass());
    c->Register(TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::StaticClass());
    c->Register(TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::StaticClass());
    c->Register(TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::StaticClass());
    c->Register(TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::StaticClass());
    c->Register(TcxCurrencyEditProperties::StaticClass(),
                TcxFilterCurrencyEditHelper::StaticClass());
    c->Register(TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::StaticClass());
    c->Register(TcxImageComboBoxProperties::StaticClass(),
                TcxFilterImageComboBoxHelper::StaticClass());
    c->Register(TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::StaticClass());
    c->Register(TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::StaticClass());
    c->Register(TcxLookupComboBoxProperties::StaticClass(),
                TcxFilterLookupComboBoxHelper::StaticClass());
    c->Register(TcxHyperLinkEditProperties::StaticClass(),
                TcxFilterHyperLinkEditHelper::StaticClass());
    c->Register(TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::StaticClass());
    return c;
  }();
  // The registry stays owned here: callers may use the pointer but must not delete it.
  return controller.get();
}

TcxCustomFilterEditHelperClass cxFilterEditHelperFor(TcxCustomEditProperties* Properties) {
  TcxCustomFilterEditHelperClass helper;
  if (Properties) helper = GetFilterEditsController()->FindHelper(Properties->ClassType());
  // The answer is therefore never empty, also for null Properties or an unregistered kind. It is a
  // class, not an object, so making and freeing the helper is up to the caller.
  return helper ? helper : TcxCustomFilterEditHelperClass::Of<TcxFilterTextEditHelper>();
}
