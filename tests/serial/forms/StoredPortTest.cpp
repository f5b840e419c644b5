// A form whose stored description holds a port with Connected = True: the port opens once the
// form has been read, and a port that cannot be opened lets the form load; its failure reaches
// the application's error handling when the message loop runs, not in the middle of loading.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/comm/Comm.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Streams.h"
#include "serial/CPort.h"
#include "tests/support/PtyLine.h"
#include "tests/support/TestSupport.h"

namespace {

// Takes the place of the application's exception handler. Each call adds one entry to both lists,
// so Senders[i] belongs to Numbers[i].
struct TReported : TObject {
  std::vector<TObject*> Senders;
  std::vector<Integer> Numbers; // EComPort's error number; 0 for any other exception
  void Raised(TObject* Sender, Exception* E) {
    Senders.push_back(Sender);
    auto* c = dynamic_cast<EComPort*>(E);
    Numbers.push_back(c ? c->ErrorNumber() : 0);
  }
};

// The label comes after the port on purpose: if a failure to open broke off the reading, L would
// be missing or still marked as loading.
const char* const StoredForm =
    "object F: TForm\n"
    "  object ComPort1: TComPort\n"
    "    Port = 'COM9'\n"
    "    Connected = True\n"
    "  end\n"
    "  object L: TLabel\n"
    "    Caption = 'read after the port'\n"
    "  end\n"
    "end\n";

class StoredPortTest : public ::testing::Test {
protected:
  // The classes have to be registered before a form is read, since the reader creates components
  // from the class names in the text.
  void SetUp() override {
    RegisterFormsClasses();
    RegisterClasses({TComPort::StaticClass()});
    Application->SetOnException(MakeEvent<&TReported::Raised>(&Reported));
  }
  void TearDown() override {
    // The order matters. The form goes first, then the loop runs with the handler still set, so a
    // leftover report is used up here and not in the next test. The handler is removed before
    // Reported, which it points to, is destroyed.
    Form.reset();
    Application->ProcessMessages();
    Application->SetOnException(nullptr);
    ResetCommDeviceTable();
  }
  // The returned port belongs to Form, so the pointer is good only until Form is reset.
  TCustomComPort* ReadStoredForm() {
    Form = std::make_unique<TForm>(nullptr, 0);
    TStringStream in(StoredForm);
    ReadComponentText(&in, Form.get());
    auto* label = Form->FindComponent("L");
    EXPECT_TRUE(label && !label->ComponentState().Contains(csLoading))
        << "the components after the port are loaded too";
    return static_cast<TCustomComPort*>(Form->FindComponent("ComPort1"));
  }

  TReported Reported;
  std::unique_ptr<TForm> Form;
};

TEST_F(StoredPortTest, APortThatCannotBeOpenedIsReportedByTheLoopAfterTheFormLoaded) {
  TempDir dir;
  // The path lies in a new, empty directory, so the device cannot exist and opening fails.
  SetCommDevicePath(9, dir.File("no-such-tty"));
  TCustomComPort* port = nullptr;
  ASSERT_NO_THROW(port = ReadStoredForm());
  ASSERT_NE(port, nullptr);
  EXPECT_FALSE(port->Connected());
  EXPECT_TRUE(Reported.Numbers.empty()) << "nothing is reported while the form loads";

  Application->ProcessMessages();
  // An ASSERT, because the next line indexes Senders[0].
  ASSERT_EQ(Reported.Numbers, std::vector<Integer>{CError_OpenFailed});
  EXPECT_EQ(Reported.Senders[0], port);
  Application->ProcessMessages();
  EXPECT_EQ(Reported.Numbers.size(), 1u) << "reported once";
}

TEST_F(StoredPortTest, AFormFreedBeforeTheLoopRanTakesItsReportAlong) {
  TempDir dir;
  SetCommDevicePath(9, dir.File("no-such-tty"));
  ReadStoredForm();
  // Frees the port while its report is still waiting. If the report stayed queued, the loop would
  // hand the handler a sender that no longer exists.
  Form.reset();
  Application->ProcessMessages();
  EXPECT_TRUE(Reported.Numbers.empty());
}

TEST_F(StoredPortTest, APortWhoseDeviceIsThereOpensWhenTheFormIsRead) {
  TPtyLine pty;
  SetCommDevicePath(9, pty.SlavePath());
  TCustomComPort* port = ReadStoredForm();
  ASSERT_NE(port, nullptr);
  // Checked before the message loop has run: a successful open happens within the reading itself,
  // and only the failure report waits for the loop.
  EXPECT_TRUE(port->Connected());
  port->WriteText("hi");
  EXPECT_EQ(pty.Receive(2), "hi");
  Application->ProcessMessages();
  EXPECT_TRUE(Reported.Numbers.empty());
}

} // namespace
