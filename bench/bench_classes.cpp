// Reading stored descriptions: a 500-component form from its text encoding and from its binary
// encoding (the form a compiled-in resource may carry).
#include <benchmark/benchmark.h>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"

namespace {
enum TBenchAlign { baNone, baTop, baClient };
DECLARE_ENUM_TYPEINFO(TBenchAlign, baNone, baTop, baClient)
} // namespace

namespace {
// The component the benchmark creates 500 times. Its properties cover integers, a string, an
// enumeration, a boolean and an event, so one read exercises each of these value kinds.
class TBenchControl : public TComponent {
  DECLARE_CLASS(TBenchControl, TComponent)
public:
  explicit TBenchControl(TComponent* Owner) : TComponent(Owner) {}
  Integer Left() const { return FLeft; }
  void SetLeft(Integer V) { FLeft = V; }
  Integer Top() const { return FTop; }
  void SetTop(Integer V) { FTop = V; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer V) { FWidth = V; }
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& V) { FCaption = V; }
  TBenchAlign Align() const { return FAlign; }
  void SetAlign(TBenchAlign V) { FAlign = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent V) { FOnClick = V; }

private:
  // These starting values equal the defaults published below; keep the two in step, because a
  // property left out of a description keeps what the constructor gave it.
  Integer FLeft = 0, FTop = 0, FWidth = 75;
  AnsiString FCaption;
  TBenchAlign FAlign = baNone;
  bool FVisible = true;
  TNotifyEvent FOnClick;
};

// The root of the description and owner of the controls. Click does nothing; it exists so that
// "OnClick = Click" has a published method to name.
class TBenchForm : public TComponent {
  DECLARE_CLASS(TBenchForm, TComponent)
public:
  explicit TBenchForm(TComponent* Owner) : TComponent(Owner) {}
  void Click(TObject*) {}
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) Proc(Components(i));
  }
};
} // namespace

BEGIN_PUBLISHED(TBenchControl, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Left, 0)
  PUBLISH_PROPERTY_DEFAULT(Top, 0)
  PUBLISH_PROPERTY_DEFAULT(Width, 75)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(Align, baNone)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY(OnClick)
END_PUBLISHED(TBenchControl, TComponent)
BEGIN_PUBLISHED(TBenchForm, TComponent)
  PUBLISH_METHOD(Click)
END_PUBLISHED(TBenchForm, TComponent)

namespace {
// Control 2, for example, gets Left 6, Top 14 and a caption joined from a quoted part, character
// code 231 and a second quoted part.
std::string Description500() {
  std::string t = "object BenchForm: TBenchForm\n";
  for (int i = 0; i < 500; ++i) {
    t += "  object Control" + std::to_string(i) + ": TBenchControl\n";
    t += "    Left = " + std::to_string(i * 3) + "\n    Top = " + std::to_string(i * 7) + "\n";
    t += "    Width = 120\n    Caption = 'Sayac '#231' " + std::to_string(i) + "'\n";
    t += "    Align = baTop\n    Visible = False\n    OnClick = Click\n  end\n";
  }
  return t + "end\n";
}

void Register() {
  // A local static is initialised once, so the classes are registered a single time however often
  // the benchmark function is entered. The comma expression only supplies a value to store.
  static bool done =
      (RegisterClasses({TBenchForm::StaticClass(), TBenchControl::StaticClass()}), true);
  (void)done;
}

// Argument 0 converts the text inside the timed loop, so its time is conversion plus reading;
// argument 1 reads a binary converted beforehand. Both times include creating and destroying the
// form with its controls.
void BM_ReadDescription500(benchmark::State& State) {
  Register();
  const std::string text = Description500();
  const std::string binary = ObjectTextToBinary(text);
  const bool fromText = State.range(0) == 0;
  for (auto _ : State) {
    TBenchForm form(nullptr);
    TReader r(fromText ? ObjectTextToBinary(text) : binary);
    r.ReadRootComponent(&form);
    if (form.ComponentCount() != 500) State.SkipWithError("wrong component count");
    benchmark::DoNotOptimize(form.Components(499));
  }
  State.SetLabel(fromText ? "text" : "binary");
  // Items are controls, so the rate reported is controls per second, with the form itself left
  // out.
  State.SetItemsProcessed(State.iterations() * 500);
}
} // namespace

BENCHMARK(BM_ReadDescription500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
