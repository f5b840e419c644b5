/*
 * Drives TMessageStore through a small model of its window and checks the list captions, the
 * notice and the shown text. Received hands a message to the store and carries out the result it
 * gets back; Click asks for the text behind a row. List and store have to lose their oldest entry
 * together, because a row's index is all that names its text.
 */
#include <gtest/gtest.h>

#include "app/core/MessageStore.h"
#include "platform/rtl/SysUtils.h"

namespace {

// What the messages window shows, driven as the form drives it.
struct TWindow {
  TMessageStore Store;
  std::vector<AnsiString> List;
  // A start value no message uses, so a test can tell that nothing has been shown.
  AnsiString RichEdit = "RichEdit1";
  AnsiString Notice;
  void Received(const AnsiString& Number, const AnsiString& Text) {
    auto r = Store.Add(Number, Text);
    Notice = r.Notice;
    if (r.DropFirst) List.erase(List.begin());
    List.push_back(r.Entry);
    if (r.ShowNow) RichEdit = Text;
  }
  void Click(Integer Index) {
    // On false t is not used and the shown text stays.
    AnsiString t;
    if (Store.TextAt(Index, t)) RichEdit = t;
  }
};

} // namespace

TEST(MessageStore, FirstMessageShowsAtOnceLaterOnesOnAClick) {
  TWindow w;
  w.Received("17", "ilk mesaj");
  EXPECT_EQ(w.RichEdit, "ilk mesaj");
  EXPECT_EQ(w.Notice, "Yeni mesajlarınız alınıyor...  Mesaj No: 1"_a);
  w.Received("18", "ikinci");
  EXPECT_EQ(w.RichEdit, "ilk mesaj") << "a later message needs a click";
  EXPECT_EQ(w.Notice, "Yeni mesajlarınız alınıyor...  Mesaj No: 2"_a);
  EXPECT_EQ(w.List, (std::vector<AnsiString>{"//17", "//18"})) << "group captions";
  w.Click(1);
  EXPECT_EQ(w.RichEdit, "ikinci");
}

TEST(MessageStore, OpeningTwiceListsEveryMessageAgain) {
  TWindow w;
  for (int opening = 0; opening < 2; ++opening) {
    w.Received("1", "birinci");
    w.Received("2", "ikinci");
  }
  EXPECT_EQ(w.List, (std::vector<AnsiString>{"//1", "//2", "//1", "//2"}));
  w.Click(3);
  EXPECT_EQ(w.RichEdit, "ikinci");
  w.Click(2);
  EXPECT_EQ(w.RichEdit, "birinci") << "entry 3 shows the first text again";
  EXPECT_EQ(w.Store.MessageCount(), 4);
}

TEST(MessageStore, AClickWithoutAnEntryShowsNothing) {
  TWindow w;
  for (Integer index : {-1, 0, 5}) {
    SCOPED_TRACE(index);
    w.Click(index);
    EXPECT_EQ(w.RichEdit, "RichEdit1");
  }
  w.Received("1", "tek");
  // With one message held, index 1 is already past the end; the text on show is from the first
  // arrival.
  w.Click(1);
  EXPECT_EQ(w.RichEdit, "tek");
}

TEST(MessageStore, BeyondTheTableTheNewestStayAndEntriesKeepTheirTexts) {
  TWindow w;
  const int total = TMessageStore::Capacity + 44;
  for (int n = 1; n <= total; ++n) w.Received(IntToStr(Int64(n)), "metin " + IntToStr(Int64(n)));
  EXPECT_EQ(w.Store.MessageCount(), total);
  EXPECT_EQ(w.Store.Held(), TMessageStore::Capacity);
  ASSERT_EQ(w.List.size(), size_t(TMessageStore::Capacity));
  // Of Capacity + 44 messages the first 44 have been dropped, so row 0 is message 45.
  EXPECT_EQ(w.List.front(), "//45");
  EXPECT_EQ(w.List.back(), "//" + IntToStr(Int64(total)));
  EXPECT_EQ(w.Notice, "Yeni mesajlarınız alınıyor...  Mesaj No: "_a + IntToStr(Int64(total)));
  for (int i : {0, 100, TMessageStore::Capacity - 1}) {
    SCOPED_TRACE(i);
    w.Click(i);
    // Skipping the six characters of "metin " leaves the number: "45" against "//45" for row 0.
    EXPECT_EQ("//" + w.RichEdit.substr(6), w.List[size_t(i)]) << "entry i names text i";
  }
  w.Click(TMessageStore::Capacity);
  EXPECT_EQ(w.RichEdit, "metin " + IntToStr(Int64(total))) << "past the end: unchanged";
}
