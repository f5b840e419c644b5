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
#include "export/cxGridExport.h"
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/classes/Classes.h"
#include "platform/db/ADODB.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TerminationSignals.h"
#include "platform/media/MPlayer.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/Threads.h"
#include "platform/user/UserBackend.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/gridlink/dxGridLnk.h"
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
  // The report tab's components.
  RegisterClasses({TADOConnection::StaticClass(), TADOQuery::StaticClass(),
                   TDataSource::StaticClass(), TcxGrid::StaticClass(), TcxGridLevel::StaticClass(),
                   TcxGridDBTableView::StaticClass(), TcxGridDBColumn::StaticClass(),
                   TdxComponentPrinter::StaticClass()});
  // The editors the report columns name (currency, time).
  RegisterEditorsAdvancedClasses();
  RegisterReportPreview();
  RegisterGridReportLinks();
  RegisterGridExport();
  // Page set-up, print, title and the other dialogs the preview opens.
  RegisterPrintingDialogs();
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
