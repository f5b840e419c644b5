// The recently-used edit: the ordering of its list as one table of posts, the limit, an
// in-place editor's deactivation, a read-only editor, the ellipsis button and the list handed
// to the column's properties.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors-advanced/cxMRUEdit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

Texts ItemsOf(TcxCustomMRUEditProperties* P) {
  Texts t;
  for (int i = 0; i < P->LookupItems()->Count(); ++i) t.push_back(P->LookupItems()->Strings(i));
  return t;
}

void SetItems(TcxCustomMRUEditProperties* P, const Texts& T) {
  P->LookupItems()->Clear();
  for (const std::string& s : T) P->LookupItems()->Add(s.c_str());
}

struct TEllipsis : TObject {
  int N = 0;
  TObject* Sender = nullptr;
  void Clicked(TObject* S) {
    ++N;
    Sender = S;
  }
};

class MRUEditTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(40, 40, 240, 60);
    E = Add<TcxCustomMRUEdit>(F, "Mru", Bounds(10, 10, 200, 21));
    F->Show();
    Pump();
  }
  // The text the user leaves in the editor, then posted.
  void Post(const std::string& Text) {
    E->SetEditValue(Variant(AnsiString(Text.c_str())));
    E->PostEditValue();
  }
  TcxCustomMRUEditProperties* P() { return E->Properties(); }
  TForm* F = nullptr;
  TcxCustomMRUEdit* E = nullptr;
};

TEST_F(MRUEditTest, PostedTextsMoveToTheTopAndTheListIsCutToTheLimit) {
  struct Case {
    const char* Name;
    Texts Before;
    int Max;
    std::vector<std::string> Posts;
    Texts After;
  };
  const Case cases[] = {
      {"a new text goes on top, the last falls off", {"A", "B", "C"}, 3, {"D"}, {"D", "A", "B"}},
      {"posted again it moves up", {"A", "B", "C"}, 3, {"D", "B"}, {"B", "D", "A"}},
      {"a case-only difference moves the entry with its case",
       {"Alpha", "Beta"},
       0,
       {"BETA"},
       {"Beta", "Alpha"}},
      {"an empty text changes nothing", {"A", "B"}, 0, {""}, {"A", "B"}},
      {"the top entry stays", {"A", "B"}, 2, {"A"}, {"A", "B"}},
      {"no limit keeps everything", {"A", "B", "C"}, 0, {"D", "E"}, {"E", "D", "A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    P()->SetMaxItemCount(0);
    SetItems(P(), c.Before);
    P()->SetMaxItemCount(c.Max);
    for (const std::string& t : c.Posts) Post(t);
    EXPECT_EQ(ItemsOf(P()), c.After);
  }
}

TEST_F(MRUEditTest, TheLimitTrimsFromTheEndAndNegativeIsNone) {
  SetItems(P(), {"1", "2", "3", "4", "5"});
  P()->SetMaxItemCount(5);
  P()->SetMaxItemCount(2);
  EXPECT_EQ(ItemsOf(P()), (Texts{"1", "2"}));
  P()->SetMaxItemCount(0);
  for (const char* t : {"a", "b", "c"}) Post(t);
  EXPECT_EQ(ItemsOf(P()).size(), 5u);
  P()->SetMaxItemCount(-3);
  EXPECT_EQ(P()->MaxItemCount(), 0);
}

TEST_F(MRUEditTest, AReadOnlyEditorNeverChangesTheList) {
  SetItems(P(), {"A", "B"});
  P()->SetReadOnly(true);
  Post("C");
  Post("B");
  EXPECT_EQ(ItemsOf(P()), (Texts{"A", "B"}));
}

TEST_F(MRUEditTest, AnInPlaceEditorRemembersOnlyAChangedText) {
  auto owned =
      TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TcxCustomMRUEdit>(), nullptr, true);
  auto* e = static_cast<TcxCustomMRUEdit*>(owned.get());
  e->SetParent(F);
  e->SetBounds(10, 35, 200, 21);
  SetItems(e->Properties(), {"A", "B"});
  e->SetEditValue(Variant(AnsiString("B")));
  TcxCustomEditData* data = nullptr;
  e->Activate(data);
  Pump();
  e->Deactivate();
  EXPECT_EQ(ItemsOf(e->Properties()), (Texts{"A", "B"})) << "left unchanged: nothing added";
  e->Activate(data);
  Pump();
  e->SetEditValue(Variant(AnsiString("C")));
  e->Deactivate();
  EXPECT_EQ(ItemsOf(e->Properties()), (Texts{"C", "A", "B"}));
  // The column's properties take the list the editor remembered.
  TcxMRUEditProperties column(nullptr);
  e->Properties()->TransferRuntimeData(&column);
  EXPECT_EQ(ItemsOf(&column), (Texts{"C", "A", "B"}));
  owned.reset();
  delete data;
}

TEST_F(MRUEditTest, TheEllipsisButtonFiresItsEventAndCanBeHidden) {
  TEllipsis clicks;
  P()->SetOnButtonClick(MakeEvent<&TEllipsis::Clicked>(&clicks));
  ASSERT_EQ(P()->Buttons()->Count(), 1);
  EXPECT_EQ(P()->Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_TRUE(P()->Buttons()->Items(0)->Default());
  Pump();
  ASSERT_EQ(E->ViewInfo()->ButtonCount(), 1);
  // A click on the button, and the click key on the default button, the ellipsis.
  const TRect r = E->ViewInfo()->Button(0)->VisibleBounds;
  const TPoint on = At(E, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  InjectMouse(on.X, on.Y);
  Pump();
  ASSERT_EQ(WindowFromPoint(on), E->Handle()) << "the button is part of the window";
  InjectMouse(on.X, on.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(clicks.N, 1);
  E->SetFocus();
  Pump();
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_RETURN);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(clicks.N, 2);
  EXPECT_EQ(clicks.Sender, E);
  P()->SetShowEllipsis(false);
  Pump();
  EXPECT_EQ(E->ViewInfo()->ButtonCount(), 0);
  // Assign copies the settings through their writers.
  TcxMRUEditProperties copy(nullptr);
  P()->SetMaxItemCount(4);
  copy.Assign(P());
  EXPECT_EQ(copy.MaxItemCount(), 4);
  EXPECT_FALSE(copy.ShowEllipsis());
  EXPECT_FALSE(copy.Buttons()->Items(0)->Visible());
  EXPECT_TRUE(bool(copy.OnButtonClick()));
}

} // namespace
