#pragma once
// The warning window of input alarms. Here it is created with its controls and readies the horn
// when "AirHornL.wav" is in the current directory; the reply dispatcher writes the alarm into
// it. The horn's repetition and the window's own handlers come with its own part of the
// program.

#include "platform/forms/Forms.h"

class TVrScrollText;
class TShape;
class TLabel;
class TTimer;
class TMediaPlayer;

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
  TLabel* Label5 = nullptr; // state texts of inputs 1..4
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label8 = nullptr;
  TMediaPlayer* MediaPlayer1 = nullptr;
  TTimer* Timer1 = nullptr;
  void FormCreate(TObject* Sender);
};

extern Tfrmuyari* frmuyari;

// "AirHornL.wav" in the current directory.
AnsiString HornFileName();
