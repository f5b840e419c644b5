#pragma once
// Fixtures of the window-layer suites: a clean layer per test, a recording window class whose
// procedure logs the messages it receives, and a pump that runs the queue until it is empty.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "platform/user/WinUser_internal.h"

struct TTraced {
  HWND Wnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

// Every message a "Trace" window receives, in order. Handlers may be installed per message to
// change the result or act (the default is DefWindowProc).
struct TTrace {
  std::vector<TTraced> Log;
  std::vector<UINT> Ignore{WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_GETTEXT, WM_GETTEXTLENGTH};
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> Handler;
  std::vector<std::string> Names; // parallel to window handles, for readable traces
  std::vector<HWND> Windows;

  static TTrace*& Current() {
    static TTrace* t = nullptr;
    return t;
  }
  void Clear() { Log.clear(); }
  std::string NameOf(HWND W) const {
    for (size_t i = 0; i < Windows.size(); ++i)
      if (Windows[i] == W) return Names[i];
    return W ? "?" : "0";
  }
  // "A:SETFOCUS(B)"-style lines for the given message numbers.
  std::vector<std::string> Lines(std::vector<UINT> Only) const;
};

LRESULT TraceWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
std::string MessageName(UINT Msg);

class UserTest : public ::testing::Test {
protected:
  TTrace Trace;
  void SetUp() override;
  void TearDown() override;
  // A traced window; Parent null for a top-level (popup) window.
  HWND Make(const std::string& Name, HWND Parent, TRect R, DWORD Style = WS_VISIBLE,
            DWORD ExStyle = 0, const char* Class = "Trace");
  // Retrieves and dispatches until the queue is empty; returns the number of messages.
  int Pump();
};
