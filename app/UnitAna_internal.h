#pragma once
// The main form's cache of its read-out controls, found by name on the first refresh.

#include "app/UnitAna.h"

class TRzLEDDisplay;
class TLabel;
class TShape;
class TImage;
class TEdit;
class TBitmap;
class TsuiCheckBox;

struct TFrmAna::TReadouts {
  TRzLEDDisplay* V[3];
  TRzLEDDisplay* L[3];
  TLabel* LUnit[3];
  TRzLEDDisplay* Akm[3];
  TRzLEDDisplay* Power[24]; // registers 9..32
  TLabel *CosE, *PFE, *Fr, *Label76, *Toplamindoran, *Toplamkaporan;
  TRzLEDDisplay *Elh, *ECh;
  TShape* Inputs[8];         // Shape9, Shape2..Shape8
  TRzLEDDisplay* Energy[12]; // registers 36..47 (39..41 unused)
  TRzLEDDisplay *Ewh, *SayacAktif, *Sayacind, *SayacKap;
  TImage* Stages[4][6];
  const TBitmap* StageShown[4][6] = {};
  TRzLEDDisplay* StagePower[24]; // registers 53..76
  TsuiCheckBox* Phase[24][4];    // stage 1..24: R, S, T, RST
  TEdit* CT1;
  TLabel *LBLVT, *LBLCT, *Times[4], *Bank[2], *Mod[2], *Kva[2], *Cos[4], *Manual, *Oto;
  TRzLEDDisplay *Saat, *Trh, *Akim[4];
};
