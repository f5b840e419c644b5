// Interim device list until the group bar is available: serials are noted for the device poll.

#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "app/Unitgiris.h"
#include "app/core/DeviceRegisterTable.h"
#include "platform/forms/StdCtrls.h"

void TFrmAna::ClearDeviceItems() {}

void TFrmAna::DeviceListEntry(const TReplyFields& Fields) {
  LblMesaj->SetCaption("Cihaz listesi alınıyor. "_a);
  if (Fields.size() > 3 && NameCount >= 1 && NameCount <= MaxDevices) {
    FNameTable[size_t(NameCount)] = Fields[3];
    ++NameCount;
  }
}

void TFrmAna::DeviceEnergy(const AnsiString& Serial, const AnsiString&, const TEnergyItems& Items) {
  LblMesaj->SetCaption(Serial + " Enerji bilgileri alınıyor. "_a);
  VD1KAL->Table().StoreEnergyItems(Items);
}

void TFrmAna::RzGroup1Items0Click(TObject*) {
  if (!FLoggedIn && FrmGiris) FrmGiris->suiButton1Click(FrmGiris);
}
