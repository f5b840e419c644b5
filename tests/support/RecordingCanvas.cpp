/*
 * Gives the base canvas a memory DC with a white 32-bit bitmap selected into it, and attaches a
 * recorder that collects the drawing calls.
 */
#include "tests/support/RecordingCanvas.h"

IMPLEMENT_CLASS(TRecordingCanvas, TCanvas)

TRecordingCanvas::TRecordingCanvas(int Width, int Height) {
  FDC = CreateCompatibleDC(nullptr);
  FBitmap = CreateBitmap(Width, Height, 1, 32, nullptr);
  FOldBitmap = SelectObject(FDC, FBitmap);
  TRect all(0, 0, Width, Height);
  ::FillRect(FDC, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  SetHandle(FDC);
  SetDCRecorder(FDC, &FRecorder); // after SetHandle: taking the DC is not a drawing call
}

TRecordingCanvas::~TRecordingCanvas() {
  // The canvas lets go of the DC before it is deleted, and the old bitmap is selected back because
  // a bitmap still selected into a DC cannot be deleted.
  SetHandle(nullptr);
  SelectObject(FDC, FOldBitmap);
  DeleteDC(FDC);
  DeleteObject(FBitmap);
}

std::vector<TGdiCall> TRecordingCanvas::CallsNamed(const std::string& Name) const {
  std::vector<TGdiCall> out;
  for (const TGdiCall& c : FRecorder.Calls)
    if (c.Name == Name) out.push_back(c);
  return out;
}
