#pragma once
// The filter bar: the strip at the bottom of a table view that shows the view's filter as text,
// with a button that clears the filter, a check button that switches it off and on without
// losing it, and a "Customize..." button that opens the filter builder. It is the table view's
// third part (after the group-by box and the header, before the footer) and lies below the
// footer. It is shown as Filtering.Visible says.

#include <memory>
#include <vector>

#include "grid/views/cxGridRows.h"

class TcxFilterCriteria;
class TcxGridFilterViewInfo;
class TcxGridFilterButtonsViewInfo;

class TcxGridFilterHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridFilterHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 209; }
};
class TcxGridFilterActivateButtonHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridFilterActivateButtonHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 210; }
};
class TcxGridFilterCloseButtonHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridFilterCloseButtonHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 211; }
};
class TcxGridFilterCustomizeButtonHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridFilterCustomizeButtonHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 212; }
};

// A button of the bar: shown while the filter has conditions, hot-tracked, drawn on the bar's
// canvas; pressed it holds the mouse, and a click runs its action.
class TcxCustomGridFilterButtonViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxCustomGridFilterButtonViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* AButtons);
  TcxGridFilterButtonsViewInfo* Buttons() const { return FButtons; }
  TcxGridFilterViewInfo* FilterViewInfo() const;
  TcxFilterCriteria* Criteria() const;
  virtual bool IsRightAligned() { return false; }
  // Whether the button is shown; its width and height then come from CalculateWidth and
  // CalculateHeight.
  virtual bool IsButtonVisible();
  bool GetVisible() override { return Visible; }
  bool GetHotTrack() override { return true; }
  TcxCanvas* GetCanvas() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  void Click() override;

protected:
  virtual void DoAction() = 0;
  void StateChanged() override;

private:
  TcxGridFilterButtonsViewInfo* FButtons;
};

class TcxGridFilterCloseButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TcxGridFilterCloseButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  int CalculateWidth() override;
  int CalculateHeight() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridFilterCloseButtonHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  void DoAction() override; // clears the filter
};

class TcxGridFilterActivateButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TcxGridFilterActivateButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  int CalculateWidth() override;
  int CalculateHeight() override;
  // Drawn ticked while the filter is active.
  bool IsChecked();
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridFilterActivateButtonHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  void DoAction() override; // switches the filter off or on
};

class TcxGridFilterCustomizeButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  bool IsRightAligned() override { return true; }
  // While Filtering.CustomizeDialog, also on an empty filter.
  bool IsButtonVisible() override;
  // The text with 2 pixels on each side, the painter's text offset twice and the borders.
  int CalculateWidth() override;
  int CalculateHeight() override;
  AnsiString GetText() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxBorders GetBorders() override { return cxBordersAll; }
  int GetBorderWidth(TcxBorder) override;
  // The text moves by (1, 1) while the painter shifts a pressed button's text.
  TRect GetTextAreaBounds() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridFilterCustomizeButtonHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  void DoAction() override; // the filter builder dialog
};

// The bar's buttons in their order: close, activate, customize.
class TcxGridFilterButtonsViewInfo : public TObject {
  DECLARE_CLASS(TcxGridFilterButtonsViewInfo, TObject)
public:
  using FactoryArg = TcxGridFilterViewInfo;
  explicit TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo);
  ~TcxGridFilterButtonsViewInfo() override;
  TcxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo; }
  int Count() const { return int(FItems.size()); }
  TcxCustomGridFilterButtonViewInfo* Items(int AIndex) const {
    return FItems.at(size_t(AIndex)).get();
  }
  // Left buttons from the left, right ones from the right, 4 pixels apart and from the edges,
  // each centred vertically.
  virtual void Calculate(const TRect& ABounds);
  // The first button at P; nil when none.
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  // The tallest shown button + 8; 0 with none shown.
  int Height();
  // The room the shown left and right buttons take (each with 4 after it, and 4 more).
  int LeftButtonsWidth();
  int RightButtonsWidth();

protected:
  virtual void CreateItems();

private:
  int ButtonsWidth(bool ARight);
  TcxGridFilterViewInfo* FFilterViewInfo;
  std::vector<std::unique_ptr<TcxCustomGridFilterButtonViewInfo>> FItems;
};
using TcxGridFilterButtonsViewInfoClass =
    TClassRef<TcxGridFilterButtonsViewInfo, TcxGridFilterViewInfo>;

class TcxGridFilterViewInfo : public TcxCustomGridPartViewInfo {
  DECLARE_CLASS(TcxGridFilterViewInfo, TcxCustomGridPartViewInfo)
public:
  using FactoryArg = TcxGridTableViewInfo;
  explicit TcxGridFilterViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridFilterViewInfo() override;
  TcxGridTableView* TableView() const;
  TcxFilterCriteria* Criteria() const;
  TcxGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtons.get(); }
  virtual TcxGridFilterButtonsViewInfoClass GetButtonsViewInfoClass();
  virtual TRect GetButtonsAreaBounds() { return Bounds; }

  int GetAlignment() override { return 1; }
  bool GetIsAutoWidth() override { return true; }
  bool GetIsScrollable() override { return false; }
  // fvAlways, or fvNonEmpty with a condition in the filter.
  bool IsPartVisible() override;
  // The text's line with its margins + 6, or the buttons' height when taller.
  int CalculateHeight() override;
  // The filter's display text; "<Filter is Empty>" without one.
  AnsiString GetText() override;
  TRect GetTextAreaBounds() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  bool GetShowEndEllipsis() override { return true; }
  TcxBorders GetBorders() override { return {}; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridFilterHitTest>();
  }
  // The buttons first.
  TcxCustomGridHitTest* GetPartHitTest(const TPoint& P) override;
  // The bar, then its buttons.
  void CalculatePart() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  std::unique_ptr<TcxGridFilterButtonsViewInfo> FButtons;
};
using TcxGridFilterViewInfoClass = TClassRef<TcxGridFilterViewInfo, TcxGridTableViewInfo>;

// The bar's background and text, then its shown buttons.
class TcxGridFilterPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridFilterPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
};

class TcxGridFilterCloseButtonPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridFilterCloseButtonPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
};

class TcxGridFilterActivateButtonPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridFilterActivateButtonPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
};

class TcxGridFilterCustomizeButtonPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridFilterCustomizeButtonPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
  void DrawBorders() override {} // the look-and-feel's button draws its own frame
};

extern const TResStringRec scxGridFilterIsEmpty;                // "<Filter is Empty>"
extern const TResStringRec scxGridFilterCustomizeButtonCaption; // "Customize..."
