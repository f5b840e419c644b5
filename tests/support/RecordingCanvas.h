#pragma once
// A canvas for tests of painters: it draws into a bitmap of its own and records every drawing
// call it receives (see TGdiRecorder), so a test can assert both the calls and the pixels.

#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"

class TRecordingCanvas : public TCanvas {
  DECLARE_CLASS(TRecordingCanvas, TCanvas)
public:
  TRecordingCanvas(int Width, int Height);
  ~TRecordingCanvas() override;
  TGdiRecorder& Recorder() { return FRecorder; }
  const std::vector<TGdiCall>& Calls() const { return FRecorder.Calls; }
  std::vector<std::string> Lines() const { return FRecorder.Lines(); }
  // The calls named Name, in order.
  std::vector<TGdiCall> CallsNamed(const std::string& Name) const;
  HBITMAP Bitmap() const { return FBitmap; }

private:
  TGdiRecorder FRecorder;
  HBITMAP FBitmap;
  HGDIOBJ FOldBitmap;
  HDC FDC;
};
