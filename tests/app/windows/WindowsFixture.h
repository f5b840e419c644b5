#pragma once
// The client's forms (ClientFixture) with the main form's socket connected to the relay
// simulator, which serves on its own thread, and the media layer's recording device in place of
// the sound output (every player created while it exists plays into it, so it comes first).

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "ClientFixture.h"
#include "app/core/ClientRecords.h"
#include "platform/forms/StdCtrls.h"
#include "platform/media/SoundRecorder.h"
#include "platform/net/ClientSocket.h"
#include "platform/net/TcpSocket.h"
#include "tests/support/Pump.h"
#include "tools/relay-sim/RelaySimulator.h"

class WindowsFixture : public ClientFixture {
protected:
  TSoundRecorder Recorder; // before the forms: the warning window's player plays into it
  std::unique_ptr<TRelaySimulator> Sim;
  std::mutex SimLock;
  std::atomic<bool> StopSim{false};
  std::thread SimThread;

  // Starts the simulator on Scenario and connects the main form's socket to it.
  void Connect(const char* Scenario) {
    Sim = std::make_unique<TRelaySimulator>(LoadRelayScenario(Scenario));
    Sim->Start();
    SimThread = std::thread([this] {
      while (!StopSim) {
        {
          std::lock_guard<std::mutex> l(SimLock);
          Sim->Poll(DeadlineAfter(2));
        }
        std::this_thread::yield();
      }
    });
    FrmAna->FNameTable[0] = "operator";
    FrmAna->Clientsoket->SetAddress("127.0.0.1");
    FrmAna->Clientsoket->SetPort(Sim->Port());
    FrmAna->Clientsoket->SetActive(true);
    ASSERT_TRUE(PumpUntil([] { return FrmAna->Clientsoket->Socket()->Connected(); }));
    // A keep-alive answered: the simulator has taken the connection among its clients.
    FrmAna->SendRequest(TClientCommands::Ping());
    ASSERT_TRUE(PumpUntil([] { return FrmAna->LblMesaj->Caption() == "Pong"; }));
  }
  void TearDown() override {
    if (SimThread.joinable()) {
      StopSim = true;
      SimThread.join();
    }
    ClientFixture::TearDown();
    Sim.reset();
  }
  template <class F> auto WithSim(F Fn) {
    std::lock_guard<std::mutex> l(SimLock);
    return Fn(*Sim);
  }
  size_t Count(const char* Word) {
    size_t n = 0;
    for (const AnsiString& w : WithSim([](TRelaySimulator& S) { return S.ReceivedWords(); }))
      n += w == Word;
    return n;
  }
  // Moves the clock in steps, running the loop's timers and ending finished plays as it goes.
  void Run(UInt64 Ms) {
    for (UInt64 t = 0; t < Ms; t += 100) {
      Clock.Advance(100);
      PumpPending();
      Recorder.FinishDue();
    }
    PumpPending();
  }
  // The ticks, from Start on, at which a play began.
  std::vector<UInt64> Plays(UInt64 Start) const {
    std::vector<UInt64> t;
    for (const TSoundEvent& e : Recorder.Events())
      if (e.Action == "Play") t.push_back(e.Tick - Start);
    return t;
  }
};
