// The client's start-up installs the preview's dialogs: every entry the report engine calls when
// the operator opens page set-up, print, the style options, the report title and the other
// dialogs of the preview, and the platform's printing hooks: the printer's properties dialog, the
// dialog connecting a network printer and the save dialog of the PDF-file printer. The program
// names no dialog unit itself, so only its start-up's call brings them in.

#include "ClientFixture.h"
#include "platform/print/WinSpool.h"
#include "tests/printing/ui/PrintingDialogsCheck.h"

class ClientStartUp : public ClientFixture {};

TEST_F(ClientStartUp, InstallsEveryDialogOfThePreview) {
  // What an earlier start-up of this process installed is gone first.
  UnregisterPrintingDialogs();
  ASSERT_EQ(UnregisteredPrintingDialogs().size(), 16u);
  InitClientUnits();
  EXPECT_EQ(UnregisteredPrintingDialogs(), std::vector<std::string>{});
  EXPECT_EQ(PrintFilePromptAskedFor("New Report"), "New Report");
}
