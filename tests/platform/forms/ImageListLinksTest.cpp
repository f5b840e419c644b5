// The list view's and the tool bar's links to their three image lists, which may be one list.

#include <gtest/gtest.h>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ComCtrlsListView.h"
#include "tests/support/ImageListLinks.h"

namespace {

TEST(ImageListLinks, AListViewsReplacedListIsUnlinkedAndASharedOneStaysLinked) {
  TListView view(nullptr);
  const ImageListSlot small{"small", [&](TCustomImageList* L) { view.SetSmallImages(L); },
                            [&] { return view.SmallImages(); }};
  const ImageListSlot large{"large", [&](TCustomImageList* L) { view.SetLargeImages(L); },
                            [&] { return view.LargeImages(); }};
  const ImageListSlot state{"state", [&](TCustomImageList* L) { view.SetStateImages(L); },
                            [&] { return view.StateImages(); }};
  for (const ImageListSlot* a : {&small, &large, &state})
    for (const ImageListSlot* b : {&small, &large, &state})
      if (a != b) ExpectImageListsLinkedWhileNamed(&view, *a, *b);
}

TEST(ImageListLinks, AToolBarsReplacedListIsUnlinkedAndASharedOneStaysLinked) {
  TToolBar bar(nullptr);
  const ImageListSlot images{"images", [&](TCustomImageList* L) { bar.SetImages(L); },
                             [&] { return bar.Images(); }};
  const ImageListSlot disabled{"disabled", [&](TCustomImageList* L) { bar.SetDisabledImages(L); },
                               [&] { return bar.DisabledImages(); }};
  const ImageListSlot hot{"hot", [&](TCustomImageList* L) { bar.SetHotImages(L); },
                          [&] { return bar.HotImages(); }};
  for (const ImageListSlot* a : {&images, &disabled, &hot})
    for (const ImageListSlot* b : {&images, &disabled, &hot})
      if (a != b) ExpectImageListsLinkedWhileNamed(&bar, *a, *b);
}

} // namespace
