/*
 * Connects the device data form's buttons, timers and serial port to a Modbus session, and turns
 * frame texts into table entries with diagnostic lines. FormCreate builds the session on the port
 * and the table, so it has to run before the handlers that use FSession, which do not check it.
 * The session and the relay frames share the one table in FTable, and the diagnostics of both end
 * in Memo3 through AddDiagnosticLines.
 */
#include "app/KVR418.h"

#include "app/UnitAna.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/FloatText.h"
#include "app/core/LocalModbusSession.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "serial/CPort.h"

BEGIN_PUBLISHED(TVD1KAL, TForm)
  PUBLISH_FIELD(Label1)
  PUBLISH_FIELD(Edit1)
  PUBLISH_FIELD(Label10)
  PUBLISH_FIELD(Label11)
  PUBLISH_FIELD(Edit2)
  PUBLISH_FIELD(Edit3)
  PUBLISH_FIELD(Button1)
  PUBLISH_FIELD(Button2)
  PUBLISH_FIELD(Label3)
  PUBLISH_FIELD(Edit4)
  PUBLISH_FIELD(b1)
  PUBLISH_FIELD(b2)
  PUBLISH_FIELD(b3)
  PUBLISH_FIELD(b4)
  PUBLISH_FIELD(Button3)
  PUBLISH_FIELD(Button4)
  PUBLISH_FIELD(Label2)
  PUBLISH_FIELD(Memo1)
  PUBLISH_FIELD(Memo2)
  PUBLISH_FIELD(Memo3)
  PUBLISH_FIELD(ComPort1)
  PUBLISH_FIELD(Timer2)
  PUBLISH_FIELD(Timer3)
  PUBLISH_FIELD(Timer4)
  PUBLISH_FIELD(Timer5)
  PUBLISH_METHOD(FormCreate)
  PUBLISH_METHOD(Button1Click)
  PUBLISH_METHOD(Button2Click)
  PUBLISH_METHOD(Button4Click)
  PUBLISH_METHOD(ComPort1RxChar)
  PUBLISH_METHOD(Timer2Timer)
  PUBLISH_METHOD(Timer3Timer)
  PUBLISH_METHOD(Timer4Timer)
  PUBLISH_METHOD(Timer5Timer)
END_PUBLISHED(TVD1KAL, TForm)

USE_FORM_RESOURCE(TVD1KAL)

TVD1KAL* VD1KAL = nullptr;

TVD1KAL::TVD1KAL(TComponent* AOwner)
    : TForm(AOwner), FTable(std::make_unique<TDeviceRegisterTable>()) {
  // Only the first instance takes the global, and the destructor clears it only for that one, so a
  // second instance leaves it alone.
  if (!VD1KAL) VD1KAL = this;
}

TVD1KAL::~TVD1KAL() {
  // The port's events end with it, before the session they call goes.
  try {
    if (ComPort1) ComPort1->ClosePort();
  } catch (...) {
    // A destructor cannot report; the port's own destructor releases what is left.
  }
  if (VD1KAL == this) VD1KAL = nullptr;
}

void TVD1KAL::FormCreate(TObject*) {
  Edit1->SetText("1");
  FTable->Clear();
  // The session cannot be made in the constructor, where ComPort1 is still null.
  FSession = std::make_unique<TLocalModbusSession>(*ComPort1, *FTable);
  FSession->OnStatus = [this](const AnsiString& Text) { Label2->SetCaption(Text); };
  FSession->OnActivity = [] {
    // The XOR flips one bit of the colour, so two calls in a row give back the old colour. FrmAna
    // is tested because that form clears the pointer when it is destroyed.
    if (FrmAna) FrmAna->Shape1->Brush()->SetColor(TColor(FrmAna->Shape1->Brush()->Color() ^ 0x80));
  };
  FSession->OnDiagnostic = [this](const AnsiString& Line) { AddDiagnosticLines({Line}); };
  FSession->OnDecodeTimer = [this](bool On) { Timer5->SetEnabled(On); };
}

// ---------------------------------------------------------------------------------------------
// The local device screen

void TVD1KAL::Button1Click(TObject*) {
  // Edit4 changes only when Read returns true; the wait below runs in either case.
  if (FSession->Read(Edit1->Text(), Edit2->Text(), Edit3->Text()))
    Edit4->SetText(FSession->Request());
  // The device answers while the form waits for it.
  Application->ProcessMessages();
  FSession->ReceiveReply(TLocalModbusSession::ReadWaitMs);
}

void TVD1KAL::Button2Click(TObject*) {
  const AnsiString values[4] = {b1->Text(), b2->Text(), b3->Text(), b4->Text()};
  FSession->Write(Edit2->Text(), values);
  Application->ProcessMessages();
  FSession->ReceiveReply(TLocalModbusSession::WriteWaitMs);
}

void TVD1KAL::Button4Click(TObject*) {
  // "Gönder" sends nothing: the address cycling only chooses the address of the next read.
}

void TVD1KAL::ComPort1RxChar(TObject*, Integer Count) { FSession->ReceiveEvent(Count); }

void TVD1KAL::Timer2Timer(TObject*) { FSession->Reopen(); }

void TVD1KAL::Timer3Timer(TObject*) {}

void TVD1KAL::Timer4Timer(TObject* Sender) {
  // A tick only replaces the address text; Button1Click takes it from Edit1 at the next read.
  Edit1->SetText(FSession->NextPollAddress());
  Button4Click(Sender);
}

void TVD1KAL::Timer5Timer(TObject*) { FSession->DecodeTick(); }

// ---------------------------------------------------------------------------------------------
// The relay-server road's frames

void TVD1KAL::AddDiagnosticLines(const std::vector<AnsiString>& Lines) {
  if (Lines.empty()) return;
  AnsiString text = Memo3->Text();
  for (const AnsiString& line : Lines) {
    // After a final break as it stands, else after a new one (as the memo's lines append).
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    text += line;
  }
  Memo3->SetText(text);
  // With 1004 lines dropped is 4, and the text is cut at the offset where the first line kept
  // begins.
  const int dropped = Memo3->LineCount() - MaxDiagnosticLines;
  if (dropped > 0) Memo3->SetText(text.substr(size_t(Memo3->LineStart(dropped))));
}

void TVD1KAL::DecodeRegisterFrame(const AnsiString& Text) {
  std::vector<TFrameGroup> groups;
  // Holds groups by reference, so it writes whatever has been decoded by the time it is called, on
  // the normal and the failing path alike.
  auto writeLines = [&] {
    std::vector<AnsiString> lines;
    for (const TFrameGroup& g : groups)
      lines.push_back("toplam:" + GeneralFloatText(g.Value) + "=" + GeneralFloatText(g.BitSum));
    AddDiagnosticLines(lines);
  };
  try {
    FTable->DecodeRegisterFrame(Text, groups);
  } catch (const Exception&) {
    // The groups stored before the malformed field have their lines as well.
    writeLines();
    // A bare throw passes on the same exception, so callers still see its original type.
    throw;
  }
  writeLines();
}
