#pragma once
// The frame of standalone editors read back from a form's headless capture: for every border
// style, with and without hot tracking, unfocused and focused, the colours of the pixel rings
// from the editor's outer edge inwards, at the middle of each side. The frame is what the class
// library draws for the painted style: single and thick a band in the border colour, flat a
// sunken edge and a face-coloured frame, 3D a sunken edge and a dark/light frame, ultra-flat one
// pixel in the button shadow (the highlight when focused); with hot tracking the border extent
// is two pixels whatever the idle frame, and what the idle frame leaves out shows the form.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grid/editors/cxEdit.h"
#include "platform/forms/Forms.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

// Ring colours: 'o' the form, 'b' the border colour, 'S' clBtnShadow, 'H' clBtnHighlight, 'F'
// clBtnFace, 'D' cl3DDkShadow, 'L' cl3DLight, 'I' clHighlight, 'W' clWindow (the editor's
// background); '?' anything else.
constexpr TColor EditFrameFormColor = clTeal;
constexpr TColor EditFrameBorderColor = clMaroon;

struct TEditFrameCase {
  TcxEditBorderStyle Style;
  bool HotTrack;
  bool Focused;
  const char* LeftTop;     // the rings of the left and top sides, outermost first
  const char* RightBottom; // the rings of the right and bottom sides
};

inline const std::vector<TEditFrameCase>& EditFrameCases() {
  static const std::vector<TEditFrameCase> cases = {
      {ebsNone, false, false, "WWW", "WWW"},
      {ebsNone, false, true, "WWW", "WWW"},
      {ebsNone, true, false, "ooW", "ooW"},
      {ebsNone, true, true, "SFW", "HFW"}, // lit: flat
      {ebsSingle, false, false, "bWW", "bWW"},
      {ebsSingle, false, true, "bWW", "bWW"},
      {ebsSingle, true, false, "obW", "obW"},
      {ebsSingle, true, true, "bbW", "bbW"}, // lit: thick
      {ebsThick, false, false, "bbW", "bbW"},
      {ebsThick, true, true, "bbW", "bbW"},
      {ebsFlat, false, false, "SFW", "HFW"},
      {ebsFlat, false, true, "SFW", "HFW"},
      {ebsFlat, true, false, "SFW", "HFW"},
      {ebsFlat, true, true, "SDW", "HLW"}, // lit: 3D
      {ebs3D, false, false, "SDW", "HLW"},
      {ebs3D, true, true, "SDW", "HLW"},
      {ebsUltraFlat, false, false, "SWW", "SWW"},
      {ebsUltraFlat, false, true, "IWW", "IWW"},
      {ebsUltraFlat, true, false, "oSW", "oSW"},
      {ebsUltraFlat, true, true, "oIW", "oIW"},
  };
  return cases;
}

inline std::string EditFrameCaseName(const TEditFrameCase& C) {
  static const char* const styles[] = {"none", "single", "thick", "flat", "3D", "ultra-flat"};
  return std::string(styles[C.Style]) + (C.HotTrack ? ", hot tracking" : "") +
         (C.Focused ? ", focused" : ", not focused");
}

inline void ApplyEditFrameCase(TcxCustomEdit* Edit, const TEditFrameCase& C) {
  Edit->Style()->SetBorderStyle(C.Style);
  Edit->Style()->SetBorderColor(EditFrameBorderColor);
  Edit->Style()->SetHotTrack(C.HotTrack);
  // Without hot tracking the border extent is the frame's own width (a transparent border
  // would widen it to two pixels too).
  Edit->Style()->SetTransparentBorder(false);
}

inline char EditFrameLetter(uint32_t Pixel) {
  const std::pair<TColor, char> legend[] = {{EditFrameFormColor, 'o'},
                                            {EditFrameBorderColor, 'b'},
                                            {clBtnShadow, 'S'},
                                            {clBtnHighlight, 'H'},
                                            {clBtnFace, 'F'},
                                            {cl3DDkShadow, 'D'},
                                            {cl3DLight, 'L'},
                                            {clHighlight, 'I'},
                                            {clWindow, 'W'}};
  for (const auto& [color, letter] : legend) {
    const COLORREF c = ColorToRGB(color);
    const uint32_t rgb =
        (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
    if ((Pixel & 0xFFFFFF) == rgb) return letter;
  }
  return '?';
}

// The rings of Edit's four sides in the capture of Form (the editor a direct child of the
// form), Count rings on each side, read at the middle of the side.
struct TEditFrameRings {
  std::string Left, Top, Right, Bottom;
};

inline TEditFrameRings ReadEditFrameRings(TForm* Form, TControl* Edit, size_t Count) {
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
  const TRect r = Edit->BoundsRect();
  auto at = [&](int X, int Y) {
    return X >= 0 && Y >= 0 && X < w && Y < h
               ? EditFrameLetter(px[size_t(Y) * size_t(w) + size_t(X)])
               : '?';
  };
  const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
  TEditFrameRings rings;
  for (int i = 0; i < int(Count); ++i) {
    rings.Left += at(r.Left + i, midY);
    rings.Top += at(midX, r.Top + i);
    rings.Right += at(r.Right - 1 - i, midY);
    rings.Bottom += at(midX, r.Bottom - 1 - i);
  }
  return rings;
}

// Checks the rings of Edit against C; an editor with buttons beside its text (at either end)
// is read at its left and right sides only as far as the frame goes.
inline void ExpectEditFrame(TForm* Form, TControl* Edit, const TEditFrameCase& C, bool Buttons) {
  const std::string lt = C.LeftTop, rb = C.RightBottom;
  const TEditFrameRings rings = ReadEditFrameRings(Form, Edit, lt.size());
  EXPECT_EQ(rings.Top, lt) << "top side";
  EXPECT_EQ(rings.Bottom, rb) << "bottom side";
  const std::string left = Buttons ? lt.substr(0, lt.find('W')) : lt;
  const std::string right = Buttons ? rb.substr(0, rb.find('W')) : rb;
  EXPECT_EQ(rings.Left.substr(0, left.size()), left) << "left side";
  EXPECT_EQ(rings.Right.substr(0, right.size()), right) << "right side";
}

// A fixture that lends the forms fixture's form making to ExpectEditFramesOnAForm.
class EditFrameFormsTest : public FormsTest {
public:
  TForm* NewForm(int X, int Y, int W, int H) { return MakeForm(X, Y, W, H); }
  template <class T> T* NewEdit(TWinControl* Parent, const std::string& Name, TRect R) {
    return Add<T>(Parent, Name.c_str(), R);
  }
  void PumpMessages() { Pump(); }
};

// One editor of kind T per case on a form of EditFrameFormColor, four to a row: the unfocused
// cases with the pointer away, the hot-tracked ones lit by the pointer over them, then each
// focused case in turn. Buttons: the kind has buttons beside its text.
template <class T> void ExpectEditFramesOnAForm(EditFrameFormsTest& Test, bool Buttons) {
  TDistinctSysColors colors;
  InjectMouse(790, 590); // the pointer far from every editor: none is hot
  const std::vector<TEditFrameCase>& cases = EditFrameCases();
  TForm* form = Test.NewForm(20, 20, 4 * 110 + 10, int(cases.size() + 3) / 4 * 40 + 10);
  form->SetColor(EditFrameFormColor);
  std::vector<T*> edits;
  for (size_t i = 0; i < cases.size(); ++i) {
    const int x = 10 + int(i % 4) * 110, y = 10 + int(i / 4) * 40;
    T* e = Test.template NewEdit<T>(form, "E" + std::to_string(i), Bounds(x, y, 100, 30));
    ApplyEditFrameCase(e, cases[i]);
    edits.push_back(e);
  }
  form->Show();
  Test.PumpMessages();
  for (size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].Focused) continue;
    SCOPED_TRACE(EditFrameCaseName(cases[i]));
    ASSERT_FALSE(edits[i]->IsFocused());
    ExpectEditFrame(form, edits[i], cases[i], Buttons);
  }
  // The pointer over a hot-tracked editor lights its frame as the focus does.
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].Focused || !cases[i].HotTrack) continue;
    SCOPED_TRACE(EditFrameCaseName(cases[i]) + " (hot, by the pointer)");
    const TPoint p = edits[i]->ClientToScreen(Point(edits[i]->Width() / 2, 3));
    InjectMouse(p.X, p.Y);
    Test.PumpMessages();
    ASSERT_FALSE(edits[i]->IsFocused());
    ExpectEditFrame(form, edits[i], cases[i], Buttons);
  }
  InjectMouse(790, 590);
  Test.PumpMessages();
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].Focused) continue;
    SCOPED_TRACE(EditFrameCaseName(cases[i]));
    edits[i]->SetFocus();
    Test.PumpMessages();
    ASSERT_TRUE(edits[i]->IsFocused());
    // The caret stands just inside the frame at the left: hidden, the left side reads the frame.
    HideCaret(GetFocus());
    Test.PumpMessages();
    ExpectEditFrame(form, edits[i], cases[i], Buttons);
  }
}
