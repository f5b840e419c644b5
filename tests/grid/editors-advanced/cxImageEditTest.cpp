// The picture editor control: its value and picture, paste from the keyboard, the context menu,
// and editors in their looks on a real display.

#include <gtest/gtest.h>

#include "grid/editors-advanced/cxImage.h"
#include "grid/foundation/cxControls.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/Jpeg.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinMenus.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::string Fixture(const std::string& Name) { return ReadFileBytes("data/" + Name); }

std::string WithHeader(const std::string& B) {
  std::string h("\x01\x00\x00\x01", 4);
  for (int i = 0; i < 4; ++i) h += char((B.size() >> (8 * i)) & 0xFF);
  return h + B;
}

// A W x H bitmap value: four coloured quarters.
std::string Quarters(int W, int H) {
  TImageData d;
  d.Width = W;
  d.Height = H;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      d.Pixels.push_back(x < W / 2 ? (y < H / 2 ? 0xFFFF0000u : 0xFF00A000u)
                                   : (y < H / 2 ? 0xFF0000FFu : 0xFFFFC000u));
  return WriteBmp(d, 24);
}

class ImageEditTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxImage* E = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Clipboard()->Clear();
    Form = MakeForm(100, 100, 300, 200);
    E = Add<TcxImage>(Form, "E", Bounds(10, 10, 140, 100));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Clipboard()->Clear();
    FormsTest::TearDown();
    EndAllMouseTracking();
  }
};

TEST_F(ImageEditTest, TheValueIsThePicturesBytesWithoutHeader) {
  EXPECT_EQ(E->Width(), 140);
  EXPECT_EQ(E->Height(), 100);
  const std::string jpg = Fixture("photo.jpg");
  E->ActiveImageProperties()->SetGraphicClassName("TJPEGImage");
  E->SetEditValue(Variant(WithHeader(jpg)));
  ASSERT_TRUE(dynamic_cast<TJPEGImage*>(E->Picture()->Graphic()));
  EXPECT_EQ(E->Picture()->Width(), 36);
  EXPECT_EQ(E->EditValue().AsString(), jpg); // unchanged JPEG bytes, no header
  EXPECT_FALSE(E->EditModified());
  E->SetEditValue(Variant(AnsiString("not a picture")));
  EXPECT_TRUE(IsPictureEmpty(E->Picture()));
  EXPECT_TRUE(E->EditValue().IsNull());
  // A picture given to the editor is its value.
  TPicture p;
  LoadPictureFromValue(&p, TBitmap::StaticClass(), Variant(Quarters(8, 6)));
  E->SetPicture(&p);
  EXPECT_EQ(VarType(E->EditValue()), varString);
  EXPECT_EQ(E->Picture()->Width(), 8);
}

TEST_F(ImageEditTest, CtrlVPastesABitmapCompressedIntoAJpegEditorAsAUserChange) {
  E->ActiveImageProperties()->SetGraphicClassName("TJPEGImage");
  TBitmap b;
  TStringStream s(Quarters(16, 12));
  b.LoadFromStream(&s);
  Clipboard()->Assign(&b);
  E->SetFocus();
  Pump();
  InjectKey(VK_CONTROL, true);
  InjectKeyPress('V');
  InjectKey(VK_CONTROL, false);
  Pump();
  ASSERT_TRUE(dynamic_cast<TJPEGImage*>(E->Picture()->Graphic()));
  EXPECT_TRUE(E->EditModified());
  EXPECT_TRUE(LooksLikeJpeg(E->EditValue().AsString()));
  // Shift+Delete cuts: the picture goes to the clipboard and leaves the editor.
  Clipboard()->Clear();
  InjectKey(VK_SHIFT, true);
  InjectKeyPress(VK_DELETE);
  InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_TRUE(IsPictureEmpty(E->Picture()));
  EXPECT_TRUE(E->EditValue().IsNull());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  // Read-only: pasting does nothing.
  E->ActiveImageProperties()->SetReadOnly(true);
  E->PasteFromClipboard();
  EXPECT_TRUE(IsPictureEmpty(E->Picture()));
}

TEST_F(ImageEditTest, TheContextMenuOffersWhatTheStateAllowsAndDeletes) {
  E->SetEditValue(Variant(Quarters(20, 10)));
  TMenuIdleSteps steps;
  TcxPopupMenuItems shown;
  steps.Run({[&] {
    TMenuItem* items = E->ImageMenu()->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Items(i)->Tag() >= 0 && items->Items(i)->Enabled() && items->Items(i)->Visible())
        shown.Include(TcxPopupMenuItem(items->Items(i)->Tag()));
    InjectKeyPress('D'); // "&Delete"
  }});
  const TPoint p = At(E, 30, 30);
  InjectMouse(p.X, p.Y, TInjectMouse::Click, mbRightButton);
  Pump();
  Pump();
  EXPECT_EQ(steps.Next, 1u);
  EXPECT_TRUE(shown == (TcxPopupMenuItems{pmiCut, pmiCopy, pmiDelete, pmiLoad, pmiSave}));
  EXPECT_TRUE(IsPictureEmpty(E->Picture()));
  EXPECT_TRUE(E->EditModified());
}

// Editors plain, stretched, centred and focused (the focus frame) on the private X server: the
// screen shows the headless capture, which matches the golden picture; a click through the X
// server focuses an editor, which then shows its frame.
TEST_F(ImageEditTest, EditorsInTheirLooksShowOnARealDisplay) {
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  TDisplayScope display(x.Display());
  Form->Hide();
  TForm* f = MakeForm(40, 40, 420, 110);
  f->SetColor(clBtnFace);
  const Variant value(Quarters(60, 40));
  std::vector<TcxImage*> editors;
  for (int i = 0; i < 4; ++i) {
    auto* e = new TcxImage(f);
    e->SetParent(f);
    e->SetName(AnsiString("I") + char('0' + i));
    e->SetBounds(10 + i * 100, 10, 90, 80);
    e->ActiveImageProperties()->SetCenter(i != 0);
    e->ActiveImageProperties()->SetStretch(i == 1);
    e->SetEditValue(value);
    editors.push_back(e);
  }
  f->Show();
  editors[3]->SetFocus();
  Pump();
  ExpectWindowOnScreenMatchesGolden(x, f->Handle(), "image_editors.png", 30);

  const TPoint near = At(editors[0], 40, 40), p = At(editors[1], 40, 40);
  XdotoolMouse(x, near.X, near.Y);
  PumpUntil([] { return false; }, nullptr, 300); // the pointer's arrival settles first
  XdotoolMouse(x, p.X, p.Y, "click 1");
  EXPECT_TRUE(PumpUntil([&] { return editors[1]->Focused(); }, nullptr, 10000)) << "no click";
  delete f;
  Owned.pop_back();
  Pump();
  SetUserBackend(nullptr);
}

// A picture larger than the editor scrolls on the editor's own bars, inside its border: the
// bars' arrows move 8 pixels, their tracks a page, up to the picture's far edge; the screen shows
// what the editor paints, and a new picture starts at its top left corner.
TEST_F(ImageEditTest, OnTheDisplayALargePictureScrollsOnTheEditorsBars) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  Form->Hide();
  TForm* f = MakeForm(40, 40, 200, 160);
  f->SetColor(clBtnFace);
  TcxImage* e = Add<TcxImage>(f, "Big", Bounds(10, 10, 170, 130));
  e->ActiveImageProperties()->SetCenter(false);
  e->SetEditValue(Variant(Quarters(300, 200)));
  f->Show();
  Pump();
  TcxControlScrollBar* h = e->HScrollBar();
  TcxControlScrollBar* v = e->VScrollBar();
  ASSERT_TRUE(h->Visible() && v->Visible());
  const TRect client = e->ViewInfo()->ClientRect;
  EXPECT_EQ(h->BoundsRect(), TRect(client.Left, client.Bottom - h->Height(),
                                   client.Right - v->Width(), client.Bottom))
      << "inside the border";
  EXPECT_EQ(v->BoundsRect().Right, client.Right);
  EXPECT_EQ(h->Max(), 299);
  EXPECT_EQ(v->Max(), 199);
  const int hPage = client.Width() - v->Width(), vPage = client.Height() - h->Height();
  EXPECT_EQ(h->PageSize(), hPage);
  EXPECT_EQ(v->PageSize(), vPage);
  auto at = [](const TRect& R, int X, int Y) {
    return Point(X < 0 ? R.Right + X : R.Left + X, Y < 0 ? R.Bottom + Y : R.Top + Y);
  };
  struct Click {
    bool Vertical;
    int X, Y; // in the bar; negative from its right or bottom edge
    TPoint Offset;
  };
  const Click clicks[] = {
      {true, v->Width() / 2, -4, {0, 8}},                           // the lower arrow: a line
      {true, v->Width() / 2, -4, {0, 16}},                          //
      {true, v->Width() / 2, 4, {0, 8}},                            // the upper arrow: a line back
      {false, -h->Height() - 6, h->Height() / 2, {hPage, 8}},       // the track: a page
      {false, -h->Height() - 6, h->Height() / 2, {300 - hPage, 8}}, // at most to the far edge
      {true, v->Width() / 2, -v->Width() - 6, {300 - hPage, 200 - vPage}}, // 8 + a page: past
      {true, v->Width() / 2, -4, {300 - hPage, 200 - vPage}},              // the far edge
  };
  for (const Click& c : clicks) {
    const TRect bar = (c.Vertical ? static_cast<TcxScrollBar*>(v) : h)->BoundsRect();
    screen.ClickAt(e, at(bar, c.X, c.Y));
    EXPECT_TRUE(PumpUntil([&] { return e->ScrollOffset() == c.Offset; }, nullptr, 5000))
        << e->ScrollOffset().X << "," << e->ScrollOffset().Y << " for " << c.Offset.X << ","
        << c.Offset.Y;
  }
  EXPECT_EQ(h->Position(), 300 - hPage);
  EXPECT_EQ(v->Position(), 200 - vPage);
  Pump();
  // The far corner: the lower right quarter, under the bars' corner.
  screen.ExpectShowsCapture(f->Handle(), "scrolled to the far corner", [&] { Pump(); });
  ExpectWindowMatchesGolden(f->Handle(), "image_editor_scrolled.png");
  e->SetEditValue(Variant(Quarters(320, 240)));
  Pump();
  EXPECT_EQ(e->ScrollOffset(), TPoint(0, 0));
  EXPECT_EQ(h->Position(), 0);
  EXPECT_EQ(v->Position(), 0);
  EXPECT_EQ(v->Max(), 239);
  // Centred, the picture shows no bars.
  e->ActiveImageProperties()->SetCenter(true);
  Pump();
  EXPECT_FALSE(h->Visible() || v->Visible());
}

} // namespace

namespace {

TEST_F(ImageEditTest, LoadAndSaveGoThroughThePictureDialogs) {
  TempDir tmp;
  WriteFileBytes(tmp.File("in.bmp"), Quarters(12, 8));
  AnsiString filter;
  SetFileDialogScript([&](TOpenDialog* D, AnsiString& Name) {
    filter = D->Filter();
    Name = D->IsSaveDialog() ? tmp.File("out") : tmp.File("in.bmp");
    return true;
  });
  TScopeExit noScript([] { SetFileDialogScript(nullptr); });
  E->LoadPictureFromFile();
  EXPECT_EQ(E->Picture()->Width(), 12);
  EXPECT_TRUE(E->EditModified());
  EXPECT_NE(filter.find("*.bmp"), std::string::npos);
  E->ActiveImageProperties()->SetCustomFilter("Resimler|*.bmp");
  E->SavePictureToFile();
  EXPECT_EQ(filter, "Resimler|*.bmp");
  const std::string saved = ReadFileBytes(tmp.File("out.bmp")); // the default extension
  EXPECT_TRUE(LooksLikeBmp(saved));
  EXPECT_EQ(RunCommand("identify -format '%w %h' " + tmp.File("out.bmp")), "12 8");
  // Read-only: no dialog, no change.
  E->ActiveImageProperties()->SetReadOnly(true);
  filter.clear();
  E->LoadPictureFromFile();
  EXPECT_TRUE(filter.empty());
}

} // namespace

namespace {

// The drawing program's metafile of a red rectangle, a green ellipse, a blue triangle and more
// (the drawing layer's samples).
std::string MetafileSample(const char* Kind) {
  const std::string s =
      ReadFileBytes(std::string("../../platform/gdi/data/metafile/shapes.") + Kind);
  if (s.empty()) ADD_FAILURE() << "missing sample shapes." << Kind;
  return s;
}

// While the Load or Save dialog is open the editor counts as focused, though the focus is on
// another control before and after.
TEST_F(ImageEditTest, TheEditorCountsAsFocusedWhileItsFileDialogIsOpen) {
  auto* other = Add<TcxImage>(Form, "Other", Bounds(160, 10, 100, 60));
  other->SetFocus();
  Pump();
  E->SetEditValue(Variant(Quarters(12, 8)));
  TempDir tmp;
  WriteFileBytes(tmp.File("in.bmp"), Quarters(12, 8));
  std::vector<bool> focusedInDialog;
  SetFileDialogScript([&](TOpenDialog* D, AnsiString& Name) {
    focusedInDialog.push_back(E->IsFocused());
    Name = D->IsSaveDialog() ? tmp.File("out.bmp") : tmp.File("in.bmp");
    return true;
  });
  TScopeExit noScript([] { SetFileDialogScript(nullptr); });
  EXPECT_FALSE(E->IsFocused());
  E->LoadPictureFromFile();
  EXPECT_FALSE(E->IsFocused());
  E->SavePictureToFile();
  EXPECT_FALSE(E->IsFocused());
  EXPECT_EQ(focusedInDialog, (std::vector<bool>{true, true}));
  EXPECT_TRUE(other->IsFocused());
}

// On the private X server: an editor holding a metafile shows its drawing, and the context menu
// opened by a right click through the X server shows the Custom item with its glyph; both as
// their headless captures.
TEST_F(ImageEditTest, AMetafileAndTheCustomItemsGlyphShowOnTheDisplay) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  Form->Hide();
  TForm* f = MakeForm(40, 40, 240, 180);
  f->SetColor(clBtnFace);
  TScopeExit cleanUp([&] {
    Owned.erase(std::find(Owned.begin(), Owned.end(), f));
    delete f;
    Pump();
  });
  auto* e = Add<TcxImage>(f, "Picture", Bounds(10, 10, 202, 152));
  TcxCustomImageProperties* p = e->ActiveImageProperties();
  p->SetGraphicClassName("TMetafile");
  p->SetStretch(true);
  TcxPopupMenuLayout* layout = p->PopupMenuLayout();
  layout->SetMenuItems({pmiCopy, pmiCustom});
  layout->SetCustomMenuItemCaption("&Bas");
  // The glyph: a crimson square on olive, the colour of its bottom-left pixel and so the
  // transparent one.
  constexpr TColor Crimson = TColor(0x3C14DC);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clOlive);
  glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
  glyph.Canvas()->Brush()->SetColor(Crimson);
  glyph.Canvas()->FillRect(TRect(4, 4, 12, 12));
  layout->SetCustomMenuItemGlyph(&glyph);
  e->SetEditValue(Variant(AnsiString(MetafileSample("emf"))));
  ASSERT_TRUE(dynamic_cast<TMetafile*>(e->Picture()->Graphic()));
  f->Show();
  Pump();
  // The drawing's shapes in their colours: the red rectangle, the green ellipse, the blue
  // triangle, each a good share of its 80 x 50-odd pixels.
  const TRect inside = e->BoundsRect();
  EXPECT_GT(CountWindowPixels(f->Handle(), inside, 0xFF0000), 2500);
  EXPECT_GT(CountWindowPixels(f->Handle(), inside, 0x00A000), 2500);
  EXPECT_GT(CountWindowPixels(f->Handle(), inside, 0x0000FF), 1500);
  screen.ExpectShowsCapture(f->Handle(), "metafile shown", [&] { Pump(); });

  TMenuIdleSteps idle;
  int crimson = 0;
  idle.Run({[&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    HWND menu = MenuWindows()[0];
    TRect r;
    GetClientRect(menu, &r);
    crimson = CountWindowPixels(menu, r, 0xDC143C);
    screen.ExpectShowsCapture(menu, "menu open");
    screen.Keys("Escape");
  }});
  screen.Xdo("mousemove " + std::to_string(e->ClientToScreen(Point(100, 70)).X) + " " +
             std::to_string(e->ClientToScreen(Point(100, 70)).Y) + " click 3");
  ASSERT_TRUE(WaitOnDisplay([&] { return idle.Next == 1 && MenuWindows().empty(); }))
      << "no menu opened and closed";
  EXPECT_EQ(crimson, 8 * 8);
  TMenuItem* custom = e->ImageMenu()->Items()->Items(8);
  EXPECT_EQ(custom->Caption(), "&Bas");
  EXPECT_TRUE(custom->HasBitmap());
  EXPECT_TRUE(custom->Bitmap()->Transparent());
  // A layout without its glyph takes it from the item at the next build.
  layout->SetCustomMenuItemGlyph(nullptr);
  idle.Run({[&] { screen.Keys("Escape"); }});
  screen.Xdo("mousemove " + std::to_string(e->ClientToScreen(Point(100, 70)).X) + " " +
             std::to_string(e->ClientToScreen(Point(100, 70)).Y) + " click 3");
  ASSERT_TRUE(WaitOnDisplay([&] { return idle.Next == 1 && MenuWindows().empty(); }));
  EXPECT_FALSE(custom->HasBitmap());
}

} // namespace
