// WM_IME_CHAR's default handling: the composed character comes back as posted WM_CHAR
// messages, one per byte. No input method runs here, so the message is posted as one would.

#include "UserTestSupport.h"

TEST_F(UserTest, DefaultImeCharPostsOneCharMessagePerByteAfterIt) {
  struct TCase {
    const char* Name;
    WPARAM Character;
    std::vector<WPARAM> Chars; // the WM_CHAR codes that follow, in order
  } cases[] = {
      {"single byte", 'a', {'a'}},
      {"code-page letter", 0xFE, {0xFE}}, // the Turkish s-cedilla of the page
      {"double-byte, lead byte first", 0x82A0, {0x82, 0xA0}},
  };
  HWND w = Make("W", nullptr, Bounds(0, 0, 50, 50));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Trace.Clear();
    const LPARAM repeat = 1;
    ASSERT_TRUE(PostMessage(w, WM_IME_CHAR, c.Character, repeat));
    // The characters are posted, not sent: they arrive after the message that brought them
    // (an editor reads its state between the two bytes of one character).
    Pump();
    std::vector<WPARAM> chars;
    bool imeFirst = false;
    for (const TTraced& t : Trace.Log) {
      if (t.Msg == WM_IME_CHAR) imeFirst = chars.empty();
      if (t.Msg != WM_CHAR) continue;
      chars.push_back(t.WParam);
      EXPECT_EQ(t.LParam, repeat);
    }
    EXPECT_TRUE(imeFirst);
    EXPECT_EQ(chars, c.Chars);
  }
  // A window that handles the message itself gets no characters.
  Trace.Clear();
  Trace.Handler = [](HWND, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (M != WM_IME_CHAR) return false;
    R = 0;
    return true;
  };
  SendMessage(w, WM_IME_CHAR, 'x', 1);
  Pump();
  EXPECT_TRUE(Trace.Lines({WM_CHAR}).empty());
  Trace.Handler = nullptr;
}
