#pragma once
// The warning window of input alarms: which device reported a change of its digital inputs (the
// scrolling text), the four inputs' lamps and state texts, and the horn "AirHornL.wav" every 2.5
// seconds while an alarm stands and the window is shown. Closing the window ("Kapat" or its close
// box) ends the alarm until the next one; a hidden window never sounds. The horn keeps its own
// timer (TAlarmHorn), so the stored Timer1 stays disabled.

#include <memory>

#include "platform/forms/Forms.h"

class TVrScrollText;
class TShape;
class TLabel;
class TButton;
class TTimer;
class TMediaPlayer;
class TAlarmHorn;

class Tfrmuyari : public TForm {
  DECLARE_CLASS(Tfrmuyari, TForm)
public:
  explicit Tfrmuyari(TComponent* AOwner);
  ~Tfrmuyari() override;
  TVrScrollText* label1 = nullptr;
  TShape* Shape9 = nullptr; // lamps of inputs 1..4
  TShape* Shape1 = nullptr;
  TShape* Shape2 = nullptr;
  TShape* Shape3 = nullptr;
  TLabel* Label160 = nullptr; // names of inputs 1..4
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr; // state texts of inputs 1..4
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label8 = nullptr;
  TButton* Button1 = nullptr; // "Kapat"
  TMediaPlayer* MediaPlayer1 = nullptr;
  TTimer* Timer1 = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Button1Click(TObject* Sender);

  // One "input" record: the alarm text, the horn wanted, the window shown when ShowWindow (the
  // main form's "İnput değerleri değiştiğinde uyarı ver." box), then the lamps of State, a
  // decimal integer whose bits 0..3 are inputs 1..4: red "devrede" when set, green and empty when
  // clear. EConvertError when State is not an integer, after the window was shown.
  void InputAlarm(const AnsiString& Serial, const AnsiString& State, bool ShowWindow);
  TAlarmHorn& Horn() { return *FHorn; }

private:
  std::unique_ptr<TAlarmHorn> FHorn;
};

extern Tfrmuyari* frmuyari;

// "AirHornL.wav" in the current directory.
AnsiString HornFileName();
