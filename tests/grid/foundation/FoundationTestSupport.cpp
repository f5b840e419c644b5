#include "tests/grid/foundation/FoundationTestSupport.h"

IMPLEMENT_CLASS_FACTORY(TTestRoot, TComponent)

namespace {
const bool RootRegistered = (RegisterClass(TTestRoot::StaticClass()), true);
}

void TTestRoot::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->Owner() == Root && !Components(i)->HasParent()) Proc(Components(i));
}

std::string Rows(std::initializer_list<const char*> R) {
  std::string out;
  for (const char* r : R) (out += r) += '\n';
  return out;
}
