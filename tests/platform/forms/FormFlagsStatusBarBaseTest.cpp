// Form flags kept for descriptions (AutoScroll, Scaled) and the status bar's base class, which
// a bar derives from to publish its own selection and draw owner-drawn panels itself.

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/ComCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"

namespace {

TEST_F(FormsTest, AutoScrollAndScaledAreReadFromDescriptionsAndWrittenOnlyWhenOff) {
  TForm fresh(nullptr, 0);
  EXPECT_TRUE(fresh.AutoScroll());
  EXPECT_TRUE(fresh.Scaled());
  const char* text =
      "object F: TForm\n"
      "  AutoScroll = False\n"
      "  Scaled = False\n"
      "end\n";
  TForm* f = ReadForm(text);
  EXPECT_FALSE(f->AutoScroll());
  EXPECT_FALSE(f->Scaled());
  TStringStream out("");
  WriteComponentText(&out, f);
  EXPECT_NE(out.DataString().find("AutoScroll = False"), std::string::npos);
  f->SetAutoScroll(true);
  f->SetScaled(true);
  TStringStream out2("");
  WriteComponentText(&out2, f);
  EXPECT_EQ(out2.DataString().find("AutoScroll"), std::string::npos);
  EXPECT_EQ(out2.DataString().find("Scaled"), std::string::npos);
}

// A bar of its own on the base: it publishes nothing of the platform bar's events and paints
// its owner-drawn panels itself.
class TOwnBar : public TCustomStatusBar {
public:
  explicit TOwnBar(TComponent* AOwner) : TCustomStatusBar(AOwner) {}
  std::vector<TRect> Drawn;

protected:
  void DrawPanel(TStatusPanel* Panel, const TRect& Rect) override {
    (void)Panel;
    Drawn.push_back(Rect);
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect);
  }
};

TEST_F(FormsTest, AStatusBarOnTheBaseClassDrawsItsOwnerDrawnPanelsItself) {
  TForm* f = MakeForm(10, 10, 200, 60);
  auto* bar = Add<TOwnBar>(f, "Own", Bounds(0, 0, 200, 19));
  EXPECT_EQ(bar->Align(), alBottom);
  bar->Panels()->Add()->SetWidth(80);
  TStatusPanel* drawn = bar->Panels()->Add();
  drawn->SetStyle(psOwnerDraw);
  f->Show();
  Pump();
  ASSERT_EQ(bar->Drawn.size(), 1u);
  EXPECT_EQ(bar->Drawn[0], bar->PanelRect(1));
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  const TPoint p = f->ScreenToClient(bar->ClientToScreen(Point(120, 9)));
  EXPECT_EQ(px[size_t(p.Y) * size_t(w) + size_t(p.X)] & 0xFFFFFF, 0xFF0000u);
  // The platform bar is the same bar with the published properties.
  EXPECT_TRUE(GetPropInfo(TStatusBar::StaticClass(), "OnDrawPanel"));
  EXPECT_TRUE(GetPropInfo(TStatusBar::StaticClass(), "SimpleText"));
  EXPECT_FALSE(GetPropInfo(TCustomStatusBar::StaticClass(), "SimpleText"));
  EXPECT_TRUE(TStatusBar::StaticClass()->InheritsFrom(TCustomStatusBar::StaticClass()));
}

} // namespace
