#pragma once
// The view builders: one per printed view, found by the view's class (nearest ancestor) in
// TdxGridViewBuildersFactory. A builder owns its view's adapter, formatter and a cache of row
// producers (one per producer class) and decides which rows exist and in which order; the
// producers make each row. A builder lives for one build of one view.

#include <memory>
#include <unordered_map>

#include "printing/engine/dxBase.h"
#include "printing/gridlink/dxGridLnkClassMaps.h"
#include "printing/gridlink/dxGridLnkProducers.h"

class TcxCustomGridView;
class TcxCustomGridRecord;
class TdxGridReportLink;
class TdxGridAttributeHostInfo;
class TdxReportCell;
class TdxCustomGridViewAdapter;
class TdxCustomGridViewFormatter;

// What a builder is made with.
class TdxGridViewBuilderParams : public TObject {
  DECLARE_CLASS(TdxGridViewBuilderParams, TObject)
public:
  TdxGridReportLink* Link = nullptr;
  TdxCustomGridViewBuilder* Master = nullptr;
  TcxCustomGridView* View = nullptr;
};

// One producer object per producer class per builder, made on first request.
class TdxProducerCache : public TObject {
  DECLARE_CLASS(TdxProducerCache, TObject)
public:
  explicit TdxProducerCache(TdxCustomGridViewBuilder* ABuilder) : FBuilder(ABuilder) {}
  ~TdxProducerCache() override;
  TdxGridViewRowProducer* GetProducer(TdxGridViewRowProducerClass AClass);
  int Count() const { return int(FProducers.size()); }

private:
  TdxCustomGridViewBuilder* FBuilder;
  std::unordered_map<TClass, std::unique_ptr<TdxGridViewRowProducer>> FProducers;
};

class TdxCustomGridViewBuilder : public TdxCustomClassMapItem {
  DECLARE_CLASS(TdxCustomGridViewBuilder, TdxCustomClassMapItem)
public:
  using FactoryArg = TdxGridViewBuilderParams;
  explicit TdxCustomGridViewBuilder(TdxGridViewBuilderParams* AParams);
  ~TdxCustomGridViewBuilder() override;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();

  // The formatter's BeforeBuild, Build, the formatter's AfterBuild (the adapter's AfterBuild
  // also when the build raises).
  static void BuildView(TdxCustomGridViewBuilder* ABuilder);
  // Emits the view's rows; a view kind no builder serves raises the abstract-method error.
  virtual void Build();
  virtual int GetAvailableWidth();

  TdxGridReportLink* Link() const { return FLink; }
  TcxCustomGridView* GetGridView() const { return FView; }
  TdxCustomGridViewAdapter* GetAdapter() const { return FAdapter.get(); }
  TdxCustomGridViewFormatter* GetFormatter() const { return FFormatter.get(); }
  TdxCustomGridViewBuilder* MasterViewBuilder() const { return FMasterViewBuilder; }
  TdxCustomGridViewBuilder* ActiveDetailBuilder() const { return FActiveDetailBuilder; }
  TdxProducerCache* Producers() const { return FProducers.get(); }

  TdxCustomGridViewBuilder* GetRootBuilder();
  // From the root builder, ActiveDetailBuilder followed N times.
  TdxCustomGridViewBuilder* GetBuilderAtDepth(int N);
  // The number of master levels above this view.
  int GetDepth() const;
  TdxReportCell* GetRootCell() const;
  int GetReportRowCount() const;
  TdxReportCell* GetReportRow(int AIndex) const;
  // Records the row when it lies in the report body (rows of page headers or footers are not).
  void AddReportRow(TdxReportCell* ARow);
  void Progress(double APercent);

protected:
  void AddCaption();
  void AddDetailsTopSeparator();
  void AddDetailsBottomSeparator();
  void AddFilterBar();
  void AddTerminator();
  virtual TdxGridViewRowProducerClass CaptionProducerClass() const;
  virtual TdxGridViewRowProducerClass DetailsTopSeparatorProducerClass() const;
  virtual TdxGridViewRowProducerClass DetailsBottomSeparatorProducerClass() const;
  virtual TdxGridViewRowProducerClass FilterBarProducerClass() const;
  virtual TdxGridViewRowProducerClass TerminatorProducerClass() const;
  // The cached producer of the class, checked to be of the family T.
  template <class T> T* GetProducer(TdxGridViewRowProducerClass AClass) {
    return CastProducer<T>(FProducers->GetProducer(AClass));
  }
  template <class T> static T* CastProducer(TdxGridViewRowProducer* AProducer) {
    auto* typed = dynamic_cast<T*>(AProducer);
    if (!typed) RaiseProducerMismatch();
    return typed;
  }
  void AddRow(TdxGridViewRowProducer* AProducer, TdxGridAttributeHostInfo* AHostInfo);
  TdxGridAttributeHostInfo* DetailsHost() const;

private:
  [[noreturn]] static void RaiseProducerMismatch();
  TdxGridReportLink* FLink;
  TcxCustomGridView* FView;
  TdxCustomGridViewBuilder* FMasterViewBuilder;
  TdxCustomGridViewBuilder* FActiveDetailBuilder = nullptr;
  std::unique_ptr<TdxCustomGridViewAdapter> FAdapter;
  std::unique_ptr<TdxCustomGridViewFormatter> FFormatter;
  std::unique_ptr<TdxProducerCache> FProducers;
};
using TdxGridViewBuilderClass = TClassRef<TdxCustomGridViewBuilder, TdxGridViewBuilderParams>;

class TdxGridTableViewBuilder : public TdxCustomGridViewBuilder {
  DECLARE_CLASS(TdxGridTableViewBuilder, TdxCustomGridViewBuilder)
public:
  using TdxCustomGridViewBuilder::TdxCustomGridViewBuilder;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  // Top frame or caption, band headers, headers, rows, footers, filter bar, bottom frame or
  // terminator.
  void Build() override;
  // False only when both the start from the focused view and only the focused view are asked.
  bool CanBuildDetails() const;
  bool HasRowSeparators();
  // The producer class the record's helper names.
  virtual TdxGridViewRowProducerClass RowProducerClass(TcxCustomGridRecord* ARow);

protected:
  // The expanded master row's active detail view, built by a builder with this one as master:
  // its rows follow the master row.
  virtual void BuildDetails(TcxCustomGridRecord* ARow);
  // A plain table view has no bands.
  virtual void AddBands() {}
  void AddHeaders();
  void AddRows();
  void AddRow(TcxCustomGridRecord* ARow);
  void AddRowSeparator(TcxCustomGridRecord* ARow);
  void AddGroupFooters(TcxCustomGridRecord* ARow);
  void AddFooters();
  virtual TdxGridViewRowProducerClass HeadersProducerClass() const;
  virtual TdxGridViewRowProducerClass FootersProducerClass() const;
  virtual TdxGridViewRowProducerClass GroupFooterProducerClass() const;
  virtual TdxGridViewRowProducerClass RowSeparatorProducerClass() const;
  using TdxCustomGridViewBuilder::AddRow;
};

class TdxGridDBTableViewBuilder : public TdxGridTableViewBuilder {
  DECLARE_CLASS(TdxGridDBTableViewBuilder, TdxGridTableViewBuilder)
public:
  using TdxGridTableViewBuilder::TdxGridTableViewBuilder;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
};

// The builders by view class (each registered for its GridViewClass).
class TdxGridViewBuildersFactory
    : public TBasedxPSSingleton,
      public TdxGridLinkClassMap<TcxCustomGridView, TdxCustomGridViewBuilder,
                                 TdxGridViewBuilderParams> {
  DECLARE_PS_SINGLETON(TdxGridViewBuildersFactory, TBasedxPSSingleton)
public:
  static TdxGridViewBuildersFactory* Instance() {
    return TBasedxPSSingleton::Instance<TdxGridViewBuildersFactory>();
  }
  TdxGridViewBuilderClass GetBuilderClass(TcxCustomGridView* AView) const;
  // Nil for a nil view.
  std::unique_ptr<TdxCustomGridViewBuilder> CreateBuilder(TdxGridReportLink* ALink,
                                                          TdxCustomGridViewBuilder* AMaster,
                                                          TcxCustomGridView* AView) const;
};

// The builders of this unit: of every view (abstract: a view kind no builder serves),
// table views and dataset table views.
void dxGridLinkRegisterBuilders();
