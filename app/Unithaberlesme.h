#pragma once
// The communications log: one line per chunk received from the relay server, the time and the
// chunk exactly as received. It only grows during a run.

#include "platform/forms/Forms.h"

class TListBox;

class TFrmhaberlesme : public TForm {
  DECLARE_CLASS(TFrmhaberlesme, TForm)
public:
  explicit TFrmhaberlesme(TComponent* AOwner);
  ~TFrmhaberlesme() override;
  TListBox* ListBox1 = nullptr;
  // Appends the log line of one received chunk: the long time, ":   " and the chunk.
  void LogChunk(const AnsiString& Chunk);
};

extern TFrmhaberlesme* Frmhaberlesme;
