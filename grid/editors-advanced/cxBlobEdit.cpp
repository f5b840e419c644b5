// The BLOB editor: settings, icons, layout and painting, the popup with its memo or picture
// editor and buttons, and storing the edited value when the popup closes.

#include "grid/editors-advanced/cxBlobEdit.h"

#include <algorithm>
#include <functional>

#include "grid/editors/cxButtons.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// Shows a BLOB value as an icon or a short text and edits memos and pictures in a drop-down popup;
// other kinds are only displayed. Painting takes its text or icon index from ShowBlobValue, which
// Calculate uses for a standalone editor and CalculateDisplayValue for a given value. For the
// popup, DoInitPopup creates the inner editor and buttons, InitializePopupWindow places the
// buttons, and PopupWindowClosed reads the result, stores it and destroys them again. FPopupEditor
// owns the memo or the image, while the properties hold a plain pointer to it as PopupControl.
// FPopupModified carries the fact of an edit from UpdateOkButton to the close.
IMPLEMENT_CLASS_FACTORY(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
BEGIN_PUBLISHED(TcxBlobEditProperties, TcxCustomBlobEditProperties)
  PUBLISH_PROPERTY_DEFAULT(AlwaysSaveData, true)
  PUBLISH_PROPERTY_DEFAULT(BlobEditKind, bekAuto)
  PUBLISH_PROPERTY_DEFAULT(BlobPaintStyle, bpsIcon)
  PUBLISH_PROPERTY_DEFAULT(ImmediatePopup, true)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY_DEFAULT(MemoAutoReplace, false)
  PUBLISH_PROPERTY_DEFAULT(MemoCharCase, ecNormal)
  PUBLISH_PROPERTY_DEFAULT(MemoMaxLength, 0)
  PUBLISH_PROPERTY_DEFAULT(MemoOEMConvert, false)
  PUBLISH_PROPERTY_DEFAULT(MemoScrollBars, ssNone)
  PUBLISH_PROPERTY_DEFAULT(MemoWantReturns, true)
  PUBLISH_PROPERTY_DEFAULT(MemoWantTabs, true)
  PUBLISH_PROPERTY_DEFAULT(MemoWordWrap, true)
  PUBLISH_PROPERTY_DEFAULT(PictureAutoSize, true)
  PUBLISH_PROPERTY_DEFAULT(PictureFilter, "")
  PUBLISH_PROPERTY_DEFAULT(PictureGraphicClassName, "")
  PUBLISH_PROPERTY_DEFAULT(PictureTransparency, gtDefault)
  PUBLISH_DROPDOWN_POPUP_SETTINGS(140, 160)
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_DEFAULT(ShowExPopupItems, true)
  PUBLISH_PROPERTY_DEFAULT(ShowPicturePopup, true)
  PUBLISH_PROPERTY(OnAssignPicture)
  PUBLISH_EDIT_ONBUTTONCLICK
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_DROPDOWN_EVENTS
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxBlobEditProperties, TcxCustomBlobEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxBlobEditViewInfo, TcxCustomDropDownEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
IMPLEMENT_CLASS_FACTORY(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
IMPLEMENT_CLASS_FACTORY(TcxPopupMemo, TcxMemo)
IMPLEMENT_CLASS_FACTORY(TcxPopupImage, TcxImage)
IMPLEMENT_CLASS_FACTORY(TcxCustomBlobEdit, TcxCustomPopupEdit)
IMPLEMENT_CLASS_FACTORY(TcxBlobEdit, TcxCustomBlobEdit)

RESOURCESTRING(cxSBlobMemo, "(MEMO)")
RESOURCESTRING(cxSBlobMemoEmpty, "(memo)")
RESOURCESTRING(cxSBlobPicture, "(PICTURE)")
RESOURCESTRING(cxSBlobPictureEmpty, "(picture)")
RESOURCESTRING(cxSBlobButtonOK, "&OK")
RESOURCESTRING(cxSBlobButtonCancel, "&Cancel")
RESOURCESTRING(cxSBlobButtonClose, "&Close")
RESOURCESTRING(scxSEditRepositoryBlobItem, "BlobEdit|Represents the BLOB editor")

namespace {
// No value: Null, or nothing assigned yet (a new editor).
bool HasNoValue(const Variant& AValue) { return AValue.IsNull() || VarIsEmpty(AValue); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Icons

namespace {
// Two names per kind, the empty state first. The position is the image index, so the order must
// agree with both BlobIconIndex and DrawBlobIcon: index 3 is a memo with a value.
const char* const BlobIconNames[8] = {
    "CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
    "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL",  "CXBMBLOB_OLE"};
constexpr int BlobIconWidth = 18, BlobIconHeight = 16;
// Has to stay the same colour as the clOlive given to AddMasked in GetBlobEditImages; a picture
// pixel drawn in it would become transparent.
constexpr uint32_t Mask = 0xFF808000u; // the image list's transparent colour, olive
constexpr uint32_t Black = 0xFF000000u, Grey = 0xFF808080u, Silver = 0xFFC0C0C0u,
                   White = 0xFFFFFFFFu, Navy = 0xFF000080u, Sky = 0xFFA6CAF0u, Green = 0xFF008000u,
                   Yellow = 0xFFFFFF00u, Red = 0xFFC00000u;

// A small canvas for one icon. It starts filled with Mask, so whatever the drawing leaves
// untouched ends up transparent.
struct TIconArt {
  TImageData D;
  TIconArt() {
    D.Width = BlobIconWidth;
    D.Height = BlobIconHeight;
    D.Pixels.assign(size_t(BlobIconWidth * BlobIconHeight), Mask);
  }
  // Has no range check: X must be 0..17 and Y 0..15.
  void Set(int X, int Y, uint32_t C) { D.Pixels[size_t(Y * BlobIconWidth + X)] = C; }
  // Right and bottom are exclusive, as in a TRect: Fill(11, 4, 14, 7) paints columns 11 to 13 and
  // rows 4 to 6.
  void Fill(int L, int T, int R, int B, uint32_t C) {
    for (int y = T; y < B; ++y)
      for (int x = L; x < R; ++x) Set(x, y, C);
  }
  // Paints the whole rectangle in the line colour and then the inside, one pixel smaller on each
  // side, which leaves a one-pixel border.
  void Frame(int L, int T, int R, int B, uint32_t Line, uint32_t Inside) {
    Fill(L, T, R, B, Line);
    Fill(L + 1, T + 1, R - 1, B - 1, Inside);
  }
};

// An empty value shows its kind's picture in grey, a value in colour.
std::string DrawBlobIcon(int AIndex) {
  // Odd indexes are the icons of a present value, and index / 2 picks the kind: 5 is a picture
  // with a value, 4 the empty one.
  const bool value = AIndex % 2 == 1;
  const uint32_t line = value ? Black : Grey;
  TIconArt a;
  switch (AIndex / 2) {
  case 0: // BLOB: a page of bits
    a.Frame(3, 1, 15, 15, line, White);
    // Every third pixel stays white, and the gaps move one column left from row to row: at y = 3
    // they are at x = 5, 8 and 11, at y = 5 at x = 7 and 10.
    for (int y = 3; y < 13; y += 2)
      for (int x = 5; x < 13; ++x)
        if ((x + y / 2) % 3 != 0) a.Set(x, y, value ? Red : Silver);
    break;
  case 1: // memo: a page of text lines
    a.Frame(3, 1, 15, 15, line, White);
    // The row at y = 11 stops at column 10, like the short last line of a paragraph.
    for (int y = 3; y < 13; y += 2) a.Fill(5, y, y == 11 ? 10 : 13, y + 1, value ? Navy : Silver);
    break;
  case 2: // picture: sky, sun and a hill in a frame
    a.Frame(1, 2, 17, 14, line, value ? Sky : White);
    if (value) {
      a.Fill(11, 4, 14, 7, Yellow);
      // The top of the hill rises one row per column from both edges and is capped at row 6: x = 2
      // gives 12 - 1 = 11, x = 8 gives max(6, 5) = 6, x = 15 gives 11 again. Each column is filled
      // down to row 12, just above the frame's lower line.
      for (int x = 2; x < 16; ++x)
        for (int y = std::max(6, 12 - std::min(x - 1, 16 - x)); y < 13; ++y) a.Set(x, y, Green);
    } else {
      // The same slope as above, but only its top pixel in each column, so the empty picture shows
      // an outline.
      for (int x = 2; x < 16; ++x) a.Set(x, std::max(6, 12 - std::min(x - 1, 16 - x)), Silver);
    }
    break;
  default: // OLE: two linked objects
    a.Frame(1, 1, 10, 10, line, value ? Yellow : White);
    // Drawn second because the two boxes overlap in columns 7 to 9 and rows 6 to 9, where this one
    // must lie in front.
    a.Frame(7, 6, 17, 15, line, value ? Sky : White);
    break;
  }
  return WriteBmp(a.D, 24);
}

} // namespace

// The blob editor: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterBlobEdit() {
  GetRegisteredEditProperties()->Register(&TcxBlobEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryBlobItem));
  RegisterClass(TcxBlobEdit::StaticClass());
}

// The list is built once, on the first call, and belongs to the static pointer; callers must not
// delete it. The resources have to be registered before the loop below loads them by name, and
// adding them in the order of BlobIconNames is what makes BlobIconIndex valid.
TCustomImageList* GetBlobEditImages() {
  static const std::unique_ptr<TImageList> images = [] {
    // The program's bitmap resources of the icons, made by the one reader of them.
    for (int i = 0; i < 8; ++i) RegisterResource(rtBitmap, BlobIconNames[i], DrawBlobIcon(i));
    auto l = std::make_unique<TImageList>(BlobIconWidth, BlobIconHeight);
    for (const char* name : BlobIconNames) {
      TBitmap b;
      b.LoadFromResourceName(0, name);
      l->AddMasked(&b, clOlive);
    }
    return l;
  }();
  return images.get();
}

// Each kind has two neighbouring images, so a picture with a value gives 4 + 1 = 5 and an empty
// memo 2 + 0 = 2. bekBlob and an unresolved bekAuto share 0 and 1.
int BlobIconIndex(TcxBlobEditKind AKind, bool AIsNull) {
  int base = 0;
  switch (AKind) {
  case bekMemo: base = 2; break;
  case bekPict: base = 4; break;
  case bekOle: base = 6; break;
  default: base = 0; break;
  }
  return base + (AIsNull ? 0 : 1);
}

// ---------------------------------------------------------------------------------------------
// Settings

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  // The published list above names 140, 160 and the true of ImmediatePopup again as defaults, so a
  // change to the values here has to be made there as well.
  SetPopupDefaults(250, 200, 160, 140, true);
  SetImmediatePopup(true);
}

void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomBlobEditProperties*>(Source);
  // A source of another class has none of the fields below, so the base class alone decides what
  // can be taken from it.
  if (!src) return TcxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  // Pairs with BeginUpdate on every way out, an exception included; without it the properties
  // would stay locked for updates.
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomPopupEditProperties::Assign(Source);
  FAlwaysSaveData = src->FAlwaysSaveData;
  // Goes through the setter because the kind also decides the look of the first button.
  SetBlobEditKind(src->FBlobEditKind);
  SetBlobPaintStyle(src->FBlobPaintStyle);
  FMemoAutoReplace = src->FMemoAutoReplace;
  FMemoCharCase = src->FMemoCharCase;
  FMemoMaxLength = src->FMemoMaxLength;
  FMemoOEMConvert = src->FMemoOEMConvert;
  FMemoScrollBars = src->FMemoScrollBars;
  FMemoWantReturns = src->FMemoWantReturns;
  FMemoWantTabs = src->FMemoWantTabs;
  FMemoWordWrap = src->FMemoWordWrap;
  FPictureAutoSize = src->FPictureAutoSize;
  FPictureFilter = src->FPictureFilter;
  // Must come after SetBlobEditKind, which may have put "TBitmap" into this field; the source's
  // own name has to win.
  FPictureGraphicClassName = src->FPictureGraphicClassName;
  // A class that was set without a name cannot be found through the name, so it is copied itself.
  if (src->FPictureGraphicClassName.empty() && src->FPictureGraphicClass)
    FPictureGraphicClass = src->FPictureGraphicClass;
  FPictureTransparency = src->FPictureTransparency;
  FShowExPopupItems = src->FShowExPopupItems;
  FShowPicturePopup = src->FShowPicturePopup;
  FOnAssignPicture = src->FOnAssignPicture;
}

TcxCustomEditClass TcxCustomBlobEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxBlobEdit>();
}

TcxCustomEditViewDataClass TcxCustomBlobEditProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxBlobEditViewData>();
}

TcxCustomEditViewInfoClass TcxCustomBlobEditProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxBlobEditViewInfo>();
}

TcxCustomEditPopupWindowClass TcxCustomBlobEditProperties::GetPopupWindowClass() const {
  return TcxCustomEditPopupWindowClass::Of<TcxBlobEditPopupWindow>();
}

int TcxCustomBlobEditProperties::GetSupportedOperations() {
  return Buttons()->Count() > 0 ? 16 : 0;
}

// Turns bekAuto into a concrete kind by asking the data side; the result is never bekAuto. An
// explicit setting wins, and without a provider the value counts as a plain BLOB.
TcxBlobEditKind TcxCustomBlobEditProperties::ResolvedBlobEditKind() {
  if (FBlobEditKind != bekAuto) return FBlobEditKind;
  IcxEditDefaultValuesProvider* provider = GetIDefaultValuesProvider();
  if (!provider) return bekBlob;
  // The mask drops bit 7 before the comparison: 0x83 and 0x03 both give 3, a memo.
  switch (provider->DefaultBlobKind() & 0x7F) {
  case 2: return bekPict;
  case 3: return bekMemo;
  case 4: return bekOle;
  default: return bekBlob;
  }
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (Value == FBlobEditKind) return;
  FBlobEditKind = Value;
  // The drop-down arrow goes to the two kinds CreatePopupEditors can serve. The setting itself is
  // tested, not the resolved kind, so bekAuto gets the ellipsis even where it resolves to a memo.
  if (Buttons()->Count() > 0)
    Buttons()->Items(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  // For properties not owned by an editor, choosing the picture kind replaces any class name set
  // before. A different name must therefore be set after the kind.
  if (Value == bekPict && !dynamic_cast<TcxCustomEdit*>(Owner()))
    FPictureGraphicClassName = "TBitmap";
  Changed();
}

void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle Value) {
  if (Value == FBlobPaintStyle) return;
  FBlobPaintStyle = Value;
  Changed();
}

AnsiString BlobDisplayText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties,
                           bool AEditing) {
  const TcxBlobEditKind kind = AProperties->ResolvedBlobEditKind();
  const bool isString = VarIsStr(AValue);
  // While editing, a memo needs its full text whatever the paint style; the shortened forms below
  // are for display only.
  if (AEditing && kind == bekMemo && isString) return VarToStr(AValue);
  switch (AProperties->BlobPaintStyle()) {
  case bpsDefault:
    if (kind == bekMemo)
      return GetResourceString(HasNoValue(AValue) ? &cxSBlobMemoEmpty : &cxSBlobMemo);
    if (kind == bekPict)
      return GetResourceString(HasNoValue(AValue) ? &cxSBlobPictureEmpty : &cxSBlobPicture);
    return "";
  case bpsText: {
    if (kind != bekMemo || !isString) return "";
    const AnsiString s = VarToStr(AValue);
    // Leading blanks and control characters are skipped before the cut, so a memo that begins with
    // empty lines still shows text: CR LF "Hi" CR LF "you" starts at 2 and becomes "Hi", two
    // blanks, "you". The unsigned cast keeps bytes from 0x80 up from counting as negative, hence
    // as blanks.
    size_t start = 0;
    while (start < s.size() && static_cast<unsigned char>(s[start]) <= ' ') ++start;
    // Cutting first limits the replacement below to the characters shown. For a text of blanks
    // only, start equals the size and substr gives an empty text.
    AnsiString text = s.substr(start, cxBlobTextLimit);
    for (char& c : text)
      if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return text;
  }
  default: return "";
  }
}

void TcxCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText) {
  GetDisplayText(AEditValue, AText, false);
}

void TcxCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText,
                                                 bool AEditing) {
  AText.clear();
  // An empty value has an empty display text here, unlike the painted text, where BlobDisplayText
  // gives "(memo)" or "(picture)" in the bpsDefault style.
  if (HasNoValue(AEditValue)) return;
  switch (ResolvedBlobEditKind()) {
  case bekMemo: AText = BlobDisplayText(AEditValue, this, AEditing); break;
  case bekPict: AText = GetResourceString(&cxSBlobPicture); break;
  case bekOle: AText = "OLE"; break;
  default: AText = "BLOB"; break;
  }
}

// Only a memo whose field is not a BLOB, or that has no provider to ask, is edited by its text; in
// the other cases the value itself is the source.
int TcxCustomBlobEditProperties::GetValueSource(bool) {
  IcxEditDefaultValuesProvider* provider = GetIDefaultValuesProvider();
  if (ResolvedBlobEditKind() == bekMemo && (!provider || !provider->IsBlob())) return evsText;
  return evsValue;
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

void TcxBlobEditViewInfo::Offset(int DX, int DY) {
  TcxCustomDropDownEditViewInfo::Offset(DX, DY);
  // IconRect is a field of this class, so the base class does not move it; without this line the
  // icon would stay behind when the view info is shifted.
  OffsetRect(IconRect, DX, DY);
}

namespace {
// The text or icon a value is painted with.
void ShowBlobValue(TcxCustomBlobEditProperties* P, const Variant& AValue, const AnsiString& AText,
                   TcxBlobEditViewInfo* AViewInfo) {
  const bool icon = P->BlobPaintStyle() == bpsIcon;
  AViewInfo->Text = icon ? AnsiString() : AText;
  AViewInfo->IconIndex = icon ? BlobIconIndex(P->ResolvedBlobEditKind(), HasNoValue(AValue)) : -1;
  AViewInfo->SelLength = 0;
  AViewInfo->RowsLaidOut = false;
}
} // namespace

void TcxBlobEditViewInfo::DrawText(TcxCanvas* ACanvas) {
  // Disabled text gets an embossed look: a highlight copy one pixel to the right and below, then
  // the normal text over it. The colour and the offset must both be restored before the second
  // pass, as the view info is kept for later painting.
  if (!Enabled && !Text.empty()) {
    const TColor color = TextColor;
    Offset(1, 1);
    TextColor = clBtnHighlight;
    TcxCustomDropDownEditViewInfo::DrawText(ACanvas);
    TextColor = color;
    Offset(-1, -1);
  }
  TcxCustomDropDownEditViewInfo::DrawText(ACanvas);
}

void TcxBlobEditViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  if (!ACanvas->RectVisible(Bounds)) return;
  // In a cell smaller than the icon, IconRect reaches beyond the client area; the intersection
  // keeps the icon from painting over the border and the neighbours.
  TRect clip;
  IntersectRect(clip, IconRect, ClientRect);
  DrawClippedImageListGlyph(ACanvas, GetBlobEditImages(), IconIndex, IconRect, clip, Transparent,
                            FillColor, Enabled);
  TcxCustomDropDownEditViewInfo::InternalPaint(ACanvas);
  if (DrawFocusRect) {
    TRect r = ClientRect;
    InflateRect(r, -1, -1);
    // A GDI focus rectangle is combined with the pixels below by XOR using the current colours, so
    // white and black are set first instead of whatever the text pass left.
    ACanvas->Font()->SetColor(clWhite);
    ACanvas->Brush()->SetColor(clBlack);
    ACanvas->DrawFocusRect(r);
  }
}

void TcxBlobEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                    TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                    int AButton, const TPoint& P) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift,
                                           AButton, P);
  auto* vi = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  const TRect& c = vi->ClientRect;
  TCustomImageList* images = GetBlobEditImages();
  // Centres the icon. A client width of 50 gives an offset of (50 - 18) / 2 = 16; a width of 10
  // gives -4, so the icon hangs over on both sides and InternalPaint clips it.
  vi->IconRect.Left = c.Left + (c.Width() - images->Width()) / 2;
  vi->IconRect.Top = c.Top + (c.Height() - images->Height()) / 2;
  vi->IconRect.Right = vi->IconRect.Left + images->Width();
  vi->IconRect.Bottom = vi->IconRect.Top + images->Height();
  // Cleared on each pass, since the view info may still carry the state of an earlier one; only
  // the standalone case below sets it.
  vi->DrawFocusRect = false;
  if (Edit && !IsInplace()) {
    // A standalone editor shows its own value; its colours stay those of its state.
    auto* p = static_cast<TcxCustomBlobEditProperties*>(GetProperties());
    const Variant& value = Edit->EditValue();
    ShowBlobValue(p, value, BlobDisplayText(value, p, false), vi);
    // The focus frame is left out while the popup window exists.
    vi->DrawFocusRect = Edit->IsFocused() && !Edit->HasPopupWindow();
  }
}

void TcxBlobEditViewData::CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& AValue,
                                                TcxCustomEditViewInfo* AViewInfo) {
  auto* p = static_cast<TcxCustomBlobEditProperties*>(GetProperties());
  const AnsiString text =
      p->BlobPaintStyle() == bpsIcon ? AnsiString() : BlobDisplayText(AValue, p, false);
  // The text editor's pass sees the painted text, never the whole value: a memo of megabytes
  // is neither converted nor laid out again for a cell that shows 80 characters of it.
  TcxCustomDropDownEditViewData::CalculateDisplayValue(
      ACanvas, HasNoValue(AValue) ? Null() : Variant(text), AViewInfo);
  // Comes after the base pass so that its results stand: an empty memo was handed on as Null, yet
  // in the bpsDefault style it has to show "(memo)".
  ShowBlobValue(p, AValue, text, static_cast<TcxBlobEditViewInfo*>(AViewInfo));
}

void TcxBlobEditViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                             TSize& Size, const TcxEditSizeLimits& ALimits) {
  auto* p = static_cast<TcxCustomBlobEditProperties*>(GetProperties());
  TcxCustomDropDownEditViewData::GetEditContentSize(
      ACanvas, Variant(BlobDisplayText(AEditValue, p, false)), Size, ALimits);
  // In the icon style the measured text is empty, so the room for the image has to be added
  // separately.
  if (p->BlobPaintStyle() == bpsIcon) Size.cx += GetBlobEditImages()->Width();
}

// ---------------------------------------------------------------------------------------------
// The popup's keys

int BlobPopupKeyResult(Word AKey, TShiftState AShift, bool AMemo, bool AWantReturns,
                       bool AAlwaysSaveData) {
  const bool alt = AShift.Contains(ssAlt);
  if (AKey == VK_ESCAPE) return mrCancel;
  // Keys that merely close the drop-down leave it to AlwaysSaveData whether the edit is kept.
  // Alt+F4 is not matched and goes on to the normal key handling.
  if ((AKey == VK_F4 && !alt) || ((AKey == VK_UP || AKey == VK_DOWN) && alt))
    return AAlwaysSaveData ? mrOk : mrCancel;
  // In a memo that wants returns, plain Enter is a line break and only Ctrl+Enter confirms; for a
  // picture, or a memo without returns, Enter alone is enough.
  if (AKey == VK_RETURN && (!AMemo || !AWantReturns || AShift.Contains(ssCtrl))) return mrOk;
  return 0;
}

void TcxBlobEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(GetEdit());
  if (edit && edit->PopupEditor() && IsShown()) {
    TcxCustomBlobEditProperties* p = edit->Properties();
    const int result = BlobPopupKeyResult(Key, Shift, edit->PopupMemo() != nullptr,
                                          p->MemoWantReturns(), p->AlwaysSaveData());
    if (result != 0) {
      // Marks the key as used before closing begins, so the inner editor does not act on it too.
      Key = 0;
      SetModalResult(result);
      return;
    }
  }
  TcxPopupEditPopupWindow::KeyDown(Key, Shift);
}

// With MemoAutoReplace the character typed to open the popup replaces the whole memo text instead
// of being passed on. A read-only editor takes the ordinary path.
void TcxBlobEditPopupWindow::PopupControlKey(char AKey) {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(GetEdit());
  TcxPopupMemo* memo = edit ? edit->PopupMemo() : nullptr;
  if (memo && edit->Properties()->MemoAutoReplace() && !edit->Properties()->ReadOnly()) {
    memo->InnerMemo()->SetText(AnsiString(1, AKey));
    // Puts the caret behind the new character, so that further typing continues after it.
    memo->SetSelStart(1);
    memo->SetSelLength(0);
    memo->SetModifiedAfterEnter(true);
    // The text was set by code, so the edit is recorded by hand. UpdateOkButton reads this flag;
    // were it not set, OK could stay disabled and PopupWindowClosed could drop the change.
    memo->SetEditModified(true);
    edit->UpdateOkButton(memo);
    return;
  }
  TcxPopupEditPopupWindow::PopupControlKey(AKey);
}

// ---------------------------------------------------------------------------------------------
// The editor

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner)
    : TcxCustomPopupEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxBlobEditProperties>()) {
  // The shown text is made from the value, never from the Name.
  SetControlStyle(ControlStyle() - csSetCaption);
  SetTabStop(true);
}

// Called here, while the properties can still be reached, because DestroyPopupEditors has to clear
// their pointer to the popup editor.
TcxCustomBlobEdit::~TcxCustomBlobEdit() { DestroyPopupEditors(); }

TcxCustomBlobEditProperties* TcxCustomBlobEdit::Properties() const {
  return static_cast<TcxCustomBlobEditProperties*>(ActiveProperties());
}

// Null both without a popup editor and when it is an image; the other methods use this as their
// test for the kind in use.
TcxPopupMemo* TcxCustomBlobEdit::PopupMemo() const {
  return dynamic_cast<TcxPopupMemo*>(FPopupEditor.get());
}

TcxPopupImage* TcxCustomBlobEdit::PopupImage() const {
  return dynamic_cast<TcxPopupImage*>(FPopupEditor.get());
}

// The popup editor comes from DoInitPopup, so this holds only after that call. BLOB and OLE kinds
// get no editor and therefore do not drop down.
bool TcxCustomBlobEdit::CanDropDown() { return FPopupEditor && TcxCustomPopupEdit::CanDropDown(); }

TWinControl* TcxCustomBlobEdit::GetPopupFocusedControl() {
  if (FPopupEditor) return FPopupEditor.get();
  return TcxCustomPopupEdit::GetPopupFocusedControl();
}

void TcxCustomBlobEdit::GetPopupWindowClientPreferredSize(TSize& Size) {
  TcxCustomBlobEditProperties* p = Properties();
  // With PictureAutoSize the popup follows the picture plus four pixels each way: 100 x 60 asks
  // for 104 x 64.
  if (TcxPopupImage* image = PopupImage(); image && p->PictureAutoSize()) {
    Size = TSize{image->Picture()->Width() + 4, image->Picture()->Height() + 4};
    return;
  }
  TcxCustomPopupEdit::GetPopupWindowClientPreferredSize(Size);
}

void TcxCustomBlobEdit::DoInitPopup() {
  // Has to precede the base call, because it creates the control that the properties name as
  // PopupControl.
  CreatePopupEditors();
  TcxCustomPopupEdit::DoInitPopup();
}

void TcxCustomBlobEdit::PopupEditorEditing(TObject*, bool& CanEdit) {
  // Asked at each attempt to edit, so a change of ReadOnly counts even while the popup is open.
  CanEdit = !Properties()->ReadOnly();
}

void TcxCustomBlobEdit::UpdateOkButton(TObject*) {
  // Kept here: the popup editor forgets its own modified state once it validates on leaving
  // (a click on OK takes the focus from it).
  if (FPopupEditor && FPopupEditor->EditModified()) FPopupModified = true;
  // A read-only popup has no OK button. FPopupModified is not taken back here, so once something
  // was changed OK stays enabled until the next popup.
  if (!FOkButton) return;
  FOkButton->SetEnabled(FPopupModified);
  if (FPopupModified) FOkButton->SetDefault(true);
}

void TcxCustomBlobEdit::CreatePopupEditors() {
  TcxCustomBlobEditProperties* p = Properties();
  const TcxBlobEditKind kind = p->ResolvedBlobEditKind();
  if (kind != bekMemo && kind != bekPict) return;
  const bool readOnly = p->ReadOnly();
  // Starts a new editing session; a flag left from the last popup would make PopupWindowClosed
  // store an unchanged value.
  FPopupModified = false;
  if (kind == bekMemo) {
    // An existing memo is used again, while an image left from another kind is released before the
    // memo takes its place.
    if (!PopupMemo()) {
      FPopupEditor.reset();
      auto memo = std::make_unique<TcxPopupMemo>(nullptr);
      memo->SetOnEditing(MakeEvent<&TcxCustomBlobEdit::PopupEditorEditing>(this));
      FPopupEditor = std::move(memo);
    }
    TcxPopupMemo* memo = PopupMemo();
    memo->BlobEdit = this;
    memo->SetTabStop(true);
    memo->SetParent(PopupWindow());
    memo->Style()->SetBorderStyle(ebsNone);
    TcxMemoProperties* mp = static_cast<TcxMemoProperties*>(memo->OwnProperties());
    mp->SetCharCase(p->MemoCharCase());
    mp->SetMaxLength(p->MemoMaxLength());
    mp->SetScrollBars(p->MemoScrollBars());
    mp->SetWantReturns(p->MemoWantReturns());
    mp->SetWantTabs(p->MemoWantTabs());
    mp->SetWordWrap(p->MemoWordWrap());
    mp->SetReadOnly(readOnly);
    if (memo->InnerEdit()) memo->InnerEdit()->SetOEMConvert(p->MemoOEMConvert());
    p->SetPopupSysPanelStyle(true);
    p->SetPopupAutoSize(false);
    // The properties get a plain pointer; FPopupEditor remains the owner, and DestroyPopupEditors
    // must clear the pointer before it frees the memo.
    p->SetPopupControl(memo);
    // Detached while the value is loaded, otherwise the loading itself would reach UpdateOkButton
    // and could count as an edit. The handler is connected again as the last step, after the
    // modified flag is cleared.
    memo->SetOnChange(nullptr);
    // A value that is not a text, Null included, opens as an empty memo.
    memo->SetEditValue(VarIsStr(EditValue()) ? EditValue() : Variant(AnsiString()));
    memo->SetEditModified(false);
    memo->Style()->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
    memo->Style()->SetFont(Style()->Font());
    memo->Style()->SetColor(Style()->Color());
    memo->SetOnChange(MakeEvent<&TcxCustomBlobEdit::UpdateOkButton>(this));
  } else {
    if (!PopupImage()) {
      FPopupEditor.reset();
      auto image = std::make_unique<TcxPopupImage>(nullptr);
      image->SetOnEditing(MakeEvent<&TcxCustomBlobEdit::PopupEditorEditing>(this));
      FPopupEditor = std::move(image);
    }
    TcxPopupImage* image = PopupImage();
    image->BlobEdit = this;
    image->SetTabStop(true);
    image->SetParent(PopupWindow());
    image->Style()->SetBorderStyle(ebsNone);
    TcxCustomImageProperties* ip = image->ActiveImageProperties();
    // As with the memo, loading the picture must not be reported as a change by the user.
    image->SetOnChange(nullptr);
    ip->SetStretch(true);
    ip->SetCustomFilter(p->PictureFilter());
    ip->SetGraphicTransparency(p->PictureTransparency());
    TcxPopupMenuItems items = ip->PopupMenuLayout()->MenuItems();
    // Switching off ShowPicturePopup empties the menu and outranks ShowExPopupItems, which removes
    // just the load and save items.
    if (!p->ShowPicturePopup()) items = TcxPopupMenuItems();
    else if (!p->ShowExPopupItems()) {
      items.Exclude(pmiLoad);
      items.Exclude(pmiSave);
    }
    ip->PopupMenuLayout()->SetMenuItems(items);
    ip->SetReadOnly(readOnly);
    ip->SetGraphicClassName(p->PictureGraphicClassName());
    // The class name goes first; a class set directly is used only if the name yielded none. Both
    // are settled before SetEditValue below loads the picture.
    if (!ip->GraphicClass() && p->PictureGraphicClass())
      ip->SetGraphicClass(p->PictureGraphicClass());
    ip->SetOnAssignPicture(p->OnAssignPicture());
    p->SetPopupControl(image);
    p->SetPopupSysPanelStyle(true);
    image->SetEditValue(EditValue());
    image->SetEditModified(false);
    image->Style()->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
    image->SetOnChange(MakeEvent<&TcxCustomBlobEdit::UpdateOkButton>(this));
    p->SetPopupAutoSize(p->PictureAutoSize());
  }
  CreateButtons();
}

void TcxCustomBlobEdit::CreateButtons() {
  TcxCustomBlobEditProperties* p = Properties();
  const bool readOnly = p->ReadOnly();
  auto make = [this](std::unique_ptr<TcxButton>& AButton) {
    // Buttons that already exist are kept, but parent, font and look are set each time, as the
    // editor's style may have changed since.
    if (!AButton) AButton = std::make_unique<TcxButton>(nullptr);
    AButton->SetParent(PopupWindow());
    AButton->SetUseSystemPaint(false);
    AButton->Font()->Assign(Style()->Font());
    AButton->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  };
  make(FCancelButton);
  FCancelButton->SetCaption(
      GetResourceString(readOnly ? &cxSBlobButtonClose : &cxSBlobButtonCancel));
  FCancelButton->SetCancel(true);
  FCancelButton->SetModalResult(mrCancel);
  // With nothing to confirm there is just a Close button; an OK button from an earlier, editable
  // popup is removed.
  if (readOnly) FOkButton.reset();
  else {
    make(FOkButton);
    FOkButton->SetCaption(GetResourceString(&cxSBlobButtonOK));
    FOkButton->SetModalResult(mrOk);
    // Stays disabled until UpdateOkButton sees the first change.
    FOkButton->SetEnabled(false);
  }
  // A temporary bitmap supplies a canvas to measure the captions with the editor's font, without
  // needing the popup's window.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Style()->Font());
  TCanvas* c = measure.Canvas();
  // Scales the button with the font at 20 to 13, rounded: a text height of 13 gives 20, one of 16
  // gives 25.
  FButtonHeight = MulDiv(c->TextHeight("Wg"), 20, 13);
  // The two digits add room beside the caption. Both buttons share the wider width, so
  // InitializePopupWindow can place them with a single value.
  FButtonWidth = c->TextWidth(FCancelButton->Caption() + "00");
  if (FOkButton) FButtonWidth = std::max(FButtonWidth, c->TextWidth(FOkButton->Caption() + "00"));
  const int h = FButtonHeight, gap = h / 3;
  PopupWindow()->SetSysPanelHeight(h + gap);
  // Keeps the popup wide enough for its buttons. With a width of 60 and a height of 20 the gap is
  // 6, so two buttons need (60 + 6) * 2 = 132, plus a scroll bar's width and 10.
  p->SetPopupMinWidth((FOkButton ? (FButtonWidth + gap) * 2 : FButtonWidth + gap) +
                      GetSystemMetrics(SM_CXVSCROLL) + h / 2);
}

void TcxCustomBlobEdit::InitializePopupWindow() {
  // The Cancel button takes over from the popup's own close button, and this must be known before
  // the base call sets up the window.
  if (FCancelButton) Style()->SetPopupCloseButton(false);
  TcxCustomPopupEdit::InitializePopupWindow();
  if (!FCancelButton) return;
  TcxCustomEditPopupWindow* w = PopupWindow();
  // Read after the base call, so that the frame reflects the window as just initialised.
  const TcxPopupFrameInfo& f = w->GetViewInfo()->Frame;
  const int h = FButtonHeight, width = FButtonWidth, gap6 = h / 6;
  const int corner = f.SizeGripCorner;
  // The corner number is used as two bits: 1 and 3 are on the right, 2 and 3 at the bottom.
  const bool gripRight = f.Sizeable && (corner == 1 || corner == 3);
  const bool bottom = corner == 2 || corner == 3;
  // Keeps the buttons clear of a size grip on the right. With h = 20, gap6 is 3: a client width of
  // 200 and a grip 16 wide give 200 - 19 = 181, without the grip 200 - 6 = 194.
  const int right = w->ClientWidth() - (gripRight ? gap6 + f.SizeGripRect.Width() : 2 * gap6);
  const int panel = f.SysPanelHeight;
  const TRect grip = f.SizeGripRect;
  // Centres the buttons in the system panel, shifted by two pixels towards the window's edge. For
  // a panel of 26 and h = 20 the top is grip.Bottom - 21 at the bottom, or grip.Top + 1 at the
  // top.
  const int top = bottom ? grip.Bottom - h - (panel - h) / 2 + 2 : grip.Top + (panel - h) / 2 - 2;
  const TAnchors anchors = bottom ? TAnchors{akRight, akBottom} : TAnchors{akTop, akRight};
  FCancelButton->SetBounds(right - width, top, width, h);
  FCancelButton->SetAnchors(anchors);
  FCancelButton->SetVisible(true);
  if (FOkButton) {
    // OK stands left of Cancel with a gap of h / 3: for right = 181, width 60 and h = 20, Cancel
    // starts at 121 and OK at 55.
    FOkButton->SetBounds(right - width - h / 3 - width, top, width, h);
    FOkButton->SetAnchors(anchors);
    FOkButton->SetVisible(true);
  }
}

void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  // What the popup editor holds is read before the popup edit takes the editor out of the
  // popup (its window, and the memo's text with it, goes then).
  const int result = PopupWindow()->ModalResult();
  // Either flag is enough: the popup editor's own one may already be cleared by its validation,
  // while FPopupModified depends on a change having been reported.
  const bool modified = FPopupEditor && (FPopupModified || FPopupEditor->EditModified());
  Variant value;
  TGraphicClass graphicClass;
  if (TcxPopupMemo* memo = PopupMemo()) value = Variant(memo->InnerMemo()->Text());
  else if (TcxPopupImage* image = PopupImage()) {
    value = image->EditValue();
    if (TGraphic* g = image->Picture()->Graphic()) graphicClass = g->ClassType();
  }
  // The calls below can run event handlers that destroy this editor, so the guard is asked before
  // its members are used again.
  TcxControlDestroyGuard guard(this);
  {
    LockChangeEvents(true);
    // Declared after the guard, so it runs while the guard still exists; events are unlocked on
    // each way out unless the editor is gone.
    TScopeExit unlock([this, &guard] {
      if (guard.Alive()) LockChangeEvents(false);
    });
    TcxCustomPopupEdit::PopupWindowClosed(Sender);
    if (!guard.Alive()) return;
    TcxCustomBlobEditProperties* p = Properties();
    // OK stores the edit and Cancel discards it; closing in another way stores it only with
    // AlwaysSaveData. DoEditing comes last, so permission to edit is requested only when there is
    // something to store.
    if (modified && (result == mrOk || (result != mrCancel && p->AlwaysSaveData())) &&
        DoEditing()) {
      SetEditValue(value);
      if (graphicClass) p->SetPictureGraphicClass(graphicClass);
      if (!guard.Alive()) return;
      SetEditModified(true);
      if (p->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue();
      if (!guard.Alive()) return;
    }
  }
  // Waits until the base class has finished with the popup. The early returns above skip it
  // because the destructor has then done the same work.
  DestroyPopupEditors();
  ShortRefreshContainer(false);
}

void TcxCustomBlobEdit::DestroyPopupEditors() {
  // Clears PopupControl before the editor is freed, so the properties are not left with a dangling
  // pointer. A control that someone else assigned there is left alone.
  if (TcxCustomBlobEditProperties* p = Properties();
      p && FPopupEditor && p->PopupControl() == FPopupEditor.get())
    p->SetPopupControl(nullptr);
  FOkButton.reset();
  FCancelButton.reset();
  FPopupEditor.reset();
}

void TcxCustomBlobEdit::InternalSetDisplayValue(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
}

void TcxCustomBlobEdit::SynchronizeDisplayValue() {
  TcxCustomPopupEdit::SynchronizeDisplayValue();
  // The painted text or icon depends on the value, so the container is refreshed once the base
  // class has taken it over.
  ShortRefreshContainer(false);
}

void TcxCustomBlobEdit::ApplyPropertiesChange(TObject* Sender) {
  TcxCustomPopupEdit::ApplyPropertiesChange(Sender);
  // Kind and paint style affect what is painted, hence a refresh here too.
  ShortRefreshContainer(false);
}

void TcxCustomBlobEdit::ContainerStyleChanged(TObject* Sender) {
  TcxCustomPopupEdit::ContainerStyleChanged(Sender);
  // Lets an existing popup follow a style change. Only colours and fonts are updated; the button
  // size is measured in CreateButtons and stays as it is until then.
  if (TcxPopupMemo* memo = PopupMemo()) {
    memo->Style()->SetColor(Style()->Color());
    memo->Style()->SetFont(Style()->Font());
  }
  for (TcxButton* b : {FCancelButton.get(), FOkButton.get()})
    if (b) b->Font()->Assign(Style()->Font());
}
