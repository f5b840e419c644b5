// Stored descriptions as real forms have them: colours and cursors by identifier or number,
// refused values that leave nothing behind, and the colour type on every published colour.

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"

namespace {

struct ColorCase {
  const char* Text;
  TColor Value;
  const char* Written; // ColorToString of Value
};

const ColorCase ColorCases[] = {
    {"clBtnFace", clBtnFace, "clBtnFace"},
    {"CLWINDOWTEXT", clWindowText, "clWindowText"},
    {"clRed", clRed, "clRed"},
    {"clMoneyGreen", clMoneyGreen, "clMoneyGreen"},
    {"clCream", clCream, "clCream"},
    {"clScrollBar", clScrollBar, "clScrollBar"},
    {"clMenuBar", clMenuBar, "clMenuBar"},
    {"clNone", clNone, "clNone"},
    {"clDefault", clDefault, "clDefault"},
    {"clLtGray", clSilver, "clSilver"}, // read as an alias, written by its first name
    {" clAqua ", clAqua, "clAqua"},
    {"$00FF8040", TColor(0xFF8040), "$00FF8040"},
    {"$FF00000F", clBtnFace, "clBtnFace"}, // a system colour in hexadecimal
    {"0x0000FF", clRed, "clRed"},
    {"255", clRed, "clRed"},
    {"-16777201", clBtnFace, "clBtnFace"},
    {"1193046", TColor(0x123456), "$00123456"},
    {"$FF000040", TColor(0xFF000040), "$FF000040"}, // no such system colour: kept as a number
};

TEST(ColorIdentifiers, NamesAndNumbersConvertBothWays) {
  for (const ColorCase& c : ColorCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StringToColor(c.Text), c.Value);
    EXPECT_EQ(ColorToString(c.Value), c.Written);
    Integer back = 0;
    AnsiString ident;
    if (ColorToIdent(c.Value, ident)) {
      ASSERT_TRUE(IdentToColor(ident, back));
      EXPECT_EQ(back, c.Value);
    }
  }
  for (const char* bad : {"", "clPink", "cl", "$", "12x", "$1FFFFFFFF", "clRed2"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(StringToColor(bad), EConvertError);
    Integer v = 7;
    EXPECT_FALSE(IdentToColor(bad, v));
    EXPECT_EQ(v, 7); // untouched on failure
  }
}

TEST(CursorIdentifiers, NamesAndNumbersConvertBothWays) {
  struct Case {
    const char* Text;
    TCursor Value;
    const char* Written;
  };
  const Case cases[] = {
      {"crDefault", crDefault, "crDefault"},
      {"crHandPoint", crHandPoint, "crHandPoint"},
      {"CRHOURGLASS", crHourGlass, "crHourGlass"},
      {"crNone", crNone, "crNone"},
      {"crSize", crSizeAll, "crSizeAll"},
      {"crSQLWait", crSQLWait, "crSQLWait"},
      {"-21", crHandPoint, "crHandPoint"},
      {"99", TCursor(99), "99"},
      {"2105", TCursor(2105), "2105"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StringToCursor(c.Text), c.Value);
    EXPECT_EQ(CursorToString(c.Value), c.Written);
  }
  for (const char* bad : {"", "crPointer", "40000", "-40000", "cr"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(StringToCursor(bad), EConvertError);
  }
}

std::string WriteForm(TComponent* F) {
  TStringStream out("");
  WriteComponentText(&out, F);
  return out.DataString();
}

const char* const ColourForm =
    "object F: TForm\n"
    "  Color = clBtnFace\n"
    "  Font.Color = clWindowText\n"
    "  Cursor = crHourGlass\n"
    "  object P: TPanel\n"
    "    Color = clred\n"
    "    Cursor = crHandPoint\n"
    "    DragCursor = crMultiDrag\n"
    "    Font.Color = $00FF8040\n"
    "  end\n"
    "  object S: TShape\n"
    "    Brush.Color = clNone\n"
    "    Pen.Color = 1193046\n"
    "    Cursor = 2105\n"
    "  end\n"
    "  object E: TEdit\n"
    "    Color = $FF000005\n"
    "  end\n"
    "end\n";

TEST_F(FormsTest, DescriptionsStoreColoursAndCursorsByName) {
  TForm* f = ReadForm(ColourForm);
  auto* p = static_cast<TPanel*>(f->FindComponent("P"));
  auto* s = static_cast<TShape*>(f->FindComponent("S"));
  auto* e = static_cast<TEdit*>(f->FindComponent("E"));
  ASSERT_TRUE(p && s && e);
  EXPECT_EQ(f->Color(), clBtnFace);
  EXPECT_EQ(f->Font()->Color(), clWindowText);
  EXPECT_EQ(f->Cursor(), crHourGlass);
  EXPECT_EQ(p->Color(), clRed);
  EXPECT_EQ(p->Cursor(), crHandPoint);
  EXPECT_EQ(p->DragCursor(), crMultiDrag);
  EXPECT_EQ(p->Font()->Color(), TColor(0xFF8040));
  EXPECT_EQ(s->Brush()->Color(), clNone);
  EXPECT_EQ(s->Pen()->Color(), TColor(0x123456));
  EXPECT_EQ(s->Cursor(), TCursor(2105));
  EXPECT_EQ(e->Color(), clWindow);

  // Written back with names where they exist, numbers otherwise; and read again the same.
  const std::string text = WriteForm(f);
  for (const char* line :
       {"Color = clBtnFace", "Font.Color = clWindowText", "Cursor = crHourGlass", "Color = clRed",
        "Cursor = crHandPoint", "DragCursor = crMultiDrag", "Font.Color = 16744512",
        "Brush.Color = clNone", "Pen.Color = 1193046", "Cursor = 2105", "Color = clWindow"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
  TForm* g = ReadForm(text);
  EXPECT_EQ(WriteForm(g), text);
  EXPECT_EQ(static_cast<TShape*>(g->FindComponent("S"))->Brush()->Color(), clNone);
}

TEST_F(FormsTest, BadColoursAndCursorsAreRefusedWithNothingLeftBehind) {
  struct Case {
    const char* Line;
    const char* Named; // what the message must name
  };
  const Case cases[] = {
      {"Color = clPink", "clPink"},
      {"Color = $1FFFFFFFF", "Color"},
      {"Color = -2147483649", "Color"},
      {"Font.Color = crHandPoint", "crHandPoint"}, // a cursor name is no colour
      {"Cursor = clRed", "clRed"},
      {"Cursor = 40000", "Cursor"},
      {"Cursor = 'crArrow'", "Cursor"},
      {"Color = 1.5", "Color"},
  };
  RegisterFormsClasses();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TForm f(nullptr, 0);
    const std::string text = std::string("object F: TForm\n  object P: TPanel\n    ") + c.Line +
                             "\n  end\n  object B: TButton\n  end\nend\n";
    TStringStream in(text);
    try {
      ReadComponentText(&in, &f);
      ADD_FAILURE() << "read succeeded";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.Named), AnsiString::npos) << e.Message();
    }
    EXPECT_EQ(f.ComponentCount(), 0);
    EXPECT_EQ(f.ControlCount(), 0);
    EXPECT_EQ(f.Color(), clBtnFace);
  }
}

TEST_F(FormsTest, EveryPublishedColourAndCursorCarriesItsIdentifierType) {
  RegisterFormsClasses();
  // One of each control class that the layer registers for descriptions.
  const char* classes[] = {
      "TLabel",    "TEdit",       "TButton",      "TCheckBox",    "TRadioButton", "TGroupBox",
      "TPanel",    "TBevel",      "TShape",       "TPaintBox",    "TImage",       "TListBox",
      "TComboBox", "TMemo",       "TPageControl", "TProgressBar", "TSpinEdit",    "TDateTimePicker",
      "TToolBar",  "TRadioGroup", "TStatusBar",   "TBitBtn",      "TSpeedButton", "TMaskEdit",
      "TRichEdit", "TUpDown",     "TScrollBox",   "TTabControl",  "TForm"};
  int colours = 0, cursors = 0;
  for (const char* name : classes) {
    SCOPED_TRACE(name);
    TClass cls = FindClass(name);
    // Walk the published lists, sub-objects (Font, Brush, Pen) included, of the class itself.
    std::vector<TClass> pending{cls};
    for (size_t i = 0; i < pending.size(); ++i) {
      for (PPropInfo p : GetPropList(pending[i])) {
        const std::string n = p->Name();
        if (p->Kind() == tkClass) {
          TClass sub = p->PropType()->ClassType;
          if (sub->InheritsFrom(TGraphicsObject::StaticClass()) &&
              std::find(pending.begin(), pending.end(), sub) == pending.end())
            pending.push_back(sub);
          continue;
        }
        const bool colour = n.size() >= 5 && n.compare(n.size() - 5, 5, "Color") == 0;
        const bool cursor = n == "Cursor" || n == "DragCursor";
        if (colour && p->Kind() == tkInteger) {
          EXPECT_STREQ(p->PropType()->Name, "TColor") << n;
          ++colours;
        }
        if (cursor) {
          EXPECT_STREQ(p->PropType()->Name, "TCursor") << n;
          ++cursors;
        }
      }
    }
  }
  EXPECT_GT(colours, 30);
  EXPECT_GT(cursors, 20);
  for (const char* n : {"BkColor", "BlendColor"}) { // the image list of the drawing layer
    PPropInfo p = GetPropInfo(TImageList::StaticClass(), n);
    ASSERT_TRUE(p) << n;
    EXPECT_STREQ(p->PropType()->Name, "TColor") << n;
  }
}

} // namespace

namespace {

// Window positions and sizes as stored and as kept: exact within the coordinate space, at its
// edge beyond.
TEST_F(FormsTest, StoredPositionsAndSizesStayExactWithinTheCoordinateSpace) {
  struct Case {
    int Stored;
    int Kept;
    bool Extent; // a width or height (never negative)
  };
  const Case cases[] = {
      {40000, 40000, false},
      {-40000, -40000, false},
      {99999999, 99999999, false},
      {MaxCoordinate, MaxCoordinate, false},
      {2000000000, MaxCoordinate, false},
      {INT32_MIN, -MaxCoordinate, false},
      {40000, 40000, true},
      {99999999, 99999999, true},
      {2000000000, MaxCoordinate, true},
      {INT32_MAX, MaxCoordinate, true},
      {-5, 0, true},
  };
  TForm* f = MakeForm(0, 0, 200, 100);
  TPanel* windowed = Add<TPanel>(f, "P", Bounds(0, 0, 10, 10));
  TBevel* graphic = Add<TBevel>(f, "B", Bounds(0, 0, 10, 10));
  f->Show();
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    for (TControl* ctl : {static_cast<TControl*>(windowed), static_cast<TControl*>(graphic)}) {
      if (c.Extent) {
        ctl->SetBounds(MaxCoordinate, -MaxCoordinate, c.Stored, c.Stored);
        EXPECT_EQ(ctl->Width(), c.Kept);
        EXPECT_EQ(ctl->Height(), c.Kept);
        EXPECT_EQ(ctl->Left(), MaxCoordinate); // the right edge goes past 2^27: no overflow
      } else {
        ctl->SetBounds(c.Stored, c.Stored, MaxCoordinate, 7);
        EXPECT_EQ(ctl->Left(), c.Kept);
        EXPECT_EQ(ctl->Top(), c.Kept);
        EXPECT_EQ(ctl->Width(), MaxCoordinate);
      }
      TRect r = ctl->BoundsRect();
      EXPECT_EQ(r.Width(), ctl->Width());
      Pump(); // repaint and realign with the extreme rectangle
    }
    if (windowed->HandleAllocated()) { // the window layer agrees with the control
      TRect wr;
      GetWindowRect(windowed->Handle(), &wr);
      TPoint origin = f->ClientToScreen(Point(0, 0));
      EXPECT_EQ(wr.Left - origin.X, windowed->Left());
      EXPECT_EQ(wr.Width(), windowed->Width());
    }
  }
}

const char* const HugeForm =
    "object F: TForm\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  BorderStyle = bsNone\n"
    "  Width = 2000000000\n"
    "  ClientHeight = 99999999\n"
    "  Color = clWhite\n"
    "  object P: TPanel\n"
    "    Left = 100\n"
    "    Top = 100\n"
    "    Width = 99999999\n"
    "    Height = 99999999\n"
    "    BevelOuter = bvNone\n"
    "    Color = clRed\n"
    "    DoubleBuffered = True\n"
    "  end\n"
    "  object L: TLabel\n"
    "    Left = 40000\n"
    "    Top = 40000\n"
    "    Caption = 'far'\n"
    "  end\n"
    "end\n";

TEST_F(FormsTest, HugeStoredSizesShowOnABoundedSurface) {
  TForm* f = ReadForm(HugeForm);
  f->Show();
  Pump();
  auto* p = static_cast<TPanel*>(f->FindComponent("P"));
  auto* l = static_cast<TLabel*>(f->FindComponent("L"));
  ASSERT_TRUE(p && l);
  EXPECT_EQ(f->Width(), MaxCoordinate);
  EXPECT_EQ(f->ClientHeight(), 99999999);
  EXPECT_EQ(p->Width(), 99999999);
  EXPECT_EQ(l->Left(), 40000);
  EXPECT_EQ(l->Top(), 40000);

  // The form's pixels: the bounded surface, the double-buffered panel drawn on it and clipped.
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  EXPECT_EQ(w, MaxSurfaceExtent);
  EXPECT_EQ(h, int(MaxSurfacePixels / MaxSurfaceExtent));
  ASSERT_EQ(px.size(), size_t(w) * size_t(h));
  EXPECT_EQ(px[size_t(50) * w + 50], 0xFFFFFFFFu);       // the form's white
  EXPECT_EQ(px[size_t(150) * w + 150], 0xFFFF0000u);     // the panel's red
  EXPECT_EQ(px[size_t(h - 1) * w + w - 1], 0xFFFF0000u); // up to the surface's corner
  int pw = 0, ph = 0;
  WindowPixels(p->Handle(), &pw, &ph); // a child: what the surface holds of it
  EXPECT_EQ(pw, MaxSurfaceExtent - 100);
  EXPECT_EQ(ph, h - 100);

  // Resizing down to an ordinary size gives an ordinary surface, drawn completely.
  f->SetBounds(0, 0, 300, 200);
  Pump();
  px = WindowPixels(f->Handle(), &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(px[size_t(150) * w + 150], 0xFFFF0000u);
}

TEST(BitmapSizes, BeyondTheBoundAreRefusedAndTheBitmapKept) {
  TBitmap b;
  b.SetSize(20, 10);
  b.Canvas()->SetPixels(3, 3, clRed); // something to keep
  for (auto [w, h] : {std::pair{2000000000, 10}, {10, 2000000000}, {8193, 8193}, {40000, 1}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_THROW(b.SetSize(w, h), EOutOfMemory);
    EXPECT_EQ(b.Width(), 20);
    EXPECT_EQ(b.Height(), 10);
  }
  EXPECT_EQ(b.Canvas()->Pixels(3, 3), clRed);
  b.SetSize(8192, 8); // within the bound
  EXPECT_EQ(b.Width(), 8192);
}

} // namespace

namespace {

TEST_F(FormsTest, InputMethodAndDockingSettingsAreStoredOnly) {
  const char* text =
      "object F: TForm\n"
      "  DockSite = True\n"
      "  AlphaBlend = True\n"
      "  AlphaBlendValue = 200\n"
      "  object E: TEdit\n"
      "    ImeMode = imClose\n"
      "    ImeName = 'Turkish Q'\n"
      "  end\n"
      "  object P: TPanel\n"
      "    DockSite = True\n"
      "    UseDockManager = True\n"
      "  end\n"
      "end\n";
  TForm* f = ReadForm(text);
  auto* e = static_cast<TEdit*>(f->FindComponent("E"));
  auto* p = static_cast<TPanel*>(f->FindComponent("P"));
  ASSERT_TRUE(e && p);
  EXPECT_TRUE(f->DockSite());
  EXPECT_FALSE(f->UseDockManager());
  EXPECT_TRUE(f->AlphaBlend());
  EXPECT_EQ(f->AlphaBlendValue(), 200);
  EXPECT_EQ(e->ImeMode(), imClose);
  EXPECT_EQ(e->ImeName(), "Turkish Q");
  EXPECT_EQ(p->ImeMode(), imDontCare);
  EXPECT_TRUE(p->DockSite());
  EXPECT_TRUE(p->UseDockManager());
  const std::string written = WriteForm(f);
  EXPECT_EQ(WriteForm(ReadForm(written)), written);
  EXPECT_NE(written.find("ImeMode = imClose"), std::string::npos) << written;
  EXPECT_EQ(written.find("ImeMode = imDontCare"), std::string::npos) << written; // the default
  f->Show(); // nothing docks, nothing changes
  Pump();
  EXPECT_TRUE(p->DockSite());
  EXPECT_EQ(p->ControlCount(), 0);

  RegisterFormsClasses();
  TForm bad(nullptr, 0);
  TStringStream in("object F: TForm\n  object E: TEdit\n    ImeMode = imKlingon\n  end\nend\n");
  EXPECT_THROW(ReadComponentText(&in, &bad), EReadError);
  EXPECT_EQ(bad.ComponentCount(), 0);
}

TEST_F(FormsTest, ScreenCursorsTakeTheProjectIdentifiers) {
  std::vector<int> ids{99};
  for (int id = 2100; id <= 2113; ++id) ids.push_back(id);
  const HCURSOR arrow = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  std::vector<HCURSOR> made;
  for (int id : ids) {
    EXPECT_EQ(Screen->Cursors(id), arrow) << id; // nothing set yet: the arrow
    const uint32_t px[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, uint32_t(id)};
    HCURSOR c = CreateCursorFromPixels(2, 2, px, Point(0, 0));
    ASSERT_TRUE(c);
    made.push_back(c);
    Screen->SetCursors(id, c);
  }
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Screen->Cursors(ids[i]), made[i]) << ids[i];
  EXPECT_EQ(Screen->Cursors(crHandPoint), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND)));

  // A control whose stored cursor is a project identifier shows that cursor under the mouse.
  TForm* f = ReadForm(
      "object F: TForm\n  Left = 10\n  Top = 10\n  Width = 200\n"
      "  Height = 100\n  BorderStyle = bsNone\n"
      "  object P: TPanel\n    Left = 20\n    Top = 20\n    Width = 50\n"
      "    Height = 30\n    Cursor = 2105\n  end\nend\n");
  f->Show();
  Pump();
  TControl* p = static_cast<TControl*>(f->FindComponent("P"));
  TPoint at = At(p, 10, 10);
  InjectMouse(at.X, at.Y);
  Pump();
  EXPECT_EQ(GetCursor(), made[1 + 5]);
  at = At(f, 150, 80);
  InjectMouse(at.X, at.Y);
  Pump();
  EXPECT_NE(GetCursor(), made[1 + 5]);

  for (size_t i = 0; i < ids.size(); ++i) {
    Screen->SetCursors(ids[i], nullptr); // back to the arrow
    EXPECT_EQ(Screen->Cursors(ids[i]), arrow);
    DestroyCursor(made[i]);
  }
}

} // namespace

namespace {

// Thirty windows nested, each far out in its parent: every level keeps its own exact position,
// and screen positions, which add the levels up, stop at the edge of the coordinate space.
TEST_F(FormsTest, FarNestedWindowsKeepTheirPositionsWithoutOverflow) {
  const int depth = 30;
  std::string text = "object F: TForm\n  BorderStyle = bsNone\n  Width = 300\n  Height = 200\n";
  for (int i = 0; i < depth; ++i)
    text += "object P" + std::to_string(i) + ": TPanel\n  Left = " + std::to_string(MaxCoordinate) +
            "\n  Top = -" + std::to_string(MaxCoordinate) +
            "\n  Width = " + std::to_string(MaxCoordinate) +
            "\n  Height = 50\n  DoubleBuffered = True\n" + "object L" + std::to_string(i) +
            ": TLabel\n  Left = " + std::to_string(MaxCoordinate) + "\n  Caption = 'far'\nend\n";
  for (int i = 0; i <= depth; ++i) text += "end\n";
  TForm* f = ReadForm(text);
  f->Show();
  Pump();
  auto* inner = static_cast<TPanel*>(f->FindComponent("P" + std::to_string(depth - 1)));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Left(), MaxCoordinate);
  EXPECT_EQ(inner->Top(), -MaxCoordinate);
  ASSERT_TRUE(inner->HandleAllocated());
  TRect r;
  GetWindowRect(inner->Handle(), &r);
  EXPECT_EQ(r.Left, MaxCoordinate);
  EXPECT_EQ(r.Top, -MaxCoordinate);
  EXPECT_EQ(r.Width(), MaxCoordinate);
  TPoint far = inner->ClientToScreen(Point(10, 10));
  EXPECT_LE(far.X, 2 * MaxCoordinate + 10);
  // The form itself still paints what can be seen.
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(px[size_t(100) * w + 100], 0xFFD4D0C8u); // the face colour
}

} // namespace

namespace {

struct TExceptionLog : TObject {
  Lines Messages;
  void Raised(TObject*, Exception* E) { Messages.push_back(E->what()); }
};

// Fonts taller than any font engine scales to are kept as stored and drawn at the largest size
// realised, without a painting error (which would come back with every repaint).
TEST_F(FormsTest, HugeStoredFontSizesPaintWithoutErrors) {
  TExceptionLog log;
  Application->SetOnException(MakeEvent<&TExceptionLog::Raised>(&log));
  for (const char* font : {"Font.Size = 100000", "Font.Height = -2147483648",
                           "Font.Height = 2147483647", "Font.Size = 2147483647"}) {
    SCOPED_TRACE(font);
    TForm* f = ReadForm(std::string("object F: TForm\n  BorderStyle = bsNone\n  Width = 200\n"
                                    "  Height = 100\n  ") +
                        font +
                        "\n  object L: TLabel\n    Caption = 'Saya'#231\n  end\n"
                        "  object E: TEdit\n    Text = 'x'\n  end\nend\n");
    f->Show();
    Pump();
    int w = 0, h = 0;
    WindowPixels(f->Handle(), &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_TRUE(log.Messages.empty()) << log.Messages.front();
    log.Messages.clear();
    auto* l = static_cast<TLabel*>(f->FindComponent("L"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Font()->Height(), f->Font()->Height()); // the parent's font, exactly
  }
  Application->SetOnException(nullptr);
}

} // namespace

// A tab order other than the order the controls are written in is stored for every windowed
// child of that parent and read back whole, also where an earlier control takes a later place;
// controls in their written order store none.
TEST_F(FormsTest, ATabOrderOtherThanTheWrittenOrderIsStoredAndReadBack) {
  struct Case {
    std::vector<int> Orders; // the tab order given to A, B, C, D
    bool Stored;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, false}, {{3, 2, 1, 0}, true}, {{2, 1, 0, 3}, true}, {{1, 3, 0, 2}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Orders));
    TForm* f = MakeForm(0, 0, 300, 200);
    f->SetName("F");
    auto* panel = new TPanel(f);
    panel->SetName("P");
    panel->SetParent(f);
    panel->SetBounds(8, 8, 280, 180);
    std::vector<TEdit*> edits;
    for (const char* name : {"A", "B", "C", "D"}) {
      auto* e = new TEdit(f);
      e->SetName(name);
      e->SetParent(panel);
      e->SetBounds(8, 8 + 28 * int(edits.size()), 120, 21);
      edits.push_back(e);
    }
    // Placed in rising order, so that each takes its place for good.
    for (int order = 0; order < 4; ++order)
      for (size_t i = 0; i < edits.size(); ++i)
        if (c.Orders[i] == order) edits[i]->SetTabOrder(order);
    const std::string written = WriteForm(f);
    EXPECT_EQ(written.find("TabOrder") != std::string::npos, c.Stored) << written;
    TForm* back = ReadForm(written);
    for (size_t i = 0; i < edits.size(); ++i) {
      auto* e = static_cast<TEdit*>(back->FindComponent(edits[i]->Name()));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->TabOrder(), c.Orders[i]) << edits[i]->Name();
    }
    EXPECT_EQ(WriteForm(back), written);
  }
}
