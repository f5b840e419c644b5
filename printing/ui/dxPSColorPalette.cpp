/*
 * Lets the user pick a fill in a small window and writes the choice straight into a background.
 * ShowColorPalette builds the form, hands it the background, applies the options, places it and
 * enters Run, whose loop turns until FResult leaves prRunning. The handlers for clicks and keys
 * change the background and store prChosen, or store prCancelled; a loss of focus ends in Cancel.
 * FResult is thus the link between the handlers and the loop. The form does not own FBackground,
 * which must outlive it. The Palette table gives the colour buttons their order, hints, glyphs and
 * colours.
 */
#include "printing/ui/dxPSColorPalette.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSUIHooks.h"

IMPLEMENT_CLASS(TdxNoFillButton, TSpeedButton)
IMPLEMENT_CLASS(TdxfmColorPalette, TForm)

RESOURCESTRING(sdxPaletteCaption, " Page Background")
RESOURCESTRING(sdxPaletteNoFill, "&No Fill")
RESOURCESTRING(sdxPaletteMoreColors, "&More Colors...")
RESOURCESTRING(sdxPaletteFillEffects, "&Fill Effects...")

namespace {

struct TPaletteEntry {
  const char* Name;
  // A TColor holds blue, green and red from the high byte down: "Red", 0x0004FF, is red 255, green
  // 4, blue 0.
  TColor Color;
};
// The place in the table is the place on the screen. Elsewhere a cell is known by one number, row
// * 8 + column, so the row length of 8 is also built into the tags, FButtons and SyncButtons.
constexpr TPaletteEntry Palette[5][8] = {{{"Black", 0x000000},
                                          {"Brown", 0x003498},
                                          {"Olive Green", 0x003C39},
                                          {"Dark Green", 0x003400},
                                          {"Dark Teal", 0x633400},
                                          {"Dark Blue", 0x840400},
                                          {"Indigo", 0x943431},
                                          {"Gray-80%", 0x313431}},
                                         {{"Dark Red", 0x000484},
                                          {"Orange", 0x006AFF},
                                          {"Dark Yellow", 0x007D7B},
                                          {"Green", 0x008200},
                                          {"Teal", 0x848600},
                                          {"Blue", 0xFF0400},
                                          {"Blue Gray", 0x9C6563},
                                          {"Gray-50%", 0x7B7D7B}},
                                         {{"Red", 0x0004FF},
                                          {"Light Orange", 0x009AFF},
                                          {"Lime", 0x00CF9C},
                                          {"Sea Green", 0x84A242},
                                          {"Aqua", 0xCECF39},
                                          {"Light Blue", 0xFF6531},
                                          {"Violet", 0x840484},
                                          {"Gray-40%", 0x949694}},
                                         {{"Pink", 0xFF04FF},
                                          {"Gold", 0x00CBFF},
                                          {"Yellow", 0x00FFFF},
                                          {"Bright Green", 0x00FF00},
                                          {"Turquoise", 0xFFFF00},
                                          {"Sky Blue", 0xFFCF00},
                                          {"Plum", 0x6B349C},
                                          {"Gray-25%", 0xC6C6C7}},
                                         {{"Rose", 0xCE9EFF},
                                          {"Tan", 0x98CFFF},
                                          {"Light Yellow", 0x98FFFF},
                                          {"Light Green", 0xCEFFCE},
                                          {"Light Turquoise", 0xFFFFCE},
                                          {"Pale Blue", 0xFFCF9C},
                                          {"Lavender", 0xFF9ECE},
                                          {"White", 0xFFFFFF}}};

// Heights of the three stacked panels. The button grid ends at 28 + 5 * 18 = 118, inside the 121
// of the top panel; the two commands below end at 30 + 26 = 56, the whole bottom panel.
constexpr int TopHeight = 121, MiddleHeight = 5, BottomHeight = 56;

// A 16 x 16 glyph: the button face, a button-shadow frame two pixels in, the colour inside it.
TBitmap* ColorGlyph(TColor Color) {
  // The caller owns the returned bitmap. Right and bottom edges of a rectangle are exclusive, so
  // the frame covers pixels 2 to 13 and the colour fills the 10 x 10 square from 3 to 12.
  auto* b = new TBitmap();
  b->SetSize(16, 16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 16, 16));
  c->Brush()->SetColor(clBtnShadow);
  c->FrameRect(Rect(2, 2, 14, 14));
  c->Brush()->SetColor(Color);
  c->FillRect(Rect(3, 3, 13, 13));
  return b;
}

std::unique_ptr<TColorDialog>& PaletteDialog() {
  static std::unique_ptr<TColorDialog> dialog;
  return dialog;
}

} // namespace

// The indices go straight into the table: the caller keeps Row within 0 to 4 and Col within 0 to
// 7.
TColor dxPaletteColor(int Row, int Col) { return Palette[Row][Col].Color; }
AnsiString dxPaletteColorName(int Row, int Col) { return Palette[Row][Col].Name; }

TColorDialog* dxPaletteColorDialog() {
  // Made without an owner, so no palette form takes the dialog with it when it is destroyed. The
  // static pointer owns it; callers must not delete the result.
  if (!PaletteDialog()) PaletteDialog() = std::make_unique<TColorDialog>(nullptr);
  return PaletteDialog().get();
}

// ---------------------------------------------------------------------------------------------

TdxNoFillButton::TdxNoFillButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  SetFlat(true);
  // The group comes before Down: a speed button outside a group cannot stay down. Group 1 is also
  // that of the colour buttons, so pressing one of them releases this one.
  SetGroupIndex(1);
  SetDown(true);
}

void TdxNoFillButton::SetColor(TColor Value) {
  FColor = Value;
  UpdateGlyph();
}

void TdxNoFillButton::SetShowGlyph(bool Value) {
  FShowGlyph = Value;
  UpdateGlyph();
}

// Builds the glyph anew from FColor and the present height. Only the two setters call it, so a
// later change of height does not redraw the square by itself.
void TdxNoFillButton::UpdateGlyph() {
  if (!FShowGlyph) {
    // An empty bitmap takes the glyph away and leaves the caption alone on the face.
    TBitmap none;
    SetGlyph(&none);
    return;
  }
  // Two pixels stay free above and below: a height of 22 gives a square of 18. The lower limit of
  // 1 keeps the bitmap from getting a zero or negative size on a very low button.
  const int side = std::max(1, Height() - 4);
  TBitmap b;
  b.SetSize(side, side);
  // The whole square is filled with the shadow colour first; the fill one pixel smaller on each
  // side then leaves that shadow as the border.
  b.Canvas()->Brush()->SetColor(clBtnShadow);
  b.Canvas()->FillRect(Rect(0, 0, side, side));
  b.Canvas()->Brush()->SetColor(FColor);
  b.Canvas()->FillRect(Rect(1, 1, side - 1, side - 1));
  SetGlyph(&b);
}

void TdxNoFillButton::Paint() {
  TSpeedButton::Paint();
  TRect r = ClientRect();
  // The frame moves further in on screens above 96 dots per inch, from 2 pixels to 4.
  const int inset = Screen->PixelsPerInch() > 96 ? 4 : 2;
  InflateRect(r, -inset, -inset);
  DrawEdge(Canvas()->Handle(), &r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
}

// ---------------------------------------------------------------------------------------------

TdxfmColorPalette::TdxfmColorPalette(TComponent* AOwner) : TForm(AOwner, 0) {
  SetBorderStyle(bsToolWindow);
  SetFormStyle(fsStayOnTop);
  SetKeyPreview(true);
  SetShowHint(true);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetClientWidth(148);
  SetCaption(LoadResString(&sdxPaletteCaption));

  auto panel = [this](const char* Name, int Height) {
    auto* p = new TPanel(this);
    p->SetName(Name);
    p->SetParent(this);
    p->SetBevelOuter(bvNone);
    p->SetCaption("");
    p->SetHeight(Height);
    p->SetAlign(alTop);
    return p;
  };
  pnlBottom = panel("pnlBottom", BottomHeight);
  pnlMiddle = panel("pnlMiddle", MiddleHeight);
  pnlTop = panel("pnlTop", TopHeight);
  // Panels aligned to the top stack by their Top, so these values (0, 121, 126) settle the order
  // whatever order the panels were made in.
  pnlTop->SetTop(0);
  pnlMiddle->SetTop(TopHeight);
  pnlBottom->SetTop(TopHeight + MiddleHeight);

  // Never shown: it only supplies the bounds of the no-fill button.
  bvlNoFillHolder = new TBevel(this);
  bvlNoFillHolder->SetParent(pnlTop);
  bvlNoFillHolder->SetBounds(2, 3, 144, 22);
  bvlNoFillHolder->SetVisible(false);
  FNoFill = new TdxNoFillButton(this);
  FNoFill->SetName("NoFillButton");
  FNoFill->SetParent(pnlTop);
  FNoFill->SetBoundsRect(bvlNoFillHolder->BoundsRect());
  FNoFill->SetCaption(LoadResString(&sdxPaletteNoFill));
  // A negative tag tells ButtonClick that this is no fill; the colour buttons have tags from 0 to
  // 39.
  FNoFill->SetTag(-1);
  FNoFill->SetOnClick(MakeEvent<&TdxfmColorPalette::ButtonClick>(this));
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) {
      auto* b = new TSpeedButton(this);
      b->SetName(("SpeedButton" + IntToStr(r * 8 + c + 1)).c_str());
      b->SetParent(pnlTop);
      // Cells of 18 x 18 without gaps. Row 1, column 5 (Blue) stands at 92, 46, has tag 13 and the
      // name SpeedButton14, as names count from 1.
      b->SetBounds(2 + c * 18, 28 + r * 18, 18, 18);
      b->SetFlat(true);
      b->SetGroupIndex(1);
      b->SetTag(r * 8 + c);
      b->SetHint(Palette[r][c].Name);
      std::unique_ptr<TBitmap> glyph(ColorGlyph(Palette[r][c].Color));
      b->SetGlyph(glyph.get());
      b->SetOnClick(MakeEvent<&TdxfmColorPalette::ButtonClick>(this));
      FButtons[r * 8 + c] = b;
    }

  bvlLine = new TBevel(this);
  bvlLine->SetParent(pnlMiddle);
  bvlLine->SetBounds(25, 0, 97, MiddleHeight);
  bvlLine->SetShape(bsBottomLine);
  sBtnMoreColors = new TSpeedButton(this);
  sBtnMoreColors->SetName("sBtnMoreColors");
  sBtnMoreColors->SetParent(pnlBottom);
  sBtnMoreColors->SetBounds(2, 4, 144, 26);
  sBtnMoreColors->SetFlat(true);
  sBtnMoreColors->SetCaption(LoadResString(&sdxPaletteMoreColors));
  sBtnMoreColors->SetOnClick(MakeEvent<&TdxfmColorPalette::MoreColorsClick>(this));
  sBtnFillEffects = new TSpeedButton(this);
  sBtnFillEffects->SetName("sBtnFillEffects");
  sBtnFillEffects->SetParent(pnlBottom);
  sBtnFillEffects->SetBounds(2, 30, 144, 26);
  sBtnFillEffects->SetFlat(true);
  sBtnFillEffects->SetCaption(LoadResString(&sdxPaletteFillEffects));
  sBtnFillEffects->SetOnClick(MakeEvent<&TdxfmColorPalette::FillEffectsClick>(this));
  // Comes last because it shows or hides the middle and bottom panels, which must exist by then.
  UpdateHeight();
}

TdxfmColorPalette::~TdxfmColorPalette() = default;

void TdxfmColorPalette::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Asks the system to keep the screen image under the window, so that it can be put back when
  // this short-lived window goes.
  Params.WindowClassStyle |= CS_SAVEBITS;
}

// Null is accepted: all buttons then stand up and clicks do nothing.
void TdxfmColorPalette::SetBackground(TdxBackground* Value) {
  FBackground = Value;
  SyncButtons();
}

void TdxfmColorPalette::SyncButtons() {
  // Every button up first (the group keeps one down otherwise), then the one that matches.
  for (TSpeedButton* b : FButtons) {
    // A button that is down in a group ignores SetDown(false) unless the group may be all up, so
    // this permission has to come first.
    b->SetAllowAllUp(true);
    b->SetDown(false);
  }
  FNoFill->SetAllowAllUp(true);
  FNoFill->SetDown(false);
  if (FBackground) {
    if (FBackground->Mode() == bmNone) FNoFill->SetDown(true);
    else if (FBackground->Mode() == bmBrush) {
      // Kept as the start colour for More Colors. In the other modes the former value stays.
      FCurrentColor = FBackground->Brush()->Color();
      // Both sides are turned into RGB before they are compared, so a system colour also finds its
      // button when it looks the same. A colour outside the table leaves every button up.
      for (int i = 0; i < 40; ++i)
        if (ColorToRGB(Palette[i / 8][i % 8].Color) == ColorToRGB(FCurrentColor))
          FButtons[i]->SetDown(true);
    }
  }
  // Takes the permission back, so that a second click on the chosen button does not release it.
  for (TSpeedButton* b : FButtons) b->SetAllowAllUp(false);
  FNoFill->SetAllowAllUp(false);
}

// Sets the two flags directly and adjusts the height once at the end, instead of once for each
// setter.
void TdxfmColorPalette::ApplyData(const TdxBackgroundDlgData& Data) {
  SetBorderStyle(Data.BorderStyle);
  SetCaption(Data.Caption);
  FNoFill->SetCaption(Data.NoFillCaption);
  FNoFill->SetColor(Data.NoFillColor);
  FShowMoreColors = Data.ShowMoreColors;
  FShowFillEffects = Data.ShowFillEffects;
  UpdateHeight();
}

void TdxfmColorPalette::SetShowMoreColors(bool Value) {
  FShowMoreColors = Value;
  UpdateHeight();
}

void TdxfmColorPalette::SetShowFillEffects(bool Value) {
  FShowFillEffects = Value;
  UpdateHeight();
}

// The client height is 121 + 5 + 56 = 182 when at least one command is offered, and 121 when there
// is none.
void TdxfmColorPalette::UpdateHeight() {
  const bool bottom = FShowMoreColors || FShowFillEffects;
  pnlMiddle->SetVisible(bottom);
  pnlBottom->SetVisible(bottom);
  SetClientWidth(148);
  SetClientHeight(TopHeight + (bottom ? MiddleHeight + BottomHeight : 0));
}

// Works with the outer size, so border and height must be final before the call. With a work area
// ending at 1040 and a palette 200 high, a Y of 1000 becomes 840.
void TdxfmColorPalette::PlaceAt(TPoint Pos) {
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int x = Pos.X, y = Pos.Y;
  if (x < work.Left) x = work.Left;
  else if (x + Width() > work.Right) x = work.Right - Width();
  if (y + Height() > work.Bottom) y = work.Bottom - Height();
  SetBounds(x, y, Width(), Height());
}

// Needs a background; the handlers check for one before they call. The update bracket joins mode,
// style and colour into one change, and the result set at the end lets the loop in Run finish.
void TdxfmColorPalette::Choose(TColor Color) {
  FBackground->BeginUpdate();
  FBackground->SetMode(bmBrush);
  FBackground->Brush()->SetStyle(bsSolid);
  FBackground->Brush()->SetColor(Color);
  FBackground->EndUpdate();
  FResult = prChosen;
}

void TdxfmColorPalette::ButtonClick(TObject* Sender) {
  if (!FBackground) return;
  const int tag = static_cast<TComponent*>(Sender)->Tag();
  if (tag < 0) {
    FBackground->SetMode(bmNone);
    FResult = prChosen;
  } else {
    // Undoes the numbering of the constructor: tag 13 gives row 13 / 8 = 1 and column 13 % 8 = 5,
    // Blue.
    Choose(Palette[tag / 8][tag % 8].Color);
  }
}

void TdxfmColorPalette::MoreColorsClick(TObject*) {
  if (!FBackground) return;
  // The palette stays on top, so it has to go before the dialog opens. Hiding it may already store
  // prCancelled through the loss of focus; that does no harm, because the result is written again
  // below before control returns to the loop in Run.
  Hide();
  TColorDialog* dialog = dxPaletteColorDialog();
  dialog->SetColor(FCurrentColor);
  if (dialog->Execute()) Choose(dialog->Color());
  else FResult = prCancelled;
}

void TdxfmColorPalette::FillEffectsClick(TObject*) {
  if (!FBackground) return;
  Hide();
  // Handles the waiting messages, so that the windows beneath can repaint where the palette stood
  // before the next dialog opens.
  Application->ProcessMessages();
  FResult = TdxBackground::EditBackground(FBackground) ? prChosen : prCancelled;
}

void TdxfmColorPalette::Cancel() {
  // Only a running palette can be cancelled. When Run hides the window after a choice, the loss of
  // focus leads here again, and without this test prChosen would turn into prCancelled.
  if (FResult == prRunning) FResult = prCancelled;
  if (Visible()) Hide();
}

void TdxfmColorPalette::KeyDown(Word& Key, TShiftState Shift) {
  // Key-down only: typed characters are no commands here.
  if (Key == VK_ESCAPE || Shift.Contains(ssAlt)) {
    Key = 0;
    Cancel();
    return;
  }
  if (Shift.Empty()) {
    // Letter keys have the code of the capital letter, whatever the state of Caps Lock. A command
    // switched off by its flag falls through to the inherited handling.
    if (Key == 'N') FNoFill->Click();
    else if (Key == 'M' && FShowMoreColors) MoreColorsClick(nullptr);
    else if (Key == 'F' && FShowFillEffects) FillEffectsClick(nullptr);
    else {
      TForm::KeyDown(Key, Shift);
      return;
    }
    Key = 0;
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TdxfmColorPalette::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Typed characters are no commands: the captions' accelerators act through KeyDown, on the
  // key that was pressed, so that a key whose code equals a letter's character runs nothing.
  case CM_DIALOGCHAR: Message.Result = 1; return;
  case WM_KILLFOCUS:
  case WM_CANCELMODE: Cancel(); break;
  case WM_ACTIVATE:
    // Only the low word tells the kind of activation; the high word carries the minimized state.
    if (LoWord(Message.WParam) == WA_INACTIVE) Cancel();
    break;
  // Without a border the palette draws its own: a raised edge two pixels wide.
  case WM_NCCALCSIZE:
    if (BorderStyle() != bsNone) break;
    // With a nonzero WParam the message brings a parameter block whose first rectangle is the
    // window's; otherwise LParam points to that rectangle itself. Two pixels less on each side
    // leave room for the edge drawn in WM_NCPAINT.
    InflateRect(Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : reinterpret_cast<TRect*>(Message.LParam),
                -2, -2);
    Message.Result = 0;
    return;
  case WM_NCPAINT:
    if (BorderStyle() != bsNone) break;
    {
      // The window DC has its origin at the corner of the whole window, not of the client area, so
      // the edge can be drawn from 0, 0. It must be released again.
      HDC dc = GetWindowDC(Handle());
      TRect r(0, 0, Width(), Height());
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      ReleaseDC(Handle(), dc);
    }
    return;
  default: break;
  }
  TForm::Dispatch(Message);
}

bool TdxfmColorPalette::Run() {
  // Reset before Show, so that a result of an earlier run cannot end the loop at once and a cancel
  // during Show still counts.
  FResult = prRunning;
  Show();
  while (FResult == prRunning) {
    Application->HandleMessage();
    // When the application is ending, no choice will come; the loop must not hold it up.
    if (Application->Terminated()) FResult = prCancelled;
  }
  if (Visible()) Hide();
  return FResult == prChosen;
}

bool ShowColorPalette(TdxBackground* Background, TPoint Pos, const TdxBackgroundDlgData* Data) {
  if (!Background) return false;
  std::unique_ptr<TdxfmColorPalette> palette(NewForm<TdxfmColorPalette>(nullptr));
  palette->SetBackground(Background);
  palette->SetLeft(Pos.X);
  palette->SetTop(Pos.Y);
  // The record's captions start empty, so the defaults are filled in here. A caller's record is
  // taken as it is, empty captions included.
  TdxBackgroundDlgData defaults;
  defaults.Caption = LoadResString(&sdxPaletteCaption);
  defaults.NoFillCaption = LoadResString(&sdxPaletteNoFill);
  palette->ApplyData(Data ? *Data : defaults);
  // Placed only now, because ApplyData may change the border and the height from which the
  // position is worked out.
  palette->PlaceAt(Pos);
  return palette->Run();
}

namespace {
// The palette's colour dialog lives until the process ends.
struct TPaletteDialogRelease {
  ~TPaletteDialogRelease() { PaletteDialog().reset(); }
} GRelease;
} // namespace
