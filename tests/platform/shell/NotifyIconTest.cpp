/*
 * Drives a notification area with the add, modify and delete calls an application makes, against a
 * fake host in place of the desktop. Accepted calls show up in the host's list of shown icons.
 * Clicks and restarts travel the other way, from the host through the area to the shell message
 * sink, which records them in Posted and Broadcasts. The fixture sets up host and sink before a
 * test and clears the sink afterwards, because its callbacks point into the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/ShellFakes.h"

namespace {

constexpr UINT CallbackMsg = 0x2422;
// Not a real window; the tests use it only as a value to compare. A cast from an integer to a
// pointer cannot be constexpr, hence const.
HWND const Wnd = reinterpret_cast<HWND>(uintptr_t(0x10));

struct TPosted {
  HWND Wnd;
  UINT Msg;
  WPARAM W;
  LPARAM L;
  bool operator==(const TPosted&) const = default;
};

class NotifyIconFixture : public ::testing::Test {
protected:
  void SetUp() override {
    auto host = std::make_unique<TFakeNotifyIconHost>();
    // Taken before the move: the area owns the host from then on, and this pointer is good only
    // while the area keeps it.
    Host = host.get();
    Area.SetHost(std::move(host));
    SetShellMessageSink(
        [this](HWND W, UINT M, WPARAM P, LPARAM L) {
          Posted.push_back({W, M, P, L});
        },
        [this](const char* Name) { Broadcasts.push_back(Name); });
  }
  void TearDown() override { SetShellMessageSink(nullptr, nullptr); }

  // NIF_TIP is set only for a tip that is not empty. The copy leaves the last place of szTip
  // alone, so a tip that is too long is cut.
  NOTIFYICONDATA Record(UINT ID, const char* Tip = "", DWORD Size = NOTIFYICONDATA_V2_SIZE) {
    NOTIFYICONDATA d;
    d.cbSize = Size;
    d.hWnd = Wnd;
    d.uID = ID;
    d.uFlags = NIF_MESSAGE | NIF_ICON | (*Tip ? NIF_TIP : 0);
    d.uCallbackMessage = CallbackMsg;
    d.hIcon.Id = 7;
    std::strncpy(d.szTip, Tip, sizeof d.szTip - 1);
    return d;
  }

  TNotifyIconArea Area;
  TFakeNotifyIconHost* Host = nullptr;
  std::vector<TPosted> Posted;
  std::vector<std::string> Broadcasts;
};

TEST_F(NotifyIconFixture, AddModifyDeleteFollowTheTable) {
  NOTIFYICONDATA d = Record(1, "Sayaç"_a.c_str());
  EXPECT_TRUE(Area.NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(Area.NotifyIcon(NIM_ADD, &d)) << "the same (window, id) twice";
  ASSERT_EQ(Host->Shown().size(), 1u);
  EXPECT_EQ(Host->Shown()[0].Tip, "Sayaç"_a);
  EXPECT_EQ(Host->Shown()[0].Icon.Id, 7u);

  // Only the fields named by uFlags change.
  NOTIFYICONDATA m = Record(1, "Yeni");
  m.uFlags = NIF_TIP;
  // Changed without its flag, so the shown icon must stay 7 until NIF_ICON is set below.
  m.hIcon.Id = 9;
  EXPECT_TRUE(Area.NotifyIcon(NIM_MODIFY, &m));
  EXPECT_EQ(Host->Shown()[0].Tip, "Yeni");
  EXPECT_EQ(Host->Shown()[0].Icon.Id, 7u);
  m.uFlags = NIF_ICON;
  EXPECT_TRUE(Area.NotifyIcon(NIM_MODIFY, &m));
  EXPECT_EQ(Host->Shown()[0].Icon.Id, 9u);

  NOTIFYICONDATA other = Record(2);
  EXPECT_FALSE(Area.NotifyIcon(NIM_MODIFY, &other)) << "never added";
  EXPECT_FALSE(Area.NotifyIcon(NIM_DELETE, &other));
  EXPECT_TRUE(Area.NotifyIcon(NIM_DELETE, &d));
  EXPECT_FALSE(Area.NotifyIcon(NIM_DELETE, &d));
  EXPECT_TRUE(Host->Shown().empty());
  EXPECT_FALSE(Area.NotifyIcon(7, &d)) << "unknown message";
  EXPECT_FALSE(Area.NotifyIcon(NIM_ADD, nullptr));
}

TEST_F(NotifyIconFixture, RecordSizeBoundsTheTip) {
  std::string longTip(200, 'x');
  struct Case {
    DWORD Size;
    bool Accepted;
    size_t TipLength;
  };
  // The older record has room for 64 characters and the newer for 128, one of them the terminator,
  // so 200 letters shrink to 63 and 127. Sizes 100 and 0 belong to no known record and are
  // refused.
  for (Case c : {Case{NOTIFYICONDATA_V1_SIZE, true, 63}, Case{NOTIFYICONDATA_V2_SIZE, true, 127},
                 Case{100, false, 0}, Case{0, false, 0}}) {
    SCOPED_TRACE(c.Size);
    NOTIFYICONDATA d = Record(1, longTip.c_str(), c.Size);
    EXPECT_EQ(Area.NotifyIcon(NIM_ADD, &d) != 0, c.Accepted);
    if (c.Accepted) {
      EXPECT_EQ(Area.Find({Wnd, 1})->Tip, std::string(c.TipLength, 'x'));
      // Removed again so that the next size is not refused as a duplicate.
      Area.NotifyIcon(NIM_DELETE, &d);
    }
  }
  // A tip without its terminator stops at the record's capacity.
  NOTIFYICONDATA d = Record(1);
  // Record leaves the flag out for an empty tip. Filling the whole array then removes its
  // terminator.
  d.uFlags |= NIF_TIP;
  std::memset(d.szTip, 'y', sizeof d.szTip);
  EXPECT_TRUE(Area.NotifyIcon(NIM_ADD, &d));
  EXPECT_EQ(Area.Find({Wnd, 1})->Tip.size(), 127u);
}

TEST_F(NotifyIconFixture, NoHostOrOfflineOrRefusedAnswersFalse) {
  NOTIFYICONDATA d = Record(1);
  Host->SetRefuseAdds(true);
  EXPECT_FALSE(Area.NotifyIcon(NIM_ADD, &d));
  // A refused add leaves nothing in the area's table, which would otherwise make a later add look
  // like a duplicate.
  EXPECT_EQ(Area.IconCount(), 0u);
  Host->SetRefuseAdds(false);

  Host->GoOffline();
  EXPECT_FALSE(Area.NotifyIcon(NIM_ADD, &d));

  TNotifyIconArea empty;
  EXPECT_FALSE(empty.NotifyIcon(NIM_ADD, &d));
}

TEST_F(NotifyIconFixture, ClicksArriveAsCallbackMessages) {
  NOTIFYICONDATA d = Record(5);
  ASSERT_TRUE(Area.NotifyIcon(NIM_ADD, &d));
  using namespace NotifyIconMouse;
  // The value passes through unchanged as LPARAM, with the icon's id as WPARAM.
  const LPARAM values[] = {LButtonDown,   LButtonUp,   LButtonDblClk,  RButtonDown,     RButtonUp,
                           RButtonDblClk, BalloonHide, BalloonTimeout, BalloonUserClick};
  for (LPARAM v : values) Host->Click(Wnd, 5, v);
  ASSERT_EQ(Posted.size(), std::size(values));
  for (size_t i = 0; i < Posted.size(); ++i)
    EXPECT_EQ(Posted[i], (TPosted{Wnd, CallbackMsg, 5, values[i]}));

  // No callback without NIF_MESSAGE, and none for an icon that is not there.
  Posted.clear();
  NOTIFYICONDATA quiet = Record(6);
  quiet.uFlags = NIF_ICON;
  ASSERT_TRUE(Area.NotifyIcon(NIM_ADD, &quiet));
  // Icon 6 exists but asked for no messages; 99 was never added.
  Host->Click(Wnd, 6, LButtonDown);
  Host->Click(Wnd, 99, LButtonDown);
  EXPECT_TRUE(Posted.empty());
}

TEST_F(NotifyIconFixture, RestartedHostAsksForTheIconsAgain) {
  NOTIFYICONDATA d = Record(1, "tip");
  ASSERT_TRUE(Area.NotifyIcon(NIM_ADD, &d));
  // A restart empties the area's table as well as the host, so a modify fails and the add that
  // follows is accepted.
  Host->Restart();
  EXPECT_EQ(Broadcasts, std::vector<std::string>{"TaskbarCreated"});
  EXPECT_EQ(Area.IconCount(), 0u);
  EXPECT_FALSE(Area.NotifyIcon(NIM_MODIFY, &d)) << "the restarted host does not know the icon";
  EXPECT_TRUE(Area.NotifyIcon(NIM_ADD, &d)) << "adding again is no duplicate";
  EXPECT_EQ(Host->Shown().size(), 1u);

  Host->GoOffline();
  EXPECT_FALSE(Area.NotifyIcon(NIM_DELETE, &d));
  Host->GoOnline();
  EXPECT_EQ(Broadcasts.size(), 2u);
  // The delete failed while the host was away, yet this add is no duplicate: the old entry did not
  // survive the host's return.
  EXPECT_TRUE(Area.NotifyIcon(NIM_ADD, &d));
}

} // namespace
