// The frame of the text family's standalone editors on a form, read from the form's headless
// capture: every border style, with and without hot tracking, unfocused and focused, for the
// plain, mask, memo, spin, time and combo editors (the last three with buttons beside the text);
// with hot tracking also lit by the pointer over the editor.

#include <gtest/gtest.h>

#include <vector>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "tests/grid/editors/EditFrameTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

template <class T> class EditFrameScreenTest : public FormsTest {};

using FrameKinds =
    ::testing::Types<TcxTextEdit, TcxMaskEdit, TcxMemo, TcxSpinEdit, TcxTimeEdit, TcxComboBox>;
TYPED_TEST_SUITE(EditFrameScreenTest, FrameKinds);

} // namespace

TYPED_TEST(EditFrameScreenTest, TheFrameOfEveryBorderStyleShowsOnTheForm) {
  TDistinctSysColors colors;
  InjectMouse(790, 590); // the pointer far from every editor: none is hot
  const std::vector<TEditFrameCase>& cases = EditFrameCases();
  // One editor per case, four to a row.
  TForm* form = this->MakeForm(20, 20, 4 * 110 + 10, int(cases.size() + 3) / 4 * 40 + 10);
  form->SetColor(EditFrameFormColor);
  std::vector<TypeParam*> edits;
  for (size_t i = 0; i < cases.size(); ++i) {
    const int x = 10 + int(i % 4) * 110, y = 10 + int(i / 4) * 40;
    TypeParam* e = this->template Add<TypeParam>(form, ("E" + std::to_string(i)).c_str(),
                                                 Bounds(x, y, 100, 30));
    ApplyEditFrameCase(e, cases[i]);
    edits.push_back(e);
  }
  const bool buttons = !std::is_same_v<TypeParam, TcxTextEdit> &&
                       !std::is_same_v<TypeParam, TcxMaskEdit> &&
                       !std::is_same_v<TypeParam, TcxMemo>;
  form->Show();
  this->Pump();
  for (size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].Focused) continue;
    SCOPED_TRACE(EditFrameCaseName(cases[i]));
    ASSERT_FALSE(edits[i]->IsFocused());
    ExpectEditFrame(form, edits[i], cases[i], buttons);
  }
  // The pointer over a hot-tracked editor lights its frame as the focus does.
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].Focused || !cases[i].HotTrack) continue;
    SCOPED_TRACE(EditFrameCaseName(cases[i]) + " (hot, by the pointer)");
    const TPoint p = edits[i]->ClientToScreen(Point(edits[i]->Width() / 2, 3));
    InjectMouse(p.X, p.Y);
    this->Pump();
    ASSERT_FALSE(edits[i]->IsFocused());
    ExpectEditFrame(form, edits[i], cases[i], buttons);
  }
  InjectMouse(790, 590);
  this->Pump();
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].Focused) continue;
    SCOPED_TRACE(EditFrameCaseName(cases[i]));
    edits[i]->SetFocus();
    this->Pump();
    ASSERT_TRUE(edits[i]->IsFocused());
    // The caret stands just inside the frame at the left: hidden, the left side reads the frame.
    HideCaret(GetFocus());
    this->Pump();
    ExpectEditFrame(form, edits[i], cases[i], buttons);
  }
}
