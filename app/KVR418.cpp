#include "app/KVR418.h"

#include "app/core/DeviceRegisterTable.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(TVD1KAL, TForm)
  PUBLISH_FIELD(Edit1)
  PUBLISH_FIELD(Memo3)
  PUBLISH_FIELD(b1)
  PUBLISH_FIELD(b2)
  PUBLISH_FIELD(b3)
  PUBLISH_FIELD(b4)
  PUBLISH_METHOD(FormCreate)
END_PUBLISHED(TVD1KAL, TForm)

USE_FORM_RESOURCE(TVD1KAL)

TVD1KAL* VD1KAL = nullptr;

TVD1KAL::TVD1KAL(TComponent* AOwner)
    : TForm(AOwner), FTable(std::make_unique<TDeviceRegisterTable>()) {
  if (!VD1KAL) VD1KAL = this;
}

TVD1KAL::~TVD1KAL() {
  if (VD1KAL == this) VD1KAL = nullptr;
}

void TVD1KAL::FormCreate(TObject*) {
  Edit1->SetText("1");
  FTable->Clear();
}

void TVD1KAL::DecodeRegisterFrame(const AnsiString& Text) {
  std::vector<TFrameGroup> groups = FTable->DecodeRegisterFrame(Text);
  Memo3->Lines()->BeginUpdate();
  TScopeExit endUpdate([this] { Memo3->Lines()->EndUpdate(); });
  for (const TFrameGroup& g : groups)
    Memo3->Lines()->Add("toplam:" + FloatToStr(g.Value) + "=" + FloatToStr(g.BitSum));
}
