// The panel library's colour properties in stored descriptions: by name or number, written back
// by name where one exists, and a name that is no colour refused.

#include <gtest/gtest.h>

#include "controls/panels/RzBorder.h"
#include "platform/classes/Filer.h"

namespace {

// Streams the component to the binary form and converts that back to text, so a test can search
// for whole "Name = value" lines.
template <class T> std::string Written(T& C) {
  TWriter w;
  w.WriteDescendent(&C);
  return ObjectBinaryToText(w.Data());
}

TEST(StoredPanelColours, StoredByNameOrNumber) {
  RegisterPanelsClasses();
  TRzLEDDisplay led(nullptr);
  // The input mixes spellings on purpose: clyellow in lower case must still match, and $00404000
  // is a plain number.
  TReader(ObjectTextToBinary("object L: TRzLEDDisplay\n"
                             "  BackColor = clNavy\n"
                             "  SegOnColor = clyellow\n"
                             "  SegOffColor = $00404000\n"
                             "  BorderColor = clInfoBk\n"
                             "  BorderHighlight = clWhite\n"
                             "  BorderShadow = clBlack\n"
                             "  FlatColor = clRed\n"
                             "end\n"))
      .ReadRootComponent(&led);
  EXPECT_EQ(led.BackColor(), clNavy);
  EXPECT_EQ(led.SegOnColor(), clYellow);
  EXPECT_EQ(led.SegOffColor(), TColor(0x404000));
  EXPECT_EQ(led.BorderColor(), clInfoBk);
  EXPECT_EQ(led.FlatColor(), clRed);
  const std::string text = Written(led);
  // Names return in their standard spelling whatever the input case was. The unnamed colour
  // returns in decimal: 0x404000 is 4194304 + 16384 = 4210688.
  for (const char* line : {"BackColor = clNavy", "SegOnColor = clYellow", "SegOffColor = 4210688",
                           "BorderColor = clInfoBk", "BorderHighlight = clWhite",
                           "BorderShadow = clBlack", "FlatColor = clRed"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;

  TRzFrameController fc(nullptr);
  TReader(ObjectTextToBinary("object FC: TRzFrameController\n"
                             "  Color = clCream\n"
                             "  FocusColor = clInfoBk\n"
                             "  DisabledColor = clBtnFace\n"
                             "  FlatButtonColor = clSkyBlue\n"
                             "  FrameColor = clNavy\n"
                             "  FrameHotColor = clHighlight\n"
                             "end\n"))
      .ReadRootComponent(&fc);
  EXPECT_EQ(fc.Color(), clCream);
  EXPECT_EQ(fc.FocusColor(), clInfoBk);
  EXPECT_EQ(fc.FlatButtonColor(), clSkyBlue);
  EXPECT_EQ(fc.FrameColor(), clNavy);
  EXPECT_EQ(fc.FrameHotColor(), clHighlight);
  const std::string fcText = Written(fc);
  // The search finds substrings, so "Color = clCream" could also match the tail of a longer
  // property name. It stays unambiguous because the description gives each property a different
  // value.
  for (const char* line :
       {"Color = clCream", "FocusColor = clInfoBk", "FlatButtonColor = clSkyBlue",
        "FrameColor = clNavy", "FrameHotColor = clHighlight"})
    EXPECT_NE(fcText.find(line), std::string::npos) << line << " missing from\n" << fcText;
  // Only the name is searched, so the property must be absent with any value. It was read as
  // clBtnFace, and a value equal to the default is not written.
  EXPECT_EQ(fcText.find("DisabledColor"), std::string::npos) << fcText; // the default
}

TEST(StoredPanelColours, ANameThatIsNoColourIsRefused) {
  RegisterPanelsClasses();
  // Three different refusals: the name of a cursor, an unknown name with a colour's prefix, and a
  // real colour name given as a quoted string instead of an identifier.
  for (const char* line :
       {"SegOnColor = crHandPoint", "BackColor = clGlow", "FlatColor = 'clRed'"}) {
    SCOPED_TRACE(line);
    // A fresh display for each case, so a value changed in one pass cannot hide a failure in the
    // next.
    TRzLEDDisplay led(nullptr);
    const TColor before = led.SegOnColor();
    // The conversion stands outside the EXPECT_THROW, so the text itself must be accepted; the
    // error has to come from reading the value into the property.
    TReader r(ObjectTextToBinary(std::string("object L: TRzLEDDisplay\n  ") + line + "\nend\n"));
    EXPECT_THROW(r.ReadRootComponent(&led), EReadError);
    // A refused value must not be half applied. In the first case this is the very property that
    // failed; in the other two it was never named.
    EXPECT_EQ(led.SegOnColor(), before);
  }
}

} // namespace
