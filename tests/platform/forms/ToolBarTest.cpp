// Tool bar: check groups, the drop-down part against the button part, the custom-draw stages and
// DefaultDraw, wrapping on resize, pictures (disabled and hot ones) and hot tracking.

#include <climits>

#include "ComCtrlsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"

namespace {
// Records where a menu was asked to open and returns without calling the inherited Popup, so no
// real menu appears and the test goes straight on after the click.
struct TRecordingPopup : TPopupMenu {
  explicit TRecordingPopup(TComponent* AOwner) : TPopupMenu(AOwner) {}
  std::vector<TPoint> Shown;
  void Popup(int X, int Y) override { Shown.push_back(Point(X, Y)); }
};

// Handlers for the bar's four custom-draw events. Each call adds a line to Log, so the log gives
// the order of the stages. Only the two plain handlers can refuse the default drawing; the
// advanced ones leave their flag as it came.
struct TDrawLog : TObject {
  Lines Log;
  bool BarDefault = true;
  // Compared with B->Name() in ButtonCustom; a value that is no button's name refuses none.
  std::string RefusedButton;
  // Refusing handlers fill what they draw in lime, so that the default look can be told apart.
  void BarCustom(TToolBar* Bar, const TRect& R, bool& DefaultDraw) {
    Log.push_back("bar:custom");
    if (!BarDefault) {
      DefaultDraw = false;
      Bar->Canvas()->Brush()->SetColor(clLime);
      Bar->Canvas()->FillRect(R);
    }
  }
  void BarAdvanced(TToolBar*, const TRect&, TCustomDrawStage Stage, bool&) {
    // Any stage other than cdPrePaint is logged as "post".
    Log.push_back(Stage == cdPrePaint ? "bar:pre" : "bar:post");
  }
  void ButtonCustom(TToolBar* Bar, TToolButton* B, TCustomDrawState, bool& DefaultDraw) {
    Log.push_back(B->Name() + ":custom");
    if (B->Name() == RefusedButton) {
      DefaultDraw = false;
      Bar->Canvas()->Brush()->SetColor(clLime);
      Bar->Canvas()->FillRect(Rect(0, 0, B->Width(), B->Height()));
    }
  }
  void ButtonAdvanced(TToolBar*, TToolButton* B, TCustomDrawState, TCustomDrawStage Stage,
                      TTBCustomDrawFlags&, bool&) {
    Log.push_back(B->Name() + (Stage == cdPrePaint ? ":pre" : ":post"));
  }
};

// MakeBar comes first in a test, since Button and Solid use the Form and Bar it sets. Rec, which
// hooks the buttons, gathers events over the whole test.
class ToolBarTest : public FormsTest {
protected:
  TToolBar* Bar = nullptr;
  TForm* Form = nullptr;
  void MakeBar(int FormWidth = 300) {
    Form = MakeForm(0, 0, FormWidth, 100);
    // The width of 10 does not last: the bar takes the form's width, which the wrapping test
    // checks.
    Bar = Add<TToolBar>(Form, "Bar", Bounds(0, 0, 10, 29));
  }
  // The form is the owner and the bar the parent, so a button can be looked up by name with
  // Form->FindComponent while the bar lays it out. Buttons line up in the order of these calls.
  TToolButton* Button(const char* Name, TToolButtonStyle Style = tbsButton, bool Grouped = false) {
    auto* b = new TToolButton(Form);
    b->SetName(Name);
    b->SetStyle(Style);
    b->SetGrouped(Grouped);
    b->SetParent(Bar);
    Rec.Hook(b);
    return b;
  }
  // A 16 x 16 picture list of one solid colour.
  TImageList* Solid(TColor Color) {
    auto* l = new TImageList(Form);
    auto* bmp = new TBitmap();
    bmp->SetSize(16, 16);
    bmp->Canvas()->Brush()->SetColor(Color);
    bmp->Canvas()->FillRect(Rect(0, 0, 16, 16));
    // Fuchsia is the transparent colour, so a list of any other colour is opaque all over. The
    // bitmap is freed right after this, so the list must hold its own pixels.
    l->AddMasked(bmp, clFuchsia);
    delete bmp;
    return l;
  }
  // The clicks so far in the order they came, without the recorder's other events. Nothing clears
  // the log, so expected lists grow from one click to the next.
  Lines Clicks() const {
    Lines r;
    for (auto& l : Rec.Log)
      if (l.find(":Click") != std::string::npos) r.push_back(l);
    return r;
  }
};
} // namespace

TEST_F(ToolBarTest, GroupedCheckButtonsReleaseEachOtherWithinTheirRun) {
  MakeBar();
  TToolButton* b[5];
  b[0] = Button("A", tbsCheck, true);
  b[1] = Button("B", tbsCheck, true);
  // Not kept in b: it is there only to split the grouped buttons into the runs A, B and C, D.
  Button("Sep", tbsSeparator);
  b[2] = Button("C", tbsCheck, true);
  b[3] = Button("D", tbsCheck, true);
  b[4] = Button("E", tbsCheck);
  b[2]->SetAllowAllUp(true);
  b[3]->SetAllowAllUp(true);
  Form->Show();
  Pump();
  struct Step {
    int Button;
    const char* Downs; // A..E after the click
  } steps[] = {
      {0, "10000"}, {1, "01000"}, {1, "01000"}, // the last one down stays down without AllowAllUp
      {2, "01100"},                             // a separator ends the first group
      {3, "01010"}, {3, "01000"},               // AllowAllUp lets it up
      {4, "01001"}, {4, "01000"},               // a check button of no group toggles
      {0, "10000"},
  };
  for (const Step& s : steps) {
    // Moves the test clock on between clicks. Some steps hit the same button twice running, and
    // presses close together could count as a double click.
    Clock.Advance(1000);
    Click(b[s.Button]);
    std::string downs;
    for (TToolButton* x : b) downs += x->Down() ? '1' : '0';
    EXPECT_EQ(downs, s.Downs) << "after a click on " << b[s.Button]->Name();
  }
  b[1]->SetDown(true); // in code as well
  EXPECT_FALSE(b[0]->Down());
  // Nine steps give nine click events: the second click on B counts although B stays down, and
  // SetDown in code adds none.
  EXPECT_EQ(Clicks().size(), std::size(steps));
}

TEST_F(ToolBarTest, TheArrowPartOpensTheMenuUnderTheButtonAndTheButtonPartClicks) {
  MakeBar();
  auto* menu = new TRecordingPopup(Form);
  TToolButton* plain = Button("Plain");
  TToolButton* drop = Button("Drop", tbsDropDown);
  drop->SetDropdownMenu(menu);
  // Takes the form away from the screen's origin, so that a menu position left in client
  // coordinates would not equal the expected screen position.
  Form->SetLeft(40);
  Form->SetTop(30);
  Form->Show();
  Pump();
  // The cases take the arrow's place from drop->Width(), so the width has to be final before they
  // are built.
  ASSERT_EQ(drop->Width(), 23 + TToolButton::DropDownWidth);
  // Popups and Clicks are running totals, not counts for one click: the third case still expects
  // the one popup of the second.
  struct Case {
    TToolButton* Target;
    int X;
    size_t Popups;
    Lines Clicks;
  } cases[] = {
      {drop, 5, 0, {"Drop:Click"}},                 // the button part
      {drop, drop->Width() - 4, 1, {"Drop:Click"}}, // the arrow part: the menu, no click
      {plain, 5, 1, {"Drop:Click", "Plain:Click"}},
  };
  for (const Case& c : cases) {
    Clock.Advance(1000);
    Click(c.Target, c.X, 5);
    EXPECT_EQ(menu->Shown.size(), c.Popups);
    EXPECT_EQ(Clicks(), c.Clicks);
  }
  ASSERT_EQ(menu->Shown.size(), 1u);
  EXPECT_EQ(menu->Shown[0], drop->ClientToScreen(Point(0, drop->Height())));
  EXPECT_EQ(menu->PopupComponent(), drop);
  // The click that follows has no expectation of its own; it exercises the arrow part once the
  // menu is gone.
  delete menu; // the button forgets a freed menu
  EXPECT_EQ(drop->DropdownMenu(), nullptr);
  Clock.Advance(1000);
  Click(drop, drop->Width() - 4, 5);
}

TEST_F(ToolBarTest, AMenuItemGivesTheButtonItsLookAndRunsOnClick) {
  MakeBar();
  struct TItems : TObject {
    int Runs = 0;
    void Run(TObject*) { ++Runs; }
  } items;
  auto* item = new TMenuItem(Form);
  item->SetCaption("Yazdır"_a);
  item->SetHint("Print it");
  item->SetImageIndex(3);
  item->SetOnClick(MakeEvent<&TItems::Run>(&items));
  TToolButton* b = Button("B");
  // Button() has hooked the recorder to this button. Clearing OnClick leaves the item's handler as
  // the one to run.
  b->SetOnClick(nullptr);
  b->SetMenuItem(item);
  EXPECT_EQ(b->Caption(), "Yazdır"_a);
  EXPECT_EQ(b->Hint(), "Print it");
  EXPECT_EQ(b->ImageIndex(), 3);
  Form->Show();
  Pump();
  Click(b);
  EXPECT_EQ(items.Runs, 1);
  // The button must drop its pointer when the item is freed before it, as it does with a drop-down
  // menu.
  delete item;
  EXPECT_EQ(b->MenuItem(), nullptr);
}

namespace {
// A button whose submenu popups record what they show.
struct TSubmenuButton : TToolButton {
  explicit TSubmenuButton(TComponent* AOwner) : TToolButton(AOwner) {}
  Lines Shown;
  std::vector<TPoint> At;
  struct TMenu : TPopupMenu {
    TSubmenuButton* Button;
    explicit TMenu(TSubmenuButton* B) : TPopupMenu(nullptr), Button(B) {}
    void Popup(int X, int Y) override {
      // The captions are copied while the popup is being shown, because the button only lends the
      // items and takes them back afterwards.
      Button->At.push_back(Point(X, Y));
      for (int i = 0; i < Items()->Count(); ++i)
        Button->Shown.push_back(Items()->Items(i)->Caption());
    }
  };
  // The popup is created without an owner component, so releasing it is up to the caller.
  TPopupMenu* CreateMenuItemPopup() override { return new TMenu(this); }
};
} // namespace

TEST_F(ToolBarTest, AMenuItemWithASubmenuOpensItUnderTheButtonAndGetsItsItemsBack) {
  MakeBar();
  auto* root = new TMenuItem(Form);
  root->SetCaption("Dosya");
  for (const AnsiString& c : {"Aç"_a, AnsiString("Kaydet")}) {
    auto* sub = new TMenuItem(Form);
    sub->SetCaption(c);
    root->Add(sub);
  }
  // Button() makes plain TToolButtons, so the name, parent and recorder hook are set by hand here.
  auto* b = new TSubmenuButton(Form);
  b->SetName("B");
  b->SetParent(Bar);
  Rec.Hook(b);
  b->SetMenuItem(root);
  Form->Show();
  Pump();
  Click(b);
  EXPECT_EQ(b->Shown, (Lines{"Aç"_a, "Kaydet"}));
  ASSERT_EQ(b->At.size(), 1u);
  EXPECT_EQ(b->At[0], b->ClientToScreen(Point(0, b->Height())));
  // The popup held the two items during the click. The count, the order and the Parent link show
  // that they went back to root and not merely that they still exist.
  ASSERT_EQ(root->Count(), 2); // lent, then handed back in order
  EXPECT_EQ(root->Items(1)->Caption(), "Kaydet");
  EXPECT_EQ(root->Items(0)->Parent(), root);
  EXPECT_EQ(Clicks(), Lines{}); // the press opened the menu: no click
}

TEST_F(ToolBarTest, CustomDrawRunsInStagesAndDefaultDrawFalseSuppressesTheDefault) {
  MakeBar();
  TDrawLog draw;
  Button("B1");
  Button("B2");
  Bar->SetOnCustomDraw(MakeEvent<&TDrawLog::BarCustom>(&draw));
  Bar->SetOnAdvancedCustomDraw(MakeEvent<&TDrawLog::BarAdvanced>(&draw));
  Bar->SetOnCustomDrawButton(MakeEvent<&TDrawLog::ButtonCustom>(&draw));
  Bar->SetOnAdvancedCustomDrawButton(MakeEvent<&TDrawLog::ButtonAdvanced>(&draw));
  Form->Show();
  Pump();
  // The two outcomes at a button's corner: lime where a handler refused and filled, the highlight
  // edge where the default look was drawn.
  const uint32_t lime = RgbOf(clLime), edge = RgbOf(clBtnHighlight);
  // A refused button loses its "post" stage but keeps "pre". A refused bar keeps both of its own
  // stages and skips the buttons altogether, so both corners show the bar's lime fill.
  struct Case {
    const char* Name;
    bool BarDefault;
    const char* Refused;
    Lines Log;
    uint32_t B1Corner, B2Corner; // the top-left pixel of each button
  } cases[] = {
      {"all default",
       true,
       "",
       {"bar:custom", "bar:pre", "B1:custom", "B1:pre", "B1:post", "B2:custom", "B2:pre", "B2:post",
        "bar:post"},
       edge,
       edge},
      {"one button refused",
       true,
       "B1",
       {"bar:custom", "bar:pre", "B1:custom", "B1:pre", "B2:custom", "B2:pre", "B2:post",
        "bar:post"},
       lime,
       edge},
      {"the bar refused", false, "", {"bar:custom", "bar:pre", "bar:post"}, lime, lime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    draw.BarDefault = c.BarDefault;
    draw.RefusedButton = c.Refused;
    // Showing the form has already painted and logged, as did the case before; each case must see
    // its own repaint alone.
    draw.Log.clear();
    Bar->Repaint();
    EXPECT_EQ(draw.Log, c.Log);
    EXPECT_EQ(PixelAt(Bar->Handle(), 2, 2), c.B1Corner);
    // The second button starts at x = 2 + 23 = 25, so this is its top-left pixel.
    EXPECT_EQ(PixelAt(Bar->Handle(), 25, 2), c.B2Corner);
  }
}

TEST_F(ToolBarTest, AnAutoSizeButtonShowingItsCaptionIsAsWideAsItsOwnCaption) {
  MakeBar(300);
  Bar->SetShowCaptions(true);
  // Text is measured on a separate canvas with the bar's font, so the expected widths do not come
  // from the bar's own layout.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Bar->Font());
  auto textWidth = [&](const char* s) { return measure.Canvas()->TextWidth(s); };
  TToolButton* shortOne = Button("Short");
  TToolButton* longOne = Button("Long");
  TToolButton* fixed = Button("Fixed");
  shortOne->SetCaption("ab");
  longOne->SetCaption("a much longer caption");
  fixed->SetCaption("ab");
  shortOne->SetAutoSize(true);
  longOne->SetAutoSize(true);
  // The form is never shown in this test, so the layout is asked for directly.
  Bar->Realign();
  const int widest = textWidth("a much longer caption") + 8;
  EXPECT_EQ(shortOne->Width(), textWidth("ab") + 8);
  EXPECT_EQ(longOne->Width(), widest);
  EXPECT_EQ(fixed->Width(), widest); // the others share the widest caption's size
  EXPECT_EQ(longOne->Left(), shortOne->Left() + shortOne->Width());
  // Without captions an AutoSize button keeps the bar's button size.
  Bar->SetShowCaptions(false);
  EXPECT_EQ(shortOne->Width(), 23);
}

TEST_F(ToolBarTest, ButtonsWrapToRowsOnResizeAndTheBarHeightFollows) {
  MakeBar(300);
  Bar->SetAutoSize(true);
  std::vector<TToolButton*> b;
  for (int i = 0; i < 10; ++i) b.push_back(Button(("B" + std::to_string(i)).c_str()));
  Form->Show();
  Pump();
  // A row holds as many 23-pixel buttons as fit after the 2-pixel margin: at 100, 2 + 4 * 23 = 94
  // fits and a fifth would end at 117; at 140, six end exactly at 140 and still fit. The height is
  // 2 + 22 * Rows + 2, so three rows give 70. The last case repeats the first to show that the bar
  // returns to one row.
  struct Case {
    int FormWidth;
    bool Wrapable;
    int Rows, BarHeight;
    TRect Fifth, Last;
  } cases[] = {
      {300, true, 1, 26, Bounds(94, 2, 23, 22), Bounds(209, 2, 23, 22)},
      {100, true, 3, 70, Bounds(2, 24, 23, 22), Bounds(25, 46, 23, 22)}, // four a row
      {140, true, 2, 48, Bounds(94, 2, 23, 22), Bounds(71, 24, 23, 22)}, // six a row
      {100, false, 1, 26, Bounds(94, 2, 23, 22), Bounds(209, 2, 23, 22)},
      {300, true, 1, 26, Bounds(94, 2, 23, 22), Bounds(209, 2, 23, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.FormWidth) + (c.Wrapable ? " wrapable" : ""));
    Bar->SetWrapable(c.Wrapable);
    Form->SetWidth(c.FormWidth);
    Pump();
    EXPECT_EQ(Bar->Width(), c.FormWidth);
    EXPECT_EQ(Bar->RowCount(), c.Rows);
    EXPECT_EQ(Bar->Height(), c.BarHeight);
    EXPECT_EQ(b[4]->BoundsRect(), c.Fifth);
    EXPECT_EQ(b[9]->BoundsRect(), c.Last);
  }
  Bar->SetIndent(4); // the rows start after the indent
  EXPECT_EQ(b[0]->Left(), 6);
}

TEST_F(ToolBarTest, ExtremeSizesStayInsideTheIntegers) {
  MakeBar();
  TToolButton* first = Button("First");
  // A shape, not a tool button: the bar lays out other child controls in the same rows.
  auto* wide = Add<TShape>(Bar, "Wide", Bounds(0, 0, 10, 10));
  TToolButton* after = Button("After");
  wide->SetWidth(2000000000);
  Form->Show();
  Pump();
  // The second row starts at 2 + 22 = 24, and the 10-pixel shape is centred in its 22 pixels,
  // which puts it at 30.
  EXPECT_EQ(wide->Top(), 24 + (22 - 10) / 2); // the wide one fills a row of its own
  EXPECT_EQ(after->BoundsRect(), Bounds(2, 46, 23, 22));
  Bar->SetWrapable(false);
  EXPECT_GT(after->Left(), wide->Left());
  // Unlimited, the indent plus a button width would overflow an int. With both held to 32767, even
  // the row with the two-billion-pixel shape adds up to less than INT_MAX, and the first button
  // starts at 32769.
  Bar->SetButtonWidth(INT_MAX);
  Bar->SetIndent(INT_MAX);
  EXPECT_EQ(Bar->ButtonWidth(), 32767);
  EXPECT_EQ(Bar->Indent(), 32767);
  EXPECT_EQ(first->BoundsRect(), Bounds(2 + 32767, 2, 32767, 22));
}

TEST_F(ToolBarTest, PicturesFollowTheButtonStateAndHotTrackingFollowsThePointer) {
  MakeBar();
  Bar->SetFlat(true);
  TImageList* normal = Solid(clRed);
  TToolButton* b = Button("B");
  b->SetImageIndex(0);
  Bar->SetImages(normal);
  Form->Show();
  Pump();
  // The picture is centred in the 23 x 22 button at (2, 2): its middle is at (13, 13).
  auto middle = [&] { return PixelAt(Bar->Handle(), 13, 13); };
  // Lists that should not matter are set on purpose: DisabledImages for an enabled button, and
  // HotImages once the pointer has left. Both must still give the normal red picture.
  struct Case {
    const char* Name;
    bool Enabled, DisabledList, HotList, Hot;
    uint32_t Expected;
  } cases[] = {
      {"enabled", true, false, false, false, RgbOf(clRed)},
      {"disabled, the list's disabled look", false, false, false, false, RgbOf(clBtnShadow)},
      {"disabled, DisabledImages", false, true, false, false, RgbOf(clBlue)},
      {"hot without HotImages", true, true, false, true, RgbOf(clRed)},
      {"hot, HotImages", true, false, true, true, RgbOf(clLime)},
      {"pointer gone", true, false, true, false, RgbOf(clRed)},
  };
  TImageList* disabled = Solid(clBlue);
  TImageList* hot = Solid(clLime);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    b->SetEnabled(c.Enabled);
    Bar->SetDisabledImages(c.DisabledList ? disabled : nullptr);
    Bar->SetHotImages(c.HotList ? hot : nullptr);
    // The second point lies on the bar, well to the right of its only button.
    TPoint p = c.Hot ? At(b, 5, 5) : At(Bar, 280, 20);
    InjectMouse(p.X, p.Y);
    Pump();
    EXPECT_EQ(b->Hot(), c.Hot);
    EXPECT_EQ(middle(), c.Expected);
  }
  // A flat button shows its edge only while hot.
  InjectMouse(At(b, 5, 5).X, At(b, 5, 5).Y);
  Pump();
  EXPECT_EQ(PixelAt(Bar->Handle(), 2, 2), RgbOf(clBtnHighlight));
  InjectMouse(At(Bar, 280, 20).X, At(Bar, 280, 20).Y);
  Pump();
  EXPECT_EQ(PixelAt(Bar->Handle(), 2, 2), RgbOf(clBtnFace));
  delete normal; // a freed list is forgotten
  EXPECT_EQ(Bar->Images(), nullptr);
  // Paints once more without the freed list; the button still has image index 0.
  Bar->Repaint();
}

TEST_F(ToolBarTest, CaptionsWidenTheButtons) {
  MakeBar();
  TToolButton* b = Button("B");
  b->SetCaption("Önizleme"_a);
  Bar->SetImages(Solid(clRed));
  Form->Show();
  Pump();
  // The caption is set but not shown yet, so it takes no room.
  EXPECT_EQ(b->Width(), 23);
  Bar->SetShowCaptions(true);
  int text = Bar->Canvas()->TextWidth("Önizleme"_a);
  int textHeight = Bar->Canvas()->TextHeight("Wg");
  // The picture stands above the caption, so the wider of the two counts: a text 50 pixels wide
  // would give 50 + 8 = 58. The test sets no image index, yet the list's 16 x 16 size is counted.
  EXPECT_EQ(b->Width(), std::max(23, std::max(16, text) + 8));
  EXPECT_EQ(b->Height(), 16 + textHeight + 2 + 6);
  Bar->SetList(true); // the caption right of the picture
  // Side by side the widths add up: with the same 50-pixel text, 16 + 50 + 4 + 8 = 78. The height
  // now needs only the taller of the two, and is at least 22.
  EXPECT_EQ(b->Width(), 16 + text + 4 + 8);
  EXPECT_EQ(b->Height(), std::max(22, std::max(16, textHeight) + 6));
}

TEST_F(ToolBarTest, LooksAsItsGoldenPicture) {
  MakeBar(200);
  Bar->SetImages(Solid(clNavy));
  const struct {
    const char* Name;
    TToolButtonStyle Style;
  } buttons[] = {{"Normal", tbsButton}, {"Checked", tbsCheck}, {"Sep", tbsSeparator},
                 {"Drop", tbsDropDown}, {"Div", tbsDivider},   {"Disabled", tbsButton},
                 {"Marked", tbsButton}};
  for (auto& d : buttons) {
    TToolButton* b = Button(d.Name, d.Style);
    // Separators and dividers get no picture; the others share the list's single one.
    b->SetImageIndex(d.Style == tbsSeparator || d.Style == tbsDivider ? -1 : 0);
  }
  // These states are set after all the buttons exist, through the names given in the table; a
  // renamed entry would make FindComponent miss it.
  static_cast<TToolButton*>(Form->FindComponent("Checked"))->SetDown(true);
  static_cast<TToolButton*>(Form->FindComponent("Disabled"))->SetEnabled(false);
  static_cast<TToolButton*>(Form->FindComponent("Marked"))->SetMarked(true);
  Form->Show();
  Pump();
  ExpectWindowMatchesGolden(Bar->Handle(), "toolbar.png");
}
