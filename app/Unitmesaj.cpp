#include "app/Unitmesaj.h"

#include "controls/panels/RzLstBox.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ComCtrls.h"

BEGIN_PUBLISHED(TFrmMesajlar, TForm)
  PUBLISH_FIELD(RzListBox1)
  PUBLISH_FIELD(RichEdit1)
END_PUBLISHED(TFrmMesajlar, TForm)

USE_FORM_RESOURCE(TFrmMesajlar)

TFrmMesajlar* FrmMesajlar = nullptr;

TFrmMesajlar::TFrmMesajlar(TComponent* AOwner) : TForm(AOwner) {
  if (!FrmMesajlar) FrmMesajlar = this;
}

TFrmMesajlar::~TFrmMesajlar() {
  if (FrmMesajlar == this) FrmMesajlar = nullptr;
}
