#pragma once
// The printing dialogs' control maker: a control made in code, owned, placed on its parent at
// its bounds; every dialog built in code makes its controls with it (the others read theirs
// from stored form descriptions).

#include "platform/forms/Controls.h"

namespace dxpsdlg {

// A control owned by Owner on Parent at the given bounds; an empty name leaves it unnamed.
template <class T>
T* Make(TWinControl* Parent, TComponent* Owner, const char* Name, int X, int Y, int W, int H) {
  T* c = new T(Owner);
  if (Name && *Name) c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}

} // namespace dxpsdlg
