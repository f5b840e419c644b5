// The standard preview on a real display: the component printer previews the table link through
// the SDL2 backend on a private X server; xdotool pages forward, zooms to the page width and to
// four pages and prints from the toolbar to a file, whose pages (read with pdftotext) are the
// ones the preview showed. The window is compared with its headless capture and with golden
// pictures at 100 % and at four pages. The File menu's print styles, opened with the mouse, check
// the current style. The window is sized and maximised through the X server and opens again as
// it was left.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>

#include "PreviewTestSupport.h"
#include "PreviewWindowTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinMenus.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/ui/dxPSPrVwStd.h"
#include "printing/ui/dxPSZoomBox.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/PrintServers.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The first and last body rows ("R<n>C0") a printed page holds; (-1, -1) for none.
std::pair<int, int> RowsOnPage(const std::string& Pdf, int Page) {
  const std::string text = RunCommand("pdftotext -f " + std::to_string(Page) + " -l " +
                                      std::to_string(Page) + " '" + Pdf + "' -");
  std::pair<int, int> rows(-1, -1);
  const std::regex cell("R([0-9]+)C0\\b");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), cell); it != std::sregex_iterator();
       ++it) {
    const int row = std::stoi((*it)[1].str());
    if (rows.first < 0 || row < rows.first) rows.first = row;
    rows.second = std::max(rows.second, row);
  }
  return rows;
}

class StdPreviewScreenTest : public PreviewWindowTestBase<TdxfmStdPreview> {
protected:
  const TXvfb* X = nullptr;
  // A private X server of 1024 x 768 as the display; empty when it runs, else why the test
  // skips.
  std::string StartDisplay() {
    if (std::system("command -v xdotool >/dev/null") != 0) return "xdotool is missing";
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    FServer.emplace(1024, 768);
    if (!FServer->Running()) return "Xvfb could not start";
    X = &*FServer;
    FDisplay.emplace(FServer->Display());
#ifdef __SANITIZE_ADDRESS__
    FSystemLibraries.emplace();
#endif
    return "";
  }
  // The shown windows handed to the SDL2 backend on the display.
  void ToTheDisplay() {
    AnsiString error;
    std::unique_ptr<TUserBackend> sdl = CreateSdlBackend(&error);
    ASSERT_TRUE(sdl) << error;
    SetUserBackend(std::move(sdl));
    PumpUntil([] { return false; }, nullptr, 300);
  }
  // Back to the headless backend before the server goes, also when an assertion failed.
  void TearDown() override {
    SetUserBackend(nullptr);
    PreviewWindowTestBase<TdxfmStdPreview>::TearDown();
    FDisplay.reset();
    FServer.reset();
  }
  void ClickOn(TControl* C) {
    Clock.Advance(GetDoubleClickTime() + 1);
    Xdotool(*X, "mousemove " + ScreenPlace(C, C->Width() / 2, C->Height() / 2) + " click 1");
  }

private:
  std::optional<TXvfb> FServer;
  std::optional<TDisplayScope> FDisplay;
#ifdef __SANITIZE_ADDRESS__
  // SDL and the X libraries it loads keep allocations they never free.
  std::optional<__lsan::ScopedDisabler> FSystemLibraries;
#endif
};

TEST_F(StdPreviewScreenTest, ThePrinterPreviewsPagesZoomsAndPrintsWhatItShowed) {
  if (const std::string cannot = StartDisplay(); !cannot.empty()) GTEST_SKIP() << cannot;
  TdxfmStdPreview* f = Open(200, 900, 640);
  ASSERT_NE(f, nullptr);
  const int pages = Link->GetPageCount();
  ASSERT_GE(pages, 4);
  ASSERT_TRUE(PumpUntil([&] { return f->Visible() && !f->Preview()->PaintedPages().empty(); }));
  Pump();
  EXPECT_EQ(f->GetZoomFactor(), 100);
  EXPECT_EQ(f->cbxPredefinedZoom->Text(), "100%");
  ExpectShownLikeCaptureAndGolden(*X, f->Handle(), "std_preview_100.png");

  // A page forward from the toolbar: the preview, the page box and the status bar follow.
  ClickOn(f->tbGotoNextPage);
  ASSERT_TRUE(PumpUntil([&] { return f->GetActivePageIndex() == 1; }));
  EXPECT_EQ(f->seActivePage->AsInteger(), 2);
  EXPECT_EQ(f->StatusBar()->Panels()->Items(dxPSPanelPage)->Text(), "2");
  EXPECT_TRUE(f->tbGotoPrevPage->Enabled());

  // Page width, then four pages.
  ClickOn(f->tbPageWidth);
  ASSERT_TRUE(PumpUntil([&] { return f->Preview()->ZoomMode() == pzmPageWidth; }));
  EXPECT_GT(f->GetZoomFactor(), 100) << "the sheet fills the width of the window";
  ClickOn(f->tbFourPage);
  ASSERT_TRUE(PumpUntil([&] { return f->Preview()->PageXCount() == 2; }));
  EXPECT_EQ(f->Preview()->PageYCount(), 2);
  Pump();
  const std::vector<int> shown = f->Preview()->PaintedPages();
  EXPECT_GE(shown.size(), 4u);
  ExpectShownLikeCaptureAndGolden(*X, f->Handle(), "std_preview_four_pages.png");

  // Printing from the toolbar to a file: the pages the preview had, row after row.
  const std::string pdf = Dir.File("preview.pdf");
  GetPrintDevice()->SetOutputFileName(pdf.c_str());
  ClickOn(f->tbPrint);
  ASSERT_TRUE(PumpUntil([&] { return PdfPageCount(pdf) == pages && !f->IsPrinting(); }));
  EXPECT_EQ(f->StatusBar()->Panels()->Items(dxPSPanelPageCount)->Text(), std::to_string(pages));
  int next = 0;
  for (int p = 1; p <= pages; ++p) {
    const auto rows = RowsOnPage(pdf, p);
    EXPECT_EQ(rows.first, next) << "page " << p;
    EXPECT_GE(rows.second, rows.first) << "page " << p;
    next = rows.second + 1;
  }
  EXPECT_EQ(next, 200) << "every row printed once";
  // The preview is still on the page it showed.
  EXPECT_EQ(f->GetActivePageIndex(), 1);

  // Closing from the toolbar frees the window.
  ClickOn(f->tbClose);
  EXPECT_TRUE(PumpUntil([&] { return Printer->PreviewWindow() == nullptr; }));
}

// The File menu's print styles, opened with the mouse, check the style that is current now,
// also when it became current after the menu was built (as a choice in the print dialog makes
// it).
TEST_F(StdPreviewScreenTest, TheFileMenusPrintStylesCheckTheCurrentStyle) {
  if (const std::string cannot = StartDisplay(); !cannot.empty()) GTEST_SKIP() << cannot;
  TComponent root(nullptr);
  auto* manager = new TdxPrintStyleManager(&root);
  TBasedxPrintStyle* styles[2] = {};
  for (int i = 0; i < 2; ++i) {
    styles[i] = new TBasedxPrintStyle(&root);
    styles[i]->SetStyleCaption(i ? "Wide" : "Standard");
    styles[i]->SetManager(manager);
  }
  manager->SetCurrentStyle(styles[0]);
  Link->SetStyleManager(manager);
  TdxfmStdPreview* f = Open(60);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return f->Visible() && !f->Preview()->PaintedPages().empty(); }));
  ASSERT_TRUE(f->miFilePrintStyles->Visible());
  ToTheDisplay();
  if (HasFatalFailure()) return;
  ASSERT_EQ(f->miFilePrintStyles->Count(), 4); // two styles, a line, "Define Print Styles..."
  manager->SetCurrentStyle(styles[1]);
  auto clickAt = [this](const TRect& R) {
    Clock.Advance(GetDoubleClickTime() + 1);
    Xdotool(*X, "mousemove " + std::to_string((R.Left + R.Right) / 2) + " " +
                    std::to_string((R.Top + R.Bottom) / 2) + " click 1");
  };
  bool looked = false;
  TMenuIdleSteps steps;
  steps.Run({[&] {
               // The File menu is open: a click on its print styles.
               TRect r;
               ASSERT_TRUE(GetMenuItemRect(f->Handle(), f->miFile->Handle(),
                                           UINT(f->miFile->IndexOf(f->miFilePrintStyles)), &r));
               clickAt(r);
             },
             [&] {
               TRect r;
               if (!GetMenuItemRect(f->Handle(), f->miFilePrintStyles->Handle(), 0, &r)) {
                 --steps.Next; // not open yet
                 return;
               }
               EXPECT_FALSE(f->miFilePrintStyles->Items(0)->Checked());
               EXPECT_TRUE(f->miFilePrintStyles->Items(1)->Checked());
               looked = true;
               EndMenu();
             }});
  TRect file;
  ASSERT_TRUE(GetMenuItemRect(f->Handle(), f->Menu()->Handle(),
                              UINT(f->Menu()->Items()->IndexOf(f->miFile)), &file));
  clickAt(file);
  EXPECT_TRUE(PumpUntil([&] { return looked; })) << "the menus ran to step " << steps.Next;
  Link->SetStyleManager(nullptr);
  Printer->DestroyPreviewWindow();
}

// The preview window, a form whose description sets no border style, is sized through the X
// server (as a window manager sizes it) and maximised from its window menu; its bars and the
// pages follow. Closed maximised, it stores the state and the size it was given and opens
// maximised again.
TEST_F(StdPreviewScreenTest, TheWindowIsSizedAndMaximisedAndOpensAgainAsItWasLeft) {
  if (const std::string cannot = StartDisplay(); !cannot.empty()) GTEST_SKIP() << cannot;
  const char* path = "Software\\Tests\\PreviewWindowLayout";
  TRegistry().DeleteKey(path);
  GetPSEngine()->SetRunTimeRegistryPath(path);
  TScopeExit noPath([path] {
    GetPSEngine()->SetRunTimeRegistryPath("");
    TRegistry().DeleteKey(path);
  });
  TdxfmStdPreview* f = Open(60);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return f->Visible() && !f->Preview()->PaintedPages().empty(); }));
  EXPECT_EQ(f->BorderStyle(), bsSizeable);
  EXPECT_TRUE(f->IsSizeable());
  ToTheDisplay();
  if (HasFatalFailure()) return;
  const std::string xdo = "DISPLAY=" + X->Display() + " xdotool ";
  std::string id = RunCommand(xdo + "search --name '^Print Preview$'");
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  // The status bar across the bottom of the client area, the pages up to its right edge.
  auto followsTheWindow = [&] {
    const int w = f->ClientWidth(), h = f->ClientHeight();
    TRect pages;
    GetWindowRect(f->Preview()->Handle(), &pages);
    return f->StatusBar()->Width() == w && f->StatusBar()->Top() + f->StatusBar()->Height() == h &&
           pages.Right == f->ClientToScreen(Point(w, 0)).X;
  };
  RunCommand(xdo + "windowsize " + id + " 700 500");
  EXPECT_TRUE(PumpUntil([&] { return f->Width() == 700 && f->Height() == 500; }))
      << f->Width() << " x " << f->Height();
  EXPECT_TRUE(PumpUntil(followsTheWindow));
  RunCommand(xdo + "windowfocus --sync " + id + " key --delay 50 alt+space x");
  EXPECT_TRUE(PumpUntil([&] { return f->WindowState() == wsMaximized; }));
  EXPECT_TRUE(PumpUntil(followsTheWindow));
  EXPECT_GE(f->Width(), 1024);
  EXPECT_TRUE(PumpUntil([&] {
    return RunCommand(xdo + "getwindowgeometry " + id)
               .find("Geometry: " + std::to_string(f->Width())) != std::string::npos;
  })) << RunCommand(xdo + "getwindowgeometry " + id);
  ClickOn(f->tbClose);
  ASSERT_TRUE(PumpUntil([&] { return Printer->PreviewWindow() == nullptr; }));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(AnsiString(path) + "\\FormLayouts\\dxfmStdPreview"));
    EXPECT_EQ(reg.ReadInteger("WindowState"), 2);
    EXPECT_EQ(reg.ReadInteger("Width"), 700);
    EXPECT_EQ(reg.ReadInteger("Height"), 500);
  }
  Printer->Preview(false);
  f = dynamic_cast<TdxfmStdPreview*>(Printer->PreviewWindow());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return f->Visible(); }));
  EXPECT_EQ(f->WindowState(), wsMaximized);
  EXPECT_TRUE(PumpUntil(followsTheWindow));
  // A maximised layout keeps the designed bounds for the restored window.
  f->SetWindowState(wsNormal);
  EXPECT_TRUE(PumpUntil([&] { return f->Width() == 848 && f->Height() == 464; }))
      << f->Width() << " x " << f->Height();
  EXPECT_TRUE(PumpUntil(followsTheWindow));
  Printer->DestroyPreviewWindow();
}

} // namespace
