// The grid link's options and view state as its designer reads and writes them.

#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkDesign_internal.h"
#include "printing/gridlink/dxGridLnkHelpers.h"

namespace {

// One option of a group: how it is read and written.
struct TOption {
  // Plain function pointers suffice because the lambdas that DX_OPTION supplies capture nothing.
  // Neither function checks the link, so callers must rule out null first.
  bool (*Get)(TdxGridReportLink*);
  void (*Set)(TdxGridReportLink*, bool);
};

// DX_OPTION(View, Caption) reads L->OptionsView()->Caption() and writes
// L->OptionsView()->SetCaption(V). An option can therefore be listed only if its getter is called
// Name and its setter SetName within the same group object.
#define DX_OPTION(Group, Name)                                                                     \
  TOption {                                                                                        \
    [](TdxGridReportLink* L) { return L->Options##Group()->Name(); },                              \
        [](TdxGridReportLink* L, bool V) { L->Options##Group()->Set##Name(V); }                    \
  }

// An option's position in its table is its Tag, so Tag 2 here is Headers. Inserting or reordering
// entries redirects each check box whose Tag points at a moved place.
const TOption ViewOptions[] = {DX_OPTION(View, Caption),      DX_OPTION(View, BandHeaders),
                               DX_OPTION(View, Headers),      DX_OPTION(View, Footers),
                               DX_OPTION(View, GroupFooters), DX_OPTION(View, ExpandButtons),
                               DX_OPTION(View, FilterBar)};
// Tags count separately in each group: 4 is FilterBar here but GroupFooters among the view
// options. A Tag means nothing without its group.
const TOption OnEveryPageOptions[] = {
    DX_OPTION(OnEveryPage, Caption), DX_OPTION(OnEveryPage, BandHeaders),
    DX_OPTION(OnEveryPage, Headers), DX_OPTION(OnEveryPage, Footers),
    DX_OPTION(OnEveryPage, FilterBar)};
const TOption SelectionOptions[] = {DX_OPTION(Selection, ProcessSelection),
                                    DX_OPTION(Selection, ProcessExactSelection)};
const TOption ExpandingOptions[] = {DX_OPTION(Expanding, ExpandGroupRows),
                                    DX_OPTION(Expanding, ExpandMasterRows)};
const TOption DetailsOptions[] = {DX_OPTION(Details, StartFromFocusedView),
                                  DX_OPTION(Details, OnlyFocusedView)};
const TOption RefinementsOptions[] = {DX_OPTION(Refinements, TransparentGraphics),
                                      DX_OPTION(Refinements, DisplayGraphicsAsText),
                                      DX_OPTION(Refinements, FlatCheckMarks)};
const TOption SizeOptions[] = {DX_OPTION(Size, AutoWidth)};
const TOption CardsOptions[] = {DX_OPTION(Cards, AutoWidth),      DX_OPTION(Cards, KeepSameWidth),
                                DX_OPTION(Cards, KeepSameHeight), DX_OPTION(Cards, Borders),
                                DX_OPTION(Cards, RowBordersHorz), DX_OPTION(Cards, RowBordersVert)};
const TOption PreviewOptions[] = {DX_OPTION(Preview, Visible), DX_OPTION(Preview, AutoHeight)};

#undef DX_OPTION

// The table's length is deduced from its type, so a table can grow without a change here. A Tag
// outside the table yields null: with the two selection options, 0 and 1 are found, while 2 and -1
// are not.
template <size_t N> const TOption* Find(const TOption (&AList)[N], int ATag) {
  return ATag >= 0 && size_t(ATag) < N ? &AList[ATag] : nullptr;
}

// The switch has no default, and a group value outside the enumeration falls through to null just
// as an unknown Tag does. A new group needs both a table and a case here.
const TOption* FindOption(TdxGridDesignGroup AGroup, int ATag) {
  switch (AGroup) {
  case TdxGridDesignGroup::View: return Find(ViewOptions, ATag);
  case TdxGridDesignGroup::OnEveryPage: return Find(OnEveryPageOptions, ATag);
  case TdxGridDesignGroup::Selection: return Find(SelectionOptions, ATag);
  case TdxGridDesignGroup::Expanding: return Find(ExpandingOptions, ATag);
  case TdxGridDesignGroup::Details: return Find(DetailsOptions, ATag);
  case TdxGridDesignGroup::Refinements: return Find(RefinementsOptions, ATag);
  case TdxGridDesignGroup::Size: return Find(SizeOptions, ATag);
  case TdxGridDesignGroup::Cards: return Find(CardsOptions, ATag);
  case TdxGridDesignGroup::Preview: return Find(PreviewOptions, ATag);
  }
  return nullptr;
}

// The order is that of the indexes dxGridDesignLookAndFeelKind accepts: 0 is lfFlat, 1 lfStandard,
// 2 lfUltraFlat. The table is also the list of kinds dxGridDesignSetValue will store.
constexpr TcxLookAndFeelKind LookAndFeelKinds[dxGridDesignLookAndFeelCount] = {lfFlat, lfStandard,
                                                                               lfUltraFlat};

} // namespace

// The result is null both for a null link and for a link of another kind, and the functions below
// accept that null.
TdxGridReportLink* dxGridDesignLinkOf(TBasedxReportLink* ALink) {
  return dynamic_cast<TdxGridReportLink*>(ALink);
}

// False can mean that the option is off, that there is no link or that the Tag is unknown; the
// caller cannot tell these apart.
bool dxGridDesignGetOption(TdxGridReportLink* ALink, TdxGridDesignGroup AGroup, int ATag) {
  const TOption* o = ALink ? FindOption(AGroup, ATag) : nullptr;
  return o && o->Get(ALink);
}

// Without a link, or with a Tag the group does not have, nothing is written and nothing is
// reported.
void dxGridDesignSetOption(TdxGridReportLink* ALink, TdxGridDesignGroup AGroup, int ATag,
                           bool AValue) {
  if (const TOption* o = ALink ? FindOption(AGroup, ATag) : nullptr) o->Set(ALink, AValue);
}

// Colours and enumerations travel as plain int, so one function serves all the value controls;
// dxGridDesignSetValue casts them back. Without a link the answer is 0, which is also a possible
// real value.
int dxGridDesignGetValue(TdxGridReportLink* ALink, TdxGridDesignValue AValue) {
  if (!ALink) return 0;
  switch (AValue) {
  case TdxGridDesignValue::PreviewMaxLineCount: return ALink->OptionsPreview()->MaxLineCount();
  case TdxGridDesignValue::CardSpaceHorz: return ALink->OptionsCards()->InterCardsSpaceHorz();
  case TdxGridDesignValue::CardSpaceVert: return ALink->OptionsCards()->InterCardsSpaceVert();
  case TdxGridDesignValue::CardShadowColor: return int(ALink->OptionsCards()->Shadow()->Color());
  case TdxGridDesignValue::CardShadowDepth: return ALink->OptionsCards()->Shadow()->Depth();
  case TdxGridDesignValue::CardShadowPosition:
    return int(ALink->OptionsCards()->Shadow()->Position());
  case TdxGridDesignValue::LookAndFeelKind:
    return int(ALink->OptionsFormatting()->LookAndFeelKind());
  }
  return 0;
}

// Counts, spaces, depth and colour go to the link's setters as given, with no range check here.
// Just the shadow position and the look and feel kind are filtered, because an arbitrary int must
// not be cast to those enumerations.
void dxGridDesignSetValue(TdxGridReportLink* ALink, TdxGridDesignValue AValue, int AData) {
  if (!ALink) return;
  switch (AValue) {
  case TdxGridDesignValue::PreviewMaxLineCount:
    ALink->OptionsPreview()->SetMaxLineCount(AData);
    break;
  case TdxGridDesignValue::CardSpaceHorz:
    ALink->OptionsCards()->SetInterCardsSpaceHorz(AData);
    break;
  case TdxGridDesignValue::CardSpaceVert:
    ALink->OptionsCards()->SetInterCardsSpaceVert(AData);
    break;
  case TdxGridDesignValue::CardShadowColor:
    ALink->OptionsCards()->Shadow()->SetColor(TColor(AData));
    break;
  case TdxGridDesignValue::CardShadowDepth: ALink->OptionsCards()->Shadow()->SetDepth(AData); break;
  case TdxGridDesignValue::CardShadowPosition:
    // A position outside the four stands for none: the option keeps its value.
    if (AData >= cspTopLeft && AData <= cspBottomLeft)
      ALink->OptionsCards()->Shadow()->SetPosition(TdxGridCardShadowPosition(AData));
    break;
  case TdxGridDesignValue::LookAndFeelKind:
    // The number is compared with the kinds in the table instead of being cast directly, so a
    // number that matches none of them leaves the link's kind as it was.
    for (TcxLookAndFeelKind k : LookAndFeelKinds)
      if (int(k) == AData) ALink->OptionsFormatting()->SetLookAndFeelKind(k);
    break;
  }
}

// Gives the kind for a list index, and -1 for an index outside the list, such as the -1 of a combo
// box with nothing selected.
int dxGridDesignLookAndFeelKind(int AIndex) {
  return AIndex >= 0 && AIndex < dxGridDesignLookAndFeelCount ? int(LookAndFeelKinds[AIndex]) : -1;
}

bool dxGridDesignHasPrintedView(TdxGridReportLink* ALink) {
  return ALink && ALink->GetPrintedView();
}

// Each part is translated to the attribute class that stands for it, and the link's host services
// say whether the printed view has it. The view is checked first: without one no part counts as
// supported and the services are not asked. A new part needs its own case, or a null class would
// be passed on.
bool dxGridDesignSupports(TdxGridReportLink* ALink, TdxGridDesignPart APart) {
  if (!dxGridDesignHasPrintedView(ALink)) return false;
  TClass attribute = nullptr;
  switch (APart) {
  case TdxGridDesignPart::Band: attribute = TdxGridBand::StaticClass(); break;
  case TdxGridDesignPart::ExpandButton: attribute = TdxGridExpandButton::StaticClass(); break;
  case TdxGridDesignPart::Footer: attribute = TdxGridFooter::StaticClass(); break;
  case TdxGridDesignPart::GroupFooter: attribute = TdxGridGroupFooter::StaticClass(); break;
  case TdxGridDesignPart::Header: attribute = TdxGridHeader::StaticClass(); break;
  case TdxGridDesignPart::LevelCaption: attribute = TdxGridLevelCaption::StaticClass(); break;
  case TdxGridDesignPart::FilterBar: attribute = TdxGridFilterBar::StaticClass(); break;
  case TdxGridDesignPart::Grouping: attribute = TdxGridGrouping::StaticClass(); break;
  case TdxGridDesignPart::Details: attribute = TdxGridDetails::StaticClass(); break;
  case TdxGridDesignPart::Preview: attribute = TdxGridPreview::StaticClass(); break;
  }
  return ALink->AttributeHostInfoServices()->IsAttributeSupported(attribute);
}

bool dxGridDesignIsCardView(TdxGridReportLink* ALink) { return ALink && ALink->IsCardView(); }

bool dxGridDesignIsMasterDetailView(TdxGridReportLink* ALink) {
  return ALink && ALink->IsMasterDetailView();
}

// An empty text stands for both no link and no conflict. The conflict is tested before its text is
// requested.
AnsiString dxGridDesignConflictText(TdxGridReportLink* ALink) {
  if (!ALink || !ALink->AttributeHostInfoServices()->HasOnEveryPageConflict()) return AnsiString();
  return ALink->AttributeHostInfoServices()->OnEveryPageConflictText();
}
