// The messages window against the relay simulator: the notice link, the request on every
// opening, the list of "//" group captions and the text of the entry clicked; the store's limit
// as the window shows it; and the window's picture.

#include "WindowsFixture.h"
#include "app/core/MessageStore.h"
#include "app/core/ReplyParser.h"
#include "app/core/ServerRecords.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzLstBox.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"

namespace {
// Messages 17 and 18 come back as the captions "//17" and "//18". The second text has Turkish
// letters, so checks on it go through Cp1254ToUtf8; "Merhaba" is plain ASCII and compares
// directly.
const char* const Scenario = R"(message 17 Merhaba
message 18 Bakım yarın saat 10'da
)";

class MessagesWindow : public WindowsFixture {
protected:
  TStrings* Entries() const { return FrmMesajlar->RzListBox1->Items(); }
  AnsiString Shown() const { return FrmMesajlar->RichEdit1->Text(); }
  // Sets the selection before calling the click handler directly, without mouse input; -1 gives
  // the handler a click with nothing selected.
  void ClickEntry(int Index) {
    FrmMesajlar->RzListBox1->SetItemIndex(Index);
    FrmMesajlar->RzListBox1Click(FrmMesajlar->RzListBox1);
  }
};
} // namespace

TEST_F(MessagesWindow, OpeningTwiceListsEveryMessageAgainAndAClickShowsItsText) {
  Connect(Scenario);
  // The notice record is fed straight to the parser, so the link shows before anything has been
  // requested from the simulator.
  FrmAna->ParseReply(BuildServerRecord(TServerRecord::YeniMesaj, {}));
  ASSERT_TRUE(FrmAna->RzURLLabel1->Visible());

  FrmAna->RzURLLabel1Click(FrmAna->RzURLLabel1); // the link opens the window, which asks
  EXPECT_TRUE(FrmMesajlar->Visible());
  // The simulator answers from its own thread, so the list is complete only after pumping.
  // Counting the request words after this wait ensures that the request has reached the simulator.
  ASSERT_TRUE(PumpUntil([&] { return Entries()->Count() == 2; }));
  EXPECT_EQ(Count("yenimesajiste"), 1u);
  EXPECT_EQ(Entries()->Strings(0), "//17");
  EXPECT_EQ(Entries()->Strings(1), "//18");
  EXPECT_EQ(Shown(), "Merhaba") << "the run's first message is shown without a click";

  FrmMesajlar->BitBtn1Click(FrmMesajlar->BitBtn1);
  EXPECT_FALSE(FrmMesajlar->Visible());
  FrmAna->Oku1Click(nullptr); // the menu opens it again: the server sends both again
  // Reopening appends to the list instead of clearing it: 2 + 2 = 4 entries, where entries 2 and 3
  // repeat messages 17 and 18. The "Mesaj No: 4" below is therefore a running count, not a
  // message's own number.
  ASSERT_TRUE(PumpUntil([&] { return Entries()->Count() == 4; }));
  EXPECT_EQ(Count("yenimesajiste"), 2u);
  EXPECT_EQ(Shown(), "Merhaba") << "later messages wait for a click";
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()),
            "Yeni mesajlarınız alınıyor...  Mesaj No: 4");

  // Entry 3 comes first because "Merhaba" is still on display, so a click that changed nothing
  // would fail at once.
  struct Case {
    int Entry;
    const char* Text;
  } cases[] = {
      {3, "Bakım yarın saat 10'da"}, {2, "Merhaba"}, {0, "Merhaba"}, {1, "Bakım yarın saat 10'da"}};
  for (const Case& c : cases) {
    ClickEntry(c.Entry);
    EXPECT_EQ(Cp1254ToUtf8(Shown()), c.Text) << "entry " << c.Entry + 1;
  }
  ClickEntry(-1);
  EXPECT_EQ(Cp1254ToUtf8(Shown()), "Bakım yarın saat 10'da") << "no entry: the text stays";

  FrmMesajlar->BitBtn2Click(nullptr); // "Yeni Mesajları Kontrol Et" asks once more
  ASSERT_TRUE(PumpUntil([&] { return Entries()->Count() == 6; }));
  EXPECT_TRUE(FrmAna->RzURLLabel1->Visible()) << "the notice link stays after reading";
  EXPECT_TRUE(FrmAna->RzURLLabel1->Visited());
}

TEST_F(MessagesWindow, FromTheFullStoreOnTheOldestEntryGivesWayWithItsText) {
  // Three messages more than the store holds push out numbers 1 to 3, which leaves message 4 at
  // entry 0.
  const int total = TMessageStore::Capacity + 3;
  AnsiString chunk;
  for (int n = 1; n <= total; ++n)
    chunk += BuildServerRecord(TServerRecord::MesajVar, {IntToStr(n), "metin " + IntToStr(n)});
  // All records arrive in one string, so a single call has to split them and store each in order.
  FrmAna->ParseReply(chunk);
  ASSERT_EQ(Entries()->Count(), TMessageStore::Capacity);
  EXPECT_EQ(Entries()->Strings(0), "//4");
  EXPECT_EQ(Entries()->Strings(TMessageStore::Capacity - 1), "//" + IntToStr(total));
  // The text box still shows message 1 although its entry has gone, because only the first arrival
  // is shown without a click.
  EXPECT_EQ(Shown(), "metin 1");
  ClickEntry(0);
  EXPECT_EQ(Shown(), "metin 4") << "entry i names text i after the oldest went";
  ClickEntry(TMessageStore::Capacity - 1);
  EXPECT_EQ(Shown(), "metin " + IntToStr(total));
  // The count covers all arrivals, including the three dropped, so it exceeds the number of
  // entries listed.
  EXPECT_EQ(FrmMesajlar->Store().MessageCount(), total);
}

TEST_F(MessagesWindow, ThePicture) {
  for (int n = 1; n <= 3; ++n)
    FrmMesajlar->MessageArrived(IntToStr(n + 40), "Pano " + IntToStr(n) + " bakımda."_a);
  FrmMesajlar->Show(); // nothing connected: the request goes nowhere
  PumpPending();
  LeaveResourceDir();
  ExpectWindowMatchesGolden(FrmMesajlar->Handle(), "messages_window.png");
}
