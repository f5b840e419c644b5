#pragma once
// The settings of a grid report link, in eleven option groups the link owns and its form
// description stores under its Options* properties, and the services that decide where the parts
// of a view that may repeat on every page (caption, band headers, headers, footers, filter bar)
// are placed, with the texts of the settings that cannot be honoured.
//
// Every setter stores a changed value and marks the link for rebuilding; a few store the value
// but mark the link only while the setting they refine is in effect (the preview's line count
// only while previews are printed, a card shadow's colour only while the shadow shows).

#include <memory>

#include "grid/foundation/cxLookAndFeels.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

class TdxGridReportLink;
class TdxReportCell;
class TdxGridReportLinkOptions;

using TdxGridReportLinkOptionsClass = TClassRef<TdxGridReportLinkOptions, TdxGridReportLink>;

// The base of the option groups. A group made with a link marks it changed on every change that
// affects the printed result; restoring the defaults at construction does not count.
class TdxGridReportLinkOptions : public TPersistent {
  DECLARE_CLASS(TdxGridReportLinkOptions, TPersistent)
public:
  using FactoryArg = TdxGridReportLink;
  explicit TdxGridReportLinkOptions(TdxGridReportLink* AReportLink);
  TdxGridReportLink* ReportLink() const { return FReportLink; }

  virtual void Changed();
  // The designer page that shows the group (0 view, 1 behaviour, 2 formatting, 3 preview,
  // 4 cards).
  virtual int GetDesignerPageIndex() const { return 0; }
  virtual void RestoreDefaults() {}
  TPersistent* GetOwner() override;

protected:
  // The constructor of every group ends with this: the defaults, and the link left unchanged.
  void Initialize();

private:
  TdxGridReportLink* FReportLink;
};

class TdxGridReportLinkOptionsCards;

enum TdxGridCardShadowPosition { cspTopLeft, cspTopRight, cspBottomRight, cspBottomLeft };
DECLARE_ENUM_TYPEINFO(TdxGridCardShadowPosition, cspTopLeft, cspTopRight, cspBottomRight,
                      cspBottomLeft)

// The shadow of printed cards: shown while Depth is not 0.
class TdxGridReportLinkCardsShadow : public TPersistent {
  DECLARE_CLASS(TdxGridReportLinkCardsShadow, TPersistent)
public:
  using FactoryArg = TdxGridReportLinkOptionsCards;
  static constexpr int MaxDepth = 15;
  explicit TdxGridReportLinkCardsShadow(TdxGridReportLinkOptionsCards* AOwner);
  void Assign(TPersistent* Source) override;
  virtual void RestoreDefaults();
  TdxGridReportLinkOptionsCards* Owner() const { return FOwner; }
  TPersistent* GetOwner() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Clamped to 0..MaxDepth.
  int Depth() const { return FDepth; }
  void SetDepth(int Value);
  TdxGridCardShadowPosition Position() const { return FPosition; }
  void SetPosition(TdxGridCardShadowPosition Value);
  bool Visible() const { return FDepth != 0; }
  virtual void Changed();

private:
  TdxGridReportLinkOptionsCards* FOwner = nullptr;
  TColor FColor = clBlack;
  int FDepth = 4;
  TdxGridCardShadowPosition FPosition = cspBottomRight;
};
using TdxGridReportLinkCardsShadowClass =
    TClassRef<TdxGridReportLinkCardsShadow, TdxGridReportLinkOptionsCards>;

class TdxGridReportLinkOptionsCards : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsCards, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsCards(TdxGridReportLink* AReportLink);
  ~TdxGridReportLinkOptionsCards() override;
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 4; }
  void RestoreDefaults() override;
  virtual TdxGridReportLinkCardsShadowClass GetShadowClass() const;

  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool Value);
  bool Borders() const { return FBorders; }
  void SetBorders(bool Value);
  int InterCardsSpaceHorz() const { return FInterCardsSpaceHorz; }
  void SetInterCardsSpaceHorz(int Value); // negative values become 0
  int InterCardsSpaceVert() const { return FInterCardsSpaceVert; }
  void SetInterCardsSpaceVert(int Value); // negative values become 0
  bool KeepSameHeight() const { return FKeepSameHeight; }
  void SetKeepSameHeight(bool Value);
  bool KeepSameWidth() const { return FKeepSameWidth; }
  void SetKeepSameWidth(bool Value); // marks the link only with AutoWidth
  bool RowBordersHorz() const { return FRowBordersHorz; }
  void SetRowBordersHorz(bool Value);
  bool RowBordersVert() const { return FRowBordersVert; }
  void SetRowBordersVert(bool Value);
  // Made on first use; the setter copies the given shadow.
  TdxGridReportLinkCardsShadow* Shadow();
  void SetShadow(TdxGridReportLinkCardsShadow* Value) { Shadow()->Assign(Value); }

private:
  bool FAutoWidth = false, FBorders = true;
  int FInterCardsSpaceHorz = 4, FInterCardsSpaceVert = 4;
  bool FKeepSameHeight = true, FKeepSameWidth = true;
  bool FRowBordersHorz = false, FRowBordersVert = false;
  std::unique_ptr<TdxGridReportLinkCardsShadow> FShadow;
};

class TdxGridReportLinkOptionsDetails : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsDetails, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsDetails(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 1; }
  void RestoreDefaults() override;
  bool OnlyFocusedView() const { return FOnlyFocusedView; }
  void SetOnlyFocusedView(bool Value); // marks the link only with StartFromFocusedView
  bool StartFromFocusedView() const { return FStartFromFocusedView; }
  void SetStartFromFocusedView(bool Value);

private:
  bool FOnlyFocusedView = false, FStartFromFocusedView = false;
};

class TdxGridReportLinkOptionsExpanding : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsExpanding, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsExpanding(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 1; }
  void RestoreDefaults() override;
  bool ExpandGroupRows() const { return FExpandGroupRows; }
  void SetExpandGroupRows(bool Value);
  bool ExpandMasterRows() const { return FExpandMasterRows; }
  void SetExpandMasterRows(bool Value);

private:
  bool FExpandGroupRows = false, FExpandMasterRows = false;
};

class TdxGridReportLinkOptionsFormatting : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsFormatting, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsFormatting(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 2; }
  void RestoreDefaults() override;
  // clDefault: the colour of the view's look-and-feel painter.
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TcxLookAndFeelKind LookAndFeelKind() const { return FLookAndFeelKind; }
  void SetLookAndFeelKind(TcxLookAndFeelKind Value);

private:
  TColor FGridLineColor = clDefault;
  TcxLookAndFeelKind FLookAndFeelKind = lfUltraFlat;
};

class TdxGridReportLinkOptionsOnEveryPage : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsOnEveryPage, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsOnEveryPage(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool BandHeaders() const { return FBandHeaders; }
  void SetBandHeaders(bool Value);
  bool Caption() const { return FCaption; }
  void SetCaption(bool Value);
  bool FilterBar() const { return FFilterBar; }
  void SetFilterBar(bool Value);
  bool Footers() const { return FFooters; }
  void SetFooters(bool Value);
  bool Headers() const { return FHeaders; }
  void SetHeaders(bool Value);

private:
  bool FBandHeaders = true, FCaption = true, FFilterBar = true, FFooters = true, FHeaders = true;
};

// Column and Row are the report link's column-break and row-break flags.
class TdxGridReportLinkOptionsPagination : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsPagination, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsPagination(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool Band() const { return FBand; }
  void SetBand(bool Value);
  bool Column() const;
  void SetColumn(bool Value);
  bool Row() const;
  void SetRow(bool Value);

private:
  bool FBand = false;
  // Without a link the two flags are kept here.
  bool FColumn = true, FRow = true;
};

class TdxGridReportLinkOptionsPreview : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsPreview, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsPreview(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 3; }
  void RestoreDefaults() override;
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value); // marks the link only with Visible
  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int Value); // negative values become 0; marks the link only with Visible
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  bool FAutoHeight = true;
  int FMaxLineCount = 0;
  bool FVisible = true;
};

class TdxGridReportLinkOptionsRefinements : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsRefinements, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsRefinements(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 2; }
  void RestoreDefaults() override;
  bool DisplayGraphicsAsText() const { return FDisplayGraphicsAsText; }
  void SetDisplayGraphicsAsText(bool Value);
  bool FlatCheckMarks() const { return FFlatCheckMarks; }
  void SetFlatCheckMarks(bool Value);
  // Compared case-sensitively; marks the link only with DisplayGraphicsAsText; stored only when
  // it differs, ignoring case, from the default text.
  const AnsiString& GraphicsText() const { return FGraphicsText; }
  void SetGraphicsText(const AnsiString& Value);
  bool IsGraphicsTextStored() const;
  bool TransparentGraphics() const { return FTransparentGraphics; }
  void SetTransparentGraphics(bool Value);

private:
  bool FDisplayGraphicsAsText = false, FFlatCheckMarks = true;
  AnsiString FGraphicsText;
  bool FTransparentGraphics = false;
};

class TdxGridReportLinkOptionsSelection : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsSelection, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsSelection(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 1; }
  void RestoreDefaults() override;
  bool ProcessExactSelection() const { return FProcessExactSelection; }
  void SetProcessExactSelection(bool Value); // marks the link only with ProcessSelection
  bool ProcessSelection() const { return FProcessSelection; }
  void SetProcessSelection(bool Value);

private:
  bool FProcessExactSelection = false, FProcessSelection = false;
};

class TdxGridReportLinkOptionsSize : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsSize, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsSize(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  int GetDesignerPageIndex() const override { return 2; }
  void RestoreDefaults() override;
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool Value);

private:
  bool FAutoWidth = false;
};

class TdxGridReportLinkOptionsView : public TdxGridReportLinkOptions {
  DECLARE_CLASS(TdxGridReportLinkOptionsView, TdxGridReportLinkOptions)
public:
  explicit TdxGridReportLinkOptionsView(TdxGridReportLink* AReportLink);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool BandHeaders() const { return FBandHeaders; }
  void SetBandHeaders(bool Value);
  bool Caption() const { return FCaption; }
  void SetCaption(bool Value);
  bool ExpandButtons() const { return FExpandButtons; }
  void SetExpandButtons(bool Value);
  bool FilterBar() const { return FFilterBar; }
  void SetFilterBar(bool Value);
  bool Footers() const { return FFooters; }
  void SetFooters(bool Value);
  bool GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(bool Value);
  bool Headers() const { return FHeaders; }
  void SetHeaders(bool Value);

private:
  bool FBandHeaders = true, FCaption = true, FExpandButtons = true, FFilterBar = true,
       FFooters = true, FGroupFooters = true, FHeaders = true;
};

// ---------------------------------------------------------------------------------------------
// Where a producer puts the next row: a parent cell and an origin; the producer moves the origin
// down by each row's height.
class TdxGridAttributeHostInfo : public TObject {
  DECLARE_CLASS(TdxGridAttributeHostInfo, TObject)
public:
  TdxReportCell* Parent = nullptr;
  TPoint Origin;
  void Initialize(TdxReportCell* AParent) {
    Parent = AParent;
    Origin = TPoint(0, 0);
  }
};

// Decides, for a build, whether each repeating part goes to the report body or to the page
// header or page footer root cell, and finds the settings that ask for a repeat that cannot be
// honoured (the part then stays in the body; the build never fails on it).
class TdxGridAttributeHostInfoServices : public TObject {
  DECLARE_CLASS(TdxGridAttributeHostInfoServices, TObject)
public:
  using FactoryArg = TdxGridReportLink;
  explicit TdxGridAttributeHostInfoServices(TdxGridReportLink* AReportLink);
  ~TdxGridAttributeHostInfoServices() override;
  TdxGridReportLink* ReportLink() const { return FReportLink; }

  // Before every build: each host starts at (0, 0) in the body, or in the page header and footer
  // root cells (made by this call) when the link has report cells and no expanded details.
  void Initialize();

  virtual TdxGridAttributeHostInfo* GetBandHeadersHostInfo();
  virtual TdxGridAttributeHostInfo* GetCaptionHostInfo();
  virtual TdxGridAttributeHostInfo* GetFilterBarHostInfo();
  virtual TdxGridAttributeHostInfo* GetFootersHostInfo();
  virtual TdxGridAttributeHostInfo* GetHeadersHostInfo();
  // The message of the first conflict that holds, or an empty text.
  virtual void GetOnEveryPageConflictText(AnsiString& AText);
  virtual bool HasOnEveryPageConflict();
  AnsiString OnEveryPageConflictText() {
    AnsiString s;
    GetOnEveryPageConflictText(s);
    return s;
  }

  TdxGridAttributeHostInfo* DetailsHostInfo() const { return FDetailsHostInfo.get(); }
  TdxGridAttributeHostInfo* PageFootersHostInfo() const { return FPageFootersHostInfo.get(); }
  TdxGridAttributeHostInfo* PageHeadersHostInfo() const { return FPageHeadersHostInfo.get(); }
  TdxGridAttributeHostInfo* GetTopSeparatorHostInfo();
  TdxGridAttributeHostInfo* GetBottomSeparatorHostInfo();
  bool UsesPageFooterCell();
  bool UsesPageHeaderCell();
  // Whether the printed view's kind has the part (an attribute class); true without a helper.
  bool IsAttributeSupported(TClass AAttribute);

  // The repeat rules.
  bool CanRepeatCaption();
  bool CanRepeatFilterBar();
  bool CanRepeatFooters();
  bool CanRepeatBandHeaders();
  bool CanRepeatHeaders();

private:
  bool HasBandHeadersConflict();
  bool HasHeadersConflict();
  bool HasFootersConflict();
  bool IsPageFooterCell(TdxGridAttributeHostInfo* AHost) const;
  bool IsPageHeaderCell(TdxGridAttributeHostInfo* AHost) const;

  TdxGridReportLink* FReportLink;
  std::unique_ptr<TdxGridAttributeHostInfo> FDetailsHostInfo, FPageFootersHostInfo,
      FPageHeadersHostInfo;
};
