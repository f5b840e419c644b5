// The currency editor under the private X server: an amount typed with xdotool under the
// Turkish separators, a refused third decimal, and the currency format shown once the focus
// leaves, the window matching its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxFormats.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"

namespace {
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }
} // namespace

class CurrencyEditScreenTest : public FormsTest {};

TEST_F(CurrencyEditScreenTest, AnAmountTypedOnTheDisplayShowsInTheCurrencyFormat) {
  TPrivateDisplay screen;
  // The formats are read before the display starts, outside what the leak checker ignores.
  LocaleScope locale(LANG_TURKISH_TR);
  GetFormatController()->GetFormats();
  if (!screen.Start("; nothing is typed on a display")) return;
  TForm* form = MakeForm(30, 30, 180, 80);
  form->SetColor(clBtnFace);
  auto* amount = Add<TcxCurrencyEdit>(form, "Amount", Bounds(10, 10, 160, 25));
  auto* other = Add<TcxCurrencyEdit>(form, "Other", Bounds(10, 45, 160, 25));
  for (TcxCurrencyEdit* e : {amount, other}) {
    e->SetAutoSize(false);
    e->SetBounds(e->Left(), e->Top(), 160, 25);
  }
  form->Show();
  Pump();
  auto clickAt = [&](TControl* C) { screen.ClickAt(C, Point(5, 8)); };
  auto expectScreenAsCaptured = [&](const char* AWhen) {
    screen.ExpectShowsCapture(form->Handle(), AWhen, [&] { Pump(); });
  };
  TcxCustomInnerTextEdit* inner = amount->InnerTextEdit();
  clickAt(inner);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); })) << "no click arrived";
  // The point becomes the Turkish decimal comma; the third decimal is refused.
  screen.Type("1234.567");
  EXPECT_TRUE(WaitFor([&] { return inner->Text() == "1234,56"; })) << inner->Text();
  expectScreenAsCaptured("typed");
  clickAt(other->InnerTextEdit());
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == other->InnerTextEdit()->Handle(); }));
  EXPECT_TRUE(WaitFor([&] { return inner->Text() == "1.234,56 TL"; })) << inner->Text();
  EXPECT_DOUBLE_EQ(amount->Value(), 1234.56);
  expectScreenAsCaptured("left");

  Owned.erase(std::find(Owned.begin(), Owned.end(), form));
  delete form;
  Pump();
  SetUserBackend(nullptr);
  GetFormatController()->GetFormats();
}
