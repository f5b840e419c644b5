// Speed-button groups, bitmap-button kinds and the glyphs of both beside their captions.

#include "platform/forms/Buttons.h"
#include "FormsTestSupport.h"

#include <functional>

#include "platform/classes/Filer.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Mask.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

TEST_F(FormsTest, SpeedButtonsOfAGroupKeepOneDown) {
  TForm* f = MakeForm(0, 0, 200, 60);
  TSpeedButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = Add<TSpeedButton>(f, (AnsiString("S") + char('0' + i)).c_str(),
                             Bounds(5 + 25 * i, 5, 23, 22));
    b[i]->SetGroupIndex(1);
  }
  auto* plain = Add<TSpeedButton>(f, "Plain", Bounds(100, 5, 23, 22));
  f->Show();
  Pump();
  auto clickOn = [&](TControl* c) {
    Clock.Advance(1000);
    Click(c);
  };
  clickOn(b[0]);
  clickOn(b[1]);
  EXPECT_FALSE(b[0]->Down());
  EXPECT_TRUE(b[1]->Down());
  clickOn(b[1]); // stays down: the group may not be all up
  EXPECT_TRUE(b[1]->Down());
  for (TSpeedButton* s : b) s->SetAllowAllUp(true);
  clickOn(b[1]);
  EXPECT_FALSE(b[1]->Down());
  clickOn(plain);
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down()); // GroupIndex 0: a plain button never stays down
}

TEST_F(FormsTest, BitBtnKindsGiveCaptionResultAndRole) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* ok = Add<TBitBtn>(f, "Ok", Bounds(5, 5, 75, 25));
  auto* cancel = Add<TBitBtn>(f, "Cancel", Bounds(90, 5, 75, 25));
  ok->SetKind(bkOK);
  cancel->SetKind(bkCancel);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->Default());
  EXPECT_TRUE(cancel->Cancel());
  EXPECT_EQ(cancel->ModalResult(), mrCancel);
  cancel->Click();
  EXPECT_EQ(f->ModalResult(), mrCancel);
}

TEST_F(FormsTest, StoredMaskAndRichEditBehaveAsPlainEdits) {
  // Both come from a stored description as the client's forms have them.
  const char* text =
      "object F: TForm\n"
      "  object Serial: TMaskEdit\n"
      "    EditMask = '99999;1;_'\n"
      "    Text = '12001'\n"
      "  end\n"
      "  object Log: TRichEdit\n"
      "    Lines.Strings = (\n"
      "      'one'\n"
      "      'two')\n"
      "  end\n"
      "end\n";
  RegisterFormsClasses();
  auto* f = new TForm(nullptr, 0);
  Owned.push_back(f);
  TStringStream in(text);
  ReadComponentText(&in, f);
  auto* serial = static_cast<TMaskEdit*>(f->FindComponent("Serial"));
  auto* log = static_cast<TRichEdit*>(f->FindComponent("Log"));
  ASSERT_TRUE(serial && log);
  EXPECT_EQ(serial->EditMask(), "99999;1;_");
  EXPECT_EQ(serial->Text(), "12001");
  EXPECT_EQ(log->Text(), "one\r\ntwo");
  EXPECT_EQ(log->Lines()->Count(), 2);
  EXPECT_EQ(serial->Parent(), f);
}

// The glyph stands left of the caption by default and right of it with blGlyphRight; the pair
// stays centred either way.
namespace {
// The leftmost and rightmost columns of Color among the form's pixels in its top-left W x 24.
std::pair<int, int> SpanOf(TForm* F, uint32_t Color, int W = 120) {
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
  int lo = w, hi = -1;
  for (int y = 0; y < std::min(h, 24); ++y)
    for (int x = 0; x < std::min(w, W); ++x)
      if ((px[size_t(y * w + x)] & 0xFFFFFF) == Color) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

// An 8 x 8 picture per cell, white (the transparent colour) around a square of the cell's colour.
void FillGlyph(TBitmap& Glyph, std::initializer_list<TColor> Cells) {
  Glyph.SetSize(int(8 * Cells.size()), 8);
  Glyph.Canvas()->Brush()->SetColor(clWhite);
  Glyph.Canvas()->FillRect(Rect(0, 0, Glyph.Width(), 8));
  int x = 0;
  for (TColor c : Cells) {
    Glyph.Canvas()->Brush()->SetColor(c);
    Glyph.Canvas()->FillRect(Rect(x + 1, 1, x + 7, 7));
    x += 8;
  }
}
} // namespace

// A speed button and a bitmap button draw their glyph left of the caption or right of it, the
// pair in the middle; a bitmap button's strip of two shows its second picture while disabled.
TEST_F(FormsTest, ButtonGlyphsLeftOrRightOfTheCaption) {
  TForm* f = MakeForm(0, 0, 200, 40);
  auto* speed = Add<TSpeedButton>(f, "Arrow", Bounds(0, 0, 120, 24));
  auto* bit = Add<TBitBtn>(f, "Bit", Bounds(0, 0, 120, 24));
  TBitmap glyph;
  FillGlyph(glyph, {clRed});
  speed->SetGlyph(&glyph);
  FillGlyph(glyph, {clRed, clBlue});
  bit->SetGlyph(&glyph);
  const int textWidth = f->Canvas()->TextWidth("Insert");
  struct TCase {
    TControl* Button;
    std::function<void(TButtonLayout)> SetLayout;
  } cases[] = {{speed, [&](TButtonLayout L) { speed->SetLayout(L); }},
               {bit, [&](TButtonLayout L) { bit->SetLayout(L); }}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button->Name().c_str());
    speed->SetVisible(c.Button == speed);
    bit->SetVisible(c.Button == bit);
    c.Button->SetCaption("Insert");
    f->Show();
    Pump();
    const auto left = SpanOf(f, 0xFF0000);
    c.SetLayout(blGlyphRight);
    Pump();
    const auto right = SpanOf(f, 0xFF0000);
    ASSERT_GE(left.second, 0);
    ASSERT_GE(right.second, 0);
    // The glyph moved right by the caption's width and the gap; the pair stays in the middle.
    EXPECT_EQ(right.first - left.first, textWidth + 4);
    EXPECT_GT(left.first, 10);
    EXPECT_LT(right.second, 110);
    EXPECT_EQ(SpanOf(f, 0x0000FF).second, -1) << "the second picture while enabled";
  }
  EXPECT_EQ(TBitBtn(nullptr).Layout(), blGlyphLeft);
  bit->SetEnabled(false);
  Pump();
  EXPECT_EQ(SpanOf(f, 0xFF0000).second, -1);
  EXPECT_GE(SpanOf(f, 0x0000FF).second, 0) << "the disabled picture";
  // Without a caption the glyph stands alone in the middle.
  bit->SetCaption("");
  Pump();
  const auto alone = SpanOf(f, 0x0000FF);
  EXPECT_EQ(alone.first, 119 - alone.second) << alone.first << ".." << alone.second;
}
