// Image lists: masks, the disabled look, strips, change links.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/ImgList.h"

namespace {
// A 4x3 bitmap from rows of characters: 'r' red, 'k' black, 'w' white, 'm' magenta (the mask
// colour).
void Paint(TBitmap& B, std::initializer_list<const char*> Rows) {
  int h = int(Rows.size()), w = int(std::strlen(*Rows.begin()));
  B.SetSize(w, h);
  int y = 0;
  for (const char* r : Rows) {
    auto* row = static_cast<uint32_t*>(B.ScanLine(y++));
    for (int x = 0; x < w; ++x)
      row[x] = r[x] == 'r'   ? 0xFFFF0000u
               : r[x] == 'k' ? 0xFF000000u
               : r[x] == 'm' ? 0xFFFF00FFu
                             : 0xFFFFFFFFu;
  }
}

std::string Art(TCanvas* C, int W, int H) {
  std::string s;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      TColor c = C->Pixels(x, y);
      s += COLORREF(c) == GetSysColor(COLOR_BTNSHADOW)                      ? 's'
           : COLORREF(c) == GetSysColor(COLOR_BTNHIGHLIGHT) && c != clWhite ? 'h'
           : c == clRed                                                     ? 'r'
           : c == clBlack                                                   ? 'k'
           : c == clWhite                                                   ? 'w'
           : c == clLime                                                    ? 'g'
                                                                            : '?';
    }
    s += '\n';
  }
  return s;
}

struct TCounter : TObject {
  int N = 0;
  void Changed(TObject*) { ++N; }
};
} // namespace

TEST(ImageList, AddMaskedSplitsStripsAndDrawsTransparent) {
  TImageList list(2, 2);
  TBitmap strip;
  Paint(strip, {"rmkk", "mrkm"});
  EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);
  TBitmap target;
  target.SetSize(5, 2);
  target.Canvas()->Brush()->SetColor(clLime);
  target.Canvas()->FillRect(TRect(0, 0, 5, 2));
  list.Draw(target.Canvas(), 0, 0, 0);
  list.Draw(target.Canvas(), 3, 0, 1);
  EXPECT_EQ(Art(target.Canvas(), 5, 2), "rggkk\ngrgkg\n");
  // Drawing as a mask: black where the image is, white where it is transparent.
  list.Draw(target.Canvas(), 0, 0, 0, dsNormal, itMask);
  EXPECT_EQ(Art(target.Canvas(), 2, 2), "kw\nwk\n");
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ImageList, DisabledLookEmbossesTheDarkPixels) {
  // The classic highlight is white; a distinct one shows where it lands.
  int element = COLOR_BTNHIGHLIGHT;
  COLORREF highlight = RGB(1, 2, 3);
  SetSysColors(1, &element, &highlight);
  TImageList list(3, 3);
  TBitmap b;
  Paint(b, {"kwm", "wrm", "mmm"});
  list.AddMasked(&b, clFuchsia);
  TBitmap target;
  target.SetSize(4, 4);
  target.Canvas()->Brush()->SetColor(clLime);
  target.Canvas()->FillRect(TRect(0, 0, 4, 4));
  list.Draw(target.Canvas(), 0, 0, 0, false);
  // Dark pixels (k at 0,0 and r at 1,1): highlight at +1,+1 first, then shadow in place; white
  // and transparent pixels leave the background.
  EXPECT_EQ(Art(target.Canvas(), 4, 4), "sggg\ngsgg\ngghg\ngggg\n");
  ResetSysColors();
}

TEST(ImageList, ChangeLinksAndIcons) {
  TImageList list(2, 2);
  TChangeLink link;
  TCounter counter;
  link.SetOnChange(MakeEvent<&TCounter::Changed>(&counter));
  list.RegisterChanges(&link);
  EXPECT_EQ(link.Sender(), &list);
  TBitmap b;
  Paint(b, {"rk", "kr"});
  list.BeginUpdate();
  list.AddMasked(&b, clNone);
  list.AddMasked(&b, clNone);
  EXPECT_EQ(counter.N, 0);
  list.EndUpdate();
  EXPECT_EQ(counter.N, 1);
  TIcon icon;
  list.GetIcon(1, &icon);
  EXPECT_EQ(icon.Width(), 2);
  EXPECT_EQ(list.AddIcon(&icon), 2);
  EXPECT_EQ(counter.N, 2);
  TBitmap out;
  list.GetBitmap(2, &out);
  EXPECT_EQ(Art(out.Canvas(), 2, 2), "rk\nkr\n");
  list.UnRegisterChanges(&link);
  list.Clear();
  EXPECT_EQ(counter.N, 2);
  EXPECT_EQ(link.Sender(), nullptr);
}
