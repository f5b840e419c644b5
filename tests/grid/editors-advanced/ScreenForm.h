#pragma once
// A form of a screen test that goes before the private display does, also when an assertion
// ends the test early: the fixture's list of owned forms gives it up and it is freed, then the
// messages its going leaves are pumped.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/forms/Forms.h"

class TScreenForm {
public:
  TScreenForm(std::vector<TCustomForm*>& AOwned, TForm* AForm, std::function<void()> APump)
      : FOwned(AOwned), FForm(AForm), FPump(std::move(APump)) {}
  ~TScreenForm() {
    if (auto it = std::find(FOwned.begin(), FOwned.end(), FForm); it != FOwned.end()) {
      FOwned.erase(it);
      delete FForm;
    }
    FPump();
  }
  TScreenForm(const TScreenForm&) = delete;
  TScreenForm& operator=(const TScreenForm&) = delete;
  TForm* Form() const { return FForm; }

private:
  std::vector<TCustomForm*>& FOwned;
  TForm* FForm;
  std::function<void()> FPump;
};
