/*
 * Hands out solid brushes by colour from one shared cache and empties that cache when the system
 * colours change. A request goes through SolidBrushCache to GetBrush, which answers a system
 * colour from a table read once and looks up other colours in arrays sorted by colour. Building a
 * cache also builds its notifier member, whose constructor makes the listener and fills the system
 * brush table, so both exist before the first lookup. A WM_SYSCOLORCHANGE message then travels
 * from the listener's hidden window through the notifiers to Clear.
 */
#include "grid/foundation/cxEditPaintUtils.h"

#include <algorithm>
#include <array>

#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"

// ---------------------------------------------------------------------------------------------
// Unit state. Made on first use and kept for the rest of the process: the hidden window and the
// brushes would otherwise be released after the windowing and drawing layers have gone.
namespace {
struct TUnitState {
  TcxSystemPaletteChangedListener* Listener = nullptr;
  std::array<HBRUSH, SysColorCount> SystemBrushes{}; // the system's; never deleted here
  bool SystemBrushesRead = false;
  TcxSolidBrushCache* Cache = nullptr;
};
// Holds plain pointers, so the end of the process runs no destructor of the listener or the cache.
TUnitState& Unit() {
  static TUnitState s;
  return s;
}
} // namespace

// Start of the unit: the listener and the system brush table.
TcxSystemPaletteChangedListener* SystemPaletteChangedListener() {
  TUnitState& u = Unit();
  if (!u.Listener) u.Listener = new TcxSystemPaletteChangedListener;
  // Has its own flag, apart from the listener pointer: a listener made again after one was freed
  // does not read the table a second time.
  if (!u.SystemBrushesRead) {
    for (int i = 0; i < SysColorCount; ++i) u.SystemBrushes[size_t(i)] = GetSysColorBrush(i);
    u.SystemBrushesRead = true;
  }
  return u.Listener;
}

// ---------------------------------------------------------------------------------------------
// Notifier and listener
IMPLEMENT_CLASS_FACTORY(TcxSystemPaletteChangedNotifier, TObject)
IMPLEMENT_CLASS_FACTORY(TcxSystemPaletteChangedListener, TObject)

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier() {
  SystemPaletteChangedListener()->AddNotifier(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  // Reads the pointer directly instead of calling SystemPaletteChangedListener(), which would make
  // a new listener just to unsubscribe from it.
  if (TcxSystemPaletteChangedListener* l = Unit().Listener) l->RemoveNotifier(this);
}

TcxSystemPaletteChangedListener::TcxSystemPaletteChangedListener() {
  FWindowHandle = AllocateHWnd(MakeEvent<&TcxSystemPaletteChangedListener::WndProc>(this));
}

TcxSystemPaletteChangedListener::~TcxSystemPaletteChangedListener() {
  if (FWindowHandle) DeallocateHWnd(FWindowHandle);
  // Only the shared listener clears the shared pointer; another instance leaves it alone.
  if (Unit().Listener == this) Unit().Listener = nullptr;
}

void TcxSystemPaletteChangedListener::AddNotifier(TcxSystemPaletteChangedNotifier* Notifier) {
  FNotifiers.Add(Notifier);
}

void TcxSystemPaletteChangedListener::RemoveNotifier(TcxSystemPaletteChangedNotifier* Notifier) {
  FNotifiers.Remove(Notifier);
}

// In list order; the list may change under the walk (see the class).
void TcxSystemPaletteChangedListener::NotifyAll() {
  FNotifiers.ForEach([](TcxSystemPaletteChangedNotifier* N) { N->DoChanged(); });
}

void TcxSystemPaletteChangedListener::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOLORCHANGE) NotifyAll();
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------------------------
// TcxSolidBrushCache
IMPLEMENT_CLASS_FACTORY(TcxSolidBrushCache, TObject)

TcxSolidBrushCache::TcxSolidBrushCache(int ACapacity)
    : FCapacity(std::max(1, ACapacity)), FColors(size_t(FCapacity)), FBrushes(size_t(FCapacity)),
      FUseCounts(size_t(FCapacity)) {
  FNotifier.SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::Bind<&TcxSolidBrushCache::SystemPaletteChanged>(this));
}

TcxSolidBrushCache::~TcxSolidBrushCache() {
  // Unhooked first, so that no palette change can call into a cache being torn down.
  FNotifier.SetOnSystemPaletteChanged(nullptr);
  TcxSolidBrushCache::Clear();
}

void TcxSolidBrushCache::Clear() {
  // Only the first FCount slots hold live brushes. The arrays keep their full size, and slots past
  // the count are stale until overwritten.
  for (int i = 0; i < FCount; ++i) DeleteObject(FBrushes[size_t(i)]);
  FCount = 0;
}

HBRUSH TcxSolidBrushCache::GetBrush(TColor Color) {
  const uint32_t key = uint32_t(Color);
  TUnitState& u = Unit();
  // For example, key 0xFF00000F gives table index 15. The upper bound sends keys past the table to
  // the cache below.
  if (u.SystemBrushesRead && key >= 0xFF000000u && key < 0xFF000000u + SysColorCount)
    return u.SystemBrushes[key & 0xFF];
  auto colorsEnd = FColors.begin() + FCount;
  // The three arrays run in parallel, sorted by unsigned colour, so the position found here is
  // either the hit or the place to insert.
  auto it = std::lower_bound(FColors.begin(), colorsEnd, key,
                             [](TColor c, uint32_t k) { return uint32_t(c) < k; });
  int pos = int(it - FColors.begin());
  if (it != colorsEnd && uint32_t(*it) == key) {
    ++FUseCounts[size_t(pos)];
    return FBrushes[size_t(pos)];
  }
  if (FCount == FCapacity) {
    auto counts = FUseCounts.begin();
    // min_element returns the first of equal counts, which is the lowest colour because the arrays
    // are in colour order.
    int victim = int(std::min_element(counts, counts + FCount) - counts);
    // A device context that still has the brush selected keeps it until it lets it go.
    DeleteObject(FBrushes[size_t(victim)]);
    std::move(FColors.begin() + victim + 1, FColors.begin() + FCount, FColors.begin() + victim);
    std::move(FBrushes.begin() + victim + 1, FBrushes.begin() + FCount, FBrushes.begin() + victim);
    std::move(counts + victim + 1, counts + FCount, counts + victim);
    --FCount;
    // Closing the gap moved later entries down by one: with victim 2, an insert position of 5
    // becomes 4.
    if (pos > victim) --pos;
  }
  // The count is below the capacity here, so moving the tail up by one stays inside the arrays.
  // All three must shift alike to keep their indexes matched.
  std::move_backward(FColors.begin() + pos, FColors.begin() + FCount, FColors.begin() + FCount + 1);
  std::move_backward(FBrushes.begin() + pos, FBrushes.begin() + FCount,
                     FBrushes.begin() + FCount + 1);
  std::move_backward(FUseCounts.begin() + pos, FUseCounts.begin() + FCount,
                     FUseCounts.begin() + FCount + 1);
  FColors[size_t(pos)] = Color;
  FBrushes[size_t(pos)] = CreateSolidBrush(ColorToRGB(Color));
  // Counted as used once: the brush being handed out is not the first candidate for eviction.
  FUseCounts[size_t(pos)] = 1;
  ++FCount;
  return FBrushes[size_t(pos)];
}

// ---------------------------------------------------------------------------------------------
// The shared cache

TcxSolidBrushCache* SolidBrushCache() {
  TUnitState& u = Unit();
  if (!u.Cache) u.Cache = new TcxSolidBrushCache;
  return u.Cache;
}

HBRUSH GetSolidBrushForCanvas(TCanvas*, TColor Color) { return SolidBrushCache()->GetBrush(Color); }
HBRUSH GetSolidBrushForCxCanvas(TcxCanvas*, TColor Color) {
  return SolidBrushCache()->GetBrush(Color);
}
// Makes the shared cache if there is none yet, then leaves it empty.
void ClearSolidBrushCache() { SolidBrushCache()->Clear(); }
