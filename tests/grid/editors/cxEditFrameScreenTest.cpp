// The frame of the text family's standalone editors on a form, read from the form's headless
// capture: every border style, with and without hot tracking, unfocused and focused, for the
// plain, mask, memo, spin, time and combo editors (the last three with buttons beside the text);
// with hot tracking also lit by the pointer over the editor.

#include <gtest/gtest.h>

#include <type_traits>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "tests/grid/editors/EditFrameTestSupport.h"

namespace {

template <class T> class EditFrameScreenTest : public EditFrameFormsTest {};

using FrameKinds =
    ::testing::Types<TcxTextEdit, TcxMaskEdit, TcxMemo, TcxSpinEdit, TcxTimeEdit, TcxComboBox>;
TYPED_TEST_SUITE(EditFrameScreenTest, FrameKinds);

} // namespace

TYPED_TEST(EditFrameScreenTest, TheFrameOfEveryBorderStyleShowsOnTheForm) {
  constexpr bool buttons = !std::is_same_v<TypeParam, TcxTextEdit> &&
                           !std::is_same_v<TypeParam, TcxMaskEdit> &&
                           !std::is_same_v<TypeParam, TcxMemo>;
  ExpectEditFramesOnAForm<TypeParam>(*this, buttons);
}
