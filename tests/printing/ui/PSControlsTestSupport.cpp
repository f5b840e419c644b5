/*
 * Carries out the fixture's steps, a golden-picture check and two print back ends with fixed
 * answers. Each test begins and ends with a reset application, and the form made in SetUp appears
 * only when ShowForm is called. Input is injected at screen level and then pumped, so its messages
 * have been handled when a helper returns. The back ends stay private to this code and are handed
 * out through their common interface.
 */
#include "PSControlsTestSupport.h"

#include <cstdlib>
#include <fstream>

#include "platform/print/Print_internal.h"
#include "printing/ui/dxPSRegister.h"
#include "tests/printing/engine/FakePrinter.h"
#include "tests/support/ScreenCompare.h"

void PSControlsTest::SetUp() {
  detail::ResetApplication();
  // The dialogs are installed as the client installs them when it starts.
  RegisterPrintingDialogs();
  // Parks the pointer outside the form, which covers 40 to 340 across and 40 to 240 down, so that
  // no control starts out hovered.
  SetCursorPos(1000, 700);
  Form = new TForm(nullptr, 0);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(40, 40, 300, 200);
}

void PSControlsTest::TearDown() {
  delete Form;
  Form = nullptr;
  // Handles what the form's destruction left in the queue before the application is reset.
  Pump();
  detail::ResetApplication();
}

void PSControlsTest::ShowForm() {
  Form->Show();
  Pump();
}

void PSControlsTest::Click(TControl* C, int X, int Y, int Button) {
  const TPoint p = At(C, X, Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Click, Button);
  Pump();
}

void PSControlsTest::Press(int VirtKey, std::vector<int> Modifiers) {
  for (int m : Modifiers) InjectKey(m, true);
  // The held keys are down, as the hooks read them, while the key's own events are handled.
  Pump();
  InjectKeyPress(VirtKey);
  Pump();
  // Released in reverse order, as nested keys are: Ctrl, Shift down means Shift, Ctrl up.
  for (auto it = Modifiers.rbegin(); it != Modifiers.rend(); ++it) InjectKey(*it, false);
  Pump();
}

// The ASSERT checks leave only this function; the calling test goes on after them.
void ExpectPictureMatchesGolden(const std::string& Shot, const std::string& Golden,
                                double MaxDiffering) {
  const std::string path = "data/" + Golden;
  // Being set is enough, whatever the value. The comparison below then runs against the file just
  // written.
  if (std::getenv("UPDATE_GOLDEN")) {
    std::ifstream in(Shot, std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_FALSE(ReadFileBytes(path).empty()) << "no golden picture " << path;
  std::string said;
  const double differing = DifferingPixels(path, Shot, &said);
  // A negative result means that the comparison itself could not be made.
  ASSERT_GE(differing, 0) << "compare failed: " << said;
  EXPECT_LE(differing, MaxDiffering) << Golden << ": compare says " << said;
}

namespace {
class TNoPrinters : public detail::TPrintBackend {
public:
  std::vector<detail::TPrinterRecord> Printers() override { return {}; }
  bool Capabilities(const std::string&, detail::TPrinterCaps&) override { return false; }
  int Submit(const detail::TPrintJob&) override { return 0; }
  bool FilePrinterWhenEmpty() const override { return false; }
};
} // namespace

std::shared_ptr<detail::TPrintBackend> NoPrintersBackend() {
  return std::make_shared<TNoPrinters>();
}

namespace {
// The engine suite's one-printer fake dressed as an office printer that always reports the
// same, so that the picture of a dialog is the same on every run.
class TOfficePrinter : public TOnePrinter {
public:
  explicit TOfficePrinter(int MaxCopies) : TOnePrinter(600), FMaxCopies(MaxCopies) {}
  std::vector<detail::TPrinterRecord> Printers() override {
    std::vector<detail::TPrinterRecord> list = TOnePrinter::Printers();
    // Relies on the base class listing at least one printer.
    detail::TPrinterRecord& p = list.front();
    p.Name = "Office";
    p.Uri = "ipp://printers.example/ipp/office";
    p.MakeModel = "Test Laser 600";
    p.Info = "Muhasebe";
    p.IsNetwork = true;
    p.Reasons = {"media-empty-report"};
    return list;
  }
  bool Capabilities(const std::string& Printer, detail::TPrinterCaps& Caps) override {
    // The base fills in the capabilities first; only the fields that a picture depends on are then
    // replaced.
    if (!TOnePrinter::Capabilities(Printer, Caps)) return false;
    Caps.Sources = {"auto"};
    Caps.DefaultSource = "auto";
    Caps.MaxCopies = FMaxCopies;
    Caps.Collate = true;
    return true;
  }
  bool FilePrinterWhenEmpty() const override { return false; }

private:
  int FMaxCopies;
};

} // namespace

std::shared_ptr<detail::TPrintBackend> OnePrinterBackend(int MaxCopies) {
  return std::make_shared<TOfficePrinter>(MaxCopies);
}
