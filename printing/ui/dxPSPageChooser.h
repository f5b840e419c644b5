#pragma once
// The "Many Pages" drop-down: a borderless grid of page cells that opens beside the button that
// called it, in which the user sweeps out how many pages across and down the preview shows. It
// grows while the user drags (or presses the arrow key pointing away from the button) up to the
// caller's maxima, and shows "<rows> x <columns> Pages" in its caption strip.
//
// Directions: the grid grows from the button's corner toward one of four directions, chosen on
// opening so that the initial grid stays inside the desktop work area: 0 up-left, 1 up-right,
// 2 down-right, 3 down-left. The caption strip lies on the side away from the button.
//
// GUI thread only; ChooseManyPages runs a message loop of its own with the mouse captured.

#include "platform/forms/Forms.h"

class TCustomImageList;

// Opens the chooser at Origin (screen point, normally the bottom-left corner of the calling
// button; ButtonHeight lets it open above that button), with Rows x Columns cells to begin with
// and at most MaxRows x MaxColumns. True when the user accepted a choice of at least one cell;
// Rows and Columns then hold it. Otherwise both are left as they were.
bool ChooseManyPages(TCustomImageList* ImageList, int ImageIndex, TPoint Origin, int& Rows,
                     int& Columns, int MaxRows, int MaxColumns, int ButtonHeight);

class TfmPageChooser : public TCustomForm {
  DECLARE_CLASS(TfmPageChooser, TCustomForm)
public:
  enum TResult { crRunning, crAccepted, crCancelled };

  explicit TfmPageChooser(TComponent* AOwner);

  // The picture drawn in each cell (none without a list or with an index outside it).
  void SetImage(TCustomImageList* ImageList, int ImageIndex);
  void SetMaxima(int MaxColumns, int MaxRows);
  // Chooses the direction from Origin and the initial column count against the work area,
  // places the form and sizes the grid to Columns x Rows.
  void Place(TPoint Origin, int Columns, int Rows, int ButtonHeight);

  int Direction() const { return FDirection; }
  bool Downward() const { return FDirection == 2 || FDirection == 3; }
  bool Rightward() const { return FDirection == 1 || FDirection == 2; }
  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  int SelectedColumns() const { return FSelCols; }
  int SelectedRows() const { return FSelRows; }
  TResult Result() const { return FResult; }
  void SetResult(TResult Value) { FResult = Value; }
  bool Pressed() const { return FPressed; }

  int CellWidth() const;
  int CellHeight() const;
  int CaptionHeight();
  // Client rectangles of a cell (0-based column and row) and of the caption strip.
  TRect CellRect(int Column, int Row) const;
  TRect CaptionRect();
  // "2 x 3 Pages", or "Cancel" while nothing is selected.
  AnsiString CaptionText() const;

  // Grows the grid to N columns (rows): nothing when N is not larger, or beyond the maximum once
  // the grid has cells.
  void SetColCount(int N);
  void SetRowCount(int N);
  // The selection of Columns x Rows cells; with Grow the grid first grows to hold them.
  void ApplyChoice(int Columns, int Rows, bool Grow);
  // The choice the mouse at client point (X, Y) makes.
  void MouseToChoice(int X, int Y);

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void InvalidateCells(int FromCols, int FromRows, int ToCols, int ToRows);
  void DrawNonClient();

  TCustomImageList* FImageList = nullptr;
  int FImageIndex = -1;
  TRect FWorkArea;
  int FDirection = 2;
  int FColCount = 0, FRowCount = 0;
  int FMaxCols = 1, FMaxRows = 1;
  int FSelCols = 0, FSelRows = 0; // 0: nothing selected in that direction
  bool FPressed = false;
  TPoint FLastMouse{-1, -1}; // client coordinates of the last mouse move handled
  TResult FResult = crRunning;
};
