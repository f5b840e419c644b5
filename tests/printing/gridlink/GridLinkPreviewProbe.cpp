/*
 * Shows the standard preview form and hands its painted pixels to the tests. A TStdPreviewScope
 * has to be alive when the preview window is created; ShownPage then sizes, zooms, repaints and
 * captures that window, and ClosePreview closes it and runs the pending messages.
 */
#include "tests/printing/gridlink/GridLinkPreviewProbe.h"

#include "platform/user/UserBackend.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxPSPrVwStd.h"
#include "printing/ui/dxPreVw.h"
#include "tests/support/Pump.h"

TStdPreviewScope::TStdPreviewScope() {
  // Remembers whether this scope did the registering, so that the destructor leaves a registration
  // made earlier, such as an outer scope's, in place.
  FRegistered = GetPreviewWindowClass() != TdxPreviewWindowClass::Of<TdxfmStdPreview>();
  if (FRegistered) RegisterPreviewWindowClass(TdxPreviewWindowClass::Of<TdxfmStdPreview>());
}

TStdPreviewScope::~TStdPreviewScope() {
  if (FRegistered) UnregisterPreviewWindowClass(TdxPreviewWindowClass::Of<TdxfmStdPreview>());
}

TPreviewPagePixels ShownPage(IdxPSPreviewWindow* AWindow, int W, int H, int Zoom) {
  TPreviewPagePixels shown;
  auto* window = dynamic_cast<TCustomdxPSPreviewWindow*>(AWindow);
  if (!window) return shown;
  window->SetBounds(10, 10, W, H);
  TdxPreview* preview = window->Preview();
  preview->SetZoomFactor(Zoom);
  PumpPending();
  preview->Invalidate();
  PumpPending();
  shown.Pixels = WindowPixels(preview->Handle(), &shown.Width, &shown.Height);
  // Clears the top byte, leaving 0xRRGGBB for plain colour comparisons.
  for (uint32_t& p : shown.Pixels) p &= 0xFFFFFFu;
  // The pixels are the whole window's, its border too; the page's bounds are in its client area.
  TRect frame;
  GetWindowRect(preview->Handle(), &frame);
  TPoint client(0, 0);
  ClientToScreen(preview->Handle(), &client);
  shown.Page = preview->Pages(0)->Bounds;
  // With the window at (10, 10) on the screen and its client area at (12, 12), the page moves by
  // (2, 2).
  OffsetRect(&shown.Page, client.X - frame.Left, client.Y - frame.Top);
  return shown;
}

void ClosePreview(IdxPSPreviewWindow* AWindow) {
  if (auto* window = dynamic_cast<TCustomdxPSPreviewWindow*>(AWindow)) window->Close();
  PumpPending();
}
