// Stored descriptions as real forms have them: colours and cursors by identifier or number,
// refused values that leave nothing behind, and the colour type on every published colour.

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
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
      {"crDefault", crDefault, "crDefault"}, {"crHandPoint", crHandPoint, "crHandPoint"},
      {"CRHOURGLASS", crHourGlass, "crHourGlass"}, {"crNone", crNone, "crNone"},
      {"crSize", crSizeAll, "crSizeAll"}, {"crSQLWait", crSQLWait, "crSQLWait"},
      {"-21", crHandPoint, "crHandPoint"}, {"99", TCursor(99), "99"},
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

// A form read from text: the tests use the layer's registered classes.
TForm* ReadForm(std::vector<TCustomForm*>& Owned, const std::string& Text) {
  RegisterFormsClasses();
  auto* f = new TForm(nullptr, 0);
  Owned.push_back(f);
  TStringStream in(Text);
  ReadComponentText(&in, f);
  return f;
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
  TForm* f = ReadForm(Owned, ColourForm);
  auto* p = static_cast<TPanel*>(f->FindComponent("P"));
  auto* s = static_cast<TShape*>(f->FindComponent("S"));
  auto* e = static_cast<TEdit*>(f->FindComponent("E"));
  ASSERT_TRUE(p && s && e);
  EXPECT_EQ(f->Color(), clBtnFace);
  EXPECT_EQ(f->Font()->Color(), clWindowText);
  EXPECT_EQ(f->Cursor(), crHourGlass);
  EXPECT_EQ(p->Color(), clRed);
  EXPECT_EQ(p->Cursor(), crHandPoint);
  EXPECT_EQ(p->Font()->Color(), TColor(0xFF8040));
  EXPECT_EQ(s->Brush()->Color(), clNone);
  EXPECT_EQ(s->Pen()->Color(), TColor(0x123456));
  EXPECT_EQ(s->Cursor(), TCursor(2105));
  EXPECT_EQ(e->Color(), clWindow);

  // Written back with names where they exist, numbers otherwise; and read again the same.
  const std::string text = WriteForm(f);
  for (const char* line :
       {"Color = clBtnFace", "Font.Color = clWindowText", "Cursor = crHourGlass",
        "Color = clRed", "Cursor = crHandPoint", "Font.Color = 16744512",
        "Brush.Color = clNone", "Pen.Color = 1193046", "Cursor = 2105", "Color = clWindow"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
  TForm* g = ReadForm(Owned, text);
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
  TForm* f = MakeForm(0, 0, 100, 100);
  // One of each class that the layer registers for descriptions (menus and dialogs included).
  const char* classes[] = {"TLabel", "TEdit", "TButton", "TCheckBox", "TRadioButton",
                           "TGroupBox", "TPanel", "TBevel", "TShape", "TPaintBox", "TImage",
                           "TListBox", "TComboBox", "TMemo", "TPageControl", "TProgressBar",
                           "TSpinEdit", "TDateTimePicker", "TToolBar", "TRadioGroup",
                           "TStatusBar", "TBitBtn", "TSpeedButton", "TMaskEdit", "TRichEdit",
                           "TUpDown", "TScrollBox", "TTabControl", "TForm"};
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
  (void)f;
}

} // namespace
