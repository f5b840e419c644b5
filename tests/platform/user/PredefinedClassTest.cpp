// The system's predefined window classes: "STATIC" exists without registration, in any letter
// case, with the button-face background and the default procedure.

#include "UserTestSupport.h"

TEST_F(UserTest, TheStaticClassIsPredefined) {
  WNDCLASS info;
  ASSERT_TRUE(GetClassInfo(nullptr, "static", &info));
  EXPECT_EQ(info.lpfnWndProc, &DefWindowProc);
  HWND w = CreateWindowEx(WS_EX_TOOLWINDOW, "STATIC", "anchor", WS_POPUP, 10, 20, 29, 29, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetClassNameStr(w), "Static");
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MakeLParam(15, 25)), HTCLIENT);
  EXPECT_TRUE(DestroyWindow(w));
  // A class of another name is still unknown.
  EXPECT_EQ(CreateWindowEx(0, "NOSUCHCLASS", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr),
            nullptr);
}
