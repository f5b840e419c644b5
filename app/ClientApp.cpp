#include "app/ClientApp.h"

#include <cstdio>

#include "app/ClientConfig.h"
#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "app/Unitgiris.h"
#include "app/Unithaberlesme.h"
#include "app/Unitmesaj.h"
#include "app/Unituyari.h"
#include "controls/meters/VrControls.h"
#include "controls/panels/RzBorder.h"
#include "controls/skin/SUIMgr.h"
#include "platform/classes/Classes.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TerminationSignals.h"
#include "platform/media/MPlayer.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/Threads.h"
#include "platform/user/UserBackend.h"
#include "serial/CPort.h"

void InitClientUnits() {
  InitUnits();
  RegisterFormsClasses();
  RegisterPanelsClasses();
  RegisterMetersClasses();
  RegisterSkinClasses();
  RegisterSerialClasses();
  RegisterClasses({TClientSocket::StaticClass(), TMediaPlayer::StaticClass()});
}

void CreateClientForms() {
  Application->CreateForm(FrmAna);
  Application->CreateForm(FrmGiris);
  Application->CreateForm(Frmhaberlesme);
  Application->CreateForm(VD1KAL);
  Application->CreateForm(FrmMesajlar);
  Application->CreateForm(frmuyari);
}

int RunClient(int, char**) {
  TFrmGiris::Config() = ReadClientConfig(ClientConfigPath());
  ApplySerialDevices(TFrmGiris::Config());
  SelectDefaultBackend(); // the desktop when there is a display
  InitClientUnits();
  Application->Initialize();
  CreateClientForms();
  // Logging out of the desktop or Ctrl+C in the terminal closes the client as its close box does.
  CloseMainFormOnTerminationSignals();
  Application->Run();
  FinalizeUnits();
  return 0;
}
