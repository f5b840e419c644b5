/*
 * Lets the user edit one item's filter in a modal window and writes the result back to the
 * criteria. ShowFilterDialog finds the value helper for the item's properties, builds the form and
 * calls Init, which fills the operator lists, creates both value editors and shows the item's
 * present conditions. On OK, FormCloseQuery stores the checked values and their display texts in
 * fields. ApplyChanges builds the new conditions from those fields and from the operators still
 * selected, so it must follow a successful close. NeedsFilterBuilder uses no form and only
 * inspects a criteria's structure.
 */
#include "grid/filter/cxFilterDialog.h"

#include <memory>
#include <vector>

#include "grid/data/cxFilter.h"
#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlDialog.h"
#include "grid/filter/cxFilterControlStrs.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

RESOURCESTRING(cxSFilterDialogCaption, "Custom Filter")
RESOURCESTRING(cxSFilterDialogUse, "Use")
RESOURCESTRING(cxSFilterDialogSingleCharacter, "to represent any single character")
RESOURCESTRING(cxSFilterDialogCharactersSeries, "to represent any series of characters")
RESOURCESTRING(cxSFilterDialogOperationAnd, "AND")
RESOURCESTRING(cxSFilterDialogOperationOr, "OR")
RESOURCESTRING(cxSFilterDialogRows, "Show rows where:")
RESOURCESTRING(cxSFilterDialogOK, "OK")
RESOURCESTRING(cxSFilterDialogCancel, "Cancel")
RESOURCESTRING(cxSFilterDialogBlank, "blank")

BEGIN_PUBLISHED(TcxFilterDialog, TForm)
  PUBLISH_FIELD(lblTitle)
  PUBLISH_FIELD(bvlLine)
  PUBLISH_FIELD(lblColumnCaption)
  PUBLISH_FIELD(cbOperator1)
  PUBLISH_FIELD(lblEdit1PlaceHolder)
  PUBLISH_FIELD(rbAnd)
  PUBLISH_FIELD(rbOr)
  PUBLISH_FIELD(cbOperator2)
  PUBLISH_FIELD(lblEdit2PlaceHolder)
  PUBLISH_FIELD(lblSingle)
  PUBLISH_FIELD(lblSeries)
  PUBLISH_FIELD(btnOK)
  PUBLISH_FIELD(btnCancel)
  PUBLISH_METHOD(cbOperator1Click)
  PUBLISH_METHOD(cbOperator2PropertiesChange)
  PUBLISH_METHOD(FormCloseQuery)
END_PUBLISHED(TcxFilterDialog, TForm)

USE_FORM_RESOURCE(TcxFilterDialog)

namespace {

bool IsPattern(TcxFilterControlOperator Operator) {
  return Operator == fcoLike || Operator == fcoNotLike;
}

// Conditions the dialog shows: "equals" .. "not like", blank tests included.
bool IsSimpleCondition(TcxCustomFilterCriteriaItem* Item) {
  // A group has no kind of its own, so it is ruled out before the cast.
  if (!Item || Item->IsGroup()) return false;
  // Rests on the declaration order of the kinds: one declared after foNotLike does not count as
  // simple.
  return static_cast<TcxFilterCriteriaItem*>(Item)->Kind() <= foNotLike;
}

// Item must be a condition, not a group, because the cast is unchecked; NeedsFilterBuilder runs
// IsSimpleCondition first.
TObject* LinkOf(TcxCustomFilterCriteriaItem* Item) {
  return static_cast<TcxFilterCriteriaItem*>(Item)->LinkedObject();
}

} // namespace

TcxFilterDialog::TcxFilterDialog(TComponent* AOwner) : TForm(AOwner) {}

TcxFilterDialog::~TcxFilterDialog() {
  // The editors are created without an owner component, so the form frees them itself. Both are
  // null if Init never ran, which delete accepts.
  delete FEdit1;
  delete FEdit2;
}

void TcxFilterDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Set after the inherited call, which fills Params and would otherwise overwrite it.
  // SetOwnerWindow therefore has to run before the window handle is created.
  Params.WndParent = FOwnerWindow;
}

TcxFilterControlOperator TcxFilterDialog::SelectedOperator(TcxComboBox* Combo) const {
  const int index = Combo->ItemIndex();
  if (index < 0) return fcoNone;
  // The operator travels as a number in the entry's object slot; it is no real object and must not
  // be dereferenced. The entry's index cannot stand in for it, since unsupported operators are
  // left out and the second list starts with an extra entry.
  return TcxFilterControlOperator(
      reinterpret_cast<intptr_t>(Combo->Properties()->Items()->Objects(index)));
}

void TcxFilterDialog::SelectOperator(TcxComboBox* Combo, TcxFilterControlOperator Operator) {
  const int index =
      Combo->Properties()->Items()->IndexOfObject(reinterpret_cast<TObject*>(intptr_t(Operator)));
  // An operator missing from the list leaves the present selection as it is.
  if (index >= 0) Combo->SetItemIndex(index);
}

void TcxFilterDialog::FillOperators(TcxComboBox* Combo, bool WithEmptyEntry) {
  TcxComboBoxProperties* p = Combo->Properties();
  p->SetDropDownListStyle(lsFixedList);
  TStrings* items = p->Items();
  items->BeginUpdate();
  items->Clear();
  // Choosing this entry means there is no second condition: SelectedOperator returns fcoNone for
  // it and ApplyChanges then writes a single condition.
  if (WithEmptyEntry) items->AddObject("", reinterpret_cast<TObject*>(intptr_t(fcoNone)));
  for (int i = fcoEqual; i < cxFilterControlOperatorCount; ++i) {
    const auto op = TcxFilterControlOperator(i);
    if (FSupportedOperators.Contains(op))
      items->AddObject(cxFilterControlOperatorCaption(op), reinterpret_cast<TObject*>(intptr_t(i)));
  }
  items->EndUpdate();
  // The whole list drops down, never a part of it.
  p->SetDropDownRows(items->Count());
}

TcxCustomEdit* TcxFilterDialog::CreateValueEdit(TLabel* PlaceHolder) {
  // Created with no owner and released from its smart pointer, so the destructor's delete is what
  // ends the editor's life.
  TcxCustomEdit* edit = FHelper->GetEditClass().Create(nullptr).release();
  FHelper->InitEdit(edit, FProperties);
  // The label only marks the place: the editor's class is known at run time, so the form's
  // description cannot hold the editor itself.
  edit->SetBoundsRect(PlaceHolder->BoundsRect());
  edit->SetParent(this);
  return edit;
}

void TcxFilterDialog::Init(TcxFilterCriteria* ACriteria, TObject* AItem,
                           TcxCustomEditProperties* AProperties,
                           TcxCustomFilterEditHelperClass AHelper, TcxLookAndFeel* ALookAndFeel,
                           TcxValueTypeClass AValueTypeClass, const AnsiString& AItemCaption) {
  // Runs once per dialog, before it is shown. The criteria, item and properties are kept as plain
  // pointers and must outlive the dialog. Lists are filled before operators are selected, and
  // editors exist before values are written into them.
  FCriteria = ACriteria;
  FItem = AItem;
  FProperties = AProperties;
  FHelper = AHelper;
  FValueTypeClass = AValueTypeClass;
  FSupportedOperators = FHelper->GetSupportedOperators(AProperties, false);

  SetCaption(cxFilterControlText(cxSFilterDialogCaption));
  lblTitle->SetCaption(cxFilterControlText(cxSFilterDialogRows));
  btnOK->SetCaption(cxFilterControlText(cxSFilterDialogOK));
  btnCancel->SetCaption(cxFilterControlText(cxSFilterDialogCancel));
  const AnsiString use = cxFilterControlText(cxSFilterDialogUse);
  // The character comes from the criteria, so the hint names the wildcard really in force: with
  // '_' it reads "Use _ to represent any single character".
  lblSingle->SetCaption(use + " " + AnsiString(1, ACriteria->UnderscoreWildcard()) + " " +
                        cxFilterControlText(cxSFilterDialogSingleCharacter));
  lblSeries->SetCaption(use + " " + AnsiString(1, ACriteria->PercentWildcard()) + " " +
                        cxFilterControlText(cxSFilterDialogCharactersSeries));
  rbAnd->SetCaption(cxFilterControlText(cxSFilterDialogOperationAnd));
  rbOr->SetCaption(cxFilterControlText(cxSFilterDialogOperationOr));
  lblColumnCaption->SetCaption(AItemCaption + " ");

  // The handlers are bound here so that filling the lists does not run them half set up.
  cbOperator1->SetOnClick(nullptr);
  cbOperator2->SetOnChange(nullptr);
  FillOperators(cbOperator1, false);
  FillOperators(cbOperator2, true);
  // Starting operator for an item without a condition: "like" for text, otherwise "equals",
  // otherwise the first entry. With no supported operator the list is empty and nothing is
  // selected.
  const bool text = AValueTypeClass && AValueTypeClass->HoldsText();
  if (text && FSupportedOperators.Contains(fcoLike)) SelectOperator(cbOperator1, fcoLike);
  else if (FSupportedOperators.Contains(fcoEqual)) SelectOperator(cbOperator1, fcoEqual);
  else if (cbOperator1->Properties()->Items()->Count() > 0) cbOperator1->SetItemIndex(0);
  // The second list has its empty entry at index 0, so the dialog starts with one condition.
  cbOperator2->SetItemIndex(0);

  FEdit1 = CreateValueEdit(lblEdit1PlaceHolder);
  FEdit2 = CreateValueEdit(lblEdit2PlaceHolder);
  // New controls come last in the tab order, so each editor is moved to just behind its operator.
  // The position of cbOperator2 is read after the first moves, which can shift it.
  FEdit1->SetTabOrder(cbOperator1->TabOrder() + 1);
  rbAnd->SetTabOrder(FEdit1->TabOrder() + 1);
  FEdit2->SetTabOrder(cbOperator2->TabOrder() + 1);

  if (TcxFilterCriteriaItem* found = ACriteria->FindConditionByLink(AItem)) {
    // The kind alone does not settle the operator: whether the operand is null is passed too,
    // mirroring the NullValue flag that AddCondition uses on the way back.
    SelectOperator(cbOperator1, cxFilterControlOperatorOfKind(
                                    found->Kind(), ACriteria->IsNullValue(found->Operand())));
    FHelper->WriteValue(FEdit1, AProperties, found->Operand());
    TcxFilterCriteriaItemList* group = found->ParentGroup();
    // Under the root, the neighbours of a condition belong to other items, so only a nested group
    // can supply a second condition. Its second child is taken as the partner of the one found.
    if (group && group != ACriteria->Root() && group->Count() > 1) {
      rbAnd->SetChecked(group->BoolKind() == fboAnd);
      rbOr->SetChecked(group->BoolKind() != fboAnd);
      TcxCustomFilterCriteriaItem* second = group->Items(1);
      if (!second->IsGroup()) {
        auto* c = static_cast<TcxFilterCriteriaItem*>(second);
        SelectOperator(cbOperator2, cxFilterControlOperatorOfKind(
                                        c->Kind(), ACriteria->IsNullValue(c->Operand())));
        FHelper->WriteValue(FEdit2, AProperties, c->Operand());
      }
    }
  }

  // The handlers are still unbound, so the rules they would apply are run by hand to match the
  // preselected operators.
  ApplyWildcardRule(FEdit1, SelectedOperator(cbOperator1));
  ApplyWildcardRule(FEdit2, SelectedOperator(cbOperator2));
  ApplyHintRule();
  cbOperator1->SetOnClick(MakeEvent<&TcxFilterDialog::cbOperator1Click>(this));
  // The combo box's own change event: the editors fire it for every change of the chosen entry.
  cbOperator2->SetOnChange(MakeEvent<&TcxFilterDialog::cbOperator2PropertiesChange>(this));

  // Without a look and feel the controls keep their own.
  if (ALookAndFeel) {
    cbOperator1->Style()->LookAndFeel()->Assign(ALookAndFeel);
    cbOperator2->Style()->LookAndFeel()->Assign(ALookAndFeel);
    FEdit1->Style()->LookAndFeel()->Assign(ALookAndFeel);
    FEdit2->Style()->LookAndFeel()->Assign(ALookAndFeel);
    rbAnd->LookAndFeel()->Assign(ALookAndFeel);
    rbOr->LookAndFeel()->Assign(ALookAndFeel);
    btnOK->LookAndFeel()->Assign(ALookAndFeel);
    btnCancel->LookAndFeel()->Assign(ALookAndFeel);
  }
  SetActiveControl(cbOperator1);
}

void TcxFilterDialog::ApplyWildcardRule(TcxCustomEdit* Edit, TcxFilterControlOperator Operator) {
  auto* textEdit = dynamic_cast<TcxCustomTextEdit*>(Edit);
  // Only text editors can hold wildcard characters; other editor kinds are left untouched.
  if (!textEdit) return;
  auto* props = dynamic_cast<TcxCustomTextEditProperties*>(textEdit->ActiveProperties());
  if (!props) return;
  const char wildcards[2] = {FCriteria->PercentWildcard(), FCriteria->UnderscoreWildcard()};
  const bool pattern = IsPattern(Operator);
  // Set in both directions, so going back to a pattern operator allows the characters again.
  for (char w : wildcards) props->SetValidChar(w, pattern);
  if (pattern) return;
  AnsiString text;
  textEdit->GetDisplayText(text);
  AnsiString kept;
  // Removes wildcards left over from a pattern: with '%' and '_', the text "a%b_c" becomes "abc"
  // when "like" changes to "equals".
  for (char ch : text)
    if (ch != wildcards[0] && ch != wildcards[1]) kept += ch;
  // A text that held no wildcard is not written back.
  if (kept != text) textEdit->ChangeDisplayText(kept);
}

void TcxFilterDialog::ApplyHintRule() {
  // The hints serve both conditions, so one pattern operator is enough to show them; each handler
  // therefore calls this after handling its own editor.
  const bool visible =
      IsPattern(SelectedOperator(cbOperator1)) || IsPattern(SelectedOperator(cbOperator2));
  lblSingle->SetVisible(visible);
  lblSeries->SetVisible(visible);
}

void TcxFilterDialog::cbOperator1Click(TObject*) {
  ApplyWildcardRule(FEdit1, SelectedOperator(cbOperator1));
  ApplyHintRule();
}

void TcxFilterDialog::cbOperator2PropertiesChange(TObject*) {
  ApplyWildcardRule(FEdit2, SelectedOperator(cbOperator2));
  ApplyHintRule();
}

void TcxFilterDialog::ReadValue(TcxCustomEdit* Edit, TcxFilterControlOperator Operator,
                                Variant& Value, AnsiString& DisplayText) {
  // Cleared first, so nothing from an earlier attempt to close survives if the helper leaves a
  // result unset.
  Value = Null();
  DisplayText = "";
  FHelper->ReadValue(Edit, FProperties, DisplayText, Value);
  cxFilterControlCheckValue(Edit, Value, Operator, FValueTypeClass);
}

void TcxFilterDialog::FormCloseQuery(TObject*, bool& CanClose) {
  // Only OK needs checked values; any other result leaves CanClose as the caller set it.
  if (ModalResult() != mrOk) return;
  // Refused up front and allowed only on the last line, so an exception from the validation or the
  // value check leaves the window open.
  CanClose = false;
  FEdit1->ValidateEdit(true);
  FEdit2->ValidateEdit(true);
  // Takes the focus away from the value editors before they are read. CanFocus is asked first
  // because SetFocus can raise for a control that cannot take it.
  if (btnOK->CanFocus()) btnOK->SetFocus();
  ReadValue(FEdit1, SelectedOperator(cbOperator1), FValue1, FDisplayText1);
  // The second value is read and checked even while its operator is the empty entry, when it
  // adds no condition: a value its item cannot hold keeps the dialog open there too.
  if (cbOperator2->ItemIndex() >= 0)
    ReadValue(FEdit2, SelectedOperator(cbOperator2), FValue2, FDisplayText2);
  CanClose = true;
}

void TcxFilterDialog::AddCondition(TcxFilterCriteriaItemList* Parent, TcxComboBox* Combo,
                                   const Variant& Value, const AnsiString& DisplayText) {
  const TcxFilterControlOperator op = SelectedOperator(Combo);
  if (op == fcoNone) return;
  const TcxFilterControlOperatorInfo& info = cxFilterControlOperatorInfo(op);
  // Operators that test for blank carry their own null operand, so whatever the editor holds is
  // ignored for them.
  const Variant operand = info.NullValue ? Null() : Value;
  // A null or empty string operand would show as nothing in the filter's text, so the word for
  // blank is used in place of DisplayText.
  const bool blank = operand.IsNull() || (VarIsStr(operand) && VarToStr(operand).empty());
  FCriteria->AddCondition(Parent, FItem, info.Kind, operand,
                          blank ? cxFilterControlText(cxSFilterDialogBlank) : DisplayText);
}

void TcxFilterDialog::ApplyChanges() {
  // One change notification for the whole rewrite.
  FCriteria->BeginUpdate();
  // Runs on every way out, so an exception while adding conditions cannot leave the criteria
  // locked in its update.
  TScopeExit endUpdate([this] { FCriteria->EndUpdate(); });
  // Conditions of other items stay in the root and are joined with this one by AND.
  FCriteria->Root()->SetBoolKind(fboAnd);
  // The old conditions go first, otherwise the item would be filtered by both old and new ones.
  FCriteria->RemoveItemByItemLink(FItem);
  if (SelectedOperator(cbOperator2) != fcoNone) {
    // The pair gets its own group so that OR binds only these two: (A > 1 OR A < 0) AND B = 2
    // keeps the condition on B separate.
    TcxFilterCriteriaItemList* group =
        FCriteria->Root()->AddItemList(rbOr->Checked() ? fboOr : fboAnd);
    AddCondition(group, cbOperator1, FValue1, FDisplayText1);
    AddCondition(group, cbOperator2, FValue2, FDisplayText2);
  } else {
    AddCondition(FCriteria->Root(), cbOperator1, FValue1, FDisplayText1);
  }
}

bool ShowFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItem,
                      TcxCustomEditProperties* AItemProperties, TcxLookAndFeel* ALookAndFeel,
                      TcxValueTypeClass AItemValueTypeClass, const AnsiString& AItemCaption) {
  const TcxCustomFilterEditHelperClass helper = GetFilterEditsController()->FindHelper(
      AItemProperties ? AItemProperties->ClassType() : nullptr);
  // Checked before the form is built, so nothing is shown for properties without a helper.
  if (!helper) return false;
  const HWND ownerWindow = cxFilterDialogOwnerWindow();
  std::unique_ptr<TcxFilterDialog> dialog(NewForm<TcxFilterDialog>(Application));
  // Must precede anything that creates the window, because CreateParams reads it.
  dialog->SetOwnerWindow(ownerWindow);
  dialog->SetBorderStyle(bsDialog);
  dialog->Init(ACriteria, AItem, AItemProperties, helper, ALookAndFeel, AItemValueTypeClass,
               AItemCaption);
  if (dialog->ShowModal() != mrOk) return false;
  // The dialog is still alive here, as ApplyChanges reads its combo boxes and radio buttons.
  dialog->ApplyChanges();
  return true;
}

bool NeedsFilterBuilder(TcxFilterCriteria* ACriteria) {
  TcxFilterCriteriaItemList* root = ACriteria->Root();
  if (root->BoolKind() != fboAnd) return true;
  // Items met so far, one entry per child of the root. A pair inside one group counts once, while
  // A > 1, B = 2, A < 5 as three separate children needs the builder at the third.
  std::vector<TObject*> seen;
  const auto unseen = [&seen](TObject* Link) {
    for (TObject* s : seen)
      if (s == Link) return false;
    return true;
  };
  for (int i = 0; i < root->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = root->Items(i);
    TObject* link;
    if (!child->IsGroup()) {
      if (!IsSimpleCondition(child)) return true;
      link = LinkOf(child);
    } else {
      auto* group = static_cast<TcxFilterCriteriaItemList*>(child);
      // Exactly two: a group of one or three has no counterpart in the dialog's layout.
      if (group->Count() != 2 || (group->BoolKind() != fboAnd && group->BoolKind() != fboOr))
        return true;
      if (!IsSimpleCondition(group->Items(0)) || !IsSimpleCondition(group->Items(1))) return true;
      link = LinkOf(group->Items(0));
      // Both halves must filter the same item, since the dialog edits one item at a time.
      if (LinkOf(group->Items(1)) != link) return true;
    }
    if (!unseen(link)) return true;
    seen.push_back(link);
  }
  return false;
}
