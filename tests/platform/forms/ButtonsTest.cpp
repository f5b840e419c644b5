// Speed-button groups and bitmap-button kinds.

#include "platform/forms/Buttons.h"
#include "FormsTestSupport.h"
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
TEST_F(FormsTest, SpeedButtonGlyphLeftOrRightOfTheCaption) {
  TForm* f = MakeForm(0, 0, 200, 40);
  auto* b = Add<TSpeedButton>(f, "Arrow", Bounds(0, 0, 120, 24));
  b->SetCaption("Insert");
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clWhite); // bottom-left pixel: the transparent colour
  glyph.Canvas()->FillRect(Rect(0, 0, 8, 8));
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(Rect(1, 1, 7, 7));
  b->SetGlyph(&glyph);
  f->Show();
  Pump();
  // The leftmost and rightmost red columns of the form's pixels.
  auto redSpan = [&] {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
    int lo = w, hi = -1;
    for (int y = 0; y < std::min(h, 24); ++y)
      for (int x = 0; x < std::min(w, 120); ++x)
        if ((px[size_t(y * w + x)] & 0xFFFFFF) == 0xFF0000) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    return std::pair<int, int>(lo, hi);
  };
  EXPECT_EQ(b->Layout(), blGlyphLeft);
  const auto left = redSpan();
  b->SetLayout(blGlyphRight);
  Pump();
  const auto right = redSpan();
  ASSERT_GE(left.second, 0);
  ASSERT_GE(right.second, 0);
  const int textWidth = f->Canvas()->TextWidth("Insert");
  // The glyph moved right by the caption's width and the gap; the pair stays in the middle.
  EXPECT_EQ(right.first - left.first, textWidth + 4);
  EXPECT_GT(left.first, 10);
  EXPECT_LT(right.second, 110);
}
