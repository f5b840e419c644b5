// The group bar suites' fixture: the forms fixture with the fixed-metric test font and the panel
// classes registered, and a form holding one bar.

#pragma once

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "platform/gdi/GdiTestHooks.h"

class GroupBarFixture : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    UseFixedMetricTestFont(true);
    RegisterPanelsClasses();
  }
  void TearDown() override {
    FormsTest::TearDown();
    UseFixedMetricTestFont(false);
  }
  // A form of client size W + 40 x H + 40 holding Bar, unaligned at (0, 0) with client size
  // W x H, of the style; not shown yet (ShowForm shows it). Sets Form and Bar.
  TRzGroupBar* NewBar(TRzGroupBarStyle Style, int W, int H) {
    Form = MakeForm(20, 20, W + 40, H + 40);
    Bar = new TRzGroupBar(Form);
    Bar->SetAlign(alNone);
    Bar->SetParent(Form);
    Bar->SetBounds(0, 0, W, H);
    Bar->SetStyle(Style);
    return Bar;
  }
  void ShowForm() {
    Form->Show();
    Pump();
  }
  // NewBar, shown.
  TRzGroupBar* MakeBar(TRzGroupBarStyle Style = gbsCategoryView, int W = 160, int H = 300) {
    NewBar(Style, W, H);
    ShowForm();
    return Bar;
  }
  // A group added to Bar as the client adds them: made with the owner (the client passes none),
  // parented to the bar, then AddGroup.
  TRzGroup* AddGroup(const char* Caption, TComponent* Owner = nullptr) {
    auto* g = new TRzGroup(Owner);
    g->SetParent(Bar);
    g->SetCaption(Caption);
    Bar->AddGroup(g);
    return g;
  }
  // The pointer moved to (X, Y) of C's client area, and the messages handled.
  void MoveTo(TControl* C, int X, int Y) {
    const TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y);
    Pump();
  }
  TForm* Form = nullptr;
  TRzGroupBar* Bar = nullptr;
};
