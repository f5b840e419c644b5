// The solid brush cache: hits, eviction by use count, system colours, clearing on a system
// colour change, brushes that a device context still holds, and the notifier walk.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/foundation/cxEditPaintUtils.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"

namespace {
// GetObject answers 0 for a handle that no longer exists, so a deleted brush reads as CLR_INVALID
// and lb is never read unfilled. A COLORREF holds red in its low byte, which is why clRed is
// expected as 0x0000FF.
COLORREF BrushColor(HBRUSH B) {
  LOGBRUSH lb;
  return GetObject(B, sizeof(lb), &lb) ? lb.lbColor : CLR_INVALID;
}
// Keeps the cache's index order, so one comparison checks both which colours are held and how they
// are sorted.
std::vector<TColor> CachedColors(const TcxSolidBrushCache& C) {
  std::vector<TColor> r;
  for (int i = 0; i < C.Count(); ++i) r.push_back(C.Colors(i));
  return r;
}
} // namespace

TEST(SolidBrushCache, ASecondRequestAnswersTheSameBrushAndCountsIt) {
  TcxSolidBrushCache cache(8);
  HBRUSH a = cache.GetBrush(clRed);
  EXPECT_EQ(BrushColor(a), 0x0000FFu);
  EXPECT_EQ(cache.UseCounts(0), 1u);
  EXPECT_EQ(cache.GetBrush(clRed), a);
  EXPECT_EQ(cache.UseCounts(0), 2u);
  cache.GetBrush(TColor(0x80000000)); // above every positive colour, compared unsigned
  cache.GetBrush(clBlue);
  cache.GetBrush(clLime);
  // Read as numbers these are 0x0000FF, 0x00FF00, 0xFF0000 and 0x80000000. A signed comparison
  // would take the last as negative and sort it to the front.
  EXPECT_EQ(CachedColors(cache), (std::vector<TColor>{clRed, clLime, clBlue, TColor(0x80000000)}));
}

TEST(SolidBrushCache, SystemColoursAnswerTheSystemBrushesAndStayOutOfTheCache) {
  TcxSolidBrushCache cache(4);
  EXPECT_EQ(cache.GetBrush(clWindow), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(cache.GetBrush(clScrollBar), GetSysColorBrush(COLOR_SCROLLBAR));
  EXPECT_EQ(cache.GetBrush(clMenuBar), GetSysColorBrush(COLOR_MENUBAR)); // index 30
  EXPECT_EQ(cache.Count(), 0);
  // Past index 30 a "system" colour is an ordinary value.
  cache.GetBrush(TColor(0xFF00001F));
  EXPECT_EQ(cache.Count(), 1);
}

TEST(SolidBrushCache, WhenFullTheLeastUsedFirstInColourOrderGoes) {
  TcxSolidBrushCache cache(3);
  cache.GetBrush(TColor(0x30));
  cache.GetBrush(TColor(0x10));
  cache.GetBrush(TColor(0x20));
  cache.GetBrush(TColor(0x10));
  cache.GetBrush(TColor(0x20));
  HBRUSH stays = cache.GetBrush(TColor(0x30)); // every one used twice
  cache.GetBrush(TColor(0x10));                // 0x10: three times
  HBRUSH added = cache.GetBrush(TColor(0x05)); // evicts 0x20, the first of the least used
  // The evicted entry sat at index 1, yet the new one belongs at index 0: the place follows from
  // the colour, not from the slot that came free.
  EXPECT_EQ(CachedColors(cache), (std::vector<TColor>{TColor(0x05), TColor(0x10), TColor(0x30)}));
  EXPECT_EQ(cache.UseCounts(0), 1u);
  EXPECT_EQ(BrushColor(added), 0x05u);
  EXPECT_NE(GetObjectType(stays), 0);
  // Now the once-used entry is the least used; the new colour takes its place in colour order.
  cache.GetBrush(TColor(0x40));
  // Here the eviction at index 0 shifts the rest down, so 0x40 lands at index 2, not at index 3
  // where it would have gone before the removal.
  EXPECT_EQ(CachedColors(cache), (std::vector<TColor>{TColor(0x10), TColor(0x30), TColor(0x40)}));
}

TEST(SolidBrushCache, The129thColourEvictsTheFirstColourNeverAskedForAgain) {
  TcxSolidBrushCache cache;
  EXPECT_EQ(cache.Capacity(), 128);
  std::vector<HBRUSH> brushes;
  // Red is the low byte, so the colours ascend with i and brushes[i] belongs to cache index i.
  for (int i = 0; i < 128; ++i) brushes.push_back(cache.GetBrush(TColor(RGB(Byte(i), 7, 9))));
  // Colours 0 to 4 now have two requests and 5 to 127 have one. The tie among the latter goes to
  // the lowest colour, number 5.
  for (int i = 0; i < 5; ++i) cache.GetBrush(TColor(RGB(Byte(i), 7, 9)));
  cache.GetBrush(clWhite);
  EXPECT_EQ(cache.Count(), 128);
  // Type 0 means the handle is dead. The check also needs the new white brush not to receive the
  // same handle value.
  EXPECT_EQ(GetObjectType(brushes[5]), 0); // RGB(5, 7, 9): the first with one request
  EXPECT_EQ(GetObjectType(brushes[4]), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(brushes[6]), OBJ_BRUSH);
}

TEST(SolidBrushCache, AnEvictedBrushStillSelectedPaintsUntilItIsLetGo) {
  // With room for one entry, any second colour forces the first out.
  TcxSolidBrushCache cache(1);
  HBRUSH red = cache.GetBrush(clRed);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bm);
  HGDIOBJ oldBrush = SelectObject(dc, red);
  cache.GetBrush(clBlue); // evicts red
  // PATCOPY paints with the brush selected in the context, so this works only if eviction left the
  // red brush alive while it is held there.
  PatBlt(dc, 0, 0, 4, 4, PATCOPY);
  EXPECT_EQ(GetPixel(dc, 1, 1), 0x0000FFu);
  SelectObject(dc, oldBrush);
  EXPECT_EQ(GetObjectType(red), 0); // gone with its last holder
  // The bitmap must leave the context before DeleteObject, because a selected bitmap cannot be
  // deleted.
  SelectObject(dc, oldBitmap);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(SolidBrushCache, ASystemColourChangeEmptiesTheCaches) {
  TcxSolidBrushCache own(4);
  HBRUSH before = own.GetBrush(clRed);
  // The shared cache answers here, and the same handle from the other function shows that both use
  // one cache. For a plain colour neither needs a canvas.
  HBRUSH shared = GetSolidBrushForCanvas(nullptr, clYellow);
  EXPECT_EQ(GetSolidBrushForCxCanvas(nullptr, clYellow), shared);
  const int element = COLOR_BTNFACE;
  const COLORREF value = RGB(1, 2, 3);
  // No message is sent by hand: the colour change alone has to reach both the local cache and the
  // shared one.
  SetSysColors(1, &element, &value);
  EXPECT_EQ(own.Count(), 0);
  EXPECT_EQ(GetObjectType(before), 0);
  EXPECT_EQ(GetObjectType(shared), 0);
  HBRUSH after = own.GetBrush(clRed);
  EXPECT_NE(after, before);
  EXPECT_EQ(BrushColor(after), 0x0000FFu);
  // The system brushes follow the new scheme under their old handles.
  EXPECT_EQ(BrushColor(GetSolidBrushForCanvas(nullptr, clBtnFace)), RGB(1, 2, 3));
  // The scheme and the shared cache outlive this test, so both are put back for the tests that
  // follow.
  ResetSysColors();
  ClearSolidBrushCache();
  EXPECT_EQ(SolidBrushCache()->Count(), 0);
}

// ---------------------------------------------------------------------------------------------
namespace {
// Notifiers that act on the listener's list while they are told.
struct TNotifierScript : TObject {
  std::vector<std::string> Log;
  // Owns the notifiers made during the walk, so they stay registered until the test clears the
  // list.
  std::vector<std::unique_ptr<TcxSystemPaletteChangedNotifier>> Added;
  // A raw pointer, because the handler deletes the very notifier whose event is running.
  TcxSystemPaletteChangedNotifier* ToFree = nullptr;
  // Each call registers at most one notifier, and the limit of three keeps the list from growing
  // without end if the walk should call this again and again.
  void Adds() {
    Log.push_back("adds");
    if (Added.size() < 3) {
      Added.push_back(std::make_unique<TcxSystemPaletteChangedNotifier>());
      Added.back()->SetOnSystemPaletteChanged(
          TcxSystemPaletteChangedEvent::Bind<&TNotifierScript::WasAdded>(this));
    }
  }
  void WasAdded() { Log.push_back("added"); }
  // The event is bound to the script, not to the notifier, so the object that clears ToFree after
  // the delete is still alive.
  void FreesItself() {
    Log.push_back("frees itself");
    delete ToFree;
    ToFree = nullptr;
  }
  void Plain() { Log.push_back("plain"); }
};
} // namespace

TEST(SystemPaletteListener, NotifiersThatAddOrLeaveDuringTheWalkAreEachToldOnce) {
  TNotifierScript script;
  // Other code in the process may already have notifiers registered, so counts are compared with
  // this start value and not with zero.
  int before = SystemPaletteChangedListener()->NotifierCount();
  auto adds = std::make_unique<TcxSystemPaletteChangedNotifier>();
  adds->SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::Bind<&TNotifierScript::Adds>(&script));
  script.ToFree = new TcxSystemPaletteChangedNotifier;
  script.ToFree->SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::Bind<&TNotifierScript::FreesItself>(&script));
  auto plain = std::make_unique<TcxSystemPaletteChangedNotifier>();
  plain->SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::Bind<&TNotifierScript::Plain>(&script));
  auto silent = std::make_unique<TcxSystemPaletteChangedNotifier>(); // no event: skipped
  SendMessage(SystemPaletteChangedListener()->WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  // SendMessage returns after the handler has run, so the log is complete. The notifiers are told
  // in order of creation; the one added during the walk joins the end and is still reached in the
  // same walk.
  EXPECT_EQ(script.Log, (std::vector<std::string>{"adds", "frees itself", "plain", "added"}));
  // The four are adds, plain, silent and the one made by Adds; the notifier that freed itself is
  // gone.
  EXPECT_EQ(SystemPaletteChangedListener()->NotifierCount(), before + 4);
  script.Added.clear();
  adds.reset();
  plain.reset();
  silent.reset();
  EXPECT_EQ(SystemPaletteChangedListener()->NotifierCount(), before);
}

namespace {
// A notifier whose handler frees another one; each records its name when told.
struct TFreeingScript : TObject {
  std::vector<std::string> Log;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> First, Second, Third;
  // Removes an entry the walk has not reached yet, so a walk over a copied list would call a dead
  // notifier.
  void FirstTold() {
    Log.push_back("first");
    Third.reset();
  }
  // Removes an entry the walk has already passed, which moves the current one within the list.
  void SecondTold() {
    Log.push_back("second");
    First.reset();
  }
  void ThirdTold() { Log.push_back("third"); }
};
} // namespace

TEST(SystemPaletteListener, ANotifierFreedByAnotherIsNotToldAndNoOtherIsToldTwice) {
  TFreeingScript script;
  script.First = std::make_unique<TcxSystemPaletteChangedNotifier>();
  script.First->SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::Bind<&TFreeingScript::FirstTold>(&script));
  script.Second = std::make_unique<TcxSystemPaletteChangedNotifier>();
  script.Second->SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::Bind<&TFreeingScript::SecondTold>(&script));
  script.Third = std::make_unique<TcxSystemPaletteChangedNotifier>();
  script.Third->SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::Bind<&TFreeingScript::ThirdTold>(&script));
  SendMessage(SystemPaletteChangedListener()->WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(script.Log, (std::vector<std::string>{"first", "second"}));
  script.Log.clear();
  SendMessage(SystemPaletteChangedListener()->WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  // Only Second is left after the first walk. Its handler resets First again, which does nothing
  // on an empty pointer.
  EXPECT_EQ(script.Log, (std::vector<std::string>{"second"}));
}
