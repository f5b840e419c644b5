// The clipboard object: pictures placed in the format of their class and taken back by a
// picture or a bitmap; CF_PICTURE standing for any picture format.

#include <gtest/gtest.h>

#include "platform/forms/Clipbrd.h"
#include "platform/gdi/Jpeg.h"
#include "platform/rtl/Streams.h"
#include "platform/user/WinUser.h"

namespace {

// A 3 x 2 bitmap with six distinct colours.
void Paint(TBitmap& B) {
  // 24 bits a pixel hold each colour exactly, so a round trip can be compared without tolerance.
  B.SetPixelFormat(pf24bit);
  B.SetSize(3, 2);
  const TColor colours[6] = {clRed, clLime, clBlue, clYellow, clFuchsia, TColor(0x123456)};
  // i % 3 is the column and i / 3 the row: clFuchsia at i = 4 lands at (1, 1). Six different
  // colours make flipped rows or swapped channels show.
  for (int i = 0; i < 6; ++i) B.Canvas()->SetPixels(i % 3, i / 3, colours[i]);
}

void ExpectSamePixels(TBitmap* A, TBitmap* B) {
  ASSERT_EQ(A->Width(), B->Width());
  ASSERT_EQ(A->Height(), B->Height());
  for (int y = 0; y < A->Height(); ++y)
    for (int x = 0; x < A->Width(); ++x)
      EXPECT_EQ(A->Canvas()->Pixels(x, y), B->Canvas()->Pixels(x, y)) << x << "," << y;
}

std::string Held(UINT Format) {
  std::string bytes;
  Clipboard()->Open();
  GetClipboardData(Format, &bytes);
  Clipboard()->Close();
  return bytes;
}

class ClipboardTest : public ::testing::Test {
protected:
  // The clipboard outlives a single test, so it is emptied both before and after each one.
  void SetUp() override { Clipboard()->Clear(); }
  void TearDown() override { Clipboard()->Clear(); }
};

TEST_F(ClipboardTest, ABitmapGoesAsADibAndComesBackWithItsPixels) {
  TPicture source;
  Paint(*source.Bitmap());
  Clipboard()->Assign(&source);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_METAFILEPICT));
  std::string dib = Held(CF_BITMAP);
  ASSERT_GE(dib.size(), 40u);
  // The length is given because the literal holds zero bytes; 0x28 is 40, the size of the info
  // header.
  EXPECT_EQ(dib.substr(0, 4), std::string("\x28\0\0\0", 4)); // the info header, no "BM"

  TPicture back;
  back.Assign(Clipboard());
  ASSERT_TRUE(dynamic_cast<TBitmap*>(back.Graphic()));
  ExpectSamePixels(source.Bitmap(), back.Bitmap());
  TBitmap direct;
  direct.Assign(Clipboard());
  ExpectSamePixels(source.Bitmap(), &direct);
}

TEST_F(ClipboardTest, AJpegGoesAsItsBitmapAndAMetafileAsItsBytes) {
  TBitmap pixels;
  Paint(pixels);
  TJPEGImage jpeg;
  jpeg.Assign(&pixels);
  jpeg.JPEGNeeded();
  Clipboard()->Assign(&jpeg);
  TBitmap back;
  back.Assign(Clipboard());
  // Compared with the JPEG's own bitmap, not with the painted one, because compression may alter
  // the pixels.
  ExpectSamePixels(jpeg.Bitmap(), &back);

  TMetafile meta;
  // 4 bytes and 16 characters make the 20 given; without the length the string would end at the
  // first zero byte.
  TStringStream data(std::string("\x01\0\0\0metafile records", 20));
  meta.LoadFromStream(&data);
  Clipboard()->Assign(&meta);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE));
  EXPECT_EQ(Held(CF_METAFILEPICT), meta.Data());
  TPicture picture;
  picture.Assign(Clipboard());
  auto* m = dynamic_cast<TMetafile*>(picture.Graphic());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Data(), meta.Data());
}

TEST_F(ClipboardTest, WithoutAPictureNothingIsTakenAndTheTargetKeepsItsGraphic) {
  Clipboard()->SetAsText("metin");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE));
  TPicture picture;
  Paint(*picture.Bitmap());
  EXPECT_THROW(picture.Assign(Clipboard()), EInvalidGraphic);
  EXPECT_EQ(picture.Width(), 3);

  // An icon cannot be placed: the text stays.
  TIcon icon;
  TBitmap colour;
  Paint(colour);
  ICONINFO info;
  info.hbmColor = colour.Handle();
  icon.SetHandle(CreateIconIndirect(&info));
  EXPECT_THROW(Clipboard()->Assign(&icon), EInvalidGraphicOperation);
  EXPECT_EQ(Clipboard()->AsText(), "metin");

  // Unreadable bitmap data leaves the picture too.
  Clipboard()->Open();
  EmptyClipboard();
  // These 8 bytes announce a 40 byte header and a width of 0x7FFFFFFF with nothing behind them, so
  // the data breaks off inside its own header.
  SetClipboardData(CF_BITMAP, std::string("\x28\0\0\0\xff\xff\xff\x7f", 8));
  Clipboard()->Close();
  EXPECT_THROW(picture.Assign(Clipboard()), EInvalidGraphic);
  EXPECT_EQ(picture.Width(), 3);
}

TEST_F(ClipboardTest, NestedOpensCloseTheSystemClipboardOnce) {
  Clipboard()->Open();
  Clipboard()->Open();
  // Opens are counted: this Close matches the inner Open, and only the next one releases the
  // system clipboard.
  Clipboard()->Close();
  EXPECT_FALSE(OpenClipboard(nullptr)); // still held by the object
  Clipboard()->Close();
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Opened directly, past the object's count, so it must be closed directly before TearDown clears
  // the clipboard.
  CloseClipboard();
}

} // namespace
