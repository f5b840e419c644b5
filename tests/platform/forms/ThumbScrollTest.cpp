// Every control that scrolls with its thumb takes the thumb's whole position: a scroll message
// holds only 16 bits of it, so a control that read the message's position landed on the wrong
// row once it had more than 65,535 rows (lines, pixels).

#include "FormsTestSupport.h"
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Grids.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int Rows = 70000; // past the 65,535 a scroll message can hold

struct TRowData : TObject {
  void Data(TObject*, TListItem* I) { I->SetCaption("row " + IntToStr(I->Index())); }
};

// One control with Rows rows, lines or pixels in a 200 x 150 box, and the first one it shows
// (0 at the top; the grid's fixed row not counted).
struct TThumbCase {
  const char* Name;
  TWinControl* (*Make)(TForm* Form, TRowData* Data);
  int (*Top)(TWinControl* C);
};

template <class T> T* Place(TForm* Form) {
  T* c = new T(Form);
  c->SetParent(Form);
  c->SetBounds(0, 0, 200, 150);
  return c;
}

const TThumbCase Cases[] = {
    {"list view",
     [](TForm* F, TRowData* D) -> TWinControl* {
       auto* lv = Place<TListView>(F);
       lv->SetViewStyle(vsReport);
       lv->Columns()->Add()->SetWidth(100);
       lv->SetOwnerData(true);
       lv->SetOnData(MakeEvent<&TRowData::Data>(D));
       lv->Items()->SetCount(Rows);
       return lv;
     },
     [](TWinControl* C) { return static_cast<TListView*>(C)->TopItem()->Index(); }},
    {"draw grid",
     [](TForm* F, TRowData*) -> TWinControl* {
       auto* g = Place<TDrawGrid>(F);
       g->SetColCount(2);
       g->SetRowCount(Rows);
       return g;
     },
     [](TWinControl* C) {
       auto* g = static_cast<TDrawGrid*>(C);
       return g->TopRow() - g->FixedRows();
     }},
    {"list box",
     [](TForm* F, TRowData*) -> TWinControl* {
       auto* lb = Place<TListBox>(F);
       lb->SetStyle(lbVirtual);
       lb->SetCount(Rows);
       return lb;
     },
     [](TWinControl* C) { return static_cast<TListBox*>(C)->TopIndex(); }},
    {"memo",
     [](TForm* F, TRowData*) -> TWinControl* {
       auto* m = Place<TMemo>(F);
       m->SetWordWrap(false);
       m->SetScrollBars(ssVertical);
       std::string text;
       for (int i = 0; i < Rows; ++i) text += "line\r\n";
       m->Lines()->SetText(text);
       return m;
     },
     [](TWinControl* C) { return static_cast<TMemo*>(C)->TopRow(); }},
    {"scroll box",
     [](TForm* F, TRowData*) -> TWinControl* {
       auto* box = Place<TScrollBox>(F);
       auto* last = new TPanel(box); // the content ends Rows pixels down
       last->SetParent(box);
       last->SetBounds(0, Rows - 10, 20, 10);
       return box;
     },
     [](TWinControl* C) { return static_cast<TScrollBox*>(C)->VertPosition(); }},
};
} // namespace

class ThumbScrollTest : public FormsTest {};

TEST_F(ThumbScrollTest, DraggingTheThumbToTheEndShowsTheLastRow) {
  for (const TThumbCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = MakeForm(20, 20, 220, 170);
    TRowData data;
    TWinControl* ctl = c.Make(form, &data);
    form->Show();
    Pump();
    // Where the end is: the first row shown once the control is scrolled to its bottom.
    ctl->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    int end = c.Top(ctl);
    EXPECT_GT(end, 65535);
    ctl->Perform(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(c.Top(ctl), 0);
    Pump();

    SCROLLBARINFO bar;
    ASSERT_TRUE(GetScrollBarInfo(ctl->Handle(), OBJID_VSCROLL, &bar));
    int x = (bar.rcScrollBar.Left + bar.rcScrollBar.Right) / 2;
    int grab = bar.rcScrollBar.Top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
    InjectMouse(x, grab, TInjectMouse::Down);
    InjectMouse(x, bar.rcScrollBar.Bottom + 40, TInjectMouse::Move); // past the bar's end
    Pump();
    InjectMouse(x, bar.rcScrollBar.Bottom + 40, TInjectMouse::Up);
    Pump();
    EXPECT_EQ(c.Top(ctl), end);
    form->Hide();
  }
}
