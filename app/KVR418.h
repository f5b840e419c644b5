#pragma once
// The device data form: it owns the device register table for the whole run. Its local device
// screen (the serial line to a device) comes with its own part of the program; here the form
// is created with the table, the address edit and the diagnostic memo of the frame decoder.

#include <memory>

#include "platform/forms/Forms.h"

class TEdit;
class TMemo;
class TDeviceRegisterTable;

class TVD1KAL : public TForm {
  DECLARE_CLASS(TVD1KAL, TForm)
public:
  explicit TVD1KAL(TComponent* AOwner);
  ~TVD1KAL() override;

  TEdit* Edit1 = nullptr; // device address, "1" from creation
  TMemo* Memo3 = nullptr; // one diagnostic line per decoded group
  TEdit* b1 = nullptr;    // the capacitor masks last sent, rows 1..4
  TEdit* b2 = nullptr;
  TEdit* b3 = nullptr;
  TEdit* b4 = nullptr;

  void FormCreate(TObject* Sender);
  TDeviceRegisterTable& Table() { return *FTable; }
  // Decodes a frame text into address 1 from CurrentRegister on and writes the diagnostic
  // lines ("toplam:" value "=" bit sum). EAbort at the first malformed field; groups stored
  // before it stay stored.
  void DecodeRegisterFrame(const AnsiString& Text);

private:
  std::unique_ptr<TDeviceRegisterTable> FTable;
};

extern TVD1KAL* VD1KAL;
