#pragma once
// The device data form. It owns the device register table for the whole run (the relay-server
// road decodes its frames here), and it is the local device screen: over ComPort1 it reads a
// block of a device's registers (Modbus function 3, "Oku") and writes one 32-bit register
// (function 6 with the four value bytes b1..b4, always to device address 1). The reply gathered
// from the port's receive events is decoded into the table by Timer5 after a quiet second; the
// Modbus work itself is TLocalModbusSession's, each handler here is one call to it.

#include <memory>
#include <vector>

#include "platform/forms/Forms.h"

class TEdit;
class TMemo;
class TLabel;
class TButton;
class TTimer;
class TComPort;
class TDeviceRegisterTable;
class TLocalModbusSession;

class TVD1KAL : public TForm {
  DECLARE_CLASS(TVD1KAL, TForm)
public:
  // How many lines Memo3 keeps: every device frame of a run adds its lines, and the oldest go.
  static constexpr int MaxDiagnosticLines = 1000;
  explicit TVD1KAL(TComponent* AOwner);
  ~TVD1KAL() override;

  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr; // device address of a read, "1" from creation
  TLabel* Label10 = nullptr;
  TLabel* Label11 = nullptr;
  TEdit* Edit2 = nullptr;     // first register of a read, register of a write
  TEdit* Edit3 = nullptr;     // register count of a read
  TButton* Button1 = nullptr; // "Oku"
  TButton* Button2 = nullptr; // the write
  TLabel* Label3 = nullptr;
  TEdit* Edit4 = nullptr; // the last read request as raw characters
  TEdit* b1 = nullptr;    // the four value bytes of a write; the capacitor masks last sent
  TEdit* b2 = nullptr;
  TEdit* b3 = nullptr;
  TEdit* b4 = nullptr;
  TButton* Button3 = nullptr; // "Bağlan"
  TButton* Button4 = nullptr; // "Gönder"
  TLabel* Label2 = nullptr;   // receive status
  TMemo* Memo1 = nullptr;
  TMemo* Memo2 = nullptr;
  TMemo* Memo3 = nullptr; // one diagnostic line per decoded group, the last MaxDiagnosticLines
  TComPort* ComPort1 = nullptr;
  TTimer* Timer2 = nullptr; // reopens the port
  TTimer* Timer3 = nullptr;
  TTimer* Timer4 = nullptr; // address cycling
  TTimer* Timer5 = nullptr; // decodes the reply after a quiet second

  void FormCreate(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void ComPort1RxChar(TObject* Sender, Integer Count);
  void Timer2Timer(TObject* Sender);
  void Timer3Timer(TObject* Sender);
  void Timer4Timer(TObject* Sender);
  void Timer5Timer(TObject* Sender);

  TDeviceRegisterTable& Table() { return *FTable; }
  TLocalModbusSession& Session() { return *FSession; }
  // Decodes a frame text into address 1 from CurrentRegister on and writes the diagnostic
  // lines ("toplam:" value "=" bit sum). EAbort at the first malformed field; groups stored
  // before it stay stored.
  void DecodeRegisterFrame(const AnsiString& Text);

private:
  // Appends the lines to Memo3 and drops its oldest past MaxDiagnosticLines, setting its text
  // once (the memo lays out all its rows again at every change of its text).
  void AddDiagnosticLines(const std::vector<AnsiString>& Lines);
  std::unique_ptr<TDeviceRegisterTable> FTable;
  std::unique_ptr<TLocalModbusSession> FSession;
};

extern TVD1KAL* VD1KAL;
