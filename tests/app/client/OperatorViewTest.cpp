// What the operator sees: the new-message link laid out where it can be read and clicked, every
// LED display wide enough for its longest text, registers never read shown as blanks.

#include "ClientFixture.h"
#include "app/core/DeviceRegisterTable.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzPrgres.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIStatusBar.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/Pump.h"

class OperatorView : public ClientFixture {
protected:
  // A control's bounds in its form's client coordinates.
  static TRect OnForm(TControl* C) {
    TRect r = C->BoundsRect();
    for (TWinControl* p = C->Parent(); p && !dynamic_cast<TCustomForm*>(p); p = p->Parent())
      r = TRect(r.Left + p->Left(), r.Top + p->Top(), r.Right + p->Left(), r.Bottom + p->Top());
    return r;
  }
};

TEST_F(OperatorView, TheNewMessageLinkShowsAtTheBottomOfTheLeftPanel) {
  FrmAna->SetOnShow(nullptr); // no login
  FrmAna->SetBounds(0, 0, 1280, 800);
  FrmAna->Show();
  PumpPending();
  EXPECT_FALSE(FrmAna->RzURLLabel1->Visible());
  FrmAna->NewMessageNotice();
  PumpPending();
  TControl* link = FrmAna->RzURLLabel1;
  TWinControl* panel = link->Parent();
  ASSERT_TRUE(link->Visible());
  // Inside the panel, at its bottom, as wide as the panel and tall enough for its caption.
  EXPECT_EQ(link->Left(), 0);
  EXPECT_EQ(link->Width(), panel->ClientWidth());
  EXPECT_EQ(link->Top() + link->Height(), panel->ClientHeight());
  EXPECT_GE(link->Height(), 13);
  // The group bar gave it room: the two do not overlap.
  TControl* bar = FrmAna->RzGroupBar1;
  EXPECT_LE(bar->Top() + bar->Height(), link->Top());
  // And the panel itself lies inside the form.
  EXPECT_LE(OnForm(link).Bottom, FrmAna->ClientHeight());
  // The link is clickable: a click opens the messages window and marks the link visited.
  FrmAna->RzURLLabel1Click(link);
  EXPECT_TRUE(FrmAna->RzURLLabel1->Visited());
  EXPECT_TRUE(FrmMesajlar->Visible());
}

TEST_F(OperatorView, TheLoginFormsProgressBarStandsClearOfItsStatusBar) {
  FrmGiris->FormShow(FrmGiris);
  FrmGiris->HandleNeeded();
  PumpPending();
  const TRect bar = OnForm(FrmGiris->RzProgressBar1);
  const TRect status = OnForm(FrmGiris->LABEL6);
  TWinControl* panel = FrmGiris->RzProgressBar1->Parent();
  EXPECT_LE(bar.Bottom + 2, status.Top);
  EXPECT_LE(FrmGiris->RzProgressBar1->Top() + FrmGiris->RzProgressBar1->Height() + 2,
            panel->ClientHeight());
  // And clear of the buttons above it.
  EXPECT_LE(OnForm(FrmGiris->suiButton1).Bottom + 2, bar.Top);
  EXPECT_LE(status.Bottom, FrmGiris->ClientHeight());
}
