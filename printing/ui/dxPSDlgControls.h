#pragma once
// The printing dialogs' control maker: a control made in code, owned, placed on its parent at
// its bounds; every dialog built in code makes its controls with it.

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

// The same, owned by the owner of Parent, or by Parent itself when it has none (a form made
// without an owner owns everything on it).
template <class T> T* Make(TWinControl* Parent, const char* Name, int X, int Y, int W, int H) {
  return Make<T>(Parent, Parent->Owner() ? Parent->Owner() : Parent, Name, X, Y, W, H);
}

} // namespace dxpsdlg
