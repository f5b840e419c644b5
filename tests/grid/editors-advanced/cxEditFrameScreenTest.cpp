// The frame of the advanced text-family editors on a form, read from the form's headless
// capture as for the basic ones: every border style, with and without hot tracking, unfocused,
// hot and focused, for the currency and hyperlink editors and the date and button editors (the
// last two with buttons beside the text).

#include <gtest/gtest.h>

#include <type_traits>

#include "grid/editors-advanced/cxButtonEdit.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "tests/grid/editors/EditFrameTestSupport.h"

namespace {

template <class T> class AdvancedEditFrameScreenTest : public EditFrameFormsTest {};

using FrameKinds = ::testing::Types<TcxCurrencyEdit, TcxHyperLinkEdit, TcxDateEdit, TcxButtonEdit>;
TYPED_TEST_SUITE(AdvancedEditFrameScreenTest, FrameKinds);

} // namespace

TYPED_TEST(AdvancedEditFrameScreenTest, TheFrameOfEveryBorderStyleShowsOnTheForm) {
  constexpr bool buttons =
      std::is_same_v<TypeParam, TcxDateEdit> || std::is_same_v<TypeParam, TcxButtonEdit>;
  ExpectEditFramesOnAForm<TypeParam>(*this, buttons);
}
