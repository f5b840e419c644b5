// The list view's and the tool bar's links to their three image lists, which may be one list.

#include <gtest/gtest.h>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ComCtrlsListView.h"
#include "tests/support/ImageListLinks.h"

namespace {

// Checks every ordered pair of different slots on each control: three slots give 6 pairs, so 12
// runs for the two controls. Both orders count, because the slot that lets go of a shared list may
// be either one.
TEST(ImageListLinks, AReplacedListIsUnlinkedAndOneNamedTwiceStaysLinkedForTheOther) {
  TListView view(nullptr);
  TToolBar bar(nullptr);
  using TList = TCustomImageList*;
  // The lambdas hold view and bar by reference, so both controls are declared before the table and
  // outlive it.
  const struct {
    TComponent* Control;
    ImageListSlot Slots[3];
  } controls[] = {
      {&view,
       {{"list view small", [&](TList L) { view.SetSmallImages(L); },
         [&] { return view.SmallImages(); }},
        {"list view large", [&](TList L) { view.SetLargeImages(L); },
         [&] { return view.LargeImages(); }},
        {"list view state", [&](TList L) { view.SetStateImages(L); },
         [&] { return view.StateImages(); }}}},
      {&bar,
       {{"tool bar images", [&](TList L) { bar.SetImages(L); }, [&] { return bar.Images(); }},
        {"tool bar disabled", [&](TList L) { bar.SetDisabledImages(L); },
         [&] { return bar.DisabledImages(); }},
        {"tool bar hot", [&](TList L) { bar.SetHotImages(L); }, [&] { return bar.HotImages(); }}}},
  };
  // Slots are told apart by address, so a slot is never paired with itself.
  for (const auto& c : controls)
    for (const ImageListSlot& a : c.Slots)
      for (const ImageListSlot& b : c.Slots)
        if (&a != &b) ExpectImageListsLinkedWhileNamed(c.Control, a, b);
}

} // namespace
