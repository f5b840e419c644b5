#include "app/Unituyari.h"

#include "controls/meters/VrScrollText.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/media/MPlayer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(Tfrmuyari, TForm)
  PUBLISH_FIELD(label1)
  PUBLISH_FIELD(Shape9)
  PUBLISH_FIELD(Shape1)
  PUBLISH_FIELD(Shape2)
  PUBLISH_FIELD(Shape3)
  PUBLISH_FIELD(Label5)
  PUBLISH_FIELD(Label6)
  PUBLISH_FIELD(Label7)
  PUBLISH_FIELD(Label8)
  PUBLISH_FIELD(MediaPlayer1)
  PUBLISH_FIELD(Timer1)
  PUBLISH_METHOD(FormCreate)
END_PUBLISHED(Tfrmuyari, TForm)

USE_FORM_RESOURCE(Tfrmuyari)

Tfrmuyari* frmuyari = nullptr;

AnsiString HornFileName() { return IncludeTrailingPathDelimiter(GetCurrentDir()) + "AirHornL.wav"; }

Tfrmuyari::Tfrmuyari(TComponent* AOwner) : TForm(AOwner) {
  if (!frmuyari) frmuyari = this;
}

Tfrmuyari::~Tfrmuyari() {
  if (frmuyari == this) frmuyari = nullptr;
}

void Tfrmuyari::FormCreate(TObject*) {
  if (FileExists(HornFileName())) {
    MediaPlayer1->SetFileName(HornFileName());
    MediaPlayer1->SetAutoOpen(true);
    MediaPlayer1->SetAutoEnable(true);
    MediaPlayer1->SetAutoRewind(true);
  }
}
