// The recently-used edit: the ordering of its list as one table of posts, the limit, an
// in-place editor's deactivation, a read-only editor, the arrow keys under ImmediatePost, the
// two buttons and the glyph, the list handed to the column's properties, and on the private X
// server the list opened by its button and an entry picked with the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

#include "grid/editors-advanced/cxMRUEdit.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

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
  void TearDown() override {
    FormsTest::TearDown();
    RemovePopupHooks();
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

TEST_F(MRUEditTest, TheEllipsisIsTheSecondButtonAndFiresItsEvent) {
  TEllipsis clicks;
  P()->SetOnButtonClick(MakeEvent<&TEllipsis::Clicked>(&clicks));
  ASSERT_EQ(P()->Buttons()->Count(), 2);
  EXPECT_EQ(P()->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(P()->Buttons()->Items(1)->Kind(), bkEllipsis);
  EXPECT_TRUE(P()->Buttons()->Items(1)->Default());
  EXPECT_EQ(P()->GlyphButtonIndex(), 1);
  EXPECT_EQ(P()->DropDownListStyle(), lsEditList);
  Pump();
  ASSERT_EQ(E->ViewInfo()->ButtonCount(), 2);
  // A click on the ellipsis, and the click key on the default button, fire the event.
  const TRect r = E->ViewInfo()->Button(1)->VisibleBounds;
  const TPoint on = At(E, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  InjectMouse(on.X, on.Y);
  Pump();
  ASSERT_EQ(WindowFromPoint(on), E->Handle()) << "the button is part of the window";
  InjectMouse(on.X, on.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(clicks.N, 1);
  EXPECT_FALSE(E->DroppedDown()) << "the ellipsis opens no list";
  E->SetFocus();
  Pump();
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_RETURN);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(clicks.N, 2);
  EXPECT_EQ(clicks.Sender, E);
  // The drop-down button opens the list and fires nothing.
  SetItems(P(), {"A", "B"});
  const TRect d = E->ViewInfo()->Button(0)->VisibleBounds;
  const TPoint down = At(E, (d.Left + d.Right) / 2, (d.Top + d.Bottom) / 2);
  InjectMouse(down.X, down.Y);
  Pump();
  InjectMouse(down.X, down.Y, TInjectMouse::Click);
  Pump();
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(clicks.N, 2);
  E->CloseUp(false);
  Pump();
  P()->SetShowEllipsis(false);
  Pump();
  ASSERT_EQ(E->ViewInfo()->ButtonCount(), 1);
  EXPECT_EQ(E->ViewInfo()->Button(0)->Index, 0) << "only the drop-down button stays";
  // Assign copies the settings through their writers.
  TcxMRUEditProperties copy(nullptr);
  P()->SetMaxItemCount(4);
  copy.Assign(P());
  EXPECT_EQ(copy.MaxItemCount(), 4);
  EXPECT_FALSE(copy.ShowEllipsis());
  ASSERT_EQ(copy.Buttons()->Count(), 2);
  EXPECT_FALSE(copy.Buttons()->Items(1)->Visible());
  EXPECT_EQ(copy.GlyphButtonIndex(), 0);
  EXPECT_TRUE(bool(copy.OnButtonClick()));
}

// ButtonGlyph sits on the ellipsis while it is shown and on the drop-down button otherwise;
// the button that loses it gets its plain kind back.
TEST_F(MRUEditTest, TheGlyphFollowsTheShownButton) {
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(Rect(0, 0, 8, 8));
  P()->SetButtonGlyph(&glyph);
  Pump();
  EXPECT_EQ(P()->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(P()->Buttons()->Items(1)->Kind(), bkGlyph);
  P()->SetShowEllipsis(false);
  Pump();
  EXPECT_EQ(P()->Buttons()->Items(0)->Kind(), bkGlyph);
  EXPECT_EQ(P()->Buttons()->Items(1)->Kind(), bkEllipsis);
  ASSERT_NE(P()->ButtonGlyph(), nullptr);
  EXPECT_FALSE(P()->ButtonGlyph()->Empty());
  P()->SetShowEllipsis(true);
  Pump();
  EXPECT_EQ(P()->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(P()->Buttons()->Items(1)->Kind(), bkGlyph);
  P()->SetButtonGlyph(nullptr);
  Pump();
  EXPECT_EQ(P()->Buttons()->Items(1)->Kind(), bkEllipsis) << "no glyph: the ellipsis again";
}

// Stepping through the list with the arrow keys posts each step under ImmediatePost; those
// posts must not reorder the list being stepped through. A text typed and posted still does.
TEST_F(MRUEditTest, ArrowKeysUnderImmediatePostLeaveTheOrder) {
  SetItems(P(), {"A", "B", "C"});
  P()->SetImmediatePost(true);
  E->SetFocus();
  Pump();
  for (const char* expected : {"A", "B", "C"}) {
    SCOPED_TRACE(expected);
    Clock.Advance(1000);
    InjectKeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(E->EditValue().AsString(), expected) << "the arrows step through the list";
    EXPECT_EQ(ItemsOf(P()), (Texts{"A", "B", "C"}));
  }
  Post("B");
  EXPECT_EQ(ItemsOf(P()), (Texts{"B", "A", "C"}));
}

// On the private X server: the list opens under a click on the drop-down button, shows as its
// headless capture, and a click on an entry takes it; posted, it moves to the top.
TEST_F(MRUEditTest, OnTheDisplayTheListOpensAndAnEntryIsPicked) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  F->Hide();
  TForm* f = MakeForm(40, 40, 240, 160);
  f->SetColor(clBtnFace);
  // The form goes before the display does, also when an assertion ends the test early.
  TScopeExit cleanUp([&] {
    if (auto it = std::find(Owned.begin(), Owned.end(), f); it != Owned.end()) {
      Owned.erase(it);
      delete f;
    }
    Pump();
  });
  E = Add<TcxCustomMRUEdit>(f, "Shown", Bounds(10, 10, 200, 21));
  SetItems(P(), {"Sayaç 7"_a, "Pano B", "Röle 3"_a});
  E->SetEditValue(Variant(AnsiString("Pano B")));
  f->Show();
  Pump();
  const TRect b = E->ViewInfo()->Button(0)->VisibleBounds;
  screen.ClickAt(E, Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return E->DroppedDown(); }, nullptr, 5000))
      << "the click did not open the list";
  TcxCustomEditListBox* list = E->GetLookupData()->GetListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items()->Count(), 3);
  Pump();
  screen.ExpectShowsCapture(E->PopupWindow()->Handle(), "the list opened");
  const TRect row = list->ItemRect(2);
  screen.ClickAt(list, Point(row.Left + 20, (row.Top + row.Bottom) / 2));
  EXPECT_TRUE(PumpUntil(
      [&] { return !E->DroppedDown() && E->EditValue().AsString() == "Röle 3"_a; }, nullptr, 5000))
      << E->EditValue().AsString();
  Pump();
  screen.ExpectShowsCapture(f->Handle(), "the entry picked");
  E->PostEditValue();
  EXPECT_EQ(ItemsOf(P()), (Texts{"Röle 3"_a, "Sayaç 7"_a, "Pano B"}));
}

} // namespace
