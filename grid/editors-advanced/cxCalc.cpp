/*
 * Implements a calculator that computes as each operator is pressed, and a number editor that has
 * it as drop-down. Keys and mouse clicks all end in ExecuteCalcButton. The current operand exists
 * only as display text, read by GetCalcValue and written by SetCalcValue; FState tells whether the
 * next digit starts a number (csFirst), extends it (csValid) or is refused (csError). In the popup
 * calculator the display is the editor's inner text, so typing and buttons work on the same
 * number. DoInitPopup sizes the calculator before it shows, and PopupWindowClosed cleans up a
 * remaining error.
 */
#include "grid/editors-advanced/cxCalc.h"

#include <cfloat>
#include <cmath>

#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// This text is also a marker: CalcError puts it in the display and PopupWindowClosed recognises a
// failed calculation by comparing the editor's text with it.
RESOURCESTRING(scxSCalcError, "Error")

RESOURCESTRING(scxSEditRepositoryCalcItem,
               "CalcEdit|Represents an edit control with a dropdown calculator window")

IMPLEMENT_CLASS_FACTORY(TcxCustomCalculator, TcxControl)
IMPLEMENT_CLASS_FACTORY(TcxPopupCalculator, TcxCustomCalculator)
IMPLEMENT_CLASS_FACTORY(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
BEGIN_PUBLISHED(TcxCalcEditProperties, TcxCustomCalcEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(true)
  PUBLISH_DROPDOWN_BUTTONGLYPH
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY_DEFAULT(Precision, 13)
  PUBLISH_PROPERTY_DEFAULT(QuickClose, false)
  PUBLISH_EDIT_READONLY
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_PROPERTY(OnCloseUp)
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_PROPERTY(OnInitPopup)
  PUBLISH_PROPERTY(OnPopup)
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxCalcEditProperties, TcxCustomCalcEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomCalcEdit, TcxCustomPopupEdit)
// The value as a number, stored unless the edit value is Null.
BEGIN_PUBLISHED(TcxCalcEdit, TcxCustomCalcEdit)
  PUBLISH_PROPERTY_STORED(Value, IsEditValueStored)
END_PUBLISHED(TcxCalcEdit, TcxCustomCalcEdit)

namespace {
struct TButtonText {
  const char* Caption;
  TColor Color;
};
// Indexed by TcxCalcButtonKind in LayoutButtons, so the rows must stay in the order of that
// enumeration. A TColor keeps red in its low byte: 0x0000FF is red and 0xFF0000 is blue.
const TButtonText ButtonTexts[CalcButtonCount] = {
    {"Back", TColor(0x000080)}, {"CE", TColor(0x000080)},  {"C", TColor(0x000080)},
    {"MC", TColor(0x0000FF)},   {"MR", TColor(0x0000FF)},  {"MS", TColor(0x0000FF)},
    {"M+", TColor(0x0000FF)},   {"0", TColor(0xFF0000)},   {"1", TColor(0xFF0000)},
    {"2", TColor(0xFF0000)},    {"3", TColor(0xFF0000)},   {"4", TColor(0xFF0000)},
    {"5", TColor(0xFF0000)},    {"6", TColor(0xFF0000)},   {"7", TColor(0xFF0000)},
    {"8", TColor(0xFF0000)},    {"9", TColor(0xFF0000)},   {"+/-", TColor(0xFF0000)},
    {",", TColor(0xFF0000)},    {"/", TColor(0x0000FF)},   {"*", TColor(0x0000FF)},
    {"-", TColor(0x0000FF)},    {"+", TColor(0x0000FF)},   {"sqrt", TColor(0x800000)},
    {"%", TColor(0x800000)},    {"1/x", TColor(0x800000)}, {"=", TColor(0x0000FF)},
};

} // namespace

// The calculator editor: its properties class in the editors' registry, its control class with the
// form reader.
void RegisterCalcEdit() {
  GetRegisteredEditProperties()->Register(&TcxCalcEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryCalcItem));
  RegisterClass(TcxCalcEdit::StaticClass());
}

namespace {

// Relies on the four arithmetic kinds standing together in the enumeration, from cbDiv to cbAdd; a
// kind inserted between them would count as arithmetic too.
bool IsArithmetic(TcxCalcButtonKind K) { return K >= cbDiv && K <= cbAdd; }
bool IsOperator(TcxCalcButtonKind K) { return IsArithmetic(K) || K == cbPercent || K == cbEqual; }
} // namespace

TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner, false) {
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  TcxControlKeys keys;
  keys.Include(cxkAll).Include(cxkArrows).Include(cxkChars).Include(cxkTab);
  SetKeys(keys);
  // A button's kind equals its index, which lets ButtonAt turn an index into a kind and the other
  // methods use a kind as an index.
  for (int i = 0; i < CalcButtonCount; ++i) FButtons[i].Kind = TcxCalcButtonKind(i);
  // The buttons are laid out once here; later layouts (every resize) keep the engine's state.
  LayoutButtons();
  // Sets only the engine's fields and leaves the display alone, which in the popup calculator
  // belongs to an editor not linked yet.
  ResetCalculator();
  UpdateMemoryButtons();
  SetBounds(Left(), Top(), FCalcWidth, FCalcHeight);
}

TcxCustomCalculator::~TcxCustomCalculator() = default;

// ---------------------------------------------------------------------------------------------
// Engine

long double TcxCustomCalculator::GetCalcValue() {
  if (FState == csError) return 0;
  AnsiString text;
  GetCalcDisplay(text);
  text = Trim(text);
  if (text.empty()) text = "0";
  Extended v = 0;
  if (!TryStrToFloat(text, v)) return 0;
  return v;
}

void TcxCustomCalculator::SetCalcValue(long double AValue) {
  // A result that a double cannot hold would give a text that reads back as no number (inf,
  // nan) or a value no caller can store: it is an error like a division by zero.
  if (!std::isfinite(AValue) || std::fabs(AValue) > (long double)DBL_MAX) return CalcError();
  // General format with Precision significant digits, but at least two, so a precision of 0 or 1
  // still gives a usable number.
  const AnsiString text = FloatToStrF(AValue, ffGeneral, std::max(2, FPrecision), 0);
  AnsiString shown;
  GetCalcDisplay(shown);
  // An unchanged text is not written again: the popup calculator would otherwise mark its editor
  // modified, and OnDisplayChange would fire for nothing.
  if (text == shown) return;
  SetCalcDisplay(text);
  if (FOnDisplayChange) FOnDisplayChange(this);
}

// Starts a new operand if the display still shows a result or an operator's left side, and does
// nothing while a number is being entered. Callers must read the display again afterwards, because
// it may have become "0".
void TcxCustomCalculator::BeginNumber() {
  if (FState != csFirst) return;
  FState = csValid;
  SetCalcDisplay("0");
}

// Overwrites the display with the error text and locks the engine: from here ExecuteCalcButton
// accepts only C and CE, until one of them or LeaveError changes the state.
void TcxCustomCalculator::CalcError() {
  FState = csError;
  SetCalcDisplay(GetResourceString(&scxSCalcError));
  if (FBeepOnError) MessageBeep(0);
  if (FOnError) FOnError(this);
}

// Leaves FAccumulator as it is. With cbEqual as the operator nothing is pending, so the old
// accumulator is not used before the next operator replaces it.
void TcxCustomCalculator::ResetCalculator() {
  FOperator = cbEqual;
  FState = csFirst;
  FMemory = 0;
}

// Ends the error state without touching the display or the memory. The caller must have replaced
// the error text already, as PopupWindowClosed does by setting the value to 0.
void TcxCustomCalculator::LeaveError() {
  if (FState != csError) return;
  FState = csFirst;
  FOperator = cbEqual;
}

// A memory of 0 counts as empty. Only the flags change here, so a caller that wants the new look
// at once must also invalidate the two buttons.
void TcxCustomCalculator::UpdateMemoryButtons() {
  FButtons[cbMC].Disabled = FMemory == 0;
  FButtons[cbMR].Disabled = FMemory == 0;
}

void TcxCustomCalculator::InvalidateButton(TcxCalcButtonKind AKind) {
  // The range test lets callers pass cbNone, for instance when no button was hot. The handle test
  // keeps a control without a window from being asked to repaint.
  if (AKind < CalcButtonCount && HandleAllocated()) InvalidateRect(FButtons[AKind].Bounds, false);
}

// Performs one button. OnButtonClick fires first, even for a kind the engine then refuses; in the
// error state everything but C and CE only repeats the error.
void TcxCustomCalculator::ExecuteCalcButton(TcxCalcButtonKind AKind) {
  if (FOnButtonClick) FOnButtonClick(this, AKind);
  if (AKind >= cbNone) return;
  if (FState == csError && AKind != cbClear && AKind != cbCancelEntry) return CalcError();
  const TcxCalcState before = FState;
  AnsiString display;
  GetCalcDisplay(display);
  const char sep = FormatSettings.DecimalSeparator;
  switch (AKind) {
  case cbDecimal:
    // Turns a display waiting for a new number into "0", so the separator gives "0." and not a
    // bare separator. A second separator in the same number is ignored.
    BeginNumber();
    GetCalcDisplay(display);
    if (display.find(sep) == AnsiString::npos) SetCalcDisplay(display + sep);
    break;
  case cbBack:
    // A finished result is not shortened digit by digit: BeginNumber replaces it with "0" first.
    // While a number is being entered, "12" becomes "1", and "7" or "-7" becomes "0", so neither
    // an empty text nor a lone minus is left.
    BeginNumber();
    GetCalcDisplay(display);
    if (Length(display) <= 1 || (Length(display) == 2 && display[0] == '-')) SetCalcDisplay("0");
    else SetCalcDisplay(display.substr(0, display.size() - 1));
    break;
  case cbSign: SetCalcValue(-GetCalcValue()); break;
  case cbCancelEntry:
  case cbClear:
    // C and CE act alike: both show 0 and drop the pending operator, and neither clears the
    // memory. Setting csFirst is also what ends an error.
    FState = csFirst;
    SetCalcValue(0);
    FOperator = cbEqual;
    break;
  case cbSqrt:
  case cbRev: {
    // With an operator pending, the result must count as its right operand: 2 + 9 sqrt = gives 2 +
    // 3 = 5. Without one, csFirst makes the next digit start a new number. The state is set before
    // the calculation, because CalcError may set csError and that must stand.
    FState = IsArithmetic(FOperator) ? csValid : csFirst;
    const long double v = GetCalcValue();
    if (AKind == cbSqrt) {
      if (v < 0) CalcError();
      else SetCalcValue(std::sqrt(v));
    } else if (v == 0) CalcError();
    else SetCalcValue(1.0L / v);
    break;
  }
  case cbMP:
  case cbMS: {
    // The stored number stays in the display, but the next digit replaces it instead of being
    // appended.
    FState = csFirst;
    const long double v = GetCalcValue();
    FMemory = AKind == cbMP ? FMemory + v : v;
    UpdateMemoryButtons();
    InvalidateButton(cbMC);
    InvalidateButton(cbMR);
    break;
  }
  case cbMR:
    // Going through csFirst and BeginNumber discards a half-typed number and leaves csValid, so
    // the recalled value counts as entered: with 5 in memory, 2 + MR = gives 7.
    FState = csFirst;
    BeginNumber();
    SetCalcValue(FMemory);
    break;
  case cbMC:
    FMemory = 0;
    UpdateMemoryButtons();
    InvalidateButton(cbMC);
    InvalidateButton(cbMR);
    break;
  default:
    if (AKind >= cbNum0 && AKind <= cbNum9) {
      BeginNumber();
      GetCalcDisplay(display);
      // The placeholder zero is dropped so that 0 followed by 5 reads "5", not "05".
      if (display == "0") display = "";
      // The limit allows for the minus sign: with a precision of 13, an unsigned text may grow to
      // 13 characters and one with a leading minus to 14. The decimal separator takes up one of
      // them.
      const size_t minus = display.find('-');
      const int p = minus == AnsiString::npos ? 0 : int(minus) + 1;
      if (Length(display) < p + std::max(2, FPrecision)) {
        SetCalcDisplay(display + char('0' + (AKind - cbNum0)));
      } else {
        if (display.empty()) SetCalcDisplay("0");
        if (FBeepOnError) MessageBeep(0);
      }
    } else if (IsOperator(AKind)) {
      // The pending operator is applied only if an operand was entered since the last one. In 5 +
      // * 2 = the * finds csFirst and merely replaces the +, so the result is 10.
      if (before == csValid) {
        // Set before the calculation so that a csError from CalcError or SetCalcValue is not
        // overwritten.
        FState = csFirst;
        long double v = GetCalcValue();
        const long double a = FAccumulator;
        // Percent depends on the pending operator. In 200 + 10 % the 10 becomes 200 * 10 / 100 =
        // 20 and the result is 220; in 200 * 10 % it becomes 0.1 and the result is 20.
        if (AKind == cbPercent) {
          if (FOperator == cbDiv || FOperator == cbMul) v = v / 100;
          else if (FOperator == cbSub || FOperator == cbAdd) v = a * v / 100;
        }
        // Works from left to right without precedence: 2 + 3 * 4 = shows 5 at the * and 20 at the
        // end. A stored cbEqual or cbPercent means nothing is pending and falls to the default.
        switch (FOperator) {
        case cbDiv:
          if (v == 0) CalcError();
          else SetCalcValue(a / v);
          break;
        case cbMul: SetCalcValue(a * v); break;
        case cbSub: SetCalcValue(a - v); break;
        case cbAdd: SetCalcValue(a + v); break;
        default: break;
        }
      }
      FOperator = AKind;
      // Read back from the display, so the next step continues with the rounded number: with a
      // precision of 13, 1 / 3 * 3 = shows 0.9999999999999 and not 1.
      FAccumulator = GetCalcValue();
      if (AKind == cbEqual || AKind == cbPercent) {
        if (FOnResult) FOnResult(this);
      }
    }
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TcxCustomCalculator::CopyDisplay() {
  AnsiString text;
  GetCalcDisplay(text);
  Clipboard()->SetAsText(text);
}

void TcxCustomCalculator::PasteDisplay() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  AnsiString text = Clipboard()->AsText();
  const AnsiString currency = FormatSettings.CurrencyString;
  // Each occurrence of the currency string is removed, because an amount copied with it would not
  // parse. The test for an empty string is needed, since searching for one would succeed forever.
  if (!currency.empty())
    for (size_t at = text.find(currency); at != AnsiString::npos; at = text.find(currency))
      text.erase(at, currency.size());
  Extended v = 0;
  // A text that is still no number is pasted as 0.
  if (!TryStrToFloat(Trim(text), v)) v = 0;
  SetCalcValue(v);
  // The pasted number counts as an entered operand, so a following operator uses it. A number too
  // large for a double has already set csError, which is kept.
  if (FState != csError) FState = csValid;
}

// ---------------------------------------------------------------------------------------------
// Metrics and layout

void TcxCustomCalculator::CalcCalculatorMetrics(int AWidth, int AHeight) {
  int h = 22;
  if (FAutoFontSize) {
    // The width is converted to the height it would allow, and the smaller of the two decides, so
    // that the calculator fits both ways.
    const int limit = std::min(MulDiv(AWidth, 131, 198), AHeight);
    int best = limit;
    // The total height grows with each candidate, so the distance to the limit first falls and
    // then rises, and the search stops at the first candidate that is no better. For a limit of
    // 200, height 34 with gap 5 gives 5 * 34 + 6 * 5 = 200 and is taken. A small limit still
    // leaves 22.
    for (int candidate = 22;; ++candidate) {
      const int d = std::abs(5 * candidate + 6 * MulDiv(candidate, 3, 22) - limit);
      if (d >= best) break;
      best = d;
      h = candidate;
    }
  } else if (TcxCanvas* c = GetActiveCanvas()) h = 2 * c->GetFontHeight(Font());
  // Everything else is scaled from the button height. A height of 22 gives buttons 28 wide, large
  // ones 48 wide and gaps of 3, in all 6 * 28 + 8 * 3 + 4 = 196 by 5 * 22 + 6 * 3 = 128.
  FButtonHeight = h;
  FButtonWidth = MulDiv(h, 28, 22);
  FXGap = FYGap = MulDiv(h, 3, 22);
  FLargeButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(h, 8, 22);
  FCalcHeight = 5 * h + 6 * FYGap;
  FCalcWidth = 6 * FButtonWidth + 8 * FXGap + 4;
  LayoutButtons();
}

void TcxCustomCalculator::LayoutButtons() {
  const int W = FButtonWidth, H = FButtonHeight, X = FXGap, Y = FYGap;
  // Left edge of the main block: the memory column, a gap on each side of it and 4 pixels more.
  // Row 0 holds the three large buttons, rows 1 to 4 the rest. With 28 x 22 buttons and gaps of 3,
  // D is 38 and the first column runs from 41 to 69.
  const int D = W + 2 * X + 4;
  auto top = [&](int r) { return r * (H + Y) + Y; };
  auto bottom = [&](int r) { return (r + 1) * (H + Y); };
  for (int i = 0; i < CalcButtonCount; ++i) {
    FButtons[i].Caption = ButtonTexts[i].Caption;
    FButtons[i].FontColor = ButtonTexts[i].Color;
    // A new layout forgets pressed and disabled marks. UpdateMemoryButtons at the end restores the
    // disabled ones from the memory; a pressed look is not restored.
    FButtons[i].Pressed = FButtons[i].Disabled = false;
  }
  FButtons[cbDecimal].Caption = AnsiString(1, FormatSettings.DecimalSeparator);
  const TcxCalcButtonKind memory[4] = {cbMC, cbMR, cbMS, cbMP};
  for (int r = 1; r <= 4; ++r) FButtons[memory[r - 1]].Bounds = TRect(X, top(r), X + W, bottom(r));
  const TcxCalcButtonKind block[4][5] = {{cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
                                         {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
                                         {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
                                         {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 5; ++c)
      FButtons[block[r - 1][c - 1]].Bounds =
          TRect(D + X + (c - 1) * (W + X), top(r), D + c * (W + X), bottom(r));
  // The large buttons are placed from right to left, starting at the right edge of "=". The block
  // must therefore be laid out before them.
  const int right = FButtons[cbEqual].Bounds.Right;
  const int L = FLargeButtonWidth;
  FButtons[cbClear].Bounds = TRect(right - L, Y, right, Y + H);
  FButtons[cbCancelEntry].Bounds = TRect(right - 2 * L - Y, Y, right - L - Y, Y + H);
  FButtons[cbBack].Bounds = TRect(right - 3 * L - 2 * Y, Y, right - 2 * L - 2 * Y, Y + H);
  UpdateMemoryButtons();
}

// Fits the buttons to the client area and then the client area to the buttons, since whole-pixel
// buttons rarely fill it exactly. Sizes that match already are not set again, which keeps the
// control from resizing itself over and over.
void TcxCustomCalculator::Resize() {
  CalcCalculatorMetrics(ClientWidth(), ClientHeight());
  if (ClientWidth() != FCalcWidth) SetClientWidth(FCalcWidth);
  if (ClientHeight() != FCalcHeight) SetClientHeight(FCalcHeight);
  TcxControl::Resize();
}

TcxCalcButtonKind TcxCustomCalculator::ButtonAt(int X, int Y) const {
  for (int i = 0; i < CalcButtonCount; ++i)
    if (PtInRect(FButtons[i].Bounds, Point(X, Y))) return TcxCalcButtonKind(i);
  // The gaps between buttons belong to no button.
  return cbNone;
}

void TcxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  // Switching the mode changes how the button height is found, so the metrics are taken again
  // along the path a font change uses.
  ControlFontChanged();
}

void TcxCustomCalculator::SetEnabled(bool Value) {
  TcxControl::SetEnabled(Value);
  Invalidate();
}

TcxCustomLookAndFeelPainterClass TcxCustomCalculator::GetCalculatorPainter() const {
  return TcxCustomLookAndFeelPainterClass::Of<TcxStandardLookAndFeelPainter>();
}

void TcxCustomCalculator::HidePopup() {
  if (FOnHidePopup) FOnHidePopup(this);
}

void TcxCustomCalculator::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without the double-click style Windows sends the second of two quick clicks as an ordinary
  // button press, so tapping a digit quickly enters it each time.
  Params.WindowClassStyle &= ~UINT(CS_DBLCLKS);
}

void TcxCustomCalculator::ControlFontChanged() {
  TcxControl::ControlFontChanged();
  // A font set after loading is the control's own, so it no longer follows the parent's.
  if (!IsLoading()) SetParentFont(false);
  if (HandleAllocated()) Resize();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Painting

TcxButtonState TcxCustomCalculator::ButtonState(const TcxCalcButton& B) const {
  if (B.Disabled || !Enabled()) return cxbsDisabled;
  if (B.Pressed) return cxbsPressed;
  if (B.Kind == FHotButton && B.Kind != FMousePressed) return cxbsHot;
  if (B.Kind == cbEqual && Focused()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomCalculator::Paint() {
  TcxCanvas* c = Canvas();
  c->SetBrushColor(Color());
  c->FillRect(ClientRect());
  c->SetFont(Font());
  if (FAutoFontSize) {
    // In this mode the size and style of the font come from the layout, and only the rest of
    // Font() is used.
    c->Font()->SetSize(FFontSize);
    TFontStyles style;
    if (FFontSize >= 10) style.Include(fsBold);
    c->Font()->SetStyle(style);
  }
  TcxCustomLookAndFeelPainterClass painter = GetCalculatorPainter();
  for (const TcxCalcButton& b : FButtons) {
    const TcxButtonState state = ButtonState(b);
    painter->DrawButton(c, b.Bounds, "", state, true, clDefault, clDefault);
    TRect r = b.Bounds;
    if (b.Pressed) OffsetRect(r, painter->ButtonPressedShift(), painter->ButtonPressedShift());
    // A clear brush keeps the caption from painting a background box over the button face; the
    // solid one is restored for the next button.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(b.FontColor);
    c->DrawText(b.Caption, r, cxAlignCenter | cxSingleLine | cxShowPrefix, state != cxbsDisabled);
    c->Brush()->SetStyle(bsSolid);
  }
  if (FShowFocusRect && Focused()) {
    TRect r = FButtons[cbEqual].Bounds;
    InflateRect(r, -3, -3);
    c->DrawFocusRect(r);
  }
}

// ---------------------------------------------------------------------------------------------
// Keys

TcxCalcButtonKind TcxCustomCalculator::KeyToCalcButton(Word Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
  case VK_RETURN: return cbEqual;
  case VK_ESCAPE: return cbClear;
  case VK_DELETE: return cbCancelEntry;
  case VK_F9: return cbSign;
  case 'C': return ctrl ? cbNone : cbClear;
  case 'L': return ctrl ? cbMC : cbNone;
  case 'R': return ctrl ? cbMR : cbRev;
  case 'M': return ctrl ? cbMS : cbNone;
  case 'P': return ctrl ? cbMP : cbNone;
  default: return cbNone;
  }
}

// Digits and operators are matched by the character, so they work from whichever key types them
// under the current keyboard layout.
TcxCalcButtonKind TcxCustomCalculator::CharToCalcButton(char C) {
  switch (C) {
  case '\b': return cbBack;
  case '%': return cbPercent;
  case '*': return cbMul;
  case '+': return cbAdd;
  case '-': return cbSub;
  case '/': return cbDiv;
  case '=': return cbEqual;
  case '@': return cbSqrt;
  default:
    if (C >= '0' && C <= '9') return TcxCalcButtonKind(cbNum0 + (C - '0'));
    if (C == FormatSettings.DecimalSeparator) return cbDecimal;
    return cbNone;
  }
}

// AKind must be a real button, since it indexes FButtons. Holding a key down repeats KeyDown with
// the same kind, which the first test ignores, so a held key runs its button once.
void TcxCustomCalculator::PressKeyButton(TcxCalcButtonKind AKind) {
  if (AKind == FKeyPressed) return;
  ReleaseKeyButton();
  FKeyPressed = AKind;
  FButtons[AKind].Pressed = true;
  InvalidateButton(AKind);
  // Paints the pressed look at once, before the calculation and its event handlers run.
  if (HandleAllocated()) Update();
  // Backspace is left to KeyPress, which runs it for each character; running it here as well would
  // delete two digits at the first one.
  if (AKind != cbBack) ExecuteCalcButton(AKind);
}

void TcxCustomCalculator::ReleaseKeyButton() {
  if (FKeyPressed == cbNone) return;
  FButtons[FKeyPressed].Pressed = false;
  InvalidateButton(FKeyPressed);
  FKeyPressed = cbNone;
}

void TcxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const TcxCalcButtonKind b = KeyToCalcButton(Key, Shift);
  if (b != cbNone) {
    PressKeyButton(b);
    Key = 0;
  }
}

void TcxCustomCalculator::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  // Character 22 is what Ctrl+V types and 3 is what Ctrl+C types.
  if (Key == 22) {
    PasteDisplay();
    Key = 0;
    return;
  }
  if (Key == 3) {
    CopyDisplay();
    Key = 0;
    return;
  }
  const TcxCalcButtonKind b = CharToCalcButton(Key);
  if (b == cbNone) return;
  PressKeyButton(b);
  // Only Backspace repeats while it is held: every character runs it.
  if (b == cbBack && FKeyPressed == cbBack) ExecuteCalcButton(cbBack);
  Key = 0;
}

void TcxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  ReleaseKeyButton();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A popup calculator does not take the focus on a click. Otherwise the focus is taken if the
  // control can have it, or if it stands on no form that could be asked.
  if (!ComponentState().Contains(csDesigning) && !FIsPopup && (CanFocus() || !GetParentForm(this)))
    SetFocus();
  TcxControl::MouseDown(Button, Shift, X, Y);
  const TcxCalcButtonKind b = ButtonAt(X, Y);
  if (Button != mbLeft || b == cbNone || FButtons[b].Disabled || !Enabled()) return;
  // The capture brings the release here even outside the control. Nothing is calculated yet:
  // MouseUp runs the button.
  SetCaptureControl(this);
  FTracking = true;
  FMousePressed = b;
  FButtons[b].Pressed = true;
  InvalidateButton(b);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TcxCalcButtonKind b = ButtonAt(X, Y);
  // While the mouse is held only the pressed button changes: it pops up when the pointer leaves it
  // and goes down again when it returns. Hot tracking waits until the release.
  if (FTracking) {
    const bool over = b == FMousePressed;
    if (FButtons[FMousePressed].Pressed != over) {
      FButtons[FMousePressed].Pressed = over;
      InvalidateButton(FMousePressed);
    }
    return;
  }
  if (!GetCalculatorPainter()->ButtonsHotTrack() || !Enabled()) return;
  if (b == FHotButton) return;
  InvalidateButton(FHotButton);
  FHotButton = b;
  InvalidateButton(FHotButton);
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!FTracking) return;
  FTracking = false;
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  // The pressed state is cleared before the button runs, since its event handlers may do anything,
  // such as hiding the calculator. Releasing elsewhere cancels the click.
  const TcxCalcButtonKind pressed = FMousePressed;
  FMousePressed = cbNone;
  FButtons[pressed].Pressed = false;
  InvalidateButton(pressed);
  if (Button == mbLeft && ButtonAt(X, Y) == pressed) ExecuteCalcButton(pressed);
}

void TcxCustomCalculator::MouseLeaveControl(TControl* AControl) {
  TcxControl::MouseLeaveControl(AControl);
  InvalidateButton(FHotButton);
  FHotButton = cbNone;
}

void TcxCustomCalculator::FocusChanged() {
  TcxControl::FocusChanged();
  // "=" is drawn as the default button only while the control has the focus.
  InvalidateButton(cbEqual);
}

// ---------------------------------------------------------------------------------------------
// The popup calculator

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) {
  SetIsPopup(true);
}

void TcxPopupCalculator::GetCalcDisplay(AnsiString& AText) {
  if (FEdit) FEdit->GetDisplayText(AText);
  else AText = "";
}

void TcxPopupCalculator::SetCalcDisplay(const AnsiString& AText) {
  // DoEditing asks the editor whether it may be changed. If it refuses, the display stays as it
  // was, and with it the number the engine reads.
  if (!FEdit || !FEdit->DoEditing()) return;
  FEdit->InnerEditControl()->SetText(AText);
  FEdit->SetEditModified(true);
}

TcxCustomLookAndFeelPainterClass TcxPopupCalculator::GetCalculatorPainter() const {
  if (!FEdit) return TcxCustomCalculator::GetCalculatorPainter();
  TcxCustomEditStyle* style = FEdit->Style();
  TcxLookAndFeel* look = style->LookAndFeel();
  // The popup border style picks the painter so that the buttons match the frame around them;
  // native drawing and other border styles take the look and feel's own painter.
  if (!look->NativeStyle()) {
    switch (style->PopupBorderStyle()) {
    case epbsSingle: return TcxCustomLookAndFeelPainterClass::Of<TcxUltraFlatLookAndFeelPainter>();
    case epbsFrame3D: return TcxCustomLookAndFeelPainterClass::Of<TcxStandardLookAndFeelPainter>();
    case epbsFlat: return TcxCustomLookAndFeelPainterClass::Of<TcxFlatLookAndFeelPainter>();
    default: break;
    }
  }
  return look->GetPainter();
}

void TcxPopupCalculator::CreateParams(TCreateParams& Params) {
  TcxCustomCalculator::CreateParams(Params);
  Params.Style &= ~DWORD(WS_BORDER);
}

void TcxPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  auto only = [](TShiftStateItem AItem) {
    TShiftState s;
    s.Include(AItem);
    return s;
  };
  // Must come before the inherited call, which would take Escape for C and clear the number
  // instead of closing the popup.
  if (Key == VK_ESCAPE) {
    HidePopup();
    Key = 0;
    return;
  }
  if (Key == VK_INSERT && Shift == only(ssShift)) PasteDisplay();
  else if (Key == VK_INSERT && Shift == only(ssCtrl)) CopyDisplay();
  else if (Key == VK_F4 || ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt))) {
    HidePopup();
    Key = 0;
    return;
  }
  TcxCustomCalculator::KeyDown(Key, Shift);
}

void TcxPopupCalculator::KeyPress(char& Key) {
  // The engine consumes "=" (and Enter arrives as its key): judge the character before.
  const char typed = Key;
  TcxCustomCalculator::KeyPress(Key);
  const bool quick = FEdit && FEdit->GetProperties()->QuickClose();
  // The popup closes after the inherited call, so the result is already in the editor's text.
  if (typed == '\r' || (typed == '=' && quick)) HidePopup();
}

// ---------------------------------------------------------------------------------------------
// Calc editor properties

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  SetBeepOnError(true);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
  SetValidateOnEnter(true);
  // Paired with RemoveListener in the destructor; without it the controller would go on notifying
  // a deleted object.
  GetFormatController()->AddListener(this);
}

TcxCustomCalcEditProperties::~TcxCustomCalcEditProperties() {
  GetFormatController()->RemoveListener(this);
}

TcxCustomEditClass TcxCustomCalcEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCalcEdit>();
}

void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
  if (!src) return TcxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  // Ends the update on an exception too, so listeners see one change and the object does not stay
  // locked.
  TScopeExit end([this] { EndUpdate(); });
  TcxCustomPopupEditProperties::Assign(Source);
  SetPrecision(src->FPrecision);
  SetQuickClose(src->FQuickClose);
}

void TcxCustomCalcEditProperties::FormatChanged() {
  TRestoreOnExit<bool> changing(FFormatChanging);
  // Marks the notification as a mere format change, so that ApplyPropertiesChange in the editors
  // returns early. The old flag value comes back even if a listener throws.
  FFormatChanging = true;
  Changed();
}

void TcxCustomCalcEditProperties::SetPrecision(int Value) {
  if (FPrecision == Value) return;
  FPrecision = Value;
  Changed();
}

void TcxCustomCalcEditProperties::SetQuickClose(bool Value) {
  if (FQuickClose == Value) return;
  FQuickClose = Value;
  Changed();
}

void TcxCustomCalcEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                      Variant& DisplayValue, bool AEditFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ||
      (VarIsStr(AEditValue) && VarToStr(AEditValue).empty())) {
    DisplayValue = Variant(AnsiString());
    return;
  }
  try {
    // The focused editor shows the plain number, which can be edited and parsed again; the
    // inherited formatting is used only without the focus.
    if (AEditFocused) DisplayValue = Variant(FloatToStr(AEditValue.AsDouble()));
    else TcxCustomPopupEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, false);
  } catch (const EVariantError&) { // a value that is no number shows as it stands
    DisplayValue = Variant(VarToStr(AEditValue));
  } catch (const EConvertError&) { // a text that reads as no number shows as it stands
    DisplayValue = Variant(VarToStr(AEditValue));
  }
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText,
                                                       bool& AError, TObject* AEdit) {
  AError = false;
  TcxCustomPopupEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

bool TcxCustomCalcEditProperties::IsCalcCharValid(char AChar, const AnsiString& AText,
                                                  int ASelStart, int ASelLength) {
  return IsNumberCharValid(AChar, AText, ASelStart, ASelLength, FPrecision, FPrecision, false);
}

// ---------------------------------------------------------------------------------------------
// Calc editor

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner)
    : TcxCustomCalcEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxCalcEditProperties>()) {}

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner,
                                     TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomPopupEdit(AOwner, APropertiesClass) {
  Init();
}

// Must follow the base constructor. Until FCalculator exists, ApplyPropertiesChange stops before
// using it.
void TcxCustomCalcEdit::Init() {
  FCalculator = new TcxPopupCalculator(this);
  FCalculator->SetEdit(this);
  // The popup's buttons follow the editor's font height instead of stretching to a given area.
  FCalculator->SetAutoFontSize(false);
  FCalculator->SetVisible(false);
  if (PopupWindow()) FCalculator->SetParent(PopupWindow());
  FCalculator->SetOnHidePopup(MakeEvent<&TcxCustomCalcEdit::CalculatorHidePopup>(this));
  // The calculator is the whole drop-down: the popup need not run modally around it.
  if (PopupWindow()) PopupWindow()->SetRunsModal(false);
  GetProperties()->SetPopupControl(FCalculator);
  GetFormatController()->AddListener(this);
}

TcxCustomCalcEdit::~TcxCustomCalcEdit() { GetFormatController()->RemoveListener(this); }

TcxCustomCalcEditProperties* TcxCustomCalcEdit::GetProperties() const {
  return static_cast<TcxCustomCalcEditProperties*>(TcxCustomEdit::GetProperties());
}

void TcxCustomCalcEdit::FormatChanged() {
  GetProperties()->FormatChanged();
  // A focused editor keeps its text, so a change of the system formats does not overwrite what is
  // being typed.
  if (!IsFocused()) DataBinding()->UpdateDisplayValue();
}

// No value counts as 0. A text value is parsed, and one that is no number raises the conversion
// error.
long double TcxCustomCalcEdit::Value() {
  const Variant& v = EditValue();
  if (VarIsNull(v) || VarIsEmpty(v) || (VarIsStr(v) && VarToStr(v).empty())) return 0;
  if (VarIsStr(v)) return StrToFloat(VarToStr(v));
  return v.AsDouble();
}

void TcxCustomCalcEdit::SetValue(long double AValue) { SetEditValue(Variant(double(AValue))); }

bool TcxCustomCalcEdit::CanDropDown() { return !GetProperties()->ReadOnly(); }

void TcxCustomCalcEdit::ApplyPropertiesChange(TObject* Sender) {
  if (GetProperties()->FormatChanging()) return;
  TcxCustomPopupEdit::ApplyPropertiesChange(Sender);
  if (IsInnerEditAbsent() || !FCalculator) return;
  FCalculator->SetBeepOnError(GetProperties()->BeepOnError());
  FCalculator->SetPrecision(GetProperties()->Precision());
  // Points the settings back at this editor's own calculator, whatever popup control they held
  // before.
  GetProperties()->SetPopupControl(FCalculator);
}

void TcxCustomCalcEdit::DoInitPopup() {
  TcxCustomPopupEdit::DoInitPopup();
  GetProperties()->SetPopupControl(FCalculator);
  // The size is fixed before the popup measures its content: the calculator's buttons follow
  // the editor's font.
  FCalculator->Font()->Assign(Style()->Font());
  // The font can be measured only with a canvas, so the window must exist before the metrics are
  // taken; without one the buttons would get the default height of 22.
  FCalculator->HandleNeeded();
  // The zero sizes are not used, because automatic sizing is switched off for this calculator.
  FCalculator->CalcCalculatorMetrics(0, 0);
  FCalculator->SetBounds(FCalculator->Left(), FCalculator->Top(), FCalculator->CalcWidth(),
                         FCalculator->CalcHeight());
}

void TcxCustomCalcEdit::CalculatorHidePopup(TObject*) {
  if (PopupWindow() && PopupWindow()->IsShown()) PopupWindow()->ClosePopup(false);
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* Sender) {
  AnsiString text;
  GetDisplayText(text);
  // Runs before the inherited call, so a failed calculation is turned into 0 before the rest of
  // the closing sees the text.
  if (text == GetResourceString(&scxSCalcError)) {
    SetEditValue(Variant(0.0));
    // The editor now shows 0: the next drop-down starts from it instead of refusing every
    // button but C and CE.
    FCalculator->LeaveError();
  }
  if (GetProperties()->AutoSelect()) SelectAll();
  else if (!IsInnerEditAbsent()) SetSelStart(Length(InnerEditControl()->Text()));
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
}

void TcxCustomCalcEdit::DoEnter() {
  SynchronizeDisplayValue();
  TcxCustomPopupEdit::DoEnter();
}

void TcxCustomCalcEdit::DoExit() {
  TcxCustomPopupEdit::DoExit();
  // Leaving replaces the plain number by its formatted text, and so comes after the inherited
  // work.
  DataBinding()->UpdateDisplayValue();
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  // Pasting takes the calculator's way: the currency string is removed, a text that is no number
  // gives 0, and the calculator knows the number as its current operand.
  if (DoEditing()) FCalculator->PasteDisplay();
}

void TcxCustomCalcEdit::DoEditKeyPress(char& Key) {
  // Either key types the separator of the current locale, whichever of the two the keypad sends.
  if (Key == ',' || Key == '.') Key = FormatSettings.DecimalSeparator;
  // Control characters such as Backspace pass unchecked. The cast matters where char is signed:
  // characters above 127 would be negative and would slip past the check.
  if (static_cast<unsigned char>(Key) > 31) {
    AnsiString text;
    GetDisplayText(text);
    if (!GetProperties()->IsCalcCharValid(Key, text, GetSelStart(), GetSelLength())) {
      Key = 0;
      if (GetProperties()->BeepOnError()) MessageBeep(0);
      return;
    }
  }
  TcxCustomPopupEdit::DoEditKeyPress(Key);
}

void TcxCustomCalcEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                                bool) {
  const AnsiString text = Trim(VarToStr(ADisplayValue));
  if (text.empty()) {
    EditValue = Null();
    return;
  }
  Extended v = 0;
  // A text that does not parse leaves EditValue as the caller passed it, while an empty one gives
  // Null and not 0.
  if (TryStrToFloat(text, v)) EditValue = Variant(double(v));
}
