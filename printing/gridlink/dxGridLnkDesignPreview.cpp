// The grid link designer's live preview: a grid of four sample cars showing a banded view (or,
// for the card options, the preview card view) whose look follows the link's settings. Header,
// band header and footer cells are drawn here as the printed report draws them; the logo and
// SUV cells follow the refinements.

#include <memory>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSGlbl.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkDesign_internal.h"

// view kinds: the sample grid shows a banded view, and for the card options the designer's own
// card view; it serves no view of the report.
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "printing/gridlink/dxGridLnkPreviewCardView.h"

// Builds a small disabled grid and keeps its look in step with a report link. The constructor
// makes the styles, the grid, its level and a banded view; CreateCardView adds a second view, and
// ShowCardView chooses which of the two the level shows. InitializePreviewGrid then sets value
// types and captions, LoadSampleData fills the shown view from texts and logos built once, and
// Update copies the link's settings to the shown view. The custom draw handlers read the link at
// paint time, so a changed setting appears at the next repaint. After a switch of views, data and
// settings have to be applied again, because both go to the shown view alone.
RESOURCESTRING(sdxGridPrvName, "Name")
RESOURCESTRING(sdxGridPrvLogo, "Logo")
RESOURCESTRING(sdxGridPrvCountry, "Country")
RESOURCESTRING(sdxGridPrvModel, "Model")
RESOURCESTRING(sdxGridPrvSUV, "SUV")
RESOURCESTRING(sdxGridPrvCars, "Cars")
RESOURCESTRING(sdxGridPrvVendorData, "Vendor Data")
RESOURCESTRING(sdxGridPrvCarData, "Car Data")
RESOURCESTRING(sdxGridPrvCount, "Count = 0")
RESOURCESTRING(sdxGridPrvBMW, "BMW")
RESOURCESTRING(sdxGridPrvFord, "Ford")
RESOURCESTRING(sdxGridPrvAudi, "Audi")
RESOURCESTRING(sdxGridPrvLandRover, "Land Rover")
RESOURCESTRING(sdxGridPrvGermany, "Germany")
RESOURCESTRING(sdxGridPrvUnitedStates, "United States")
RESOURCESTRING(sdxGridPrvUnitedKingdom, "United Kingdom")
RESOURCESTRING(sdxGridPrvX5, "X5 4WD")
RESOURCESTRING(sdxGridPrvExcursion, "Excursion")
RESOURCESTRING(sdxGridPrvS8, "S8 Quattro")
RESOURCESTRING(sdxGridPrvG4, "G4 Challenge")
RESOURCESTRING(sdxGridPrvTrue, "True")
RESOURCESTRING(sdxGridPrvFalse, "False")

namespace {

// The badge, text and caption tables and the loops over them are sized by these two counts.
// Another car or item also needs its entries in those tables, and another item needs a column and
// a card row as well.
constexpr int SampleRecordCount = 4, SampleItemCount = 5;
// The items in the columns' order.
enum { itName, itLogo, itCountry, itModel, itSUV };
// The record whose SUV box is drawn unchecked whatever its value.
constexpr int UncheckedRecord = 2;
constexpr int LogoWidth = 60, LogoHeight = 32;

// The sample values (texts, the logos as picture strings), made on first use and cleared at
// unit shutdown.
struct TSampleData {
  std::vector<AnsiString> Values; // record-major, SampleItemCount per record
  ~TSampleData() { Values.clear(); }
};
// Filled by the first call of SampleValues and not at start-up, since the logos need drawing and
// the texts need their resources.
TSampleData SampleData;

// Logo i: a badge of the vendor drawn into a transparent bitmap of the logo size.
AnsiString LogoPicture(int AIndex) {
  struct TBadge {
    TColor Back, Fore;
    const char* Text;
  };
  // Indexed by record, so the order must match the rows of the text table in SampleValues. TColor
  // holds its bytes as 0x00BBGGRR: 0x00B06010 is red 0x10, green 0x60, blue 0xB0.
  const TBadge badges[SampleRecordCount] = {{TColor(0x00B06010), clWhite, "BMW"},
                                            {TColor(0x00803000), clWhite, "Ford"},
                                            {TColor(0x00C0C0C0), clBlack, "Audi"},
                                            {TColor(0x00306020), clWhite, "LR"}};
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetWidth(LogoWidth);
  bitmap->SetHeight(LogoHeight);
  TCanvas* c = bitmap->Canvas();
  // The ground has to be the same white that is named as the transparent colour below; otherwise
  // the corners outside the ellipse would show as a box.
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, LogoWidth, LogoHeight));
  const TBadge& b = badges[AIndex];
  c->Brush()->SetColor(b.Back);
  c->Pen()->SetColor(b.Back);
  c->Ellipse(2, 2, LogoWidth - 2, LogoHeight - 2);
  c->Font()->SetColor(b.Fore);
  c->Font()->SetStyle({fsBold});
  // With a solid brush TextOut would paint a rectangle behind the letters, over the ellipse.
  c->Brush()->SetStyle(bsClear);
  // Measured after the bold style is set, since bold text is wider. A text of 30 by 13 pixels then
  // starts at x = (60 - 30) / 2 = 15 and y = (32 - 13) / 2 = 9.
  const TSize s = c->TextExtent(b.Text);
  c->TextOut((LogoWidth - s.cx) / 2, (LogoHeight - s.cy) / 2, b.Text);
  bitmap->SetTransparentColor(clWhite);
  bitmap->SetTransparent(true);
  TPicture picture;
  picture.SetGraphic(bitmap.get());
  return SavePictureToString(&picture);
}

// The list is built once and not changed afterwards, so the returned reference stays good until
// shutdown. The resource texts are therefore read just once too, unlike the captions, which
// SetupPreviewItems loads at each call.
const std::vector<AnsiString>& SampleValues() {
  if (SampleData.Values.empty()) {
    // The logo place is null because the loop below calls LogoPicture for it and does not load a
    // text.
    const TResStringRec* texts[SampleRecordCount][SampleItemCount] = {
        {&sdxGridPrvBMW, nullptr, &sdxGridPrvGermany, &sdxGridPrvX5, &sdxGridPrvTrue},
        {&sdxGridPrvFord, nullptr, &sdxGridPrvUnitedStates, &sdxGridPrvExcursion, &sdxGridPrvTrue},
        {&sdxGridPrvAudi, nullptr, &sdxGridPrvGermany, &sdxGridPrvS8, &sdxGridPrvFalse},
        {&sdxGridPrvLandRover, nullptr, &sdxGridPrvUnitedKingdom, &sdxGridPrvG4, &sdxGridPrvTrue}};
    for (int r = 0; r < SampleRecordCount; ++r)
      for (int i = 0; i < SampleItemCount; ++i)
        SampleData.Values.push_back(i == itLogo ? LogoPicture(r) : LoadResString(texts[r][i]));
  }
  return SampleData.Values;
}

// Indexed by the item enumeration, as the value types are.
const TResStringRec* const ItemCaptions[SampleItemCount] = {
    &sdxGridPrvName, &sdxGridPrvLogo, &sdxGridPrvCountry, &sdxGridPrvModel, &sdxGridPrvSUV};

// The logo is a string as well, because LogoPicture returns the picture saved as a string.
TcxValueTypeClass ItemValueType(int AIndex) {
  return AIndex == itSUV ? cxValueTypeClass<TcxBooleanValueType>()
                         : cxValueTypeClass<TcxStringValueType>();
}

// The cell's text single-line in R, on its background, with its alignment (centred text also
// centred vertically).
void DrawCellText(TcxCanvas* ACanvas, TRect R, TcxCustomGridViewCellViewInfo* ACell) {
  // The background fills the whole rectangle before the text area is inset, so the margin of 2
  // pixels at the sides and 1 above and below has the cell's colour too.
  ACanvas->Brush()->SetColor(ACell->Params.Color);
  ACanvas->FillRect(R);
  InflateRect(R, -2, -1);
  ACanvas->Font()->SetColor(ACell->Params.TextColor);
  TcxTextFlags flags = cxSingleLine | cxAlignTop;
  switch (ACell->GetAlignmentHorz()) {
  // Centring replaces the flags instead of adding to them, so that cxAlignTop is dropped and the
  // text is centred vertically as well.
  case taCenter: flags = cxSingleLine | cxAlignCenter; break;
  case taRightJustify: flags |= cxAlignRight; break;
  default: flags |= cxAlignLeft; break;
  }
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(ACell->Text, R, flags);
  // The solid brush is put back because the fills that follow on this canvas, such as those of
  // DrawCellBorders, rely on it.
  ACanvas->Brush()->SetStyle(bsSolid);
}

// The cell's own sides, as its painter draws them.
void DrawCellBorders(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* ACell) {
  // Handlers that set ADone suppress the grid's own drawing of the cell, borders included, so they
  // call this last, after their background fill. A side that is not in the set or has no width is
  // skipped.
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) {
    if (!ACell->GetBorders().Contains(side) || ACell->GetBorderWidth(side) <= 0) continue;
    ACanvas->Brush()->SetColor(ACell->GetBorderColor(side));
    ACanvas->FillRect(ACell->GetBorderBounds(side));
  }
}

// The style repository, grid and level are created with AOwner as their owner and are held here as
// plain pointers; this class has no destructor that frees them. Its draw handlers are bound to
// this object, so the grid must not paint after the preview has been destroyed.
class TPreview : public TObject, public TdxGridLinkDesignPreview {
public:
  TPreview(TComponent* AOwner, TWinControl* AParent) {
    FStyles = new TcxStyleRepository(AOwner);
    // Size 0 leaves the style's font unset and clDefault leaves its text colour unset. The card
    // shadow style uses both, as it carries just a background colour.
    auto style = [&](int ASize, bool ABold, TColor ATextColor) {
      auto* s = static_cast<TcxStyle*>(FStyles->NewItem(TcxStyle::StaticClass()));
      if (ASize > 0) {
        TFont font;
        font.SetName("Tahoma");
        font.SetSize(ASize);
        if (ABold) font.SetStyle({fsBold});
        s->SetFont(&font);
      }
      if (ATextColor != clDefault) s->SetTextColor(ATextColor);
      return s;
    };
    styleBandHeaders = style(8, true, clDefault);
    styleStandard = style(8, false, clDefault);
    stylePreview = style(8, false, clBlue);
    styleCardShadow = style(0, false, clDefault);

    FGrid = new TcxGrid(AOwner);
    FGrid->SetName("PreviewGrid");
    FGrid->SetParent(AParent);
    FGrid->SetBounds(5, 6, 293, 337);
    FGrid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    // Native drawing would let the system theme override the look and feel kind that the preview
    // is meant to show.
    FGrid->LookAndFeel()->SetNativeStyle(false);
    // The grid is for looking at: disabled, it takes neither mouse nor keyboard input.
    FGrid->SetEnabled(false);
    FLevel = new TcxGridLevel(AOwner);
    FLevel->SetName("PreviewGridLevel");
    FLevel->SetParentComponent(FGrid);
    FLevel->Styles()->SetTab(styleBandHeaders);
    // Comes after the styles, which the view's set-up assigns, and before the level is given the
    // view.
    CreateBandedView();
    FLevel->SetGridView(FBanded);
  }

  // Stores the link and nothing more; the grid shows the link's settings after the next Update.
  // Null is accepted, and the drawing code then falls back on defaults.
  void SetReportLink(TdxGridReportLink* ALink) override { FLink = ALink; }
  TWinControl* Grid() const override { return FGrid; }
  bool CardViewShown() const override { return FCards && FLevel->GridView() == FCards; }

  // Replaces any earlier card view by a new one. The new view has rows but no captions, value
  // types or records, so InitializePreviewGrid and LoadSampleData must follow before it has
  // something to show.
  void CreateCardView() override {
    const bool shown = CardViewShown();
    // The level is moved to the banded view first, so that it does not refer to the card view
    // while that is being deleted.
    if (shown) FLevel->SetGridView(FBanded);
    delete FCards;
    FCards = static_cast<TcxGridCardView2*>(
        FGrid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView2>()));
    FCards->SetName("PreviewCardView");
    FCards->SetLayoutDirection(ldVertical);
    FCards->Styles()->SetCardShadow(styleCardShadow);
    FCards->Styles()->SetContent(styleStandard);
    FCards->Styles()->SetCaptionRow(styleStandard);
    FCards->Styles()->SetRowCaption(styleStandard);
    TcxGridCardView2OptionsView* o = FCards->OptionsView();
    o->SetCardWidth(135);
    o->SetCardBorderWidth(1);
    o->SetCellAutoHeight(true);
    if (FLink) o->SetGridLineColor(FLink->OptionsFormatting()->GridLineColor());
    o->SetSeparatorWidth(0);
    o->SetScrollBars(ssNone);
    // A link depth of 10 is cut to 4 and a depth of 2 stays 2; without a link the depth is 4.
    o->SetShadowDepth(
        std::min(FLink ? FLink->OptionsCards()->Shadow()->Depth() : 4, PreviewShadowDepth));
    // Rows are made in the order of the item enumeration. Update finds the logo row by itLogo, and
    // the captions and sample values are assigned by the same index.
    for (int i = 0; i < SampleItemCount; ++i) {
      TcxGridCardViewRow* row = FCards->CreateRow();
      if (i == itLogo) {
        row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxImageProperties>());
        row->SetOnCustomDrawCell(MakeEvent<&TPreview::VendorLogoCustomDrawCell>(this));
      } else if (i == itSUV) {
        row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>());
        row->SetOnCustomDrawCell(MakeEvent<&TPreview::IsSUVModelCustomDrawCell>(this));
      } else {
        row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      }
    }
    if (FLink) {
      // The shadow in the link's colour from the start, as the colour box shows it.
      TdxGridReportLinkOptionsCards* cards = FLink->OptionsCards();
      styleCardShadow->SetColor(cards->Shadow()->Color());
      SetCardFraming(cards->Borders(), cards->RowBordersHorz(), cards->RowBordersVert());
    }
    // The view that was on show is restored just after the new one is fully set up.
    if (shown) FLevel->SetGridView(FCards);
  }

  // Asking for cards before CreateCardView has run gives the banded view. The result is true if
  // the level really changed its view, which tells the caller that the view now shown may still
  // lack its data and settings.
  bool ShowCardView(bool ACards) override {
    TcxCustomGridView* view = ACards && FCards ? static_cast<TcxCustomGridView*>(FCards) : FBanded;
    if (FLevel->GridView() == view) return false;
    FLevel->SetGridView(view);
    return true;
  }

  // Sets up the captions and value types of both views, whichever is shown, so a later switch does
  // not need them again. The two bands and both summary items exist from the constructor on.
  void InitializePreviewGrid(bool ACards) override {
    ShowCardView(ACards);
    SetupPreviewItems(FBanded);
    FLevel->SetCaption(LoadResString(&sdxGridPrvCars));
    FBanded->Bands()->Items(0)->SetCaption(LoadResString(&sdxGridPrvVendorData));
    FBanded->Bands()->Items(1)->SetCaption(LoadResString(&sdxGridPrvCarData));
    FCountSummary->SetFormat(LoadResString(&sdxGridPrvCount));
    FGroupCountSummary->SetFormat(LoadResString(&sdxGridPrvCount));
    if (FCards) SetupPreviewItems(FCards);
  }

  // Fills the view the level shows at the time of the call, so the other view needs its own call
  // after a switch. Setting the record count first makes repeated calls overwrite the same four
  // records instead of adding more.
  void LoadSampleData() override {
    auto* view = static_cast<TcxCustomGridTableView*>(FLevel->GridView());
    const std::vector<AnsiString>& values = SampleValues();
    TcxCustomDataController* data = view->DataController();
    // Lives until the method returns, so that the new count and all twenty values fall within one
    // update of the controller.
    TcxDataControllerUpdate update(data);
    data->SetRecordCount(SampleRecordCount);
    for (int r = 0; r < SampleRecordCount; ++r)
      for (int i = 0; i < SampleItemCount; ++i)
        data->SetValue(r, i, Variant(values[size_t(r * SampleItemCount + i)]));
  }

  // Copies the link's settings to the grid and to the shown view; without a link nothing changes.
  // Card borders, lines and shadow are not handled here but by the three setters below and by
  // CreateCardView.
  void Update() override {
    if (!FLink) return;
    TdxGridReportLink* l = FLink;
    FGrid->LookAndFeel()->SetKind(l->OptionsFormatting()->LookAndFeelKind());
    FGrid->LookAndFeel()->SetNativeStyle(false);
    FGrid->Font()->Assign(l->Font());
    // The level's caption is the tab above the view, so hiding captions means removing the tabs.
    FGrid->RootLevelOptions()->SetDetailTabsPosition(l->OptionsView()->Caption() ? dtpTop
                                                                                 : dtpNone);
    const TcxImageTransparency transparency =
        l->OptionsRefinements()->TransparentGraphics() ? gtTransparent : gtOpaque;
    // The logo transparency is set on the column or on the card row, as each view has image
    // properties of its own.
    if (FLevel->GridView() == FBanded) {
      static_cast<TcxImageProperties*>(colVendorLogo->Properties())
          ->SetGraphicTransparency(transparency);
      TdxGridReportLinkOptionsView* v = l->OptionsView();
      FBanded->Filtering()->SetVisible(v->FilterBar() ? fvAlways : fvNever);
      FBanded->OptionsView()->SetBandHeaders(v->BandHeaders());
      FBanded->OptionsView()->SetFooter(v->Footers());
      FBanded->OptionsView()->SetHeader(v->Headers());
      FBanded->OptionsView()->SetGroupFooters(v->GroupFooters() ? gfAlwaysVisible : gfInvisible);
      FBanded->Preview()->SetVisible(l->OptionsPreview()->Visible());
      FBanded->LayoutChanged(true);
    } else if (CardViewShown()) {
      static_cast<TcxImageProperties*>(FCards->GetRow(itLogo)->Properties())
          ->SetGraphicTransparency(transparency);
      FCards->LayoutChanged(true);
    }
  }

  // Both line options meet in one grid lines setting, so they are passed together and not one at a
  // time: horizontal on and vertical off gives glHorizontal. Does nothing before the card view
  // exists.
  void SetCardFraming(bool ABorders, bool AHorzLines, bool AVertLines) override {
    if (!FCards) return;
    FCards->OptionsView()->SetCardBorders(ABorders);
    FCards->OptionsView()->SetGridLines(AHorzLines && AVertLines ? glBoth
                                        : AVertLines             ? glVertical
                                        : AHorzLines             ? glHorizontal
                                                                 : glNone);
  }

  // The colour is kept in the shared style even when there is no card view yet. CreateCardView
  // later sets it again from the link, if there is one.
  void SetCardShadowColor(TColor AColor) override {
    styleCardShadow->SetColor(AColor);
    if (FCards) FCards->LayoutChanged(true);
  }

  // The preview keeps its small cards readable: deeper shadows are shown 4 pixels deep.
  void SetCardShadowDepth(int ADepth) override {
    if (FCards) FCards->OptionsView()->SetShadowDepth(std::min(ADepth, PreviewShadowDepth));
  }

private:
  static constexpr int PreviewShadowDepth = 4;

  // Makes the view that serves as the fallback whenever no card view is shown. Its visibility
  // settings are starting values, which Update replaces with the link's.
  void CreateBandedView() {
    FBanded = static_cast<TcxGridBandedTableView*>(
        FGrid->CreateView(TcxCustomGridViewClass::Of<TcxGridBandedTableView>()));
    FBanded->SetName("PreviewBandedView");
    // Vendor data goes to band 0 and car data to band 1. InitializePreviewGrid captions the bands
    // by these indexes.
    TcxGridBand* vendor = FBanded->Bands()->Add();
    vendor->SetWidth(150);
    FBanded->Bands()->Add();
    auto column = [&](const char* AName, TcxCustomEditPropertiesClass AProperties, int ABand,
                      int ACol) {
      TcxGridBandedColumn* c = FBanded->CreateColumn();
      c->SetName(AName);
      c->SetPropertiesClass(AProperties);
      // Band -1 places the column in no band. The country column uses this: it has no cell in the
      // rows, and its value appears as the preview text below them.
      c->Position()->SetBandIndex(ABand);
      if (ABand >= 0) c->Position()->SetColIndex(ACol);
      return c;
    };
    const auto text = TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>();
    // Columns must be created in the order of the item enumeration, the country included, because
    // SetupPreviewItems and LoadSampleData address them by index.
    colVendorName = column("colVendorName", text, 0, 0);
    colVendorName->Options()->SetFiltering(false);
    colVendorLogo =
        column("colVendorLogo", TcxCustomEditPropertiesClass::Of<TcxImageProperties>(), 0, 1);
    colVendorLogo->Options()->SetFiltering(false);
    static_cast<TcxImageProperties*>(colVendorLogo->Properties())
        ->SetGraphicTransparency(gtTransparent);
    colVendorLogo->SetOnCustomDrawCell(MakeEvent<&TPreview::VendorLogoCustomDrawCell>(this));
    colVendorCountry = column("colVendorCountry", text, -1, 0);
    colCarModel = column("colCarModel", text, 1, 0);
    colCarModel->Options()->SetFiltering(false);
    colIsSUVModel =
        column("colIsSUVModel", TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>(), 1, 1);
    auto* check = static_cast<TcxCheckBoxProperties*>(colIsSUVModel->Properties());
    check->SetDisplayUnchecked("False");
    check->SetValueGrayed(Variant());
    colIsSUVModel->SetWidth(30);
    colIsSUVModel->SetHeaderAlignmentHorz(taCenter);
    colIsSUVModel->Options()->SetFiltering(false);
    colIsSUVModel->SetOnCustomDrawCell(MakeEvent<&TPreview::IsSUVModelCustomDrawCell>(this));

    TcxDataSummary* summary = FBanded->DataController()->Summary();
    FCountSummary = static_cast<TcxDataSummaryItem*>(summary->FooterSummaryItems()->Add());
    FCountSummary->SetItemLink(colVendorName);
    FCountSummary->SetKind(skCount);
    FGroupCountSummary =
        static_cast<TcxDataSummaryItem*>(summary->DefaultGroupSummaryItems()->Add());
    FGroupCountSummary->SetItemLink(colVendorName);
    FGroupCountSummary->SetKind(skCount);
    // Puts the group's count in the group footer, under the vendor name column it is linked to,
    // instead of in the group row.
    FGroupCountSummary->SetPosition(spFooter);

    TcxGridBandedTableOptionsView* o = FBanded->OptionsView();
    FBanded->Filtering()->SetVisible(fvAlways);
    o->SetScrollBars(ssNone);
    o->SetColumnAutoWidth(true);
    o->SetFooter(true);
    o->SetGroupByBox(false);
    o->SetGroupFooters(gfAlwaysVisible);
    // This is what makes the bandless country column visible; the Preview option of the link
    // switches it on and off.
    FBanded->Preview()->SetColumn(colVendorCountry);
    FBanded->Preview()->SetVisible(true);
    FBanded->SetOnCustomDrawColumnHeader(
        MakeEvent<&TPreview::PreviewBandedViewCustomDrawColumnHeader>(this));
    FBanded->SetOnCustomDrawBandHeader(
        MakeEvent<&TPreview::PreviewBandedViewCustomDrawBandHeader>(this));
    FBanded->SetOnCustomDrawFooterCell(
        MakeEvent<&TPreview::PreviewBandedViewCustomDrawFooterCell>(this));

    TcxGridBandedTableViewStyles* s = FBanded->Styles();
    s->SetBandHeader(styleBandHeaders);
    s->SetContent(styleStandard);
    s->SetFilterBox(styleStandard);
    s->SetFooter(styleStandard);
    s->SetGroup(styleStandard);
    s->SetHeader(styleStandard);
    s->SetPreview(stylePreview);
  }

  // Item i of the view gets the value type and caption of sample column i.
  static void SetupPreviewItems(TcxCustomGridTableView* AView) {
    // Bounded by both counts, so a view with fewer items than the sample is set up as far as it
    // goes.
    for (int i = 0; i < SampleItemCount && i < AView->ItemCount(); ++i) {
      TcxCustomGridTableItem* item = AView->Items(i);
      item->DataBinding()->SetValueTypeClass(ItemValueType(i));
      item->SetCaption(LoadResString(ItemCaptions[i]));
    }
  }

  // Without a link the headers and footers are drawn as lfUltraFlat.
  TcxLookAndFeelKind Kind() const {
    return FLink ? FLink->OptionsFormatting()->LookAndFeelKind() : lfUltraFlat;
  }

  // One outer frame for lfUltraFlat; other kinds get a second, two-coloured frame inside it, whose
  // lower edge is darker for lfStandard. From a cell of 100 by 20 the text routine receives 98 by
  // 18 for lfUltraFlat and 96 by 16 otherwise. R is a copy, so the insets do not reach the caller.
  void DrawHeaderCell(TcxCanvas* ACanvas, TRect R, TcxCustomGridViewCellViewInfo* ACell) {
    ACanvas->FrameRect(R, ACell->Params.TextColor);
    InflateRect(R, -1, -1);
    if (Kind() != lfUltraFlat) {
      ACanvas->DrawTwoColorFrame(R, clBtnHighlight, Kind() == lfStandard ? clBtnShadow : clBtnFace);
      InflateRect(R, -1, -1);
    }
    DrawCellText(ACanvas, R, ACell);
  }

  // The frame is one pixel wide for each kind, so the text area does not move when the kind
  // changes, as it does in headers.
  void DrawFooterCell(TcxCanvas* ACanvas, TRect R, TcxCustomGridViewCellViewInfo* ACell) {
    if (Kind() == lfUltraFlat) ACanvas->FrameRect(R, ACell->Params.TextColor);
    else ACanvas->DrawTwoColorFrame(R, ACell->Params.TextColor, clBtnHighlight);
    InflateRect(R, -1, -1);
    DrawCellText(ACanvas, R, ACell);
  }

  void PreviewBandedViewCustomDrawColumnHeader(TcxGridTableView*, TcxCanvas* ACanvas,
                                               TcxGridColumnHeaderViewInfo* AViewInfo,
                                               bool& ADone) {
    TRect r = AViewInfo->Bounds;
    // Extending the cell by one pixel makes neighbours share a frame line. If one header ends at
    // 40, its right line is drawn at 39, and the next header, starting at 40, now draws its left
    // line there too.
    --r.Left;
    // The top line is shared in the same way with what lies above. The exception is lfUltraFlat
    // without band headers, where the header keeps its own top.
    if (!(Kind() == lfUltraFlat && !FBanded->OptionsView()->BandHeaders())) --r.Top;
    DrawHeaderCell(ACanvas, r, AViewInfo);
    ADone = true;
  }

  void PreviewBandedViewCustomDrawBandHeader(TcxGridBandedTableView*, TcxCanvas* ACanvas,
                                             TcxGridBandHeaderViewInfo* AViewInfo, bool& ADone) {
    TRect r = AViewInfo->Bounds;
    --r.Left;
    TFontStyles style = ACanvas->Font()->Style();
    // Bold is put on the canvas font for this cell and taken off after drawing, because the same
    // canvas goes on to draw cells that are not bold.
    style.Include(fsBold);
    ACanvas->Font()->SetStyle(style);
    DrawHeaderCell(ACanvas, r, AViewInfo);
    style.Exclude(fsBold);
    ACanvas->Font()->SetStyle(style);
    ADone = true;
  }

  void PreviewBandedViewCustomDrawFooterCell(TcxGridTableView*, TcxCanvas* ACanvas,
                                             TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
    DrawFooterCell(ACanvas, AViewInfo->Bounds, AViewInfo);
    ADone = true;
  }

  // Serves the banded column and the card row alike. The background comes from the banded view's
  // content style in both cases; that view exists from the constructor on, and both views use the
  // same style for their content.
  void IsSUVModelCustomDrawCell(TcxCustomGridTableView*, TcxCanvas* ACanvas,
                                TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone) {
    TcxViewStyleParams content;
    FBanded->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsContent, nullptr, nullptr,
                                     content);
    ACanvas->Brush()->SetColor(content.Color);
    ACanvas->FillRect(AViewInfo->Bounds);
    const int w = CheckGlyphWidth(), h = CheckGlyphHeight();
    const TRect& b = AViewInfo->Bounds;
    // Centres the mark: a cell 30 wide starting at 100 with a mark 13 wide gives x = 100 + (30 -
    // 13) / 2 = 108.
    const int x = b.Left + (b.Width() - w) / 2, y = b.Top + (b.Height() - h) / 2;
    const bool flat = FLink && FLink->OptionsRefinements()->FlatCheckMarks();
    TcxCustomLookAndFeelPainterClass painter = flat ? TcxUltraFlatLookAndFeelPainter::Instance()
                                                    : TcxStandardLookAndFeelPainter::Instance();
    // The mark follows the record's index and not its value. Index 2 is the Audi, the one car
    // whose sample value is false, so reordering the cars means changing UncheckedRecord too.
    const bool checked = AViewInfo->GridRecord()->RecordIndex() != UncheckedRecord;
    painter->DrawCheckButton(ACanvas, TRect(x, y, x + w, y + h), cxbsNormal, checked);
    DrawCellBorders(ACanvas, AViewInfo);
    ADone = true;
  }

  void VendorLogoCustomDrawCell(TcxCustomGridTableView*, TcxCanvas* ACanvas,
                                TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone) {
    // Returning without setting ADone leaves the cell to the grid, which then draws the logo
    // picture.
    if (!FLink || !FLink->OptionsRefinements()->DisplayGraphicsAsText()) return;
    // DrawCellText takes its text from the cell, so the replacement text is put there for the call
    // and the cell's own text is restored straight after.
    const AnsiString kept = AViewInfo->Text;
    AViewInfo->Text = FLink->OptionsRefinements()->GraphicsText();
    DrawCellText(ACanvas, AViewInfo->GetContentBounds(), AViewInfo);
    AViewInfo->Text = kept;
    DrawCellBorders(ACanvas, AViewInfo);
    ADone = true;
  }

  // Not owned and possibly null; each method that reads it checks first.
  TdxGridReportLink* FLink = nullptr;
  TcxStyleRepository* FStyles = nullptr;
  TcxStyle *styleBandHeaders = nullptr, *styleStandard = nullptr, *stylePreview = nullptr,
           *styleCardShadow = nullptr;
  TcxGrid* FGrid = nullptr;
  TcxGridLevel* FLevel = nullptr;
  TcxGridBandedTableView* FBanded = nullptr;
  // Null until CreateCardView is called; FBanded, in contrast, is set by the constructor and not
  // replaced.
  TcxGridCardView2* FCards = nullptr;
  TcxGridBandedColumn *colVendorName = nullptr, *colVendorLogo = nullptr,
                      *colVendorCountry = nullptr, *colCarModel = nullptr, *colIsSUVModel = nullptr;
  TcxDataSummaryItem *FCountSummary = nullptr, *FGroupCountSummary = nullptr;
};

} // namespace

// The caller owns the returned preview, while the grid, level and styles inside it belong to
// AOwner.
std::unique_ptr<TdxGridLinkDesignPreview> TdxGridLinkDesignPreview::Create(TComponent* AOwner,
                                                                           TWinControl* AParent) {
  return std::make_unique<TPreview>(AOwner, AParent);
}
