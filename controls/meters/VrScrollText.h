#pragma once
// A one-line marquee: the caption slides through the control by PixelStep pixels on every tick
// of its own timer (50 ms by default, on the timer's worker with the tick delivered to the GUI
// thread), and its letters fade from the background colour to the font colour over EdgeWidth
// pixels at the faded edges.
//
// Pictures: the text bitmap is a band of Color, Width pixels longer than the caption on each
// side, with the caption cut out of it (its letters drawn in a key colour that is drawn
// transparently); the edge bitmap is the font colour with the fade columns at the edges. A paint
// puts the edge bitmap down and the band over it at the scroll position, so the letters show the
// edge bitmap.
//
// Scroll position: the x of the band's left edge in the control. At 0 the caption lies just
// right of the view, at Width - band width just left of it.
//
// Threads: the GUI thread only (the timer's ticks are synchronised calls).

#include <memory>

#include "controls/meters/VrControls.h"

class TVrTimer;

enum TScrollDirection { sdLeftToRight, sdRightToLeft };
DECLARE_ENUM_TYPEINFO(TScrollDirection, sdLeftToRight, sdRightToLeft)

enum TEdgeStyle { esLeft, esRight, esBoth };
DECLARE_ENUM_TYPEINFO(TEdgeStyle, esLeft, esRight, esBoth)

class TVrScrollText : public TVrGraphicImageControl {
  DECLARE_CLASS(TVrScrollText, TVrGraphicImageControl)
public:
  explicit TVrScrollText(TComponent* AOwner);
  ~TVrScrollText() override;
  void Loaded() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(TMessage& Message) override;

  // Scrolling on; outside the designer the timer's Enabled follows it.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // The timer's interval in milliseconds; ERangeError for a negative value.
  Integer Interval() const;
  void SetInterval(Integer Value);
  // The timer ticks on its own thread (true) or from a window timer.
  bool Threaded() const;
  void SetThreaded(bool Value);
  Integer PixelStep() const { return FPixelStep; }
  void SetPixelStep(Integer Value) { FPixelStep = Value; }
  TScrollDirection ScrollDirection() const { return FScrollDirection; }
  // Outside the designer the travel starts again from its beginning.
  void SetScrollDirection(TScrollDirection Value);
  Integer EdgeWidth() const { return FEdgeWidth; }
  void SetEdgeWidth(Integer Value);
  TEdgeStyle EdgeStyle() const { return FEdgeStyle; }
  void SetEdgeStyle(TEdgeStyle Value);

  // Run-time state: the scroll position, the band's width, and the colour cut out of it.
  Integer ScrollPosition() const { return FPosition; }
  Integer BandWidth() const;
  TColor KeyColor() const { return FKeyColor; }
  TVrTimer* Timer() const { return FTimer.get(); }

protected:
  void Paint() override;
  void FontChanged() override { BuildBitmaps(); }
  void TextChanged() override { BuildBitmaps(); }

private:
  void BuildBitmaps();
  void TimerTick(TObject* Sender);

  bool FActive = false;
  Integer FPixelStep = 1;
  TScrollDirection FScrollDirection = sdLeftToRight;
  Integer FEdgeWidth = 15;
  TEdgeStyle FEdgeStyle = esBoth;
  Integer FPosition = 0;
  TColor FKeyColor = clGreen;
  std::unique_ptr<TBitmap> FTextBitmap; // the band with the caption cut out
  std::unique_ptr<TBitmap> FEdgeBitmap; // the font colour with the fades
  std::unique_ptr<TVrTimer> FTimer;     // owned here, not a component of the form
};
