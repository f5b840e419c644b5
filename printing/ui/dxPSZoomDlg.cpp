/*
 * Shows a modal dialog that picks a zoom mode and factor, leaving the caller's preview alone until
 * OK. The preview's settings are copied into a hidden one, FPreview, which the controls change and
 * both sample panels read. FLoading silences the handlers while code fills the controls. FModified
 * records whether the user changed something, and OK without a change counts as no result. The
 * calls have to run in the order Initialize, Execute, ApplyTo.
 */
#include "printing/ui/dxPSZoomDlg.h"

#include <algorithm>

#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSTextOut.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"
#include "printing/ui/dxPSPageChooser.h"
#include "printing/ui/dxPreVw.h"

IMPLEMENT_CLASS(TfmZoom, TCustomdxPSForm)

RESOURCESTRING(sdxZoomDlgCaption, "Zoom")
RESOURCESTRING(sdxZoomDlgZoomTo, " Zoom To ")
RESOURCESTRING(sdxZoomDlgPageWidth, "Page &Width")
RESOURCESTRING(sdxZoomDlgWholePage, "W&hole Page")
RESOURCESTRING(sdxZoomDlgTwoPages, "&Two Pages")
RESOURCESTRING(sdxZoomDlgFourPages, "&Four Pages")
RESOURCESTRING(sdxZoomDlgManyPages, "&Many Pages:")
RESOURCESTRING(sdxZoomDlgPercent, "P&ercent:")
RESOURCESTRING(sdxZoomDlgPreview, " Preview ")
RESOURCESTRING(sdxZoomDlgFontPreview, " 12pt Times New Roman ")
RESOURCESTRING(sdxZoomDlgFontPreviewString, "AaBbCcDdEeXxYyZz")

using dxpsdlg::Make;

namespace {

// The index is also the tag of the matching radio button, so this table, the captions and the
// button names must keep the same order.
constexpr int ZoomTable[8] = {500, 200, 150, 100, 75, 50, 25, 10};
constexpr const char* ZoomCaptions[8] = {"500 %", "&200 %", "150 %", "&100 %",
                                         "&75 %", "&50 %",  "25 %",  "10 %"};
// These tags continue after the eight percent buttons and follow the order of the pages array in
// the constructor, which assigns them by counting up from TagPageWidth.
constexpr int TagPageWidth = 8, TagWholePage = 9, TagTwoPages = 10, TagFourPages = 11,
              TagManyPages = 12;
// Centred, word-wrapped (with character wrap where a word does not fit), tiny lines greyed.
constexpr DWORD FontSampleFlags = 135425;
// The screen area of the monitor picture inside the page-preview panel.
const TRect MonitorScreen(12, 10, 170, 93);

} // namespace

void dxPSDrawPagesGlyph(TImageList* Images) {
  Images->SetWidth(16);
  Images->SetHeight(16);
  TBitmap b;
  b.SetSize(16, 16);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect(0, 0, 16, 16));
  // Four small sheets, each with a folded corner line and two text lines.
  for (int i = 0; i < 4; ++i) {
    // The last sheet, i = 3, starts at 8, 8 and its outline covers 9 to 15 across and 8 to 16
    // down. The columns left over on both sides stay fuchsia and separate the sheets.
    const int x = (i % 2) * 8, y = (i / 2) * 8;
    c->Brush()->SetColor(clBlack);
    c->FrameRect(TRect(x + 1, y, x + 7, y + 8));
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(x + 2, y + 1, x + 6, y + 7));
    c->Brush()->SetColor(clGray);
    c->FillRect(TRect(x + 3, y + 3, x + 5, y + 4));
    c->FillRect(TRect(x + 3, y + 5, x + 5, y + 6));
  }
  // Fuchsia becomes the transparent colour, so the button face shows between the sheets.
  Images->AddMasked(&b, clFuchsia);
}

TfmZoom::TfmZoom(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(428);
  SetClientHeight(280);
  SetCaption(LoadResString(&sdxZoomDlgCaption));

  ilStub = new TImageList(this);
  dxPSDrawPagesGlyph(ilStub);

  gbxZoomTo = Make<TGroupBox>(this, this, "gbxZoomTo", 8, 6, 206, 236);
  gbxZoomTo->SetCaption(LoadResString(&sdxZoomDlgZoomTo));
  const char* const names[8] = {"rbtn500", "rbtn200", "rbtn150", "rbtn100",
                                "rbtn75",  "rbtn50",  "rbtn25",  "rbtn10"};
  for (int i = 0; i < 8; ++i) {
    // Rows are 22 pixels apart: the first button sits at 20 and the eighth at 174.
    rbtnZoom[i] = Make<TRadioButton>(gbxZoomTo, this, names[i], 12, 20 + i * 22, 70, 17);
    rbtnZoom[i]->SetCaption(ZoomCaptions[i]);
    rbtnZoom[i]->SetTag(i);
  }
  struct TPageButton {
    TRadioButton** Button;
    const char* Name;
    const TResStringRec* Caption;
  };
  const TPageButton pages[] = {{&rbtnPageWidth, "rbtnPageWidth", &sdxZoomDlgPageWidth},
                               {&rbtnWholePage, "rbtnWholePage", &sdxZoomDlgWholePage},
                               {&rbtnTwoPages, "rbtnTwoPages", &sdxZoomDlgTwoPages},
                               {&rbtnFourPages, "rbtnFourPages", &sdxZoomDlgFourPages},
                               {&rbtnManyPages, "rbtnManyPages", &sdxZoomDlgManyPages}};
  for (int i = 0; i < 5; ++i) {
    TRadioButton* b = Make<TRadioButton>(gbxZoomTo, this, pages[i].Name, 92, 20 + i * 22, 106, 17);
    b->SetCaption(LoadResString(pages[i].Caption));
    // Gives 8 to 12, which rbtnClick uses to tell the page modes from the percent buttons.
    b->SetTag(TagPageWidth + i);
    *pages[i].Button = b;
  }
  btnManyPages = Make<TSpeedButton>(gbxZoomTo, this, "btnManyPages", 110, 130, 36, 24);
  {
    TBitmap glyph;
    // The button shows the same picture that the page chooser later takes from ilStub.
    ilStub->GetBitmap(0, &glyph);
    btnManyPages->SetGlyph(&glyph);
  }
  // The hidden bevels only mark places: the percent box and the two panels made further down take
  // their bounds from them.
  bvlPercentHolder = Make<TBevel>(gbxZoomTo, this, "bvlPercentHolder", 92, 202, 80, 21);
  bvlPercentHolder->SetVisible(false);
  lblPercent = dxpsdlg::MakeLabel(gbxZoomTo, this, "lblPercent", LoadResString(&sdxZoomDlgPercent),
                                  12, 206, 76);

  gbxPreview = Make<TGroupBox>(this, this, "gbxPreview", 222, 6, 198, 236);
  gbxPreview->SetCaption(LoadResString(&sdxZoomDlgPreview));
  bvlPreviewHolder = Make<TBevel>(gbxPreview, this, "bvlPreviewHolder", 8, 18, 182, 122);
  bvlPreviewHolder->SetVisible(false);
  stxtFontPreview = dxpsdlg::MakeLabel(gbxPreview, this, "stxtFontPreview",
                                       LoadResString(&sdxZoomDlgFontPreview), 8, 146, 182);
  stxtFontPreview->SetAlignment(taCenter);
  bvlFontPreviewHolder = Make<TBevel>(gbxPreview, this, "bvlFontPreviewHolder", 8, 164, 182, 62);
  bvlFontPreviewHolder->SetVisible(false);

  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, btnHelp);

  // The hidden preview evaluates zoom modes and page placement with the real preview's size.
  FPreview = new TdxPreview(this);
  FPreview->SetVisible(false);
  // Equals the smallest entry of ZoomTable, and also serves as the lower limit of the percent box
  // and the scale in LargestPageGrid.
  FPreview->SetMinZoomFactor(10);
  FPreview->SetParent(this);

  const TRect ph = bvlPercentHolder->BoundsRect();
  sePercent =
      Make<TdxPSSpinEdit>(gbxZoomTo, this, "sePercent", ph.Left, ph.Top, ph.Width(), ph.Height());
  sePercent->SetMinValue(FPreview->MinZoomFactor());
  sePercent->SetMaxValue(500);
  // Set before the handlers are attached below, so that building the form does not run them.
  sePercent->SetValue(FPreview->ZoomFactor());
  sePercent->SetLegendText("%");
  lblPercent->SetFocusControl(sePercent);
  for (TdxPSPaintPanel** panel : {&pnlPreview, &pnlFontPreview}) {
    const TRect r = (panel == &pnlPreview ? bvlPreviewHolder : bvlFontPreviewHolder)->BoundsRect();
    *panel = Make<TdxPSPaintPanel>(gbxPreview, this, "", r.Left, r.Top, r.Width(), r.Height());
    (*panel)->SetEdgeInner(esNone);
    (*panel)->SetEdgeOuter(esNone);
  }
  pnlPreview->SetOnPaint(MakeEvent<&TfmZoom::PaintPreview>(this));
  pnlFontPreview->SetOnPaint(MakeEvent<&TfmZoom::PaintFontPreview>(this));

  // Attached once the preview, the percent box and the panels exist, since the handlers use all of
  // them.
  for (TRadioButton* b : rbtnZoom) b->SetOnClick(MakeEvent<&TfmZoom::rbtnClick>(this));
  for (TRadioButton* b : {rbtnPageWidth, rbtnWholePage, rbtnTwoPages, rbtnFourPages, rbtnManyPages})
    b->SetOnClick(MakeEvent<&TfmZoom::rbtnClick>(this));
  btnManyPages->SetOnClick(MakeEvent<&TfmZoom::btnManyPagesClick>(this));
  lblPercent->SetOnClick(MakeEvent<&TfmZoom::lblPercentClick>(this));
  sePercent->SetOnChange(MakeEvent<&TfmZoom::PercentChange>(this));
  sePercent->SetOnExit(MakeEvent<&TfmZoom::PercentExit>(this));
  sePercent->SetOnKeyPress(MakeEvent<&TfmZoom::PercentKeyPress>(this));
  sePercent->SetOnButtonClick(MakeEvent<&TfmZoom::PercentButtonClick>(this));

  // The zoom dialog has no help topic in this system: Help stays hidden.
  SetHelpContext(0);
  dxpsdlg::PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - 8, 250);
}

TfmZoom::~TfmZoom() = default;

// For a tag outside the percent buttons the result is 0, which is no entry of the table.
int TfmZoom::ZoomOfTag(int Tag) { return Tag >= 0 && Tag < 8 ? ZoomTable[Tag] : 0; }

void TfmZoom::Initialize(TCustomdxPreview* Preview) {
  FPreview->SetMeasurementUnits(Preview->MeasurementUnits());
  FPreview->SetOrientation(Preview->Orientation());
  FPreview->SetOriginalPageSize(Preview->OriginalPageSize());
  FPreview->SetPageCount(Preview->PageCount());
  FPreview->SetPageXCount(Preview->PageXCount());
  FPreview->SetPageYCount(Preview->PageYCount());
  FPreview->SetWidth(Preview->Width());
  FPreview->SetHeight(Preview->Height());
  // The factor goes in before the mode, because setting a factor can switch a preview back to a
  // fixed zoom and would then lose page width or whole pages.
  FPreview->SetZoomFactor(Preview->ZoomFactor());
  FPreview->SetZoomMode(Preview->ZoomMode());
  // PreviewWindowRect compares this size with the screen's work area to draw the window in
  // proportion. Without an owning control the preview's own size stands in.
  if (auto* owner = dynamic_cast<TControl*>(Preview->Owner()))
    FOwnerSize = TSize{owner->Width(), owner->Height()};
  else FOwnerSize = TSize{Preview->Width(), Preview->Height()};
}

void TfmZoom::LoadControls() {
  // Checking the buttons and filling the percent box below would otherwise run their handlers and
  // change the copy while it is being read.
  TdxPSLoadingScope loading(FLoading);
  switch (FPreview->ZoomMode()) {
  case pzmPageWidth: rbtnPageWidth->SetChecked(true); break;
  // One column is Whole Page whatever the rows, 2 by 1 is Two Pages, and 2 by 2 or four columns is
  // Four Pages. Other grids, such as 3 by 1, are Many Pages.
  case pzmPages: {
    // "Four Pages" shows two columns of two rows: the rows tell it from "Two Pages".
    const int c = FPreview->GetColumnCount(), r = FPreview->GetVisibleRowCount();
    (c == 1                         ? rbtnWholePage
     : c == 2 && r == 1             ? rbtnTwoPages
     : (c == 2 && r == 2) || c == 4 ? rbtnFourPages
                                    : rbtnManyPages)
        ->SetChecked(true);
    break;
  }
  // A factor missing from the table, such as 130, checks no button and shows in the percent box
  // alone.
  case pzmNone:
    for (int i = 0; i < 8; ++i)
      if (ZoomTable[i] == FPreview->ZoomFactor()) rbtnZoom[i]->SetChecked(true);
    break;
  }
  // The focus starts on the checked button, so the arrow keys move on from the current choice.
  // With none checked the active control is left alone.
  for (int i = 0; i < gbxZoomTo->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TRadioButton*>(gbxZoomTo->Controls(i)); b && b->Checked()) {
      SetActiveControl(b);
      break;
    }
  sePercent->SetAsInteger(FPreview->ZoomFactor());
  // A grid is offered only when there are enough pages to fill it: at least 2 here and at least 4
  // for the next.
  rbtnTwoPages->SetEnabled(FPreview->PageCount() > 1);
  rbtnFourPages->SetEnabled(FPreview->PageCount() > 3);
}

bool TfmZoom::Execute() {
  LoadControls();
  // Cleared after loading, so that only what happens while the dialog is open counts as a change.
  FModified = false;
  return ShowModal() == mrOk && FModified;
}

void TfmZoom::ApplyTo(TCustomdxPreview* Preview) {
  Preview->SetZoomMode(FPreview->ZoomMode());
  Preview->SetPageXYCount(FPreview->GetColumnCount(), FPreview->GetVisibleRowCount());
  // In page width and pages the preview works its own factor out for its own client area; a
  // factor set from the hidden copy would switch it back to a fixed zoom.
  if (FPreview->ZoomMode() == pzmNone) Preview->SetZoomFactor(FPreview->ZoomFactor());
}

void TfmZoom::RepaintPanels() {
  // While the lock is held the request is dropped, not remembered; whoever holds it must ask again
  // afterwards.
  if (FRepaintLock > 0) return;
  pnlPreview->Invalidate();
  pnlFontPreview->Invalidate();
}

// Shows the value in the percent box and applies it to the hidden preview. FLoading covers just
// the box, so that PercentChange does not take this for typing and set FModified.
void TfmZoom::ApplyZoom(int Value) {
  {
    TdxPSLoadingScope loading(FLoading);
    sePercent->SetAsInteger(Value);
  }
  FPreview->SetZoomFactor(Value);
  RepaintPanels();
}

void TfmZoom::rbtnClick(TObject* Sender) {
  if (FLoading) return;
  auto* button = dynamic_cast<TRadioButton*>(Sender);
  // Acts for the button that is now checked and ignores one being turned off.
  if (!button || !button->Checked()) return;
  const int tag = button->Tag();
  if (tag >= 0 && tag < 8) {
    FPreview->SetZoomMode(pzmNone);
    ApplyZoom(ZoomTable[tag]);
  } else if (tag >= TagPageWidth && tag <= TagFourPages) {
    ApplyZoom(FPreview->ZoomFactor());
    switch (tag) {
    case TagPageWidth: FPreview->SetZoomMode(pzmPageWidth); break;
    case TagWholePage:
      FPreview->SetZoomMode(pzmPages);
      // Columns come first, then rows: Two Pages is 2, 1, side by side.
      FPreview->SetPageXYCount(1, 1);
      break;
    case TagTwoPages:
      FPreview->SetZoomMode(pzmPages);
      FPreview->SetPageXYCount(2, 1);
      break;
    default:
      FPreview->SetZoomMode(pzmPages);
      FPreview->SetPageXYCount(2, 2);
      break;
    }
    // Reads the factor again after the mode change, so the percent box shows what the preview now
    // holds.
    ApplyZoom(FPreview->ZoomFactor());
  } else if (tag == TagManyPages) {
    // btnManyPagesClick has set the mode and grid before it checks this button, so only the
    // percent box and the panels are left to update.
    ApplyZoom(FPreview->ZoomFactor());
  }
  FModified = true;
}

// Gives the most columns (X) and rows (Y) offered, from the page size at the smallest zoom, a row
// counting as two page heights. A page of 800 by 1100 at 10 % gives steps of 80 and 220, so a
// preview of 640 by 480 allows 8 columns and 2 rows. The inner limits prevent a division by zero,
// and the outer ones keep at least one page.
TPoint TfmZoom::LargestPageGrid() const {
  const TPoint page = FPreview->PageSizePixels();
  const int min = FPreview->MinZoomFactor();
  const int w = std::max(1, MulDiv(page.X, min, 100));
  const int h = std::max(1, MulDiv(page.Y, 2 * min, 100));
  return TPoint(std::max(1, FPreview->Width() / w), std::max(1, FPreview->Height() / h));
}

void TfmZoom::btnManyPagesClick(TObject*) {
  const TPoint origin = btnManyPages->ClientToScreen(Point(0, btnManyPages->Height()));
  const TPoint largest = LargestPageGrid();
  // The chooser starts from at most 3 columns, and from 2 rows when more than 3 would fit: a limit
  // of 8 by 5 starts at 3 by 2.
  int columns = std::min(largest.X, 3);
  int rows = largest.Y <= 3 ? largest.Y : 2;
  // Takes rows before columns, while SetPageXYCount below takes columns first. Cancelling leaves
  // the mode and grid untouched.
  if (!ChooseManyPages(ilStub, 0, origin, rows, columns, largest.Y, largest.X,
                       btnManyPages->Height()))
    return;
  FPreview->SetZoomMode(pzmPages);
  FPreview->SetPageXYCount(columns, rows);
  // Checking a button that is already checked brings no click, so the change is applied and marked
  // here.
  if (rbtnManyPages->Checked()) {
    ApplyZoom(FPreview->ZoomFactor());
    FModified = true;
  } else {
    rbtnManyPages->SetChecked(true); // its click applies and marks the change
  }
}

void TfmZoom::lblPercentClick(TObject*) {
  if (sePercent->CanFocus()) SetActiveControl(sePercent);
}

void TfmZoom::PercentChange(TObject*) {
  // Typing only marks the change. The number reaches the preview on leaving the box, on Enter or
  // through the spin buttons, so half-typed values are not applied.
  if (!FLoading) FModified = true;
}

void TfmZoom::PercentExit(TObject*) {
  if (FLoading) return;
  // Passing through the box without changing the number must not turn page width or whole pages
  // into a fixed zoom.
  if (FPreview->ZoomFactor() != sePercent->AsInteger()) {
    FPreview->SetZoomMode(pzmNone);
    ApplyZoom(sePercent->AsInteger());
  }
}

void TfmZoom::PercentKeyPress(TObject*, char& Key) {
  // Enter applies the number at once, without waiting for the box to lose the focus.
  if (Key != '\r' || FLoading) return;
  FPreview->SetZoomMode(pzmNone);
  ApplyZoom(sePercent->AsInteger());
}

void TfmZoom::CheckPercentButton(int Value) {
  // Keeps rbtnClick from running for the buttons changed here. A value outside the table, such as
  // 110, leaves all eight unchecked.
  TdxPSLoadingScope loading(FLoading);
  for (int i = 0; i < 8; ++i) rbtnZoom[i]->SetChecked(ZoomTable[i] == Value);
}

void TfmZoom::PercentButtonClick(TObject*, TdxButtonType, TUDBtnType) {
  {
    // The lock swallows the repaint requested inside ApplyZoom. The inner block has to end before
    // RepaintPanels, which would otherwise be dropped as well and leave the panels showing the old
    // zoom.
    TRestoreOnExit<int> lock(FRepaintLock);
    ++FRepaintLock;
    FPreview->SetZoomMode(pzmNone);
    ApplyZoom(sePercent->AsInteger());
    CheckPercentButton(sePercent->AsInteger());
  }
  RepaintPanels();
}

TRect TfmZoom::PreviewWindowRect() const {
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Scales the owner's size against the work area, axis by axis. The lower limit of 1 keeps the
  // divisors below from being zero.
  const int w = std::max(1, MulDiv(138, FOwnerSize.cx, std::max(1, int(work.Width()))));
  const int h = std::max(1, MulDiv(79, FOwnerSize.cy, std::max(1, int(work.Height()))));
  // As large as fits into the monitor's screen, centred on the free axis.
  const int sw = MonitorScreen.Width(), sh = MonitorScreen.Height();
  // Tries the full width first and falls back to the full height. With a work area of 1920 by 1040
  // and an owner of 960 by 520, w is 69 and h is 40. The full width of 158 would need a height of
  // 92, more than the 83 there are, so the result is 143 by 83 at 19, 10.
  int rw = sw, rh = MulDiv(sw, h, w);
  if (rh > sh) {
    rh = sh;
    rw = MulDiv(sh, w, h);
  }
  const int x = MonitorScreen.Left + (sw - rw) / 2, y = MonitorScreen.Top + (sh - rh) / 2;
  return TRect(x, y, x + rw, y + rh);
}

void TfmZoom::PaintPreview(TObject*) {
  // Nothing is painted while the percent box is being updated; PercentButtonClick invalidates the
  // panels when it is done.
  if (FRepaintLock > 0) return;
  TCanvas* c = pnlPreview->Canvas();
  const int W = pnlPreview->ClientWidth(), H = pnlPreview->ClientHeight();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, W, H));
  HDC dc = c->Handle();
  // The monitor: a raised case around a sunken screen, a neck and a base below.
  TRect body(MonitorScreen.Left - 8, MonitorScreen.Top - 6, MonitorScreen.Right + 8,
             MulDiv(H, 104, 122) - 4);
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  TRect screen = MonitorScreen;
  InflateRect(&screen, 2, 2);
  DrawEdge(dc, &screen, EDGE_SUNKEN, BF_RECT);
  c->Brush()->SetColor(clLime);
  c->FillRect(TRect(body.Right - 12, body.Bottom - 6, body.Right - 8, body.Bottom - 4));
  const int cx = (body.Left + body.Right) / 2;
  // Heights are in proportion to a panel 122 high: there the case ends at 100, the neck at 108 and
  // the base at 120.
  TRect neck(cx - 20, body.Bottom, cx + 20, MulDiv(H, 108, 122));
  DrawEdge(dc, &neck, BDR_RAISEDINNER, BF_LEFT | BF_RIGHT | BF_MIDDLE);
  TRect base(cx - 50, neck.Bottom, cx + 50, H - 2);
  DrawEdge(dc, &base, EDGE_RAISED, BF_RECT | BF_MIDDLE);

  TRect window = PreviewWindowRect();
  c->Brush()->SetColor(cl3DDkShadow);
  c->FrameRect(window);
  // The two outlines make a frame two pixels thick. What remains is the area the pages are scaled
  // to and clipped by.
  InflateRect(&window, -1, -1);
  c->FrameRect(window);
  InflateRect(&window, -1, -1);
  c->Brush()->SetColor(clBtnShadow);
  c->FillRect(window);

  const int previewW = std::max(1, FPreview->Width());
  // Works out the page positions for the current mode and factor; the loop below reads them from
  // Bounds.
  FPreview->CalculatePagesBounds(FPreview->TopPos(), FPreview->GetContentWidth(),
                                 FPreview->GetContentHeight());
  const HRGN clip = CreateRectRgn(window.Left, window.Top, window.Right, window.Bottom);
  // Pages may reach past the small window, and without the clip they would be painted over the
  // monitor's case.
  SelectClipRgn(dc, clip);
  for (int i = 0; i < FPreview->PageCount(); ++i) {
    const TRect b = FPreview->Pages(i)->Bounds;
    // All four sides use the ratio of the widths, which keeps the pages in proportion. With a
    // preview 800 wide and a window 160 wide, a page from 100 to 500 is drawn from 20 to 100,
    // counted from the window's left edge.
    TRect r(window.Left + MulDiv(b.Left, window.Width(), previewW),
            window.Top + MulDiv(b.Top, window.Width(), previewW) + 4,
            window.Left + MulDiv(b.Right, window.Width(), previewW),
            window.Top + MulDiv(b.Bottom, window.Width(), previewW) + 4);
    if (r.Width() < window.Width()) OffsetRect(&r, 1, 0);
    // Stops at the first page starting below the window, which relies on later pages not lying
    // higher up.
    if (r.Top >= window.Bottom) break;
    // A flat sheet: a shadow outline around the window-coloured page.
    c->Brush()->SetColor(clWindow);
    c->FillRect(r);
    c->Brush()->SetColor(cl3DDkShadow);
    c->FrameRect(r);
  }
  // The clip is removed from the DC before the region is deleted, so later drawing in the panel is
  // not cut off.
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

void TfmZoom::PaintFontPreview(TObject*) {
  if (FRepaintLock > 0) return;
  TCanvas* c = pnlFontPreview->Canvas();
  // Two pixels taller than the panel, so the lower border falls outside it and the sample looks as
  // if it ran on.
  TRect r(0, 0, pnlFontPreview->ClientWidth(), pnlFontPreview->ClientHeight() + 2);
  c->Brush()->SetColor(clWindowText);
  c->FrameRect(r);
  InflateRect(&r, -1, -1);
  c->Brush()->SetColor(clWindow);
  c->FillRect(r);
  const AnsiString line = LoadResString(&sdxZoomDlgFontPreviewString);
  AnsiString text = line;
  // Makes seven equal lines, so small sizes still fill the panel.
  for (int i = 1; i < 7; ++i) text += "\r\n" + line;
  TFont font;
  font.SetName("Times New Roman");
  // Scales 12 points by the zoom and rounds: 50 % gives 6, 500 % gives 60 and 10 % gives 1. The
  // limit keeps the size from reaching 0.
  font.SetSize(std::max(1, int(FPreview->ZoomFactor() * 12.0 / 100 + 0.5)));
  font.SetColor(clWindowText);
  DrawTextLayout(c->Handle(), text, r, clDefault, 0, 0, 0, &font, FontSampleFlags);
}

// Returns true only when the user pressed OK after a change and the result was written to Preview.
// Without a preview, or after cancelling, nothing is altered.
bool ShowZoomDialog(TCustomdxPreview* Preview) {
  if (!Preview) return false;
  std::unique_ptr<TfmZoom> form(NewForm<TfmZoom>(nullptr));
  form->Initialize(Preview);
  if (!form->Execute()) return false;
  form->ApplyTo(Preview);
  return true;
}
