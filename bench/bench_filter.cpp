// The filter builder.
//
// BM_FltLoad/N: a filter file of N conditions loaded into the builder's rows (read into a
// separate criteria, every item identifier checked against the link while the rows are built
// aside, then rows and criteria replaced). The conditions stand ten to a group, ten groups to an
// OR group, under the root. Goal: linear loading, /100000 within 11 times /10000. Items are
// conditions.
//
// BM_BuilderPaint/N: one paint of the builder control holding the N conditions of the same file
// (and their groups), scrolled to the middle: the rows are laid out beforehand, the paint draws
// the visible rows into the off-screen bitmap and copies it. Goal: painting independent of the
// number of rows, /100000 within 1.1 times /100. Items are paints.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/BenchMain.h"
#include "grid/data/cxData.h"
#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterControlModel.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Four items with identifiers 100 .. 103.
class TBenchLink : public TComponent, public IcxFilterControl {
public:
  TBenchLink() : TComponent(nullptr) {}
  AnsiString GetItemCaption(int Index) override { return "Item " + IntToStr(Index); }
  int GetItemCount() override { return 4; }
  TcxFilterCriteria* GetCriteria() override { return nullptr; }
  TcxFilterItemLink GetItemLink(int Index) override { return 100 + Index; }
  AnsiString GetItemFieldName(int Index) override { return "F" + IntToStr(Index); }
  TcxCustomEditProperties* GetItemProperties(int) override { return nullptr; }
  TcxValueTypeClass GetItemValueType(int Index) override {
    return Index < 2 ? cxValueTypeClass<TcxIntegerValueType>()
                     : cxValueTypeClass<TcxStringValueType>();
  }
};

// The file of Count conditions, made once per count.
const std::string& FilterFile(int Count) {
  static std::map<int, std::string> files;
  std::string& file = files[Count];
  if (!file.empty()) return file;
  TcxFilterControlModel model(nullptr);
  TcxFilterControlCriteria* criteria = model.Criteria();
  criteria->BeginUpdate();
  TcxFilterCriteriaItemList *outer = nullptr, *inner = nullptr;
  for (int i = 0; i < Count; ++i) {
    if (i % 100 == 0) outer = criteria->Root()->AddItemList(fboOr);
    if (i % 10 == 0) inner = outer->AddItemList(fboAnd);
    const int item = i % 4;
    if (item < 2) {
      if (i % 3 == 0)
        inner->AddItem(cxFilterItemLinkToObject(100 + item), foBetween, VarArrayOfPair(i, i + 5),
                       IntToStr(i) + ";" + IntToStr(i + 5));
      else inner->AddItem(cxFilterItemLinkToObject(100 + item), foGreater, Variant(i), IntToStr(i));
    } else inner->AddItem(cxFilterItemLinkToObject(100 + item), foLike, Variant("ab%"), "ab%");
  }
  criteria->EndUpdate();
  TMemoryStream stream;
  criteria->SaveCriteria(&stream);
  file.assign(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  return file;
}

void BM_FltLoad(benchmark::State& State) {
  const int count = int(State.range(0));
  const std::string& file = FilterFile(count);
  TBenchLink link;
  TcxFilterControlModel model(nullptr);
  model.SetLinkComponent(&link);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), Integer(file.size()));
  for (auto _ : State) {
    stream.SetPosition(0);
    model.LoadFromStream(&stream);
    benchmark::DoNotOptimize(model.RowCount());
  }
  if (model.Criteria()->Root()->Count() != (count + 99) / 100)
    State.SkipWithError("the file did not load whole");
  State.SetItemsProcessed(State.iterations() * count);
}
BENCHMARK(BM_FltLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BuilderPaint(benchmark::State& State) {
  const int count = int(State.range(0));
  const std::string& file = FilterFile(count);
  TBenchLink link;
  auto form = std::make_unique<TForm>(nullptr, 0);
  form->SetBounds(0, 0, 640, 480);
  auto* control = new TcxFilterControl(form.get());
  control->SetParent(form.get());
  control->SetBounds(0, 0, 640, 480);
  control->SetLinkComponent(&link);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), Integer(file.size()));
  stream.SetPosition(0);
  control->LoadFromStream(&stream);
  form->Show();
  Application->ProcessMessages();
  control->Model()->SetTopRowIndex(control->Model()->RowCount() / 2);
  control->LayoutChanged();
  TBitmap target;
  target.SetWidth(640);
  target.SetHeight(480);
  for (auto _ : State) {
    control->ViewInfo()->Paint(target.Canvas());
    benchmark::DoNotOptimize(target.Canvas()->Pixels(10, 10));
  }
  if (control->Model()->RowCount() < count) State.SkipWithError("the file did not load whole");
  State.SetItemsProcessed(State.iterations());
  control->SetLinkComponent(nullptr);
}
BENCHMARK(BM_BuilderPaint)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses,
                             &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses,
                             &RegisterFilterClasses},
                            argc, argv);
}
