/*
 * Holds the grid report link's settings in groups and decides which printed parts go to the page
 * header or footer instead of the body. The common setters store a value only when it differs and
 * then mark the link for a rebuild; a setting that refines another marks it only while that other
 * one is on. Restoring defaults and assigning run through the same setters. The host services read
 * the options anew on each question, while the cells behind their hosts are those given by the
 * last Initialize. The conflict queries report parts that are asked for on every page but held
 * back by a neighbour that stays in the body.
 */
#include "printing/gridlink/dxGridLnkOptions.h"

#include <algorithm>

#include "grid/views/cxGridCustomView.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkRes.h"

IMPLEMENT_CLASS(TdxGridReportLinkOptions, TPersistent)
IMPLEMENT_CLASS(TdxGridAttributeHostInfo, TObject)
IMPLEMENT_CLASS_FACTORY(TdxGridAttributeHostInfoServices, TObject)

BEGIN_PUBLISHED(TdxGridReportLinkCardsShadow, TPersistent)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clBlack, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Depth, 4)
  PUBLISH_PROPERTY_DEFAULT(Position, cspBottomRight)
END_PUBLISHED(TdxGridReportLinkCardsShadow, TPersistent)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsCards, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(AutoWidth, false)
  PUBLISH_PROPERTY_DEFAULT(Borders, true)
  PUBLISH_PROPERTY_DEFAULT(InterCardsSpaceHorz, 4)
  PUBLISH_PROPERTY_DEFAULT(InterCardsSpaceVert, 4)
  PUBLISH_PROPERTY_DEFAULT(KeepSameHeight, true)
  PUBLISH_PROPERTY_DEFAULT(KeepSameWidth, true)
  PUBLISH_PROPERTY_DEFAULT(RowBordersHorz, false)
  PUBLISH_PROPERTY_DEFAULT(RowBordersVert, false)
  PUBLISH_PROPERTY(Shadow)
END_PUBLISHED(TdxGridReportLinkOptionsCards, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsDetails, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(OnlyFocusedView, false)
  PUBLISH_PROPERTY_DEFAULT(StartFromFocusedView, false)
END_PUBLISHED(TdxGridReportLinkOptionsDetails, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsExpanding, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(ExpandGroupRows, false)
  PUBLISH_PROPERTY_DEFAULT(ExpandMasterRows, false)
END_PUBLISHED(TdxGridReportLinkOptionsExpanding, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsFormatting, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT_AS(GridLineColor, clDefault, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(LookAndFeelKind, lfUltraFlat)
END_PUBLISHED(TdxGridReportLinkOptionsFormatting, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsOnEveryPage, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(BandHeaders, true)
  PUBLISH_PROPERTY_DEFAULT(Caption, true)
  PUBLISH_PROPERTY_DEFAULT(FilterBar, true)
  PUBLISH_PROPERTY_DEFAULT(Footers, true)
  PUBLISH_PROPERTY_DEFAULT(Headers, true)
END_PUBLISHED(TdxGridReportLinkOptionsOnEveryPage, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsPagination, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(Band, false)
  PUBLISH_PROPERTY_DEFAULT(Column, true)
  PUBLISH_PROPERTY_DEFAULT(Row, true)
END_PUBLISHED(TdxGridReportLinkOptionsPagination, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsPreview, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(AutoHeight, true)
  PUBLISH_PROPERTY_DEFAULT(MaxLineCount, 0)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
END_PUBLISHED(TdxGridReportLinkOptionsPreview, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsRefinements, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(DisplayGraphicsAsText, false)
  PUBLISH_PROPERTY_DEFAULT(FlatCheckMarks, true)
  PUBLISH_PROPERTY_STORED(GraphicsText, IsGraphicsTextStored)
  PUBLISH_PROPERTY_DEFAULT(TransparentGraphics, false)
END_PUBLISHED(TdxGridReportLinkOptionsRefinements, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsSelection, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(ProcessExactSelection, false)
  PUBLISH_PROPERTY_DEFAULT(ProcessSelection, false)
END_PUBLISHED(TdxGridReportLinkOptionsSelection, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsSize, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(AutoWidth, false)
END_PUBLISHED(TdxGridReportLinkOptionsSize, TdxGridReportLinkOptions)

BEGIN_PUBLISHED(TdxGridReportLinkOptionsView, TdxGridReportLinkOptions)
  PUBLISH_PROPERTY_DEFAULT(BandHeaders, true)
  PUBLISH_PROPERTY_DEFAULT(Caption, true)
  PUBLISH_PROPERTY_DEFAULT(ExpandButtons, true)
  PUBLISH_PROPERTY_DEFAULT(FilterBar, true)
  PUBLISH_PROPERTY_DEFAULT(Footers, true)
  PUBLISH_PROPERTY_DEFAULT(GroupFooters, true)
  PUBLISH_PROPERTY_DEFAULT(Headers, true)
END_PUBLISHED(TdxGridReportLinkOptionsView, TdxGridReportLinkOptions)

namespace {

// The common setter: a changed value is stored and the group changed.
template <class G, class T> void SetOption(G* AGroup, T& AField, const T& AValue) {
  // An equal value ends the call here, so restoring defaults that already hold, or assigning a
  // group with the same settings, asks for no rebuild.
  if (!SetIfChanged(AField, AValue)) return;
  AGroup->Changed();
}
// A refining setter: stored anyway, the group changed only while the refined setting holds.
template <class G, class T>
void SetRefinement(G* AGroup, T& AField, const T& AValue, bool AInEffect) {
  // The value is stored even while nothing depends on it; otherwise a refinement set before its
  // controlling option would be lost.
  if (!SetIfChanged(AField, AValue)) return;
  // Staying quiet is enough here: turning the controlling option on later is itself a change that
  // goes through SetOption and marks the group, and the refinement stored earlier is then in
  // place.
  if (AInEffect) AGroup->Changed();
}

} // namespace

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptions::TdxGridReportLinkOptions(TdxGridReportLink* AReportLink)
    : FReportLink(AReportLink) {}

// Puts a new group into its default state without leaving a rebuild request behind. It belongs in
// constructors: on a group already in use, the last step would tell the link that no rebuild is
// needed even after a real change.
void TdxGridReportLinkOptions::Initialize() {
  RestoreDefaults();
  // The setters run by RestoreDefaults may have called Changed, so the flag is cleared after them.
  // In the other order, merely creating the options could leave the link marked.
  if (FReportLink) FReportLink->SetRebuildNeeded(false);
}

// The option setters and the cards shadow report here. A group made without a link just keeps its
// values, as there is nothing to rebuild.
void TdxGridReportLinkOptions::Changed() {
  if (FReportLink) FReportLink->SetRebuildNeeded(true);
}

TPersistent* TdxGridReportLinkOptions::GetOwner() { return FReportLink; }

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkCardsShadow::TdxGridReportLinkCardsShadow(TdxGridReportLinkOptionsCards* AOwner) {
  // The defaults are loaded before the owner is set, so Changed finds no owner and creating a
  // shadow marks nothing. This relies on FOwner being null until the next line; with the owner set
  // first, the first call of Shadow() could ask the link for a rebuild.
  RestoreDefaults();
  FOwner = AOwner;
}

TPersistent* TdxGridReportLinkCardsShadow::GetOwner() { return FOwner; }

void TdxGridReportLinkCardsShadow::Assign(TPersistent* Source) {
  // Null or an object of another class fails the cast and goes to the inherited Assign with no
  // field touched here. The copy uses the setters and not the fields, so the owner hears of it
  // only when a value really differs. The option groups below follow the same pattern.
  if (auto* s = dynamic_cast<TdxGridReportLinkCardsShadow*>(Source)) {
    SetColor(s->Color());
    SetDepth(s->Depth());
    SetPosition(s->Position());
    return;
  }
  TPersistent::Assign(Source);
}

// These values repeat the defaults in the published declaration above, and the two must be changed
// together: with Delphi-style streaming a property equal to its declared default is not written,
// so reading it back relies on the object starting with that value. The same holds for the
// RestoreDefaults of each group.
void TdxGridReportLinkCardsShadow::RestoreDefaults() {
  SetColor(clBlack);
  SetDepth(4);
  SetPosition(cspBottomRight);
}

// A change travels from here to the cards group and from there to the link, so the shadow needs no
// link of its own.
void TdxGridReportLinkCardsShadow::Changed() {
  if (FOwner) FOwner->Changed();
}

void TdxGridReportLinkCardsShadow::SetColor(TColor Value) {
  SetRefinement(this, FColor, Value, Visible());
}

// A changed depth marks the group whatever Visible() says, unlike colour and position. The value
// is bounded before it is compared: with 0 stored, a call with -3 is no change.
void TdxGridReportLinkCardsShadow::SetDepth(int Value) {
  // The depth's range: a value outside it would be drawn as a shadow wider than the gap between
  // cards.
  SetOption(this, FDepth, std::clamp(Value, 0, MaxDepth));
}

void TdxGridReportLinkCardsShadow::SetPosition(TdxGridCardShadowPosition Value) {
  SetRefinement(this, FPosition, Value, Visible());
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsCards::TdxGridReportLinkOptionsCards(TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  // Each group calls Initialize from its own constructor. During the base constructor a virtual
  // call does not yet reach this class, so from there its RestoreDefaults would not run.
  Initialize();
}

TdxGridReportLinkOptionsCards::~TdxGridReportLinkOptionsCards() = default;

TdxGridReportLinkCardsShadowClass TdxGridReportLinkOptionsCards::GetShadowClass() const {
  return TdxGridReportLinkCardsShadowClass::Of<TdxGridReportLinkCardsShadow>();
}

// Makes the shadow on first use, from the class GetShadowClass names. The group owns the object,
// so callers must not delete the pointer they get.
TdxGridReportLinkCardsShadow* TdxGridReportLinkOptionsCards::Shadow() {
  if (!FShadow) FShadow = GetShadowClass().Create(this);
  return FShadow.get();
}

void TdxGridReportLinkOptionsCards::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsCards*>(Source)) {
    SetAutoWidth(s->AutoWidth());
    SetBorders(s->Borders());
    SetInterCardsSpaceHorz(s->InterCardsSpaceHorz());
    SetInterCardsSpaceVert(s->InterCardsSpaceVert());
    SetKeepSameHeight(s->KeepSameHeight());
    // Judged by the AutoWidth copied above, though the order does not decide the outcome: if
    // AutoWidth differs, its own setter marks the group, and if it does not, the old and the new
    // value agree.
    SetKeepSameWidth(s->KeepSameWidth());
    SetRowBordersHorz(s->RowBordersHorz());
    SetRowBordersVert(s->RowBordersVert());
    SetShadow(s->Shadow());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsCards::RestoreDefaults() {
  SetAutoWidth(false);
  SetBorders(true);
  SetInterCardsSpaceHorz(4);
  SetInterCardsSpaceVert(4);
  SetKeepSameHeight(true);
  SetKeepSameWidth(true);
  SetRowBordersHorz(false);
  SetRowBordersVert(false);
  // The setters above do not reach the nested object, so it is reset by itself. During
  // construction this call is also what creates the shadow.
  Shadow()->RestoreDefaults();
}

void TdxGridReportLinkOptionsCards::SetAutoWidth(bool Value) { SetOption(this, FAutoWidth, Value); }
void TdxGridReportLinkOptionsCards::SetBorders(bool Value) { SetOption(this, FBorders, Value); }
// A negative gap is raised to 0 before the comparison, so -5 is stored as 0, and the group is
// marked only if the gap was not 0 before. The vertical gap works alike.
void TdxGridReportLinkOptionsCards::SetInterCardsSpaceHorz(int Value) {
  SetOption(this, FInterCardsSpaceHorz, std::max(0, Value));
}
void TdxGridReportLinkOptionsCards::SetInterCardsSpaceVert(int Value) {
  SetOption(this, FInterCardsSpaceVert, std::max(0, Value));
}
void TdxGridReportLinkOptionsCards::SetKeepSameHeight(bool Value) {
  SetOption(this, FKeepSameHeight, Value);
}
// Counts only together with AutoWidth: while that is off, the new value is kept but the link is
// not marked.
void TdxGridReportLinkOptionsCards::SetKeepSameWidth(bool Value) {
  SetRefinement(this, FKeepSameWidth, Value, FAutoWidth);
}
void TdxGridReportLinkOptionsCards::SetRowBordersHorz(bool Value) {
  SetOption(this, FRowBordersHorz, Value);
}
void TdxGridReportLinkOptionsCards::SetRowBordersVert(bool Value) {
  SetOption(this, FRowBordersVert, Value);
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsDetails::TdxGridReportLinkOptionsDetails(TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsDetails::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsDetails*>(Source)) {
    // The refinement may come before its controlling option. Copying true and true into a group
    // holding false and false stores this one quietly, as StartFromFocusedView is still false; the
    // next call then changes that option and marks the link once.
    SetOnlyFocusedView(s->OnlyFocusedView());
    SetStartFromFocusedView(s->StartFromFocusedView());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsDetails::RestoreDefaults() {
  SetOnlyFocusedView(false);
  SetStartFromFocusedView(false);
}

void TdxGridReportLinkOptionsDetails::SetOnlyFocusedView(bool Value) {
  SetRefinement(this, FOnlyFocusedView, Value, FStartFromFocusedView);
}
// The formatters read this option too. With it on, GetMasterLevelCount takes off the depth of the
// printed view's level: a view at level depth 3, printed from a view at depth 1, counts 3 - 1 = 2
// master levels, and the widths of master frames and indents follow from that.
void TdxGridReportLinkOptionsDetails::SetStartFromFocusedView(bool Value) {
  SetOption(this, FStartFromFocusedView, Value);
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsExpanding::TdxGridReportLinkOptionsExpanding(TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsExpanding::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsExpanding*>(Source)) {
    SetExpandGroupRows(s->ExpandGroupRows());
    SetExpandMasterRows(s->ExpandMasterRows());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsExpanding::RestoreDefaults() {
  SetExpandGroupRows(false);
  SetExpandMasterRows(false);
}

void TdxGridReportLinkOptionsExpanding::SetExpandGroupRows(bool Value) {
  SetOption(this, FExpandGroupRows, Value);
}
void TdxGridReportLinkOptionsExpanding::SetExpandMasterRows(bool Value) {
  SetOption(this, FExpandMasterRows, Value);
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsFormatting::TdxGridReportLinkOptionsFormatting(
    TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsFormatting::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsFormatting*>(Source)) {
    SetGridLineColor(s->GridLineColor());
    SetLookAndFeelKind(s->LookAndFeelKind());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsFormatting::RestoreDefaults() {
  SetGridLineColor(clDefault);
  SetLookAndFeelKind(lfUltraFlat);
}

void TdxGridReportLinkOptionsFormatting::SetGridLineColor(TColor Value) {
  SetOption(this, FGridLineColor, Value);
}
void TdxGridReportLinkOptionsFormatting::SetLookAndFeelKind(TcxLookAndFeelKind Value) {
  SetOption(this, FLookAndFeelKind, Value);
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsOnEveryPage::TdxGridReportLinkOptionsOnEveryPage(
    TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsOnEveryPage::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsOnEveryPage*>(Source)) {
    SetBandHeaders(s->BandHeaders());
    SetCaption(s->Caption());
    SetFilterBar(s->FilterBar());
    SetFooters(s->Footers());
    SetHeaders(s->Headers());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsOnEveryPage::RestoreDefaults() {
  SetBandHeaders(true);
  SetCaption(true);
  SetFilterBar(true);
  SetFooters(true);
  SetHeaders(true);
}

// The values of this group are requests. A true value does not move a part to the page header or
// footer by itself, since the CanRepeat methods below also look at the neighbouring parts and at
// expanded details.
void TdxGridReportLinkOptionsOnEveryPage::SetBandHeaders(bool Value) {
  SetOption(this, FBandHeaders, Value);
}
void TdxGridReportLinkOptionsOnEveryPage::SetCaption(bool Value) {
  SetOption(this, FCaption, Value);
}
void TdxGridReportLinkOptionsOnEveryPage::SetFilterBar(bool Value) {
  SetOption(this, FFilterBar, Value);
}
void TdxGridReportLinkOptionsOnEveryPage::SetFooters(bool Value) {
  SetOption(this, FFooters, Value);
}
void TdxGridReportLinkOptionsOnEveryPage::SetHeaders(bool Value) {
  SetOption(this, FHeaders, Value);
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsPagination::TdxGridReportLinkOptionsPagination(
    TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  // Construction reaches beyond the group here: RestoreDefaults sets both delimiter flags of the
  // link to true. The link must be able to take these calls at the time it creates this group.
  Initialize();
}

void TdxGridReportLinkOptionsPagination::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsPagination*>(Source)) {
    SetBand(s->Band());
    // The getters answer from the source's link if it has one, and the setters write to this
    // group's link. Between two linked groups this copies the links' flags and leaves FColumn and
    // FRow alone.
    SetColumn(s->Column());
    SetRow(s->Row());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsPagination::RestoreDefaults() {
  SetBand(false);
  SetColumn(true);
  SetRow(true);
}

// Band is kept in this group with or without a link, so it reports through Changed like the
// options of the other groups.
void TdxGridReportLinkOptionsPagination::SetBand(bool Value) { SetOption(this, FBand, Value); }

// FColumn counts only in a group without a link. With a link its flag is the single copy, so a
// change made directly on the link shows here as well.
bool TdxGridReportLinkOptionsPagination::Column() const {
  return ReportLink() ? ReportLink()->UseHorzDelimiters() : FColumn;
}

// The link's own flags: their setters mark the link when the value changes.
void TdxGridReportLinkOptionsPagination::SetColumn(bool Value) {
  if (ReportLink()) ReportLink()->SetUseHorzDelimiters(Value);
  else FColumn = Value;
}

// Row goes with the vertical flag and Column with the horizontal one, in getter and setter alike.
// Exchanging one side alone would make a value that was set read back from the other flag.
bool TdxGridReportLinkOptionsPagination::Row() const {
  return ReportLink() ? ReportLink()->UseVertDelimiters() : FRow;
}

void TdxGridReportLinkOptionsPagination::SetRow(bool Value) {
  if (ReportLink()) ReportLink()->SetUseVertDelimiters(Value);
  else FRow = Value;
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsPreview::TdxGridReportLinkOptionsPreview(TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsPreview::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsPreview*>(Source)) {
    SetAutoHeight(s->AutoHeight());
    SetMaxLineCount(s->MaxLineCount());
    SetVisible(s->Visible());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

// Visible comes last. If the preview was hidden, the first two values are stored quietly and
// SetVisible(true) then marks the link; if it was visible, each value that differs marks it by
// itself.
void TdxGridReportLinkOptionsPreview::RestoreDefaults() {
  SetAutoHeight(true);
  SetMaxLineCount(0);
  SetVisible(true);
}

void TdxGridReportLinkOptionsPreview::SetAutoHeight(bool Value) {
  SetRefinement(this, FAutoHeight, Value, FVisible);
}
// A negative count becomes 0. Setting 7 while the preview is hidden stores 7 without marking the
// link; showing the preview later does that.
void TdxGridReportLinkOptionsPreview::SetMaxLineCount(int Value) {
  SetRefinement(this, FMaxLineCount, std::max(0, Value), FVisible);
}
void TdxGridReportLinkOptionsPreview::SetVisible(bool Value) { SetOption(this, FVisible, Value); }

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsRefinements::TdxGridReportLinkOptionsRefinements(
    TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsRefinements::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsRefinements*>(Source)) {
    SetDisplayGraphicsAsText(s->DisplayGraphicsAsText());
    SetFlatCheckMarks(s->FlatCheckMarks());
    SetGraphicsText(s->GraphicsText());
    SetTransparentGraphics(s->TransparentGraphics());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsRefinements::RestoreDefaults() {
  SetDisplayGraphicsAsText(false);
  SetFlatCheckMarks(true);
  // The default text is read from a resource at run time, so it cannot be a constant in the
  // published declaration. IsGraphicsTextStored makes the comparison with the default instead.
  SetGraphicsText(LoadResString(&sdxGraphicAsTextValue));
  SetTransparentGraphics(false);
}

void TdxGridReportLinkOptionsRefinements::SetDisplayGraphicsAsText(bool Value) {
  SetOption(this, FDisplayGraphicsAsText, Value);
}
void TdxGridReportLinkOptionsRefinements::SetFlatCheckMarks(bool Value) {
  SetOption(this, FFlatCheckMarks, Value);
}
// The text matters only while graphics are shown as text, so editing it with DisplayGraphicsAsText
// off asks for no rebuild.
void TdxGridReportLinkOptionsRefinements::SetGraphicsText(const AnsiString& Value) {
  SetRefinement(this, FGraphicsText, Value, FDisplayGraphicsAsText);
}
// Tells streaming whether the text has to be written. SameText ignores case, so a text that
// differs from the resource only in case counts as the default.
bool TdxGridReportLinkOptionsRefinements::IsGraphicsTextStored() const {
  return !SameText(FGraphicsText, LoadResString(&sdxGraphicAsTextValue));
}
void TdxGridReportLinkOptionsRefinements::SetTransparentGraphics(bool Value) {
  SetOption(this, FTransparentGraphics, Value);
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsSelection::TdxGridReportLinkOptionsSelection(TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsSelection::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsSelection*>(Source)) {
    SetProcessExactSelection(s->ProcessExactSelection());
    SetProcessSelection(s->ProcessSelection());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsSelection::RestoreDefaults() {
  SetProcessExactSelection(false);
  SetProcessSelection(false);
}

// Refines ProcessSelection: set to true while that is off, the value waits in its field, and a
// later SetProcessSelection(true) marks the link.
void TdxGridReportLinkOptionsSelection::SetProcessExactSelection(bool Value) {
  SetRefinement(this, FProcessExactSelection, Value, FProcessSelection);
}
void TdxGridReportLinkOptionsSelection::SetProcessSelection(bool Value) {
  SetOption(this, FProcessSelection, Value);
}

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsSize::TdxGridReportLinkOptionsSize(TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsSize::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsSize*>(Source)) {
    SetAutoWidth(s->AutoWidth());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsSize::RestoreDefaults() { SetAutoWidth(false); }
void TdxGridReportLinkOptionsSize::SetAutoWidth(bool Value) { SetOption(this, FAutoWidth, Value); }

// ---------------------------------------------------------------------------------------------
TdxGridReportLinkOptionsView::TdxGridReportLinkOptionsView(TdxGridReportLink* AReportLink)
    : TdxGridReportLinkOptions(AReportLink) {
  Initialize();
}

void TdxGridReportLinkOptionsView::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxGridReportLinkOptionsView*>(Source)) {
    SetBandHeaders(s->BandHeaders());
    SetCaption(s->Caption());
    SetExpandButtons(s->ExpandButtons());
    SetFilterBar(s->FilterBar());
    SetFooters(s->Footers());
    SetGroupFooters(s->GroupFooters());
    SetHeaders(s->Headers());
    return;
  }
  TdxGridReportLinkOptions::Assign(Source);
}

void TdxGridReportLinkOptionsView::RestoreDefaults() {
  SetBandHeaders(true);
  SetCaption(true);
  SetFilterBar(true);
  SetFooters(true);
  SetGroupFooters(true);
  SetHeaders(true);
  SetExpandButtons(true);
}

void TdxGridReportLinkOptionsView::SetBandHeaders(bool Value) {
  SetOption(this, FBandHeaders, Value);
}
// Hiding the caption affects more than the caption: it no longer stands above the band headers and
// headers, so these may repeat on every page even if the caption's own repeat option is off.
void TdxGridReportLinkOptionsView::SetCaption(bool Value) { SetOption(this, FCaption, Value); }
void TdxGridReportLinkOptionsView::SetExpandButtons(bool Value) {
  SetOption(this, FExpandButtons, Value);
}
// The footers depend on this option in the same way: with the filter bar hidden they may go to the
// page footer on their own.
void TdxGridReportLinkOptionsView::SetFilterBar(bool Value) { SetOption(this, FFilterBar, Value); }
void TdxGridReportLinkOptionsView::SetFooters(bool Value) { SetOption(this, FFooters, Value); }
void TdxGridReportLinkOptionsView::SetGroupFooters(bool Value) {
  SetOption(this, FGroupFooters, Value);
}
void TdxGridReportLinkOptionsView::SetHeaders(bool Value) { SetOption(this, FHeaders, Value); }

// ---------------------------------------------------------------------------------------------
TdxGridAttributeHostInfoServices::TdxGridAttributeHostInfoServices(TdxGridReportLink* AReportLink)
    : FReportLink(AReportLink), FDetailsHostInfo(std::make_unique<TdxGridAttributeHostInfo>()),
      FPageFootersHostInfo(std::make_unique<TdxGridAttributeHostInfo>()),
      FPageHeadersHostInfo(std::make_unique<TdxGridAttributeHostInfo>()) {}

TdxGridAttributeHostInfoServices::~TdxGridAttributeHostInfoServices() = default;

// Chooses the parent cell of the three hosts. It must run once the link has its report cells, and
// again when the cells or the presence of expanded details change, because the hosts keep the
// cells given here while the CanRepeat methods ask the link each time.
void TdxGridAttributeHostInfoServices::Initialize() {
  TdxReportCells* cells = FReportLink ? FReportLink->ReportCells() : nullptr;
  // Without a link or without cells, body is null and goes to all three hosts. The two IsPage
  // methods test Parent for that case.
  TdxReportCell* body = cells ? cells->Cells() : nullptr;
  FDetailsHostInfo->Initialize(body);
  // Cells that are not null imply a link that is not null, so the link needs no test of its own
  // here.
  const bool repeatable = cells && !FReportLink->HasExpandedDetails();
  // With expanded details the page hosts get the body as well. A part directed to a page host then
  // still lands in the body, and the page cells are not asked for at all.
  FPageFootersHostInfo->Initialize(repeatable ? cells->GetFooterCell() : body);
  FPageHeadersHostInfo->Initialize(repeatable ? cells->GetHeaderCell() : body);
}

// The caption is the outermost part at the top, so unlike the band headers and headers it waits
// for no other part.
bool TdxGridAttributeHostInfoServices::CanRepeatCaption() {
  return FReportLink->OptionsOnEveryPage()->Caption() && FReportLink->CanUseOnEveryPageMode();
}

// The filter bar is the outermost part at the bottom and depends on no other part; the footers in
// turn depend on it.
bool TdxGridAttributeHostInfoServices::CanRepeatFilterBar() {
  return FReportLink->OptionsOnEveryPage()->FilterBar() && FReportLink->CanUseOnEveryPageMode();
}

// The filter bar lies below the footers: the footers go to the page footer only with it.
bool TdxGridAttributeHostInfoServices::CanRepeatFooters() {
  // With Footers on and FilterBar off among the every-page options, a visible filter bar keeps the
  // footers in the body, while a hidden one lets them repeat.
  return FReportLink->OptionsOnEveryPage()->Footers() && FReportLink->CanUseOnEveryPageMode() &&
         (CanRepeatFilterBar() || !FReportLink->OptionsView()->FilterBar());
}

// The caption lies above the band headers, and both above the headers.
bool TdxGridAttributeHostInfoServices::CanRepeatBandHeaders() {
  // If the band headers moved to the page header while a visible caption stayed in the body, the
  // caption would be printed below them. A hidden caption cannot get in the way, so its repeat
  // option is then ignored.
  return FReportLink->OptionsOnEveryPage()->BandHeaders() && !FReportLink->HasExpandedDetails() &&
         (CanRepeatCaption() || !FReportLink->OptionsView()->Caption());
}

bool TdxGridAttributeHostInfoServices::CanRepeatHeaders() {
  // The caption is tested again because the band header test does not always cover it. Take hidden
  // band headers and a visible caption that does not repeat: the second condition holds because
  // there are no band headers, and only the last one keeps the headers in the body.
  return FReportLink->OptionsOnEveryPage()->Headers() && !FReportLink->HasExpandedDetails() &&
         (CanRepeatBandHeaders() || !FReportLink->OptionsView()->BandHeaders()) &&
         (CanRepeatCaption() || !FReportLink->OptionsView()->Caption());
}

// This and the next getters return one of the hosts owned by this object, so parts sent to the
// same place share one host. The choice is made anew on each call, so an option changed between
// two calls during a build would split the parts over different hosts.
TdxGridAttributeHostInfo* TdxGridAttributeHostInfoServices::GetBandHeadersHostInfo() {
  return CanRepeatBandHeaders() ? FPageHeadersHostInfo.get() : FDetailsHostInfo.get();
}
TdxGridAttributeHostInfo* TdxGridAttributeHostInfoServices::GetCaptionHostInfo() {
  return CanRepeatCaption() ? FPageHeadersHostInfo.get() : FDetailsHostInfo.get();
}
TdxGridAttributeHostInfo* TdxGridAttributeHostInfoServices::GetHeadersHostInfo() {
  return CanRepeatHeaders() ? FPageHeadersHostInfo.get() : FDetailsHostInfo.get();
}
TdxGridAttributeHostInfo* TdxGridAttributeHostInfoServices::GetFilterBarHostInfo() {
  return CanRepeatFilterBar() ? FPageFootersHostInfo.get() : FDetailsHostInfo.get();
}
TdxGridAttributeHostInfo* TdxGridAttributeHostInfoServices::GetFootersHostInfo() {
  return CanRepeatFooters() ? FPageFootersHostInfo.get() : FDetailsHostInfo.get();
}
TdxGridAttributeHostInfo* TdxGridAttributeHostInfoServices::GetTopSeparatorHostInfo() {
  // The separator follows the parts: one of the three top parts in the page header cell is enough
  // to place it there too. The bottom separator does the same with the filter bar and the footers.
  return UsesPageHeaderCell() ? FPageHeadersHostInfo.get() : FDetailsHostInfo.get();
}
TdxGridAttributeHostInfo* TdxGridAttributeHostInfoServices::GetBottomSeparatorHostInfo() {
  return UsesPageFooterCell() ? FPageFootersHostInfo.get() : FDetailsHostInfo.get();
}

bool TdxGridAttributeHostInfoServices::IsPageFooterCell(TdxGridAttributeHostInfo* AHost) const {
  TdxReportCells* cells = FReportLink->ReportCells();
  // HasFooterCell is asked before GetFooterCell, so a mere question does not request a cell that
  // the report does not have. The header version keeps the same order.
  return AHost->Parent && cells && cells->HasFooterCell() &&
         AHost->Parent == cells->GetFooterCell();
}

bool TdxGridAttributeHostInfoServices::IsPageHeaderCell(TdxGridAttributeHostInfo* AHost) const {
  TdxReportCells* cells = FReportLink->ReportCells();
  return AHost->Parent && cells && cells->HasHeaderCell() &&
         AHost->Parent == cells->GetHeaderCell();
}

// Looks at the cells behind the chosen hosts and does not rely on the CanRepeat methods alone,
// because Initialize may have pointed a page host at the body. The answer is then false although a
// page host was chosen.
bool TdxGridAttributeHostInfoServices::UsesPageFooterCell() {
  return IsPageFooterCell(GetFilterBarHostInfo()) || IsPageFooterCell(GetFootersHostInfo());
}

bool TdxGridAttributeHostInfoServices::UsesPageHeaderCell() {
  return IsPageHeaderCell(GetBandHeadersHostInfo()) || IsPageHeaderCell(GetCaptionHostInfo()) ||
         IsPageHeaderCell(GetHeadersHostInfo());
}

bool TdxGridAttributeHostInfoServices::IsAttributeSupported(TClass AAttribute) {
  TcxCustomGridView* view = FReportLink->GetPrintedView();
  TdxGridViewHelperClass helper = TdxViewHelpersFactory::Instance()->GetHelperClass(view);
  // Without a helper for the printed view nothing is known about its parts. They count as
  // supported, and the conflicts are judged by the options alone.
  if (!helper) return true;
  // The helper is made for this one question and goes at the end of the statement, so nothing
  // obtained from it may be kept.
  return helper.Create(view)->IsAttributeSupported(AAttribute);
}

// Reports the case in which CanRepeatBandHeaders keeps the band headers in the body against their
// option: both parts are visible and the caption does not repeat. Hiding the caption or repeating
// it as well resolves the conflict. Support by the printed view is asked here too, so a view
// without bands reports none.
bool TdxGridAttributeHostInfoServices::HasBandHeadersConflict() {
  const TdxGridReportLinkOptionsOnEveryPage* oep = FReportLink->OptionsOnEveryPage();
  const TdxGridReportLinkOptionsView* view = FReportLink->OptionsView();
  return IsAttributeSupported(TdxGridBand::StaticClass()) &&
         IsAttributeSupported(TdxGridLevelCaption::StaticClass()) && oep->BandHeaders() &&
         view->BandHeaders() && view->Caption() && !oep->Caption();
}

bool TdxGridAttributeHostInfoServices::HasHeadersConflict() {
  const TdxGridReportLinkOptionsOnEveryPage* oep = FReportLink->OptionsOnEveryPage();
  const TdxGridReportLinkOptionsView* view = FReportLink->OptionsView();
  // Headers that are unsupported, hidden or not meant to repeat cannot conflict, whatever the
  // parts above them do.
  if (!IsAttributeSupported(TdxGridHeader::StaticClass()) || !oep->Headers() || !view->Headers())
    return false;
  const bool caption = IsAttributeSupported(TdxGridLevelCaption::StaticClass()) &&
                       view->Caption() && !oep->Caption();
  const bool bands = IsAttributeSupported(TdxGridBand::StaticClass()) && view->BandHeaders() &&
                     !oep->BandHeaders();
  // One visible part above the headers that stays in the body is enough. With the caption
  // repeating and the band headers not, caption is false and bands is true, so there is a
  // conflict.
  return caption || bands;
}

// The counterpart at the bottom of the page: the footers are to repeat, but the visible filter bar
// below them is not.
bool TdxGridAttributeHostInfoServices::HasFootersConflict() {
  const TdxGridReportLinkOptionsOnEveryPage* oep = FReportLink->OptionsOnEveryPage();
  const TdxGridReportLinkOptionsView* view = FReportLink->OptionsView();
  return IsAttributeSupported(TdxGridFooter::StaticClass()) &&
         IsAttributeSupported(TdxGridFilterBar::StaticClass()) && view->Footers() &&
         oep->Footers() && view->FilterBar() && !oep->FilterBar();
}

void TdxGridAttributeHostInfoServices::GetOnEveryPageConflictText(AnsiString& AText) {
  // Only the first matching reason is given, and expanded details come first because they rule out
  // repeating whatever the other options say. If the caption alone does not repeat while band
  // headers and headers should, both of these conflict, and the text names the band headers.
  // Without a conflict, text left in AText from before is cleared.
  if (FReportLink->HasExpandedDetails()) AText = LoadResString(&sdxCannotUseOnEveryPageMode);
  else if (HasBandHeadersConflict()) AText = LoadResString(&sdxCannotUseBandHeadersOnEveryPageMode);
  else if (HasHeadersConflict()) AText = LoadResString(&sdxCannotUseHeadersOnEveryPageMode);
  else if (HasFootersConflict()) AText = LoadResString(&sdxCannotUseFootersOnEveryPageMode);
  else AText = AnsiString();
}

// Tests the same four conditions as GetOnEveryPageConflictText. A new kind of conflict has to be
// added to both, or the flag and the text would disagree.
bool TdxGridAttributeHostInfoServices::HasOnEveryPageConflict() {
  return FReportLink->HasExpandedDetails() || HasBandHeadersConflict() || HasHeadersConflict() ||
         HasFootersConflict();
}
