#pragma once
// The drop-down editors' screen tests: a form of their own on the private display, freed before
// the display puts the backend back, and the popup hooks taken away after each test.

#include <algorithm>

#include "grid/editors/cxDropDownEdit.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"

class DropDownFormTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  void TearDown() override {
    FormsTest::TearDown();
    RemovePopupHooks();
  }
  // Frees the form before the display puts the backend back, also when an assertion ends a
  // test early.
  void FreeForm() {
    if (auto it = std::find(Owned.begin(), Owned.end(), Form); it != Owned.end()) {
      Owned.erase(it);
      delete Form;
    }
    Pump();
  }
};
