// SIGTERM and SIGINT close the main form as its close box does: its close query and close
// events run on the GUI thread, and the application ends.

#include <signal.h>

#include "FormsTestSupport.h"
#include "platform/forms/TerminationSignals.h"
#include "tests/support/Pump.h"

namespace {
struct TCloseProbe : TObject {
  int Queries = 0, Closes = 0;
  bool Allow = true;
  void OnCloseQuery(TObject*, bool& CanClose) {
    ++Queries;
    CanClose = Allow;
  }
  void OnClose(TObject*, TCloseAction&) { ++Closes; }
};
} // namespace

TEST_F(FormsTest, TerminationSignalsCloseTheMainFormAsItsCloseBoxDoes) {
  TForm* form = MakeForm(10, 10, 200, 100, bsSingle);
  Application->SetMainForm(form);
  TCloseProbe probe;
  form->SetOnCloseQuery(MakeEvent<&TCloseProbe::OnCloseQuery>(&probe));
  form->SetOnClose(MakeEvent<&TCloseProbe::OnClose>(&probe));
  form->Show();
  Pump();
  ASSERT_TRUE(CloseMainFormOnTerminationSignals());
  ASSERT_TRUE(CloseMainFormOnTerminationSignals()); // once is enough; a second call is harmless

  // A close query that refuses keeps the program running, as it does for the close box.
  probe.Allow = false;
  ASSERT_EQ(raise(SIGINT), 0);
  ASSERT_TRUE(PumpUntil([&] { return probe.Queries == 1; }));
  Pump();
  EXPECT_EQ(probe.Queries, 1) << "one signal is one close request";
  EXPECT_EQ(probe.Closes, 0);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(form->Visible());

  // Then SIGTERM, with the query allowing it: the form closes and the application ends.
  probe.Allow = true;
  ASSERT_EQ(raise(SIGTERM), 0);
  ASSERT_TRUE(PumpUntil([&] { return probe.Closes == 1; }));
  EXPECT_EQ(probe.Queries, 2);
  EXPECT_TRUE(Application->Terminated());
  Application->SetMainForm(nullptr);
  // The suite goes on with the signals' default actions.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
}
