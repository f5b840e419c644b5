/*
 * Turns a grid view into the body rows of a printed report. The factory finds the builder class
 * for a view and creates a builder, which obtains an adapter for geometry and a formatter for
 * layout, then lets cached row producers make the cells. BuildView runs Build inside a scope on
 * the formatter, and the table builder's Build emits the parts of the view from top to bottom.
 * Finished rows are collected in the formatter's BodyRows. Builders for nested views form a chain:
 * a detail builder knows its master, and the master points back to it while it lives.
 */
#include "printing/gridlink/dxGridLnkBuilders.h"

#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSCore.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkOptions.h"

IMPLEMENT_CLASS(TdxGridViewBuilderParams, TObject)
IMPLEMENT_CLASS(TdxProducerCache, TObject)
IMPLEMENT_CLASS_FACTORY(TdxCustomGridViewBuilder, TdxCustomClassMapItem)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewBuilder, TdxCustomGridViewBuilder)
IMPLEMENT_CLASS_FACTORY(TdxGridDBTableViewBuilder, TdxGridTableViewBuilder)
IMPLEMENT_CLASS(TdxGridViewBuildersFactory, TBasedxPSSingleton)

// ---------------------------------------------------------------------------------------------
TdxProducerCache::~TdxProducerCache() = default;

TdxGridViewRowProducer* TdxProducerCache::GetProducer(TdxGridViewRowProducerClass AClass) {
  // The slot is taken by reference, so the first request for a class fills it and later requests
  // get the same producer. The cache keeps ownership, and callers receive a plain pointer that
  // dies with the builder. As one producer serves many rows, anything it stores must be reset for
  // the next row.
  std::unique_ptr<TdxGridViewRowProducer>& slot = FProducers[AClass.Class()];
  if (!slot) slot = AClass.Create(FBuilder);
  return slot.get();
}

// ---------------------------------------------------------------------------------------------
TClass TdxCustomGridViewBuilder::GridViewClass() { return TcxCustomGridView::StaticClass(); }

TdxCustomGridViewBuilder::TdxCustomGridViewBuilder(TdxGridViewBuilderParams* AParams)
    : FLink(AParams->Link), FView(AParams->View), FMasterViewBuilder(AParams->Master) {
  // The order matters: the formatter is made from the adapter, and the width passed to
  // CalculateGeometry comes from the formatter. A detail view hands over its master's adapter, a
  // root view passes null.
  FAdapter = TdxGridViewAdaptersFactory::Instance()->CreateAdapter(
      FMasterViewBuilder ? FMasterViewBuilder->GetAdapter() : nullptr, FView);
  if (!FAdapter) throw EInvalidCast("no adapter serves the view " + FView->ClassName());
  FFormatter = dxGridLinkCreateFormatter(FLink, FAdapter.get());
  if (!FFormatter) throw EInvalidCast("no formatter serves the view " + FView->ClassName());
  FProducers = std::make_unique<TdxProducerCache>(this);
  if (FMasterViewBuilder) FMasterViewBuilder->FActiveDetailBuilder = this;
  FAdapter->CalculateGeometry(GetAvailableWidth());
}

TdxCustomGridViewBuilder::~TdxCustomGridViewBuilder() {
  // Once this is cleared, GetBuilderAtDepth can no longer reach the dying builder from the root.
  // The owned objects then go in reverse order of creation, because the formatter was built on the
  // adapter and the producers on this builder.
  if (FMasterViewBuilder) FMasterViewBuilder->FActiveDetailBuilder = nullptr;
  FProducers.reset();
  FFormatter.reset();
  FAdapter.reset();
}

void TdxCustomGridViewBuilder::BuildView(TdxCustomGridViewBuilder* ABuilder) {
  TdxGridViewBuildScope scope(ABuilder->GetFormatter());
  ABuilder->Build();
  // Reached only when Build returns normally; if it throws, the scope is left through its
  // destructor without Finish.
  scope.Finish();
}

void TdxCustomGridViewBuilder::Build() {
  // The base class has no layout of its own, so a builder that is to be run must override this.
  throw EAbstractError("Abstract Error: " + ClassName() + ".Build");
}

int TdxCustomGridViewBuilder::GetAvailableWidth() { return FFormatter->GetAvailableWidth(); }

TdxCustomGridViewBuilder* TdxCustomGridViewBuilder::GetRootBuilder() {
  TdxCustomGridViewBuilder* b = this;
  while (b->FMasterViewBuilder) b = b->FMasterViewBuilder;
  return b;
}

TdxCustomGridViewBuilder* TdxCustomGridViewBuilder::GetBuilderAtDepth(int N) {
  TdxCustomGridViewBuilder* b = GetRootBuilder();
  // Depth 0 is the root, and a negative N gives the root too. The walk follows the active detail
  // links, so with a root and one open detail, N = 1 gives that detail and N = 2 gives null.
  for (int i = 0; i < N && b; ++i) b = b->FActiveDetailBuilder;
  return b;
}

int TdxCustomGridViewBuilder::GetDepth() const {
  int depth = 0;
  // Counts the masters above this builder: 0 for the root view, 2 for a detail of a detail.
  for (const TdxCustomGridViewBuilder* b = FMasterViewBuilder; b; b = b->FMasterViewBuilder)
    ++depth;
  return depth;
}

TdxReportCell* TdxCustomGridViewBuilder::GetRootCell() const {
  TdxReportCells* cells = FLink->ReportCells();
  return cells ? cells->Cells() : nullptr;
}

// The body rows are the formatter's: its page breaks follow them.
int TdxCustomGridViewBuilder::GetReportRowCount() const { return int(FFormatter->BodyRows.size()); }
TdxReportCell* TdxCustomGridViewBuilder::GetReportRow(int AIndex) const {
  // An index outside the list throws, and a negative one does too, since it becomes a huge size_t.
  return FFormatter->BodyRows.at(size_t(AIndex));
}

void TdxCustomGridViewBuilder::AddReportRow(TdxReportCell* ARow) {
  // Only direct children of the root cell count as body rows; a null row or one placed under
  // another cell is passed over silently. The separate parent test keeps a row without a parent
  // from matching a root cell that is null.
  if (ARow && ARow->Parent() && ARow->Parent() == GetRootCell())
    FFormatter->BodyRows.push_back(ARow);
}

void TdxCustomGridViewBuilder::Progress(double APercent) {
  if (TdxReportCells* cells = FLink->ReportCells()) cells->DoProgress(APercent);
}

TdxGridAttributeHostInfo* TdxCustomGridViewBuilder::DetailsHost() const {
  return FLink->AttributeHostInfoServices()->DetailsHostInfo();
}

void TdxCustomGridViewBuilder::AddRow(TdxGridViewRowProducer* AProducer,
                                      TdxGridAttributeHostInfo* AHostInfo) {
  AddReportRow(AProducer->Produce(AHostInfo));
}

void TdxCustomGridViewBuilder::AddCaption() {
  AddRow(GetProducer<TdxGridViewCaptionProducer>(CaptionProducerClass()),
         FLink->AttributeHostInfoServices()->GetCaptionHostInfo());
}
void TdxCustomGridViewBuilder::AddDetailsTopSeparator() {
  AddRow(GetProducer<TdxGridViewDetailsTopSeparatorProducer>(DetailsTopSeparatorProducerClass()),
         FLink->AttributeHostInfoServices()->GetTopSeparatorHostInfo());
}
void TdxCustomGridViewBuilder::AddDetailsBottomSeparator() {
  AddRow(
      GetProducer<TdxGridViewDetailsBottomSeparatorProducer>(DetailsBottomSeparatorProducerClass()),
      FLink->AttributeHostInfoServices()->GetBottomSeparatorHostInfo());
}
void TdxCustomGridViewBuilder::AddFilterBar() {
  AddRow(GetProducer<TdxGridViewFilterBarProducer>(FilterBarProducerClass()),
         FLink->AttributeHostInfoServices()->GetFilterBarHostInfo());
}
void TdxCustomGridViewBuilder::AddTerminator() {
  // The terminator has no host of its own here and shares the one used for detail rows.
  AddRow(GetProducer<TdxGridViewTerminatorProducer>(TerminatorProducerClass()), DetailsHost());
}

TdxGridViewRowProducerClass TdxCustomGridViewBuilder::CaptionProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridViewCaptionProducer>();
}
TdxGridViewRowProducerClass TdxCustomGridViewBuilder::DetailsTopSeparatorProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridViewDetailsTopSeparatorProducer>();
}
TdxGridViewRowProducerClass TdxCustomGridViewBuilder::DetailsBottomSeparatorProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridViewDetailsBottomSeparatorProducer>();
}
TdxGridViewRowProducerClass TdxCustomGridViewBuilder::FilterBarProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridViewFilterBarProducer>();
}
TdxGridViewRowProducerClass TdxCustomGridViewBuilder::TerminatorProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridViewTerminatorProducer>();
}

void TdxCustomGridViewBuilder::RaiseProducerMismatch() {
  throw EInvalidCast("Invalid class typecast");
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridTableViewBuilder::GridViewClass() { return TcxGridTableView::StaticClass(); }

void TdxGridTableViewBuilder::Build() {
  TdxGridReportLinkOptionsView* options = Link()->OptionsView();
  // Decides both ends of the view: a framed detail gets a top and a bottom separator, any other
  // view gets a terminator at the end instead.
  const bool framed = GetAdapter()->HasDetailsFrame();
  if (framed) AddDetailsTopSeparator();
  if (options->Caption()) AddCaption();
  if (options->BandHeaders()) AddBands();
  if (options->Headers()) AddHeaders();
  AddRows();
  if (options->Footers()) AddFooters();
  if (options->FilterBar()) AddFilterBar();
  if (framed) AddDetailsBottomSeparator();
  else AddTerminator();
}

bool TdxGridTableViewBuilder::CanBuildDetails() const {
  TdxGridReportLinkOptionsDetails* d = Link()->OptionsDetails();
  // Details are dropped only when both options are on; either one alone still lets them be built.
  return !(d->StartFromFocusedView() && d->OnlyFocusedView());
}

bool TdxGridTableViewBuilder::HasRowSeparators() {
  return static_cast<TdxGridTableViewAdapter*>(GetAdapter())->HasRowSeparators();
}

TdxGridViewRowProducerClass TdxGridTableViewBuilder::RowProducerClass(TcxCustomGridRecord* ARow) {
  if (ARow->Is<TcxGridGroupRow>())
    return TdxGridViewRowProducerClass::Of<TdxGridTableViewGroupRowProducer>();
  // Must come before the data row test: a master data row is also a data row and would otherwise
  // get the plain producer. Record kinds matching none of the tests fall through to the custom
  // data row producer.
  if (ARow->Is<TcxGridMasterDataRow>())
    return TdxGridViewRowProducerClass::Of<TdxGridTableViewMasterRowProducer>();
  if (ARow->Is<TcxGridDataRow>())
    return TdxGridViewRowProducerClass::Of<TdxGridTableViewDataRowProducer>();
  return TdxGridViewRowProducerClass::Of<TdxGridTableViewCustomDataRowProducer>();
}

void TdxGridTableViewBuilder::AddHeaders() {
  AddRow(GetProducer<TdxGridTableViewHeadersProducer>(HeadersProducerClass()),
         Link()->AttributeHostInfoServices()->GetHeadersHostInfo());
}

void TdxGridTableViewBuilder::AddFooters() {
  AddRow(GetProducer<TdxGridTableViewFootersProducer>(FootersProducerClass()),
         Link()->AttributeHostInfoServices()->GetFootersHostInfo());
}

void TdxGridTableViewBuilder::AddRows() {
  auto* formatter = static_cast<TdxGridCustomTableViewFormatter*>(GetFormatter());
  auto* adapter = static_cast<TdxGridTableViewAdapter*>(GetAdapter());
  const bool separators = HasRowSeparators(), groupFooters = Link()->OptionsView()->GroupFooters();
  const bool root = MasterViewBuilder() == nullptr;
  const int count = formatter->GetRowCount();
  for (int i = 0; i < count; ++i) {
    TcxCustomGridRecord* row = formatter->GetRow(i);
    // Separators stand between rows, so three rows get two of them, and each is produced for the
    // row below it.
    if (separators && i > 0) AddRowSeparator(row);
    AddRow(row);
    if (CanBuildDetails()) {
      TdxCustomGridRecordHelper* helper = adapter->GetRecordHelper(row);
      if (helper && helper->HasDetails()) BuildDetails(row);
    }
    // Comes after the details, so that the footers closing a group lie below everything its last
    // row printed.
    if (groupFooters && adapter->GetGroupFooterCount(row) > 0) AddGroupFooters(row);
    // Only the root view reports progress, as a detail's own percentages would make the figure
    // jump back. With four rows the steps are 25, 50, 75 and 100; with no rows the loop never runs
    // and nothing is divided by zero.
    if (root) Progress((i + 1) * 100.0 / count);
  }
}

void TdxGridTableViewBuilder::AddRow(TcxCustomGridRecord* ARow) {
  // The class is chosen afresh for each record, but records of one kind share a cached producer.
  // RowProducerClass must therefore name a class from the custom data row producer's family.
  auto* producer = GetProducer<TdxGridTableViewCustomDataRowProducer>(RowProducerClass(ARow));
  AddReportRow(producer->ProduceRecord(DetailsHost(), ARow));
}

void TdxGridTableViewBuilder::AddRowSeparator(TcxCustomGridRecord* ARow) {
  auto* producer = GetProducer<TdxGridTableViewRowSeparatorProducer>(RowSeparatorProducerClass());
  AddReportRow(producer->ProduceRecord(DetailsHost(), ARow));
}

void TdxGridTableViewBuilder::AddGroupFooters(TcxCustomGridRecord* ARow) {
  auto* adapter = static_cast<TdxGridTableViewAdapter*>(GetAdapter());
  auto* producer = GetProducer<TdxGridTableViewGroupFooterProducer>(GroupFooterProducerClass());
  const int count = adapter->GetGroupFooterCount(ARow), level = ARow->Level();
  // Footers run from the record's own level outwards: a record at level 2 with two footers gets
  // those of level 2, then level 1.
  for (int i = 0; i < count; ++i)
    AddReportRow(producer->ProduceGroupFooter(DetailsHost(), ARow, level - i));
}

TdxGridViewRowProducerClass TdxGridTableViewBuilder::HeadersProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridTableViewHeadersProducer>();
}
TdxGridViewRowProducerClass TdxGridTableViewBuilder::FootersProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridTableViewFootersProducer>();
}
TdxGridViewRowProducerClass TdxGridTableViewBuilder::GroupFooterProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridTableViewGroupFooterProducer>();
}
TdxGridViewRowProducerClass TdxGridTableViewBuilder::RowSeparatorProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridTableViewRowSeparatorProducer>();
}

TClass TdxGridDBTableViewBuilder::GridViewClass() { return TcxGridDBTableView::StaticClass(); }

// ---------------------------------------------------------------------------------------------
TdxGridViewBuildersFactory::TdxGridViewBuildersFactory(TInstanceKey Key)
    : TBasedxPSSingleton(Key) {}

TdxGridViewBuilderClass
TdxGridViewBuildersFactory::GetBuilderClass(TcxCustomGridView* AView) const {
  return FindClass(AView);
}

std::unique_ptr<TdxCustomGridViewBuilder> TdxGridViewBuildersFactory::CreateBuilder(
    TdxGridReportLink* ALink, TdxCustomGridViewBuilder* AMaster, TcxCustomGridView* AView) const {
  TdxGridViewBuilderClass cls = GetBuilderClass(AView);
  // A view without a registered builder yields null, which callers must check. A missing adapter
  // or formatter is different: the builder's constructor throws for those.
  if (!cls) return nullptr;
  TdxGridViewBuilderParams params;
  params.Link = ALink;
  params.Master = AMaster;
  params.View = AView;
  // The parameters live on this stack frame, so a builder's constructor must copy what it needs
  // and not keep the pointer.
  return cls.Create(&params);
}

void dxGridLinkRegisterBuilders() {
  // A builder class can be found by CreateBuilder only once it is registered, so this has to run
  // before the first report is built from these views.
  TdxGridViewBuildersFactory* f = TdxGridViewBuildersFactory::Instance();
  f->Register(TdxGridViewBuilderClass::Of<TdxCustomGridViewBuilder>());
  f->Register(TdxGridViewBuilderClass::Of<TdxGridTableViewBuilder>());
  f->Register(TdxGridViewBuilderClass::Of<TdxGridDBTableViewBuilder>());
}
