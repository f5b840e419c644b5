// Forms: creating a form of 500 components from its stored description and showing it
// headless, and repainting a gallery of the standard controls.
#include <benchmark/benchmark.h>

#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {

// 100 rows of five controls: panel, label, edit, check box and button, in the text form.
AnsiString Description500() {
  AnsiString s = "object Form500: TForm\n  Left = 0\n  Top = 0\n  Width = 1000\n  Height = 760\n";
  for (int i = 0; i < 100; ++i) {
    const AnsiString n = IntToStr(i);
    // Fills four columns of 25 rows from top to bottom: i = 26 gives y = 28, x = 245. The steps
    // exceed the 240 x 26 panel by 5 and 2 pixels, so neighbours never overlap.
    const int y = (i % 25) * 28, x = (i / 25) * 245;
    // The panel's block stays open until the closing "end" below, so the next four controls nest
    // inside it and their Left and Top count from the panel's corner.
    s += "  object Panel" + n + ": TPanel\n    Left = " + IntToStr(x) +
         "\n    Top = " + IntToStr(y) + "\n    Width = 240\n    Height = 26\n    Caption = ''\n";
    s += "    object Label" + n +
         ": TLabel\n      Left = 2\n      Top = 6\n      Caption = 'Sayac " + n + "'\n    end\n";
    s += "    object Edit" + n +
         ": TEdit\n      Left = 60\n      Top = 2\n      Width = 60\n      Text = '" + n +
         "'\n    end\n";
    s += "    object Check" + n +
         ": TCheckBox\n      Left = 124\n      Top = 4\n      Width = 40\n"
         "      Caption = 'On'\n      Checked = True\n    end\n";
    s += "    object Button" + n +
         ": TButton\n      Left = 168\n      Top = 1\n      Width = 68\n"
         "      Caption = 'Oku'\n    end\n";
    s += "  end\n";
  }
  s += "end\n";
  return s;
}

void BM_CreateForm500(benchmark::State& State) {
  RegisterFormsClasses();
  // Built once before the loop, so composing the text is not timed.
  const AnsiString text = Description500();
  for (auto _ : State) {
    auto* f = new TForm(nullptr, 0);
    // A new stream for each pass, so reading starts at the beginning of the text.
    TStringStream in(text);
    ReadComponentText(&in, f);
    f->Show();
    Application->ProcessMessages(); // the first paint of the whole form
    benchmark::DoNotOptimize(f->ComponentCount());
    // Freeing the form and draining the messages left over are inside the loop, so the time covers
    // teardown as well as creation.
    delete f;
    Application->ProcessMessages();
  }
  // A fixed label, 100 rows of 5 controls, not a measured count; the form itself is left out.
  State.counters["components"] = 500;
}
BENCHMARK(BM_CreateForm500)->Unit(benchmark::kMillisecond);

void BM_RepaintGallery(benchmark::State& State) {
  RegisterFormsClasses();
  auto* f = new TForm(nullptr, 0);
  f->SetBounds(40, 40, 260, 170);
  // Returns the base type, so callers cast back; the cast is unchecked and must name the class
  // just created.
  auto add = [&](TControl* C, int X, int Y, int W, int H) {
    C->SetParent(f);
    C->SetBounds(X, Y, W, H);
    return C;
  };
  static_cast<TLabel*>(add(new TLabel(f), 8, 8, 60, 13))->SetCaption("&Name:");
  static_cast<TEdit*>(add(new TEdit(f), 70, 6, 120, 21))->SetText("Saya\xE7");
  static_cast<TButton*>(add(new TButton(f), 176, 136, 75, 25))->SetCaption("OK");
  static_cast<TCheckBox*>(add(new TCheckBox(f), 8, 36, 100, 17))->SetCaption("Checked");
  auto* g = static_cast<TGroupBox*>(add(new TGroupBox(f), 8, 60, 120, 70));
  g->SetCaption("Group");
  // Does not go through add, which would parent it to the form; its bounds are relative to the
  // group box.
  auto* r = new TRadioButton(f);
  r->SetParent(g);
  r->SetBounds(8, 18, 100, 17);
  r->SetCaption("One");
  static_cast<TPanel*>(add(new TPanel(f), 136, 36, 115, 50))->SetCaption("Panel");
  static_cast<TShape*>(add(new TShape(f), 136, 96, 30, 30))->Brush()->SetColor(clLime);
  add(new TBevel(f), 176, 96, 75, 30);
  // The first showing and painting happen before the loop, so only repaints are timed.
  f->Show();
  Application->ProcessMessages();
  for (auto _ : State) {
    // Invalidates the form and every child and paints them all before returning.
    RedrawWindow(f->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_RepaintGallery)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
