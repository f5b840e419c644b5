// The mask editor on a form: keystroke scripts of the three mask kinds (standard, regular
// expression, regular expression with auto-completion) with the text, the selection and the
// beeps they leave; the unfocused display, validation, the kind and mask settings and the
// defaults provider's mask.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "grid/editors/cxMaskEdit.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Variants.h"
#include "platform/user/Messages.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/editors/RegExprTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class MaskEditTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxMaskEdit* E = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(40, 40, 200, 60);
    E = Add<TcxMaskEdit>(Form, "E", Bounds(10, 10, 150, 21));
    Props()->SetBeepOnError(true);
    Form->Show();
    Pump();
  }
  TcxCustomMaskEditProperties* Props() const { return E->GetProperties(); }
  void Mask(TcxEditMaskKind AKind, const char* AMask) {
    Props()->BeginUpdate();
    Props()->SetMaskKind(AKind);
    Props()->SetEditMask(AMask);
    Props()->EndUpdate();
  }
  void Focus() {
    E->InnerTextEdit()->SetFocus();
    Pump();
  }
  void Unfocus() {
    Form->SetFocus();
    Pump();
  }
  AnsiString Shown() const { return E->InnerTextEdit()->Text(); }
  int SelStart() const { return E->InnerTextEdit()->SelStart(); }
  int SelLength() const { return E->InnerTextEdit()->SelLength(); }
  // Characters are typed; <BS>, <DEL>, <LEFT>, <RIGHT>, <HOME>, <END> are keys, and
  // <S-LEFT>, <S-RIGHT> the arrows with Shift held.
  void Script(const std::string& S) {
    static const std::vector<std::pair<std::string, int>> keys = {
        {"<BS>", VK_BACK},     {"<DEL>", VK_DELETE}, {"<LEFT>", VK_LEFT},
        {"<RIGHT>", VK_RIGHT}, {"<HOME>", VK_HOME},  {"<END>", VK_END}};
    for (size_t i = 0; i < S.size();) {
      bool key = false;
      for (const char* shifted : {"<S-LEFT>", "<S-RIGHT>"})
        if (S.compare(i, strlen(shifted), shifted) == 0) {
          InjectKey(VK_SHIFT, true);
          InjectKeyPress(shifted[3] == 'L' ? VK_LEFT : VK_RIGHT);
          InjectKey(VK_SHIFT, false);
          i += strlen(shifted);
          key = true;
        }
      for (auto& [name, vk] : keys)
        if (!key && S.compare(i, name.size(), name) == 0) {
          InjectKeyPress(vk);
          i += name.size();
          key = true;
        }
      if (!key) InjectText(AnsiString(1, S[i++]));
      Pump();
    }
  }
};

struct ScriptCase {
  const char* Name;
  TcxEditMaskKind Kind;
  const char* Mask;
  const char* Value;       // the edit value before focusing
  int SelStart, SelLength; // set after focusing; -1 keeps what focusing left
  const char* Keys;
  const char* Shown;
  int CaretStart, CaretLength;
  int Beeps;
};

} // namespace

TEST_F(MaskEditTest, KeystrokeScripts) {
  const ScriptCase cases[] = {
      // Standard mask: blanks and literals shown, the caret a one-character selection that
      // skips the literals.
      {"std empty", emkStandard, "00:00;1;_", "", 0, -1, "", "__:__", 0, 1, 0},
      {"std typing", emkStandard, "00:00;1;_", "", 0, -1, "1234", "12:34", 5, 0, 0},
      {"std letter refused", emkStandard, "00:00;1;_", "", 0, -1, "1a", "1_:__", 1, 1, 1},
      {"std backspace", emkStandard, "00:00;1;_", "", 0, -1, "12<BS>", "1_:__", 1, 1, 0},
      {"std backspace at start", emkStandard, "00:00;1;_", "", 0, -1, "1<LEFT><BS>", "__:__", 0, 1,
       0},
      {"std delete selection", emkStandard, "00:00;1;_", "12:34", 1, 3, "<DEL>", "1_:_4", 1, 1, 0},
      {"std left stays", emkStandard, "00:00;1;_", "", 0, -1, "<LEFT><LEFT>", "__:__", 0, 1, 0},
      {"std right to end", emkStandard, "00:00;1;_", "", 4, -1, "<RIGHT>", "__:__", 5, 0, 0},
      {"std right over literal", emkStandard, "00:00;1;_", "", 1, -1, "<RIGHT>", "__:__", 3, 1, 0},
      {"std home end", emkStandard, "00:00;1;_", "", 3, -1, "<HOME>", "__:__", 0, 1, 0},
      {"std literal typed", emkStandard, "00:00;1;_", "", 2, -1, "5", "__:5_", 4, 1, 0},
      // Regular expression: the text grows along the expression only.
      {"re digits", emkRegExpr, "\\d+", "", 0, 0, "12a3", "123", 3, 0, 1},
      {"re alternatives", emkRegExpr, "ab|ac", "", 0, 0, "adc", "ac", 2, 0, 1},
      {"re middle refused", emkRegExpr, "\\d\\d-\\d\\d", "12-34", 1, 0, "x", "12-34", 1, 0, 1},
      {"re selection replaced", emkRegExpr, "\\d\\d-\\d\\d", "12-34", 1, 3, "5", "15", 2, 0, 1},
      {"re tail kept", emkRegExpr, "\\d+", "1234", 2, 0, "9", "12934", 3, 0, 0},
      {"re backspace", emkRegExpr, "\\d\\d-\\d\\d", "12-34", 2, 0, "<BS>", "1", 1, 0, 0},
      {"re delete", emkRegExpr, "\\d+", "1234", 1, 0, "<DEL>", "134", 1, 0, 0},
      // Deleting the letter leaves digits that cannot start the text: they go too.
      {"re head deleted", emkRegExpr, "[a-c]\\d*", "b12", 3, 0, "<HOME><DEL>a", "a", 1, 0, 0},
      {"re home typing", emkRegExpr, "[a-c]?\\d*", "12", 2, 0, "<HOME>a", "a12", 1, 0, 0},
      // Regular expression with auto-completion: forced literals inserted, deleted and skipped
      // with the character that forced them.
      {"ex separator", emkRegExprEx, "\\d\\d:\\d\\d", "", 0, 0, "12", "12:", 3, 0, 0},
      {"ex backspace unit", emkRegExprEx, "\\d\\d:\\d\\d", "", 0, 0, "12<BS>", "1", 1, 0, 0},
      {"ex full", emkRegExprEx, "\\d\\d:\\d\\d", "", 0, 0, "1234", "12:34", 5, 0, 0},
      {"ex refused", emkRegExprEx, "\\d\\d:\\d\\d", "", 0, 0, "1:", "1", 1, 0, 1},
      {"ex right unit", emkRegExprEx, "\\d\\d:\\d\\d", "12:34", 1, 0, "<RIGHT>", "12:34", 3, 0, 0},
      {"ex left unit", emkRegExprEx, "\\d\\d:\\d\\d", "12:34", 3, 0, "<LEFT>", "12:34", 1, 0, 0},
      {"ex leading", emkRegExprEx, "'ID-'\\d+", "", 0, 0, "7", "ID-7", 4, 0, 0},
      {"ex leading kept", emkRegExprEx, "'ID-'\\d+", "ID-7", 4, 0, "<BS><BS>", "ID-", 3, 0, 1},
      {"ex leading not deleted", emkRegExprEx, "'ID-'\\d+", "ID-7", 0, 0, "<DEL>", "ID-7", 0, 0, 1},
      {"ex selection", emkRegExprEx, "\\d\\d:\\d\\d", "12:34", 1, 1, "5", "15:34", 3, 0, 0},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Mask(c.Kind, c.Mask);
    E->SetEditValue(Variant(AnsiString(c.Value)));
    Focus();
    if (c.SelStart >= 0) E->SetSelStart(c.SelStart);
    if (c.SelLength >= 0) E->SetSelLength(c.SelLength);
    ResetBeepLog();
    Script(c.Keys);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(SelStart(), c.CaretStart);
    EXPECT_EQ(SelLength(), c.CaretLength);
    EXPECT_EQ(BeepCount(), c.Beeps);
    Unfocus();
  }
}

namespace {
// A data field's defaults: its edit mask.
class TMaskFieldProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TMaskFieldProvider, TcxCustomEditDefaultValuesProvider)
public:
  TMaskFieldProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  AnsiString DefaultEditMask() override { return FieldMask; }
  AnsiString FieldMask;
};
IMPLEMENT_CLASS(TMaskFieldProvider, TcxCustomEditDefaultValuesProvider)
} // namespace

TEST_F(MaskEditTest, UnfocusedStandardMaskShowsTheStoredFormUnlessBlanksAreKept) {
  struct Case {
    bool Keep;
    const char* Value;
    const char* Shown;
  } const cases[] = {
      {false, "12:__", "12:  "},
      {true, "12:__", "12:__"},
      {false, "1234", "12:34"},
      {true, "", "__:__"},
  };
  Mask(emkStandard, "00:99;1;_");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    Props()->SetKeepBlanksUnfocused(c.Keep);
    E->SetEditValue(Variant(AnsiString(c.Value)));
    Pump();
    EXPECT_EQ(Shown(), c.Shown);
  }
  // A half-filled entry of a mask whose cells are all required shows the same way.
  Mask(emkStandard, "00:00;1;_");
  Props()->SetKeepBlanksUnfocused(false);
  E->SetEditValue(Variant(AnsiString("12:__")));
  EXPECT_EQ(Shown(), "12:  ");
  // A regular expression shows the typed text as it is.
  Mask(emkRegExpr, "\\d+");
  E->SetEditValue(Variant(AnsiString("123")));
  EXPECT_EQ(Shown(), "123");
}

TEST_F(MaskEditTest, TheEntryIsStoredWithoutBlanksAndLiteralsAsTheMaskSays) {
  struct Case {
    const char* Mask;
    const char* Keys;
    const char* Value;
  } const cases[] = {
      {"00:00;1;_", "1234", "12:34"},
      {"00:00;0;_", "1234", "1234"},
      {"00:99;1;_", "12", "12:  "},
      {">LL-00;1;_", "ab12", "AB-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mask);
    Mask(emkStandard, c.Mask);
    E->SetEditValue(Variant::MakeNull());
    Focus();
    Script(c.Keys);
    EXPECT_TRUE(E->ValidateEdit(false));
    EXPECT_EQ(VarToStr(E->EditValue()), c.Value);
    Unfocus();
  }
}

TEST_F(MaskEditTest, ValidationJudgesTheEntryByTheMask) {
  struct Case {
    TcxEditMaskKind Kind;
    const char* Mask;
    bool IgnoreBlank;
    const char* Keys;
    bool Valid;
  } const cases[] = {
      {emkStandard, "00:00;1;_", false, "12", false},
      {emkStandard, "00:00;1;_", false, "1234", true},
      // Ignoring blanks lets the untouched mask through, not a half-filled one.
      {emkStandard, "00:00;1;_", true, "1<BS>", true},
      {emkStandard, "00:00;1;_", true, "12", false},
      {emkRegExpr, "\\d\\d-\\d\\d", false, "12-3", false},
      {emkRegExpr, "\\d\\d-\\d\\d", true, "12-3", true},
      {emkRegExpr, "\\d\\d-\\d\\d", false, "12-34", true},
      {emkRegExprEx, "'ID-'\\d+", false, "", true},
      {emkRegExprEx, "\\d\\d:\\d\\d", false, "12", false},
      {emkRegExprEx, "\\d\\d:\\d\\d", false, "1234", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " " + c.Keys);
    Mask(c.Kind, c.Mask);
    Props()->SetIgnoreMaskBlank(c.IgnoreBlank);
    E->SetEditValue(Variant::MakeNull());
    Focus();
    Script(c.Keys);
    E->SetEditModified(true);
    EXPECT_EQ(E->ValidateEdit(false), c.Valid);
    if (!c.Valid) {
      try {
        E->ValidateEdit(true);
        ADD_FAILURE() << "no error raised";
      } catch (Exception& e) {
        EXPECT_EQ(e.Message(), "The edit value is invalid");
      }
    }
    E->SetEditValue(Variant::MakeNull());
    E->SetEditModified(false);
    Unfocus();
  }
}

TEST_F(MaskEditTest, TheEmptyEntryOfAnExpressionWithLeadingLiterals) {
  Mask(emkRegExprEx, "'ID-'\\d+");
  EXPECT_EQ(Props()->GetEmptyMaskText(), "ID-");
  TcxMaskEditCustomMode* mode = E->Mode();
  EXPECT_TRUE(mode->IsValidText("ID-"));
  EXPECT_TRUE(mode->IsValidText("ID-42"));
  EXPECT_FALSE(mode->IsValidText(""));
  Props()->SetIgnoreMaskBlank(true);
  EXPECT_TRUE(mode->IsValidText(""));
}

TEST_F(MaskEditTest, KindAndMaskChangesInAndOutOfAnUpdate) {
  // Each step sets what it names; the kind the editor's mode then has and the mask it holds are
  // the properties' own.
  struct Step {
    const char* Name;
    bool InUpdate;
    int Kind;         // -1: not set
    const char* Mask; // nullptr: not set
    int MaskFirst;    // 1: the mask is set before the kind
    TcxEditMaskKind ExpectKind;
    const char* ExpectMask;
  } const steps[] = {
      {"standard", false, emkStandard, "00:00;1;_", 0, emkStandard, "00:00;1;_"},
      {"kind alone empties", false, emkRegExpr, nullptr, 0, emkRegExpr, ""},
      {"both, kind first", true, emkStandard, "00-00;1;_", 0, emkStandard, "00-00;1;_"},
      {"both, mask first", true, emkRegExpr, "\\d+", 1, emkRegExpr, "\\d+"},
      {"within the family", false, emkRegExprEx, nullptr, 0, emkRegExprEx, "\\d+"},
      {"back alone empties", false, emkStandard, nullptr, 0, emkStandard, ""},
      // A mask the new kind cannot read, set under the old one: no mask rather than a broken
      // one.
      {"unreadable", true, emkRegExpr, "(ab", 1, emkRegExpr, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    if (s.InUpdate) Props()->BeginUpdate();
    if (s.Mask && s.MaskFirst) Props()->SetEditMask(s.Mask);
    if (s.Kind >= 0) Props()->SetMaskKind(TcxEditMaskKind(s.Kind));
    if (s.Mask && !s.MaskFirst) Props()->SetEditMask(s.Mask);
    if (s.InUpdate) Props()->EndUpdate();
    EXPECT_EQ(Props()->MaskKind(), s.ExpectKind);
    EXPECT_EQ(Props()->EditMask(), s.ExpectMask);
    EXPECT_EQ(E->Mode()->ModeKind(), int(s.ExpectKind));
    EXPECT_EQ(E->Mode()->MaskText(), s.ExpectMask);
  }
}

TEST(MaskEditProperties, AMaskIsNeverReadByTheOtherKindWithoutAnEditor) {
  // A host keeps only the properties: their formatting follows the kind and mask alike.
  TcxMaskEditProperties p(nullptr);
  p.SetEditMask("00:00;1;_");
  Variant shown;
  p.PrepareDisplayValue(Variant(AnsiString("1234")), shown, true);
  EXPECT_EQ(VarToStr(shown), "12:34");
  p.SetMaskKind(emkRegExpr);
  EXPECT_FALSE(p.IsMasked());
  p.PrepareDisplayValue(Variant(AnsiString("1234")), shown, true);
  EXPECT_EQ(VarToStr(shown), "1234");
  p.SetEditMask("\\d\\d");
  p.PrepareDisplayValue(Variant(AnsiString("1234")), shown, true);
  EXPECT_EQ(VarToStr(shown), "12");
  bool error = false;
  TCaption text;
  Variant value(AnsiString("1x"));
  p.ValidateDisplayValue(value, text, error, nullptr);
  EXPECT_TRUE(error);
  EXPECT_EQ(text, "The edit value is invalid");
}

TEST(MaskEditProperties, ABadExpressionIsRefusedAndNothingChanges) {
  TcxMaskEditProperties p(nullptr);
  p.SetMaskKind(emkRegExpr);
  p.SetEditMask("\\d+");
  try {
    p.SetEditMask("(\\d");
    ADD_FAILURE() << "no error raised";
  } catch (EcxMaskEditError& e) {
    EXPECT_EQ(e.Message().rfind("Regular expression errors:\r\n", 0), 0u) << e.Message();
    EXPECT_GT(e.Message().size(), std::string("Regular expression errors:\r\n").size());
  }
  EXPECT_EQ(p.EditMask(), "\\d+");
}

TEST(MaskEditProperties, SettingsThatFollowTheMask) {
  TcxMaskEditProperties p(nullptr);
  EXPECT_TRUE(p.ValidateOnEnter());
  EXPECT_TRUE(p.CaseInsensitive());
  p.SetMaxLength(5);
  EXPECT_EQ(p.MaxLength(), 5);
  p.SetEditMask("000;0;_");
  p.SetMaxLength(5);
  EXPECT_EQ(p.MaxLength(), 0);
  // Character case forces case-insensitive literals.
  p.SetCaseInsensitive(false);
  EXPECT_FALSE(p.CaseInsensitive());
  p.SetCharCase(ecUpperCase);
  EXPECT_TRUE(p.CaseInsensitive());
  p.SetCaseInsensitive(false);
  EXPECT_TRUE(p.CaseInsensitive());
  // With a mask every value is acceptable and no lookup items are used.
  Variant v(AnsiString("anything"));
  EXPECT_TRUE(p.IsEditValueValid(v, false));
  EXPECT_FALSE(p.UseLookupData());
  // Assign copies the mask settings.
  TcxMaskEditProperties q(nullptr);
  q.Assign(&p);
  EXPECT_EQ(q.EditMask(), "000;0;_");
  EXPECT_EQ(q.CharCase(), ecUpperCase);
}

TEST_F(MaskEditTest, AFieldsEditMaskTakesEffectWithoutAMaskOfItsOwn) {
  TMaskFieldProvider provider;
  provider.FieldMask = "00:00;1;_";
  Props()->SetIDefaultValuesProvider(&provider);
  EXPECT_EQ(Props()->EditMask(), "00:00;1;_");
  Focus();
  EXPECT_EQ(Shown(), "__:__");
  Script("0915");
  EXPECT_EQ(Shown(), "09:15");
  // A mask of its own wins; the regular-expression kinds never take the field's mask.
  Props()->SetEditMask("00-00;1;_");
  EXPECT_EQ(Props()->EditMask(), "00-00;1;_");
  Props()->BeginUpdate();
  Props()->SetEditMask("");
  Props()->SetMaskKind(emkRegExpr);
  Props()->EndUpdate();
  EXPECT_EQ(Props()->EditMask(), "");
  Unfocus();
  Props()->SetIDefaultValuesProvider(nullptr);
}

TEST_F(MaskEditTest, ARefusedKeyBeepsOnlyWhenAsked) {
  Props()->SetBeepOnError(false);
  for (TcxEditMaskKind kind : {emkStandard, emkRegExpr, emkRegExprEx}) {
    SCOPED_TRACE(int(kind));
    Mask(kind, kind == emkStandard ? "000;1;_" : "\\d+");
    Focus();
    ResetBeepLog();
    Script("a");
    EXPECT_EQ(BeepCount(), 0);
    Unfocus();
  }
}

// The judge: std::regex_match on texts over a, b and c for generated patterns. The editor's
// "valid" must agree for every non-empty text (an empty entry is always valid), for values
// given to it and for what typing leaves in it.
TEST_F(MaskEditTest, RegExprValidityAgreesWithStdRegex) {
  TPatternGenerator generator(20261219);
  std::mt19937 texts(11);
  Props()->SetCaseInsensitive(false);
  int matched = 0, unmatched = 0;
  for (int p = 0; p < 60; ++p) {
    const std::string pattern = generator.Pattern();
    SCOPED_TRACE(pattern);
    const std::regex judge(pattern, std::regex::ECMAScript);
    Mask(emkRegExpr, pattern.c_str());
    ASSERT_EQ(Props()->EditMask(), pattern);
    for (int t = 0; t < 12; ++t) {
      std::string text;
      for (int i = int(texts() % 7); i > 0; --i) text += "abc"[texts() % 3];
      bool error = false;
      TCaption message;
      Variant value{AnsiString(text)};
      Props()->ValidateDisplayValue(value, message, error, E);
      const bool expected = text.empty() || std::regex_match(text, judge);
      EXPECT_EQ(!error, expected) << "value '" << text << "'";
      (expected ? matched : unmatched) += 1;
    }
    // Typed, also with auto-completion: the refused characters are left out, the forced
    // literals put in; the rest is judged as it stands (the empty entry is valid).
    std::string keys;
    for (int i = 1 + int(texts() % 6); i > 0; --i) keys += "abc"[texts() % 3];
    for (TcxEditMaskKind kind : {emkRegExpr, emkRegExprEx}) {
      SCOPED_TRACE(int(kind));
      Mask(kind, pattern.c_str());
      E->SetEditValue(Variant::MakeNull());
      Focus();
      Script(keys);
      const std::string shown = Shown();
      E->SetEditModified(true);
      const bool empty = shown == std::string(Props()->GetEmptyMaskText());
      EXPECT_EQ(E->ValidateEdit(false), empty || std::regex_match(shown, judge))
          << "typed '" << keys << "' shows '" << shown << "'";
      E->SetEditValue(Variant::MakeNull());
      E->SetEditModified(false);
      Unfocus();
    }
  }
  // The texts do meet both answers.
  EXPECT_GT(matched, 60);
  EXPECT_GT(unmatched, 60);
}

TEST_F(MaskEditTest, PastedTextFillsTheFreeCellsOrGrowsAlongTheExpression) {
  struct Case {
    TcxEditMaskKind Kind;
    const char* Mask;
    const char* Value;
    int SelStart, SelLength;
    const char* Pasted;
    const char* Shown;
    int Caret;
  } const cases[] = {
      // Each character goes to the next cell that takes it; the caret cell after the paste.
      {emkStandard, "00:00;1;_", "", 0, 1, "1234", "12:34", 4},
      {emkStandard, "00:00;1;_", "", 0, 1, "12", "12:__", 3},
      {emkStandard, "00:00;1;_", "", 0, 1, "1x2", "12:__", 3},
      // An expression keeps what fits of the pasted text.
      {emkRegExpr, "\\d+", "12", 2, 0, "3a4", "1234", 4},
      {emkRegExprEx, "\\d\\d:\\d\\d", "", 0, 0, "1234", "12:34", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " " + c.Pasted);
    Mask(c.Kind, c.Mask);
    E->SetEditValue(Variant(AnsiString(c.Value)));
    Focus();
    E->SetSelStart(c.SelStart);
    E->SetSelLength(c.SelLength);
    SetClipboardText(c.Pasted);
    E->Perform(WM_PASTE, 0, 0);
    Pump();
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(SelStart(), c.Caret);
    Unfocus();
  }
}

TEST_F(MaskEditTest, WindowTextIsTheStoredFormAndCutBlanksTheCells) {
  Mask(emkStandard, "00:00;1;_");
  Focus();
  Script("12");
  char buffer[16] = {};
  // The window text is the entry as it is stored: blanks as spaces.
  EXPECT_EQ(SendMessage(E->Handle(), WM_GETTEXT, sizeof buffer, LPARAM(buffer)), 5);
  EXPECT_STREQ(buffer, "12:  ");
  EXPECT_EQ(SendMessage(E->Handle(), WM_SETTEXT, 0, LPARAM("0915")), 1);
  EXPECT_EQ(Shown(), "09:15");
  EXPECT_EQ(VarToStr(E->EditValue()), "09:15");
  // Cut copies the selection and blanks its cells; the literal stays.
  E->SetSelStart(1);
  E->SetSelLength(3);
  E->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "9:1");
  EXPECT_EQ(Shown(), "0_:_5");
  // In an expression the cut text leaves, and what no longer fits after it too.
  Mask(emkRegExpr, "\\d\\d-\\d\\d");
  E->SetEditValue(Variant(AnsiString("12-34")));
  E->SetSelStart(1);
  E->SetSelLength(1);
  E->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "2");
  EXPECT_EQ(Shown(), "1");
  Unfocus();
}

TEST_F(MaskEditTest, KeysTheMaskDoesNotUseGoToTheHost) {
  std::vector<Word> host;
  struct THost : TObject {
    std::vector<Word>* Keys;
    void AfterKeyDown(TObject*, Word& Key, TShiftState) { Keys->push_back(Key); }
  } sink;
  sink.Keys = &host;
  E->SetOnAfterKeyDown(MakeEvent<&THost::AfterKeyDown>(&sink));
  Mask(emkStandard, "00:00;1;_");
  Focus();
  // Up and Down, and Left from the first cell, are the host's; Ctrl+Right goes to the end.
  Script("1");
  InjectKeyPress(VK_UP);
  InjectKeyPress(VK_DOWN);
  Pump();
  E->SetSelStart(0);
  InjectKeyPress(VK_LEFT);
  Pump();
  EXPECT_EQ(host, (std::vector<Word>{VK_UP, VK_DOWN, VK_LEFT}));
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_RIGHT);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(SelStart(), 5);
  EXPECT_EQ(Shown(), "1_:__");
  E->SetOnAfterKeyDown({});
  Unfocus();
}

namespace {
class TMaskItem : public TcxEditRepositoryItem {
public:
  explicit TMaskItem(TComponent* O)
      : TcxEditRepositoryItem(O, TcxCustomEditPropertiesClass::Of<TcxMaskEditProperties>()) {}
  TcxCustomMaskEditProperties* Mask() const {
    return static_cast<TcxCustomMaskEditProperties*>(Properties());
  }
};
} // namespace

TEST_F(MaskEditTest, ARepositoryItemsMaskRulesTheEditorUntilTheItemGoes) {
  Mask(emkStandard, "00:00;1;_");
  auto item = std::make_unique<TMaskItem>(nullptr);
  item->Mask()->SetMaskKind(emkRegExprEx);
  item->Mask()->SetEditMask("\\d\\d-\\d\\d");
  E->SetRepositoryItem(item.get());
  Focus();
  Script("12");
  EXPECT_EQ(Shown(), "12-");
  // A change of the item reaches the editor's mode.
  item->Mask()->SetEditMask("\\d\\d/\\d\\d");
  EXPECT_EQ(E->Mode()->MaskText(), "\\d\\d/\\d\\d");
  // The item freed: the editor is back on its own mask, and typing touches nothing of the item.
  item.reset();
  E->SetEditValue(Variant::MakeNull());
  Script("1234");
  EXPECT_EQ(Shown(), "12:34");
  EXPECT_EQ(E->Mode()->Properties(), E->OwnProperties());
  // The own properties' changes reach the editor again.
  Props()->SetEditMask("00-00;1;_");
  EXPECT_EQ(E->Mode()->MaskText(), "00-00;1;_");
  EXPECT_EQ(Shown(), "12-34");
  Unfocus();
}

TEST_F(MaskEditTest, CharacterCaseFoldsTypedLetters) {
  Props()->SetCharCase(ecUpperCase);
  Mask(emkRegExpr, "[A-Z]+\\d");
  Focus();
  Script("ab1");
  EXPECT_EQ(Shown(), "AB1");
  Unfocus();
  Props()->SetCharCase(ecNormal);
  Mask(emkStandard, "LL-00;1;_");
  Focus();
  Script("xy12");
  EXPECT_EQ(Shown(), "xy-12");
  Unfocus();
}

// Random keys on generated patterns: whatever is typed, deleted or moved over, the text never
// leaves the expression (each of its characters fits after those before it), in both
// regular-expression kinds.
TEST_F(MaskEditTest, RandomKeysKeepTheTextInsideTheExpression) {
  TPatternGenerator generator(424242);
  std::mt19937 keys(5);
  static const char* const moves[] = {"<BS>",   "<DEL>", "<LEFT>",   "<RIGHT>",
                                      "<HOME>", "<END>", "<S-LEFT>", "<S-RIGHT>"};
  Props()->SetCaseInsensitive(false);
  Props()->SetBeepOnError(false);
  for (int p = 0; p < 25; ++p) {
    const std::string pattern = generator.Pattern();
    for (TcxEditMaskKind kind : {emkRegExpr, emkRegExprEx}) {
      SCOPED_TRACE(pattern + (kind == emkRegExprEx ? " (auto-complete)" : ""));
      Mask(kind, pattern.c_str());
      Props()->SetIgnoreMaskBlank(true); // every prefix the expression allows is valid
      E->SetEditValue(Variant::MakeNull());
      Focus();
      std::string script;
      for (int k = 0; k < 30; ++k) {
        const std::string key =
            keys() % 2 ? std::string(1, "abc"[keys() % 3]) : std::string(moves[keys() % 8]);
        script += key;
        Script(key);
        ASSERT_TRUE(E->Mode()->IsValidText(Shown())) << "keys " << script << " show " << Shown();
      }
      Unfocus();
    }
  }
}
