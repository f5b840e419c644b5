/*
 * Turns one input record into a caption, four lamps and a horn request, and passes the window's
 * show, hide and close events on to the horn. FormCreate makes the horn, so it must run before the
 * first InputAlarm. Whether the horn sounds is decided in TAlarmHorn from these calls, not here.
 */
#include "app/Unituyari.h"

#include "app/core/AlarmHorn.h"
#include "controls/meters/VrScrollText.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/media/MPlayer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(Tfrmuyari, TForm)
  PUBLISH_FIELD(label1)
  PUBLISH_FIELD(Shape9)
  PUBLISH_FIELD(Shape1)
  PUBLISH_FIELD(Shape2)
  PUBLISH_FIELD(Shape3)
  PUBLISH_FIELD(Label160)
  PUBLISH_FIELD(Label2)
  PUBLISH_FIELD(Label3)
  PUBLISH_FIELD(Label4)
  PUBLISH_FIELD(Label5)
  PUBLISH_FIELD(Label6)
  PUBLISH_FIELD(Label7)
  PUBLISH_FIELD(Label8)
  PUBLISH_FIELD(Button1)
  PUBLISH_FIELD(MediaPlayer1)
  PUBLISH_FIELD(Timer1)
  PUBLISH_METHOD(FormCreate)
  PUBLISH_METHOD(FormShow)
  PUBLISH_METHOD(FormHide)
  PUBLISH_METHOD(FormClose)
  PUBLISH_METHOD(Button1Click)
END_PUBLISHED(Tfrmuyari, TForm)

USE_FORM_RESOURCE(Tfrmuyari)

Tfrmuyari* frmuyari = nullptr;

AnsiString HornFileName() {
  return IncludeTrailingPathDelimiter(GetCurrentDir()) + TAlarmHorn::FileName();
}

Tfrmuyari::Tfrmuyari(TComponent* AOwner) : TForm(AOwner) {
  if (!frmuyari) frmuyari = this;
}

Tfrmuyari::~Tfrmuyari() {
  if (frmuyari == this) frmuyari = nullptr;
}

void Tfrmuyari::FormCreate(TObject*) {
  // The horn readies the player when its file is in the current directory.
  FHorn = std::make_unique<TAlarmHorn>(*MediaPlayer1);
}

void Tfrmuyari::FormShow(TObject*) {
  if (FHorn) FHorn->SetWindowShown(true);
}

void Tfrmuyari::FormHide(TObject*) {
  // Hiding silences the horn but keeps the alarm, so showing the window again starts it again.
  // FormClose is what ends the alarm.
  if (FHorn) FHorn->SetWindowShown(false);
}

void Tfrmuyari::FormClose(TObject*, TCloseAction&) {
  if (FHorn) FHorn->WindowClosed();
}

void Tfrmuyari::Button1Click(TObject*) { Close(); }

void Tfrmuyari::InputAlarm(const AnsiString& Serial, const AnsiString& State, bool ShowWindow) {
  label1->SetCaption(Serial + " serinolu cihazda \rinput durumu değişme alarmı"_a);
  FHorn->Alarm(); // sounds only once the window is shown
  // With ShowWindow false and the window hidden, the alarm stays pending and the horn starts when
  // the window is shown later.
  if (ShowWindow) Show();
  const Integer state = StrToInt(State);
  TShape* lamps[4] = {Shape9, Shape1, Shape2, Shape3};
  TLabel* texts[4] = {Label5, Label6, Label7, Label8};
  for (int k = 0; k < 4; ++k) {
    // Bit k belongs to input k + 1: State "5" is binary 0101, so inputs 1 and 3 turn red, 2 and 4
    // green. Higher bits are ignored.
    const bool on = (state >> k & 1) != 0;
    texts[k]->SetCaption(on ? AnsiString("devrede") : AnsiString());
    lamps[k]->Brush()->SetColor(on ? clRed : clGreen);
  }
}
