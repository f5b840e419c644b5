#pragma once
// The row producers: each makes one horizontal band of report cells, a row, for one part of a
// printed view (caption, filter bar, detail frames, terminator, column headers, footers, a data
// row with its preview, a group row, a master row, a group footer, a row separator). A row is a
// host cell at the host info's origin holding the indents of the enclosing levels, and inside it
// a row cell as wide as the view holding the row's items. The producer does the geometry and the
// cell structure; the look of every item comes from the view's formatter and every fact about
// the view from its adapter, both reached through the producer's builder.

#include <vector>

#include "printing/engine/dxPSReportCellData.h"

class TcxCustomGridRecord;
class TdxCustomGridViewAdapter;
class TdxCustomGridViewBuilder;
class TdxCustomGridViewFormatter;
class TdxGridAttributeHostInfo;
class TdxGridTableViewAdapter;
class TdxGridTableViewFormatter;

// A data row's preview text: drawn through the text layout, narrowed by the left indent every
// text item carries and by RightIndent, and with MaxLineCount above 0 cut to that many lines.
class TdxReportCellPreviewText : public TdxReportCellString {
  DECLARE_CLASS(TdxReportCellPreviewText, TdxReportCellString)
public:
  using FactoryArg = TdxReportCell;
  explicit TdxReportCellPreviewText(TdxReportCell* AParent) : TdxReportCellString(AParent) {}
  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int Value) { FMaxLineCount = Value < 0 ? 0 : Value; }
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int Value) { FRightIndent = Value < 0 ? 0 : Value; }
  void Assign(TPersistent* Source) override;
  void DrawText(HDC DC) override;
  int MeasureContentHeight(HDC DC) override;
  // The text item, then the line count and the right indent.
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;

private:
  int FMaxLineCount = 0, FRightIndent = 0;
};

class TdxGridViewRowProducer : public TObject {
  DECLARE_CLASS(TdxGridViewRowProducer, TObject)
public:
  using FactoryArg = TdxCustomGridViewBuilder;
  explicit TdxGridViewRowProducer(TdxCustomGridViewBuilder* ABuilder) : FBuilder(ABuilder) {}

  // Makes one row at the host info's origin and moves the origin down by its height; the host
  // cell is returned.
  virtual TdxReportCell* Produce(TdxGridAttributeHostInfo* AHostInfo);

  TdxCustomGridViewBuilder* GetBuilder() const { return FBuilder; }
  TdxCustomGridViewAdapter* GetAdapter() const;
  TdxCustomGridViewFormatter* GetFormatter() const;
  TdxReportCell* Host() const { return FHost; }
  TdxReportCell* Row() const { return FRow; }
  int RowHeight() const { return FRowHeight; }
  const std::vector<TdxReportVisualItem*>& IndentItems() const { return FIndentItems; }

protected:
  virtual void CreateLeadingIndents();
  virtual void CreateTrailingIndents();
  virtual void CalculateRowHeight();
  virtual void InitializeRowHeight();
  virtual void CreateRow();
  virtual void CreateHost(TdxGridAttributeHostInfo* AHostInfo);
  virtual bool AffectsRowHeight(TdxReportVisualItem*) { return true; }
  virtual void FixHostItemsHeight();
  virtual void FixRowItemsHeight();
  virtual void FixHeights();
  virtual void FixRowHeight();
  // Side 0 left, 1 right; ALevel is the builder's depth the indent belongs to.
  virtual void InitializeMasterIndent(TdxCustomGridViewFormatter* AFormatter,
                                      TdxReportVisualItem* AIndent, int ASide, int ALevel);
  virtual void InitializeExpandButtonIndent(TdxCustomGridViewFormatter* AFormatter,
                                            TdxReportVisualItem* AItem, int AIndex);
  virtual void InitializeRow() {}
  virtual bool GetAutoHeight() { return false; }
  virtual int GetLineCount() { return 1; }
  virtual int GetLineHeight() { return 0; }
  // Left indents + view width + right indents.
  virtual int GetWidth();
  int LeftIndentsWidth();
  int RightIndentsWidth();
  int ViewWidth();
  int MeasureItemHeight(TdxReportVisualItem* AItem);
  HDC MeasureDC() const;

  int FRowHeight = 0;

private:
  void AddMasterIndent(TdxCustomGridViewBuilder* ALevelBuilder, int ADepth, int ASide, int& X);

  TdxCustomGridViewBuilder* FBuilder;
  TdxReportCell* FHost = nullptr;
  TdxReportCell* FRow = nullptr;
  std::vector<TdxReportVisualItem*> FIndentItems;

  friend class TdxGridTableViewCustomDataRowProducer;
};
using TdxGridViewRowProducerClass = TClassRef<TdxGridViewRowProducer, TdxCustomGridViewBuilder>;

// Rows of one item across the view's width.
class TdxGridViewCustomRowProducer : public TdxGridViewRowProducer {
  DECLARE_CLASS(TdxGridViewCustomRowProducer, TdxGridViewRowProducer)
public:
  using TdxGridViewRowProducer::TdxGridViewRowProducer;
  TdxReportCell* Produce(TdxGridAttributeHostInfo* AHostInfo) override;
  TdxReportVisualItem* Item() const { return FItem; }

protected:
  virtual void CreateItem();
  virtual void InitializeItem() {}
  virtual TdxReportItemClass GetItemClass() = 0;

private:
  TdxReportVisualItem* FItem = nullptr;
};

class TdxGridViewCaptionProducer : public TdxGridViewCustomRowProducer {
  DECLARE_CLASS(TdxGridViewCaptionProducer, TdxGridViewCustomRowProducer)
public:
  using TdxGridViewCustomRowProducer::TdxGridViewCustomRowProducer;

protected:
  int GetLineHeight() override;
  void InitializeRow() override;
  void InitializeItem() override;
  TdxReportItemClass GetItemClass() override;
};

class TdxGridViewFilterBarProducer : public TdxGridViewCustomRowProducer {
  DECLARE_CLASS(TdxGridViewFilterBarProducer, TdxGridViewCustomRowProducer)
public:
  using TdxGridViewCustomRowProducer::TdxGridViewCustomRowProducer;

protected:
  int GetLineHeight() override;
  void InitializeRow() override;
  void InitializeItem() override;
  TdxReportItemClass GetItemClass() override;
};

class TdxGridViewDetailsSeparatorProducer : public TdxGridViewCustomRowProducer {
  DECLARE_CLASS(TdxGridViewDetailsSeparatorProducer, TdxGridViewCustomRowProducer)
public:
  using TdxGridViewCustomRowProducer::TdxGridViewCustomRowProducer;

protected:
  int GetLineHeight() override;
  void InitializeRow() override;
  void InitializeItem() override;
  TdxReportItemClass GetItemClass() override;
};

class TdxGridViewDetailsTopSeparatorProducer : public TdxGridViewDetailsSeparatorProducer {
  DECLARE_CLASS(TdxGridViewDetailsTopSeparatorProducer, TdxGridViewDetailsSeparatorProducer)
public:
  using TdxGridViewDetailsSeparatorProducer::TdxGridViewDetailsSeparatorProducer;

protected:
  void InitializeMasterIndent(TdxCustomGridViewFormatter* AFormatter, TdxReportVisualItem* AIndent,
                              int ASide, int ALevel) override;
};

class TdxGridViewDetailsBottomSeparatorProducer : public TdxGridViewDetailsSeparatorProducer {
  DECLARE_CLASS(TdxGridViewDetailsBottomSeparatorProducer, TdxGridViewDetailsSeparatorProducer)
public:
  using TdxGridViewDetailsSeparatorProducer::TdxGridViewDetailsSeparatorProducer;

protected:
  void InitializeMasterIndent(TdxCustomGridViewFormatter* AFormatter, TdxReportVisualItem* AIndent,
                              int ASide, int ALevel) override;
};

// The 1-pixel line that closes a view printed at the top.
class TdxGridViewTerminatorProducer : public TdxGridViewDetailsSeparatorProducer {
  DECLARE_CLASS(TdxGridViewTerminatorProducer, TdxGridViewDetailsSeparatorProducer)
public:
  using TdxGridViewDetailsSeparatorProducer::TdxGridViewDetailsSeparatorProducer;

protected:
  int GetLineHeight() override { return 1; }
  void InitializeItem() override;
};

// Table view rows.
class TdxGridTableViewRowProducer : public TdxGridViewRowProducer {
  DECLARE_CLASS(TdxGridTableViewRowProducer, TdxGridViewRowProducer)
public:
  using TdxGridViewRowProducer::TdxGridViewRowProducer;
  TdxGridTableViewAdapter* GetTableAdapter() const;
  TdxGridTableViewFormatter* GetTableFormatter() const;
};

// Rows of one item per visible column.
class TdxGridTableViewRowSubItemsProducer : public TdxGridTableViewRowProducer {
  DECLARE_CLASS(TdxGridTableViewRowSubItemsProducer, TdxGridTableViewRowProducer)
public:
  using TdxGridTableViewRowProducer::TdxGridTableViewRowProducer;
  // The items made for the columns, in column order (nil where HasSubItem said no).
  const std::vector<TdxReportVisualItem*>& SubItems() const { return FSubItems; }

protected:
  void CreateRow() override;
  virtual void CreateSubItems(TdxReportCell* AParent);
  virtual void CreateIndentItems(TdxReportCell*) {}
  virtual void InitializeSubItem(TdxReportVisualItem*, int) {}
  virtual bool HasSubItem(int) { return true; }
  virtual TRect GetSubItemBounds(int) { return TRect(0, 0, -1, -1); }
  virtual TdxReportItemClass GetSubItemClass(int AIndex) = 0;
  virtual int GetSubItemCount();

  std::vector<TdxReportVisualItem*> FSubItems;
};

class TdxGridTableViewHeadersProducer : public TdxGridTableViewRowSubItemsProducer {
  DECLARE_CLASS(TdxGridTableViewHeadersProducer, TdxGridTableViewRowSubItemsProducer)
public:
  using TdxGridTableViewRowSubItemsProducer::TdxGridTableViewRowSubItemsProducer;

protected:
  bool GetAutoHeight() override;
  int GetLineCount() override;
  int GetLineHeight() override;
  void InitializeRow() override;
  void InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) override;
  TRect GetSubItemBounds(int AIndex) override;
  TdxReportItemClass GetSubItemClass(int AIndex) override;
};

class TdxGridTableViewFootersProducer : public TdxGridTableViewRowSubItemsProducer {
  DECLARE_CLASS(TdxGridTableViewFootersProducer, TdxGridTableViewRowSubItemsProducer)
public:
  using TdxGridTableViewRowSubItemsProducer::TdxGridTableViewRowSubItemsProducer;

protected:
  int GetLineCount() override;
  int GetLineHeight() override;
  void InitializeRow() override;
  bool HasSubItem(int AIndex) override;
  void InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) override;
  TRect GetSubItemBounds(int AIndex) override;
  TdxReportItemClass GetSubItemClass(int AIndex) override;
};

// Rows that stand for one grid record.
class TdxGridTableViewCustomDataRowProducer : public TdxGridTableViewRowSubItemsProducer {
  DECLARE_CLASS(TdxGridTableViewCustomDataRowProducer, TdxGridTableViewRowSubItemsProducer)
public:
  using TdxGridTableViewRowSubItemsProducer::TdxGridTableViewRowSubItemsProducer;
  virtual TdxReportCell* ProduceRecord(TdxGridAttributeHostInfo* AHostInfo,
                                       TcxCustomGridRecord* ARecord);
  TcxCustomGridRecord* GetGridRecord() const { return FGridRecord; }
  // The indents' total width: where the row's own content starts.
  int IndentsWidth();

protected:
  int GetLineHeight() override { return 19; }
  void InitializeRow() override;
  void CreateIndentItems(TdxReportCell* ARow) override;
  virtual void InitializeIndentItem(TdxReportVisualItem*, int) {}
  virtual int GetIndentCount();
  TdxReportItemClass GetSubItemClass(int) override;
  int GetSubItemCount() override { return 0; }

private:
  TcxCustomGridRecord* FGridRecord = nullptr;
};

class TdxGridTableViewRowSeparatorProducer : public TdxGridTableViewCustomDataRowProducer {
  DECLARE_CLASS(TdxGridTableViewRowSeparatorProducer, TdxGridTableViewCustomDataRowProducer)
public:
  using TdxGridTableViewCustomDataRowProducer::TdxGridTableViewCustomDataRowProducer;

protected:
  int GetLineHeight() override;
  void CreateRow() override;
  virtual void CreateSeparator(TdxReportCell* ARow);
  void InitializeIndentItem(TdxReportVisualItem* AItem, int AIndex) override;
};

class TdxGridTableViewGroupRowProducer : public TdxGridTableViewCustomDataRowProducer {
  DECLARE_CLASS(TdxGridTableViewGroupRowProducer, TdxGridTableViewCustomDataRowProducer)
public:
  using TdxGridTableViewCustomDataRowProducer::TdxGridTableViewCustomDataRowProducer;

protected:
  int GetLineHeight() override;
  int GetIndentCount() override;
  void InitializeIndentItem(TdxReportVisualItem* AItem, int AIndex) override;
  int GetSubItemCount() override { return 1; }
  TRect GetSubItemBounds(int AIndex) override;
  TdxReportItemClass GetSubItemClass(int AIndex) override;
  void InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) override;
};

class TdxGridTableViewGroupFooterProducer : public TdxGridTableViewCustomDataRowProducer {
  DECLARE_CLASS(TdxGridTableViewGroupFooterProducer, TdxGridTableViewCustomDataRowProducer)
public:
  using TdxGridTableViewCustomDataRowProducer::TdxGridTableViewCustomDataRowProducer;
  TdxReportCell* ProduceGroupFooter(TdxGridAttributeHostInfo* AHostInfo,
                                    TcxCustomGridRecord* ARecord, int ALevel);
  // The group level the footer shows; -1 outside a call.
  int GroupLevel();

protected:
  int GetLineCount() override;
  int GetLineHeight() override;
  int GetIndentCount() override;
  void InitializeRow() override;
  void CreateSubItems(TdxReportCell* AParent) override;
  void InitializeIndentItem(TdxReportVisualItem* AItem, int AIndex) override;
  int GetSubItemCount() override;
  bool HasSubItem(int AIndex) override;
  TRect GetSubItemBounds(int AIndex) override;
  TdxReportItemClass GetSubItemClass(int AIndex) override;
  void InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) override;

private:
  int FLevel = -1;
};

class TdxGridTableViewDataRowProducer : public TdxGridTableViewCustomDataRowProducer {
  DECLARE_CLASS(TdxGridTableViewDataRowProducer, TdxGridTableViewCustomDataRowProducer)
public:
  using TdxGridTableViewCustomDataRowProducer::TdxGridTableViewCustomDataRowProducer;
  TAbstractdxReportCellData* PreviewItem() const { return FPreviewItem; }
  bool HasPreview();
  bool GetCellAutoHeight();
  int GetPreviewHeight();
  int GetPreviewLineCount();
  int GetPreviewLineHeight();

protected:
  bool GetAutoHeight() override;
  int GetLineCount() override;
  int GetLineHeight() override;
  bool AffectsRowHeight(TdxReportVisualItem* AItem) override { return AItem != FPreviewItem; }
  void CalculateRowHeight() override;
  void CreateRow() override;
  virtual void CreatePreview(TdxReportCell* ARow);
  void FixRowItemsHeight() override;
  void InitializeIndentItem(TdxReportVisualItem* AItem, int AIndex) override;
  int GetSubItemCount() override;
  TRect GetSubItemBounds(int AIndex) override;
  TdxReportItemClass GetSubItemClass(int AIndex) override;
  void InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) override;

private:
  TAbstractdxReportCellData* FPreviewItem = nullptr;
};

// A data row with its own expand button as one more indent.
class TdxGridTableViewMasterRowProducer : public TdxGridTableViewDataRowProducer {
  DECLARE_CLASS(TdxGridTableViewMasterRowProducer, TdxGridTableViewDataRowProducer)
public:
  using TdxGridTableViewDataRowProducer::TdxGridTableViewDataRowProducer;

protected:
  int GetIndentCount() override;
  void InitializeIndentItem(TdxReportVisualItem* AItem, int AIndex) override;
  void InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) override;
};

// The producers' own report item, for reports read back from their stream form. Called once by
// the library's start-up.
void dxGridLinkRegisterProducers();
