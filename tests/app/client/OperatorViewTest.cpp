// What the operator sees: the new-message link laid out where it can be read and clicked, every
// LED display wide enough for its longest text, registers never read shown as blanks.

#include "ClientFixture.h"
#include "app/core/DeviceRegisterTable.h"
#include "controls/meters/VrMeter.h"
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

namespace {
// Every LED display of the six forms.
std::vector<TRzLEDDisplay*> AllLEDDisplays() {
  std::vector<TRzLEDDisplay*> all;
  TCustomForm* forms[] = {FrmAna, FrmGiris, Frmhaberlesme, VD1KAL, FrmMesajlar, frmuyari};
  for (TCustomForm* f : forms)
    for (int i = 0; i < f->ComponentCount(); ++i)
      if (auto* led = dynamic_cast<TRzLEDDisplay*>(f->Components(i))) all.push_back(led);
  return all;
}

// The displays whose caption does not fit: "name: caption (n cells, room for m)".
std::vector<std::string> Clipped() {
  std::vector<std::string> clipped;
  for (TRzLEDDisplay* led : AllLEDDisplays()) {
    const int cell = led->Metrics().CellWidth();
    const int room = led->ClientWidth() / cell;
    // The last cell's unlit sixth column may fall outside; its five lit columns may not.
    const int need = int(led->Caption().size()) * cell - led->Metrics().Pitch();
    if (!led->Caption().empty() && led->TextOffset() + need > led->ClientWidth())
      clipped.push_back(led->Name() + ": \"" + Cp1254ToUtf8(led->Caption()) + "\" (" +
                        std::to_string(led->Caption().size()) + " cells, room for " +
                        std::to_string(room) + ")");
  }
  return clipped;
}
} // namespace

TEST_F(OperatorView, EveryLEDDisplayHoldsTheLongestTextItIsGiven) {
  ASSERT_GT(AllLEDDisplays().size(), 100u);
  // The analyser's read-outs at the widest their formats give: volts below the kV form, currents
  // below 1000 A, energies below 100000 (capacitive energy runs negative), signed powers below
  // 1000 kW.
  TDeviceRegisterTable& t = VD1KAL->Table();
  const auto widest = [&](int reg) -> double {
    if (reg <= 5) return 999.9;                    // "999,9"; above 1000 the kV form is shorter
    if (reg <= 8) return 999;                      // "999,000"
    if (reg >= 36 && reg <= 47) return -99999.999; // "-99999,999": capacitive energy runs negative
    return -999.999;                               // "-999,999": powers, cos phi, stages
  };
  for (int reg = 0; reg < 100; ++reg)
    if (!TDeviceRegisterTable::IsIntegerRegister(reg)) t.SetValue(1, reg, widest(reg));
  FrmAna->Panel7->SetVisible(true);
  FrmAna->RefreshDisplay();
  EXPECT_EQ(Clipped(), std::vector<std::string>{}) << "analyser read-outs";

  // A meter readout with every code the two meter tabs show, each value as long as it may be,
  // for each day of the week and both battery states.
  for (int day = 1; day <= 7; ++day) {
    std::string readout;
    for (const char* code : {"1.8.0", "5.8.0", "8.8.0", "1.8.1", "1.8.2", "1.8.3", "5.8.1", "5.8.2",
                             "5.8.3", "8.8.1", "8.8.2", "8.8.3"})
      readout += std::string(code) + "(010000.12*kWh)\r\n";
    readout += "0.0.0(12345678)\r\n0.9.1(12:34:56)\r\n0.9.2(26-12-16)\r\n";
    readout += "0.9.5(" + std::to_string(day) + ")\r\n";
    readout += "96.1.3(26-01-01)\r\n96.2.5(26-01-01)\r\n96.2.2(26-01-01,10:20)\r\n";
    readout += "96.70(26-01-01,10:20)\r\n96.71(26-01-01,10:20)(99)\r\n";
    readout += "0.8.0(99)\r\n0.1.0(99)\r\n96.6.1(" + std::string(day % 2 ? "0" : "1") + ")\r\n";
    for (const char* code : {"96.7.0", "96.7.1", "96.7.2", "96.7.3", "96.77.4", "96.77.5"})
      readout += std::string(code) + "(9999)\r\n";
    FrmAna->Edit111->SetText("0000012009");
    FrmAna->MeterReadout(readout);
    SCOPED_TRACE("day " + std::to_string(day));
    EXPECT_EQ(Clipped(), std::vector<std::string>{}) << "meter read-outs";
  }
}

TEST_F(OperatorView, EveryNeedleMetersLabelsStandWholeAndApartInsideItsFrame) {
  int meters = 0;
  TCustomForm* forms[] = {FrmAna, FrmGiris, Frmhaberlesme, VD1KAL, FrmMesajlar, frmuyari};
  for (TCustomForm* f : forms)
    for (int i = 0; i < f->ComponentCount(); ++i) {
      auto* m = dynamic_cast<TVrMeter*>(f->Components(i));
      if (!m) continue;
      ++meters;
      SCOPED_TRACE(m->Name());
      TRect inner(0, 0, m->Width(), m->Height());
      m->Bevel()->AdjustRect(inner);
      const auto labels = m->LabelLayout();
      for (size_t k = 0; k < labels.size(); ++k) {
        SCOPED_TRACE(labels[k].Text.c_str());
        EXPECT_GT(labels[k].Bounds.Left, inner.Left);
        EXPECT_LT(labels[k].Bounds.Right, inner.Right);
        if (k > 0) {
          EXPECT_LE(labels[k - 1].Bounds.Right, labels[k].Bounds.Left) << "labels overlap";
        }
      }
      // Both ends of the scale are labelled.
      ASSERT_GE(labels.size(), 2u);
      EXPECT_EQ(labels.front().Text, IntToStr(m->MinValue()));
      EXPECT_EQ(labels.back().Text, IntToStr(m->MaxValue()));
    }
  EXPECT_GE(meters, 1);
}
