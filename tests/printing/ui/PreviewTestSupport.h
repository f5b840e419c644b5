#pragma once
// Fixture of the preview suites: a manual clock, a fresh application, a borderless form holding
// one preview with the fixture pages, and injected input at points of the preview's client area.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PreviewFixturePages.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "printing/ui/dxPreVw.h"

class PreviewTest : public ::testing::Test {
protected:
  TManualClockScope Clock;
  TForm* Form = nullptr;
  TdxPreview* P = nullptr;
  TPreviewFixturePages Pages;

  void SetUp() override;
  void TearDown() override;
  // A shown form at (20, 20) whose client area the preview fills: W x H, without border and
  // scroll bars unless asked for.
  void MakePreview(int W, int H, int PageCount, bool Plain = true);
  void Pump();
  // Back to the top-left corner of the content: a page larger than the view has its cell
  // scrolled into the corner whenever the layout runs.
  void ScrollHome();
  // Screen point of the preview's client point.
  TPoint At(int X, int Y) const;
  void MoveTo(int X, int Y);
  void Press(int X, int Y, int Button = 1);
  void Release(int X, int Y, int Button = 1);
  void Click(int X, int Y, int Button = 1);
  void Key(int VirtKey, int Held = 0);
  void Wheel(int X, int Y, int Notches, int Held = 0);
  // The colour (0xRRGGBB) of the preview's client pixel as the form shows it.
  uint32_t Pixel(int X, int Y) const;
};

// Captures the window and checks it against data/<Golden> (UPDATE_GOLDEN=1 in the environment
// first rewrites the golden file from it); at most Fraction of its pixels may differ.
void ExpectWindowMatchesGolden(HWND Wnd, const std::string& Golden, double Fraction);

class TXvfb;
class TControl;
// xdotool with Args on the private X server.
void Xdotool(const TXvfb& X, const std::string& Args);
// "X Y": the screen point of a client point of C, for xdotool's mousemove.
std::string ScreenPlace(TControl* C, int X, int Y);
// The window on the private X server against its headless capture (shown by the SDL2 backend),
// and the capture against data/<Golden>.
void ExpectShownLikeCaptureAndGolden(const TXvfb& X, HWND Wnd, const std::string& Golden);
