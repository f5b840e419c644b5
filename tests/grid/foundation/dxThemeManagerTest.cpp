// Visual-theme binding: the library bound by name (absent by default, any entry point missing
// answering failure), the theme cache (one handle per kind, class lists, closing), availability
// for sets of kinds, and the theme-change receiver with its notificators.

#include <gtest/gtest.h>

#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/WinUser.h"
#include "tests/grid/foundation/FoundationTestSupport.h"

namespace {

TEST(ThemeBinding, WithoutTheLibraryNothingIsAvailableAndNothingIsCalled) {
  EXPECT_TRUE(RunsOnWindowsXPOrLater());
  EXPECT_FALSE(IsThemeLibraryLoaded());
  for (const char* name : ThemeLibraryProcNames) EXPECT_FALSE(IsThemeLibraryProcBound(name));
  EXPECT_FALSE(AreThemesAvailable());
  EXPECT_EQ(OpenTheme(totButton), nullptr);
  EXPECT_EQ(CloseTheme(totButton), S_FALSE);
  EXPECT_EQ(detail::ThemeChangedReceiverWindow(), nullptr);
  // Unbound entry points answer failure instead of being called.
  EXPECT_EQ(OpenThemeData(nullptr, u"Button"), nullptr);
  EXPECT_FALSE(IsThemeActive());
  TRect r(0, 0, 4, 4);
  COLORREF c = 0;
  EXPECT_EQ(DrawThemeBackground(HTHEME(1), HDC(), 1, 1, &r, nullptr), E_FAIL);
  EXPECT_EQ(GetThemeColor(HTHEME(1), 1, 1, TMT_TEXTCOLOR, &c), E_FAIL);
  // A notificator made now registers nowhere.
  const int before = detail::ThemeChangedNotificatorCount();
  TdxThemeChangedNotificator n;
  EXPECT_EQ(detail::ThemeChangedNotificatorCount(), before);
}

class ThemeManagerTest : public ::testing::Test {
protected:
  TFakeThemeScope Fake;
};

TEST_F(ThemeManagerTest, TheLibraryIsBoundByNameAndAMissingEntryAnswersFailure) {
  ASSERT_TRUE(IsThemeLibraryLoaded());
  for (const char* name : ThemeLibraryProcNames) EXPECT_TRUE(IsThemeLibraryProcBound(name)) << name;
  EXPECT_FALSE(IsThemeLibraryProcBound("NoSuchEntry"));
  Fake->AddClass("Button");
  ASSERT_TRUE(OpenTheme(totButton));

  TFakeThemeProvider::RemoveEntryPoint("OpenThemeData");
  TFakeThemeProvider::RemoveEntryPoint("IsThemeActive");
  LoadThemeLibrary(); // the program's start-up on a system whose library lacks the two
  EXPECT_TRUE(IsThemeLibraryLoaded());
  EXPECT_FALSE(IsThemeLibraryProcBound("OpenThemeData"));
  EXPECT_TRUE(IsThemeLibraryProcBound("CloseThemeData"));
  EXPECT_EQ(OpenThemeData(nullptr, u"Button"), nullptr);
  EXPECT_FALSE(IsThemeActive());
  // The next theme change reads "not active" from the missing entry: nothing is available.
  SendMessage(detail::ThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_FALSE(AreThemesAvailable());
  EXPECT_EQ(OpenTheme(totButton), nullptr);
}

TEST_F(ThemeManagerTest, AvailabilityForASetOfKinds) {
  // No class opens, yet with no kinds asked for the answer is "available".
  EXPECT_TRUE(AreThemesAvailable());
  EXPECT_FALSE(AreThemesAvailable({totHeader}));
  Fake->AddClass("Header");
  EXPECT_TRUE(AreThemesAvailable({totHeader}));
  // Kinds are opened in ascending order, up to the first that fails.
  Fake->ClearLog();
  EXPECT_FALSE(AreThemesAvailable({totWindow, totButton, totHeader}));
  std::vector<AnsiString> opened;
  for (const AnsiString& e : Fake->Log())
    if (e.rfind("Open ", 0) == 0) opened.push_back(e);
  EXPECT_EQ(opened, std::vector<AnsiString>{"Open BUTTON"});

  Fake->SetActive(false);
  EXPECT_FALSE(AreThemesAvailable());
  Fake->SetActive(true);
  EXPECT_TRUE(AreThemesAvailable());
}

TEST_F(ThemeManagerTest, OneHandlePerKindUntilAThemeChange) {
  Fake->AddClass("Button");
  Fake->AddClass("Edit");
  const HTHEME first = OpenTheme(totButton);
  ASSERT_TRUE(first);
  EXPECT_EQ(OpenTheme(totButton), first);
  EXPECT_EQ(OpenTheme(totButton, u"bUtToN"), first) << "class lists compare without case";

  SendMessage(detail::ThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_FALSE(IsThemeHandleOpen(first));
  const HTHEME second = OpenTheme(totButton);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);

  // Another class list replaces the handle; closing all keeps the list for reopening.
  const HTHEME edit = OpenTheme(totButton, u"Edit");
  EXPECT_FALSE(IsThemeHandleOpen(second));
  ASSERT_TRUE(edit);
  CloseAllThemes();
  EXPECT_FALSE(IsThemeHandleOpen(edit));
  Fake->ClearLog();
  ASSERT_TRUE(OpenTheme(totButton));
  EXPECT_EQ(Fake->Log().front(), "Open EDIT");
  // CloseTheme forgets the list: the default class name serves again.
  EXPECT_EQ(CloseTheme(totButton), S_OK);
  Fake->ClearLog();
  ASSERT_TRUE(OpenTheme(totButton));
  EXPECT_EQ(Fake->Log().front(), "Open BUTTON");
}

TEST_F(ThemeManagerTest, ClosingAKindThatWasNeverOpenedChangesNothing) {
  Fake->AddClass("Button");
  const HTHEME button = OpenTheme(totButton);
  EXPECT_EQ(CloseTheme(totClock), S_OK);
  EXPECT_TRUE(IsThemeHandleOpen(button));
  EXPECT_EQ(OpenTheme(totButton), button);
  // A class that does not open leaves nothing cached.
  EXPECT_EQ(OpenTheme(totClock), nullptr);
  EXPECT_EQ(CloseTheme(totClock), S_OK);
}

TEST_F(ThemeManagerTest, NotificatorsHearThemeChangesInOrderAfterTheCacheWasCleared) {
  Fake->AddClass("Button");
  struct TLog : TObject {
    std::vector<std::string> Lines;
    HTHEME Old;
    void Record(const char* Who) {
      Lines.push_back(std::string(Who) + (AreThemesAvailable() ? " on" : " off") +
                      (IsThemeHandleOpen(Old) ? " stale-open" : ""));
    }
    void A() { Record("a"); }
    void B() { Record("b"); }
    void C() { Record("c"); }
  } log;
  log.Old = OpenTheme(totButton);
  auto a = std::make_unique<TdxThemeChangedNotificator>();
  TdxThemeChangedNotificator silent; // no handler: skipped
  auto b = std::make_unique<TdxThemeChangedNotificator>();
  TdxThemeChangedNotificator c;
  a->SetOnThemeChanged(MakeEvent<&TLog::A>(&log));
  b->SetOnThemeChanged(MakeEvent<&TLog::B>(&log));
  c.SetOnThemeChanged(MakeEvent<&TLog::C>(&log));

  Fake->SetActive(false);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"a off", "b off", "c off"}));
  b.reset();
  log.Lines.clear();
  Fake->SetActive(true);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"a on", "c on"}));
}

TEST_F(ThemeManagerTest, AnExceptionOfAHandlerGoesToTheApplication) {
  struct THandlers : TObject {
    int Handled = 0;
    int Later = 0;
    void Raise() { throw Exception("theme handler failed"); }
    void After() { ++Later; }
    void Handle(TObject*) { ++Handled; }
  } h;
  TdxThemeChangedNotificator raising, after;
  raising.SetOnThemeChanged(MakeEvent<&THandlers::Raise>(&h));
  after.SetOnThemeChanged(MakeEvent<&THandlers::After>(&h));
  TNotifyEvent saved = ApplicationHandleException;
  ApplicationHandleException = MakeEvent<&THandlers::Handle>(&h);
  Fake->SetActive(false);
  ApplicationHandleException = saved;
  EXPECT_EQ(h.Handled, 1);
  EXPECT_EQ(h.Later, 0) << "the walk ends at the exception";
}

} // namespace
