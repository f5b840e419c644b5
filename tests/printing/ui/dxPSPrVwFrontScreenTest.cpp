// A non-modal preview shown again on a real display: the component printer previews the table
// link through the SDL2 backend on a private X server, another window is shown over the
// preview, and previewing once more brings the open preview in front of it, activated (also
// when it had been minimised), with no second preview made.

#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "printing/ui/dxPSPrVwStd.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"

namespace {

class PreviewFrontScreenTest : public PreviewWindowTestBase<TdxfmStdPreview> {
protected:
  // The X server's events handled, as a user waiting a moment would see them.
  static void Settle() {
    PumpUntil([] { return false; }, nullptr, 300);
  }
};

TEST_F(PreviewFrontScreenTest, PreviewedAgainTheOpenPreviewComesInFrontOfTheOtherWindows) {
  TPrivateDisplay display(1024, 768);
  if (!display.Start("; nothing is shown on a display")) return;
  TdxfmStdPreview* preview = Open(60, 600, 420);
  ASSERT_NE(preview, nullptr);
  Settle();
  display.ExpectShowsCapture(preview->Handle(), "the preview shown");
  struct {
    const char* Name;
    bool Minimised;
  } cases[] = {{"covered", false}, {"minimised and covered", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Minimised) {
      preview->SetWindowState(wsMinimized);
      Settle();
    }
    // A window over the whole preview, active: the screen shows it where the preview stands.
    Form->SetBounds(0, 0, 700, 520);
    Form->Show();
    Form->BringToFront();
    Settle();
    ASSERT_EQ(GetActiveWindow(), Form->Handle());
    display.ExpectShowsCapture(Form->Handle(), "the other window over the preview");
    Printer->Preview(false);
    Settle();
    EXPECT_EQ(Printer->PreviewWindow(), preview) << "no second preview";
    EXPECT_EQ(preview->WindowState(), wsNormal);
    EXPECT_EQ(GetActiveWindow(), preview->Handle());
    display.ExpectShowsCapture(preview->Handle(), "the preview in front again");
  }
}

} // namespace
