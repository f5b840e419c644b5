#pragma once
// What the grid link's designer form reads and writes of the link and of its preview grid,
// through plain types: the form's page control and the grid's look-and-feel painters cannot
// share one translation unit (both name an enumerator sbpNone), so the form's unit includes no
// grid header and these are defined in units that do.

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

class TComponent;
class TWinControl;
class TBasedxReportLink;
class TdxGridReportLink;

// The link as a grid link; null for none or another kind.
TdxGridReportLink* dxGridDesignLinkOf(TBasedxReportLink* ALink);

// The option groups the check boxes edit; a check box's Tag selects the option in its group:
// View: 0 Caption, 1 BandHeaders, 2 Headers, 3 Footers, 4 GroupFooters, 5 ExpandButtons,
// 6 FilterBar. OnEveryPage: 0 Caption, 1 BandHeaders, 2 Headers, 3 Footers, 4 FilterBar.
// Selection: 0 ProcessSelection, 1 ProcessExactSelection. Expanding: 0 ExpandGroupRows,
// 1 ExpandMasterRows. Details: 0 StartFromFocusedView, 1 OnlyFocusedView. Refinements:
// 0 TransparentGraphics, 1 DisplayGraphicsAsText, 2 FlatCheckMarks. Size: 0 AutoWidth.
// Cards: 0 AutoWidth, 1 KeepSameWidth, 2 KeepSameHeight, 3 Borders, 4 RowBordersHorz,
// 5 RowBordersVert. Preview: 0 Visible, 1 AutoHeight.
enum class TdxGridDesignGroup {
  View,
  OnEveryPage,
  Selection,
  Expanding,
  Details,
  Refinements,
  Size,
  Cards,
  Preview
};
// False for a tag outside the group.
bool dxGridDesignGetOption(TdxGridReportLink* ALink, TdxGridDesignGroup AGroup, int ATag);
// Nothing for a tag outside the group.
void dxGridDesignSetOption(TdxGridReportLink* ALink, TdxGridDesignGroup AGroup, int ATag,
                           bool AValue);

// The options of the spin edits, the colour box and the look-and-feel list.
enum class TdxGridDesignValue {
  PreviewMaxLineCount,
  CardSpaceHorz,
  CardSpaceVert,
  CardShadowColor,
  CardShadowDepth,
  CardShadowPosition,
  LookAndFeelKind // a TcxLookAndFeelKind
};
int dxGridDesignGetValue(TdxGridReportLink* ALink, TdxGridDesignValue AValue);
void dxGridDesignSetValue(TdxGridReportLink* ALink, TdxGridDesignValue AValue, int AData);

// The look-and-feel kinds of the list, in its order (Flat, Standard, UltraFlat).
constexpr int dxGridDesignLookAndFeelCount = 3;
int dxGridDesignLookAndFeelKind(int AIndex);

// The parts of a printed view the designer's controls stand for.
enum class TdxGridDesignPart {
  Band,
  ExpandButton,
  Footer,
  GroupFooter,
  Header,
  LevelCaption,
  FilterBar,
  Grouping,
  Details,
  Preview
};
// The link has a printed view.
bool dxGridDesignHasPrintedView(TdxGridReportLink* ALink);
// The printed view's kind has the part.
bool dxGridDesignSupports(TdxGridReportLink* ALink, TdxGridDesignPart APart);
bool dxGridDesignIsCardView(TdxGridReportLink* ALink);
bool dxGridDesignIsMasterDetailView(TdxGridReportLink* ALink);
// The first on-every-page conflict's message; empty without a conflict.
AnsiString dxGridDesignConflictText(TdxGridReportLink* ALink);

// The designer's preview: a grid of four sample cars on the preview panel, showing a banded
// view or the preview card view in its level. It never touches the printed grid.
class TdxGridLinkDesignPreview {
public:
  virtual ~TdxGridLinkDesignPreview() = default;
  // The grid (and the banded view) on AParent, owned by AOwner.
  static std::unique_ptr<TdxGridLinkDesignPreview> Create(TComponent* AOwner, TWinControl* AParent);
  // The link whose settings the custom-drawn cells follow.
  virtual void SetReportLink(TdxGridReportLink* ALink) = 0;
  // The preview card view made anew from the link's card options.
  virtual void CreateCardView() = 0;
  // The level shows the card view (ACards) or the banded view; the items, captions and the
  // footer summary set. True when the shown view changed.
  virtual bool ShowCardView(bool ACards) = 0;
  virtual void InitializePreviewGrid(bool ACards) = 0;
  virtual bool CardViewShown() const = 0;
  // The four records into the shown view.
  virtual void LoadSampleData() = 0;
  virtual void Update() = 0;
  virtual void SetCardFraming(bool ABorders, bool AHorzLines, bool AVertLines) = 0;
  virtual void SetCardShadowColor(TColor AColor) = 0;
  virtual void SetCardShadowDepth(int ADepth) = 0;
  virtual TWinControl* Grid() const = 0;
};
