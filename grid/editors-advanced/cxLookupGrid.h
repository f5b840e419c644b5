#pragma once
// The lookup grid: a light multi-column list control with a header row, rows of cells painted
// by the columns' editor properties, grid lines, a focused row, vertical scrolling, sorting by
// header clicks (Shift adds a column, Ctrl removes it) and hot tracking. It shows the records of
// its own data controller, whose items are the grid's columns. It is the drop-down list of the
// lookup combo box, where it runs in popup mode (no border, rows follow the mouse, a click or
// Enter closes the popup with acceptance), and it can stand alone.
//
// Only the rows that fit are laid out; layout changes are queued as flags and applied when the
// last open update closes. The columns always share the client width (no horizontal
// scrolling). GUI thread only.

#include <memory>
#include <vector>

#include "grid/data/cxData.h"
#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/classes/Classes.h"

class TcxCustomLookupGrid;
class TcxCustomEditViewInfo;
class TcxEditRepositoryItem;
class TTimer;

using TcxLookupGridCloseUpEvent = TEvent<void(TObject* Sender, bool AAccept)>;

// The column's default values provider: the display format is the controller's text store.
class TcxLookupGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  using FactoryArg = TPersistent;
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
};

class TcxLookupGridColumn : public TCollectionItem, public IcxRepositoryItemObserver {
  DECLARE_CLASS(TcxLookupGridColumn, TCollectionItem)
public:
  using FactoryArg = TCollection;
  explicit TcxLookupGridColumn(TCollection* Collection);
  ~TcxLookupGridColumn() override;
  void Assign(TPersistent* Source) override;
  void SetIndex(int Value) override;
  void SetCollection(TCollection* Value) override;

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override;

  TcxCustomLookupGrid* Grid() const;
  // The assigned caption, else GetDefaultCaption.
  AnsiString Caption();
  void SetCaption(const AnsiString& Value);
  bool IsCaptionAssigned() const { return FCaptionAssigned; }
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  int MinWidth() const { return FMinWidth; }
  // Negative values become 0; Width is raised to it.
  void SetMinWidth(int Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value);
  // Kept by the data controller.
  TcxDataSortOrder SortOrder();
  void SetSortOrder(TcxDataSortOrder Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  // The assigned width, else GetDefaultWidth; written through CheckWidth.
  int Width();
  void SetWidth(int Value);
  bool IsWidthAssigned() const { return FWidthAssigned; }
  // The properties of the column's editor.
  TcxCustomEditProperties* Properties();
  // Made on first use from GetDefaultValuesProviderClass (a descendant's class, which the
  // constructor cannot reach yet).
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider();

  virtual void CheckWidth(int& Value) { Value = std::max(Value, FMinWidth); }
  virtual TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>
  GetDefaultValuesProviderClass() const;
  virtual AnsiString GetDefaultCaption() { return AnsiString(); }
  // The value-type registry's default item.
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  virtual int GetDefaultWidth() { return 64; }
  // The default item, else a text item of the column's own.
  virtual TcxEditRepositoryItem* GetFallbackRepositoryItem();
  virtual TcxEditRepositoryItem* GetActualRepositoryItem();
  bool IsFirstColumn() const { return Index() == 0; }
  bool IsLastColumn() const;
  virtual void RestoreDefaults();

private:
  TAlignment FHeaderAlignment = taLeftJustify;
  AnsiString FCaption;
  bool FCaptionAssigned = false;
  bool FFixed = false;
  bool FSorting = true;
  TcxEditRepositoryItem* FRepositoryItem = nullptr; // not owned; it reports its removal
  std::unique_ptr<TcxEditRepositoryItem> FFallbackItem;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FProvider;
  int FMinWidth = 20;
  int FWidth = 64;
  bool FWidthAssigned = false;
};

class TcxLookupGridColumns : public TCollection {
  DECLARE_CLASS(TcxLookupGridColumns, TCollection)
public:
  TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TClass AColumnClass);
  TPersistent* GetOwner() override;
  TcxLookupGridColumn* Add() { return static_cast<TcxLookupGridColumn*>(TCollection::Add()); }
  TcxLookupGridColumn* Items(int Index) const {
    return static_cast<TcxLookupGridColumn*>(TCollection::Items(Index));
  }
  TcxCustomLookupGrid* Grid() const { return FGrid; }
  virtual void RestoreDefaults();

protected:
  void Update(TCollectionItem* Item) override;

private:
  TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridOptions : public TPersistent {
  DECLARE_CLASS(TcxLookupGridOptions, TPersistent)
public:
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  bool AnsiSort();
  void SetAnsiSort(bool Value);
  bool CaseInsensitive();
  void SetCaseInsensitive(bool Value);
  bool ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(bool Value) { FColumnSorting = Value; }
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);
  TNotifyEvent OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }

protected:
  virtual void OptionsChanged();

private:
  TcxCustomLookupGrid* FGrid;
  bool FColumnSorting = true;
  TcxGridLines FGridLines = glBoth;
  bool FRowSelect = true;
  bool FShowHeader = true;
  TNotifyEvent FOnChanged;
};

// The grid's records: its items are the grid's columns.
class TcxLookupGridDataController : public TcxDataController {
  DECLARE_CLASS(TcxLookupGridDataController, TcxDataController)
public:
  using FactoryArg = TPersistent;
  explicit TcxLookupGridDataController(TPersistent* AOwner);
  TObject* GetItem(int Index) override;
  TcxCustomLookupGrid* Grid();
};

// One laid-out cell: its editor's view info calculated for the cell's value.
struct TcxLookupGridCellViewInfo {
  TRect Bounds, ContentBounds;
  TcxBorders Borders;
  int ColumnIndex = -1;
  bool FocusedColumn = false;
  TColor Color = clWindow;
  // The style the editor view info was calculated with; the view info refers to its font.
  std::unique_ptr<TcxCustomEditStyle> Style;
  std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
};

struct TcxLookupGridRowViewInfo {
  TRect Bounds, ContentBounds;
  TcxBorders Borders;
  bool Focused = false;
  int RecordIndex = -1, RowIndex = -1;
  std::vector<TcxLookupGridCellViewInfo> Cells;
};

struct TcxLookupGridColumnViewInfo {
  TRect Bounds, ContentBounds;
  TAlignment Alignment = taLeftJustify;
  TcxBorders Borders, Neighbors;
  TcxDataSortOrder SortOrder = soNone;
  AnsiString Text;
};

// The layout: headers, rows, empty areas and the counts of laid-out rows.
class TcxLookupGridViewInfo : public TObject {
  DECLARE_CLASS(TcxLookupGridViewInfo, TObject)
public:
  explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  virtual int CalcHeaderRowHeight();
  virtual void CalculateHeadersArea();
  virtual void CalculateEmptyAreas();
  virtual void CalculateColumnBounds();
  virtual void CalculateRowsArea();
  virtual void RecalculateAll();
  // The top row for which the last page is full: i itself unless rows from i on leave an empty
  // area at the bottom.
  virtual int FitTopRowIndex(int ARowIndex);
  virtual TColor GetRowsColor();
  virtual TFont* GetRowsFont();
  virtual TColor GetRowsTextColor();
  virtual TColor GetGridLineColor() { return clBtnFace; }
  virtual int GetGridLineWidth() { return 1; }
  virtual TColor GetHeaderColor() { return clBtnFace; }
  virtual TFont* GetHeaderFont();
  virtual TColor GetSelectedRowColor();
  virtual TColor GetSelectedRowTextColor();

  // The cells of a row (its editor view infos) calculated again.
  void CalculateRowCells(TcxLookupGridRowViewInfo& ARow);
  TcxLookupGridRowViewInfo* FindRow(int ARowIndex);

  std::vector<TcxLookupGridColumnViewInfo> Columns;
  std::vector<TcxLookupGridRowViewInfo> Rows;
  int BorderSize = 0;
  TRect HeadersRect, RowsRect, VisibleRowsRect, EmptyAreaRight, EmptyAreaBottom;
  int PartVisibleRowCount = 0, VisibleRowCount = 0, RowMinHeight = 0;

private:
  void CalculateRows(int ATopRowIndex, bool ABackward, bool ATopRowCalculation);
  TcxCustomLookupGrid* FGrid;
};

// Paints the grid after its view info.
class TcxLookupGridPainter : public TObject {
  DECLARE_CLASS(TcxLookupGridPainter, TObject)
public:
  explicit TcxLookupGridPainter(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  void Paint();
  virtual void PaintBorder();
  virtual void PaintCell(TcxLookupGridCellViewInfo& ACell);
  virtual void PaintContent();
  virtual void PaintEmptyAreas();
  virtual void PaintHeaders();
  virtual void PaintRow(TcxLookupGridRowViewInfo& ARow);
  virtual void PaintRows();

private:
  TcxCanvas* Canvas();
  TcxCustomLookupGrid* FGrid;
};

class TcxCustomLookupGrid : public TcxControl {
  DECLARE_CLASS(TcxCustomLookupGrid, TcxControl)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomLookupGrid(TComponent* AOwner);
  ~TcxCustomLookupGrid() override;

  TcxLookupGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TcxLookupGridColumns* Value) { AssignColumns(Value); }
  void AssignColumns(TcxLookupGridColumns* Value) { FColumns->Assign(Value); }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxLookupGridOptions* Value) { FOptions->Assign(Value); }
  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxLookupGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxLookupGridPainter* Painter() const { return FPainter.get(); }
  TcxLookupGridColumn* FocusedColumn() const { return FFocusedColumn; }

  // What the lookup editor uses.
  int RoundHeightToRows(int AHeight);
  int GetHeightForRows(int ARowCount);
  int GetRowStepHeight();
  bool IsPointOnRow(const TPoint& P);
  void MakeFocusedRowVisible();
  void MakeRowVisible(int ARowIndex);
  bool IsPopupMode() const { return FPopupMode; }
  void SetPopupMode(bool Value);
  void BeginListUpdate();
  void EndListUpdate();
  bool IgnoreNextMouseMove() const { return FIgnoreNextMouseMove; }
  void SetIgnoreNextMouseMove(bool Value) { FIgnoreNextMouseMove = Value; }
  void SetHooks(TNotifyEvent AClick, TNotifyEvent AFocus, TcxLookupGridCloseUpEvent ACloseUp) {
    FOnClick = AClick;
    FOnFocus = AFocus;
    FOnCloseUp = ACloseUp;
  }
  TNotifyEvent OnDataChangedHook() const { return FOnDataChanged; }
  void SetOnDataChangedHook(TNotifyEvent Value) { FOnDataChanged = Value; }

  int TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(int Value, bool AQuiet = false);
  int AutoScrollDirection() const { return FAutoScrollDirection; }
  // 0 none, 1 up, 2 down; a direction starts the 50 ms timer, 0 stops it.
  void SetAutoScrollDirection(int Value);
  TTimer* AutoScrollTimer() const { return FAutoScrollTimer.get(); }
  // One auto-scroll step, as a tick of the timer runs it.
  void AutoScrollStep();

  // Queued layout change (1, 2, 4: a full refresh).
  virtual void NotifyLayoutChange(int AFlags);
  void FullRefresh();
  void RecalculateAndInvalidate();
  void InvalidateRow(int ARowIndex, bool ARecalculate);
  bool IsUpdateLocked() const { return FUpdateLockCount > 0; }
  bool Destroying() const { return FDestroying; }
  int LayoutCount() const { return FLayoutCount; }

  // The hit test of a client point: the column (header or row hit) and the row (row hit).
  bool HitTest(const TPoint& P, int& AColumnIndex, int& ARowIndex, bool& AHeader);

  // The column becomes an item of the controller (a text item here).
  virtual void AddColumnItem(TcxLookupGridColumn* AColumn);
  void RemoveColumnItem(TcxLookupGridColumn* AColumn);
  void FocusColumn(int AIndex);

  int GetBorderSize() override;
  void Paint() override;
  void Loaded() override;

protected:
  virtual void RowMouseDown(int ARowIndex, int AColumnIndex, TShiftState Shift);
  virtual void HeaderMouseDown(int AColumnIndex, TShiftState Shift);
  virtual TClass GetColumnClass() const;
  virtual int GetTopExtraRowCount();
  virtual int GetBottomExtraRowCount();
  virtual void DoDataChanged();
  virtual void DoFocusedRowChanged(int APrevRow, int ANewRow);
  virtual void UpdateFromController(TcxUpdateControlInfo* Info);
  void DoCloseUpHook(bool AAccept);
  void FocusRow(int ARowIndex, bool ASelect);
  void ClampTopRowIndex(int& Value);

  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoColorChanged() override { FullRefresh(); }
  void BoundsChanged() override;
  void ControlFontChanged() override;
  void InitControl() override;
  void FocusChanged() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void DoCancelMode() override;
  bool AllowUnfocusedMouseDown() const override { return true; }
  // In a popup the editor keeps the focus (typing filters the list): clicks do not take it.
  bool CanFocusOnClick() const override { return !FPopupMode && TcxControl::CanFocusOnClick(); }

  // For descendants with another controller (the dataset one).
  TcxLookupGridCloseUpEvent CloseUpHook() const { return FOnCloseUp; }
  // Both before any column exists (the constructor's virtuals are the base's).
  void ReplaceDataController(std::unique_ptr<TcxCustomDataController> AController);
  void ReplaceColumns(std::unique_ptr<TcxLookupGridColumns> AColumns) {
    FColumns = std::move(AColumns);
  }

private:
  void CheckLayoutChanges();
  void AutoScrollTimerTick(TObject*);

  int FPendingFlags = 0;
  std::unique_ptr<TcxLookupGridColumns> FColumns;
  TcxLookupGridColumn* FFocusedColumn = nullptr;
  bool FPopupMode = false;
  int FUpdateLockCount = 0;
  std::unique_ptr<TcxLookupGridOptions> FOptions;
  std::unique_ptr<TcxLookupGridPainter> FPainter;
  bool FIgnoreNextMouseMove = false;
  bool FPressedOnRows = false;
  int FAutoScrollDirection = 0;
  std::unique_ptr<TTimer> FAutoScrollTimer;
  int FTopRowIndex = 0;
  std::unique_ptr<TcxLookupGridViewInfo> FViewInfo;
  TNotifyEvent FOnClick, FOnFocus, FOnDataChanged;
  TcxLookupGridCloseUpEvent FOnCloseUp;
  std::unique_ptr<TcxCustomDataController> FDataController;
  bool FDestroying = false;
  bool FScrollingDataSet = false; // the dataset's own notifications come back through the list
  int FLayoutCount = 0;
};
