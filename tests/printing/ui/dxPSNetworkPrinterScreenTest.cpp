// Connecting a network printer as a user does, on a real display: the print dialog shown through
// the SDL2 backend on a private X server, over a private CUPS server with one queue; "Network..."
// opens the connect dialog, where an address with no printer behind it is refused with the
// reason, then the private IPP printer's own address and a name are typed and OK: the print
// dialog's list shows the new printer, chosen, and the print server holds it.

#include <gtest/gtest.h>

#include <filesystem>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "PreviewTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxPSNetworkPrinterDlg.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPrnDlg.h"
#include "tests/support/PrintServers.h"
#include "tests/support/PrivateDisplay.h"

namespace {

class NetworkPrinterScreenTest : public PSControlsTest {};

TEST_F(NetworkPrinterScreenTest, ConnectedFromThePrintDialogAndChosenThere) {
  TIppPrinter ipp;
  ASSERT_TRUE(ipp.Start("Front Desk", std::filesystem::absolute("data/office.conf")));
  TCupsServer cups;
  ASSERT_TRUE(cups.Start({{"Office", ipp.Uri(), "Muhasebe", "Test Laser 600", true, false, {}}}));
  TPrivateDisplay display(1024, 768);
  if (!display.Start()) return;
  detail::UseCupsServer(cups.Server());
  GetPrintDevice()->Refresh();
  TScopeExit restore([] {
    SetConnectPrinterDialog(nullptr);
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    detail::UseCupsServer("");
    GetPrintDevice()->Refresh();
  });
  RegisterPrintDialog();

  const auto clickOn = [&display](TControl* C) {
    display.ClickAt(C, Point(C->Width() / 2, C->Height() / 2));
  };
  // A box's text replaced by what is typed.
  const auto typeInto = [&display, clickOn](TControl* C, const std::string& Text) {
    clickOn(C);
    display.Keys("ctrl+a BackSpace");
    display.Type(Text);
  };
  using P = TDialogSteps<TdxfmPrintDialog>;
  using C = TDialogSteps<TdxfmConnectPrinter>;
  // The message shown over the connect dialog, when one is.
  const auto warning = [] {
    TCustomForm* f = Screen->ActiveForm();
    return f && f->Visible() && !dynamic_cast<TdxfmConnectPrinter*>(f) &&
                   !dynamic_cast<TdxfmPrintDialog*>(f)
               ? f
               : nullptr;
  };
  std::string refusal;
  P steps;
  steps.Set({P::Do([clickOn](TdxfmPrintDialog* f) {
               EXPECT_EQ(f->cbxPrinters->Items()->Count(), 1);
               ASSERT_TRUE(f->btnNetwork->Enabled());
               clickOn(f->btnNetwork);
             }),
             [] { return C::Dialog() != nullptr; }, C::Do([&display](TdxfmConnectPrinter* f) {
               ExpectShownLikeCaptureAndGolden(display.X, f->Handle(), "connect_printer.png");
             }),
             C::Do([clickOn, typeInto](TdxfmConnectPrinter* f) {
               typeInto(f->edAddress, "ipp://127.0.0.1:1/ipp/print");
               typeInto(f->edName, "Nowhere");
               clickOn(f->btnOK);
             }),
             [&] {
               if (!warning()) return false;
               refusal = PrintErrorText().c_str();
               display.Keys("Return");
               return true;
             },
             [&] { return !warning() && C::Dialog(); },
             C::Do([&, clickOn, typeInto](TdxfmConnectPrinter* f) {
               // The warning had the keyboard focus, which went to no window when it closed: a
               // window manager would give it to the dialog, the active window again.
               display.Xdo("search --onlyvisible --name '^Connect to Printer$' windowfocus");
               typeInto(f->edAddress, ipp.Uri());
               typeInto(f->edName, "Front Desk");
               clickOn(f->btnOK);
             }),
             [] {
               TdxfmPrintDialog* f = P::Dialog();
               return !C::Dialog() && f && f->cbxPrinters->Text() == "Front_Desk" &&
                      f->btnCancel->Caption() == "Close";
             },
             P::Do([&display, clickOn](TdxfmPrintDialog* f) {
               EXPECT_EQ(f->cbxPrinters->Items()->Count(), 2);
               display.Xdo("search --onlyvisible --name '^Print$' windowfocus");
               clickOn(f->btnCancel);
             })},
            90);
  TdxPrintDialogData data;
  TdxPrintDialogParams params;
  params.DialogData = &data;
  EXPECT_FALSE(ExecutePrintDialog(params));
  EXPECT_TRUE(steps.AllRan());
  EXPECT_NE(refusal.find("No printer answers at"), std::string::npos) << refusal;
  EXPECT_NE(cups.Run("lpstat -v").find("Front_Desk"), std::string::npos);
  EXPECT_STREQ(GetPrintDevice()->GetDeviceName(), "Front_Desk");
}

} // namespace
