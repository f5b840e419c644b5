// Print-style storage files in, through the style manager's reader: nothing may crash or leak.
// A file that loads leaves a consistent list (a current style exactly when there are styles)
// that is written and read again to the same captions; any other file leaves the two styles the
// manager had, with the second one current.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/engine/dxPSStyles.h"

namespace {
struct TSwallow : TObject {
  // Damaged files are reported through the application's handler; here that is the end of it.
  void Handle(TObject*) {}
} GSwallow;

std::vector<AnsiString> Captions(TdxPrintStyleManager& M) {
  std::vector<AnsiString> out;
  for (int i = 0; i < M.Count(); ++i) out.push_back(M.Styles(i)->StyleCaption());
  return out;
}

bool Consistent(TdxPrintStyleManager& M) {
  if (M.Count() == 0) return M.CurrentStyle() == nullptr;
  return M.CurrentStyleIndex() >= 0 && M.CurrentStyleIndex() < M.Count();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The program's start-up: the style classes are known to the reader of storage files.
  static const bool StartedUp = [] {
    RegisterFormsClasses();
    RegisterPrintingEngine();
    return true;
  }();
  (void)StartedUp;
  ApplicationHandleException = MakeEvent<&TSwallow::Handle>(&GSwallow);
  TComponent root(nullptr);
  auto* manager = new TdxPrintStyleManager(&root);
  for (const char* caption : {"One", "Two"}) {
    auto* style = new TBasedxPrintStyle(&root);
    style->SetStyleCaption(caption);
    style->SetManager(manager);
  }
  manager->SetCurrentStyleIndex(1);
  TStringStream in(std::string(reinterpret_cast<const char*>(Data), Size));
  TdxStyleStorageLoad result = manager->LoadFromStream(&in);
  if (!Consistent(*manager)) std::abort();
  if (result == slLoaded) {
    TStringStream out("");
    manager->SaveToStream(&out);
    std::vector<AnsiString> before = Captions(*manager);
    out.SetPosition(0);
    if (manager->LoadFromStream(&out) != slLoaded || Captions(*manager) != before) std::abort();
  } else if (Captions(*manager) != std::vector<AnsiString>{"One", "Two"} ||
             manager->CurrentStyleIndex() != 1) {
    std::abort();
  }
  ApplicationHandleException = nullptr;
  return 0;
}
