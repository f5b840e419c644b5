// The local device screen through its own buttons and timers: "Oku" reads 70 registers from a
// libmodbus device on the far end of a pty pair into the register table, the write button
// reaches the device's register, the address cycling; and the form's picture. The device answers
// while the form blocks after sending; another thread moves the manual clock meanwhile.

#include <chrono>
#include <cstring>

#include "WindowsFixture.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/LocalModbusSession.h"
#include "app/core/ModbusRtu.h"
#include "platform/comm/Comm.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Threads.h"
#include "serial/CPort.h"
#include "tests/app/modbus/ModbusDevice.h"

namespace {

uint32_t FloatBits(float F) {
  uint32_t u;
  std::memcpy(&u, &F, 4);
  return u;
}

class LocalScreen : public WindowsFixture {
protected:
  void TearDown() override {
    VD1KAL->ComPort1->ClosePort();
    while (CheckSynchronize()) {}
    ResetCommDeviceTable();
    WindowsFixture::TearDown();
  }
  // Runs a button that blocks while the device answers, moving the clock from another thread.
  void ClickWhileTimePasses(void (TVD1KAL::*Click)(TObject*)) {
    std::atomic<bool> done{false};
    std::thread mover([&] {
      while (!done) {
        Clock.Advance(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    (VD1KAL->*Click)(nullptr);
    done = true;
    mover.join();
  }
};

} // namespace

TEST_F(LocalScreen, OkuReadsSeventyRegistersIntoTheTable) {
  TModbusDevice device;
  for (int k = 0; k < 35; ++k) { // table register k: two words, a big-endian single
    const uint32_t u = FloatBits(float(k) * 2.5f - 3.0f);
    device.SetRegister(2 * k, uint16_t(u >> 16));
    device.SetRegister(2 * k + 1, uint16_t(u));
  }
  SetCommDevicePath(5, device.SlavePath()); // "COM5" as stored on the form
  EXPECT_EQ(VD1KAL->ComPort1->Port(), "COM5");
  EXPECT_EQ(VD1KAL->Edit2->Text(), "0");
  EXPECT_EQ(VD1KAL->Edit3->Text(), "70");
  EXPECT_FALSE(VD1KAL->Timer5->Enabled());

  ClickWhileTimePasses(&TVD1KAL::Button1Click);
  EXPECT_EQ(VD1KAL->Edit4->Text(), BuildModbusReadRequest(1, 0, 70));
  EXPECT_TRUE(VD1KAL->Timer5->Enabled()) << "the decode timer runs while a reply is due";
  ASSERT_TRUE(PumpUntil([] { return VD1KAL->Session().ReceivedBytes() >= 5 + 140; }));
  EXPECT_EQ(VD1KAL->Label2->Caption(), "Normal");
  Clock.Advance(1100); // a quiet second: Timer5 decodes
  PumpPending();
  for (int k = 0; k < 35; ++k)
    ASSERT_EQ(VD1KAL->Table().Value(1, k), double(float(k) * 2.5f - 3.0f)) << "register " << k;
  EXPECT_EQ(VD1KAL->Table().Value(1, 35), -1.0);
  EXPECT_EQ(VD1KAL->Memo3->Lines()->Count(), 1 + 35) << "its stored line and one a register";
  EXPECT_FALSE(VD1KAL->Timer5->Enabled());
  EXPECT_FALSE(VD1KAL->Session().RxPending());
}

TEST_F(LocalScreen, TheWriteButtonSendsFourValueBytesToTheDevicesRegister) {
  TModbusDevice device;
  SetCommDevicePath(5, device.SlavePath());
  VD1KAL->Edit2->SetText("100");
  const char* values[4] = {"18", "52", "86", "376"}; // 376 sends its low 8 bits, 0x78
  TEdit* edits[4] = {VD1KAL->b1, VD1KAL->b2, VD1KAL->b3, VD1KAL->b4};
  for (int i = 0; i < 4; ++i) edits[i]->SetText(values[i]);
  const AnsiString before = VD1KAL->Edit4->Text();
  ClickWhileTimePasses(&TVD1KAL::Button2Click);
  ASSERT_TRUE(PumpUntil([&] { return device.Register(101) == 0x5678; }));
  EXPECT_EQ(device.Register(100), 0x1234);
  EXPECT_EQ(VD1KAL->Table().CurrentRegister(), 100);
  EXPECT_EQ(VD1KAL->Edit4->Text(), before) << "a write leaves the request edit alone";
}

TEST_F(LocalScreen, APortThatDoesNotOpenSendsNothingAndRaisesNothing) {
  SetCommDevicePath(5, "/nonexistent/ttyUSB9");
  struct Case {
    const char* Name;
    void (TVD1KAL::*Click)(TObject*);
    const char* Edit2;
  } cases[] = {{"Oku", &TVD1KAL::Button1Click, "0"}, {"the write", &TVD1KAL::Button2Click, "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    VD1KAL->Edit2->SetText(c.Edit2);
    ClickWhileTimePasses(c.Click);
    EXPECT_EQ(VD1KAL->Edit4->Text(), "Edit4") << "no request built and shown";
    EXPECT_FALSE(VD1KAL->ComPort1->Connected());
    EXPECT_FALSE(VD1KAL->Timer5->Enabled());
    EXPECT_EQ(VD1KAL->Label2->Caption(), "Mesaj...");
  }
}

TEST_F(LocalScreen, TheAddressCyclingChoosesTheNextReadsAddress) {
  struct Case {
    Integer Address, Count;
    std::vector<const char*> Edit1;
  } cases[] = {{7, 1, {"7", "7"}}, {1, 3, {"1", "2", "3", "1", "2"}}};
  for (const Case& c : cases) {
    VD1KAL->Session().SetPollAddress(c.Address);
    VD1KAL->Session().SetPollCount(c.Count);
    for (const char* want : c.Edit1) {
      VD1KAL->Timer4Timer(VD1KAL->Timer4);
      EXPECT_EQ(VD1KAL->Edit1->Text(), want) << c.Count << " addresses";
    }
  }
}

TEST_F(LocalScreen, ThePicture) {
  VD1KAL->Show();
  PumpPending();
  LeaveResourceDir();
  ExpectWindowMatchesGolden(VD1KAL->Handle(), "local_screen.png");
}
