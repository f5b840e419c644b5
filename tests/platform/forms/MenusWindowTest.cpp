// Menus as real windows: popup menus driven by keys and clicks, the actions' update before a
// menu shows, owner drawing through the item events, images, the picture of a popup menu, the
// main menu bar of a form, the menu-changed notification, and the context popup of a control.

#include <cstdlib>
#include <optional>

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"
#include "platform/user/WinMenus.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/TestSupport.h"

namespace {

// Fixture with a popup menu of five root items: Open (0), Save (1, disabled), a line (2), Recent
// (3, holding One and Two) and Exit (4). Popup returns only when the menu is closed, so a test
// first hands its input and checks to Run as steps, then calls Popup, and the steps act on the
// open menu. The last step has to close the menu, by a choice, an outside click or Escape. Clicks
// of the items land in Rec.Log as "Name:Click".
class MenusWindowTest : public FormsTest {
public:
  // Optional so that its life can be set by hand: it begins after the base fixture is set up and
  // ends before that is torn down.
  std::optional<TMenuIdleSteps> Idle;
  TPopupMenu* Menu = nullptr;
  TMenuItem *Open = nullptr, *Save = nullptr, *Recent = nullptr, *One = nullptr, *Two = nullptr,
            *Exit = nullptr;
  std::vector<std::string> Log;

  void SetUp() override {
    FormsTest::SetUp();
    Idle.emplace();
    Menu = new TPopupMenu(nullptr);
    Open = AddItem(Menu->Items(), "Open", "&Open");
    Open->SetShortCut(TShortCut(scCtrl | 'O'));
    Save = AddItem(Menu->Items(), "Save", "&Save");
    Save->SetEnabled(false);
    AddItem(Menu->Items(), "Line", "-");
    Recent = AddItem(Menu->Items(), "Recent", "&Recent");
    One = AddItem(Recent, "One", "&One");
    Two = AddItem(Recent, "Two", "&Two");
    Exit = AddItem(Menu->Items(), "Exit", "E&xit");
  }
  // Undoes SetUp in reverse. The menu was made without an owner, so nothing but this delete frees
  // it.
  void TearDown() override {
    delete Menu;
    Idle.reset();
    FormsTest::TearDown();
  }
  // Name, caption and handler are set before the item joins its parent, so adding to a live menu
  // brings one notification from the parent and none for the single properties.
  TMenuItem* AddItem(TMenuItem* Parent, const char* Name, const char* Caption) {
    auto* i = new TMenuItem(nullptr);
    i->SetName(Name);
    i->SetCaption(Caption);
    i->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
    Parent->Add(i);
    return i;
  }
  void Run(std::vector<std::function<void()>> S) { Idle->Run(std::move(S)); }
  static TPoint Center(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  // Gives the centre of an item in screen coordinates, ready for InjectMouse. Pos counts from 0
  // and includes lines and disabled items. The parent's popup must be on screen at the time, so
  // call it from inside a step.
  TPoint ItemPoint(TMenuItem* Parent, UINT Pos) {
    TRect r;
    EXPECT_TRUE(GetMenuItemRect(nullptr, Parent->Handle(), Pos, &r))
        << "item " << Pos << " not shown";
    return Center(r);
  }
};

TEST_F(MenusWindowTest, PopupRunsOnPopupThenTheChosenItemsClickThenPostsNull) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  struct TPopupRec : TObject {
    Lines* Log;
    void Popup(TObject*) { Log->push_back("Menu:Popup"); }
  } pr;
  // The popup handler writes to the same log as the item clicks, which makes the order of the two
  // events visible.
  pr.Log = &Rec.Log;
  Menu->SetOnPopup(MakeEvent<&TPopupRec::Popup>(&pr));
  Run({[] {
    InjectKeyPress(VK_DOWN);
    InjectKeyPress(VK_RETURN);
  }});
  Menu->Popup(150, 150);
  EXPECT_EQ(Rec.Log, (Lines{"Menu:Popup", "Open:Click"}));
  EXPECT_TRUE(MenuWindows().empty());
  // A WM_NULL waits in the queue to wake a loop sleeping in GetMessage.
  bool sawNull = false;
  MSG m;
  // Drains the whole queue. The message looked for has no window, being posted to the thread; the
  // others met on the way are still dispatched to their windows.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_NULL && !m.hwnd) sawNull = true;
    DispatchMessage(&m);
  }
  EXPECT_TRUE(sawNull);
}

TEST_F(MenusWindowTest, KeysClicksAndDismissalReachTheRightItems) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  struct TCase {
    const char* Name;
    std::function<void(MenusWindowTest*)> Step;
    Lines Expected;
  };
  // Builds a step that presses the given keys in turn. The inner lambda copies Vks, because the
  // parameter is gone by the time the step runs.
  auto keys = [](std::vector<int> Vks) {
    return [Vks](MenusWindowTest*) {
      for (int vk : Vks) InjectKeyPress(vk);
    };
  };
  // In the first row Up wraps from no selection to Exit, the second Up reaches Recent, Right opens
  // it with One selected, and Down moves to Two. In the second row O means One and not Open,
  // because R has already moved the keyboard into the sub-menu.
  const TCase cases[] = {
      {"sub-menu by arrows", keys({VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}), {"Two:Click"}},
      {"accelerators", keys({'R', 'O'}), {"One:Click"}},
      {"escape", keys({VK_DOWN, VK_ESCAPE}), {}},
      {"the disabled item is not chosen by a click",
       [](MenusWindowTest* T) {
         // Position 1 is Save. Clicking a disabled item neither chooses it nor closes the menu, so
         // Escape has to end the loop.
         TPoint p = T->ItemPoint(T->Menu->Items(), 1);
         InjectMouse(p.X, p.Y, TInjectMouse::Click);
         InjectKeyPress(VK_ESCAPE);
       },
       {}},
      {"a click on an item",
       [](MenusWindowTest* T) {
         // Position 4 is Exit: the line and Recent count as positions too.
         TPoint p = T->ItemPoint(T->Menu->Items(), 4);
         InjectMouse(p.X, p.Y, TInjectMouse::Click);
       },
       {"Exit:Click"}},
      {"a click outside", [](MenusWindowTest*) { InjectMouse(5, 5, TInjectMouse::Click); }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Rec.Log.clear();
    Run({[&] { c.Step(this); }});
    Menu->Popup(150, 150);
    Pump();
    // Proves that the step really ran. Without it the rows that expect an empty log would also
    // pass if no menu had opened.
    EXPECT_EQ(Idle->Next, 1u);
    EXPECT_EQ(Rec.Log, c.Expected);
  }
}

// Handlers for an action's update and for the click of the sub-menu's item. Update casts its
// sender to TAction, so it may be bound to the events of actions only.
struct TUpdater : TObject {
  int Updates = 0;
  void Update(TObject* Sender) {
    ++Updates;
    static_cast<TAction*>(Sender)->SetChecked(true);
  }
  void ParentClick(TObject*) { ++ParentClicks; }
  int ParentClicks = 0;
};

TEST_F(MenusWindowTest, ActionsUpdateTheirItemsBeforeTheSubMenuShows) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  TUpdater u;
  auto* act = new TAction(nullptr);
  act->SetCaption("&Two");
  act->SetOnUpdate(MakeEvent<&TUpdater::Update>(&u));
  Two->SetAction(act);
  // Replaces the recorder's handler that AddItem set, so a click of Recent would be counted here.
  Recent->SetOnClick(MakeEvent<&TUpdater::ParentClick>(&u));
  EXPECT_FALSE(Two->Checked());
  // Two steps are needed: the first opens the sub-menu, and the second looks at it once the update
  // has run and the items are shown.
  Run({[] { InjectKeyPress('R'); },
       [&] {
         EXPECT_EQ(u.Updates, 1);
         EXPECT_TRUE(Two->Checked());
         // The check mark must be in the native menu as well as in the item, since the native
         // state is what the menu window shows.
         EXPECT_EQ(GetMenuState(Recent->Handle(), Two->Command(), MF_BYCOMMAND) & MF_CHECKED,
                   MF_CHECKED);
         // The first Escape closes only the sub-menu, the second the popup itself.
         InjectKeyPress(VK_ESCAPE);
         InjectKeyPress(VK_ESCAPE);
       }});
  Menu->Popup(150, 150);
  EXPECT_EQ(u.ParentClicks, 0); // opening a sub-menu is no click of its item
  // Unlinks the item first, as Two lives on until TearDown while the action is freed here.
  Two->SetAction(nullptr);
  delete act;
}

TEST_F(MenusWindowTest, ChangesUpdateTheHandleAndNotify) {
  // Logs the source's name and whether the change needs the menu rebuilt. The root item has no
  // name, so its entries start with the colon.
  struct TListener : TObject {
    Lines Log;
    void Change(TObject*, TMenuItem* Source, bool Rebuild) {
      Log.push_back(Source->Name() + (Rebuild ? ":rebuild" : ":change"));
    }
  } l;
  Menu->SetOnChange(MakeEvent<&TListener::Change>(&l));
  // Asking for the handle builds the native menu, and from here on each change must show up in
  // this same handle.
  HMENU h = Menu->Handle();
  EXPECT_EQ(GetMenuItemCount(h), 5);
  Open->SetCaption("&Load");
  char buf[32];
  GetMenuString(h, Open->Command(), buf, sizeof buf, MF_BYCOMMAND);
  // The native text is the caption, a tab and the shortcut's text, so changing the caption must
  // keep the shortcut behind it.
  EXPECT_STREQ(buf, "&Load\tCtrl+O");
  Save->SetEnabled(true);
  EXPECT_EQ(GetMenuState(h, Save->Command(), MF_BYCOMMAND) & MF_GRAYED, 0u);
  // A hidden item is taken out of the native menu, not merely marked: the count drops from 5 to 4,
  // and later positions would shift.
  Exit->SetVisible(false);
  EXPECT_EQ(GetMenuItemCount(h), 4);
  auto* extra = AddItem(Menu->Items(), "Extra", "E&xtra");
  EXPECT_EQ(GetMenuItemCount(h), 5);
  EXPECT_EQ(Menu->Handle(), h); // the handle stays; its items follow
  delete extra;
  EXPECT_EQ(GetMenuItemCount(h), 4);
  // Adding and deleting change the parent item's list: the source is the parent (here the root).
  EXPECT_EQ(l.Log, (Lines{"Open:change", "Save:change", "Exit:rebuild", ":rebuild", ":rebuild"}));
  // Radio items of a group: checking one clears the others in the handle too.
  One->SetRadioItem(true);
  // Neither item is given a group of its own, so both fall in the same one and exclude each other.
  Two->SetRadioItem(true);
  One->SetChecked(true);
  Two->SetChecked(true);
  EXPECT_FALSE(One->Checked());
  EXPECT_EQ(GetMenuState(Recent->Handle(), One->Command(), MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(Recent->Handle(), Two->Command(), MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // A break starts a new column (a bar break one with a line).
  Two->SetBreak(mbBarBreak);
  EXPECT_EQ(GetMenuState(Recent->Handle(), Two->Command(), MF_BYCOMMAND) & MF_MENUBARBREAK,
            MF_MENUBARBREAK);
  Two->SetBreak(mbNoBreak);
  EXPECT_EQ(GetMenuState(Recent->Handle(), Two->Command(), MF_BYCOMMAND) & MF_MENUBARBREAK, 0u);
}

// Stored descriptions name the break values as the class library does; no break is not written.
TEST_F(MenusWindowTest, BreaksAreStoredByTheirNames) {
  // The reader creates TMenuItem objects from the class name in the text, so the classes have to
  // be registered first.
  RegisterFormsClasses();
  const char* Text =
      "object Menu: TPopupMenu\n"
      "  object One: TMenuItem\n    Caption = 'One'\n  end\n"
      "  object Two: TMenuItem\n    Caption = 'Two'\n    Break = mbBarBreak\n  end\n"
      "  object Three: TMenuItem\n    Caption = 'Three'\n    Break = mbNone\n  end\n"
      "end\n";
  TStringStream In(Text);
  // Hides the fixture's Menu within this test: the items read in go to this empty one, which the
  // test frees itself.
  auto* Menu = new TPopupMenu(nullptr);
  ReadComponentText(&In, Menu);
  ASSERT_EQ(Menu->Items()->Count(), 3);
  EXPECT_EQ(Menu->Items()->Items(0)->Break(), mbNoBreak);
  EXPECT_EQ(Menu->Items()->Items(1)->Break(), mbBarBreak);
  EXPECT_EQ(Menu->Items()->Items(2)->Break(), mbNoBreak);
  TStringStream Out("");
  WriteComponentText(&Out, Menu);
  const std::string Written = Out.DataString();
  EXPECT_NE(Written.find("Break = mbBarBreak"), std::string::npos) << Written;
  // The third item was read with an explicit mbNone, yet writing leaves the property out because
  // it has the default value.
  EXPECT_EQ(Written.find("mbNone"), std::string::npos) << Written;
  // mbNoBreak is the name in the code only. In stored text the value is called mbNone, so this
  // name has to fail instead of being taken as the default.
  TStringStream Bad(
      "object Menu: TPopupMenu\n  object One: TMenuItem\n    Break = mbNoBreak\n  end\nend\n");
  auto* Other = new TPopupMenu(nullptr);
  EXPECT_THROW(ReadComponentText(&Bad, Other), EReadError);
  delete Other;
  delete Menu;
}

// ---------------------------------------------------------------------------------------------
// Owner drawing and images

struct TDrawLog : TObject {
  Lines Log;
  // Writes a rectangle as (left,top,right,bottom), the form the expected log lines use.
  static std::string Rect(const TRect& R) {
    return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
           std::to_string(R.Right) + "," + std::to_string(R.Bottom) + ")";
  }
  // Logs the default size it is handed, then overwrites it through the references. The 120x24
  // returned here is what the drawing rectangles are later checked against.
  void Measure(TObject* S, TCanvas*, int& W, int& H) {
    Log.push_back(static_cast<TComponent*>(S)->Name() + ":measure " + std::to_string(W) + "x" +
                  std::to_string(H));
    W = 120;
    H = 24;
  }
  // Adds the states in a fixed order, whatever order they were set in, so a log line can be
  // compared as a whole. Then it fills the item with red, which the test looks for on the screen.
  void Advanced(TObject* S, TCanvas* C, TRect R, TOwnerDrawState St) {
    std::string s = static_cast<TComponent*>(S)->Name() + ":advanced " + Rect(R);
    if (St.Contains(odSelected)) s += " selected";
    if (St.Contains(odGrayed)) s += " grayed";
    if (St.Contains(odChecked)) s += " checked";
    if (St.Contains(odDefault)) s += " default";
    Log.push_back(s);
    C->Brush()->SetColor(clRed);
    C->FillRect(R);
  }
  // The simpler event tells only whether the item is selected. It paints nothing, and just its
  // call and rectangle are checked.
  void Simple(TObject* S, TCanvas*, TRect R, bool Selected) {
    Log.push_back(static_cast<TComponent*>(S)->Name() + ":draw " + Rect(R) +
                  (Selected ? " selected" : ""));
  }
};

TEST_F(MenusWindowTest, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheirEvents) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  TDrawLog d;
  auto* m = new TPopupMenu(nullptr);
  m->SetOwnerDraw(true);
  TMenuItem* a = AddItem(m->Items(), "A", "&Alpha");
  TMenuItem* b = AddItem(m->Items(), "B", "&Beta");
  // Only A has a measure handler. B's width still becomes 120 because the widest item sets the
  // width of the column, and its top is 24, the height A asked for.
  a->SetOnMeasureItem(MakeEvent<&TDrawLog::Measure>(&d));
  a->SetOnAdvancedDrawItem(MakeEvent<&TDrawLog::Advanced>(&d));
  a->SetChecked(true);
  a->SetDefault(true);
  b->SetOnDrawItem(MakeEvent<&TDrawLog::Simple>(&d));
  b->SetEnabled(false);
  Run({[&] {
         // The custom drawing reached the screen: red over A's rectangle.
         int w = 0, h = 0;
         std::vector<uint32_t> px = WindowPixels(MenuWindows()[0], &w, &h);
         // The probe lies 10 pixels inside the frame both ways, well within A's 120x24 rectangle.
         // Pixels read as 0xRRGGBB, so red is 0xFF0000.
         int frame = GetSystemMetrics(SM_CXDLGFRAME);
         EXPECT_EQ(px[size_t(frame + 10) * size_t(w) + size_t(frame + 10)] & 0xFFFFFF, 0xFF0000u);
         // Separates the first painting from the repainting that Down causes: before the mark A is
         // unselected, after it the same rectangle comes again with "selected".
         d.Log.push_back("--");
         InjectKeyPress(VK_DOWN);
       },
       [] { InjectKeyPress(VK_RETURN); }});
  m->Popup(150, 150);
  ASSERT_GE(d.Log.size(), 4u);
  // A's size comes from its handler (after the default); B keeps the default, measured from the
  // menu font: its height is at least the menu height.
  EXPECT_EQ(d.Log[0].substr(0, 10), "A:measure ");
  EXPECT_EQ(d.Log[1], "A:advanced (0,0,120,24) checked default");
  EXPECT_EQ(d.Log[2].substr(0, 16), "B:draw (0,24,120");
  EXPECT_EQ(d.Log[3], "--");
  EXPECT_EQ(d.Log[4], "A:advanced (0,0,120,24) selected checked default");
  EXPECT_EQ(Rec.Log, (Lines{"A:Click"}));
  delete m;
}

TEST_F(MenusWindowTest, ImagesAreDrawnInItemsAndGreyedWhenDisabled) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  auto* images = new TImageList(nullptr);
  TBitmap bmp;
  bmp.SetWidth(16);
  bmp.SetHeight(16);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images->Add(&bmp, nullptr);
  Menu->SetImages(images);
  Open->SetImageIndex(0);
  Save->SetImageIndex(0); // disabled
  Run({[&] {
    HWND w = MenuWindows()[0];
    int width = 0, height = 0;
    std::vector<uint32_t> px = WindowPixels(w, &width, &height);
    // The item's rectangle is in screen coordinates and the pixels start at the window's corner,
    // so the window's origin is subtracted. IndexOf serves as the native position, which holds
    // while no item is hidden.
    auto at = [&](TMenuItem* I) {
      TRect r;
      GetMenuItemRect(nullptr, Menu->Handle(), UINT(Menu->Items()->IndexOf(I)), &r);
      TRect wr;
      GetWindowRect(w, &wr);
      // The image is centred in the image column (22 pixels wide).
      int x = r.Left - wr.Left + 11, y = (r.Top + r.Bottom) / 2 - wr.Top;
      return px[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
    };
    EXPECT_EQ(at(Open), 0xFF0000u);
    uint32_t grey = at(Save);
    EXPECT_NE(grey, 0xFF0000u);
    // In a grey the red and green parts are equal, while the plain red image would give 255
    // against 0.
    EXPECT_EQ((grey >> 16) & 0xFF, (grey >> 8) & 0xFF) << std::hex << grey; // a grey, no red
    InjectKeyPress(VK_ESCAPE);
  }});
  Menu->Popup(150, 150);
  // Menu outlives this test body, so it lets go of the list before the list is freed.
  Menu->SetImages(nullptr);
  delete images;
}

// An item's own bitmap: drawn in the image column when the menu has no image for it, with its
// transparent colour letting the menu through, an item in a menu without images drawn by the
// item itself; the list's image wins over it; a bitmap set to nil draws nothing again.
TEST_F(MenusWindowTest, AnItemsBitmapIsDrawnWhereNoImageOfTheListIs) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  TBitmap glyph;
  // Lime fills columns and rows 2 to 9, leaving an olive border 2 pixels wide. Centred in the
  // 22-pixel column the bitmap starts at 5, so the probe at 11 hits its column 6 (lime) and the
  // one at 11 - 5 = 6 hits its column 1 (olive, let through).
  glyph.SetSize(12, 12);
  glyph.Canvas()->Brush()->SetColor(clOlive); // the bottom-left pixel: the transparent colour
  glyph.Canvas()->FillRect(TRect(0, 0, 12, 12));
  glyph.Canvas()->Brush()->SetColor(clLime);
  glyph.Canvas()->FillRect(TRect(2, 2, 10, 10));
  Open->SetBitmap(&glyph);
  Open->Bitmap()->SetTransparent(true);
  // Sets the bitmap and takes it away again, so Exit must end up as if it never had one, both in
  // its flags and on the screen.
  Exit->SetBitmap(&glyph);
  Exit->SetBitmap(nullptr);
  EXPECT_TRUE(Open->IsOwnerDraw());
  EXPECT_FALSE(Exit->IsOwnerDraw());
  EXPECT_FALSE(Exit->HasBitmap());
  auto* images = new TImageList(nullptr);
  TBitmap red;
  red.SetSize(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images->Add(&red, nullptr);
  Save->SetBitmap(&glyph);
  Run({[&] {
    HWND w = MenuWindows()[0];
    int width = 0, height = 0;
    std::vector<uint32_t> px = WindowPixels(w, &width, &height);
    auto at = [&](TMenuItem* I, int DX) {
      TRect r, wr;
      GetMenuItemRect(nullptr, Menu->Handle(), UINT(Menu->Items()->IndexOf(I)), &r);
      GetWindowRect(w, &wr);
      // The image column is 22 pixels wide; the bitmap is centred in it.
      int x = r.Left - wr.Left + 11 + DX, y = (r.Top + r.Bottom) / 2 - wr.Top;
      return px[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
    };
    const COLORREF m = ColorToRGB(clMenu);
    // A COLORREF keeps red in the low byte and a window pixel keeps it in the high one, so red and
    // blue change places while green stays.
    const uint32_t menu = (m & 0xFF) << 16 | (m & 0xFF00) | (m >> 16 & 0xFF); // as a pixel
    EXPECT_EQ(at(Open, 0), 0x00FF00u);
    EXPECT_EQ(at(Open, -5), menu) << "the transparent colour";
    EXPECT_EQ(at(Exit, 0), menu);
    InjectKeyPress(VK_ESCAPE);
  }});
  Menu->Popup(150, 150);
  // With an image of the list the image is drawn, not the bitmap.
  Menu->SetImages(images);
  Save->SetImageIndex(0);
  // A disabled item would get the greyed image, so Save is enabled to make the list's plain red
  // recognisable against the lime of its bitmap.
  Save->SetEnabled(true);
  Run({[&] {
    HWND w = MenuWindows()[0];
    int width = 0, height = 0;
    std::vector<uint32_t> px = WindowPixels(w, &width, &height);
    TRect r, wr;
    GetMenuItemRect(nullptr, Menu->Handle(), UINT(Menu->Items()->IndexOf(Save)), &r);
    GetWindowRect(w, &wr);
    const int x = r.Left - wr.Left + 11, y = (r.Top + r.Bottom) / 2 - wr.Top;
    EXPECT_EQ(px[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF, 0xFF0000u);
    InjectKeyPress(VK_ESCAPE);
  }});
  Menu->Popup(150, 150);
  Menu->SetImages(nullptr);
  delete images;
}

TEST_F(MenusWindowTest, PictureOfASmallPopupMenu) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  Open->SetChecked(true);
  TempDir dir;
  std::string shot = dir.File("menu.png");
  // Down and the capture are separate steps, so the menu can repaint with Open selected before its
  // picture is taken.
  Run({[&] { InjectKeyPress(VK_DOWN); },
       [&] {
         ASSERT_TRUE(CaptureWindowToPng(MenuWindows()[0], shot));
         InjectKeyPress(VK_ESCAPE);
       }});
  Menu->Popup(150, 150);
  ExpectPictureMatchesGolden(shot, "menus_popup.png", 20);
}

// ---------------------------------------------------------------------------------------------
// The main menu bar

class MainMenuTest : public MenusWindowTest {
public:
  TMainMenu* Main = nullptr;
  TMenuItem *File = nullptr, *New = nullptr, *Edit = nullptr, *Undo = nullptr;
  void SetUp() override {
    MenusWindowTest::SetUp();
    Main = new TMainMenu(nullptr);
    File = AddItem(Main->Items(), "File", "&File");
    New = AddItem(File, "New", "&New");
    New->SetShortCut(TShortCut(scCtrl | 'N'));
    Edit = AddItem(Main->Items(), "Edit", "&Edit");
    Undo = AddItem(Edit, "Undo", "&Undo");
  }
  void TearDown() override {
    // Forms still holding the menu let go of it before it is deleted. Main may be null here if a
    // test has freed it, and deleting null does nothing.
    for (TCustomForm* f : Owned) static_cast<TForm*>(f)->SetMenu(nullptr);
    delete Main;
    MenusWindowTest::TearDown();
  }
};

TEST_F(MainMenuTest, TheFormsClientAreaGivesTheBarItsHeight) {
  TForm* f = MakeForm(100, 100, 300, 200, bsSingle);
  f->Show();
  int before = f->ClientHeight(), height = f->Height();
  f->SetMenu(Main);
  // The bar takes its height from the client area while the form's outer height stays the same.
  EXPECT_EQ(f->ClientHeight(), before - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(f->Height(), height);
  EXPECT_EQ(GetMenu(f->Handle()), Main->Handle());
  f->SetMenu(nullptr);
  EXPECT_EQ(f->ClientHeight(), before);
  EXPECT_EQ(GetMenu(f->Handle()), nullptr);
}

TEST_F(MainMenuTest, AReplacedMenuIsUnlinkedFromTheForm) {
  TForm* f = MakeForm(100, 100, 300, 200, bsSingle);
  auto other = std::make_unique<TMainMenu>(nullptr);
  // The count of a main menu that no form uses. It serves as the baseline for the second menu too,
  // which is made in the same way.
  int links = Main->FreeNotificationCount();
  f->SetMenu(Main);
  EXPECT_EQ(Main->FreeNotificationCount(), links + 1);
  f->SetMenu(other.get());
  EXPECT_EQ(Main->FreeNotificationCount(), links) << "the replaced menu still tells the form";
  f->SetMenu(nullptr);
  EXPECT_EQ(other->FreeNotificationCount(), links);
}

TEST_F(MainMenuTest, BarOpensByAltLetterAndByClickAndShortCutsStillWork) {
  TForm* f = MakeForm(100, 100, 300, 200, bsSingle);
  auto* edit = Add<TEdit>(f, "Ed", Bounds(10, 10, 100, 20));
  f->SetMenu(Main);
  f->Show();
  edit->SetFocus();
  Pump();
  // Opening the bar's menu by Alt+E already selects its first item, so Return alone chooses Undo,
  // without a Down before it.
  Run({[] { InjectKeyPress(VK_RETURN); }});
  InjectKey(VK_MENU, true);
  InjectKeyPress('E');
  InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"Undo:Click"}));

  Rec.Log.clear();
  TRect bar;
  ASSERT_TRUE(GetMenuItemRect(f->Handle(), Main->Handle(), 0, &bar));
  Run({[&] {
    // File is a bar item with its own popup, and position 0 in that popup is New. The rectangle
    // exists only while the popup is open, hence the lookup inside the step.
    TPoint p = ItemPoint(File, 0);
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
  }});
  TPoint p = Center(bar);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"New:Click"}));

  Rec.Log.clear();
  InjectKey(VK_CONTROL, true);
  InjectKeyPress('N');
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"New:Click"}));
  // Neither Alt+E nor Ctrl+N may leave a character in the focused edit.
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(MainMenuTest, AChangedBarIsShownAtOnceAndAFreedMenuLeavesTheForm) {
  TForm* f = MakeForm(100, 100, 300, 200, bsSingle);
  f->SetMenu(Main);
  f->Show();
  HMENU h = GetMenu(f->Handle());
  AddItem(Main->Items(), "Help", "&Help");
  EXPECT_EQ(GetMenu(f->Handle()), h);
  EXPECT_EQ(GetMenuItemCount(h), 3);
  int withBar = f->ClientHeight();
  delete Main;
  // Keeps TearDown from deleting the menu a second time.
  Main = nullptr;
  EXPECT_EQ(f->Menu(), nullptr);
  EXPECT_EQ(GetMenu(f->Handle()), nullptr);
  Pump();
  EXPECT_EQ(f->ClientHeight(), withBar + GetSystemMetrics(SM_CYMENU));
}

// ---------------------------------------------------------------------------------------------
// Context popup

struct TContext : TObject {
  // The answer Popup gives in Handled: true claims the event and keeps the menu from showing,
  // false lets it appear.
  bool Handle = false;
  Lines* Log = nullptr;
  void Popup(TObject* S, TPoint P, bool& Handled) {
    Log->push_back(static_cast<TComponent*>(S)->Name() + ":ContextPopup(" + std::to_string(P.X) +
                   "," + std::to_string(P.Y) + ")");
    Handled = Handle;
  }
};

TEST_F(MenusWindowTest, RightClickShowsThePopupMenuAfterOnContextPopup) {
  TForm* f = MakeForm(100, 100, 200, 100);
  auto* b = Add<TButton>(f, "Btn", Bounds(10, 10, 80, 30));
  b->SetPopupMenu(Menu);
  TContext ctx;
  ctx.Log = &Rec.Log;
  b->SetOnContextPopup(MakeEvent<&TContext::Popup>(&ctx));
  f->Show();
  Pump();
  Run({[] {
    InjectKeyPress(VK_DOWN);
    InjectKeyPress(VK_RETURN);
  }});
  TPoint p = At(b, 5, 6);
  InjectMouse(p.X, p.Y, TInjectMouse::Click, mbRightButton);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"Btn:ContextPopup(5,6)", "Open:Click"}));
  EXPECT_EQ(Menu->PopupComponent(), b);
  // Handled in OnContextPopup: no menu.
  Rec.Log.clear();
  ctx.Handle = true;
  // No steps are given, as no menu may open: the log must hold the event alone.
  Run({});
  InjectMouse(p.X, p.Y, TInjectMouse::Click, mbRightButton);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"Btn:ContextPopup(5,6)"}));
  // From the keyboard (the menu key, Shift+F10): (-1, -1), the menu at the control's corner.
  ctx.Handle = false;
  for (bool shiftF10 : {false, true}) {
    SCOPED_TRACE(shiftF10 ? "Shift+F10" : "menu key");
    Rec.Log.clear();
    TPoint corner = At(b, 0, 0);
    Run({[&] {
      // These checks live in the step because the menu's window exists only while Popup is
      // running.
      ASSERT_EQ(MenuWindows().size(), 1u);
      TRect r;
      GetWindowRect(MenuWindows()[0], &r);
      EXPECT_EQ(r.TopLeft(), corner);
      InjectKeyPress(VK_ESCAPE);
    }});
    // A key press goes to the focused control, not to the one under the mouse, so the button needs
    // the focus first.
    b->SetFocus();
    InjectContextMenuKey(shiftF10);
    Pump();
    // Shows that the menu did open and its step ran; otherwise the position checks above would be
    // skipped unnoticed.
    EXPECT_EQ(Idle->Next, 1u);
    EXPECT_EQ(Rec.Log, (Lines{"Btn:ContextPopup(-1,-1)"}));
  }
}

} // namespace

// AutoCheck: a click toggles a plain item and checks a radio item (which clears the others of
// its group) before OnClick runs.
TEST_F(MenusWindowTest, AutoCheckItemsCheckThemselvesOnAClick) {
  // The root owns the three items and frees them when it goes out of scope. No window is involved,
  // as Click is called directly.
  TMenuItem root(nullptr);
  auto* plain = new TMenuItem(&root);
  auto* a = new TMenuItem(&root);
  auto* b = new TMenuItem(&root);
  root.Add(plain);
  root.Add(a);
  root.Add(b);
  for (TMenuItem* i : {plain, a, b}) i->SetAutoCheck(true);
  a->SetRadioItem(true);
  b->SetRadioItem(true);
  plain->Click();
  EXPECT_TRUE(plain->Checked());
  plain->Click();
  EXPECT_FALSE(plain->Checked());
  a->Click();
  b->Click();
  // The second click is the point: it would uncheck a plain item, as it did above, but a radio
  // item must stay checked.
  b->Click();
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked()) << "a radio item stays checked";
  TMenuItem manual(nullptr);
  manual.Click();
  EXPECT_FALSE(manual.Checked()) << "without AutoCheck nothing changes";
}
