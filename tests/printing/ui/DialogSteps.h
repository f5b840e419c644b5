#pragma once
// Runs steps inside a dialog's modal loop: each idle pass of the loop tries the next step, which
// answers whether it is done (a step may wait for the dialog to show); a step that opens a
// nested dialog lets the next steps run inside it. A dialog still running at
// the deadline fails the test and is cancelled, with any dialog shown over it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

template <class TDialog> class TDialogSteps : public TObject {
public:
  using TStep = std::function<bool()>;

  TDialogSteps() { Application->SetOnIdle(MakeEvent<&TDialogSteps::OnIdle>(this)); }
  ~TDialogSteps() override { Application->SetOnIdle(nullptr); }

  // The steps for the next modal loop.
  void Set(std::vector<TStep> Steps, int Seconds = 20) {
    FSteps = std::move(Steps);
    FNext = 0;
    FDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  }
  bool AllRan() const { return FNext == FSteps.size(); }

  // The open dialog of the class, when one is shown.
  static TDialog* Dialog() {
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (auto* f = dynamic_cast<TDialog*>(Screen->Forms(i)))
        if (f->Visible()) return f;
    return nullptr;
  }
  // A step that runs F on the shown dialog.
  static TStep Do(std::function<void(TDialog*)> F) {
    return [F] {
      TDialog* f = Dialog();
      if (!f) return false;
      F(f);
      return true;
    };
  }
  static TStep Click(TButton* TDialog::*Button) {
    return Do([Button](TDialog* f) { (f->*Button)->Click(); });
  }

private:
  void OnIdle(TObject*, bool& Done) {
    Done = false;
    if (FNext >= FSteps.size()) return;
    if (std::chrono::steady_clock::now() > FDeadline) {
      ADD_FAILURE() << "the dialog still runs at step " << FNext;
      // Every dialog still shown is cancelled, a nested one of another class too.
      for (int i = Screen->FormCount() - 1; i >= 0; --i)
        if (Screen->Forms(i)->Visible()) Screen->Forms(i)->SetModalResult(mrCancel);
      FSteps.clear();
      FNext = 0;
      return;
    }
    // A step that opens a nested dialog runs the following steps from the nested loop: it
    // counts as taken while it runs.
    const size_t step = FNext++;
    if (!FSteps[step]() && FNext == step + 1) FNext = step;
  }

  std::vector<TStep> FSteps;
  size_t FNext = 0;
  std::chrono::steady_clock::time_point FDeadline;
};
