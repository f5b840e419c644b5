/*
 * Supplies the working parts of a text editor: fitting of pasted text, an owner-drawn list box,
 * the editor's properties, and the lookup data that ties a list to the editor's text. The
 * properties turn an edit value into a display value and then into shown text, and check input
 * against bounds and lookup items. The lookup data keeps two positions, the highlighted row
 * FListItemIndex and the chosen item FCurrentKey; a successful search moves both, while moving
 * through an open list may move only the first. Initialize creates the list box; until then the
 * lookup data works on its indexes alone.
 */
#include "grid/editors/cxTextEdit.h"

#include <algorithm>
#include <cstring>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS_FACTORY(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
IMPLEMENT_CLASS_FACTORY(TcxCustomTextEditProperties, TcxCustomEditProperties)
BEGIN_PUBLISHED(TcxTextEditProperties, TcxCustomTextEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_TEXT_CHARCASE
  PUBLISH_TEXT_ECHOMODE
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_TEXT_LOOKUPITEMS
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_EDIT_READONLY
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_TEXT_ONNEWLOOKUPDISPLAYTEXT
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxTextEditProperties, TcxCustomTextEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomEditListBox, TcxCustomInnerListBox)

// The text editor: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterTextEdit() {
  GetRegisteredEditProperties()->Register(&TcxTextEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryTextItem));
  RegisterClass(TcxTextEdit::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Text helpers

AnsiString FoldCharCase(const AnsiString& AText, TEditCharCase ACharCase) {
  if (ACharCase == ecNormal) return AText;
  AnsiString r = AText;
  for (char& c : r) {
    // Only ASCII letters are folded; accented letters of the code page pass through unchanged.
    if (ACharCase == ecUpperCase && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    else if (ACharCase == ecLowerCase && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return r;
}

bool CalculatePastedText(const AnsiString& AText, int ASelStart, int ASelLength,
                         const AnsiString& APasted, int AMaxLength, AnsiString& NewText,
                         int& NewCaret) {
  // The program's code page has one byte per character, so byte positions are characters.
  const int length = int(AText.size());
  // The start is clamped first because the selection length is limited by what lies after it. With
  // 5 characters and a start of 9, the start becomes 5 and the length 0, so the paste is appended
  // and substr stays in range.
  const int start = std::clamp(ASelStart, 0, length);
  const int selLength = std::clamp(ASelLength, 0, length - start);
  AnsiString pasted = APasted;
  // A limit of 0 or less means no limit. With "abcdef", 2 characters selected at 2, a limit of 7
  // and "WXYZ" pasted, the room is 7 - 4 = 3: the result is "abWXYef" with the caret at 5.
  if (AMaxLength > 0) {
    // Room: what MaxLength leaves beside the text outside the selection. Cutting the joined
    // text instead would drop the user's tail after the caret.
    const int room = AMaxLength - (length - selLength);
    if (room <= 0) return false;
    if (int(pasted.size()) > room) pasted.resize(size_t(room));
  }
  // Pasting nothing is refused rather than treated as deleting the selection. NewText and NewCaret
  // are left untouched whenever the result is false.
  if (pasted.empty()) return false;
  NewText = AText.substr(0, size_t(start)) + pasted + AText.substr(size_t(start + selLength));
  NewCaret = start + int(pasted.size());
  return true;
}

int CopyTextToMessageBuffer(const AnsiString& AText, char* ABuffer, int ABufferSize) {
  // ABufferSize counts the terminator, the returned length does not: "hello" into a buffer of 4
  // writes "hel" and returns 3.
  if (ABufferSize < 1 || !ABuffer) return 0;
  const int n = std::min(int(AText.size()), ABufferSize - 1);
  std::memcpy(ABuffer, AText.data(), size_t(n));
  ABuffer[n] = '\0';
  return n;
}

// ---------------------------------------------------------------------------------------------
// The editor list box

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {
  // This style makes the box ask MeasureItem for row heights and leave the painting to DrawItem.
  SetStyle(lbOwnerDrawVariable);
}

// Multiplying one height works because GetItemHeight ignores its index and MeasureItem reports the
// same value for every row.
int TcxCustomEditListBox::GetHeight(int ARowCount, int) { return ARowCount * GetItemHeight(-1); }

void TcxCustomEditListBox::GetItemText(int AIndex, AnsiString& AText) {
  AText = Items()->Strings(AIndex);
}

int TcxCustomEditListBox::GetItemHeight(int) {
  // The canvas may still hold another font from earlier drawing, so the control's own font is put
  // back before measuring. The sample text keeps the height independent of the items.
  Canvas()->Font()->Assign(Font());
  return Canvas()->TextHeight("Wg");
}

void TcxCustomEditListBox::SetItemCount(int ACount) {
  TStrings* items = Items();
  // An equal count keeps the present rows as they are. Otherwise the list is rebuilt from empty
  // strings, with EndUpdate assured by the scope guard even if adding a row throws.
  if (items->Count() == ACount) return;
  items->BeginUpdate();
  TScopeExit end([items] { items->EndUpdate(); });
  items->Clear();
  for (int i = 0; i < ACount; ++i) items->Add("");
}

void TcxCustomEditListBox::SetItemIndex(int AIndex) {
  TcxCustomInnerListBox::SetItemIndex(AIndex);
  // Raised even when the index is the one already set. The handler runs before this call returns,
  // so a caller that stores the index itself must expect its own handler to have run first.
  SelectionChanged();
}

void TcxCustomEditListBox::Click() {
  TcxCustomInnerListBox::Click();
  SelectionChanged();
}

void TcxCustomEditListBox::SelectionChanged() {
  UpdateScrollBars();
  if (FOnSelectionChanged) FOnSelectionChanged(this);
}

void TcxCustomEditListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // A selected row is drawn in the highlight colours, also for a hook that draws it.
  TCanvas* canvas = Canvas();
  if (State.Contains(odSelected)) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  } else {
    canvas->Font()->SetColor(Font()->Color());
  }
  // A hook that returns true takes over the whole row, background included; nothing more is
  // painted after it.
  if (DrawItemHook(Index, Rect, State)) return;
  // The background is filled before the index is tested, so a row without an item is still
  // cleared.
  canvas->FillRect(Rect);
  if (Index < 0 || Index >= Items()->Count()) return;
  AnsiString text;
  GetItemText(Index, text);
  // DT_NOPREFIX shows an '&' in an item as it stands instead of underlining the next character.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly();
  TRect r = Rect;
  if (UseRightToLeftAlignment()) {
    flags |= DT_RIGHT;
    r.Right -= 2;
  } else {
    r.Left += 2;
  }
  // The row is already filled, so the text is drawn without a background of its own.
  SetBkMode(canvas->Handle(), TRANSPARENT);
  DrawText(canvas->Handle(), text.c_str(), int(text.size()), &r, flags);
}

void TcxCustomEditListBox::MeasureItem(int, int& Height) { Height = GetItemHeight(-1); }

void TcxCustomEditListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomInnerListBox::MouseMove(Shift, X, Y);
  // Hot tracking stays out of the way while the mouse is captured, leaving a drag to the inherited
  // handling.
  if (MouseCapture() || !FHotTrack) return;
  const int index = ItemAtPos(Point(X, Y), true);
  // Below the last row the index is -1 and the selection stays. Skipping the current row avoids a
  // selection notification for every mouse move within it.
  if (index != -1 && index != ItemIndex()) SetItemIndex(index);
}

// ---------------------------------------------------------------------------------------------
// Assigned values

void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxTextEditPropertiesValues*>(Source)) {
    // Only the flags that tell which properties were set are copied here; the values themselves
    // belong to the properties object.
    MaxLength = src->MaxLength;
    MaxValue = src->MaxValue;
    MinValue = src->MinValue;
  }
  TcxCustomEditPropertiesValues::Assign(Source);
}

void TcxTextEditPropertiesValues::RestoreDefaults() {
  TcxCustomEditPropertiesValues::RestoreDefaults();
  // Clearing the flags is enough to restore the defaults: the getters then ignore the stored
  // numbers and ask the default values provider.
  MaxLength = MaxValue = MinValue = false;
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner) {
  RecreateAssignedValues();
  // The unique_ptr holds the list until its change handler is attached, so an exception there
  // cannot leak it. After release the destructor is what frees it.
  auto items = std::make_unique<TStringList>();
  items->SetOnChange(MakeEvent<&TcxCustomTextEditProperties::LookupItemsChanged>(this));
  FLookupItems = items.release();
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties() { delete FLookupItems; }

TcxTextEditPropertiesValues* TcxCustomTextEditProperties::TextAssignedValues() const {
  // The cast is unchecked, so the assigned values object must be a TcxTextEditPropertiesValues or
  // a descendant of it.
  return static_cast<TcxTextEditPropertiesValues*>(AssignedValues());
}

void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (!src) return TcxCustomEditProperties::Assign(Source);
  BeginUpdate();
  // Pairs with BeginUpdate on every exit, so an exception in one of the many setters below cannot
  // leave the update open.
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomEditProperties::Assign(Source);
  SetCharCase(src->FCharCase);
  SetEchoMode(src->FEchoMode);
  FFixedListIncrementalSearch = src->FFixedListIncrementalSearch;
  SetHideCursor(src->FHideCursor);
  SetHideSelection(src->FHideSelection);
  SetMaxLength(src->MaxLength());
  std::copy(std::begin(src->FValidChars), std::end(src->FValidChars), std::begin(FValidChars));
  // The bounds' flags are cleared first because each setter clamps against the other assigned
  // bound. With an old minimum of 50, copying the range 0 to 10 would otherwise store 50 as the
  // maximum.
  TextAssignedValues()->MaxValue = TextAssignedValues()->MinValue = false;
  if (src->TextAssignedValues()->MaxValue) SetMaxValue(src->FMaxValue);
  if (src->TextAssignedValues()->MinValue) SetMinValue(src->FMinValue);
  SetOEMConvert(src->FOEMConvert);
  FImmediateUpdateText = src->FImmediateUpdateText;
  // Sorting is off during the copy so that the items keep the source's order; the source's own
  // setting is applied once they are all in.
  FLookupItems->SetSorted(false);
  FLookupItems->Assign(src->FLookupItems);
  FLookupItems->SetSorted(src->LookupItemsSorted());
  FOnNewLookupDisplayText = src->FOnNewLookupDisplayText;
}

void TcxCustomTextEditProperties::SetAlignment(TcxEditAlignment* Value) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomEditProperties::SetAlignment(Value);
}

void TcxCustomTextEditProperties::AlignmentChanged(TObject* Sender) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomEditProperties::AlignmentChanged(Sender);
}

void TcxCustomTextEditProperties::GetValidationErrorText(int AErrorKind, TCaption& AText) {
  // Kind 1 is the code ValidateValueBounds passes for a value outside the bounds.
  if (AErrorKind == 1) AText = GetResourceString(&cxSEditValueOutOfBounds);
  else TcxCustomEditProperties::GetValidationErrorText(AErrorKind, AText);
}

void TcxCustomTextEditProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText) {
  Variant display;
  // The value takes two steps: first to a plain display value, then to text, where password
  // masking and case folding are applied.
  PrepareDisplayValue(AEditValue, display, false);
  DisplayValueToDisplayText(display, AText);
}

int TcxCustomTextEditProperties::GetSupportedOperations() {
  const int base = esoAutoHeight | esoFiltering | esoEditing | esoIncSearch | esoSorting;
  return Buttons()->Count() > 0 ? base | esoShowingCaption : base;
}

bool TcxCustomTextEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  // Null and values that are not strings pass without a lookup. A string is checked as a display
  // value, and since it is passed by reference its letters may come back case-folded.
  if (VarIsNull(AEditValue) || !VarIsStr(AEditValue)) return true;
  return IsDisplayValueValid(AEditValue, AEditFocused);
}

void TcxCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                      Variant& DisplayValue, bool) {
  DisplayValue = VarToStr(AEditValue);
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText,
                                                       bool& AError, TObject* AEdit) {
  // Equal bounds mean that no range is set, which is also the state without a provider, when both
  // are 0. The bounds are checked before the inherited validation, which therefore receives the
  // resulting AError.
  if (UsesValueBounds() && MaxValue() != MinValue())
    ValidateValueBounds(ADisplayValue, AErrorText, AEdit, AError);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

void TcxCustomTextEditProperties::ValidateValueBounds(const Variant& ADisplayValue,
                                                      TCaption& AErrorText, TObject*,
                                                      bool& AError) {
  // The text kinds' edit value is a copy of the display value.
  const Variant& value = ADisplayValue;
  // A value that is neither a number nor a date is left to the other checks. Both bounds are
  // inclusive: with 0 to 100, 100 passes and 100.5 sets AError.
  if (!VarIsNumericOrBcd(value) && !VarIsDateOrTimeStamp(value)) return;
  const double x = value.AsDouble();
  if (x < MinValue() || x > MaxValue()) {
    AError = true;
    GetValidationErrorText(1, AErrorText);
  }
}

void TcxCustomTextEditProperties::GetEmptyDisplayValue(Variant& Value) { Value = AnsiString(); }

void TcxCustomTextEditProperties::DisplayValueToDisplayText(const Variant& ADisplayValue,
                                                            AnsiString& AText) {
  AText = VarToStr(ADisplayValue);
  // The text is replaced by as many asterisks as it has characters, which the case folding after
  // it leaves alone.
  if (FEchoMode == eemPassword) AText.assign(AText.size(), '*');
  AText = FoldCharCase(AText, FCharCase);
}

void TcxCustomTextEditProperties::DoNewLookupDisplayText(TObject* AEdit, const TCaption& AText) {
  if (FOnNewLookupDisplayText) FOnNewLookupDisplayText(AEdit, AText);
}

bool TcxCustomTextEditProperties::FindLookupText(const AnsiString& AText) {
  // The whole text has to match, ignoring case by the locale's rules. The key is upper-cased once,
  // outside the loop.
  const AnsiString key = LocaleUpperCase(AText);
  for (int i = 0; i < FLookupItems->Count(); ++i)
    if (LocaleUpperCase(FLookupItems->Strings(i)) == key) return true;
  return false;
}

int TcxCustomTextEditProperties::GetDefaultMaxLength() {
  IcxEditDefaultValuesProvider* p = GetIDefaultValuesProvider();
  // Without a provider the result is 0, which CalculatePastedText takes as no limit.
  return p ? p->DefaultMaxLength() : 0;
}

TcxCustomTextEditLookupDataClass TcxCustomTextEditProperties::GetLookupDataClass() const {
  return TcxCustomTextEditLookupDataClass::Of<TcxCustomTextEditLookupData>();
}

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) {
  // Setting the present value raises no change notification; the echo mode, cursor, selection and
  // OEM setters work the same way.
  if (FCharCase == Value) return;
  FCharCase = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetMaxLength(int Value) {
  Value = std::max(Value, 0);
  // The flag is tested along with the value because 0 can be an explicit choice. If the provider's
  // default is 50, setting 0 on an unassigned property must still count, after which MaxLength
  // returns 0 and not 50.
  if (TextAssignedValues()->MaxLength && FMaxLength == Value) return;
  TextAssignedValues()->MaxLength = true;
  FMaxLength = Value;
  Changed();
}

bool TcxCustomTextEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool) {
  const AnsiString s = VarToStr(DisplayValue);
  const int style = GetEditingStyle();
  // In both list styles a text that is not empty has to equal a lookup item, and is refused if
  // lookup data is not in use. An empty text is accepted in every style.
  if (!s.empty() && (style == cxesEditList || style == cxesFixedList) &&
      !(UseLookupData() && FindLookupText(s)))
    return false;
  // Reached only for an accepted text, so a refused one is returned unchanged.
  DisplayValue = FoldCharCase(s, FCharCase);
  return true;
}

void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode Value) {
  if (FEchoMode == Value) return;
  FEchoMode = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetFixedListIncrementalSearch(bool Value) {
  if (FFixedListIncrementalSearch == Value) return;
  FFixedListIncrementalSearch = Value;
  // The flag is stored in every style but announced only in the fixed list style.
  if (GetEditingStyle() == cxesFixedList) Changed();
}

void TcxCustomTextEditProperties::SetHideCursor(bool Value) {
  if (FHideCursor == Value) return;
  FHideCursor = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetOEMConvert(bool Value) {
  if (FOEMConvert == Value) return;
  FOEMConvert = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetLookupItems(TStringList* Value) {
  // The strings are copied into the existing list, so the caller keeps its own list and the change
  // handler stays attached.
  FLookupItems->Assign(Value);
}

bool TcxCustomTextEditProperties::LookupItemsSorted() const { return FLookupItems->Sorted(); }

void TcxCustomTextEditProperties::SetLookupItemsSorted(bool Value) {
  FLookupItems->SetSorted(Value);
}

int TcxCustomTextEditProperties::MaxLength() {
  return TextAssignedValues()->MaxLength ? FMaxLength : GetDefaultMaxLength();
}

double TcxCustomTextEditProperties::MaxValue() {
  // An assigned bound wins even if it is 0; the provider is asked only while the flag is clear.
  if (TextAssignedValues()->MaxValue) return FMaxValue;
  IcxEditDefaultValuesProvider* p = GetIDefaultValuesProvider();
  return p ? p->DefaultMaxValue() : 0.0;
}

double TcxCustomTextEditProperties::MinValue() {
  if (TextAssignedValues()->MinValue) return FMinValue;
  IcxEditDefaultValuesProvider* p = GetIDefaultValuesProvider();
  return p ? p->DefaultMinValue() : 0.0;
}

void TcxCustomTextEditProperties::SetMaxValue(double Value) {
  TcxTextEditPropertiesValues* a = TextAssignedValues();
  // Only an assigned minimum limits the new maximum, not one that comes from the provider. With an
  // assigned minimum of 10, setting 5 stores 10, so the range is never reversed.
  if (a->MinValue && Value < FMinValue) Value = FMinValue;
  if (a->MaxValue && Value == FMaxValue) return;
  a->MaxValue = true;
  FMaxValue = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetMinValue(double Value) {
  TcxTextEditPropertiesValues* a = TextAssignedValues();
  if (a->MaxValue && Value > FMaxValue) Value = FMaxValue;
  if (a->MinValue && Value == FMinValue) return;
  a->MinValue = true;
  FMinValue = Value;
  Changed();
}

bool TcxCustomTextEditProperties::IsMaxLengthStored() const {
  // A default taken from the provider does not count as stored; only a value set on this object
  // does.
  return TextAssignedValues()->MaxLength;
}
bool TcxCustomTextEditProperties::IsMaxValueStored() const {
  return TextAssignedValues()->MaxValue;
}
bool TcxCustomTextEditProperties::IsMinValueStored() const {
  return TextAssignedValues()->MinValue;
}

// ---------------------------------------------------------------------------------------------
// Lookup data

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner), FEdit(dynamic_cast<TcxCustomEdit*>(AOwner)) {}

TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData() = default;

TcxCustomTextEditProperties* TcxCustomTextEditLookupData::GetProperties() const {
  TcxCustomEdit* edit = GetEdit();
  // Null if there is no edit or its active properties are of another kind. The callers rely on
  // this: the item count then becomes 0 and the style a plain edit.
  return edit ? dynamic_cast<TcxCustomTextEditProperties*>(edit->ActiveProperties()) : nullptr;
}

TStringList* TcxCustomTextEditLookupData::GetLookupItems() const {
  TcxCustomTextEditProperties* p = GetProperties();
  return p ? p->LookupItems() : nullptr;
}

int TcxCustomTextEditLookupData::EditingStyle() const {
  TcxCustomTextEditProperties* p = GetProperties();
  return p ? p->GetEditingStyle() : cxesEdit;
}

AnsiString TcxCustomTextEditLookupData::EditText() const {
  AnsiString text;
  if (TcxCustomEdit* edit = GetEdit()) edit->GetDisplayText(text);
  return text;
}

void TcxCustomTextEditLookupData::GetItem(int AIndex, AnsiString& AText) {
  // There is no null check here: call it only with an index from 0 to GetItemCount() - 1, a range
  // that is empty when there is no list.
  AText = GetLookupItems()->Strings(AIndex);
}

int TcxCustomTextEditLookupData::GetItemCount() {
  TStringList* items = GetLookupItems();
  return items ? items->Count() : 0;
}

bool TcxCustomTextEditLookupData::Locate(AnsiString& AText, AnsiString& ATail, bool ANext,
                                         bool AResetOnFailure) {
  const int count = GetItemCount();
  if (count == 0) return false;
  const size_t length = AText.size();
  if (length > 0) {
    // The locale's upper-casing of every byte, made once per search: the scan then compares
    // in place instead of upper-casing a copy of every item.
    char upper[256];
    for (int c = 0; c < 256; ++c) upper[c] = LocaleUpperChar(char(c));
    // char may be signed, so a byte of 128 or more would become a negative index without the cast.
    auto up = [&upper](char C) { return upper[static_cast<unsigned char>(C)]; };
    AnsiString key = AText;
    for (char& c : key) c = up(c);
    AnsiString item;
    // No wrap-around: the scan ends at the last item.
    for (int i = ANext ? FListItemIndex + 1 : 0; i < count; ++i) {
      GetItem(i, item);
      if (item.size() < length) continue;
      size_t k = 0;
      while (k < length && up(item[k]) == key[k]) ++k;
      if (k < length) continue;
      // The match comes back in the item's own casing, split at the typed length. With "Apple" and
      // "Apricot", "ap" gives "Ap" and "ple"; a further search with ANext gives "Ap" and "ricot".
      AText = item.substr(0, length);
      ATail = item.substr(length);
      SetItemIndex(i);
      return true;
    }
  }
  const int style = EditingStyle();
  // A fixed list keeps its selection when nothing matches, even if AResetOnFailure is set.
  if (style == cxesFixedList) return false;
  bool anyEmpty = false;
  // An empty text is never reported as found. The loop only learns whether an empty item exists,
  // in which case the text alone is no reason to drop the selection.
  if (AText.empty())
    for (int i = 0; i < count && !anyEmpty; ++i) {
      AnsiString item;
      GetItem(i, item);
      anyEmpty = item.empty();
    }
  if (AResetOnFailure || (AText.empty() && !anyEmpty) || style == cxesEdit) SetItemIndex(-1);
  return false;
}

bool TcxCustomTextEditLookupData::ItemExists(const AnsiString& AText) {
  const AnsiString key = LocaleUpperCase(AText);
  for (int i = 0, n = GetItemCount(); i < n; ++i) {
    AnsiString item;
    GetItem(i, item);
    if (LocaleUpperCase(item) == key) return true;
  }
  return false;
}

void TcxCustomTextEditLookupData::SyncWithEditText() {
  AnsiString text = EditText(), shown;
  GetDisplayText(FListItemIndex, shown);
  // The highlighted item is kept if it already shows the edit's text, because Locate takes the
  // first prefix match. With "Redwood" and "Red", the text "Red" on row 1 would otherwise jump to
  // row 0.
  if (LocaleUpperCase(text) == LocaleUpperCase(shown)) return;
  AnsiString tail;
  Locate(text, tail, false, true);
}

void TcxCustomTextEditLookupData::SetItemIndex(int AIndex) {
  // -1 means no item and is valid; any other index out of range leaves both positions as they
  // were. Moving the key here does not raise the selection event.
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FCurrentKey = AIndex;
  SetListItemIndex(AIndex);
}

void TcxCustomTextEditLookupData::SetListItemIndex(int AIndex) {
  // Moves the highlight alone and leaves FCurrentKey as it is, so the chosen item can differ from
  // the highlighted one while the list is open.
  if (AIndex < -1 || AIndex >= GetItemCount() || AIndex == FListItemIndex) return;
  if (FList && FList->Items()->Count() > 0) {
    // Row 0 first, so that a list losing its selection scrolls to its top.
    if (AIndex == -1) FList->SetItemIndex(0);
    FList->SetItemIndex(AIndex);
  }
  // The list's handler may already have written this index, or 0 on the way to -1; the assignment
  // also covers the case of no list or an empty one.
  FListItemIndex = AIndex;
}

void TcxCustomTextEditLookupData::ListSelectionChanged(TObject*) {
  if (FList) FListItemIndex = FList->ItemIndex();
}

void TcxCustomTextEditLookupData::ItemsChanged() {
  if (FList) FList->SetItemCount(GetItemCount());
}

void TcxCustomTextEditLookupData::Initialize(TWinControl* AParent) {
  if (!FList) {
    TcxCustomEditListBoxClass listClass = GetListBoxClass();
    if (!listClass.Class()) return;
    FList = listClass.Create(nullptr);
  }
  if (TcxCustomEdit* edit = GetEdit()) {
    FList->SetColor(edit->Style()->Color());
    FList->SetFont(edit->Style()->Font());
    FList->Canvas()->Font()->Assign(edit->Style()->Font());
  }
  FList->SetParent(AParent);
  // The handler is attached before the rows are filled, and the rows exist before an index is
  // selected. The comparison with the edit's text comes last because it may move that selection.
  FList->SetOnSelectionChanged(MakeEvent<&TcxCustomTextEditLookupData::ListSelectionChanged>(this));
  FList->SetItemCount(GetItemCount());
  FList->SetItemIndex(FListItemIndex);
  FList->AfterInitialize();
  SyncWithEditText();
}

void TcxCustomTextEditLookupData::PlaceListArea(const TRect& R) {
  if (FList) FList->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

bool TcxCustomTextEditLookupData::IsMouseOverList(const TPoint& AScreenPoint) {
  if (!FList || !FList->Parent()) return false;
  // The list's bounds are relative to its parent, so the screen point is converted to the parent's
  // coordinates and not to the list's own.
  TPoint p = FList->Parent()->ScreenToClient(AScreenPoint);
  return PtInRect(FList->BoundsRect(), p);
}

void TcxCustomTextEditLookupData::GetDisplayText(const Variant& AKey, AnsiString& AText) {
  AText.clear();
  if (VarIsNull(AKey) || !VarIsNumeric(AKey)) return;
  // The key is compared as 64-bit and narrowed only once it is known to be a valid index;
  // 4294967296 would otherwise become 0 and show the first item. Null and invalid keys give an
  // empty text.
  const Int64 key = AKey.AsInt64();
  if (key >= 0 && key < GetItemCount()) GetItem(int(key), AText);
}

Variant TcxCustomTextEditLookupData::GetItemIndexValue() { return Variant(FCurrentKey); }

void TcxCustomTextEditLookupData::ChangeCurrentKey(const Variant& AKey) {
  // A key that is not a number, null included, clears the selection.
  ChangeCurrentKeyFired(VarIsNumeric(AKey) ? int(AKey.AsInt64()) : -1);
}

bool TcxCustomTextEditLookupData::ChangeCurrentKeyFired(int AKey) {
  const int old = FCurrentKey;
  SetItemIndex(AKey);
  // The lock is set after the index has moved and held while the selection event runs; the guard
  // releases it even if a handler throws.
  FLookupLock = true;
  TScopeExit unlock([this] { FLookupLock = false; });
  bool fire = FCurrentKey != old;
  if (!fire && AKey >= 0 && AKey < GetItemCount()) {
    // The same item, but the editor shows another text: the item's text is applied again.
    AnsiString item;
    // This comparison respects case, so an edit showing "RED" over the item "Red" still gets the
    // item's text again.
    GetItem(AKey, item);
    fire = item != EditText();
  }
  if (fire) DoSelectItem();
  return fire;
}

void TcxCustomTextEditLookupData::SelectItem() {
  if (FListItemIndex == -1) return;
  // Choosing the current item always reapplies its text, once: unless choosing it fired
  // already (another item, or the same one showing another text).
  if (!ChangeCurrentKeyFired(FListItemIndex)) DoSelectItem();
}

void TcxCustomTextEditLookupData::Navigate(TcxEditLookupDataGoDirection ADirection, bool ACycle) {
  const int count = GetItemCount();
  if (count == 0) return;
  // Without a highlighted row the move starts from the chosen item; if that is -1 too, the next
  // item is the first.
  const int start = FListItemIndex != -1 ? FListItemIndex : FCurrentKey;
  TcxCustomTextEditProperties* p = GetProperties();
  const int rows = p ? p->GetDropDownPageRowCount() : 8;
  int index = start;
  switch (ADirection) {
  case egdBegin: index = 0; break;
  case egdEnd: index = count - 1; break;
  case egdNext:
    // At the last item the move wraps to the first only if cycling is on; otherwise it stays.
    if (start >= count - 1) index = ACycle ? 0 : start;
    else index = start + 1;
    break;
  case egdPrev:
    index = start - 1;
    if (index < 0) index = ACycle ? count - 1 : start;
    break;
  case egdPageUp:
    if (start == -1) {
      index = ACycle ? count - 1 : -1;
    } else {
      // A page moves one row less than its size, so one row stays in view: with 8 rows, row 10
      // goes up to 3 and down to 17.
      index = start - rows + 1;
      // A page that overshoots stops at the first row. It wraps to the last only when it started
      // on the first, and page down mirrors this at the other end.
      if (index < 0) index = (ACycle && start == 0) ? count - 1 : 0;
    }
    break;
  case egdPageDown:
    index = start == -1 ? rows - 1 : start + rows - 1;
    if (index >= count) index = (ACycle && start == count - 1) ? 0 : count - 1;
    break;
  }
  // In an open list the move only highlights a row, and the edit's text waits for SelectItem. With
  // the list closed, or with immediate update on, the key changes and the selection event can fire
  // at once.
  if (FList && FList->IsVisible() && !(p && p->ImmediateUpdateText())) SetListItemIndex(index);
  else ChangeCurrentKey(index);
}

void TcxCustomTextEditLookupData::DoSelectItem() {
  if (FOnSelectItem) FOnSelectItem(this);
}
