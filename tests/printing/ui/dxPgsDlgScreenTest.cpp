// The page set-up dialog on a real display: shown modally through the SDL2 backend on a private
// X server and driven from outside with xdotool (tabs by Alt and their accelerators and by clicks,
// typing into a margin, the header and footer backgrounds through the colour palette, the scaling
// radio, the invalid-margins question answered with its Restore Original button, the landscape
// radio, Enter for OK); each tab and the question are compared with the headless capture and
// with their golden pictures, and what was typed and clicked reaches the style.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "PSControlsTestSupport.h"
#include "PreviewTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/ui/dxPSColorPalette.h"
#include "printing/ui/dxPgsDlg.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class PageSetupScreenTest : public PSControlsTest {
protected:
  const TXvfb* X = nullptr;
  std::vector<std::function<bool()>> Steps;
  size_t Next = 0;
  std::chrono::steady_clock::time_point Deadline;
  struct TIdle : TObject {
    PageSetupScreenTest* Test = nullptr;
    void OnIdle(TObject*, bool& Done) {
      Done = false;
      Test->Step();
    }
  } Idle;

  void Step() {
    if (std::chrono::steady_clock::now() > Deadline) {
      ADD_FAILURE() << "the dialog still runs at step " << Next;
      if (TdxfmPageSetupDialog* f = Dialog()) f->SetModalResult(mrCancel);
      Steps.clear();
      return;
    }
    if (Next < Steps.size() && Steps[Next]()) {
      ++Next;
      // The next step starts with a later clock: clicks far apart are never a double click.
      Clock.Advance(GetDoubleClickTime() + 1);
    }
  }
  static TdxfmColorPalette* Palette() {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TdxfmColorPalette*>(Screen->Forms(i))) return f;
    return nullptr;
  }
  static TdxfmPageSetupDialog* Dialog() {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TdxfmPageSetupDialog*>(Screen->Forms(i))) return f;
    return nullptr;
  }
  // The message dialog shown over the page set-up, when one is.
  static TCustomForm* Question() {
    TCustomForm* f = Screen->ActiveForm();
    return f && f != Dialog() && f->Visible() && f->Caption() == "Warning" ? f : nullptr;
  }
  void Xdo(const std::string& Args) { Xdotool(*X, Args); }
  static std::string Where(TControl* C, int X_, int Y) { return ScreenPlace(C, X_, Y); }
  // A click on the tab of page Index.
  std::function<bool()> ClickTab(int Index) {
    return [this, Index] {
      TdxfmPageSetupDialog* f = Dialog();
      if (!f || !f->Visible()) return false;
      const TRect r = f->pgctrlMain->TabRect(Index);
      Xdo("mousemove " + Where(f->pgctrlMain, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) +
          " click 1");
      return true;
    };
  }
  static std::function<bool()> WaitFor(std::function<bool(TdxfmPageSetupDialog*)> Cond) {
    return [Cond] {
      TdxfmPageSetupDialog* f = Dialog();
      return f && f->Visible() && Cond(f);
    };
  }
  // The screen against the headless capture, and the capture against the golden picture.
  std::function<bool()> Shot(const std::string& Golden) {
    return [this, Golden] {
      TdxfmPageSetupDialog* f = Dialog();
      if (!f || !f->Visible()) return false;
      ExpectShownLikeCaptureAndGolden(*X, f->Handle(), Golden);
      return true;
    };
  }
};

TEST_F(PageSetupScreenTest, EachTabOnTheDisplayAndInputFromIt) {
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x(1024, 768); // the size of the headless screen the dialog is centred on
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
  X = &x;
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  detail::SetPrintBackend(NoPrintersBackend());
  GetPrintDevice()->Refresh();
  {
    std::unique_ptr<TComponent> root = std::make_unique<TComponent>(nullptr);
    auto* manager = new TdxPrintStyleManager(root.get());
    auto* style = new TBasedxPrintStyle(root.get());
    style->SetStyleCaption("Standard");
    style->SetManager(manager);
    TdxPrinterPage* page = style->PrinterPage();
    page->SetMeasurementUnits(muInches);
    page->SetDMPaper(1);
    page->Margins()->SetRect(Rect(1000, 1000, 1000, 1000));
    page->SetHeader(500);
    page->SetFooter(500);
    page->PageHeader()->CenterTitle()->SetText("Page #");
    // A footer background the glyph of its button shows.
    page->PageFooter()->Background()->Brush()->SetColor(clYellow);
    page->PageFooter()->Background()->SetMode(bmBrush);

    Idle.Test = this;
    Application->SetOnIdle(MakeEvent<&TIdle::OnIdle>(&Idle));
    // Alt with each tab's accelerator shows that tab.
    auto altKey = [this](char Key, int Page) -> std::vector<std::function<bool()>> {
      return {[this, Key] {
                Xdo(std::string("key alt+") + Key);
                return true;
              },
              WaitFor([Page](TdxfmPageSetupDialog* f) {
                return f->pgctrlMain->ActivePageIndex() == Page;
              })};
    };
    // A background button clicked: the palette drops down under it, and Choose picks there.
    auto background = [this](bool Footer, std::function<TControl*(TdxfmColorPalette*)> Choose)
        -> std::vector<std::function<bool()>> {
      auto button = [Footer] {
        TdxfmPageSetupDialog* f = Dialog();
        return Footer ? f->btnFooterBackground : f->btnHeaderBackground;
      };
      return {[this, button] {
                Xdo("mousemove " + Where(button(), 20, 10) + " click 1");
                return true;
              },
              [this, button, Choose] {
                TdxfmColorPalette* p = Palette();
                if (!p || !p->Visible()) return false;
                const TPoint under = button()->ClientToScreen(Point(0, button()->Height()));
                EXPECT_EQ(Point(p->Left(), p->Top()), under);
                EXPECT_TRUE(p->pnlBottom->Visible()) << "More Colors and Fill Effects";
                Xdo("mousemove " + Where(Choose(p), 9, 9) + " click 1");
                return true;
              },
              [this] {
                if (Palette()) return false;
                // The palette took the keyboard focus, which went to no window when it closed: a
                // window manager would give it to the dialog, the active window again.
                Xdo("search --onlyvisible --name '^Page Setup: Standard$' windowfocus");
                return true;
              }};
    };
    Steps = {Shot("page_setup_page.png")};
    for (auto [key, page] : {std::pair{'m', 1}, {'h', 2}, {'s', 3}, {'p', 0}})
      for (auto& step : altKey(key, page)) Steps.push_back(step);
    for (auto& step : std::vector<std::function<bool()>>{
             ClickTab(1),
             WaitFor([](TdxfmPageSetupDialog* f) { return f->pgctrlMain->ActivePageIndex() == 1; }),
             Shot("page_setup_margins.png"),
             // The top margin typed over: select its text, type, leave with Tab.
             [this] {
               TdxfmPageSetupDialog* f = Dialog();
               TControl* top = f->MarginEdit(meTop);
               Xdo("mousemove " + Where(top, 8, 10) + " click 1 key Home shift+End type " +
                   FloatToStr(1.5));
               Xdo("key Tab");
               return true;
             },
             WaitFor([](TdxfmPageSetupDialog* f) { return f->MarginEdit(meTop)->Value() == 1.5; }),
             ClickTab(2),
             WaitFor([](TdxfmPageSetupDialog* f) { return f->pgctrlMain->ActivePageIndex() == 2; }),
             Shot("page_setup_header_footer.png"),
         })
      Steps.push_back(step);
    // The header gets "Red" of the palette, the footer loses its background through "No Fill";
    // each button's glyph shows the new background.
    for (auto& step : background(false, [](TdxfmColorPalette* p) { return p->ColorButton(2, 0); }))
      Steps.push_back(step);
    for (auto& step : background(true, [](TdxfmColorPalette* p) { return p->NoFillButton(); }))
      Steps.push_back(step);
    for (auto& step : std::vector<std::function<bool()>>{
             WaitFor([](TdxfmPageSetupDialog* f) {
               auto middle = [](TBitBtn* B) {
                 TBitmap* g = B->Glyph();
                 return ColorToRGB(g->Canvas()->Pixels(g->Width() / 2, g->Height() / 2));
               };
               EXPECT_EQ(middle(f->btnHeaderBackground), ColorToRGB(dxPaletteColor(2, 0)));
               EXPECT_NE(middle(f->btnFooterBackground), ColorToRGB(clYellow));
               return true;
             }),
             Shot("page_setup_header_footer_backgrounds.png"),
             ClickTab(3),
             WaitFor([](TdxfmPageSetupDialog* f) { return f->pgctrlMain->ActivePageIndex() == 3; }),
             Shot("page_setup_scaling.png"),
             [this] {
               Xdo("mousemove " + Where(Dialog()->rbtnFitTo, 6, 8) + " click 1");
               return true;
             },
             WaitFor([](TdxfmPageSetupDialog* f) { return f->rbtnFitTo->Checked(); }),
             // A header below the top margin, and the Page tab clicked: the question names its
             // buttons, and the buttons read those names.
             ClickTab(1),
             WaitFor([](TdxfmPageSetupDialog* f) { return f->pgctrlMain->ActivePageIndex() == 1; }),
             [this] {
               TControl* header = Dialog()->MarginEdit(meHeader);
               Xdo("mousemove " + Where(header, 8, 10) + " click 1 key Home shift+End type " +
                   FloatToStr(2.0));
               Xdo("key Tab");
               return true;
             },
             WaitFor([](TdxfmPageSetupDialog* f) { return f->MarginsInvalid(); }),
             ClickTab(0),
             [this] {
               TCustomForm* q = Question();
               if (!q) return false;
               ExpectShownLikeCaptureAndGolden(*X, q->Handle(), "page_setup_invalid_margins.png");
               // "Restore Original" puts back the margins the dialog opened with.
               auto* restore = dynamic_cast<TControl*>(q->FindComponent("No"));
               EXPECT_NE(restore, nullptr);
               if (restore) Xdo("mousemove " + Where(restore, 20, 12) + " click 1");
               return true;
             },
             WaitFor(
                 [this](TdxfmPageSetupDialog* f) { return !Question() && !f->MarginsInvalid(); }),
             ClickTab(0),
             WaitFor([](TdxfmPageSetupDialog* f) { return f->pgctrlMain->ActivePageIndex() == 0; }),
             // Turned: the sample shows the whole page on its side.
             [this] {
               Xdo("mousemove " + Where(Dialog()->rBtnLandscape, 6, 8) + " click 1");
               return true;
             },
             WaitFor([](TdxfmPageSetupDialog* f) { return f->rBtnLandscape->Checked(); }),
             Shot("page_setup_landscape.png"),
             [this] {
               // The question took the keyboard focus, which went to no window when it closed: a
               // window manager would give it to the dialog, the active window again.
               Xdo("search --onlyvisible --name '^Page Setup: Standard$' windowfocus");
               Xdo("key Return");
               return true;
             },
         })
      Steps.push_back(step);
    Next = 0;
    Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const bool confirmed = style->PageSetup(0, nullptr, nullptr);
    Application->SetOnIdle(nullptr);
    EXPECT_EQ(Next, Steps.size());
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(page->ScaleMode(), smFit);
    EXPECT_EQ(page->Orientation(), poLandscape);
    EXPECT_EQ(page->Header(), 500) << "restored";
    EXPECT_EQ(page->Margins()->Top(), 1000) << "restored, then turned";
    EXPECT_EQ(page->PageHeader()->Background()->Mode(), bmBrush);
    EXPECT_EQ(page->PageHeader()->Background()->Brush()->Color(), dxPaletteColor(2, 0));
    EXPECT_EQ(page->PageFooter()->Background()->Mode(), bmNone);
  }
  Pump();
  SetUserBackend(nullptr);
  detail::SetPrintBackend(nullptr);
  GetPrintDevice()->Refresh();
}

} // namespace
