// The printing form base: the layout kept in the registry (same screen, another screen, a
// maximised form, a form that cannot be resized), registry failures, the hourglass and the help
// button's wiring, and the size grip.

#include <gtest/gtest.h>

#include "platform/classes/ResStrings.h"
#include "platform/forms/Forms_internal.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Registry.h"
#include "platform/user/UserBackend.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/ui/dxPSForm.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/TestSupport.h"

// Forms of the tests, each read from a description registered below.
class TfmLayoutTest : public TCustomdxPSForm {
  // The class name is used twice: the form's description is registered under it, and the layout
  // key is made from it with the leading "T" dropped, so renaming the class means changing both
  // the resource name and the key names in the tests.
  DECLARE_CLASS(TfmLayoutTest, TCustomdxPSForm)
public:
  using TCustomdxPSForm::ShowHelp;
  using TCustomdxPSForm::TCustomdxPSForm;
};
IMPLEMENT_CLASS(TfmLayoutTest, TCustomdxPSForm)

// A dialog frame: not sizeable.
class TfmFixedTest : public TCustomdxPSForm {
  DECLARE_CLASS(TfmFixedTest, TCustomdxPSForm)
public:
  using TCustomdxPSForm::TCustomdxPSForm;
};
IMPLEMENT_CLASS(TfmFixedTest, TCustomdxPSForm)

// A class name without the leading "T"; its "btnHelp" is a label, not a push button.
class PSPlainNameForm : public TCustomdxPSForm {
  // With no "T" to drop, the whole name goes into the layout key, as in
  // R\FormLayouts\PSPlainNameForm.
  DECLARE_CLASS(PSPlainNameForm, TCustomdxPSForm)
public:
  using TCustomdxPSForm::TCustomdxPSForm;
};
IMPLEMENT_CLASS(PSPlainNameForm, TCustomdxPSForm)

// Asks for the layout whatever the engine's path says.
class TfmAlwaysStores : public TCustomdxPSForm {
  DECLARE_CLASS(TfmAlwaysStores, TCustomdxPSForm)
public:
  using TCustomdxPSForm::TCustomdxPSForm;
  // With the gate held open, an empty registry path has to be caught where the key is built:
  // GetLayoutRegistryKey("") answers an empty string.
  bool CanStoreLayout() override { return true; }
};
IMPLEMENT_CLASS(TfmAlwaysStores, TCustomdxPSForm)

// Wants the size grip: set where descendants set it, before the window exists.
class TfmGripTest : public TCustomdxPSForm {
  DECLARE_CLASS(TfmGripTest, TCustomdxPSForm)
public:
  using TCustomdxPSForm::TCustomdxPSForm;

protected:
  // The base call stays first so that the cursor is still handled as for other forms. The grip
  // then makes IsSizeable true although the description asks for bsDialog.
  void ShowHourglass() override {
    TCustomdxPSForm::ShowHourglass();
    SetShowLayoutGrip(true);
  }
};
IMPLEMENT_CLASS(TfmGripTest, TCustomdxPSForm)

namespace {

// Layout keys of these tests lie below this path, in the form Root\FormLayouts\<form name>.
const char* const Root = "Software\\Tavro\\PrintingTest";

// The five descriptions share the same place and size, so a form that took nothing from the
// registry has the bounds (30, 40, 350, 280): 30 + 320 and 40 + 240.
void RegisterDescriptions() {
  // poScreenCenter is here as a marker: it turns to poDesigned once a stored place is applied, so
  // a test can tell a layout that was used from one that was not.
  RegisterResource(rtRCData, "TfmLayoutTest",
                   "object fmLayoutTest: TfmLayoutTest\n"
                   "  Left = 30\n  Top = 40\n  Width = 320\n  Height = 240\n"
                   "  Position = poScreenCenter\n"
                   "  object btnHelp: TButton\n    Left = 8\n    Top = 8\n    Width = 75\n"
                   "    Height = 25\n    Caption = 'Help'\n  end\n"
                   "end\n");
  RegisterResource(rtRCData, "TfmFixedTest",
                   "object fmFixedTest: TfmFixedTest\n"
                   "  Left = 30\n  Top = 40\n  Width = 320\n  Height = 240\n"
                   "  BorderStyle = bsDialog\n"
                   "end\n");
  RegisterResource(rtRCData, "PSPlainNameForm",
                   "object PlainNameForm: PSPlainNameForm\n"
                   "  Left = 30\n  Top = 40\n  Width = 320\n  Height = 240\n"
                   "  object btnHelp: TLabel\n    Caption = 'Help'\n  end\n"
                   "end\n");
  RegisterResource(rtRCData, "TfmAlwaysStores",
                   "object fmAlwaysStores: TfmAlwaysStores\n"
                   "  Left = 30\n  Top = 40\n  Width = 320\n  Height = 240\n"
                   "end\n");
  // The border is the same as in TfmFixedTest, which leaves the grip as the one thing that can
  // make this form sizeable.
  RegisterResource(rtRCData, "TfmGripTest",
                   "object fmGripTest: TfmGripTest\n"
                   "  Left = 30\n  Top = 40\n  Width = 320\n  Height = 240\n"
                   "  BorderStyle = bsDialog\n"
                   "end\n");
}

// The last request for help. A Context of -1 means that none was made, and assigning {} returns to
// that state.
struct THelpCall {
  int Context = -1;
  AnsiString File;
} GHelpCall;

// Installed through SetdxPSHelpHandler as a plain function pointer, which is why the call is kept
// in a global and not in the fixture.
void RecordHelp(int Context, const AnsiString& File) { GHelpCall = {Context, File}; }

class dxPSFormTest : public ::testing::Test {
protected:
  TManualClockScope Clock;
  TempDir Dir;
  // Declared after Dir because its initialiser asks Dir for a path; members are destroyed in
  // reverse, so this scope also ends while Dir still exists.
  ConfigHomeScope Home{Dir.File("config")};

  void SetUp() override {
    detail::ResetApplication();
    RegisterClasses({TfmLayoutTest::StaticClass(), TfmFixedTest::StaticClass(),
                     PSPlainNameForm::StaticClass(), TfmAlwaysStores::StaticClass(),
                     TfmGripTest::StaticClass()});
    RegisterDescriptions();
    // A path that is not empty is what lets forms store their layout; with an empty one
    // CanStoreLayout answers false.
    GetPSEngine()->SetRunTimeRegistryPath(Root);
    GetPSEngine()->SetHelpFile("");
  }
  // The engine, the cursor and the help handler are shared by the tests, so they are put back
  // here. The help file is cleared by the next SetUp instead.
  void TearDown() override {
    GetPSEngine()->SetRunTimeRegistryPath("");
    Screen->SetCursor(crDefault);
    SetdxPSHelpHandler(nullptr);
    detail::ResetApplication();
  }

  // Adds values to the key, creating it if needed, and keeps those already there, so several calls
  // build up one layout. An empty list just creates the key. A failed ASSERT leaves this helper
  // but not the test that called it.
  static void WriteLayout(const AnsiString& FormName,
                          std::initializer_list<std::pair<const char*, int>> Values) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(AnsiString(Root) + "\\FormLayouts\\" + FormName, true));
    for (auto& [name, value] : Values) reg.WriteInteger(name, value);
  }
  static bool LayoutKeyExists(const AnsiString& FormName) {
    TRegistry reg;
    return reg.KeyExists(AnsiString(Root) + "\\FormLayouts\\" + FormName);
  }
};

// A layout as the form shows it after reading it.
struct TLayoutCase {
  const char* Name;
  // Values left out here do not exist in the key, which is how the fallback to the designed ones
  // is tested.
  std::vector<std::pair<const char*, int>> Stored;
  TRect Bounds; // expected bounds (left, top, right, bottom)
  TWindowState State;
  // poDesigned goes with a place taken from the registry: a form still at poScreenCenter would be
  // centred when shown and lose that place.
  TPosition Position;
};

// The stored screen size decides whether a layout is fitted. If it equals the current one, the
// bounds are used untouched, even with a bottom edge at 600 + 300 = 900 on a screen 768 high; if
// it differs, the form is brought inside the work area.
TEST_F(dxPSFormTest, AStoredLayoutIsBroughtOntoTheCurrentScreen) {
  // The headless screen: 1024 x 768 with a work area of 1024 x 738.
  ASSERT_EQ(Screen->Width(), 1024);
  // The expected bounds below are computed from these numbers, so a different headless screen
  // stops the test here and not in case after case.
  ASSERT_EQ(Screen->WorkAreaRect(), TRect(0, 0, 1024, 738));
  // Moving in keeps the size: Left 1800 with Width 400 becomes 1024 - 400 = 624, while Top 50
  // already fits. A form of 1500 x 900 cannot fit, so it fills the work area from 0, 0. Each value
  // is judged on its own: in the last case Left, Top and Width are out of range and stay as
  // designed, but Height 300 is taken, which gives a bottom of 40 + 300 = 340.
  const TLayoutCase cases[] = {
      {"same screen: applied as saved, even partly off the screen",
       {{"ScreenWidth", 1024},
        {"ScreenHeight", 768},
        {"Left", -50},
        {"Top", 600},
        {"Width", 400},
        {"Height", 300}},
       TRect(-50, 600, 350, 900),
       wsNormal,
       poDesigned},
      {"saved on a larger screen and larger than this one: shrunk to the work area",
       {{"ScreenWidth", 1920},
        {"ScreenHeight", 1080},
        {"Left", 100},
        {"Top", 100},
        {"Width", 1500},
        {"Height", 900}},
       TRect(0, 0, 1024, 738),
       wsNormal,
       poDesigned},
      {"saved at left 1800 on a wide screen: moved in, its size kept",
       {{"ScreenWidth", 1920},
        {"ScreenHeight", 1080},
        {"Left", 1800},
        {"Top", 50},
        {"Width", 400},
        {"Height", 300}},
       TRect(624, 50, 1024, 350),
       wsNormal,
       poDesigned},
      {"saved above and left of a smaller screen's origin: moved in",
       {{"ScreenWidth", 800},
        {"ScreenHeight", 600},
        {"Left", -300},
        {"Top", -20},
        {"Width", 200},
        {"Height", 100}},
       TRect(0, 0, 200, 100),
       wsNormal,
       poDesigned},
      {"maximised: the designed bounds and position stay",
       {{"ScreenWidth", 1920},
        {"ScreenHeight", 1080},
        {"WindowState", 2},
        {"Left", 1800},
        {"Top", 50},
        {"Width", 400},
        {"Height", 300}},
       TRect(30, 40, 350, 280),
       wsMaximized,
       poScreenCenter},
      {"only a position saved: the designed size stays",
       {{"Left", 5}, {"Top", 6}},
       TRect(5, 6, 325, 246),
       wsNormal,
       poDesigned},
      {"a size no window can have is not taken",
       {{"Left", 5}, {"Top", 6}, {"Width", -400}, {"Height", 0}},
       TRect(5, 6, 325, 246),
       wsNormal,
       poDesigned},
      {"nor a place or size past any screen",
       {{"ScreenWidth", 1024},
        {"ScreenHeight", 768},
        {"Left", 0x7FFFFFFF},
        {"Top", int(0x80000000)},
        {"Width", 0x7FFFFFFF},
        {"Height", 300}},
       TRect(30, 40, 350, 340),
       wsNormal,
       poDesigned},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      // Since WriteLayout adds to what is there, the branch is dropped first; otherwise the case
      // with just Left and Top would find the Width and Height of the one before it.
      TRegistry reg;
      reg.DeleteKey(AnsiString(Root) + "\\FormLayouts");
    }
    WriteLayout("fmLayoutTest", {});
    // The pairs are written one by one because the case holds a vector and WriteLayout takes an
    // initializer list.
    for (auto& [name, value] : c.Stored) WriteLayout("fmLayoutTest", {{name, value}});
    // The layout is read while the form is being built, so the bounds can be checked without
    // showing it.
    std::unique_ptr<TfmLayoutTest> f(NewForm<TfmLayoutTest>(nullptr));
    EXPECT_EQ(f->BoundsRect(), c.Bounds);
    EXPECT_EQ(f->WindowState(), c.State);
    EXPECT_EQ(f->Position(), c.Position);
  }
}

// The place is still taken from the registry. With the designed size kept, the right edge is 7 +
// 320 = 327 and the bottom 8 + 240 = 248, not the 507 and 408 that the stored size would give.
TEST_F(dxPSFormTest, AFormWithoutASizingFrameNeitherReadsNorWritesItsSize) {
  WriteLayout("fmFixedTest", {{"Left", 7}, {"Top", 8}, {"Width", 500}, {"Height", 400}});
  {
    // The form dies at the end of this block, so anything it would write is in the registry before
    // the values are checked.
    std::unique_ptr<TfmFixedTest> f(NewForm<TfmFixedTest>(nullptr));
    EXPECT_FALSE(f->IsSizeable());
    EXPECT_EQ(f->BoundsRect(), TRect(7, 8, 327, 248));
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(AnsiString(Root) + "\\FormLayouts\\fmFixedTest", false));
  EXPECT_EQ(reg.ReadInteger("Width"), 500); // left as it was: not rewritten
  EXPECT_EQ(reg.ReadInteger("Left"), 7);
}

TEST_F(dxPSFormTest, TheLayoutIsSavedOnDestructionAndComesBack) {
  {
    std::unique_ptr<TfmLayoutTest> f(NewForm<TfmLayoutTest>(nullptr));
    f->Show();
    // Set before maximising: these are the normal bounds that the key must hold, not those of the
    // maximised window.
    f->SetBounds(111, 122, 433, 244);
    // A maximised form saves its normal rectangle and its state.
    f->SetWindowState(wsMaximized);
  }
  // Opened after the block above because saving takes place when the form is destroyed.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(AnsiString(Root) + "\\FormLayouts\\fmLayoutTest", false));
  EXPECT_EQ(reg.ReadInteger("ScreenWidth"), 1024);
  EXPECT_EQ(reg.ReadInteger("ScreenHeight"), 768);
  EXPECT_EQ(reg.ReadInteger("WindowState"), 2);
  EXPECT_EQ(reg.ReadInteger("Left"), 111);
  EXPECT_EQ(reg.ReadInteger("Top"), 122);
  EXPECT_EQ(reg.ReadInteger("Width"), 433);
  EXPECT_EQ(reg.ReadInteger("Height"), 244);
  // A maximised layout leaves the designed bounds in place on reading, so the state is set back to
  // normal to let the saved rectangle show.
  reg.WriteInteger("WindowState", 0);
  std::unique_ptr<TfmLayoutTest> again(NewForm<TfmLayoutTest>(nullptr));
  // 111 + 433 = 544 and 122 + 244 = 366.
  EXPECT_EQ(again->BoundsRect(), TRect(111, 122, 544, 366));
}

TEST_F(dxPSFormTest, AnUnreadableLayoutLeavesTheFormAsDesigned) {
  // The state could be applied before the broken value is met: nothing is.
  WriteLayout("fmLayoutTest", {{"WindowState", 2}, {"Top", 9}});
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(AnsiString(Root) + "\\FormLayouts\\fmLayoutTest", false));
    // Text where a number is expected makes the read of Left fail, although WindowState and Top
    // beside it are readable.
    reg.WriteString("Left", "far right");
  }
  // The registry's failure does not leave the form's construction, and all three properties
  // checked below are still those of the description.
  std::unique_ptr<TfmLayoutTest> f(NewForm<TfmLayoutTest>(nullptr));
  EXPECT_EQ(f->BoundsRect(), TRect(30, 40, 350, 280));
  EXPECT_EQ(f->WindowState(), wsNormal);
  EXPECT_EQ(f->Position(), poScreenCenter);
}

// Stands for a user's handler that fails with something other than a registry error.
class TRaiser : public TObject {
public:
  void Resized(TObject*) { throw EInvalidOperation("resize refused"); }
};

TEST_F(dxPSFormTest, AFailureOtherThanTheRegistrysPassesToTheCaller) {
  WriteLayout("fmLayoutTest", {{"Left", 5}, {"Top", 6}});
  std::unique_ptr<TfmLayoutTest> f(NewForm<TfmLayoutTest>(nullptr));
  TRaiser raiser;
  f->SetOnResize(MakeEvent<&TRaiser::Resized>(&raiser));
  // The width must differ from the designed 320, or applying the layout would not resize the form
  // and the handler would not run.
  WriteLayout("fmLayoutTest", {{"Width", 200}});
  // LoadLayout is called directly because the handler can be attached only after construction,
  // when the first reading is already over.
  EXPECT_THROW(f->LoadLayout(f->GetLayoutRegistryKey(Root)), EInvalidOperation);
  // The raiser is declared after the form and so dies first; the form must not keep a handler that
  // points to it.
  f->SetOnResize(nullptr);
}

TEST_F(dxPSFormTest, NothingIsStoredWithoutARegistryPath) {
  // Undoes the path given by SetUp before either form exists.
  GetPSEngine()->SetRunTimeRegistryPath("");
  {
    std::unique_ptr<TfmLayoutTest> f(NewForm<TfmLayoutTest>(nullptr));
    EXPECT_FALSE(f->CanStoreLayout());
    f->Show();
    // A form that asks to store anyway gets no key at the top of the registry.
    std::unique_ptr<TfmAlwaysStores> g(NewForm<TfmAlwaysStores>(nullptr));
    // Joining an empty path with the rest would give a key that starts at the root, so no key name
    // is made at all.
    EXPECT_EQ(g->GetLayoutRegistryKey(""), "");
    g->Show();
  }
  TRegistry reg;
  // Both spellings are tried, with and without the leading backslash, after both forms have been
  // destroyed and had their chance to save.
  EXPECT_FALSE(reg.KeyExists("\\FormLayouts"));
  EXPECT_FALSE(reg.KeyExists("FormLayouts"));
  EXPECT_FALSE(reg.KeyExists(Root));
}

TEST_F(dxPSFormTest, TheSwitchForFormLayoutsGatesReadingAndWriting) {
  WriteLayout("fmLayoutTest", {{"Left", 5}, {"Top", 6}});
  // The registry path stays set, so this switch alone is what holds the layout back.
  GetPSEngine()->SetSaveFormsLayout(false);
  {
    std::unique_ptr<TfmLayoutTest> f(NewForm<TfmLayoutTest>(nullptr));
    // 30 is the designed place; the stored 5 was not read.
    EXPECT_EQ(f->Left(), 30);
    f->Show();
    // Moved away from both 30 and 5, so that a save on destruction would change the stored value.
    f->SetLeft(77);
  }
  // The switch belongs to the engine and TearDown does not touch it, so it is turned on again for
  // the tests that follow.
  GetPSEngine()->SetSaveFormsLayout(true);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(AnsiString(Root) + "\\FormLayouts\\fmLayoutTest", false));
  EXPECT_EQ(reg.ReadInteger("Left"), 5);
}

TEST_F(dxPSFormTest, TheKeyIsNamedAfterTheClassWithoutItsLeadingT) {
  // Neither form has to be shown, and the path passed in need not be the engine's: the key is
  // built from the argument and the class name.
  std::unique_ptr<TfmLayoutTest> t(NewForm<TfmLayoutTest>(nullptr));
  std::unique_ptr<PSPlainNameForm> plain(NewForm<PSPlainNameForm>(nullptr));
  EXPECT_EQ(t->GetLayoutRegistryKey("R"), "R\\FormLayouts\\fmLayoutTest");
  EXPECT_EQ(plain->GetLayoutRegistryKey("R"), "R\\FormLayouts\\PSPlainNameForm");
}

TEST_F(dxPSFormTest, TheHourglassShowsUntilTheFormIsShown) {
  // Set before the form is created, since the form takes over the engine's help file at that
  // point.
  GetPSEngine()->SetHelpFile("printing.hlp");
  std::unique_ptr<TfmLayoutTest> shown(NewForm<TfmLayoutTest>(nullptr));
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_EQ(shown->HelpFile(), "printing.hlp");
  // A second form finds the hourglass already on and leaves the cursor to the first.
  std::unique_ptr<TfmFixedTest> second(NewForm<TfmFixedTest>(nullptr));
  // Not holding the hourglass means not restoring the cursor either, which the check after reset()
  // shows.
  EXPECT_FALSE(second->HoldsHourglass());
  second.reset();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  shown->Show();
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // Destroyed without being shown, a form still gives the cursor back.
  Screen->SetCursor(crHandPoint);
  std::unique_ptr<TfmFixedTest> unshown(NewForm<TfmFixedTest>(nullptr));
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  unshown.reset();
  // What comes back is the cursor found at creation, crHandPoint, and not simply crDefault.
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
}

TEST_F(dxPSFormTest, OnlyAPushButtonNamedBtnHelpIsWiredToTheHelp) {
  SetdxPSHelpHandler(&RecordHelp);
  GetPSEngine()->SetHelpFile("printing.hlp");
  std::unique_ptr<TfmLayoutTest> f(NewForm<TfmLayoutTest>(nullptr));
  auto* help = dynamic_cast<TButton*>(f->FindComponent("btnHelp"));
  ASSERT_NE(help, nullptr);
  // The description names no OnClick, so the handler was attached while the form was being built.
  ASSERT_TRUE(help->OnClick());
  GHelpCall = {};
  help->Click(); // without a help context nothing is asked
  EXPECT_EQ(GHelpCall.Context, -1);
  f->SetHelpContext(42);
  help->Click();
  EXPECT_EQ(GHelpCall.Context, 42);
  EXPECT_EQ(GHelpCall.File, "printing.hlp");
  std::unique_ptr<PSPlainNameForm> plain(NewForm<PSPlainNameForm>(nullptr));
  // Looked up as a TControl because a TLabel is no TButton; the component is found under the right
  // name and still gets no handler.
  auto* label = dynamic_cast<TControl*>(plain->FindComponent("btnHelp"));
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->OnClick());
}

TEST_F(dxPSFormTest, TheSizeGripMakesADialogSizeableFromItsCorner) {
  std::unique_ptr<TfmGripTest> f(NewForm<TfmGripTest>(nullptr));
  f->Show();
  EXPECT_TRUE(f->ShowLayoutGrip());
  EXPECT_TRUE(f->IsSizeable());
  const TRect grip = f->GripRect();
  // The grip is as wide as a vertical scroll bar less 4 pixels and lies flush in the lower right
  // corner of the client area.
  EXPECT_EQ(grip.Width(), GetSystemMetrics(SM_CXVSCROLL) - 4); // no visual themes here
  EXPECT_EQ(grip.Right, f->ClientWidth());
  EXPECT_EQ(grip.Bottom, f->ClientHeight());
  // Two points on the same row, one just inside the grip and one 2 pixels left of it. WM_NCHITTEST
  // carries screen coordinates, hence the conversion.
  const TPoint inGrip = f->ClientToScreen(Point(grip.Left + 1, grip.Top + 1));
  const TPoint outside = f->ClientToScreen(Point(grip.Left - 2, grip.Top + 1));
  // HTBOTTOMRIGHT tells the system to treat a drag from here as sizing by the corner, though the
  // point lies in the client area.
  EXPECT_EQ(SendMessage(f->Handle(), WM_NCHITTEST, 0, MakeLParam(inGrip.X, inGrip.Y)),
            HTBOTTOMRIGHT);
  EXPECT_EQ(SendMessage(f->Handle(), WM_NCHITTEST, 0, MakeLParam(outside.X, outside.Y)), HTCLIENT);
  // The grip's dots are drawn in the corner: its pixels are not all the form's face colour.
  int w = 0, h = 0;
  // Lets waiting paint messages run before the pixels are read.
  Application->ProcessMessages();
  const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  TPoint origin = f->ClientToScreen(Point(0, 0));
  // The pixels cover the whole window with its frame while the grip is in client coordinates, so
  // dx and dy shift one to the other: client point (x, y) is at (y + dy) * w + x + dx.
  const int dx = origin.X - f->Left(), dy = origin.Y - f->Top();
  // Counts pixels that differ from the face colour; the mask leaves the top byte out of the
  // comparison.
  int shaded = 0;
  for (int y = grip.Top; y < grip.Bottom; ++y)
    for (int x = grip.Left; x < grip.Right; ++x)
      if ((px[size_t((y + dy) * w + x + dx)] & 0xFFFFFF) != 0xD4D0C8) ++shaded;
  EXPECT_GT(shaded, 4);
  // A plain dialog has neither the frame nor the answer.
  std::unique_ptr<TfmFixedTest> plain(NewForm<TfmFixedTest>(nullptr));
  plain->Show();
  EXPECT_FALSE(plain->IsSizeable());
  const TPoint corner =
      plain->ClientToScreen(Point(plain->ClientWidth() - 2, plain->ClientHeight() - 2));
  EXPECT_EQ(SendMessage(plain->Handle(), WM_NCHITTEST, 0, MakeLParam(corner.X, corner.Y)),
            HTCLIENT);
}

} // namespace
