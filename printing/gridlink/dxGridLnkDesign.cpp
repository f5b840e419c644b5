// The grid report link's designer form: its pages, the controls bound to the link's options,
// the enabling rules and the warning pane. The link and the preview grid are reached through
// dxGridLnkDesign_internal.h (this unit includes no grid header).

#include "printing/gridlink/dxGridLnkDesign.h"

#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/gridlink/dxGridLnkDesign_internal.h"
#include "printing/ui/dxExtCtrls.h"

// The stored form description refers to controls and handlers by name, and this table is where
// those names are matched to the class's fields and methods. A control that the code below uses
// through a field, or a handler the description attaches to an event, therefore has to be listed
// under the identical name. Renaming a member means changing the description with it. Fields that
// find no control stay unset, while most methods here use them without a check.
BEGIN_PUBLISHED(TdxfmGridReportLinkDesignWindow, TStandarddxReportLinkDesignWindow)
  PUBLISH_FIELD(PageControl1)
  PUBLISH_FIELD(tshView)
  PUBLISH_FIELD(tshBehaviors)
  PUBLISH_FIELD(tshFormatting)
  PUBLISH_FIELD(tshPreview)
  PUBLISH_FIELD(tshCards)
  PUBLISH_FIELD(lblPreviewWindow)
  PUBLISH_FIELD(pnlPreview)
  PUBLISH_FIELD(lblShow)
  PUBLISH_FIELD(lblOnEveryPage)
  PUBLISH_FIELD(bvlShow)
  PUBLISH_FIELD(bvlOnEveryPage)
  PUBLISH_FIELD(chbxShowCaptions)
  PUBLISH_FIELD(chbxShowBands)
  PUBLISH_FIELD(chbxShowHeaders)
  PUBLISH_FIELD(chbxShowFooters)
  PUBLISH_FIELD(chbxShowGroupFooters)
  PUBLISH_FIELD(chbxShowExpandButtons)
  PUBLISH_FIELD(chbxShowFilterBar)
  PUBLISH_FIELD(chbxCaptionsOnEveryPage)
  PUBLISH_FIELD(chbxBandsOnEveryPage)
  PUBLISH_FIELD(chbxHeadersOnEveryPage)
  PUBLISH_FIELD(chbxFootersOnEveryPage)
  PUBLISH_FIELD(chbxFilterBarOnEveryPage)
  PUBLISH_FIELD(lblSelection)
  PUBLISH_FIELD(lblExpanding)
  PUBLISH_FIELD(lblDetails)
  PUBLISH_FIELD(bvlSelection)
  PUBLISH_FIELD(bvlExpanding)
  PUBLISH_FIELD(bvlDetails)
  PUBLISH_FIELD(imgDetails)
  PUBLISH_FIELD(chbxProcessSelection)
  PUBLISH_FIELD(chbxProcessExactSelection)
  PUBLISH_FIELD(chbxExpandGroupRows)
  PUBLISH_FIELD(chbxExpandMasterRows)
  PUBLISH_FIELD(chbxStartFromActiveView)
  PUBLISH_FIELD(chbxOnlyActiveView)
  PUBLISH_FIELD(lblLookAndFeel)
  PUBLISH_FIELD(lblRefinements)
  PUBLISH_FIELD(lblGridSize)
  PUBLISH_FIELD(bvlLookAndFeel)
  PUBLISH_FIELD(bvlRefinements)
  PUBLISH_FIELD(bvlGridSize)
  PUBLISH_FIELD(cbxLookAndFeel)
  PUBLISH_FIELD(chbxTransparentGraphics)
  PUBLISH_FIELD(chbxDisplayGraphicsAsText)
  PUBLISH_FIELD(chbxFlatCheckMarks)
  PUBLISH_FIELD(chbxGridAutoWidth)
  PUBLISH_FIELD(lblPreviewOptions)
  PUBLISH_FIELD(lblPreviewMaxLineCount)
  PUBLISH_FIELD(bvlPreviewOptions)
  PUBLISH_FIELD(chbxPreviewVisible)
  PUBLISH_FIELD(chbxPreviewAutoHeight)
  PUBLISH_FIELD(lblCardSizes)
  PUBLISH_FIELD(lblCardSpacing)
  PUBLISH_FIELD(lblCardSpaceHorz)
  PUBLISH_FIELD(lblCardSpaceVert)
  PUBLISH_FIELD(lblCardFraming)
  PUBLISH_FIELD(lblCardShadow)
  PUBLISH_FIELD(lblCardShadowColor)
  PUBLISH_FIELD(lblCardShadowDepth)
  PUBLISH_FIELD(bvlCardSizes)
  PUBLISH_FIELD(bvlCardSpacing)
  PUBLISH_FIELD(bvlCardFraming)
  PUBLISH_FIELD(bvlCardShadow)
  PUBLISH_FIELD(chbxCardsAutoWidth)
  PUBLISH_FIELD(chbxCardsKeepSameWidth)
  PUBLISH_FIELD(chbxCardsKeepSameHeight)
  PUBLISH_FIELD(chbxCardsBorder)
  PUBLISH_FIELD(chbxCardsHorzLines)
  PUBLISH_FIELD(chbxCardsVertLines)
  PUBLISH_FIELD(sePreviewMaxLineCount)
  PUBLISH_FIELD(seCardSpaceHorz)
  PUBLISH_FIELD(seCardSpaceVert)
  PUBLISH_FIELD(ccbxCardShadowColor)
  PUBLISH_FIELD(seCardShadowDepth)
  PUBLISH_FIELD(wpIncorrectOnEveryPageState)
  PUBLISH_METHOD(OptionsViewClick)
  PUBLISH_METHOD(OptionsOnEveryPageClick)
  PUBLISH_METHOD(OptionsSelectionClick)
  PUBLISH_METHOD(OptionsExpandingClick)
  PUBLISH_METHOD(OptionsRefinementClick)
  PUBLISH_METHOD(chbxGridAutoWidthClick)
  PUBLISH_METHOD(OptionsDetailsClick)
  PUBLISH_METHOD(OptionsCardsClick)
  PUBLISH_METHOD(chbxPreviewVisibleClick)
  PUBLISH_METHOD(chbxPreviewAutoHeightClick)
  PUBLISH_METHOD(cbxLookAndFeelClick)
  PUBLISH_METHOD(PreviewMaxLineCountChanged)
  PUBLISH_METHOD(CardSpaceHorzChanged)
  PUBLISH_METHOD(CardSpaceVertChanged)
  PUBLISH_METHOD(CardShadowColorChanged)
  PUBLISH_METHOD(CardShadowDepthChanged)
  PUBLISH_METHOD(rbCardShadowPositionClick)
  PUBLISH_METHOD(PageControl1Change)
END_PUBLISHED(TdxfmGridReportLinkDesignWindow, TStandarddxReportLinkDesignWindow)

USE_FORM_RESOURCE(TdxfmGridReportLinkDesignWindow)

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

// The designer's description names these classes, which the form reader must know by name.
void RegisterGridLinkDesigner() {
  // Has to run before the first designer is constructed, since the constructor reads the
  // description straight away.
  RegisterClasses({TdxPSSpinEdit::StaticClass(), TdxPSColorCombo::StaticClass(),
                   TdxPSWarningPane::StaticClass()});
}

namespace {

// A group's picture: a small sheet with a header band and ruled rows, in the dialog colours.
void DrawGroupPicture(TImage* AImage) {
  // Draws at fixed coordinates in a 48 by 32 area. Each step paints over part of the one before,
  // so the order counts: background, white sheet, frame, header band, then the rules.
  TCanvas* c = AImage->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, 48, 32));
  c->Brush()->SetColor(clWindow);
  c->FillRect(TRect(4, 2, 44, 30));
  c->Brush()->SetColor(clBtnShadow);
  // FrameRect draws its border with the brush, not the pen, which is why the brush colour is
  // changed just before it.
  c->FrameRect(TRect(4, 2, 44, 30));
  c->Brush()->SetColor(clBtnFace);
  // Starts one pixel inside the frame. Right and bottom edges are exclusive, so the band covers x
  // 5 to 42 and y 3 to 8 and leaves the frame at 4 and 43 intact.
  c->FillRect(TRect(5, 3, 43, 9));
  c->Pen()->SetColor(clBtnShadow);
  // Gives rules at y = 14, 19, 24 and 29. The last one falls on the frame's bottom row in the same
  // colour, so three separate rules are seen. LineTo leaves out its end point, so each rule stops
  // at x 42, just short of the frame.
  for (int y = 14; y < 30; y += 5) {
    c->MoveTo(5, y);
    c->LineTo(43, y);
  }
  // One column line at x 18, from the top of the header band down to y 28, just above the bottom
  // frame.
  c->MoveTo(18, 3);
  c->LineTo(18, 29);
}

// The check box's Tag is the option's number within AGroup, the same pairing SetGroupOption uses
// to write it back. Tags come from the form description, so they have to agree with the numbering
// the dxGridDesign functions expect for that group.
void SetCheck(TCheckBox* ACheck, TdxGridReportLink* ALink, TdxGridDesignGroup AGroup) {
  ACheck->SetChecked(dxGridDesignGetOption(ALink, AGroup, int(ACheck->Tag())));
}

} // namespace

// The pages and their controls come from the form's stored description (dxGridLnkDesign.dfm);
// the group pictures and the preview grid are made here.
TdxfmGridReportLinkDesignWindow::TdxfmGridReportLinkDesignWindow(TComponent* AOwner)
    : TStandarddxReportLinkDesignWindow(AOwner) {
  SetHelpContext(0);
  // Creates the controls and fills the published fields. Everything after this line depends on it:
  // CompleteLayout walks the components and uses pnlPreview, and ActivatePage needs PageControl1.
  ReadComponentRes(ClassName(), this);
  CompleteLayout();
  PlaceButtons();
  ActivatePage();
}

TdxfmGridReportLinkDesignWindow::~TdxfmGridReportLinkDesignWindow() = default;

void TdxfmGridReportLinkDesignWindow::CompleteLayout() {
  // Every TImage the form owns at this moment gets the group picture, whatever its name, so an
  // image with a picture of its own can't simply be added to the description. The loop runs before
  // the preview is made and so doesn't reach anything created with it.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* img = dynamic_cast<TImage*>(Components(i))) DrawGroupPicture(img);
  // The preview over the page control's right part, on every page; its label stands on a
  // plain panel of its own: drawn on the form, it would lie under the page control's window.
  FPreview = TdxGridLinkDesignPreview::Create(this, pnlPreview);
  // Lets the accelerator in the label's caption (Alt+W for "Previe&w") move the focus to the
  // preview grid, as a label can't take the focus itself.
  lblPreviewWindow->SetFocusControl(FPreview->Grid());
}

// The base class knows only the general link. The conversion goes through a helper because the
// grid link's class is not defined in this unit, so no cast can be written here.
TdxGridReportLink* TdxfmGridReportLinkDesignWindow::GetReportLink() const {
  return dxGridDesignLinkOf(ReportLink());
}

int TdxfmGridReportLinkDesignWindow::PageCount() const { return PageControl1->PageCount(); }

int TdxfmGridReportLinkDesignWindow::ActivePageIndex() const {
  return PageControl1->ActivePageIndex();
}

// Out-of-range values are pulled to the nearest page: with five pages, 7 becomes 4 and -1 becomes
// 0.
void TdxfmGridReportLinkDesignWindow::SetActivePageIndex(int Value) {
  const int count = PageCount();
  // With no pages the upper bound would be -1, below the lower bound 0, and std::clamp is
  // undefined for such a range.
  if (count == 0) return;
  PageControl1->SetActivePageIndex(std::clamp(Value, 0, count - 1));
}

void TdxfmGridReportLinkDesignWindow::ActivatePage() {
  TTabSheet* active = PageControl1->ActivePage();
  // A page without a tab answers a negative TabIndex. Without this test SetActivePageIndex would
  // clamp it to 0 and jump to the first page.
  if (active && active->TabIndex() >= 0) SetActivePageIndex(active->TabIndex());
}

// Answered by the preview and not by the active page, because the two can differ: for a card view
// link the cards stay in the preview while another page is open.
bool TdxfmGridReportLinkDesignWindow::PreviewShowsCardView() const {
  return FPreview->CardViewShown();
}

// Stretches the line after a group heading from 10 pixels behind the label to the bevel's old
// right edge. A label at 8 with width 40 and a bevel at 100 with width 200 give left 58, right 300
// and width 242. The label must already have its final caption, as its width decides where the
// line starts. A label too long for the row leaves a line of width 0 instead of a negative one.
void TdxfmGridReportLinkDesignWindow::PlaceSeparator(TLabel* ALabel, TBevel* ABevel) {
  const int right = ABevel->Left() + ABevel->Width();
  const int left = ALabel->Left() + ALabel->Width() + 10;
  ABevel->SetBounds(left, ABevel->Top(), std::max(0, right - left), ABevel->Height());
}

// Can run again to replace the texts: each caption is set anew from its resource, and the
// look-and-feel list is rebuilt with its selection kept.
void TdxfmGridReportLinkDesignWindow::LoadStrings() {
  TStandarddxReportLinkDesignWindow::LoadStrings();
  if (!PageControl1) return; // the base constructor's call: no page made yet
  auto text = [](const TResStringRec* R) { return LoadResString(R); };
  // Strips the accelerator mark, for a string that appears a second time on the same page or whose
  // letter another control there already uses.
  auto plain = [](const TResStringRec* R) { return RemoveAccelChars(LoadResString(R)); };
  // The caption is set before the separator is placed, because PlaceSeparator measures the label
  // with its new text.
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
  // These boxes reuse the strings of the Show group on the same page. Without the accelerators
  // removed, Alt+C, for instance, would belong to both caption boxes.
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
  // Shares its string with chbxExpandMasterRows on this page, which keeps the accelerator. The
  // heading helper would set the text with its mark, so its two steps are written out here.
  lblDetails->SetCaption(plain(&sdxGridDsgnDetails));
  PlaceSeparator(lblDetails, bvlDetails);
  chbxStartFromActiveView->SetCaption(text(&sdxGridDsgnStartFromActiveDetails));
  chbxOnlyActiveView->SetCaption(text(&sdxGridDsgnOnlyActiveDetails));

  tshFormatting->SetCaption(text(&sdxGridDsgnFormatting));
  heading(lblLookAndFeel, bvlLookAndFeel, &sdxGridDsgnLookAndFeel);
  heading(lblRefinements, bvlRefinements, &sdxGridDsgnRefinements);
  chbxTransparentGraphics->SetCaption(text(&sdxGridDsgnTransparentGraphics));
  // Its own string marks the T, but "&Transparent Graphics" on the same page marks the T too, so
  // only that one keeps it.
  chbxDisplayGraphicsAsText->SetCaption(plain(&sdxGridDsgnDisplayGraphicsAsText));
  chbxFlatCheckMarks->SetCaption(text(&sdxGridDsgnFlatCheckMarks));
  heading(lblGridSize, bvlGridSize, &sdxGridDsgnSizes);
  chbxGridAutoWidth->SetCaption(text(&sdxGridDsgnAutoWidth));
  // The list's items carry their look-and-feel kinds.
  const TResStringRec* kinds[dxGridDesignLookAndFeelCount] = {
      &sdxGridDsgnFlat, &sdxGridDsgnStandard, &sdxGridDsgnUltraFlat};
  // Clearing the list loses the selection, so the index is remembered and set again after the
  // refill. This works because the items return in the same order; -1 simply stays no selection.
  const int selected = cbxLookAndFeel->ItemIndex();
  cbxLookAndFeel->Items()->Clear();
  // The captions in kinds and the results of dxGridDesignLookAndFeelKind are paired by index, so a
  // new kind has to take the same position in both. The kind is stored as a plain number in the
  // item's object slot: it is no real object and must never be dereferenced or freed.
  // LoadLinkOptions and cbxLookAndFeelClick read it back with the reverse cast.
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
  // The strings for "Sizes" and "Auto Width" also serve the Formatting page, so changing either
  // shows on both pages.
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

// Prepares the preview first and then copies the link's options into the controls. Setting a
// control can fire its handler; those handlers write nothing to the link while
// IsControlsUpdateLocked answers true, so filling doesn't count as an edit.
void TdxfmGridReportLinkDesignWindow::LoadLinkOptions() {
  TStandarddxReportLinkDesignWindow::LoadLinkOptions();
  TdxGridReportLink* link = GetReportLink();
  FPreview->SetReportLink(link);
  FPreview->CreateCardView();
  // Has to come before InitializePreviewGrid, which looks at the active page to decide whether the
  // preview starts with cards.
  if (dxGridDesignIsCardView(link)) PageControl1->SetActivePage(tshCards);
  InitializePreviewGrid();
  FPreview->LoadSampleData();

  using G = TdxGridDesignGroup;
  // One call form serves all boxes because the option is picked by group and Tag. A box passed
  // with the wrong group would show another group's option of the same number.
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
  // Cleared first, so that a kind missing from the list leaves nothing selected instead of the
  // previous choice. cbxLookAndFeelClick then ignores the empty selection, and the link keeps its
  // kind.
  cbxLookAndFeel->SetItemIndex(-1);
  for (int i = 0; i < cbxLookAndFeel->Items()->Count(); ++i)
    if (reinterpret_cast<intptr_t>(cbxLookAndFeel->Items()->Objects(i)) == kind)
      cbxLookAndFeel->SetItemIndex(i);
  sePreviewMaxLineCount->SetAsInteger(dxGridDesignGetValue(link, V::PreviewMaxLineCount));
  seCardSpaceHorz->SetAsInteger(dxGridDesignGetValue(link, V::CardSpaceHorz));
  seCardSpaceVert->SetAsInteger(dxGridDesignGetValue(link, V::CardSpaceVert));
  // The colour travels as an int in both directions, since the value functions handle only ints;
  // CardShadowColorChanged makes the reverse conversion.
  ccbxCardShadowColor->SetColorValue(TColor(dxGridDesignGetValue(link, V::CardShadowColor)));
  seCardShadowDepth->SetAsInteger(dxGridDesignGetValue(link, V::CardShadowDepth));
}

void TdxfmGridReportLinkDesignWindow::InitializePreviewGrid() {
  // The argument says whether the Cards page is active, the same condition PageControl1Change
  // passes to ShowCardView.
  FPreview->InitializePreviewGrid(PageControl1->ActivePage() == tshCards);
}

void TdxfmGridReportLinkDesignWindow::UpdateControlsState() {
  TStandarddxReportLinkDesignWindow::UpdateControlsState();
  // Like LoadStrings, this leaves early when the pages haven't been created yet.
  if (!PageControl1) return;
  TdxGridReportLink* link = GetReportLink();
  // Without a printed view there is nothing to ask for supported parts, so those controls keep
  // their last state. The dependent boxes and the warning pane below are still updated.
  if (dxGridDesignHasPrintedView(link)) {
    using P = TdxGridDesignPart;
    auto has = [&](P APart) { return dxGridDesignSupports(link, APart); };
    chbxShowBands->SetEnabled(has(P::Band));
    // Where a part has both a Show box and an On Every Page box handled here, the two are switched
    // together, so neither can be set for a part the view doesn't have.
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
    // The details group is hidden as a whole, heading and picture included, unless the link is
    // being designed or its view is a master-detail one.
    const bool details = LinkIsDesigning(ReportLink()) || dxGridDesignIsMasterDetailView(link);
    lblDetails->SetVisible(details);
    bvlDetails->SetVisible(details);
    imgDetails->SetVisible(details);
    chbxStartFromActiveView->SetVisible(details);
    chbxOnlyActiveView->SetVisible(details);
    // "Only Active Details" narrows "Start from Active Details" and can be chosen only while that
    // one is checked.
    chbxOnlyActiveView->SetEnabled(chbxStartFromActiveView->Checked());
  }
  // Reads the boxes and not the link, so the boxes must be filled before this runs. Disabling
  // leaves the dependent box's check and the link's option as they are: turning "Process
  // Selection" off and on again brings the earlier exact-selection choice back.
  chbxProcessExactSelection->SetEnabled(chbxProcessSelection->Checked());
  chbxCardsKeepSameWidth->SetEnabled(chbxCardsAutoWidth->Checked());
  UpdateWarningPane();
}

void TdxfmGridReportLinkDesignWindow::UpdateWarningPane() {
  const AnsiString text = dxGridDesignConflictText(GetReportLink());
  // The text alone carries the state: an empty one means no conflict and switches the pane's
  // warning state off, any other switches it on with that text.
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
  // The false result also tells the callers to skip their preview refresh, so filling a page of
  // boxes doesn't redraw the preview once for each box.
  if (AForm->IsControlsUpdateLocked()) return false;
  // An unchecked cast: handlers that come through here may be attached to check boxes only.
  auto* check = static_cast<TCheckBox*>(ASender);
  dxGridDesignSetOption(AForm->GetReportLink(), AGroup, int(check->Tag()), check->Checked());
  AForm->SetModified(true);
  return true;
}

// The edit's value within its bounds: a typed value is checked only when the edit is left.
int BoundedValue(TdxPSSpinEdit* AEdit) { return int(AEdit->CheckValue(AEdit->AsInteger())); }

// The counterpart of SetGroupOption for numbers, colours and kinds. It has the same lock test and
// result, but the caller names the value instead of taking it from a Tag.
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
  // The result is dropped because no preview refresh follows for this group. The same holds for
  // the selection, expanding, grid width, details and preview height handlers.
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
  // The result is ignored on purpose, as the framing below is applied in either case. All three
  // boxes are passed together whichever was clicked, so while the page is being filled the preview
  // passes through mixed states and is right after the last framing box.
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
  // An empty selection has no item to read a kind from, and Objects(-1) would be out of range.
  if (i < 0) return;
  const int kind = int(reinterpret_cast<intptr_t>(cbxLookAndFeel->Items()->Objects(i)));
  if (SetValue(this, TdxGridDesignValue::LookAndFeelKind, kind)) UpdatePreview();
}

void TdxfmGridReportLinkDesignWindow::PreviewMaxLineCountChanged(TObject*) {
  // The bounded number goes to the link even while the edit still shows what was typed. With an
  // upper bound of 10, a typed 25 would be stored as 10.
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
  // The preview gets the colour directly and only when the link took it, so a colour set while the
  // controls are being filled doesn't reach the preview from here.
  if (SetValue(this, TdxGridDesignValue::CardShadowColor, int(color)))
    FPreview->SetCardShadowColor(color);
}

void TdxfmGridReportLinkDesignWindow::CardShadowDepthChanged(TObject*) {
  // Bounded once and kept, so that the link and the preview receive the same depth.
  const int depth = BoundedValue(seCardShadowDepth);
  if (SetValue(this, TdxGridDesignValue::CardShadowDepth, depth))
    FPreview->SetCardShadowDepth(depth);
}

// One handler serves the shadow position controls, each carrying its position in its Tag. They
// have no published fields here and are known only through Sender. A null Sender, or one that is
// no component, is ignored because the cast then gives null.
void TdxfmGridReportLinkDesignWindow::rbCardShadowPositionClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  if (c) SetValue(this, TdxGridDesignValue::CardShadowPosition, int(c->Tag()));
}

void TdxfmGridReportLinkDesignWindow::PageControl1Change(TObject*) {
  // A card view keeps its cards on every page.
  if (dxGridDesignIsCardView(GetReportLink())) return;
  // Sample data is loaded again only when ShowCardView answers true. Going from View to Behaviors
  // passes false just as before, while entering or leaving Cards changes the argument.
  if (FPreview->ShowCardView(PageControl1->ActivePage() == tshCards)) FPreview->LoadSampleData();
}
