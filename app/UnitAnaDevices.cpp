// The device list and the device selection: "cihazlar" records become the groups and items of
// the group bar, an item's click selects its device, "cihazenerji" marks the items it names.

#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "app/Unitgiris.h"
#include "app/core/ClientRecords.h"
#include "app/core/DeviceRegisterTable.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The image of a device model in ImageList1; -1 for a model without one.
struct TModelImage {
  const char* Model;
  Integer ImageIndex;
};
const TModelImage ModelImages[] = {{"KVR418", 0}, {"KVR526", 3}, {"MTN734", 4}};
constexpr Integer MeterImage = 4;

Integer ImageOfModel(const AnsiString& Model) {
  for (const TModelImage& m : ModelImages)
    if (Model == m.Model) return m.ImageIndex;
  return -1;
}

// The serial of an item's caption (the device name, " No: " and the serial): the text after the
// first ":", without the blanks around it. Ten characters after the ":" would cut the last digit
// of a ten-digit serial, since a blank comes first.
AnsiString SerialOfCaption(const AnsiString& Caption) {
  const int colon = Pos(":", Caption);
  return colon > 0 ? Trim(Copy(Caption, colon + 1, int(Caption.size()))) : AnsiString();
}

// What the status line says of a device record past the list's end.
AnsiString DeviceListFullText() {
  return "Cihaz listesi dolu: "_a + IntToStr(MaxDevices) + " cihazdan fazlası gösterilmiyor."_a;
}

template <class F> void ForEachItem(TRzGroupBar* Bar, F Fn) {
  for (Integer g = 0; g < Bar->GetGroupCount(); ++g) {
    TRzGroupItems* items = Bar->GetGroup(g)->Items();
    for (int i = 0; i < items->Count(); ++i) Fn(Bar->GetGroup(g), items->Items(i));
  }
}
} // namespace

void TFrmAna::ClearDeviceItems() {
  for (Integer g = 0; g < RzGroupBar1->GetGroupCount(); ++g)
    RzGroupBar1->GetGroup(g)->Items()->Clear();
}

void TFrmAna::DeviceListEntry(const TReplyFields& Fields) {
  auto field = [&](size_t i) { return i < Fields.size() ? Fields[i] : AnsiString(); };
  LoginAnswered();
  // A list holds at most the devices a run can keep: a server repeating records would otherwise
  // fill the bar with copies, one item each.
  int shown = 0;
  ForEachItem(RzGroupBar1, [&](TRzGroup*, TRzGroupItem*) { ++shown; });
  if (shown >= MaxDevices) {
    LblMesaj->SetCaption(DeviceListFullText());
    return;
  }
  LblMesaj->SetCaption("Cihaz listesi alınıyor. "_a);
  const AnsiString name = AnsiUpperCase(field(0));
  TRzGroup* group = nullptr;
  for (Integer g = 0; g < RzGroupBar1->GetGroupCount() && !group; ++g)
    if (RzGroupBar1->GetGroup(g)->Caption() == name) group = RzGroupBar1->GetGroup(g);
  if (!group) {
    group = new TRzGroup(nullptr);
    group->SetParent(RzGroupBar1);
    group->SetCaption(name);
    group->SetColor(clCream);
    group->SetCaptionColor(clSilver);
    group->SetVisible(true);
    group->SetSmallImages(ImageList1);
    RzGroupBar1->AddGroup(group);
  }
  TRzGroupItem* item = group->Items()->Insert(0);
  item->SetCaption(field(2) + " No: " + field(3));
  const Integer image = ImageOfModel(field(1));
  if (image >= 0) item->SetImageIndex(image);
  item->SetOnClick(MakeEvent<&TFrmAna::RzGroup1Items0Click>(this));
  // Serial slots past the table's end are not kept: the poll goes round the first ones.
  if (NameCount >= 1 && NameCount <= MaxDevices) {
    FNameTable[size_t(NameCount)] = field(3);
    ++NameCount;
  }
}

void TFrmAna::DeviceEnergy(const AnsiString& Serial, const AnsiString& Group,
                           const TEnergyItems& Items) {
  LblMesaj->SetCaption(Serial + " Enerji bilgileri alınıyor. "_a);
  VD1KAL->Table().StoreEnergyItems(Items); // items naming no row of the table are dropped
  const AnsiString name = AnsiUpperCase(Group);
  ForEachItem(RzGroupBar1, [&](TRzGroup* g, TRzGroupItem* item) {
    if (g->Caption() == name && Pos(Serial, item->Caption()) > 0) item->SetFontColor(clBlue);
  });
}

void TFrmAna::RzGroup1Items0Click(TObject* Sender) {
  if (!FLoggedIn) {
    if (FrmGiris) FrmGiris->LogInAgain();
    return;
  }
  auto* item = dynamic_cast<TRzGroupItem*>(Sender);
  if (!item) return; // a click with no item selected selects nothing
  const AnsiString caption = item->Caption();
  if (Pos("Reaktif", caption) > 0 || Pos("Güç"_a, caption) > 0)
    suiPageControl1->SetActivePage(suiTabSheet1);
  if (item->ImageIndex() == MeterImage) {
    suiPageControl1->SetActivePage(suiTabSheet7);
    ForEachItem(RzGroupBar1, [](TRzGroup*, TRzGroupItem* i) { i->SetFontColor(clBlack); });
    Panel7->SetVisible(true);
    Panel8->SetVisible(false);
    LblGiden->SetCaption("");
    LblMesaj->SetCaption("");
    Edit111->SetText(SerialOfCaption(caption));
    item->SetFontColor(clRed);
    ClearMeterReadout();
    return;
  }
  ForEachItem(RzGroupBar1, [](TRzGroup*, TRzGroupItem* i) { i->SetFontColor(clBlack); });
  item->SetFontColor(clRed);
  VD1KAL->Table().ResetAddress(1);
  const AnsiString serial = SerialOfCaption(caption);
  Edit111->SetText(Trim(serial));
  Control<TRzLEDDisplay>("Sno")->SetCaption(serial);
  CurrentSerial = StrToInt(Trim(serial)); // a bad serial leaves here; nothing is sent
  TClientRequest request = TClientCommands::Enertum(Edit111->Text());
  SendRequest(request);
  LblGiden->SetCaption("Lütfen bekleyin..."_a);
  LblMesaj->SetCaption("");
}
