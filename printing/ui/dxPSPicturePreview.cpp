/*
 * Shows one bitmap in a modal window that scrolls it. ShowPicturePreview drives the whole run: it
 * builds the window, hands over the bitmap, and Execute sizes everything to the picture before the
 * modal loop starts. Painting goes through the panel's paint event, which draws straight from the
 * caller's bitmap, so the bitmap must outlive the call. The screen cursor is shared state that the
 * constructor changes and RestoreCursor puts back once.
 */
#include "printing/ui/dxPSPicturePreview.h"

#include <memory>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/Messages.h"
#include "printing/ui/dxExtCtrls.h"

IMPLEMENT_CLASS(TfmPicturePreview, TForm)

RESOURCESTRING(sdxPicturePreviewCaption, "Picture Preview")
RESOURCESTRING(sdxPicturePreviewWidth, "Width")
RESOURCESTRING(sdxPicturePreviewHeight, "Height")

namespace {
// The panel's distance from the scroll box's corner, and what the frame, the scroll bars and
// the status bar add to the panel's size.
constexpr int PanelOffset = 5;
// Prepare adds these to the panel's width and height to get the window's size.
constexpr int ExtraWidth = 40, ExtraHeight = 60;
} // namespace

TfmPicturePreview::TfmPicturePreview(TComponent* AOwner) : TForm(AOwner, 0) {
  FSavedCursor = Screen->Cursor();
  // When the hourglass is already showing, someone else set it, so FCursorChanged stays false and
  // RestoreCursor leaves the cursor alone.
  if (FSavedCursor != crHourGlass) {
    Screen->SetCursor(crHourGlass);
    FCursorChanged = true;
  }
  SetCaption(LoadResString(&sdxPicturePreviewCaption));
  SetPosition(poScreenCenter);
  SetBorderStyle(bsSizeToolWin);

  StatusBar = new TStatusBar(this);
  StatusBar->SetName("StatusBar");
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  StatusBar->Panels()->Add()->SetWidth(250);
  StatusBar->Panels()->Add();

  ScrollBox = new TScrollBox(this);
  ScrollBox->SetName("ScrollBox");
  ScrollBox->SetParent(this);
  ScrollBox->SetAlign(alClient);

  PaintPanel = new TdxPSPaintPanel(this);
  PaintPanel->SetName("PaintPanel");
  PaintPanel->SetParent(ScrollBox);
  PaintPanel->SetCaption("");
  PaintPanel->SetEdgeBorders(TdxEdgeBorders{});
  PaintPanel->SetOnPaint(MakeEvent<&TfmPicturePreview::PanelPaint>(this));
}

TfmPicturePreview::~TfmPicturePreview() { RestoreCursor(); }

void TfmPicturePreview::RestoreCursor() {
  // DoShow and the destructor both come here; clearing the flag makes the second call do nothing,
  // so a cursor set in between survives.
  if (!FCursorChanged) return;
  FCursorChanged = false;
  Screen->SetCursor(FSavedCursor);
}

void TfmPicturePreview::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style |= WS_MAXIMIZEBOX;
}

void TfmPicturePreview::DoShow() {
  RestoreCursor();
  TForm::DoShow();
}

void TfmPicturePreview::Dispatch(TMessage& Message) {
  // The tool window keeps no icon of its own.
  if (Message.Msg == WM_SETICON) {
    // A nonzero result with an early return marks the message as handled, so the inherited code
    // does not see it.
    Message.Result = 1;
    return;
  }
  TForm::Dispatch(Message);
}

void TfmPicturePreview::PanelPaint(TObject*) {
  if (FBitmap) PaintPanel->Canvas()->Draw(0, 0, FBitmap);
}

void TfmPicturePreview::Prepare() {
  if (!FBitmap) return;
  // The bounds are left, top, width and height. A bitmap of 200 x 100 gives a panel of 205 x 105
  // at (5, 5) and a window of 245 x 165.
  PaintPanel->SetBounds(PanelOffset, PanelOffset, FBitmap->Width() + PanelOffset,
                        FBitmap->Height() + PanelOffset);
  SetWidth(PaintPanel->Width() + ExtraWidth);
  SetHeight(PaintPanel->Height() + ExtraHeight);
  StatusBar->Panels()->Items(0)->SetText(
      Format("%s : %d   %s : %d", {LoadResString(&sdxPicturePreviewWidth), FBitmap->Width(),
                                   LoadResString(&sdxPicturePreviewHeight), FBitmap->Height()}));
}

void TfmPicturePreview::Execute() {
  Prepare();
  ShowModal();
}

void ShowPicturePreview(TBitmap* Bitmap) {
  std::unique_ptr<TfmPicturePreview> form(NewForm<TfmPicturePreview>(nullptr));
  form->SetBitmap(Bitmap);
  form->Execute();
}
