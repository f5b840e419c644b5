/*
 * Pops up a grid of cells in which the user picks a number of rows and columns with the mouse or
 * the keys. ChooseManyPages sets the image first, since the cell size comes from it, then the
 * maxima, then calls Place, which picks the direction of growth and the first size. Mouse and key
 * input both end in ApplyChoice, which enlarges the grid where allowed and changes FSelCols and
 * FSelRows. The handlers finish by setting FResult, and the message loop runs until it leaves
 * crRunning.
 */
#include "printing/ui/dxPSPageChooser.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/ui/dxPSDlgRes.h"

IMPLEMENT_CLASS(TfmPageChooser, TCustomForm)

RESOURCESTRING(sdxPages, "Pages")

namespace {

constexpr int FrameWidth = 2; // the raised edge in the non-client area

// Ceiling of A / B for B > 0, also for negative A.
int CeilDiv(int A, int B) { return A >= 0 ? (A + B - 1) / B : -((-A) / B); }

bool DesignTime() { return GetPSEngine()->DesignTimeLook(); }

} // namespace

TfmPageChooser::TfmPageChooser(TComponent* AOwner) : TCustomForm(AOwner, 0) {
  SetBorderStyle(bsNone);
  SetKeyPreview(true);
  // Read once here; Place and MouseToChoice measure against it. SPI_GETWORKAREA gives the primary
  // monitor's area without the taskbar.
  SystemParametersInfo(SPI_GETWORKAREA, 0, &FWorkArea, 0);
}

void TfmPageChooser::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  Params.WindowClassStyle |= CS_SAVEBITS;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TfmPageChooser::SetImage(TCustomImageList* ImageList, int ImageIndex) {
  FImageList = ImageList;
  FImageIndex = ImageIndex;
}

void TfmPageChooser::SetMaxima(int MaxColumns, int MaxRows) {
  FMaxCols = std::max(1, MaxColumns);
  FMaxRows = std::max(1, MaxRows);
}

int TfmPageChooser::CellWidth() const {
  // An image 16 wide gives 24 + 2 = 26, the size used without an image list.
  return FImageList ? MulDiv(FImageList->Width(), 3, 2) + 2 : 26;
}

int TfmPageChooser::CellHeight() const {
  return FImageList ? MulDiv(FImageList->Height(), 3, 2) + 2 : 26;
}

int TfmPageChooser::CaptionHeight() {
  // The font height is negative for a character height in pixels. At -11 and 96 pixels per inch
  // this is MulDiv(11, 96, 72) = 15, and adding 6 gives 21.
  return MulDiv(-Font()->Height(), Font()->PixelsPerInch(), 72) + 6;
}

void TfmPageChooser::Place(TPoint Origin, int Columns, int Rows, int ButtonHeight) {
  SetLeft(Origin.X);
  SetTop(Origin.Y);
  // The initial column count decides both ways, as the grid is about as high as it is wide.
  const int extent = Columns * CellWidth() + 2 * FrameWidth + 2;
  const bool fitsRight = Origin.X + extent <= FWorkArea.Right;
  // Directions 0 and 1 grow upward, 2 and 3 downward; 1 and 2 grow to the right, 0 and 3 to the
  // left.
  if (Origin.Y + extent > FWorkArea.Bottom) FDirection = fitsRight ? 1 : 0;
  else FDirection = fitsRight ? 2 : 3;
  // Zero counts let the first SetColCount and SetRowCount through; their guards apply once a count
  // is set.
  FColCount = FRowCount = 0;
  FSelCols = FSelRows = 0;
  SetClientWidth(2);
  SetClientHeight(CaptionHeight() + 2);
  if (!Rightward()) SetLeft(FWorkArea.Right - Width());
  // Growing up, the window ends ButtonHeight above Origin.Y, which leaves that strip uncovered.
  if (!Downward()) SetTop(Top() - Height() - ButtonHeight);
  SetColCount(std::max(1, Columns));
  SetRowCount(std::max(1, Rows));
}

TRect TfmPageChooser::CellRect(int Column, int Row) const {
  const int cw = CellWidth(), ch = CellHeight();
  // Column 0 lies at the edge the grid grows from. Growing left with three columns of 26 in a
  // client width of 80, it spans 53 to 79.
  const int x = Rightward() ? Column * cw + 1 : ClientWidth() - (Column + 1) * cw - 1;
  const int y = Downward() ? Row * ch + 1 : ClientHeight() - (Row + 1) * ch - 1;
  return TRect(x, y, x + cw, y + ch);
}

TRect TfmPageChooser::CaptionRect() {
  // Below the cells when the grid grows down, above them when it grows up; the strip starts
  // after the rows, which are CellHeight high.
  if (Downward())
    return TRect(1, FRowCount * CellHeight() + 1, ClientWidth() - 1, ClientHeight() - 1);
  return TRect(1, 1, ClientWidth() - 1, CaptionHeight() + 1);
}

AnsiString TfmPageChooser::CaptionText() const {
  if (FSelCols == 0 || FSelRows == 0) return LoadResString(&sdxBtnCancel);
  // Rows come first: two rows of three columns read "2 x 3".
  return Format("%d x %d %s", {FSelRows, FSelCols, LoadResString(&sdxPages)});
}

void TfmPageChooser::SetColCount(int N) {
  // The grid does not shrink, and a count above the maximum is refused, not reduced to it. The
  // first count is taken unchecked, so the caller must have limited it.
  if (FColCount > 0 && (N <= FColCount || N > FMaxCols)) return;
  FColCount = N;
  const int cw = CellWidth();
  if (Rightward()) {
    SetClientWidth(N * cw + 2);
  } else {
    const int right = Left() + Width();
    const int width = N * cw + 2 * FrameWidth + 2;
    // Must be taken before SetBounds changes Left. Going from three to four columns of 26, moved
    // is -26, so the remembered X grows by 26.
    const int moved = right - width - Left();
    SetBounds(right - width, Top(), width, Height());
    // The mouse stays where it is on the screen: in client terms it moved with the edge.
    FLastMouse.X -= moved;
  }
  // One short of the new count, so ApplyChoice still finds a difference and repaints the cells and
  // the caption.
  FSelCols = N - 1;
  Invalidate();
  if (HandleAllocated()) Update();
}

void TfmPageChooser::SetRowCount(int N) {
  if (FRowCount > 0 && (N <= FRowCount || N > FMaxRows)) return;
  const int oldRows = FRowCount;
  FRowCount = N;
  const int ch = CellHeight();
  const int height = N * ch + CaptionHeight();
  if (Downward()) {
    SetClientHeight(height + 2);
  } else {
    const int bottom = Top() + Height();
    const int total = height + 2 * FrameWidth + 2;
    const int moved = bottom - total - Top();
    SetBounds(Left(), bottom - total, Width(), total);
    FLastMouse.Y -= moved;
  }
  InvalidateCells(FSelCols, oldRows, FColCount, N);
  FSelRows = N - 1;
  Invalidate();
  if (HandleAllocated()) Update();
}

// Marks the cells in which two selections differ. Going from 2 columns by 2 rows to 3 columns by 2
// rows, that is the two cells of the third column; passing 0, 0 as the second pair marks the whole
// first block.
void TfmPageChooser::InvalidateCells(int FromCols, int FromRows, int ToCols, int ToRows) {
  if (!HandleAllocated()) return;
  const int c0 = std::min(FromCols, ToCols), c1 = std::max(FromCols, ToCols);
  const int r0 = std::min(FromRows, ToRows), r1 = std::max(FromRows, ToRows);
  for (int c = 0; c < std::max(c1, 1); ++c)
    for (int r = 0; r < std::max(r1, 1); ++r) {
      if (c < c0 && r < r0) continue; // unchanged inside both
      TRect cell = CellRect(c, r);
      InvalidateRect(Handle(), &cell, false);
    }
}

void TfmPageChooser::ApplyChoice(int Columns, int Rows, bool Grow) {
  if (Grow && FSelCols > 0 && FSelRows > 0) {
    SetRowCount(Rows);
    SetColCount(Columns);
  }
  // Without growth a position beyond the grid selects nothing. Growing down with two rows of 26, Y
  // = 60 lies in the caption strip and gives row 3, so the rows become 0 and the caption shows the
  // cancel text.
  if (!Grow) {
    if (Columns > FColCount) Columns = 0;
    if (Rows > FRowCount) Rows = 0;
  }
  Columns = std::clamp(Columns, 0, FColCount);
  Rows = std::clamp(Rows, 0, FRowCount);
  if (Columns == FSelCols && Rows == FSelRows) return;
  const int oldCols = FSelCols, oldRows = FSelRows;
  FSelCols = Columns;
  FSelRows = Rows;
  // Every cell inside the larger of the two selections may have changed its state.
  InvalidateCells(std::max(oldCols, Columns), std::max(oldRows, Rows), 0, 0);
  if (HandleAllocated()) {
    TRect strip = CaptionRect();
    InvalidateRect(Handle(), &strip, false);
  }
}

void TfmPageChooser::MouseToChoice(int X, int Y) {
  const int cw = CellWidth(), ch = CellHeight();
  // Counts are measured from the edge the grid grows from: growing right with cells of 26, X = 60
  // gives 3 columns.
  int e = Rightward() ? CeilDiv(X, cw) : CeilDiv(Width() - X - 2 * FrameWidth - 2, cw);
  int g = Downward() ? CeilDiv(Y, ch) : CeilDiv(Height() - Y - 2 * FrameWidth - 2, ch);
  // The grid never grows past the edge of the work area it grows toward.
  const int frame = 2 * FrameWidth + 2;
  if (Rightward()) {
    if (Left() + e * cw + frame > FWorkArea.Right) --e;
  } else if (Left() + Width() - e * cw - frame < FWorkArea.Left) {
    --e;
  }
  const int rowsExtent = g * ch + CaptionHeight() + frame;
  if (Downward()) {
    if (Top() + rowsExtent > FWorkArea.Bottom) --g;
  } else if (Top() + Height() - rowsExtent < FWorkArea.Top) {
    --g;
  }
  ApplyChoice(e, g, FPressed);
}

void TfmPageChooser::KeyDown(Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) {
    FResult = crCancelled;
    Key = 0;
    return;
  }
  int cols = FSelCols, rows = FSelRows;
  // An arrow in the direction of growth adds one and makes the other count at least 1; the
  // opposite arrow stops at 1, so the keys do not reach the empty choice.
  auto step = [](int& Count, int& Other, bool Grows) {
    if (Grows) {
      ++Count;
      if (Other == 0) Other = 1;
    } else {
      Count = std::max(1, Count - 1);
    }
  };
  switch (Key) {
  case VK_LEFT: step(cols, rows, !Rightward()); break;
  case VK_RIGHT: step(cols, rows, Rightward()); break;
  case VK_UP: step(rows, cols, !Downward()); break;
  case VK_DOWN: step(rows, cols, Downward()); break;
  case VK_RETURN:
    FResult = crAccepted;
    Key = 0;
    return;
  case VK_ESCAPE:
    FResult = crCancelled;
    Key = 0;
    return;
  default: TCustomForm::KeyDown(Key, Shift); return;
  }
  Key = 0;
  // A key may start from nothing selected: the grid grows from a one-cell selection then.
  if (FSelCols == 0 || FSelRows == 0) {
    FSelCols = std::max(FSelCols, 1);
    FSelRows = std::max(FSelRows, 1);
  }
  ApplyChoice(cols, rows, true);
}

void TfmPageChooser::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomForm::MouseDown(Button, Shift, X, Y);
  // The capture also brings clicks from outside the window here, and those cancel.
  if (X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight()) {
    FPressed = true;
  } else {
    FResult = crCancelled;
  }
}

void TfmPageChooser::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomForm::MouseMove(Shift, X, Y);
  // A window that moves or resizes under a resting mouse can cause another move message. The
  // setters correct FLastMouse, so such a message is dropped here and does not grow the grid
  // again.
  if (FLastMouse == TPoint(X, Y)) return;
  FLastMouse = TPoint(X, Y);
  MouseToChoice(X, Y);
}

void TfmPageChooser::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomForm::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FResult = FSelCols * FSelRows > 0 ? crAccepted : crCancelled;
}

void TfmPageChooser::DrawNonClient() {
  HDC dc = GetWindowDC(Handle());
  TRect r(0, 0, Width(), Height());
  if (DesignTime()) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
  ReleaseDC(Handle(), dc);
}

void TfmPageChooser::Paint() {
  TCanvas* c = Canvas();
  const TColor face = DesignTime() ? clWindow : clBtnFace;
  c->Brush()->SetColor(face);
  c->FrameRect(TRect(0, 0, ClientWidth(), ClientHeight()));
  for (int col = 0; col < FColCount; ++col)
    for (int row = 0; row < FRowCount; ++row) {
      TRect r = CellRect(col, row);
      c->Brush()->SetColor(face);
      c->FrameRect(r);
      InflateRect(&r, -1, -1);
      c->Brush()->SetColor(clBtnShadow);
      c->FrameRect(r);
      InflateRect(&r, -1, -1);
      c->Brush()->SetColor(col < FSelCols && row < FSelRows ? clHighlight : clWindow);
      c->FillRect(r);
      if (FImageList && FImageIndex >= 0 && FImageIndex < FImageList->Count())
        FImageList->DrawImage(c->Handle(), r.Left + 2, r.Top + 2, FImageIndex, ILD_TRANSPARENT,
                              true);
    }
  TRect strip = CaptionRect();
  // The separator toward the cells, then the sunken strip with the choice.
  c->Brush()->SetColor(face);
  const int sepY = Downward() ? strip.Top : strip.Bottom - 1;
  c->FillRect(TRect(strip.Left, sepY, strip.Right, sepY + 1));
  if (Downward()) strip.Top += 1;
  else strip.Bottom -= 1;
  c->FrameRect(strip);
  InflateRect(&strip, -1, -1);
  if (DesignTime()) {
    c->Brush()->SetColor(clWindow);
    c->FillRect(strip);
  } else {
    c->Brush()->SetColor(clBtnFace);
    HDC dc = c->Handle();
    DrawEdge(dc, &strip, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
  }
  InflateRect(&strip, -1, -1);
  c->Font()->Assign(Font());
  SetBkMode(c->Handle(), TRANSPARENT);
  const AnsiString text = CaptionText();
  DrawText(c->Handle(), text.c_str(), int(text.size()), &strip,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TfmPageChooser::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_NCCALCSIZE: {
    // The system passes a structure or a plain rectangle, depending on WParam. Taking FrameWidth
    // off each side is what the 2 * FrameWidth in the size calculations accounts for.
    TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                              : reinterpret_cast<TRect*>(Message.LParam);
    InflateRect(r, -FrameWidth, -FrameWidth);
    Message.Result = 0;
    return;
  }
  case WM_NCPAINT: DrawNonClient(); return;
  // A result of 1 reports the background as erased; Paint draws the content itself, which avoids
  // flicker.
  case WM_ERASEBKGND: Message.Result = 1; return;
  case WM_NCLBUTTONDOWN:
  case WM_NCRBUTTONDOWN: FResult = crCancelled; return;
  case WM_KILLFOCUS:
  case WM_CANCELMODE:
    // A choice already accepted must not be turned into a cancel by the focus leaving.
    if (FResult == crRunning) FResult = crCancelled;
    break;
  default: break;
  }
  TCustomForm::Dispatch(Message);
}

bool ChooseManyPages(TCustomImageList* ImageList, int ImageIndex, TPoint Origin, int& Rows,
                     int& Columns, int MaxRows, int MaxColumns, int ButtonHeight) {
  std::unique_ptr<TfmPageChooser> form(new TfmPageChooser(nullptr));
  form->SetImage(ImageList, ImageIndex);
  // SetMaxima and Place take columns before rows, the reverse of this function's parameters.
  form->SetMaxima(MaxColumns, MaxRows);
  form->Place(Origin, std::min(Columns, std::max(1, MaxColumns)),
              std::min(Rows, std::max(1, MaxRows)), ButtonHeight);
  form->Show();
  SetCapture(form->Handle());
  while (form->Result() == TfmPageChooser::crRunning) {
    Application->HandleMessage();
    if (Application->Terminated()) form->SetResult(TfmPageChooser::crCancelled);
  }
  const bool chosen = form->Result() == TfmPageChooser::crAccepted && form->SelectedColumns() > 0 &&
                      form->SelectedRows() > 0;
  // The capture is released only if it is still this window's, as another window may have taken
  // it.
  if (GetCapture() == form->Handle()) ReleaseCapture();
  form->Hide();
  if (chosen) {
    Columns = form->SelectedColumns();
    Rows = form->SelectedRows();
  }
  return chosen;
}
