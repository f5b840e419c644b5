#pragma once
// Fixtures of the foundation suites: a root component that stores the components it owns.

#include <map>
#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/gdi/Graphics.h"

// A root for streaming tests: writes every component it owns as its child. Registered with the
// streaming system at start-up.
class TTestRoot : public TComponent {
  DECLARE_CLASS(TTestRoot, TComponent)
public:
  explicit TTestRoot(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
};

// Expected art, one string per row.
std::string Rows(std::initializer_list<const char*> R);
