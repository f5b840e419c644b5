// The printing windows carry their drawn icons as their big icon: the print dialog, the page
// set-up dialog and a report designer by their kind, the preview window the icon its options
// hold; a form given an icon of its own keeps it.

#include <gtest/gtest.h>

#include <memory>

#include "PreviewWindowTestSupport.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinIcons.h"
#include "printing/engine/dxPSDlgIcons.h"
#include "printing/engine/dxPSPreviewOptions.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/ui/dxPSDsgnWnd.h"
#include "printing/ui/dxPSPrVw.h"
#include "printing/ui/dxPgsDlg.h"
#include "printing/ui/dxPrnDlg.h"

namespace {

LRESULT BigIcon(TWinControl* Form) { return SendMessage(Form->Handle(), WM_GETICON, ICON_BIG, 0); }

class DialogIconsTest : public PreviewWindowTestBase<TCustomdxPSPreviewWindow> {};

TEST_F(DialogIconsTest, TheDialogsCarryTheirDrawnIcons) {
  std::unique_ptr<TCustomdxPSForm> forms[] = {
      std::make_unique<TdxfmPrintDialog>(nullptr), std::make_unique<TdxfmPageSetupDialog>(nullptr),
      std::make_unique<TStandarddxReportLinkDesignWindow>(nullptr)};
  const int ids[] = {dxPrintDialogIconId, dxPageSetupIconId, dxDesignerIconId};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(forms[i]->ClassName());
    forms[i]->HandleNeeded();
    ASSERT_NE(dxPSDialogIcon(ids[i]), nullptr);
    EXPECT_EQ(BigIcon(forms[i].get()), LRESULT(dxPSDialogIcon(ids[i])->Handle().Id));
  }
  // An icon of its own, set before or after the window is made, wins.
  auto own = std::make_unique<TdxfmPrintDialog>(nullptr);
  own->SetWindowIcon(dxPSDialogIcon(dxPreviewIconId)->Handle());
  own->HandleNeeded();
  EXPECT_EQ(BigIcon(own.get()), LRESULT(dxPSDialogIcon(dxPreviewIconId)->Handle().Id));
  forms[0]->SetWindowIcon(dxPSDialogIcon(dxDesignerIconId)->Handle());
  EXPECT_EQ(BigIcon(forms[0].get()), LRESULT(dxPSDialogIcon(dxDesignerIconId)->Handle().Id));
}

TEST_F(DialogIconsTest, ThePreviewCarriesTheIconOfItsOptions) {
  TCustomdxPSPreviewWindow* w = Open(10);
  ASSERT_NE(w, nullptr);
  TIcon* icon = Printer->PreviewOptions()->Icon();
  ASSERT_FALSE(icon->Empty());
  EXPECT_EQ(BigIcon(w), LRESULT(icon->Handle().Id));
  w->Close();
  Pump();
}

} // namespace
