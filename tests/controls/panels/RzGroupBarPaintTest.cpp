// Pixels of one group in each bar style: caption, circular button, body, an item in its own
// colour, a selected item's frame and a hot item; the large item style's rows; and the device
// list of the main form read from its stored description, filled as the server's device records
// fill it, against a golden picture.

#include <gtest/gtest.h>

#include "GroupBarTestSupport.h"
#include "platform/gdi/ImgList.h"
#include "platform/theme/Themes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ThemeFake.h"

namespace {

class GroupBarPaintTest : public GroupBarFixture {
protected:
  // A 160 x 200 bar of the style holding one group with three clickable items: "Normal",
  // "Red" (FontColor clRed) and "Chosen" (selected, ShowItemSelection on).
  TRzGroup* MakeGroup(TRzGroupBarStyle Style) {
    NewBar(Style, 160, 200);
    TRzGroup* g = AddGroup("Group", Form);
    g->SetShowItemSelection(true);
    g->SetItemSelectionStyle(issCaption);
    for (const char* c : {"Normal", "Red", "Chosen"}) {
      TRzGroupItem* i = g->Items()->Add();
      i->SetCaption(c);
      i->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
    }
    g->Items()->Items(1)->SetFontColor(clRed);
    g->Items()->Items(2)->SetSelected(true);
    ShowForm();
    return g;
  }
  // The colour shown at (X, Y) of C's client area.
  uint32_t Px(TControl* C, int X, int Y) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    const TPoint origin = At(Form, 0, 0);
    const TPoint p = At(C, X, Y);
    return px.at(size_t(p.Y - origin.Y) * size_t(w) + size_t(p.X - origin.X)) & 0xFFFFFFu;
  }
  static uint32_t Rgb(TColor C) {
    const COLORREF v = ColorToRGB(C);
    return (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
  }
  // A point inside the first letter box of an item's text.
  static TPoint InText(TRzGroupItem* I) {
    return Point(I->TextRect().Left + 1, I->TextRect().Top + 3);
  }
};

TEST_F(GroupBarPaintTest, CategoryViewGroup) {
  TRzGroup* g = MakeGroup(gbsCategoryView);
  const int W = g->Width(), H = g->Height();
  EXPECT_EQ(Px(g, W / 4, 2), Rgb(g->CaptionColor())) << "solid left half of the caption";
  EXPECT_EQ(Px(g, 0, 0), Px(Bar, g->Left() - 1, g->Top())) << "cut corner shows the bar";
  // The button: ring in the bar's colour, chevron in the caption text colour.
  EXPECT_EQ(Px(g, W - 15, 2), Rgb(Bar->Color()));
  EXPECT_EQ(Px(g, W - 13, 5), Rgb(g->CaptionFont()->Color()));
  EXPECT_EQ(Px(g, 0, g->CaptionHeight() + 1), Rgb(g->BorderColor()));
  EXPECT_EQ(Px(g, W - 3, H - 3), Rgb(g->Color()));
  TRzGroupItems* items = g->Items();
  EXPECT_EQ(Px(g, InText(items->Items(0)).X, InText(items->Items(0)).Y), Rgb(g->Font()->Color()));
  EXPECT_EQ(Px(g, InText(items->Items(1)).X, InText(items->Items(1)).Y), Rgb(clRed));
  // The selected item's caption sits in a frame of SelectionFrameColor, 2 pixels out (its
  // hit rectangle starts 1 pixel out).
  const TRect sel = items->Items(2)->TextRect();
  EXPECT_EQ(Px(g, sel.Left - 1, sel.Top - 2), Rgb(g->SelectionFrameColor()));
  // Hot: the hot colour, and the FontColor no longer applies.
  const TPoint red = InText(items->Items(1));
  const TPoint s = At(g, red.X, red.Y);
  InjectMouse(s.X, s.Y);
  Pump();
  EXPECT_EQ(items->Items(1)->ItemState(), csHot);
  EXPECT_EQ(Px(g, red.X, red.Y), Rgb(g->ItemHotColor()));
  // Closed: only the caption, with the expand chevron (row 4 has two strokes).
  g->SetOpened(false);
  Pump();
  EXPECT_EQ(g->Height(), g->CaptionHeight());
}

TEST_F(GroupBarPaintTest, HotSmallItemIsUnderlinedInTheHotColour) {
  TRzGroup* g = MakeGroup(gbsCategoryView);
  TRzGroupItem* item = g->Items()->Items(1); // FontColor clRed
  // Whether some row of the item's text is one unbroken run of Colour across the word: letters
  // leave gaps, an underline does not.
  auto underlinedIn = [&](TColor Colour) {
    const TRect r = item->TextRect();
    for (int y = r.Top; y < r.Bottom + 2; ++y) {
      bool whole = true;
      for (int x = r.Left + 1; x < r.Right - 1 && whole; ++x) whole = Px(g, x, y) == Rgb(Colour);
      if (whole) return true;
    }
    return false;
  };
  EXPECT_FALSE(underlinedIn(clRed));
  MoveTo(g, InText(item).X, InText(item).Y);
  ASSERT_EQ(item->ItemState(), csHot);
  EXPECT_TRUE(underlinedIn(g->ItemHotColor()));
  EXPECT_FALSE(underlinedIn(clRed));
}

TEST_F(GroupBarPaintTest, HotCaptionTooCloseToItsBackgroundBlendsTheTextColour) {
  TRzGroup* g = MakeGroup(gbsCategoryView);
  EXPECT_EQ(Px(g, 9, 6), Rgb(g->CaptionFont()->Color())) << "caption text";
  g->SetCaptionHotColor(g->CaptionColor());
  MoveTo(g, 60, 2);
  ASSERT_EQ(g->CaptionState(), csHot);
  EXPECT_EQ(Px(g, 9, 6), Rgb(MixColors(g->CaptionFont()->Color(), g->CaptionColor(), 128)));
  g->SetCaptionHotColor(clRed);
  Pump();
  EXPECT_EQ(Px(g, 9, 6), Rgb(clRed));
}

TEST_F(GroupBarPaintTest, CategoryViewWithoutCloseKeepsSquareCornersAndNoButton) {
  TRzGroup* g = MakeGroup(gbsCategoryView);
  g->SetCanClose(false);
  Pump();
  EXPECT_EQ(Px(g, 0, 0), Rgb(g->CaptionColor()));
  EXPECT_EQ(Px(g, g->Width() - 15, 2), Px(g, g->Width() - 15, 1)) << "no ring";
}

TEST_F(GroupBarPaintTest, TaskListGroup) {
  TRzGroup* g = MakeGroup(gbsTaskList);
  const int CH = g->CaptionHeight();
  EXPECT_EQ(Px(g, g->Width() - 3, 2), Rgb(clWindow)) << "caption on the group's colour";
  EXPECT_EQ(Px(g, g->Width() / 2, CH - 1), Rgb(clHighlight)) << "the divider line";
  // The caption text in the caption font's own colour.
  EXPECT_EQ(Px(g, 9, 8), Rgb(clWindowText));
  TRzGroupItem* red = g->Items()->Items(1);
  EXPECT_EQ(Px(g, InText(red).X, InText(red).Y), Rgb(clRed));
}

TEST_F(GroupBarPaintTest, OutlookGroup) {
  TRzGroup* g = MakeGroup(gbsOutlook);
  const int W = g->Width(), CH = g->CaptionHeight();
  EXPECT_EQ(g->Height(), 200);
  EXPECT_EQ(Px(g, 0, 0), Rgb(clBtnHighlight)) << "a popup frame around the caption";
  EXPECT_EQ(Px(g, W - 1, CH - 1), Rgb(clBtnShadow));
  EXPECT_EQ(Px(g, 3, 3), Rgb(clBtnFace));
  EXPECT_EQ(Px(g, W - 3, CH + 30), Rgb(clBtnShadow)) << "the body";
  // Hot caption: a raised frame and the hot text colour.
  const TPoint s = At(g, 3, 3);
  InjectMouse(s.X, s.Y);
  Pump();
  EXPECT_EQ(g->CaptionState(), csHot);
}

// With visual themes the caption, button and body are the explorer bar's parts.
class ThemedGroupBarPaintTest : public GroupBarPaintTest {
protected:
  void SetUp() override {
    auto fake = std::make_unique<TFakeThemeProvider>();
    fake->AddClass("EXPLORERBAR");
    fake->SetPartSize("EXPLORERBAR", 6, 1, TS_TRUE, TSize(16, 16));
    fake->SetPartSize("EXPLORERBAR", 6, 2, TS_TRUE, TSize(16, 16));
    fake->SetColor("EXPLORERBAR", 5, 0, TMT_FILLCOLOR, RGB(1, 2, 3));
    fake->SetColor("EXPLORERBAR", 5, 0, TMT_TEXTCOLOR, RGB(200, 0, 0));
    SetThemeProvider(std::move(fake));
    ThemeServices().UpdateThemes();
    GroupBarPaintTest::SetUp();
  }
  void TearDown() override {
    GroupBarPaintTest::TearDown();
    SetThemeProvider(nullptr);
    ThemeServices().UpdateThemes();
  }
  static uint32_t Part(int P, int S) {
    const COLORREF c = TFakeThemeProvider::FillColor("EXPLORERBAR", P, S);
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  }
};

TEST_F(ThemedGroupBarPaintTest, CategoryViewUsesTheExplorerBarParts) {
  ASSERT_TRUE(ThemeServices().ThemesEnabled());
  TRzGroup* g = MakeGroup(gbsCategoryView);
  ASSERT_TRUE(g->Themed());
  const int W = g->Width(), CH = g->CaptionHeight();
  EXPECT_EQ(g->Color(), TColor(RGB(1, 2, 3))) << "the themed default colour";
  EXPECT_EQ(Px(g, W - 30, 2), Part(8, 0)) << "the group head";
  EXPECT_EQ(Px(g, W - 10, CH / 2), Part(6, 1)) << "the collapse button, normal";
  EXPECT_EQ(Px(g, W - 3, g->Height() - 3), Part(5, 0)) << "the group background";
  TRzGroupItem* normal = g->Items()->Items(0);
  EXPECT_EQ(Px(g, InText(normal).X, InText(normal).Y), Rgb(TColor(RGB(200, 0, 0))))
      << "clickable items in the theme's text colour";
  MoveTo(g, 20, 4);
  EXPECT_EQ(Px(g, W - 10, CH / 2), Part(6, 2)) << "hot button";
  g->SetOpened(false);
  Pump();
  EXPECT_EQ(Px(g, W - 10, CH / 2), Part(7, 2)) << "the expand button when closed, still hot";
}

TEST_F(GroupBarPaintTest, LargeItemsWithoutAnImageListReserveThirtyFourPixels) {
  TRzGroup g(nullptr);
  g.SetItemStyle(isLarge);
  g.Items()->Add()->SetCaption("A");
  g.Items()->Add()->SetCaption("B");
  // Rows: y = 24, then + 34 + 20 + 8; the last adds 2 x 4 + 11 + 34 + 4.
  EXPECT_EQ(g.ContentHeight(140), 24 + 62 + 8 + 11 + 34 + 4);
}

TEST_F(GroupBarPaintTest, DisabledItemOnAShadowGroupIsDrawnInFace) {
  TRzGroup* g = MakeGroup(gbsCategoryView);
  g->SetColor(clBtnShadow);
  TRzGroupItem* i = g->Items()->Items(0);
  i->SetEnabled(false);
  Pump();
  EXPECT_EQ(Px(g, InText(i).X, InText(i).Y), Rgb(clBtnFace));
}

TEST_F(GroupBarPaintTest, DisabledItemShowsItsDisabledImageOrTheGreyedOne) {
  TRzGroup* g = MakeGroup(gbsCategoryView);
  // Image 0 all red, image 1 all blue.
  auto* images = new TImageList(Form);
  TBitmap strip;
  strip.SetSize(32, 16);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(TRect(0, 0, 16, 16));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(TRect(16, 0, 32, 16));
  ASSERT_EQ(images->Add(&strip, nullptr), 0);
  ASSERT_EQ(images->Count(), 2);
  g->SetSmallImages(images);
  struct Case {
    bool Enabled;
    int DisabledIndex;
    TColor Shown;
  };
  const Case cases[] = {{true, -1, clRed},
                        {false, -1, clBtnShadow}, // the image list's disabled look
                        {false, 1, clBlue},
                        {true, 1, clRed}};
  TRzGroupItem* item = g->Items()->Items(0);
  item->SetImageIndex(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Enabled << " " << c.DisabledIndex);
    item->SetEnabled(c.Enabled);
    item->SetDisabledIndex(c.DisabledIndex);
    Pump();
    const TRect r = item->ImageRect();
    EXPECT_EQ(Px(g, r.Left + 8, r.Top + 8), Rgb(c.Shown));
  }
}

TEST_F(GroupBarPaintTest, MainFormDeviceListMatchesTheGoldenPicture) {
  const std::string text = ReadFileBytes("data/groupbar_devices.dfm");
  ASSERT_FALSE(text.empty());
  TForm* f = ReadForm(text);
  auto* bar = dynamic_cast<TRzGroupBar*>(f->FindComponent("RzGroupBar1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Color(), TColor(0xF9E8D9));
  EXPECT_EQ(bar->GroupBorderSize(), 8);
  // As the device records arrive: one group per customer, the newest device first.
  struct Device {
    const char* Group;
    const char* Name;
    const char* Serial;
    TColor FontColor;
  };
  const Device devices[] = {{"MERKEZ", "Trafo 1", "1001", clNone},
                            {"MERKEZ", "Trafo 2", "1002", clNone},
                            {"FABRIKA", "Pano A", "2001", TColor(0xFF0000)},
                            {"MERKEZ", "Sayac", "1003", clNone},
                            {"FABRIKA", "Pano B", "2002", TColor(255)}};
  for (const Device& d : devices) {
    TRzGroup* g = nullptr;
    for (int i = 0; i < bar->GetGroupCount(); ++i)
      if (bar->GetGroup(i)->Caption() == d.Group) g = bar->GetGroup(i);
    if (!g) {
      g = new TRzGroup(nullptr);
      g->SetParent(bar);
      g->SetCaption(d.Group);
      g->SetColor(TColor(0xF0FBFF));
      g->SetCaptionColor(TColor(0xC0C0C0));
      g->SetVisible(true);
      bar->AddGroup(g);
    }
    TRzGroupItem* item = g->Items()->Insert(0);
    item->SetCaption(AnsiString(d.Name) + " No: " + d.Serial);
    item->SetFontColor(d.FontColor);
    item->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
  }
  ASSERT_EQ(bar->GetGroupCount(), 2);
  EXPECT_EQ(bar->GetGroup(0)->Items()->Items(0)->Caption(), "Sayac No: 1003");
  f->Show();
  Pump();
  ExpectWindowMatchesGolden(f->Handle(), "groupbar_devices.png");
}

} // namespace
