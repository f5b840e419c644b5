// The auto-text entries dialog: entries typed, added (in their sorted place), refused (empty,
// or already there in another letter case), deleted, functions inserted at the caret, the
// preview's three parts, and the caller's list untouched unless the dialog closes with OK.

#include "printing/ui/dxPSAutoTextDlg.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSUIHooks.h"

namespace {

// Runs the auto-text dialog against a small list and checks what comes back. A test queues steps
// through Run, which opens the dialog; the steps type, press keys, click and inspect the form
// while it is up. The fixture's Entries is the caller's list, lent to the dialog through Data, so
// edits made inside show there only after a close with OK. Steps that inject input are followed by
// a TextIs step where later steps depend on the typed text having arrived.
class AutoTextDlgTest : public PSControlsTest {
protected:
  using S = TDialogSteps<TdxfmAutoText>;
  std::unique_ptr<S> Steps;
  TStringList Entries;
  TdxAutoTextDlgData Data;

  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
    Entries.Add("Confidential");
    Entries.Add("Page [Page #]");
    // Data holds only the address of Entries, so a test may still add or clear entries before Run
    // and the dialog sees the change.
    Data.AutoTextEntries = &Entries;
  }
  void TearDown() override {
    // The step driver goes first, while what the base class set up is still there.
    Steps.reset();
    PSControlsTest::TearDown();
  }
  // The script is set before the call because the dialog runs it while the call is in progress.
  // Its last step must close the dialog: OK makes the result true, Cancel or Escape false. AllRan
  // reports a script that stopped part-way.
  bool Run(std::vector<S::TStep> Script) {
    Steps->Set(std::move(Script));
    const bool r = ExecuteAutoTextDialog(Data);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  // Types into the edit line as the user does: the combo focused, the characters injected.
  static S::TStep Type(const AnsiString& Text) {
    // Text is captured by value, since the step runs after Type has returned.
    return S::Do([Text](TdxfmAutoText* f) {
      f->cbxAutoEntries->SetFocus();
      InjectText(Text);
    });
  }
  static S::TStep Key(int VirtKey) {
    return S::Do([VirtKey](TdxfmAutoText*) { InjectKeyPress(VirtKey); });
  }
  static S::TStep TextIs(const AnsiString& Text) {
    // Answers false until the line holds exactly Text, which makes it a wait rather than a check.
    // The dialog is tested first because there may be none showing.
    return [Text] { return S::Dialog() && S::Dialog()->cbxAutoEntries->Text() == Text; };
  }
  static std::vector<AnsiString> Items(TStrings* L) {
    std::vector<AnsiString> v;
    for (int i = 0; i < L->Count(); ++i) v.push_back(L->Strings(i));
    return v;
  }
};

TEST_F(AutoTextDlgTest, WithoutEntriesNothingShowsAndTheEngineReachesTheDialog) {
  // No list is assigned and no script is set, so the call has to return by itself.
  TdxAutoTextDlgData none;
  EXPECT_FALSE(ExecuteAutoTextDialog(none));
  EXPECT_EQ(S::Dialog(), nullptr);
  EXPECT_EQ(dxPSDialogs().ShowAutoTextDialog, &ExecuteAutoTextDialog);
}

TEST_F(AutoTextDlgTest, TypedEntriesAreAddedInTheirSortedPlaceAndOkHandsThemBack) {
  // "Draft" is added by Enter and "Approved" by the button. Each add empties the line, so
  // TextIs("") waits for it before the next step goes on.
  EXPECT_TRUE(Run(
      {Type("Draft"), TextIs("Draft"), S::Do([](TdxfmAutoText* f) {
         EXPECT_TRUE(f->btnAdd->Enabled());
         // "Draft" is not an item yet, so there is nothing to delete.
         EXPECT_FALSE(f->btnDelete->Enabled());
       }),
       Key(VK_RETURN), TextIs(""), Type("Approved"), TextIs("Approved"),
       S::Click(&TdxfmAutoText::btnAdd), TextIs(""), S::Do([](TdxfmAutoText* f) {
         EXPECT_EQ(Items(f->cbxAutoEntries->Items()),
                   (std::vector<AnsiString>{"Approved", "Confidential", "Draft", "Page [Page #]"}));
         EXPECT_TRUE(f->cbxAutoEntries->Focused());
       }),
       S::Click(&TdxfmAutoText::btnOK)}));
  EXPECT_EQ(Items(&Entries),
            (std::vector<AnsiString>{"Approved", "Confidential", "Draft", "Page [Page #]"}));
}

TEST_F(AutoTextDlgTest, EmptyTextsAndEntriesThereInAnyCaseCannotBeAdded) {
  EXPECT_TRUE(Run({S::Do([](TdxfmAutoText* f) { EXPECT_FALSE(f->btnAdd->Enabled()); }),
                   Key(VK_RETURN), // consumed: the dialog stays and adds nothing
                   Type("CONFIDENTIAL"), TextIs("CONFIDENTIAL"), S::Do([](TdxfmAutoText* f) {
                     // Adding compares without regard to case, while deleting needs the exact
                     // text: "CONFIDENTIAL" is thus neither addable nor deletable.
                     EXPECT_FALSE(f->btnAdd->Enabled());
                     EXPECT_FALSE(f->btnDelete->Enabled()) << "no item has exactly that text";
                   }),
                   Key(VK_RETURN), S::Click(&TdxfmAutoText::btnAdd), S::Do([](TdxfmAutoText* f) {
                     EXPECT_EQ(f->cbxAutoEntries->Items()->Count(), 2);
                     EXPECT_EQ(f->ModalResult(), mrNone);
                   }),
                   S::Click(&TdxfmAutoText::btnOK)}));
  EXPECT_EQ(Items(&Entries), (std::vector<AnsiString>{"Confidential", "Page [Page #]"}));
}

TEST_F(AutoTextDlgTest, TypingAnEntrySelectsItAndDeleteTakesTheNextOrTheLast) {
  // Three items make both outcomes visible: deleting index 0 leaves "Page [Page #]" at 0, and
  // deleting "Zeta" at index 1, then the end of the list, moves the selection back to 0.
  Entries.Add("Zeta");
  EXPECT_TRUE(Run({Type("Confidential"), TextIs("Confidential"), S::Do([](TdxfmAutoText* f) {
                     EXPECT_EQ(f->cbxAutoEntries->ItemIndex(), 0);
                     EXPECT_TRUE(f->btnDelete->Enabled());
                     f->btnDelete->Click();
                     EXPECT_EQ(Items(f->cbxAutoEntries->Items()),
                               (std::vector<AnsiString>{"Page [Page #]", "Zeta"}));
                     EXPECT_EQ(f->cbxAutoEntries->ItemIndex(), 0) << "the same index";
                     f->cbxAutoEntries->SetItemIndex(1);
                     f->btnDelete->Click();
                     EXPECT_EQ(f->cbxAutoEntries->ItemIndex(), 0) << "the last one left";
                     EXPECT_EQ(f->cbxAutoEntries->Text(), "Page [Page #]");
                   }),
                   S::Click(&TdxfmAutoText::btnOK)}));
  EXPECT_EQ(Items(&Entries), (std::vector<AnsiString>{"Page [Page #]"}));
}

TEST_F(AutoTextDlgTest, CancelAndEscapeLeaveTheCallersListUntouched) {
  // Both rounds share Entries, so the second also starts from what the first left behind.
  for (bool escape : {false, true}) {
    EXPECT_FALSE(Run({Type("Draft"), TextIs("Draft"), Key(VK_RETURN), TextIs(""),
                      S::Do([](TdxfmAutoText* f) {
                        f->cbxAutoEntries->SetItemIndex(0);
                        f->btnDelete->Click();
                        // Three items less "Confidential" leaves two, the same count as in Entries
                        // but with "Draft" among them; the check after Run therefore compares the
                        // texts.
                        EXPECT_EQ(f->cbxAutoEntries->Items()->Count(), 2);
                      }),
                      escape ? Key(VK_ESCAPE) : S::Click(&TdxfmAutoText::btnCancel)}))
        << escape;
    EXPECT_EQ(Items(&Entries), (std::vector<AnsiString>{"Confidential", "Page [Page #]"}));
  }
}

TEST_F(AutoTextDlgTest, AFunctionButtonInsertsItsTemplateAtTheCaretOnlyWhileTheLineHasFocus) {
  TStringList functions;
  GetStandardHFFunctions(&functions);
  // Button 1 and string 1 are used below, so at least two functions are needed.
  ASSERT_GT(functions.Count(), 1);
  const AnsiString tpl = functions.Strings(1);
  EXPECT_TRUE(Run({Type("Page  of"), TextIs("Page  of"), S::Do([&](TdxfmAutoText* f) {
                     ASSERT_EQ(f->tbrFunctions->ButtonCount(), functions.Count());
                     EXPECT_TRUE(f->tbrFunctions->Buttons(1)->Enabled());
                     // "Page  of" has two spaces; position 5 lies between them, so the template
                     // gets one on each side.
                     f->cbxAutoEntries->SetSelStart(5);
                     f->cbxAutoEntries->SetSelLength(0);
                     f->tbrFunctions->Buttons(1)->Click();
                     EXPECT_EQ(f->cbxAutoEntries->Text(), "Page " + tpl + " of");
                     EXPECT_TRUE(f->btnAdd->Enabled());
                     // Away from the line the bar is off and a click does nothing.
                     f->btnAdd->SetFocus();
                     EXPECT_FALSE(f->tbrFunctions->Buttons(1)->Enabled());
                     f->tbrFunctions->Buttons(1)->Click();
                     EXPECT_EQ(f->cbxAutoEntries->Text(), "Page " + tpl + " of");
                   }),
                   S::Click(&TdxfmAutoText::btnAdd), S::Click(&TdxfmAutoText::btnOK)}));
  EXPECT_GE(Entries.IndexOf("Page " + tpl + " of"), 0);
}

// Where the preview paints dark pixels: for each third of the box, whether any text stands in
// it.
std::array<bool, 3> InkByThird(TdxfmAutoText* F) {
  // The picture covers the whole window, row by row, so box positions are turned into screen
  // positions and then made relative to the window's corner.
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
  TRect wr;
  GetWindowRect(F->Handle(), &wr);
  const TRect box = F->pbxPreview->ClientRect();
  const TPoint o = F->pbxPreview->ClientToScreen(Point(0, 0));
  std::array<bool, 3> ink{};
  const int third = box.Width() / 3;
  // The outer three pixels are skipped, so that anything drawn along the edge does not count as
  // text.
  for (int y = 3; y < box.Height() - 3; ++y)
    for (int x = 3; x < box.Width() - 3; ++x) {
      const int sx = o.X + x - wr.Left, sy = o.Y + y - wr.Top;
      if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
      const uint32_t c = px[size_t(sy) * size_t(w) + size_t(sx)];
      // Dark means the three channels add up to less than 384, an average below 128.
      if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 128)
        ink[std::min(2, x / std::max(1, third))] = true;
    }
  return ink;
}

TEST_F(AutoTextDlgTest, ThePreviewPlacesTheThreePartsLeftCentredAndRight) {
  Entries.Clear();
  Entries.Add("Left,Middle,Right");
  Entries.Add("OnlyLeft");
  Entries.Add(",,R");
  // Indexes follow the dialog's sorted order, not the order of adding: ",,R" is 0,
  // "Left,Middle,Right" 1 and "OnlyLeft" 2. With -1 nothing is selected and the box must stay
  // empty.
  const struct {
    int Index;
    std::array<bool, 3> Ink;
  } cases[] = {{1, {true, true, true}},
               {2, {true, false, false}},
               {0, {false, false, true}},
               {-1, {false, false, false}}};
  std::vector<S::TStep> script;
  for (const auto& c : cases) {
    script.push_back(S::Do([c](TdxfmAutoText* f) {
      f->cbxAutoEntries->SetItemIndex(c.Index);
      // Repaints at once, so the next step reads the pixels of this selection and not of the one
      // before.
      f->pbxPreview->Invalidate();
      UpdateWindow(f->Handle());
    }));
    script.push_back(
        S::Do([c](TdxfmAutoText* f) { EXPECT_EQ(InkByThird(f), c.Ink) << "item " << c.Index; }));
  }
  script.push_back(S::Click(&TdxfmAutoText::btnCancel));
  EXPECT_FALSE(Run(std::move(script)));
}

} // namespace
