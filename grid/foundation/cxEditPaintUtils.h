#pragma once
// The process-wide cache of solid brushes that the editors fill their small areas with: one
// brush per colour instead of one per fill; the 31 system colours come from the system's own
// colour brushes and never enter the cache; the cache is emptied when the system colours change.
// The change is observed by one listener with a hidden window, to which any number of notifier
// objects subscribe.
//
// Brush lifetime: a brush handed out belongs to the cache (or the system) and callers never
// delete it. A new entry starts with a use count of 1, so the brush just handed out is not the
// next one evicted; an evicted (or cleared) brush that a device context still has selected
// keeps painting there until the context lets it go (the drawing layer defers the deletion of
// a selected object).
//
// GUI thread only.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   GetSolidBrushForCanvas (platform canvas,      GetSolidBrushForCanvas(TCanvas*, TColor)
//     colour)
//   GetSolidBrushForCxCanvas (canvas wrapper,     GetSolidBrushForCxCanvas(TcxCanvas*, TColor)
//     colour)

#include <vector>

#include "grid/foundation/cxListenerList.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"
#include "platform/user/Messages.h"

class TCanvas;
class TcxCanvas;
class TcxSystemPaletteChangedListener;

using TcxSystemPaletteChangedEvent = TEvent<void()>;

// Subscribes to the listener for its whole life (when the listener exists).
class TcxSystemPaletteChangedNotifier : public TObject {
  DECLARE_CLASS(TcxSystemPaletteChangedNotifier, TObject)
public:
  TcxSystemPaletteChangedNotifier();
  ~TcxSystemPaletteChangedNotifier() override;
  TcxSystemPaletteChangedEvent OnSystemPaletteChanged() const { return FOnSystemPaletteChanged; }
  void SetOnSystemPaletteChanged(TcxSystemPaletteChangedEvent Value) {
    FOnSystemPaletteChanged = Value;
  }
  void DoChanged() {
    if (FOnSystemPaletteChanged) FOnSystemPaletteChanged();
  }

private:
  TcxSystemPaletteChangedEvent FOnSystemPaletteChanged;
};

// The hidden window that hears WM_SYSCOLORCHANGE and tells the notifiers in list order. A
// notifier freed while the notifiers are told is not told afterwards, and one added then is told
// after the others; none is told twice.
class TcxSystemPaletteChangedListener : public TObject {
  DECLARE_CLASS(TcxSystemPaletteChangedListener, TObject)
public:
  TcxSystemPaletteChangedListener();
  ~TcxSystemPaletteChangedListener() override;
  void AddNotifier(TcxSystemPaletteChangedNotifier* Notifier);
  void RemoveNotifier(TcxSystemPaletteChangedNotifier* Notifier);
  int NotifierCount() const { return FNotifiers.Count(); }
  HWND WindowHandle() const { return FWindowHandle; }

private:
  void WndProc(TMessage& Message);
  void NotifyAll();
  HWND FWindowHandle = nullptr;
  TcxListenerList<TcxSystemPaletteChangedNotifier> FNotifiers; // not owned
};

// The one listener of the process, made with the system brush table on first use (the start of
// the unit) and kept to the end of the process.
TcxSystemPaletteChangedListener* SystemPaletteChangedListener();

class TcxSolidBrushCache : public TObject {
  DECLARE_CLASS(TcxSolidBrushCache, TObject)
public:
  static constexpr int DefaultCapacity = 128;
  explicit TcxSolidBrushCache(int ACapacity = DefaultCapacity);
  ~TcxSolidBrushCache() override;

  // The brush of Color: a system colour's own brush (clScrollBar .. index 30), else the cached one
  // (made on first request; when full, the least-used entry, the first in colour order among
  // equals, is evicted first).
  HBRUSH GetBrush(TColor Color);
  // Deletes every cached brush (slot 0 of the original design: overridable).
  virtual void Clear();

  int Capacity() const { return FCapacity; }
  int Count() const { return FCount; }
  // Entry I in colour order (unsigned 32-bit comparison): its colour and use count.
  TColor Colors(int I) const { return FColors[size_t(I)]; }
  unsigned UseCounts(int I) const { return FUseCounts[size_t(I)]; }

private:
  void SystemPaletteChanged() { Clear(); }
  int FCapacity;
  int FCount = 0;
  std::vector<TColor> FColors;
  std::vector<HBRUSH> FBrushes;
  std::vector<unsigned> FUseCounts;
  TcxSystemPaletteChangedNotifier FNotifier;
};

// The shared cache's brush for Color; the canvas is not used. Never delete the brush.
HBRUSH GetSolidBrushForCanvas(TCanvas* Canvas, TColor Color);
HBRUSH GetSolidBrushForCxCanvas(TcxCanvas* Canvas, TColor Color);
void ClearSolidBrushCache();
// The shared cache itself (tests and benchmarks look into it).
TcxSolidBrushCache* SolidBrushCache();
