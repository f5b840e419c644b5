// The grid report link's designer form: its pages, the controls bound to the link's options,
// the enabling rules and the warning pane. The link and the preview grid are reached through
// dxGridLnkDesign_internal.h (this unit includes no grid header).

#include "printing/gridlink/dxGridLnkDesign.h"

#include "platform/classes/ResStrings.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/gridlink/dxGridLnkDesign_internal.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDlgControls.h"

IMPLEMENT_CLASS_FACTORY(TdxfmGridReportLinkDesignWindow, TStandarddxReportLinkDesignWindow)

RESOURCESTRING(sdxGridDsgnPreviewWindow, "Previe&w")
RESOURCESTRING(sdxGridDsgnView, "View")
RESOURCESTRING(sdxGridDsgnShow, "Show")
RESOURCESTRING(sdxGridDsgnCaption, "&Caption")
RESOURCESTRING(sdxGridDsgnBands, "&Bands")
RESOURCESTRING(sdxGridDsgnHeaders, "H&eaders")
RESOURCESTRING(sdxGridDsgnFooters, "Foote&rs")
RESOURCESTRING(sdxGridDsgnGroupFooters, "&Group Footers")
RESOURCESTRING(sdxGridDsgnExpandButtons, "E&xpand Buttons")
RESOURCESTRING(sdxGridDsgnFilterBar, "&Filter Bar")
RESOURCESTRING(sdxGridDsgnOnEveryPage, "On Every Page")
RESOURCESTRING(sdxGridDsgnBehaviors, "Behaviors")
RESOURCESTRING(sdxGridDsgnSelection, "Selection")
RESOURCESTRING(sdxGridDsgnProcessSelection, "Process &Selection")
RESOURCESTRING(sdxGridDsgnProcessExactSelection, "Process E&xact Selection")
RESOURCESTRING(sdxGridDsgnExpanding, "Expanding")
RESOURCESTRING(sdxGridDsgnGroups, "&Groups")
RESOURCESTRING(sdxGridDsgnDetails, "&Details")
RESOURCESTRING(sdxGridDsgnStartFromActiveDetails, "Start from Active Details")
RESOURCESTRING(sdxGridDsgnOnlyActiveDetails, "Only Active Details")
RESOURCESTRING(sdxGridDsgnFormatting, "Formatting")
RESOURCESTRING(sdxGridDsgnLookAndFeel, "Look and Feel")
RESOURCESTRING(sdxGridDsgnRefinements, "Refinements")
RESOURCESTRING(sdxGridDsgnTransparentGraphics, "&Transparent Graphics")
RESOURCESTRING(sdxGridDsgnDisplayGraphicsAsText, "Display Graphic As &Text")
RESOURCESTRING(sdxGridDsgnFlatCheckMarks, "F&lat CheckMarks")
RESOURCESTRING(sdxGridDsgnSizes, "Sizes")
RESOURCESTRING(sdxGridDsgnAutoWidth, "Auto &Width")
RESOURCESTRING(sdxGridDsgnPreview, "Preview")
RESOURCESTRING(sdxGridDsgnOptions, "Options")
RESOURCESTRING(sdxGridDsgnVisible, "&Visible")
RESOURCESTRING(sdxGridDsgnAutoHeight, "A&uto Height")
RESOURCESTRING(sdxGridDsgnMaxLineCount, "&Max Line Count: ")
RESOURCESTRING(sdxGridDsgnCards, "Cards")
RESOURCESTRING(sdxGridDsgnKeepSameWidth, "&Keep Same Width")
RESOURCESTRING(sdxGridDsgnKeepSameHeight, "Keep Same &Height")
RESOURCESTRING(sdxGridDsgnSpacing, "Spacing")
RESOURCESTRING(sdxGridDsgnHorizontal, "H&orizontal:")
RESOURCESTRING(sdxGridDsgnVertical, "V&ertical:")
RESOURCESTRING(sdxGridDsgnFraming, "Framing")
RESOURCESTRING(sdxGridDsgnBorder, "&Border")
RESOURCESTRING(sdxGridDsgnHorzLines, "Hori&zontal Lines")
RESOURCESTRING(sdxGridDsgnVertLines, "&Vertical Lines")
RESOURCESTRING(sdxGridDsgnShadow, "Shadow")
RESOURCESTRING(sdxGridDsgnShadowColor, "Co&lor:")
RESOURCESTRING(sdxGridDsgnShadowDepth, "&Depth:")
RESOURCESTRING(sdxGridDsgnFlat, "Flat")
RESOURCESTRING(sdxGridDsgnStandard, "Standard")
RESOURCESTRING(sdxGridDsgnUltraFlat, "UltraFlat")

namespace {

// The stored layout: the client area, the page control, the preview over its right part.
constexpr int FormWidth = 602, FormHeight = 437;
// On every page: headings at the left, option controls at x = 90, the right end of the group
// lines left of the preview.
constexpr int HeadingX = 8, OptionX = 90, GroupRight = 272, OptionWidth = 180;
constexpr int CheckHeight = 17, RowPitch = 19, EditHeight = 21;

using dxpsdlg::Make;

// A group's picture: a small sheet with a header band and ruled rows, in the dialog colours.
TImage* MakeGroupPicture(TWinControl* Parent, TComponent* Owner, const char* Name, int Top) {
  auto* img = Make<TImage>(Parent, Owner, Name, 20, Top, 48, 32);
  TCanvas* c = img->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, 48, 32));
  c->Brush()->SetColor(clWindow);
  c->FillRect(TRect(4, 2, 44, 30));
  c->Brush()->SetColor(clBtnShadow);
  c->FrameRect(TRect(4, 2, 44, 30));
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(5, 3, 43, 9));
  c->Pen()->SetColor(clBtnShadow);
  for (int y = 14; y < 30; y += 5) {
    c->MoveTo(5, y);
    c->LineTo(43, y);
  }
  c->MoveTo(18, 3);
  c->LineTo(18, 29);
  return img;
}

struct TGroupRows {
  TWinControl* Page;
  TComponent* Owner;
  int Y = 6;
  // A heading with its line and picture; the rows start under it.
  void Heading(TLabel*& ALabel, const char* ALabelName, TBevel*& ABevel, const char* ABevelName,
               const char* APictureName, TImage** APicture = nullptr) {
    ALabel = Make<TLabel>(Page, Owner, ALabelName, HeadingX, Y, 80, 13);
    ALabel->SetAutoSize(true);
    ABevel = Make<TBevel>(Page, Owner, ABevelName, HeadingX + 90, Y + 7, GroupRight - 98, 2);
    ABevel->SetShape(bsTopLine);
    TImage* img = MakeGroupPicture(Page, Owner, APictureName, Y + 20);
    if (APicture) *APicture = img;
    Y += 20;
  }
  TCheckBox* Check(const char* AName, int ATag, TNotifyEvent AClick) {
    auto* c = Make<TCheckBox>(Page, Owner, AName, OptionX, Y, OptionWidth, CheckHeight);
    c->SetTag(ATag);
    c->SetOnClick(AClick);
    Y += RowPitch;
    return c;
  }
  // The end of a group: the next heading follows after a gap.
  void EndGroup(int AMinHeight = 0) { Y = std::max(Y, AMinHeight) + 12; }
};

void SetCheck(TCheckBox* ACheck, TdxGridReportLink* ALink, TdxGridDesignGroup AGroup) {
  ACheck->SetChecked(dxGridDesignGetOption(ALink, AGroup, int(ACheck->Tag())));
}

} // namespace

TdxfmGridReportLinkDesignWindow::TdxfmGridReportLinkDesignWindow(TComponent* AOwner)
    : TStandarddxReportLinkDesignWindow(AOwner) {
  SetHelpContext(0);
  SetClientWidth(FormWidth);
  SetClientHeight(FormHeight);
  CreatePages();
  CreateControls();
  PlaceButtons();
  ActivatePage();
}

TdxfmGridReportLinkDesignWindow::~TdxfmGridReportLinkDesignWindow() = default;

void TdxfmGridReportLinkDesignWindow::CreatePages() {
  PageControl1 = Make<TPageControl>(this, this, "PageControl1", 4, 4, 594, 397);
  PageControl1->SetOnChange(MakeEvent<&TdxfmGridReportLinkDesignWindow::PageControl1Change>(this));
  auto page = [&](const char* AName) {
    auto* t = new TTabSheet(this);
    t->SetName(AName);
    t->SetPageControl(PageControl1);
    return t;
  };
  tshView = page("tshView");
  tshBehaviors = page("tshBehaviors");
  tshFormatting = page("tshFormatting");
  tshPreview = page("tshPreview");
  tshCards = page("tshCards");

  // View
  TGroupRows v{tshView, this};
  v.Heading(lblShow, "lblShow", bvlShow, "bvlShow", "imgShow");
  const TNotifyEvent view = MakeEvent<&TdxfmGridReportLinkDesignWindow::OptionsViewClick>(this);
  chbxShowCaptions = v.Check("chbxShowCaptions", 0, view);
  chbxShowBands = v.Check("chbxShowBands", 1, view);
  chbxShowHeaders = v.Check("chbxShowHeaders", 2, view);
  chbxShowFooters = v.Check("chbxShowFooters", 3, view);
  chbxShowGroupFooters = v.Check("chbxShowGroupFooters", 4, view);
  chbxShowExpandButtons = v.Check("chbxShowExpandButtons", 5, view);
  chbxShowFilterBar = v.Check("chbxShowFilterBar", 6, view);
  v.EndGroup();
  v.Heading(lblOnEveryPage, "lblOnEveryPage", bvlOnEveryPage, "bvlOnEveryPage", "imgOnEveryPage");
  const TNotifyEvent oep =
      MakeEvent<&TdxfmGridReportLinkDesignWindow::OptionsOnEveryPageClick>(this);
  chbxCaptionsOnEveryPage = v.Check("chbxCaptionsOnEveryPage", 0, oep);
  chbxBandsOnEveryPage = v.Check("chbxBandsOnEveryPage", 1, oep);
  chbxHeadersOnEveryPage = v.Check("chbxHeadersOnEveryPage", 2, oep);
  chbxFootersOnEveryPage = v.Check("chbxFootersOnEveryPage", 3, oep);
  chbxFilterBarOnEveryPage = v.Check("chbxFilterBarOnEveryPage", 4, oep);
  bvlWarningHost = Make<TBevel>(tshView, this, "bvlWarningHost", 4, 287, 269, 77);
  bvlWarningHost->SetVisible(false);

  // Behaviors
  TGroupRows b{tshBehaviors, this};
  b.Heading(lblSelection, "lblSelection", bvlSelection, "bvlSelection", "imgSelection");
  const TNotifyEvent sel = MakeEvent<&TdxfmGridReportLinkDesignWindow::OptionsSelectionClick>(this);
  chbxProcessSelection = b.Check("chbxProcessSelection", 0, sel);
  chbxProcessExactSelection = b.Check("chbxProcessExactSelection", 1, sel);
  b.EndGroup(b.Y + 14);
  b.Heading(lblExpanding, "lblExpanding", bvlExpanding, "bvlExpanding", "imgExpanding");
  const TNotifyEvent exp = MakeEvent<&TdxfmGridReportLinkDesignWindow::OptionsExpandingClick>(this);
  chbxExpandGroupRows = b.Check("chbxExpandGroupRows", 0, exp);
  chbxExpandMasterRows = b.Check("chbxExpandMasterRows", 1, exp);
  b.EndGroup(b.Y + 14);
  b.Heading(lblDetails, "lblDetails", bvlDetails, "bvlDetails", "imgDetails", &imgDetails);
  const TNotifyEvent det = MakeEvent<&TdxfmGridReportLinkDesignWindow::OptionsDetailsClick>(this);
  chbxStartFromActiveView = b.Check("chbxStartFromActiveView", 0, det);
  chbxOnlyActiveView = b.Check("chbxOnlyActiveView", 1, det);

  // Formatting
  TGroupRows f{tshFormatting, this};
  f.Heading(lblLookAndFeel, "lblLookAndFeel", bvlLookAndFeel, "bvlLookAndFeel", "imgLookAndFeel");
  cbxLookAndFeel = Make<TComboBox>(tshFormatting, this, "cbxLookAndFeel", OptionX, f.Y + 5,
                                   OptionWidth - 40, EditHeight);
  cbxLookAndFeel->SetStyle(csDropDownList);
  cbxLookAndFeel->SetOnChange(
      MakeEvent<&TdxfmGridReportLinkDesignWindow::cbxLookAndFeelClick>(this));
  f.EndGroup(f.Y + 32);
  f.Heading(lblRefinements, "lblRefinements", bvlRefinements, "bvlRefinements", "imgRefinements");
  const TNotifyEvent ref =
      MakeEvent<&TdxfmGridReportLinkDesignWindow::OptionsRefinementClick>(this);
  chbxTransparentGraphics = f.Check("chbxTransparentGraphics", 0, ref);
  chbxDisplayGraphicsAsText = f.Check("chbxDisplayGraphicsAsText", 1, ref);
  chbxFlatCheckMarks = f.Check("chbxFlatCheckMarks", 2, ref);
  f.EndGroup();
  f.Heading(lblGridSize, "lblGridSize", bvlGridSize, "bvlGridSize", "imgGridSize");
  chbxGridAutoWidth =
      f.Check("chbxGridAutoWidth", 0,
              MakeEvent<&TdxfmGridReportLinkDesignWindow::chbxGridAutoWidthClick>(this));

  // Preview
  TGroupRows p{tshPreview, this};
  p.Heading(lblPreviewOptions, "lblPreviewOptions", bvlPreviewOptions, "bvlPreviewOptions",
            "imgPreviewOptions");
  chbxPreviewVisible =
      p.Check("chbxPreviewVisible", 0,
              MakeEvent<&TdxfmGridReportLinkDesignWindow::chbxPreviewVisibleClick>(this));
  chbxPreviewAutoHeight =
      p.Check("chbxPreviewAutoHeight", 1,
              MakeEvent<&TdxfmGridReportLinkDesignWindow::chbxPreviewAutoHeightClick>(this));
  lblPreviewMaxLineCount =
      Make<TLabel>(tshPreview, this, "lblPreviewMaxLineCount", OptionX, p.Y + 7, 96, 13);
  bvlPreviewMaxLineCountHost = Make<TBevel>(tshPreview, this, "bvlPreviewMaxLineCountHost",
                                            OptionX + 100, p.Y + 3, 60, EditHeight);

  // Cards
  TGroupRows c{tshCards, this};
  c.Heading(lblCardSizes, "lblCardSizes", bvlCardSizes, "bvlCardSizes", "imgCardSizes");
  const TNotifyEvent cards = MakeEvent<&TdxfmGridReportLinkDesignWindow::OptionsCardsClick>(this);
  chbxCardsAutoWidth = c.Check("chbxCardsAutoWidth", 0, cards);
  chbxCardsKeepSameWidth = c.Check("chbxCardsKeepSameWidth", 1, cards);
  chbxCardsKeepSameHeight = c.Check("chbxCardsKeepSameHeight", 2, cards);
  c.EndGroup();
  c.Heading(lblCardSpacing, "lblCardSpacing", bvlCardSpacing, "bvlCardSpacing", "imgCardSpacing");
  auto valueRow = [&](TLabel*& ALabel, const char* ALabelName, TBevel*& AHost,
                      const char* AHostName, int AEditWidth) {
    ALabel = Make<TLabel>(tshCards, this, ALabelName, OptionX, c.Y + 4, 64, 13);
    AHost = Make<TBevel>(tshCards, this, AHostName, OptionX + 66, c.Y, AEditWidth, EditHeight);
    c.Y += EditHeight + 4;
  };
  valueRow(lblCardSpaceHorz, "lblCardSpaceHorz", bvlCardSpaceHorzHost, "bvlCardSpaceHorzHost", 60);
  valueRow(lblCardSpaceVert, "lblCardSpaceVert", bvlCardSpaceVertHost, "bvlCardSpaceVertHost", 60);
  c.EndGroup();
  c.Heading(lblCardFraming, "lblCardFraming", bvlCardFraming, "bvlCardFraming", "imgCardFraming");
  chbxCardsBorder = c.Check("chbxCardsBorder", 3, cards);
  chbxCardsHorzLines = c.Check("chbxCardsHorzLines", 4, cards);
  chbxCardsVertLines = c.Check("chbxCardsVertLines", 5, cards);
  c.EndGroup();
  c.Heading(lblCardShadow, "lblCardShadow", bvlCardShadow, "bvlCardShadow", "imgCardShadow");
  valueRow(lblCardShadowColor, "lblCardShadowColor", bvlCardShadowColorHost,
           "bvlCardShadowColorHost", GroupRight - OptionX - 66);
  valueRow(lblCardShadowDepth, "lblCardShadowDepth", bvlCardShadowDepthHost,
           "bvlCardShadowDepthHost", 60);
  for (TBevel* host : {bvlPreviewMaxLineCountHost, bvlCardSpaceHorzHost, bvlCardSpaceVertHost,
                       bvlCardShadowColorHost, bvlCardShadowDepthHost})
    host->SetVisible(false);

  // The preview over the page control's right part, on every page.
  // The preview's label stands on a plain panel of its own: drawn on the form, it would lie
  // under the page control's window.
  auto* previewCaption = Make<TPanel>(this, this, "pnlPreviewCaption", 286, 28, 120, 15);
  previewCaption->SetBevelInner(bvNone);
  previewCaption->SetBevelOuter(bvNone);
  previewCaption->SetCaption("");
  lblPreviewWindow = Make<TLabel>(previewCaption, this, "lblPreviewWindow", 0, 1, 120, 13);
  pnlPreview = Make<TPanel>(this, this, "pnlPreview", 287, 44, 303, 348);
  pnlPreview->SetBevelInner(bvNone);
  pnlPreview->SetBevelOuter(bvLowered);
  pnlPreview->SetColor(clWindow);
  pnlPreview->SetCaption("");
  FPreview = TdxGridLinkDesignPreview::Create(this, pnlPreview);
  lblPreviewWindow->SetFocusControl(FPreview->Grid());
  PageControl1->SetActivePage(tshFormatting);
}

void TdxfmGridReportLinkDesignWindow::CreateControls() {
  // Each edit stands at its host's place, its label focusing it, next in the tab order after
  // the control before it.
  auto spin = [&](TBevel* AHost, const char* AName, TLabel* ALabel, TWinControl* AAfter, int AMax,
                  int ADefault, TNotifyEvent AChanged) {
    auto* e = Make<TdxPSSpinEdit>(AHost->Parent(), this, AName, AHost->Left(), AHost->Top(),
                                  AHost->Width(), AHost->Height());
    e->SetValueType(svtInteger);
    e->SetCheckBounds(true);
    e->SetMinValue(0);
    e->SetMaxValue(AMax);
    e->SetDefaultValue(ADefault);
    e->SetAsInteger(ADefault);
    e->SetTabOrder(AAfter->TabOrder() + 1);
    ALabel->SetFocusControl(e);
    e->SetOnChange(AChanged);
    return e;
  };
  sePreviewMaxLineCount =
      spin(bvlPreviewMaxLineCountHost, "sePreviewMaxLineCount", lblPreviewMaxLineCount,
           chbxPreviewAutoHeight, 1000, 0,
           MakeEvent<&TdxfmGridReportLinkDesignWindow::PreviewMaxLineCountChanged>(this));
  seCardSpaceHorz =
      spin(bvlCardSpaceHorzHost, "seCardSpaceHorz", lblCardSpaceHorz, chbxCardsKeepSameHeight, 20,
           4, MakeEvent<&TdxfmGridReportLinkDesignWindow::CardSpaceHorzChanged>(this));
  seCardSpaceVert =
      spin(bvlCardSpaceVertHost, "seCardSpaceVert", lblCardSpaceVert, seCardSpaceHorz, 20, 4,
           MakeEvent<&TdxfmGridReportLinkDesignWindow::CardSpaceVertChanged>(this));
  ccbxCardShadowColor = Make<TdxPSColorCombo>(
      tshCards, this, "ccbxCardShadowColor", bvlCardShadowColorHost->Left(),
      bvlCardShadowColorHost->Top(), bvlCardShadowColorHost->Width(), EditHeight);
  ccbxCardShadowColor->SetColorTypes({ctPure});
  ccbxCardShadowColor->SetShowColorName(true);
  ccbxCardShadowColor->SetShowAutoColor(true);
  ccbxCardShadowColor->SetAutoColor(clBlack);
  ccbxCardShadowColor->SetTabOrder(chbxCardsVertLines->TabOrder() + 1);
  lblCardShadowColor->SetFocusControl(ccbxCardShadowColor);
  ccbxCardShadowColor->SetOnChange(
      MakeEvent<&TdxfmGridReportLinkDesignWindow::CardShadowColorChanged>(this));
  seCardShadowDepth =
      spin(bvlCardShadowDepthHost, "seCardShadowDepth", lblCardShadowDepth, ccbxCardShadowColor, 15,
           4, MakeEvent<&TdxfmGridReportLinkDesignWindow::CardShadowDepthChanged>(this));
  wpIncorrectOnEveryPageState = Make<TdxPSWarningPane>(
      tshView, this, "wpIncorrectOnEveryPageState", bvlWarningHost->Left(), bvlWarningHost->Top(),
      bvlWarningHost->Width(), bvlWarningHost->Height());
}

TdxGridReportLink* TdxfmGridReportLinkDesignWindow::GetReportLink() const {
  return dxGridDesignLinkOf(ReportLink());
}

int TdxfmGridReportLinkDesignWindow::PageCount() const { return PageControl1->PageCount(); }

int TdxfmGridReportLinkDesignWindow::ActivePageIndex() const {
  return PageControl1->ActivePageIndex();
}

void TdxfmGridReportLinkDesignWindow::SetActivePageIndex(int Value) {
  const int count = PageCount();
  if (count == 0) return;
  PageControl1->SetActivePageIndex(std::clamp(Value, 0, count - 1));
}

void TdxfmGridReportLinkDesignWindow::ActivatePage() {
  TTabSheet* active = PageControl1->ActivePage();
  if (active && active->TabIndex() >= 0) SetActivePageIndex(active->TabIndex());
}

bool TdxfmGridReportLinkDesignWindow::PreviewShowsCardView() const {
  return FPreview->CardViewShown();
}

void TdxfmGridReportLinkDesignWindow::PlaceSeparator(TLabel* ALabel, TBevel* ABevel) {
  const int right = ABevel->Left() + ABevel->Width();
  const int left = ALabel->Left() + ALabel->Width() + 10;
  ABevel->SetBounds(left, ABevel->Top(), std::max(0, right - left), ABevel->Height());
}

void TdxfmGridReportLinkDesignWindow::LoadStrings() {
  TStandarddxReportLinkDesignWindow::LoadStrings();
  if (!PageControl1) return; // the base constructor's call: no page made yet
  auto text = [](const TResStringRec* R) { return LoadResString(R); };
  auto plain = [](const TResStringRec* R) { return RemoveAccelChars(LoadResString(R)); };
  auto heading = [&](TLabel* L, TBevel* B, const TResStringRec* R) {
    L->SetCaption(text(R));
    PlaceSeparator(L, B);
  };
  lblPreviewWindow->SetCaption(text(&sdxGridDsgnPreviewWindow));

  tshView->SetCaption(text(&sdxGridDsgnView));
  heading(lblShow, bvlShow, &sdxGridDsgnShow);
  chbxShowCaptions->SetCaption(text(&sdxGridDsgnCaption));
  chbxShowBands->SetCaption(text(&sdxGridDsgnBands));
  chbxShowHeaders->SetCaption(text(&sdxGridDsgnHeaders));
  chbxShowFooters->SetCaption(text(&sdxGridDsgnFooters));
  chbxShowGroupFooters->SetCaption(text(&sdxGridDsgnGroupFooters));
  chbxShowExpandButtons->SetCaption(text(&sdxGridDsgnExpandButtons));
  chbxShowFilterBar->SetCaption(text(&sdxGridDsgnFilterBar));
  heading(lblOnEveryPage, bvlOnEveryPage, &sdxGridDsgnOnEveryPage);
  chbxCaptionsOnEveryPage->SetCaption(plain(&sdxGridDsgnCaption));
  chbxBandsOnEveryPage->SetCaption(plain(&sdxGridDsgnBands));
  chbxHeadersOnEveryPage->SetCaption(plain(&sdxGridDsgnHeaders));
  chbxFootersOnEveryPage->SetCaption(plain(&sdxGridDsgnFooters));
  chbxFilterBarOnEveryPage->SetCaption(plain(&sdxGridDsgnFilterBar));

  tshBehaviors->SetCaption(text(&sdxGridDsgnBehaviors));
  heading(lblSelection, bvlSelection, &sdxGridDsgnSelection);
  chbxProcessSelection->SetCaption(text(&sdxGridDsgnProcessSelection));
  chbxProcessExactSelection->SetCaption(text(&sdxGridDsgnProcessExactSelection));
  heading(lblExpanding, bvlExpanding, &sdxGridDsgnExpanding);
  chbxExpandGroupRows->SetCaption(text(&sdxGridDsgnGroups));
  chbxExpandMasterRows->SetCaption(text(&sdxGridDsgnDetails));
  lblDetails->SetCaption(plain(&sdxGridDsgnDetails));
  PlaceSeparator(lblDetails, bvlDetails);
  chbxStartFromActiveView->SetCaption(text(&sdxGridDsgnStartFromActiveDetails));
  chbxOnlyActiveView->SetCaption(text(&sdxGridDsgnOnlyActiveDetails));

  tshFormatting->SetCaption(text(&sdxGridDsgnFormatting));
  heading(lblLookAndFeel, bvlLookAndFeel, &sdxGridDsgnLookAndFeel);
  heading(lblRefinements, bvlRefinements, &sdxGridDsgnRefinements);
  chbxTransparentGraphics->SetCaption(text(&sdxGridDsgnTransparentGraphics));
  chbxDisplayGraphicsAsText->SetCaption(plain(&sdxGridDsgnDisplayGraphicsAsText));
  chbxFlatCheckMarks->SetCaption(text(&sdxGridDsgnFlatCheckMarks));
  heading(lblGridSize, bvlGridSize, &sdxGridDsgnSizes);
  chbxGridAutoWidth->SetCaption(text(&sdxGridDsgnAutoWidth));
  // The list's items carry their look-and-feel kinds.
  const TResStringRec* kinds[dxGridDesignLookAndFeelCount] = {
      &sdxGridDsgnFlat, &sdxGridDsgnStandard, &sdxGridDsgnUltraFlat};
  const int selected = cbxLookAndFeel->ItemIndex();
  cbxLookAndFeel->Items()->Clear();
  for (int i = 0; i < dxGridDesignLookAndFeelCount; ++i)
    cbxLookAndFeel->Items()->AddObject(
        text(kinds[i]), reinterpret_cast<TObject*>(intptr_t(dxGridDesignLookAndFeelKind(i))));
  cbxLookAndFeel->SetItemIndex(selected);

  tshPreview->SetCaption(text(&sdxGridDsgnPreview));
  heading(lblPreviewOptions, bvlPreviewOptions, &sdxGridDsgnOptions);
  chbxPreviewVisible->SetCaption(text(&sdxGridDsgnVisible));
  chbxPreviewAutoHeight->SetCaption(text(&sdxGridDsgnAutoHeight));
  lblPreviewMaxLineCount->SetCaption(text(&sdxGridDsgnMaxLineCount));

  tshCards->SetCaption(text(&sdxGridDsgnCards));
  heading(lblCardSizes, bvlCardSizes, &sdxGridDsgnSizes);
  chbxCardsAutoWidth->SetCaption(text(&sdxGridDsgnAutoWidth));
  chbxCardsKeepSameWidth->SetCaption(text(&sdxGridDsgnKeepSameWidth));
  chbxCardsKeepSameHeight->SetCaption(text(&sdxGridDsgnKeepSameHeight));
  heading(lblCardSpacing, bvlCardSpacing, &sdxGridDsgnSpacing);
  lblCardSpaceHorz->SetCaption(text(&sdxGridDsgnHorizontal));
  lblCardSpaceVert->SetCaption(text(&sdxGridDsgnVertical));
  heading(lblCardFraming, bvlCardFraming, &sdxGridDsgnFraming);
  chbxCardsBorder->SetCaption(text(&sdxGridDsgnBorder));
  chbxCardsHorzLines->SetCaption(text(&sdxGridDsgnHorzLines));
  chbxCardsVertLines->SetCaption(text(&sdxGridDsgnVertLines));
  heading(lblCardShadow, bvlCardShadow, &sdxGridDsgnShadow);
  lblCardShadowColor->SetCaption(text(&sdxGridDsgnShadowColor));
  lblCardShadowDepth->SetCaption(text(&sdxGridDsgnShadowDepth));
}

void TdxfmGridReportLinkDesignWindow::LoadLinkOptions() {
  TStandarddxReportLinkDesignWindow::LoadLinkOptions();
  TdxGridReportLink* link = GetReportLink();
  FPreview->SetReportLink(link);
  FPreview->CreateCardView();
  if (dxGridDesignIsCardView(link)) PageControl1->SetActivePage(tshCards);
  InitializePreviewGrid();
  FPreview->LoadSampleData();

  using G = TdxGridDesignGroup;
  for (TCheckBox* c : {chbxShowCaptions, chbxShowBands, chbxShowHeaders, chbxShowFooters,
                       chbxShowGroupFooters, chbxShowExpandButtons, chbxShowFilterBar})
    SetCheck(c, link, G::View);
  for (TCheckBox* c : {chbxCaptionsOnEveryPage, chbxBandsOnEveryPage, chbxHeadersOnEveryPage,
                       chbxFootersOnEveryPage, chbxFilterBarOnEveryPage})
    SetCheck(c, link, G::OnEveryPage);
  SetCheck(chbxProcessSelection, link, G::Selection);
  SetCheck(chbxProcessExactSelection, link, G::Selection);
  SetCheck(chbxExpandGroupRows, link, G::Expanding);
  SetCheck(chbxExpandMasterRows, link, G::Expanding);
  SetCheck(chbxStartFromActiveView, link, G::Details);
  SetCheck(chbxOnlyActiveView, link, G::Details);
  for (TCheckBox* c : {chbxTransparentGraphics, chbxDisplayGraphicsAsText, chbxFlatCheckMarks})
    SetCheck(c, link, G::Refinements);
  SetCheck(chbxGridAutoWidth, link, G::Size);
  SetCheck(chbxPreviewVisible, link, G::Preview);
  SetCheck(chbxPreviewAutoHeight, link, G::Preview);
  for (TCheckBox* c : {chbxCardsAutoWidth, chbxCardsKeepSameWidth, chbxCardsKeepSameHeight,
                       chbxCardsBorder, chbxCardsHorzLines, chbxCardsVertLines})
    SetCheck(c, link, G::Cards);

  using V = TdxGridDesignValue;
  const int kind = dxGridDesignGetValue(link, V::LookAndFeelKind);
  cbxLookAndFeel->SetItemIndex(-1);
  for (int i = 0; i < cbxLookAndFeel->Items()->Count(); ++i)
    if (reinterpret_cast<intptr_t>(cbxLookAndFeel->Items()->Objects(i)) == kind)
      cbxLookAndFeel->SetItemIndex(i);
  sePreviewMaxLineCount->SetAsInteger(dxGridDesignGetValue(link, V::PreviewMaxLineCount));
  seCardSpaceHorz->SetAsInteger(dxGridDesignGetValue(link, V::CardSpaceHorz));
  seCardSpaceVert->SetAsInteger(dxGridDesignGetValue(link, V::CardSpaceVert));
  ccbxCardShadowColor->SetColorValue(TColor(dxGridDesignGetValue(link, V::CardShadowColor)));
  seCardShadowDepth->SetAsInteger(dxGridDesignGetValue(link, V::CardShadowDepth));
}

void TdxfmGridReportLinkDesignWindow::InitializePreviewGrid() {
  FPreview->InitializePreviewGrid(PageControl1->ActivePage() == tshCards);
}

void TdxfmGridReportLinkDesignWindow::UpdateControlsState() {
  TStandarddxReportLinkDesignWindow::UpdateControlsState();
  if (!PageControl1) return;
  TdxGridReportLink* link = GetReportLink();
  if (dxGridDesignHasPrintedView(link)) {
    using P = TdxGridDesignPart;
    auto has = [&](P APart) { return dxGridDesignSupports(link, APart); };
    chbxShowBands->SetEnabled(has(P::Band));
    chbxBandsOnEveryPage->SetEnabled(has(P::Band));
    chbxShowExpandButtons->SetEnabled(has(P::ExpandButton));
    chbxShowFooters->SetEnabled(has(P::Footer));
    chbxFootersOnEveryPage->SetEnabled(has(P::Footer));
    chbxShowGroupFooters->SetEnabled(has(P::GroupFooter));
    chbxShowHeaders->SetEnabled(has(P::Header));
    chbxHeadersOnEveryPage->SetEnabled(has(P::Header));
    chbxCaptionsOnEveryPage->SetEnabled(has(P::LevelCaption));
    chbxFilterBarOnEveryPage->SetEnabled(has(P::FilterBar));
    chbxExpandGroupRows->SetEnabled(has(P::Grouping));
    chbxExpandMasterRows->SetEnabled(has(P::Details));
    const bool preview = has(P::Preview);
    chbxPreviewVisible->SetEnabled(preview);
    chbxPreviewAutoHeight->SetEnabled(preview);
    sePreviewMaxLineCount->SetEnabled(preview);
    const bool details = LinkIsDesigning(ReportLink()) || dxGridDesignIsMasterDetailView(link);
    lblDetails->SetVisible(details);
    bvlDetails->SetVisible(details);
    imgDetails->SetVisible(details);
    chbxStartFromActiveView->SetVisible(details);
    chbxOnlyActiveView->SetVisible(details);
    chbxOnlyActiveView->SetEnabled(chbxStartFromActiveView->Checked());
  }
  chbxProcessExactSelection->SetEnabled(chbxProcessSelection->Checked());
  chbxCardsKeepSameWidth->SetEnabled(chbxCardsAutoWidth->Checked());
  UpdateWarningPane();
}

void TdxfmGridReportLinkDesignWindow::UpdateWarningPane() {
  const AnsiString text = dxGridDesignConflictText(GetReportLink());
  wpIncorrectOnEveryPageState->SetStateAndText(!text.empty(), text);
}

void TdxfmGridReportLinkDesignWindow::UpdatePreview() {
  TStandarddxReportLinkDesignWindow::UpdatePreview();
  FPreview->Update();
}

// ---------------------------------------------------------------------------------------------
// Handlers

namespace {

// Sets the option of the check box's tag in its group; false (and nothing done) while the
// controls are being filled.
bool SetGroupOption(TdxfmGridReportLinkDesignWindow* AForm, TdxGridDesignGroup AGroup,
                    TObject* ASender) {
  if (AForm->IsControlsUpdateLocked()) return false;
  auto* check = static_cast<TCheckBox*>(ASender);
  dxGridDesignSetOption(AForm->GetReportLink(), AGroup, int(check->Tag()), check->Checked());
  AForm->SetModified(true);
  return true;
}

// The edit's value within its bounds: a typed value is checked only when the edit is left.
int BoundedValue(TdxPSSpinEdit* AEdit) { return int(AEdit->CheckValue(AEdit->AsInteger())); }

bool SetValue(TdxfmGridReportLinkDesignWindow* AForm, TdxGridDesignValue AValue, int AData) {
  if (AForm->IsControlsUpdateLocked()) return false;
  dxGridDesignSetValue(AForm->GetReportLink(), AValue, AData);
  AForm->SetModified(true);
  return true;
}

} // namespace

void TdxfmGridReportLinkDesignWindow::OptionsViewClick(TObject* Sender) {
  if (SetGroupOption(this, TdxGridDesignGroup::View, Sender)) UpdatePreview();
}

void TdxfmGridReportLinkDesignWindow::OptionsOnEveryPageClick(TObject* Sender) {
  SetGroupOption(this, TdxGridDesignGroup::OnEveryPage, Sender);
}

void TdxfmGridReportLinkDesignWindow::OptionsSelectionClick(TObject* Sender) {
  SetGroupOption(this, TdxGridDesignGroup::Selection, Sender);
}

void TdxfmGridReportLinkDesignWindow::OptionsExpandingClick(TObject* Sender) {
  SetGroupOption(this, TdxGridDesignGroup::Expanding, Sender);
}

void TdxfmGridReportLinkDesignWindow::OptionsRefinementClick(TObject* Sender) {
  if (SetGroupOption(this, TdxGridDesignGroup::Refinements, Sender)) UpdatePreview();
}

void TdxfmGridReportLinkDesignWindow::chbxGridAutoWidthClick(TObject* Sender) {
  SetGroupOption(this, TdxGridDesignGroup::Size, Sender);
}

void TdxfmGridReportLinkDesignWindow::OptionsDetailsClick(TObject* Sender) {
  SetGroupOption(this, TdxGridDesignGroup::Details, Sender);
}

void TdxfmGridReportLinkDesignWindow::OptionsCardsClick(TObject* Sender) {
  SetGroupOption(this, TdxGridDesignGroup::Cards, Sender);
  // Also while the controls are being filled: the preview cards follow the framing boxes.
  FPreview->SetCardFraming(chbxCardsBorder->Checked(), chbxCardsHorzLines->Checked(),
                           chbxCardsVertLines->Checked());
}

void TdxfmGridReportLinkDesignWindow::chbxPreviewVisibleClick(TObject* Sender) {
  if (SetGroupOption(this, TdxGridDesignGroup::Preview, Sender)) UpdatePreview();
}

void TdxfmGridReportLinkDesignWindow::chbxPreviewAutoHeightClick(TObject* Sender) {
  SetGroupOption(this, TdxGridDesignGroup::Preview, Sender);
}

void TdxfmGridReportLinkDesignWindow::cbxLookAndFeelClick(TObject*) {
  const int i = cbxLookAndFeel->ItemIndex();
  if (i < 0) return;
  const int kind = int(reinterpret_cast<intptr_t>(cbxLookAndFeel->Items()->Objects(i)));
  if (SetValue(this, TdxGridDesignValue::LookAndFeelKind, kind)) UpdatePreview();
}

void TdxfmGridReportLinkDesignWindow::PreviewMaxLineCountChanged(TObject*) {
  SetValue(this, TdxGridDesignValue::PreviewMaxLineCount, BoundedValue(sePreviewMaxLineCount));
}

void TdxfmGridReportLinkDesignWindow::CardSpaceHorzChanged(TObject*) {
  SetValue(this, TdxGridDesignValue::CardSpaceHorz, BoundedValue(seCardSpaceHorz));
}

void TdxfmGridReportLinkDesignWindow::CardSpaceVertChanged(TObject*) {
  SetValue(this, TdxGridDesignValue::CardSpaceVert, BoundedValue(seCardSpaceVert));
}

void TdxfmGridReportLinkDesignWindow::CardShadowColorChanged(TObject*) {
  const TColor color = ccbxCardShadowColor->ColorValue();
  if (SetValue(this, TdxGridDesignValue::CardShadowColor, int(color)))
    FPreview->SetCardShadowColor(color);
}

void TdxfmGridReportLinkDesignWindow::CardShadowDepthChanged(TObject*) {
  const int depth = BoundedValue(seCardShadowDepth);
  if (SetValue(this, TdxGridDesignValue::CardShadowDepth, depth))
    FPreview->SetCardShadowDepth(depth);
}

void TdxfmGridReportLinkDesignWindow::rbCardShadowPositionClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  if (c) SetValue(this, TdxGridDesignValue::CardShadowPosition, int(c->Tag()));
}

void TdxfmGridReportLinkDesignWindow::PageControl1Change(TObject*) {
  // A card view keeps its cards on every page.
  if (dxGridDesignIsCardView(GetReportLink())) return;
  if (FPreview->ShowCardView(PageControl1->ActivePage() == tshCards)) FPreview->LoadSampleData();
}
