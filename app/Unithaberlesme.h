#pragma once
// The communications log: one line per chunk received from the relay server, the time and the
// chunk exactly as received. It keeps the last MaxLogLines lines: a run of days receives a chunk
// every second or so, and a log that only grew would hold every one of them. A line keeps the
// first MaxLogChunkBytes bytes of its chunk and says how long the chunk was, and the lines kept
// hold MaxLogBytes at most: a chunk is whatever the socket had waiting, and a peer sending
// without pause makes chunks of megabytes.

#include "platform/forms/Forms.h"

class TListBox;

class TFrmhaberlesme : public TForm {
  DECLARE_CLASS(TFrmhaberlesme, TForm)
public:
  // How many lines the log keeps; the oldest go first.
  static constexpr int MaxLogLines = 1000;
  // How much of one chunk its line keeps: a device's largest frame and more.
  static constexpr size_t MaxLogChunkBytes = 4096;
  // How many bytes the lines kept hold at most.
  static constexpr size_t MaxLogBytes = 1 << 20;
  explicit TFrmhaberlesme(TComponent* AOwner);
  ~TFrmhaberlesme() override;
  TListBox* ListBox1 = nullptr;
  // Appends the log line of one received chunk: the long time, ":   " and the chunk (a longer
  // one cut, with its size); the oldest lines go to keep the log within its bounds.
  void LogChunk(const AnsiString& Chunk);
};

extern TFrmhaberlesme* Frmhaberlesme;
