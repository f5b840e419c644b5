#pragma once
// Fixture of the dialog-control suites: a manual clock, a fresh application with the printing
// dialogs registered (RegisterPrintingDialogs, as the client does), a registry store of the
// test's own, a shown form to hold the controls (freed after the test), injected input and
// golden pictures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Forms_internal.h"
#include "platform/rtl/Clock.h"
#include "platform/user/UserBackend.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/TestSupport.h"

class PSControlsTest : public ::testing::Test {
protected:
  TManualClockScope Clock;
  TempDir Dir;
  ConfigHomeScope Home{Dir.File("config")};
  TForm* Form = nullptr;

  void SetUp() override;
  void TearDown() override;
  // The form (a borderless one at (40, 40), 300 x 200 client pixels) shown and active.
  void ShowForm();
  template <class T> T* Add(const char* Name, int X, int Y, int W, int H) {
    T* c = new T(Form);
    c->SetName(Name);
    c->SetParent(Form);
    c->SetBounds(X, Y, W, H);
    return c;
  }
  void Pump() { Application->ProcessMessages(); }
  static TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen(Point(X, Y)); }
  void Click(TControl* C, int X, int Y, int Button = mbLeftButton);
  // A key with modifiers held (VK_CONTROL, VK_SHIFT, VK_MENU).
  void Press(int VirtKey, std::vector<int> Modifiers = {});
};

// Compares a PNG with data/<Golden> (UPDATE_GOLDEN=1 writes it anew); at most MaxDiffering pixels
// may differ.
void ExpectPictureMatchesGolden(const std::string& Shot, const std::string& Golden,
                                double MaxDiffering);

namespace detail {
class TPrintBackend;
}
// A spooler without any printer (not even the PDF-file printer), for the dialogs that must not
// see the printers of the machine running the tests.
std::shared_ptr<detail::TPrintBackend> NoPrintersBackend();
// One network printer "Office" that always reports the same (comment "Muhasebe", paper out, A4,
// up to MaxCopies copies), for pictures that must not change from run to run.
std::shared_ptr<detail::TPrintBackend> OnePrinterBackend(int MaxCopies = 99);
