/*
 * Runs the theme functions and TThemeServices against a fake provider whose classes, colours,
 * sizes and margins are set by the tests. Calls go from the services or the uxtheme functions to
 * the installed provider, and drawing is checked by reading pixels from a small bitmap. The
 * provider, the change broadcast and the parent painter are shared state, so the tests remove them
 * again. Handles live only until they are closed or the theme changes, which several tests rely
 * on.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Handles.h"
#include "platform/rtl/Threads.h"
#include "platform/theme/Themes.h"
#include "tests/support/ThemeFake.h"

namespace {

// A pixel that still has this colour was not painted.
constexpr COLORREF Sentinel = 0x00123456;

// A 20 x 20 bitmap DC filled with the sentinel colour.
class TBitmapDC {
public:
  // 32 bits per pixel, so that GetPixel returns the exact colours drawn. The DC is declared before
  // the bitmap and is therefore created first.
  TBitmapDC() : DC(CreateCompatibleDC(nullptr)), Bitmap(CreateBitmap(20, 20, 1, 32, nullptr)) {
    Old = SelectObject(DC, Bitmap);
    TRect all(0, 0, 20, 20);
    HBRUSH b = CreateSolidBrush(Sentinel);
    FillRect(DC, &all, b);
    DeleteObject(b);
  }
  // The old object goes back in first, because a bitmap must not be deleted while it is selected
  // into a DC.
  ~TBitmapDC() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
};

// The fake provider installed for the test, with two classes.
class ThemeFixture : public ::testing::Test {
protected:
  // Keeps a raw pointer before ownership moves to the theme layer. Values are set under upper-case
  // names for classes added in mixed case, so lookups must ignore case. The counter is zeroed
  // last, so a broadcast caused by the installation itself does not count.
  void SetUp() override {
    auto fake = std::make_unique<TFakeThemeProvider>();
    Fake = fake.get();
    Fake->AddClass("Button");
    Fake->AddClass("ExplorerBar");
    Fake->SetColor("EXPLORERBAR", 12, 1, TMT_FILLCOLOR, RGB(1, 2, 3));
    Fake->SetColor("EXPLORERBAR", 0, 0, TMT_GRADIENTCOLOR1, RGB(4, 5, 6));
    Fake->SetPartSize("BUTTON", 2, 1, TS_MIN, {10, 11});
    Fake->SetPartSize("BUTTON", 2, 1, TS_TRUE, {13, 13});
    Fake->SetMargins("BUTTON", 1, 1, TMT_CONTENTMARGINS, {1, 2, 3, 4});
    Fake->SetTransparent("BUTTON", 1, 2, true);
    SetThemeChangedBroadcast([this] { ++Broadcasts; });
    SetThemeProvider(std::move(fake));
    Broadcasts = 0;
  }
  // The broadcast refers to this fixture, so it is removed before taking the provider out can
  // trigger it.
  void TearDown() override {
    SetThemeChangedBroadcast(nullptr);
    SetThemeProvider(nullptr);
  }
  HTHEME Open(const char16_t* Classes) { return uxtheme::OpenThemeData(nullptr, Classes); }

  // Not owned; it is valid as long as the provider stays installed and must not be used after
  // SetThemeProvider(nullptr).
  TFakeThemeProvider* Fake = nullptr;
  int Broadcasts = 0;
};

// Uses no fixture, so no provider is installed: the library cannot be loaded, and the services
// must fail quietly without painting.
TEST(ThemeLibrary, AbsentByDefault) {
  EXPECT_EQ(LoadLibrary("UxTheme.dll"), nullptr);
  EXPECT_EQ(uxtheme::OpenThemeData(nullptr, u"Button"), nullptr);
  EXPECT_FALSE(uxtheme::IsThemeActive());
  TThemeServices services;
  EXPECT_FALSE(services.ThemesAvailable());
  EXPECT_FALSE(services.ThemesEnabled());
  TBitmapDC bmp;
  EXPECT_FALSE(
      services.DrawElement(bmp.DC, services.GetElementDetails(teButton, 1, 1), TRect(0, 0, 5, 5)));
  EXPECT_EQ(GetPixel(bmp.DC, 1, 1), Sentinel);
  COLORREF c;
  EXPECT_FALSE(services.GetElementColor({teExplorerBar, 12, 1}, TMT_FILLCOLOR, c));
}

TEST_F(ThemeFixture, EveryEntryPointResolvesAndEachCanBeRemoved) {
  HMODULE lib = LoadLibrary("uxtheme.dll");
  ASSERT_NE(lib, nullptr);
  for (const char* name : ThemeLibraryProcNames)
    EXPECT_NE(GetProcAddress(lib, name), nullptr) << name;
  EXPECT_EQ(GetProcAddress(lib, "NoSuchEntry"), nullptr);

  TFakeThemeProvider::RemoveEntryPoint("DrawThemeBackground");
  EXPECT_EQ(GetProcAddress(lib, "DrawThemeBackground"), nullptr);
  EXPECT_NE(GetProcAddress(lib, "OpenThemeData"), nullptr);
  // Created after the removal, so the services look for their entries while one of them is
  // missing.
  TThemeServices services;
  EXPECT_FALSE(services.ThemesAvailable()) << "an entry the services need is missing";
  FreeLibrary(lib);

  SetThemeProvider(nullptr);
  EXPECT_EQ(LoadLibrary("uxtheme.dll"), nullptr);
}

TEST_F(ThemeFixture, OpenAndCloseHandles) {
  // The list is split at semicolons, and spaces and case are ignored: "Unknown" is passed over and
  // "button" opens the Button class.
  HTHEME a = Open(u"Unknown; button");
  ASSERT_TRUE(a) << "the first known class of the list opens";
  HTHEME b = Open(u"EXPLORERBAR");
  EXPECT_TRUE(b);
  EXPECT_NE(a, b);
  EXPECT_EQ(Open(u"Edit"), nullptr);
  EXPECT_EQ(Open(nullptr), nullptr);
  EXPECT_EQ(uxtheme::CloseThemeData(a), S_OK);

  // The next calls use a closed handle on purpose. With the assertions on, that would be treated
  // as a programming error, so they are switched off for this stretch and on again below.
  SetStaleHandleAssertions(false);
  EXPECT_EQ(uxtheme::CloseThemeData(a), E_HANDLE);
  COLORREF c;
  EXPECT_EQ(uxtheme::GetThemeColor(a, 12, 1, TMT_FILLCOLOR, &c), E_HANDLE);
  HTHEME again = Open(u"Button"); // reuses the slot with a new generation
  EXPECT_NE(again, a);
  // The null DC and rectangle do not matter: the stale handle is reported before they are used.
  EXPECT_EQ(uxtheme::DrawThemeBackground(a, nullptr, 1, 1, nullptr, nullptr), E_HANDLE);
  SetStaleHandleAssertions(true);

  Fake->SetActive(false);
  EXPECT_EQ(Open(u"Button"), nullptr) << "no handles while visual styles are off";
}

TEST_F(ThemeFixture, QueriesAnswerFromTheTables) {
  HTHEME bar = Open(u"ExplorerBar"), button = Open(u"Button");
  COLORREF c = 0;
  EXPECT_EQ(uxtheme::GetThemeColor(bar, 12, 1, TMT_FILLCOLOR, &c), S_OK);
  EXPECT_EQ(c, RGB(1, 2, 3));
  // The colour was set for state 1 only, and there is no fallback from state 2 to it.
  EXPECT_EQ(uxtheme::GetThemeColor(bar, 12, 2, TMT_FILLCOLOR, &c), E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(uxtheme::GetThemeColor(bar, 12, 1, TMT_FILLCOLOR, nullptr), E_INVALIDARG);

  struct SizeCase {
    THEMESIZE Kind;
    const RECT* Rect;
    HRESULT Result;
    TSize Size;
  };
  RECT big(0, 0, 30, 5);
  // Without a rectangle, TS_DRAW gives the true size, 13 x 13. With the 30 x 5 rectangle it gives
  // 30 x 11: the width is taken over, and the height of 5 is raised to the minimum of 11.
  for (SizeCase sc :
       {SizeCase{TS_MIN, nullptr, S_OK, {10, 11}}, SizeCase{TS_TRUE, nullptr, S_OK, {13, 13}},
        SizeCase{TS_DRAW, nullptr, S_OK, {13, 13}}, SizeCase{TS_DRAW, &big, S_OK, {30, 11}}}) {
    SCOPED_TRACE(int(sc.Kind));
    SIZE s;
    EXPECT_EQ(uxtheme::GetThemePartSize(button, nullptr, 2, 1, sc.Rect, sc.Kind, &s), sc.Result);
    EXPECT_EQ(s, sc.Size);
  }
  SIZE s;
  EXPECT_EQ(uxtheme::GetThemePartSize(button, nullptr, 3, 1, nullptr, TS_TRUE, &s),
            E_PROP_ID_UNSUPPORTED);

  RECT bounds(10, 10, 50, 40), content;
  EXPECT_EQ(uxtheme::GetThemeBackgroundContentRect(button, nullptr, 1, 1, &bounds, &content), S_OK);
  // The margins {1, 2, 3, 4} are left, right, top, bottom: 10 + 1 = 11, 10 + 3 = 13, 50 - 2 = 48
  // and 40 - 4 = 36.
  EXPECT_EQ(content, TRect(11, 13, 48, 36));
  EXPECT_EQ(uxtheme::GetThemeBackgroundContentRect(button, nullptr, 5, 5, &bounds, &content), S_OK);
  EXPECT_EQ(content, bounds) << "no margins: the whole rectangle";

  EXPECT_TRUE(uxtheme::IsThemeBackgroundPartiallyTransparent(button, 1, 2));
  EXPECT_FALSE(uxtheme::IsThemeBackgroundPartiallyTransparent(button, 1, 1));
  EXPECT_TRUE(uxtheme::IsThemeActive());
  EXPECT_TRUE(uxtheme::IsThemePartDefined(button, 2, 1));
  EXPECT_FALSE(uxtheme::IsThemePartDefined(button, 9, 9));
}

TEST_F(ThemeFixture, BackgroundsPaintTheirOwnFillWithinTheClip) {
  // The fake derives a fill colour from class, part and state. If these were equal, the pixel
  // checks could not tell a wrong part from the right one.
  EXPECT_NE(TFakeThemeProvider::FillColor("BUTTON", 1, 1),
            TFakeThemeProvider::FillColor("BUTTON", 1, 2));
  EXPECT_NE(TFakeThemeProvider::FillColor("BUTTON", 1, 1),
            TFakeThemeProvider::FillColor("BUTTON", 2, 1));
  EXPECT_NE(TFakeThemeProvider::FillColor("BUTTON", 1, 1),
            TFakeThemeProvider::FillColor("EXPLORERBAR", 1, 1));

  TBitmapDC bmp;
  HTHEME button = Open(u"Button");
  // The two overlap from 5 up to but not including 12 on both axes, so pixels 5 to 11 are painted.
  RECT r(2, 2, 12, 12), clip(5, 5, 20, 20);
  Fake->ClearLog();
  EXPECT_EQ(uxtheme::DrawThemeBackground(button, bmp.DC, 1, 2, &r, &clip), S_OK);
  COLORREF fill = TFakeThemeProvider::FillColor("BUTTON", 1, 2);
  EXPECT_EQ(GetPixel(bmp.DC, 5, 5), fill);
  EXPECT_EQ(GetPixel(bmp.DC, 11, 11), fill);
  EXPECT_EQ(GetPixel(bmp.DC, 4, 4), Sentinel) << "outside the clip";
  EXPECT_EQ(GetPixel(bmp.DC, 12, 12), Sentinel) << "right and bottom edges excluded";
  // The log holds the rectangle as passed, not the clipped one.
  EXPECT_EQ(Fake->Log(), std::vector<AnsiString>{"DrawBackground BUTTON 1 2 (2,2,12,12)"});
}

TEST_F(ThemeFixture, TextInTheThemeColourAndStandardEdges) {
  // Gives the text a known size and shape for the pixel checks. The setting outlives the test, so
  // it is switched off again below.
  UseFixedMetricTestFont(true);
  Fake->SetColor("BUTTON", 1, 1, TMT_TEXTCOLOR, RGB(200, 0, 0));
  HTHEME button = Open(u"Button");
  TBitmapDC bmp;
  RECT r(0, 0, 20, 20);
  // Each byte of the test font paints a box in the text colour from the top left.
  EXPECT_EQ(uxtheme::DrawThemeText(button, bmp.DC, 1, 1, u"MM", -1, DT_LEFT | DT_TOP, 0, &r), S_OK);
  EXPECT_EQ(GetPixel(bmp.DC, 2, 8), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(bmp.DC, 2, 19), Sentinel) << "no background painted";
  UseFixedMetricTestFont(false);

  RECT edge(2, 2, 18, 18), content;
  EXPECT_EQ(uxtheme::DrawThemeEdge(button, bmp.DC, 1, 1, &edge, EDGE_SUNKEN, BF_RECT, &content),
            S_OK);
  // The sunken edge is two pixels thick on each side: 2 + 2 = 4 and 18 - 2 = 16.
  EXPECT_EQ(content, TRect(4, 4, 16, 16));
  EXPECT_NE(GetPixel(bmp.DC, 2, 2), Sentinel);
  EXPECT_EQ(GetPixel(bmp.DC, 10, 10), Sentinel) << "the middle stays untouched";
}

TEST_F(ThemeFixture, ServicesDrawAndQueryByElement) {
  TThemeServices services;
  ASSERT_TRUE(services.ThemesAvailable());
  ASSERT_TRUE(services.ThemesEnabled());
  HTHEME first = services.Theme(teExplorerBar);
  EXPECT_TRUE(first);
  EXPECT_EQ(services.Theme(teExplorerBar), first) << "one cached handle per element";
  EXPECT_EQ(services.Theme(teEdit), nullptr) << "class not in the theme";

  COLORREF c = 0;
  EXPECT_TRUE(
      services.GetElementColor(services.GetElementDetails(teExplorerBar, 12, 1), TMT_FILLCOLOR, c));
  EXPECT_EQ(c, RGB(1, 2, 3));
  EXPECT_TRUE(services.GetElementColor({teExplorerBar, 0, 0}, TMT_GRADIENTCOLOR1, c));
  EXPECT_EQ(c, RGB(4, 5, 6));
  // Button has no fill colour in the tables, so the query fails though the class exists.
  EXPECT_FALSE(services.GetElementColor({teButton, 0, 0}, TMT_FILLCOLOR, c));

  TBitmapDC bmp;
  EXPECT_TRUE(services.DrawElement(bmp.DC, {teExplorerBar, 0, 0}, TRect(0, 0, 20, 20)));
  EXPECT_EQ(GetPixel(bmp.DC, 19, 19), TFakeThemeProvider::FillColor("EXPLORERBAR", 0, 0));
  // Margins 1, 2, 3, 4 again: left 1, top 3, right 20 - 2 = 18, bottom 20 - 4 = 16.
  EXPECT_EQ(services.ContentRect(bmp.DC, {teButton, 1, 1}, TRect(0, 0, 20, 20)),
            TRect(1, 3, 18, 16));
  TSize size;
  EXPECT_TRUE(services.GetElementSize(bmp.DC, {teButton, 2, 1}, TS_TRUE, size));
  EXPECT_EQ(size, TSize(13, 13));

  // The parent background goes through the windowing layer's painter.
  HWND wnd = reinterpret_cast<HWND>(uintptr_t(0x30));
  std::vector<HWND> asked;
  SetParentBackgroundPainter([&](HWND W, HDC, const TRect*) {
    asked.push_back(W);
    return true;
  });
  // State 1 is not marked as partially transparent, so the painter is not asked at all.
  TThemedElementDetails opaque{teButton, 1, 1};
  EXPECT_FALSE(services.DrawParentBackground(wnd, bmp.DC, &opaque, true))
      << "nothing to show through";
  EXPECT_TRUE(services.DrawParentBackground(wnd, bmp.DC, nullptr, true));
  TThemedElementDetails transparent{teButton, 1, 2};
  EXPECT_TRUE(services.DrawParentBackground(wnd, bmp.DC, &transparent, true));
  // Asked for the call without details and for the transparent state, but not for the opaque one.
  EXPECT_EQ(asked.size(), 2u);
  // The painter refers to the local list, so it must be removed before the test returns.
  SetParentBackgroundPainter(nullptr);
  EXPECT_FALSE(services.DrawParentBackground(wnd, bmp.DC, nullptr, false));
}

TEST_F(ThemeFixture, ToggleRefreshesServicesThenTellsTheWindows) {
  TThemeServices services;
  // Records what the services report at the moment of the event. EnabledSeen starts as true, so a
  // false later shows that the services had been refreshed before the handler ran.
  struct TCounter : TObject {
    int Changes = 0;
    bool EnabledSeen = true;
    TThemeServices* S = nullptr;
    void Changed(TObject*) {
      ++Changes;
      EnabledSeen = S->ThemesEnabled();
    }
  } counter;
  counter.S = &services;
  services.SetOnThemeChange(MakeEvent<&TCounter::Changed>(&counter));
  // Opens a handle before the switch, so that there is one for the theme change to close.
  HTHEME before = services.Theme(teButton);
  ASSERT_TRUE(before);

  Fake->SetActive(false);
  EXPECT_EQ(Broadcasts, 1);
  EXPECT_EQ(counter.Changes, 1);
  EXPECT_FALSE(counter.EnabledSeen);
  EXPECT_FALSE(uxtheme::IsThemeActive());
  EXPECT_FALSE(services.ThemesEnabled());
  EXPECT_EQ(services.Theme(teButton), nullptr);
  EXPECT_FALSE(IsThemeHandleOpen(before)) << "a theme change closes every handle";

  Fake->SetActive(false); // no change, no broadcast
  EXPECT_EQ(Broadcasts, 1);
  Fake->SetActive(true);
  EXPECT_EQ(Broadcasts, 2);
  HTHEME after = services.Theme(teButton);
  EXPECT_TRUE(after);
  // The new handle differs from the old one, so a copy kept from before the change cannot pass for
  // it.
  EXPECT_NE(after, before);
}

} // namespace
