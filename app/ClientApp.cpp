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
#include "export/cxGridExportRegister.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGridRegister.h"
#include "platform/classes/Classes.h"
#include "platform/db/ADODB.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TerminationSignals.h"
#include "platform/media/MPlayer.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/Threads.h"
#include "platform/user/UserBackend.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/gridlink/dxGridLnkRegister.h"
#include "printing/ui/dxPSRegister.h"
#include "serial/CPort.h"

void InitClientUnits() {
  InitUnits();
  RegisterFormsClasses();
  RegisterPanelsClasses();
  RegisterMetersClasses();
  RegisterSkinClasses();
  RegisterSerialClasses();
  RegisterClasses({TClientSocket::StaticClass(), TMediaPlayer::StaticClass()});
  RegisterDBClasses();
  // The libraries of the report tab, each after the ones it is built on.
  RegisterFoundationClasses();
  RegisterEditorsClasses();
  RegisterEditorsAdvancedClasses();
  RegisterFilterClasses();
  RegisterGridClasses();
  RegisterPrintingEngine();
  // Page set-up, print, title and the other dialogs the preview opens.
  RegisterPrintingDialogs();
  RegisterReportPreview();
  RegisterGridReportLinks();
  RegisterGridExport();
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
  AnsiString noDisplay;
  if (!SelectDefaultBackend(&noDisplay)) {
    std::fprintf(stderr, "TavroGPRSSayac: %s\n", noDisplay.c_str());
    return 1;
  }
  InitClientUnits();
  Application->Initialize();
  CreateClientForms();
  // Logging out of the desktop or Ctrl+C in the terminal closes the client as its close box does.
  CloseMainFormOnTerminationSignals();
  Application->Run();
  // The forms go before the process's static objects: the report grid's columns hear from the
  // editor registries, which are static objects, as long as they live.
  for (TCustomForm* f :
       {static_cast<TCustomForm*>(frmuyari), static_cast<TCustomForm*>(FrmMesajlar),
        static_cast<TCustomForm*>(VD1KAL), static_cast<TCustomForm*>(Frmhaberlesme),
        static_cast<TCustomForm*>(FrmGiris), static_cast<TCustomForm*>(FrmAna)})
    delete f;
  FinalizeUnits();
  return 0;
}
