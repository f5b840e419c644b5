// The colour combo, the shared colour dialog and the custom colours kept in the registry.

#include <cmath>

#include "platform/classes/ResStrings.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringLists.h"
#include "printing/ui/dxExtCtrls.h"

// Offers colours in an owner-drawn drop-down list where every item carries its colour in its
// object pointer, so selection, lookup and painting all read the item list itself. BuildItems
// fixes the order: auto entry first, pure colours, system colours, custom entry last, and index
// tests elsewhere rely on it. Property changes that alter captions or entries rebuild the list and
// reselect the old colour. A click on the custom entry asks a replaceable procedure for a colour,
// by default one dialog shared by the process, which loads its custom colours when created and
// saves them when released or at exit.
RESOURCESTRING(sdxColorAuto, "Auto")
RESOURCESTRING(sdxColorCustom, "Custom...")
RESOURCESTRING(sdxColorBlack, "Black")
RESOURCESTRING(sdxColorOlive, "Olive")
RESOURCESTRING(sdxColorTeal, "Teal")
RESOURCESTRING(sdxColorGreen, "Green")
RESOURCESTRING(sdxColorMoneyGreen, "Money Green")
RESOURCESTRING(sdxColorLime, "Lime")
RESOURCESTRING(sdxColorNavy, "Navy")
RESOURCESTRING(sdxColorBlue, "Blue")
RESOURCESTRING(sdxColorAqua, "Aqua")
RESOURCESTRING(sdxColorSkyBlue, "Sky Blue")
RESOURCESTRING(sdxColorGray, "Gray")
RESOURCESTRING(sdxColorMediumGray, "Medium Gray")
RESOURCESTRING(sdxColorSilver, "Silver")
RESOURCESTRING(sdxColorMaroon, "Maroon")
RESOURCESTRING(sdxColorPurple, "Purple")
RESOURCESTRING(sdxColorFuchsia, "Fuchsia")
RESOURCESTRING(sdxColorRed, "Red")
RESOURCESTRING(sdxColorCream, "Cream")
RESOURCESTRING(sdxColorYellow, "Yellow")
RESOURCESTRING(sdxColorWhite, "White")
RESOURCESTRING(sdxColorScrollBar, "ScrollBar")
RESOURCESTRING(sdxColorBackground, "Background")
RESOURCESTRING(sdxColorActiveCaption, "Active Caption")
RESOURCESTRING(sdxColorInactiveCaption, "Inactive Caption")
RESOURCESTRING(sdxColorMenu, "Menu")
RESOURCESTRING(sdxColorWindow, "Window")
RESOURCESTRING(sdxColorWindowFrame, "Window Frame")
RESOURCESTRING(sdxColorMenuText, "Menu Text")
RESOURCESTRING(sdxColorWindowText, "Window Text")
RESOURCESTRING(sdxColorCaptionText, "Caption Text")
RESOURCESTRING(sdxColorActiveBorder, "Active Border")
RESOURCESTRING(sdxColorInactiveBorder, "Inactive Border")
RESOURCESTRING(sdxColorAppWorkspace, "App Workspace")
RESOURCESTRING(sdxColorHighlight, "Highlight")
RESOURCESTRING(sdxColorHighlightText, "Highlight Text")
RESOURCESTRING(sdxColorButtonFace, "Button Face")
RESOURCESTRING(sdxColorButtonShadow, "Button Shadow")
RESOURCESTRING(sdxColorGrayText, "Gray Text")
RESOURCESTRING(sdxColorButtonText, "Button Text")
RESOURCESTRING(sdxColorInactiveCaptionText, "Inactive Caption Text")
RESOURCESTRING(sdxColorButtonHighlight, "Button Highlight")
RESOURCESTRING(sdxColor3DDkShadow, "3DDk Shadow")
RESOURCESTRING(sdxColor3DLight, "3DLight")
RESOURCESTRING(sdxColorInfoText, "Info Text")
RESOURCESTRING(sdxColorInfoBk, "InfoBk")

// An owner-drawn list the combo builds itself: the items, the selection and its text follow
// ColorTypes, the entries shown and ColorValue, and the item height follows the font; none of them
// is stored.
BEGIN_PUBLISHED(TdxPSColorCombo, TCustomComboBox)
  PUBLISH_PROPERTY_NOT_STORED(Items)
  PUBLISH_PROPERTY_DEFAULT(Style, csOwnerDrawFixed)
  PUBLISH_PROPERTY_NOT_STORED(ItemHeight)
  PUBLISH_PROPERTY_NOT_STORED(ItemIndex)
  PUBLISH_PROPERTY_NOT_STORED(Text)
  PUBLISH_PROPERTY_DEFAULT(AutoColor, TColor(clWindowText))
  PUBLISH_PROPERTY(AutoColorText)
  PUBLISH_PROPERTY_DEFAULT(ColorTypes, (TdxColorTypes{ctPure, ctSystem}))
  PUBLISH_PROPERTY_DEFAULT(ColorValue, TColor(0))
  PUBLISH_PROPERTY(CustomColorText)
  PUBLISH_PROPERTY_DEFAULT(DropDownCount, 8)
  PUBLISH_PROPERTY_DEFAULT(EndEllipsis, false)
  PUBLISH_PROPERTY_DEFAULT(ShowAutoColor, false)
  PUBLISH_PROPERTY_DEFAULT(ShowColorName, true)
  PUBLISH_PROPERTY_DEFAULT(ShowCustomColor, true)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnGetColorName)
  PUBLISH_PROPERTY(OnGetSelectColorProc)
END_PUBLISHED(TdxPSColorCombo, TCustomComboBox)

const char* const dxPSCustomColorsKey = "Software\\Orvessa\\PrintingSystem\\CustomColors";

namespace {

struct TPureColor {
  const TResStringRec* Name;
  // Bytes run blue, green, red from the high end: Olive, 0x008080, has green and red at 0x80,
  // while Teal, 0x808000, has blue and green.
  TColor Color;
};
// In list order.
const TPureColor PureColors[dxPSPureColorCount] = {
    {&sdxColorBlack, 0x000000},   {&sdxColorOlive, 0x008080},      {&sdxColorTeal, 0x808000},
    {&sdxColorGreen, 0x008000},   {&sdxColorMoneyGreen, 0xC0DCC0}, {&sdxColorLime, 0x00FF00},
    {&sdxColorNavy, 0x800000},    {&sdxColorBlue, 0xFF0000},       {&sdxColorAqua, 0xFFFF00},
    {&sdxColorSkyBlue, 0xF0CAA6}, {&sdxColorGray, 0x808080},       {&sdxColorMediumGray, 0xA4A0A0},
    {&sdxColorSilver, 0xC0C0C0},  {&sdxColorMaroon, 0x000080},     {&sdxColorPurple, 0x800080},
    {&sdxColorFuchsia, 0xFF00FF}, {&sdxColorRed, 0x0000FF},        {&sdxColorCream, 0xF0FBFF},
    {&sdxColorYellow, 0x00FFFF},  {&sdxColorWhite, 0xFFFFFF},
};
// System colour indexes 0 to 24.
const TResStringRec* const SystemColorNames[dxPSSystemColorCount] = {
    &sdxColorScrollBar,
    &sdxColorBackground,
    &sdxColorActiveCaption,
    &sdxColorInactiveCaption,
    &sdxColorMenu,
    &sdxColorWindow,
    &sdxColorWindowFrame,
    &sdxColorMenuText,
    &sdxColorWindowText,
    &sdxColorCaptionText,
    &sdxColorActiveBorder,
    &sdxColorInactiveBorder,
    &sdxColorAppWorkspace,
    &sdxColorHighlight,
    &sdxColorHighlightText,
    &sdxColorButtonFace,
    &sdxColorButtonShadow,
    &sdxColorGrayText,
    &sdxColorButtonText,
    &sdxColorInactiveCaptionText,
    &sdxColorButtonHighlight,
    &sdxColor3DDkShadow,
    &sdxColor3DLight,
    &sdxColorInfoText,
    &sdxColorInfoBk,
};

// Item objects hold the colour itself.
TObject* ColorObject(TColor Color) {
  // Going through uint32_t keeps the top byte of a system colour from being sign-extended on
  // 64-bit builds: 0xFF000005 is stored as exactly that value.
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(static_cast<uint32_t>(Color)));
}
TColor ObjectColor(TObject* Object) {
  // Reverses ColorObject by cutting the pointer back to 32 bits; the pointer is a plain number
  // here and must never be dereferenced or freed.
  return static_cast<TColor>(static_cast<uint32_t>(reinterpret_cast<intptr_t>(Object)));
}

// The RGB value a colour stands for; clNone and clDefault stand for none (-1).
int64_t RGBValue(TColor Color) {
  if (Color == clNone || Color == clDefault) return -1;
  // System colours resolve to what the desktop currently uses, so two different TColor values can
  // compare equal here and stop doing so when the colour scheme changes.
  return ColorToRGB(Color);
}

// Creates the holder on first use and returns its pointer by reference, so callers can fill or
// reset it. The pointer may be empty; dxPSColorDialog is the one that creates the dialog.
std::unique_ptr<TColorDialog>& SharedDialog() {
  // Written back when the process ends.
  struct THolder {
    std::unique_ptr<TColorDialog> Dialog;
    ~THolder() {
      if (Dialog) SaveCustomColors(Dialog.get(), dxPSCustomColorsKey);
    }
  };
  static THolder holder;
  return holder.Dialog;
}

} // namespace

// The index is not checked here or in the two name functions below; callers must stay within 0 to
// the matching count minus one.
TColor dxPSPureColor(int Index) { return PureColors[Index].Color; }
AnsiString dxPSPureColorName(int Index) { return LoadResString(PureColors[Index].Name); }
AnsiString dxPSSystemColorName(int Index) { return LoadResString(SystemColorNames[Index]); }

// Creates the dialog on first call and fills in the stored custom colours once. The holder keeps
// ownership: callers must not delete the result, nor keep it past ReleasedxPSColorDialog.
TColorDialog* dxPSColorDialog() {
  std::unique_ptr<TColorDialog>& dialog = SharedDialog();
  if (!dialog) {
    dialog = std::make_unique<TColorDialog>(nullptr);
    LoadCustomColors(dialog.get(), dxPSCustomColorsKey);
  }
  return dialog.get();
}

void ReleasedxPSColorDialog() {
  std::unique_ptr<TColorDialog>& dialog = SharedDialog();
  if (!dialog) return;
  SaveCustomColors(dialog.get(), dxPSCustomColorsKey);
  // An empty pointer keeps the holder from saving again at exit, and makes the next
  // dxPSColorDialog call build a new dialog from the stored colours.
  dialog.reset();
}

// Turns each registry value into a "name=data" line. The lines gather in a local list and reach
// the dialog only at the end, so a missing key or a failure midway leaves its list untouched,
// whereas an existing key without values empties it.
void LoadCustomColors(TColorDialog* Dialog, const AnsiString& Key) {
  TStringList names, lines;
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(Key)) return;
    reg.GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i) {
      try {
        lines.Add(names.Strings(i) + "=" + reg.ReadString(names.Strings(i)));
      } catch (const ERegistryException&) {
        // A value that is not a string is skipped; the others still load.
      }
    }
  } catch (const ERegistryException&) {
    return; // the store cannot be read: the dialog keeps its list
  }
  Dialog->CustomColors()->Assign(&lines);
}

void SaveCustomColors(TColorDialog* Dialog, const AnsiString& Key) {
  try {
    TRegistry reg;
    // Deleting the key first drops values whose lines are no longer in the dialog's list; writing
    // alone would leave them to be loaded again next time.
    if (reg.KeyExists(Key)) reg.DeleteKey(Key);
    if (!reg.OpenKey(Key, true)) return;
    TStrings* list = Dialog->CustomColors();
    for (int i = 0; i < list->Count(); ++i) {
      const AnsiString& line = list->Strings(i);
      // Splits at the first equals sign: "ColorA=FF0000" is written as value ColorA with data
      // FF0000. A line without the sign has no value name and is skipped.
      const size_t eq = line.find('=');
      if (eq == AnsiString::npos) continue;
      try {
        reg.WriteString(line.substr(0, eq), line.substr(eq + 1));
      } catch (const ERegistryException&) {
        // One value that cannot be written does not keep the others out.
      }
    }
  } catch (const ERegistryException&) {
    // The store cannot be written: the custom colours of this run are not kept.
  }
}

// ---------------------------------------------------------------------------------------------

TdxPSColorCombo::TdxPSColorCombo(TComponent* AOwner)
    : TCustomComboBox(AOwner), FAutoColor(clWindowText),
      FAutoColorText(LoadResString(&sdxColorAuto)),
      FCustomColorText(LoadResString(&sdxColorCustom)) {
  SetStyle(csOwnerDrawFixed);
  UpdateItemHeight();
  BuildItems();
}

// Replaces all items and selects the first one, so a caller that wants the old selection must read
// the colour beforehand, as RebuildItems does.
void TdxPSColorCombo::BuildItems() {
  TStrings* items = Items();
  items->BeginUpdate();
  items->Clear();
  if (FShowAutoColor) items->AddObject(FAutoColorText, ColorObject(FAutoColor));
  if (FColorTypes.Contains(ctPure))
    for (int i = 0; i < dxPSPureColorCount; ++i)
      items->AddObject(dxPSPureColorName(i), ColorObject(PureColors[i].Color));
  // A system colour is its index with the top byte set to 0xFF: index 8, Window Text, becomes
  // 0xFF000008.
  if (FColorTypes.Contains(ctSystem))
    for (int i = 0; i < dxPSSystemColorCount; ++i)
      items->AddObject(dxPSSystemColorName(i), ColorObject(TColor(0xFF000000u | unsigned(i))));
  // The custom entry starts with clNone, meaning no colour chosen yet; SetColorValue or
  // SelectCustomColor fills it in later.
  if (FShowCustomColor) items->AddObject(FCustomColorText, ColorObject(clNone));
  items->EndUpdate();
  SetItemIndex(items->Count() > 0 ? 0 : -1);
}

void TdxPSColorCombo::CreateWnd() {
  // The items are built again with the window; the colour selected before is selected again
  // (by its RGB value), and a custom colour no item holds goes back into the custom entry.
  const TColor kept = FKeptColor != clNone ? FKeptColor : ColorValue();
  // The kept colour serves one window creation; clearing it makes the next one start from the
  // selection of that moment.
  FKeptColor = clNone;
  TCustomComboBox::CreateWnd();
  RestoreItems(kept);
}

void TdxPSColorCombo::RestoreItems(TColor Kept) {
  BuildItems();
  // clNone means there was no colour to restore, so the first item stays selected.
  if (Kept == clNone) return;
  const int i = FindColorIndex(Kept);
  if (i >= 0) SetItemIndex(i);
  else SetColorValue(Kept);
}

// With a window, the colour is stored in FKeptColor and the items are rebuilt by CreateWnd.
// Without one, ColorValue is read as the argument, before RestoreItems clears the list.
void TdxPSColorCombo::RebuildItems() {
  if (HandleAllocated()) {
    FKeptColor = ColorValue();
    RecreateWnd();
    return;
  }
  RestoreItems(ColorValue());
}

void TdxPSColorCombo::UpdateItemHeight() {
  // Font heights may be negative, hence the absolute value. A height of -13 gives 19.5, rounded to
  // 20; a height of 6 gives 9, raised to the minimum of 10.
  const int fontHeight = std::abs(Font()->Height());
  SetItemHeight(std::max(10, int(std::lround(fontHeight * 1.5))));
}

void TdxPSColorCombo::FontChanged(TObject* Sender) {
  TCustomComboBox::FontChanged(Sender);
  UpdateItemHeight();
}

// Properties ------------------------------------------------------------------------------------

void TdxPSColorCombo::SetAutoColor(TColor Value) {
  if (!SetIfChanged(FAutoColor, Value)) return;
  // The caption does not change, so the colour of item 0 is replaced in place and the selection
  // survives without a rebuild.
  if (FShowAutoColor && Items()->Count() > 0) {
    SetItemColor(0, Value);
    Invalidate();
  }
}

void TdxPSColorCombo::SetAutoColorText(const AnsiString& Value) {
  // Captions are copied into the items, so a shown entry needs a rebuild; a hidden one picks up
  // the new text when BuildItems next adds it.
  if (SetIfChanged(FAutoColorText, Value) && FShowAutoColor) RebuildItems();
}

void TdxPSColorCombo::SetCustomColorText(const AnsiString& Value) {
  if (SetIfChanged(FCustomColorText, Value) && FShowCustomColor) RebuildItems();
}

void TdxPSColorCombo::SetColorTypes(TdxColorTypes Value) {
  // An empty set turns into pure colours before the comparison, so assigning it to a combo that
  // already shows just those changes nothing.
  if (Value.Empty()) Value = TdxColorTypes{ctPure};
  if (SetIfChanged(FColorTypes, Value)) RebuildItems();
}

void TdxPSColorCombo::SetShowAutoColor(bool Value) {
  if (SetIfChanged(FShowAutoColor, Value)) RebuildItems();
}

void TdxPSColorCombo::SetShowCustomColor(bool Value) {
  if (SetIfChanged(FShowCustomColor, Value)) RebuildItems();
}

void TdxPSColorCombo::SetShowColorName(bool Value) {
  if (SetIfChanged(FShowColorName, Value)) Invalidate();
}

void TdxPSColorCombo::SetEndEllipsis(bool Value) {
  if (SetIfChanged(FEndEllipsis, Value)) Invalidate();
}

TColor TdxPSColorCombo::ItemColor(int Index) const {
  // No selection (-1) yields clNone, the same answer as a custom entry that has not been filled.
  if (Index < 0 || Index >= Items()->Count()) return clNone;
  return ObjectColor(Items()->Objects(Index));
}

void TdxPSColorCombo::SetItemColor(int Index, TColor Color) {
  Items()->SetObjects(Index, ColorObject(Color));
}

bool TdxPSColorCombo::IsCustomIndex(int Index) const {
  // The test for a negative index matters in an empty list, where Count() - 1 is -1 and would
  // match "no selection".
  return FShowCustomColor && Index >= 0 && Index == Items()->Count() - 1;
}

TColor TdxPSColorCombo::ColorValue() const { return ItemColor(ItemIndex()); }

// Compares exact values, so clWindow and plain white stay distinct even on a white desktop. A
// colour no item holds overwrites the custom entry; if that entry is hidden, the selection stays
// as it was.
void TdxPSColorCombo::SetColorValue(TColor Value) {
  for (int i = 0; i < Items()->Count(); ++i)
    if (ItemColor(i) == Value) {
      SetItemIndex(i);
      return;
    }
  if (!FShowCustomColor) return;
  const int custom = Items()->Count() - 1;
  SetItemColor(custom, Value);
  SetItemIndex(custom);
  Invalidate();
}

// Unlike SetColorValue, compares resolved RGB values, and the lowest index wins. clNone and
// clDefault both map to -1, so either one finds an unfilled custom entry.
int TdxPSColorCombo::FindColorIndex(TColor AColor) const {
  const int64_t wanted = RGBValue(AColor);
  for (int i = 0; i < Items()->Count(); ++i)
    if (RGBValue(ItemColor(i)) == wanted) return i;
  return -1;
}

void TdxPSColorCombo::GetColorName(int Index, AnsiString& AName) {
  AName = Index >= 0 && Index < Items()->Count() ? Items()->Strings(Index) : AnsiString();
  // The handler receives the item's caption in AName and may replace it; the result is what
  // DrawItem paints.
  if (!FOnGetColorName) return;
  const TdxColorKind kind = IsAutoIndex(Index)     ? ckAuto
                            : IsCustomIndex(Index) ? ckCustom
                                                   : ckNormal;
  FOnGetColorName(this, Index, ItemColor(Index), kind, AName);
}

// Choosing a custom colour ----------------------------------------------------------------------

bool TdxPSColorCombo::DefaultSelectColor(TColor& AColor) {
  TColorDialog* dialog = dxPSColorDialog();
  // The dialog needs a real colour to start from, so an unfilled custom entry opens it on black.
  // On cancel AColor is left untouched.
  dialog->SetColor(AColor == clNone ? clBlack : AColor);
  if (!dialog->Execute()) return false;
  AColor = dialog->Color();
  return true;
}

void TdxPSColorCombo::GetSelectColorProc(TdxSelectColorProc& AProc) {
  AProc = TdxSelectColorProc::Bind<&TdxPSColorCombo::DefaultSelectColor>(this);
  // The default is bound first, so a handler may keep it, replace it or clear it; a cleared
  // procedure makes SelectCustomColor do nothing.
  if (FOnGetSelectColorProc) FOnGetSelectColorProc(this, AProc);
}

// Expects the custom entry to be selected, which Click checks, because the final step writes the
// chosen colour into the current item. If some item already holds exactly that colour, it is
// selected instead: choosing 0x0000FF while pure colours are shown moves to Red and leaves the
// custom entry's colour alone.
void TdxPSColorCombo::SelectCustomColor() {
  const TColor before = ColorValue();
  TdxSelectColorProc pick;
  GetSelectColorProc(pick);
  if (!pick) return;
  TColor chosen = before;
  if (!pick(chosen)) {
    SetColorValue(before);
    return;
  }
  for (int i = 0; i < Items()->Count(); ++i)
    if (ItemColor(i) == chosen) {
      if (i != ItemIndex()) SetItemIndex(i);
      return;
    }
  SetItemColor(ItemIndex(), chosen);
  Invalidate();
}

void TdxPSColorCombo::Click() {
  // The colour is settled before the inherited Click, so whatever that triggers already sees the
  // final ColorValue.
  if (IsCustomIndex(ItemIndex())) SelectCustomColor();
  TCustomComboBox::Click();
}

// Drawing ---------------------------------------------------------------------------------------

void TdxPSColorCombo::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem()) {
    TCustomComboBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas* canvas = Canvas();
  // The colours the class library prepares for an owner-drawn item.
  const bool selected = State.Contains(odSelected);
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  canvas->FillRect(Rect);
  TRect r = Rect;
  InflateRect(r, -2, -2);
  // The auto and custom entries keep their captions even when names are off, since a swatch alone
  // would not tell what they are.
  const bool named = FShowColorName || IsAutoIndex(Index) || IsCustomIndex(Index);
  const bool rtl = UseRightToLeftAlignment();
  TRect swatch = r, text = r;
  // With a caption the swatch is 22 pixels wide with a 6 pixel gap. For an item from 0 to 150, the
  // inset area is 2 to 148: the swatch takes 2 to 24 and text starts at 30, or right-to-left, 126
  // to 148 with text ending at 120. Without a caption the swatch fills the area.
  if (named) {
    if (rtl) {
      swatch.Left = r.Right - 22;
      text.Right = swatch.Left - 6;
    } else {
      swatch.Right = r.Left + 22;
      text.Left = swatch.Right + 6;
    }
  }
  const TColor color = ItemColor(Index);
  // Remembers the background colour, since the swatch changes the brush; style and colour are both
  // put back before the caption is drawn.
  const TColor brush = canvas->Brush()->Color();
  canvas->Pen()->SetColor(clBtnShadow);
  if (IsAutoIndex(Index)) {
    canvas->Brush()->SetColor(FAutoColor);
  } else if (color == clNone && FShowAutoColor) {
    canvas->Brush()->SetStyle(bsClear);
  } else {
    canvas->Brush()->SetColor(color == clNone ? clWindow : color);
  }
  canvas->Rectangle(swatch);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(brush);
  if (named) {
    AnsiString name;
    GetColorName(Index, name);
    SetBkMode(canvas->Handle(), TRANSPARENT);
    if (!Enabled()) canvas->Font()->SetColor(clInactiveCaptionText);
    // DT_NOPREFIX draws an ampersand in a name as it is instead of underlining the next letter.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (FEndEllipsis ? DT_END_ELLIPSIS : 0u);
    if (rtl) flags |= DT_RIGHT | DT_RTLREADING;
    DrawText(canvas->Handle(), name.c_str(), int(name.size()), &text, flags);
  }
  // Each item paints its own half of the line: with rows 20 pixels high, item 0 draws at y 19 and
  // item 1 at y 20. The closed box is left out.
  if (FShowAutoColor && !State.Contains(odComboBoxEdit) && (Index == 0 || Index == 1)) {
    // The auto entry is set apart from the colours by a line.
    const int y = Index == 0 ? Rect.Bottom - 1 : Rect.Top;
    canvas->Pen()->SetColor(clWindowText);
    canvas->MoveTo(r.Left, y);
    canvas->LineTo(r.Right, y);
  }
}

// Selection -------------------------------------------------------------------------------------

void TdxPSColorCombo::KeyDown(Word& Key, TShiftState Shift) {
  // Read before the inherited handler, which receives Key by reference and could change it or the
  // list's state. Enter on a closed combo thus opens the colour choice again for the custom entry.
  const bool closedEnter = Key == VK_RETURN && !DroppedDown();
  TCustomComboBox::KeyDown(Key, Shift);
  if (closedEnter && IsCustomIndex(ItemIndex())) Click();
}

namespace {
// Posted when the list closed with a choice: the click follows the choice's own notification.
constexpr UINT CM_COLORCOMBOCLICK = WM_APP + 0x3E1;
} // namespace

void TdxPSColorCombo::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_COLORCOMBOCLICK) {
    if (FListChoice) {
      // Cleared before Click, which may open a modal dialog that runs its own message loop; a
      // second posted message then finds nothing to do.
      FListChoice = false;
      Click();
    }
    return;
  }
  if (Message.Msg != CN_COMMAND) {
    TCustomComboBox::Dispatch(Message);
    return;
  }
  switch (HiWord(Message.WParam)) {
  case CBN_SELCHANGE:
    // The choice has put the caption into the text: OnChange fires, and a click waits for the
    // list to close.
    Change();
    return;
  case CBN_DROPDOWN:
    // Sizes the list to show all items without scrolling, replacing any DropDownCount set earlier.
    SetDropDownCount(Items()->Count());
    FListDropped = true;
    DropDown();
    return;
  case CBN_SELENDOK:
    // Only a choice made after the list dropped down counts; a selection accepted with the list
    // closed leaves FListChoice false and causes no click here.
    FListChoice = FListDropped;
    FListDropped = false;
    return;
  case CBN_SELENDCANCEL:
    FListDropped = false;
    FListChoice = false;
    return;
  case CBN_CLOSEUP:
    CloseUp();
    // Posting lets the messages still being handled for this choice finish first, so a colour
    // dialog does not open in the middle of the list's closing.
    if (FListChoice && HandleAllocated()) PostMessage(Handle(), CM_COLORCOMBOCLICK, 0, 0);
    return;
  default: TCustomComboBox::Dispatch(Message); return;
  }
}
