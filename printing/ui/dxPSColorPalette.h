#pragma once
// The colour palette drop-down (TdxfmColorPalette): a small tool window under a button from
// which the user picks the fill of a background: no fill, one of 40 named colours, any colour
// of the colour dialog, or a texture, pattern or picture through the fill-effects dialog. It
// behaves like a menu: it stays on top, closes when it loses the focus, and ShowColorPalette
// waits for the choice in a message loop of its own (other windows stay responsive).
//
// Keys act on key-down: Esc, or any key with Alt held, closes the palette; N chooses no fill,
// M runs More Colors and F runs Fill Effects (the accelerators of their captions).
//
// GUI thread only.

#include <memory>

#include "platform/forms/Buttons.h"
#include "platform/forms/Forms.h"

class TPanel;
class TBevel;
class TColorDialog;
class TdxBackground;

// What a caller may set; without a record the palette shows its own defaults.
struct TdxBackgroundDlgData {
  TFormBorderStyle BorderStyle = bsToolWindow;
  AnsiString Caption;       // the palette's own: " Page Background"
  AnsiString NoFillCaption; // the palette's own: "&No Fill"
  TColor NoFillColor = 0;
  bool ShowMoreColors = true;
  bool ShowFillEffects = true;
};

// True when the user chose something: the choice is then written into Background. Pos: the
// palette's top-left corner on the screen, moved inside the work area. False at once without a
// background.
bool ShowColorPalette(TdxBackground* Background, TPoint Pos,
                      const TdxBackgroundDlgData* Data = nullptr);

// The palette's colours: the TColor of row Row and column Col (both from 0) and its name.
TColor dxPaletteColor(int Row, int Col);
AnsiString dxPaletteColorName(int Row, int Col);

// The no-fill button: flat, in the colour buttons' group, down at first and not released by a
// second click; a sunken frame inside its face.
class TdxNoFillButton : public TSpeedButton {
  DECLARE_CLASS(TdxNoFillButton, TSpeedButton)
public:
  explicit TdxNoFillButton(TComponent* AOwner);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // A square of the colour as the glyph (off in the palette).
  bool ShowGlyph() const { return FShowGlyph; }
  void SetShowGlyph(bool Value);

protected:
  void Paint() override;

private:
  void UpdateGlyph();
  TColor FColor = 0;
  bool FShowGlyph = false;
};

class TdxfmColorPalette : public TForm {
  DECLARE_CLASS(TdxfmColorPalette, TForm)
public:
  enum { prRunning = 0, prChosen = 1, prCancelled = 2 };

  explicit TdxfmColorPalette(TComponent* AOwner);
  ~TdxfmColorPalette() override;

  // The background the palette edits (not owned); the buttons follow it.
  void SetBackground(TdxBackground* Value);
  TdxBackground* Background() const { return FBackground; }
  void ApplyData(const TdxBackgroundDlgData& Data);
  void SetShowMoreColors(bool Value);
  void SetShowFillEffects(bool Value);
  // Left and top inside the work area.
  void PlaceAt(TPoint Pos);
  // Shows the window and handles messages until a choice or a cancel; true for a choice.
  bool Run();
  int Result() const { return FResult; }
  void SetResult(int Value) { FResult = Value; }
  TColor CurrentColor() const { return FCurrentColor; }

  // The colour button in Row and Col (both from 0).
  TSpeedButton* ColorButton(int Row, int Col) const { return FButtons[Row * 8 + Col]; }
  TdxNoFillButton* NoFillButton() const { return FNoFill; }
  void MoreColorsClick(TObject* Sender);
  void FillEffectsClick(TObject* Sender);

  TPanel *pnlTop = nullptr, *pnlMiddle = nullptr, *pnlBottom = nullptr;
  TBevel *bvlNoFillHolder = nullptr, *bvlLine = nullptr;
  TSpeedButton *sBtnMoreColors = nullptr, *sBtnFillEffects = nullptr;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void ButtonClick(TObject* Sender);
  void SyncButtons();
  void UpdateHeight();
  void Choose(TColor Color); // bmBrush with a solid brush of Color
  void Cancel();

  TdxBackground* FBackground = nullptr;
  TdxNoFillButton* FNoFill = nullptr;
  TSpeedButton* FButtons[40] = {};
  TColor FCurrentColor = 0;
  bool FShowMoreColors = true, FShowFillEffects = true;
  int FResult = prRunning;
};

// The palette's own colour dialog (separate from the colour combo's shared one), made on first
// use; the dialog a test scripts.
TColorDialog* dxPaletteColorDialog();
