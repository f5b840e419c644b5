// The mask editor on a form: keystroke scripts of the three mask kinds (standard, regular
// expression, regular expression with auto-completion) with the text, the selection and the
// beeps they leave; the unfocused display, validation, the kind and mask settings and the
// defaults provider's mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxMaskEdit.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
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
