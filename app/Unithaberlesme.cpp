#include "app/Unithaberlesme.h"

#include "platform/classes/ResStrings.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(TFrmhaberlesme, TForm)
  PUBLISH_FIELD(ListBox1)
END_PUBLISHED(TFrmhaberlesme, TForm)

USE_FORM_RESOURCE(TFrmhaberlesme)

TFrmhaberlesme* Frmhaberlesme = nullptr;

TFrmhaberlesme::TFrmhaberlesme(TComponent* AOwner) : TForm(AOwner) {
  if (!Frmhaberlesme) Frmhaberlesme = this;
}

TFrmhaberlesme::~TFrmhaberlesme() {
  if (Frmhaberlesme == this) Frmhaberlesme = nullptr;
}

void TFrmhaberlesme::LogChunk(const AnsiString& Chunk) {
  ListBox1->Items()->Add(TimeToStr(Time()) + ":   " + Chunk);
}
