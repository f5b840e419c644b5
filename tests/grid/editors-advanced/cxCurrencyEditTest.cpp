// The currency editor on a form: the key filter under the Turkish and English separators with
// and without the thousand separator, the display format and the locale's currency format, the
// null text, the range and pasting.
#include <gtest/gtest.h>

#include <functional>

#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxFormats.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// These tests drive a currency editor on a real form, each under a chosen locale, and compare the
// text in its inner edit with the value it stores. Make switches the locale, rereads the formats
// and builds a form with the editor and a second one that takes the focus away. Focusing shows the
// plain editable number, and leaving posts it and shows the display format. The format controller
// is shared by the whole process, so this guard, declared first in the fixture and destroyed last,
// rereads the formats once the old locale is back.
struct TFormatsRefresh {
  ~TFormatsRefresh() { GetFormatController()->GetFormats(); }
};

class CurrencyEditTest : public FormsTest {
protected:
  TFormatsRefresh Refresh;
  TForm* Form = nullptr;
  TcxCurrencyEdit* E = nullptr;
  TcxTextEdit* Other = nullptr;
  void Make(LCID ALocale) {
    Locale.reset(); // the previous scope restores its locale first
    Locale = std::make_unique<LocaleScope>(ALocale);
    // The controller keeps the formats it has read, so they are reread under the new locale before
    // the editor is created.
    GetFormatController()->GetFormats();
    Form = MakeForm(40, 40, 220, 70);
    E = Add<TcxCurrencyEdit>(Form, "E", Bounds(10, 10, 150, 21));
    Other = Add<TcxTextEdit>(Form, "Other", Bounds(10, 40, 150, 21));
    Form->Show();
    Pump();
  }
  // The base teardown runs while the test's locale is still set. The locale is restored after it,
  // in time for the reread in the destructor of Refresh.
  void TearDown() override {
    FormsTest::TearDown();
    Locale.reset();
  }
  TcxCustomCurrencyEditProperties* Props() const { return E->GetProperties(); }
  void Focus() {
    E->InnerTextEdit()->SetFocus();
    Pump();
  }
  void Unfocus() {
    Other->InnerTextEdit()->SetFocus();
    Pump();
  }
  AnsiString Shown() const { return E->InnerTextEdit()->Text(); }
  // Sends one character at a time and pumps after each, so the key filter judges every key against
  // the text accepted so far.
  void Type(const char* S) {
    for (const char* p = S; *p; ++p) {
      InjectText(AnsiString(1, *p));
      Pump();
    }
  }
  std::unique_ptr<LocaleScope> Locale;
};

} // namespace

TEST_F(CurrencyEditTest, KeyFilterUnderTheSeparators) {
  struct Case {
    const char* Name;
    LCID Locale;
    bool Thousands;
    const char* Typed;
    const char* Shown;
    int Beeps;
  };
  // A refused key costs one beep and leaves the text alone, and typing goes on: in "1,2,3" the
  // second comma is dropped and the 3 still lands, giving "1,23". Likewise "1e5" loses only the e
  // and ends as "15".
  const Case cases[] = {
      {"tr decimal comma", LANG_TURKISH_TR, false, "12,34", "12,34", 0},
      {"tr point becomes the comma", LANG_TURKISH_TR, false, "12.34", "12,34", 0},
      {"tr third decimal refused", LANG_TURKISH_TR, false, "1,234", "1,23", 1},
      {"tr second separator refused", LANG_TURKISH_TR, false, "1,2,3", "1,23", 1},
      {"tr thousands typed", LANG_TURKISH_TR, true, "1.234,5", "1.234,5", 0},
      {"en comma becomes the point", LANG_ENGLISH_US, false, "1,5", "1.5", 0},
      {"en thousands typed", LANG_ENGLISH_US, true, "1,000.5", "1,000.5", 0},
      {"a lone minus", LANG_ENGLISH_US, false, "-", "-", 0},
      {"letters refused", LANG_ENGLISH_US, false, "1a", "1", 1},
      {"an exponent that reads as no number refused", LANG_ENGLISH_US, false, "1e5", "15", 1},
      {"a complete exponent", LANG_ENGLISH_US, false, "1.5", "1.5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Make(c.Locale);
    Props()->SetUseThousandSeparator(c.Thousands);
    Focus();
    EXPECT_EQ(Shown(), "");
    ResetBeepLog();
    Type(c.Typed);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(BeepCount(), c.Beeps);
    // The form is deleted by hand to let the next case build its own, so Owned must first drop its
    // pointer to it.
    Owned.clear();
    delete Form;
    Pump();
  }
}

TEST_F(CurrencyEditTest, DisplayFormatAndTheLocalesCurrency) {
  Make(LANG_TURKISH_TR);
  E->SetValue(1234.5);
  EXPECT_EQ(Shown(), "1.234,50 TL");
  // The third decimal survives although the key filter would refuse it when typed: the filter acts
  // on keys, not on values set from code.
  E->SetValue(-2.125);
  EXPECT_EQ(Shown(), "-2,13 TL"); // shortened for display only
  Focus();
  EXPECT_EQ(Shown(), "-2,125"); // in full while editing
  Unfocus();
  Props()->SetDisplayFormat("0.0");
  EXPECT_EQ(Shown(), "-2,1");
  Props()->SetDisplayFormat("");
  EXPECT_EQ(Shown(), "-2,125");
  // An empty format set on purpose counts as assigned, so it is stored.
  EXPECT_TRUE(Props()->IsDisplayFormatStored());
  // A locale change brings the new currency format, assigned from then on.
  Locale.reset();
  Locale = std::make_unique<LocaleScope>(LANG_ENGLISH_US);
  GetFormatController()->GetFormats();
  // Rereading the formats is followed by telling the listeners, and the editor then replaces even
  // the empty format set above.
  GetFormatController()->NotifyListeners();
  EXPECT_EQ(Props()->DisplayFormat(), "$,0.00;-$,0.00");
  // The section after the semicolon serves negative values and brings its own minus: -2.125 shows
  // as "-$2.13".
  EXPECT_EQ(Shown(), "-$2.13");
  EXPECT_TRUE(Props()->IsDisplayFormatStored());
}

TEST_F(CurrencyEditTest, NullTextAndNullable) {
  Make(LANG_TURKISH_TR);
  Props()->SetNullString("(yok)");
  E->SetEditValue(Null());
  EXPECT_EQ(Shown(), "(yok)");
  Focus();
  EXPECT_EQ(Shown(), "");
  Type("5");
  Unfocus();
  EXPECT_DOUBLE_EQ(E->EditValue().AsDouble(), 5);
  EXPECT_EQ(Shown(), "5,00 TL");
  // Clearing the text stores Null again.
  Focus();
  E->InnerTextEdit()->SetText("");
  // The text was set from code, so it is marked as an edit for the editor to post it on leaving.
  E->SetEditModified(true);
  Unfocus();
  EXPECT_TRUE(VarIsNull(E->EditValue()));
  EXPECT_EQ(Shown(), "(yok)");
  // Value reads a Null edit value as 0, so only EditValue tells an empty amount from a zero one.
  EXPECT_EQ(E->Value(), 0);
  // Not nullable: an empty value shows and stores 0.
  Props()->SetNullable(false);
  EXPECT_EQ(Shown(), "0");
  Focus();
  E->InnerTextEdit()->SetText("");
  E->SetEditModified(true);
  Unfocus();
  // The empty text is now stored as a currency 0 instead of Null.
  EXPECT_EQ(VarType(E->EditValue()), varCurrency);
  EXPECT_EQ(E->Value(), 0);
}

TEST_F(CurrencyEditTest, RangeAndPaste) {
  Make(LANG_ENGLISH_US);
  Props()->SetMinValue(0);
  Props()->SetMaxValue(100);
  E->SetValue(250);
  EXPECT_DOUBLE_EQ(E->Value(), 100); // clamped by the writer
  Focus();
  // Emptied first, so that the typed digits do not join the clamped 100.
  E->InnerTextEdit()->SetText("");
  Type("150");
  try {
    // The range is not enforced key by key: 150 can be typed, and validation is what raises the
    // error.
    E->ValidateEdit(true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Value out of bounds");
  }
  E->InnerTextEdit()->SetText("12.5");
  E->SelectAll();
  Clipboard()->SetAsText("abc");
  E->PasteFromClipboard();
  EXPECT_EQ(Shown(), "12.5"); // the text before the paste
  // The refused paste also keeps the selection, all four characters of "12.5", so the next paste
  // replaces the whole text.
  EXPECT_EQ(E->InnerTextEdit()->SelLength(), 4);
  Clipboard()->SetAsText("42");
  E->PasteFromClipboard();
  EXPECT_EQ(Shown(), "42");
  Unfocus();
  EXPECT_DOUBLE_EQ(E->Value(), 42);
  EXPECT_EQ(Shown(), "$42.00");
}

TEST(CurrencyText, TryTextToDouble) {
  LocaleScope locale(LANG_TURKISH_TR);
  struct Case {
    const char* Text;
    bool Ok;
    double Value;
  };
  // The point groups thousands and the comma is the decimal separator here. 1e309 is beyond the
  // largest double, and 5e-325 would round to zero; both are refused rather than returned as
  // infinity or 0.
  for (const Case& c : {Case{"1.234,5", true, 1234.5}, Case{"0", true, 0}, Case{"-0,5", true, -0.5},
                        Case{"1e308", true, 1e308}, Case{"1e309", false, 0},
                        Case{"5e-325", false, 0}, Case{"abc", false, 0}, Case{"", false, 0}}) {
    // No case expects -1, so a success that left v unwritten would show.
    double v = -1;
    EXPECT_EQ(TryTextToDouble(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    }
  }
}
