// Cursors loaded by name from the resource table.

#include <gtest/gtest.h>

#include "platform/classes/ResStrings.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/user/WinUser.h"

namespace {

// A cursor file: the icon file of the pictures with type 2 and each entry's hot spot.
std::string CursorFile(const std::vector<TImageData>& Images, const std::vector<TPoint>& Hot) {
  std::string d = WriteIco(Images);
  d[2] = 2;
  for (size_t i = 0; i < Hot.size(); ++i) {
    const size_t e = 6 + 16 * i;
    d[e + 4] = char(Hot[i].X & 0xFF);
    d[e + 5] = char(Hot[i].X >> 8);
    d[e + 6] = char(Hot[i].Y & 0xFF);
    d[e + 7] = char(Hot[i].Y >> 8);
  }
  return d;
}

TImageData Picture(int Size, uint32_t Colour) {
  TImageData img;
  img.Width = img.Height = Size;
  img.Pixels.assign(size_t(Size * Size), Colour);
  img.Mask.assign(size_t(Size * Size), false);
  img.Mask[0] = true; // the top-left pixel is transparent
  return img;
}

TEST(CursorResource, LoadsTheLargestPictureWithItsHotSpotOnce) {
  RegisterResource(rtCursor, "TEST_HANDCURSOR",
                   CursorFile({Picture(16, 0xFF0000FFu), Picture(32, 0xFF00FF00u)},
                              {TPoint(3, 4), TPoint(6, 1)}));
  HCURSOR c = LoadCursor(HInstance, "TEST_HANDCURSOR");
  ASSERT_NE(c, HCURSOR());
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  TPoint hot;
  ASSERT_TRUE(GetCursorPicture(c, &w, &h, &px, &hot));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(hot, TPoint(6, 1));
  EXPECT_EQ(px[0], 0u);          // masked out
  EXPECT_EQ(px[1], 0xFF00FF00u); // opaque green
  // Names ignore case and load the same cursor again.
  EXPECT_EQ(LoadCursor(HInstance, "test_handcursor"), c);
  // System cursors are no pictures of the table.
  EXPECT_FALSE(GetCursorPicture(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND)), &w, &h, &px, &hot));
}

TEST(CursorResource, MissingOrDamagedResourcesLoadNothing) {
  EXPECT_EQ(LoadCursor(HInstance, "NO_SUCH_CURSOR"), HCURSOR());
  RegisterResource(rtCursor, "BROKEN_CURSOR", std::string("\0\0\2\0\1\0garbage", 13));
  EXPECT_EQ(LoadCursor(HInstance, "BROKEN_CURSOR"), HCURSOR());
  // A number that is no system cursor.
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(5)), HCURSOR());
}

} // namespace
