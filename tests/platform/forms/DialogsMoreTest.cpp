// The colour, font and picture dialogs: answered by the dialog script, and run as the own forms
// driven by injected input and by steps on their controls.

#include <filesystem>

#include "FormsTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Dialogs_internal.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ExtDlgs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {
// The scripts and the idle handler are application-wide, so whatever a test installs would answer
// the dialogs of the next one. TearDown therefore clears them before the base class takes its own
// state down.
class DialogsMoreTest : public FormsTest {
protected:
  // The idle event holds the address of this member, so it has to live as long as the handler is
  // installed. A local in Drive would be gone before Execute runs the first step.
  TIdleScript Steps;
  void TearDown() override {
    Application->SetOnIdle(nullptr);
    SetDialogScript(nullptr);
    SetFileDialogScript(nullptr);
    // Taking the record empties it. The result is dropped on purpose, so that a later test counts
    // its own dialogs only.
    TakeShownDialogs();
    FormsTest::TearDown();
  }
  // Runs the steps on the modal form that Run opens.
  void Drive(std::vector<std::function<void()>> S) {
    // Call this before Execute: a modal dialog does not return until it closes, so its steps have
    // to be waiting beforehand. The callers begin with an empty step, which uses up one turn
    // before the form is touched.
    Steps.Steps = std::move(S);
    Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&Steps));
  }
  static TCustomForm* Modal() { return Screen->ActiveForm(); }
  // Finds a control by component name and type. A missing part and one of another type both give
  // null and a recorded failure, but the step goes on, because EXPECT does not return.
  template <class T> static T* Part(const char* Name) {
    TCustomForm* f = Modal();
    auto* c = f ? dynamic_cast<T*>(f->FindComponent(Name)) : nullptr;
    EXPECT_TRUE(c) << Name;
    return c;
  }
  // R is in the client coordinates of C. The middle is taken there and then mapped to the screen:
  // a rectangle of 0, 0, 75, 25 is clicked at 37, 12 from the control's corner.
  static void ClickAt(TControl* C, TRect R) {
    TPoint p = C->ClientToScreen(Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
  }
};

// Makes a copy, so that lines read from a list box keep their values when the form fills the same
// list again.
Lines ToLines(TStrings* S) {
  Lines l;
  for (int i = 0; i < S->Count(); ++i) l.push_back(S->Strings(i));
  return l;
}
} // namespace

TEST_F(DialogsMoreTest, ColorDialogAnswersThroughTheScriptAndKeepsItsColourOnCancel) {
  TColorDialog d(nullptr);
  d.SetColor(clBlue);
  // The script captures this by reference. Changing it between the two runs turns the same script
  // from OK into Cancel.
  TModalResult answer = mrOk;
  SetDialogScript([&](const TDialogRequest& R) {
    auto* cd = dynamic_cast<TColorDialog*>(R.Dialog);
    EXPECT_TRUE(cd);
    if (cd) cd->SetColor(clRed);
    return answer;
  });
  // Empties the record first, so the single entry expected below can only come from this Execute.
  TakeShownDialogs();
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.Color(), clRed);
  auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Caption, "Color");
  EXPECT_EQ(shown[0].Dialog, &d);
  // Cancelled, the dialog keeps the colour it had, whatever was chosen meanwhile.
  answer = mrCancel;
  // Green differs from both the starting blue and the red the script sets, so finding it after the
  // cancelled run proves that the value from just before Execute came back.
  d.SetColor(clGreen);
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.Color(), clGreen);
}

TEST_F(DialogsMoreTest, CustomColorsRoundTripAndInvalidEntriesAreIgnored) {
  struct Case {
    const char* Line;
    int Cell;         // -1: the line is ignored
    const char* Kept; // the cell's line after OK
  };
  // The letter picks the cell, counted from A as 0: P is 15, the last one, and Q would be 16.
  // Upper and lower case are equal on input, while the lines written back use capitals.
  const Case cases[] = {
      {"ColorA=FF0000", 0, "ColorA=FF0000"},
      {"ColorB=00ff80", 1, "ColorB=00FF80"},
      {"colorc=123456", 2, "ColorC=123456"},
      {"ColorP=0000FF", 15, "ColorP=0000FF"},
      {"ColorQ=FF0000", -1, nullptr}, // no 17th cell
      {"ColorX=FF0000", -1, nullptr},
      {"ColorD=GG0000", -1, "ColorD=FFFFFF"},  // not hexadecimal
      {"ColorE=12345", -1, "ColorE=FFFFFF"},   // too short
      {"ColorF=1234567", -1, "ColorF=FFFFFF"}, // too long
      {"ColorG", -1, "ColorG=FFFFFF"},
      {"Colour=FF0000", -1, nullptr},
  };
  TColorDialog d(nullptr);
  for (const Case& c : cases) d.CustomColors()->Add(c.Line);
  // Left uninitialised because GetCustomCells fills the whole array. Cell 7 has no line in the
  // list and still reads white below.
  TColor cells[MaxCustomColors];
  d.GetCustomCells(cells);
  // The text gives red first, while RGB puts red in the lowest byte. Going through RGB compares
  // the right channels: FF0000 is the number 0x0000FF as a TColor.
  EXPECT_EQ(cells[0], TColor(RGB(0xFF, 0, 0)));
  EXPECT_EQ(cells[1], TColor(RGB(0, 0xFF, 0x80)));
  EXPECT_EQ(cells[2], TColor(RGB(0x12, 0x34, 0x56)));
  EXPECT_EQ(cells[15], TColor(RGB(0, 0, 0xFF)));
  for (int i : {3, 4, 5, 6, 7}) EXPECT_EQ(cells[i], clWhite) << i;

  // OK rewrites the list from the cells: 16 lines, whatever was there before. The eleven lines
  // added above thus shrink to five changed by valid or refused values and the rest at white.
  SetDialogScript([](const TDialogRequest&) { return mrOk; });
  ASSERT_TRUE(d.Execute());
  Lines after = ToLines(d.CustomColors());
  ASSERT_EQ(after.size(), size_t(MaxCustomColors));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // A row without a kept line names no cell. That its line is gone follows from the list holding
    // exactly one line per cell.
    if (!c.Kept) continue;
    EXPECT_NE(std::find(after.begin(), after.end(), c.Kept), after.end());
  }
  EXPECT_EQ(after[7], "ColorH=FFFFFF");
  // Written and read again, the list stays the same.
  TColorDialog again(nullptr);
  // Feeds the written lines to a second dialog and compares the cells, which shows that the
  // written form can be read back without loss.
  again.SetCustomColors(d.CustomColors());
  TColor back[MaxCustomColors];
  again.GetCustomCells(back);
  EXPECT_TRUE(std::equal(cells, cells + MaxCustomColors, back));
}

// Buttons that read other captions: the script sees them, the own form shows them on buttons wide
// enough for them, in one row inside the dialog, and each answers its own modal result.
TEST_F(DialogsMoreTest, MessageDialogButtonsReadTheCaptionsGivenForThem) {
  const TMsgDlgButtonCaptions captions = {
      {mbYes, "&Fix"}, {mbNo, "Restore &Original"}, {mbCancel, "Close"}};
  std::vector<TDialogRequest> seen;
  SetDialogScript([&](const TDialogRequest& R) {
    seen.push_back(R);
    return mrNo;
  });
  EXPECT_EQ(MessageDlg("Düzeltilsin mi?"_a, mtWarning, mbYesNoCancel, captions), mrNo);
  // The answer of the script comes back as it is: mrNo is returned although this dialog offers
  // only Yes and Ignore.
  EXPECT_EQ(MessageDlg("Devam?", mtWarning, {mbYes, mbIgnore}, {{mbYes, "&Fix"}}), mrNo);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Caption, "Warning");
  EXPECT_EQ(seen[0].Buttons, mbYesNoCancel);
  EXPECT_EQ(seen[0].ButtonCaption(mbYes), "&Fix");
  EXPECT_EQ(seen[0].ButtonCaption(mbNo), "Restore &Original");
  EXPECT_EQ(seen[0].ButtonCaption(mbCancel), "Close");
  EXPECT_EQ(seen[1].ButtonCaption(mbYes), "&Fix");
  EXPECT_EQ(seen[1].ButtonCaption(mbIgnore), "&Ignore") << "a button not named keeps its own";
  EXPECT_EQ(TDialogRequest{}.ButtonCaption(mbNoToAll), "N&o to All");
  // With a script installed no form would open. Taking it away lets the next MessageDlg build its
  // own form for the steps to measure.
  SetDialogScript(nullptr);

  struct TShown {
    AnsiString Caption;
    TRect Bounds;
    int TextWidth;
  };
  // Caption, bounds and text width are copied while the form is open, because the checks run after
  // MessageDlg has closed it.
  std::vector<TShown> shown;
  TRect client;
  Drive({[] {},
         [&] {
           TCustomForm* f = Modal();
           if (!f) return;
           client = f->ClientRect();
           for (const char* name : {"Yes", "No", "Cancel"}) {
             auto* b = Part<TButton>(name);
             if (!b) continue;
             AnsiString plain = b->Caption();
             // The ampersand marks the access key and is not drawn as a character, so it must not
             // count in the measured width.
             std::erase(plain, '&');
             // The text is measured in the font of the button. The canvas may hold another font,
             // and the width would then say nothing about the room needed.
             f->Canvas()->SetFont(b->Font());
             shown.push_back({b->Caption(), b->BoundsRect(), f->Canvas()->TextWidth(plain)});
           }
         },
         [this] {
           auto* no = Part<TButton>("No");
           if (no) ClickAt(no, no->ClientRect());
         }});
  EXPECT_EQ(MessageDlg("Düzeltilsin mi?"_a, mtWarning, mbYesNoCancel, captions), mrNo);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Caption, "&Fix");
  EXPECT_EQ(shown[1].Caption, "Restore &Original");
  EXPECT_EQ(shown[2].Caption, "Close");
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(shown[i].Caption);
    // The button must leave 16 pixels beside its text: a caption 100 pixels wide needs a button of
    // at least 116. Short captions fall under the minimum of 75 checked next.
    EXPECT_GE(shown[i].Bounds.Width(), shown[i].TextWidth + 16) << "room for the caption";
    EXPECT_GE(shown[i].Bounds.Width(), 75);
    EXPECT_GE(shown[i].Bounds.Left, client.Left + 12);
    EXPECT_LE(shown[i].Bounds.Right, client.Right - 12);
    // The first button has no left neighbour, so the gap of 8 pixels and the common top are
    // checked from the second one on.
    if (i > 0) {
      EXPECT_GE(shown[i].Bounds.Left, shown[i - 1].Bounds.Right + 8) << "apart";
      EXPECT_EQ(shown[i].Bounds.Top, shown[0].Bounds.Top) << "one row";
    }
  }
  EXPECT_GT(shown[1].Bounds.Width(), 75) << "the long caption widens its button";
}

TEST_F(DialogsMoreTest, ColorDialogFormChoosesABasicCellByMouseAndOk) {
  TColorDialog d(nullptr);
  d.SetColor(clBlack);
  // Cell 8 is the first of the second row: pure red.
  Drive({[] {},
         [this] {
           auto* cells = Part<TWinControl>("BasicColors");
           // ColorCellRect gives the cell in the coordinates of the cell control, which is what
           // ClickAt expects. The form draws no separate control per cell, so the mouse position
           // alone decides the colour.
           if (cells) ClickAt(cells, detail::ColorCellRect(8));
         },
         [this] {
           auto* ok = Part<TButton>("OkButton");
           if (ok) ClickAt(ok, ok->ClientRect());
         }});
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.Color(), TColor(RGB(0xFF, 0, 0)));
  // Ties the index to the table: should the palette be reordered, this line tells a wrong table
  // from a wrong click.
  EXPECT_EQ(BasicDialogColors[8], TColor(RGB(0xFF, 0, 0)));
  // OK writes all 16 custom cells back.
  EXPECT_EQ(d.CustomColors()->Count(), MaxCustomColors);
}

TEST_F(DialogsMoreTest, ColorDialogFullOpenTakesRgbAndHslAndAddsACustomColour) {
  TColorDialog d(nullptr);
  d.SetOptions({cdFullOpen});
  d.SetColor(clWhite);
  AnsiString hueAfterRgb;
  Drive({[] {},
         [] {
           // The three edits are set in one step and the hue is read in the next. By then the form
           // must have worked out hue, luminosity and saturation from 10, 20, 30.
           Part<TEdit>("RedEdit")->SetText("10");
           Part<TEdit>("GreenEdit")->SetText("20");
           Part<TEdit>("BlueEdit")->SetText("30");
         },
         [&] {
           hueAfterRgb = Part<TEdit>("HueEdit")->Text();
           // Add has to come before the luminosity is changed. It stores the current colour in the
           // first custom cell, and after the next line that colour would be white.
           Part<TButton>("AddButton")->Click();
           // Luminosity 240 is white whatever the hue: typed in the HSL edits.
           Part<TEdit>("LumEdit")->SetText("240");
         },
         [&] {
           EXPECT_EQ(Part<TEdit>("RedEdit")->Text(), "255");
           EXPECT_EQ(Part<TEdit>("BlueEdit")->Text(), "255");
           // Saturation 0 makes the colour grey, so only the luminosity counts: 60 of 240 is 60 *
           // 255 / 240 = 63.75, rounded to 64 for each channel.
           Part<TEdit>("LumEdit")->SetText("60");
           Part<TEdit>("SatEdit")->SetText("0");
           Part<TButton>("OkButton")->Click();
         }});
  ASSERT_TRUE(d.Execute());
  Word h, l, s;
  ColorRGBToHLS(TColor(RGB(10, 20, 30)), h, l, s);
  // The expected hue comes from the same conversion routine, so this checks the wiring of the
  // edits. The numbers of the conversion itself are checked in the next test.
  EXPECT_EQ(hueAfterRgb, IntToStr(h));
  // The bytes of 10, 20 and 30 are 0A, 14 and 1E, written red first.
  EXPECT_EQ(d.CustomColors()->Strings(0), "ColorA=0A141E");
  EXPECT_EQ(d.Color(), TColor(RGB(64, 64, 64))); // grey of luminosity 60
}

TEST_F(DialogsMoreTest, HueLuminositySaturationOnTheDialogScale) {
  struct Case {
    DWORD Rgb;
    int H, L, S;
  };
  // A full turn of hue is 240, which puts green at 80, blue at 160 and yellow at 40. Luminosity is
  // the mean of the largest and smallest channel: for 0x800000 that is 64 of 255, or 60 of 240.
  // Greys have no hue of their own and report 160.
  const Case cases[] = {
      {0xFF0000, 0, 120, 240},  {0x00FF00, 80, 120, 240}, {0x0000FF, 160, 120, 240},
      {0xFFFFFF, 160, 240, 0},  {0x000000, 160, 0, 0},    {0x808080, 160, 120, 0},
      {0xFFFF00, 40, 120, 240}, {0x800000, 0, 60, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rgb);
    // The table writes colours as 0xRRGGBB, while RGB packs red lowest. The bytes are therefore
    // taken apart and packed again instead of being cast as a whole.
    TColor col = TColor(RGB(Byte(c.Rgb >> 16), Byte(c.Rgb >> 8), Byte(c.Rgb)));
    Word h, l, s;
    ColorRGBToHLS(col, h, l, s);
    EXPECT_EQ(int(h), c.H);
    EXPECT_EQ(int(l), c.L);
    EXPECT_EQ(int(s), c.S);
    EXPECT_EQ(ColorHLSToRGB(h, l, s), col);
  }
  // Every basic colour comes back within the rounding of the 240 scale.
  for (TColor c : BasicDialogColors) {
    Word h, l, s;
    ColorRGBToHLS(c, h, l, s);
    COLORREF a = COLORREF(c), b = COLORREF(ColorHLSToRGB(h, l, s));
    // The scale has 240 steps for 255, so one step is a little more than one channel level and
    // exact equality cannot be asked for. The difference may be negative, hence the absolute
    // value.
    EXPECT_LE(std::abs(GetRValue(a) - GetRValue(b)), 2) << std::hex << c;
    EXPECT_LE(std::abs(GetGValue(a) - GetGValue(b)), 2) << std::hex << c;
    EXPECT_LE(std::abs(GetBValue(a) - GetBValue(b)), 2) << std::hex << c;
  }
  // A system colour is taken as what it shows.
  Word h1, l1, s1, h2, l2, s2;
  // A system colour constant is an index, not channel values. Converting it directly must give the
  // luminosity of the colour that ColorToRGB finds for it.
  ColorRGBToHLS(clBtnFace, h1, l1, s1);
  ColorRGBToHLS(TColor(ColorToRGB(clBtnFace)), h2, l2, s2);
  EXPECT_EQ(l1, l2);
}

TEST_F(DialogsMoreTest, FontDialogResultIsAppliedAndLimitsRefuseOtherSizes) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* label = Add<TLabel>(f, "L", Bounds(5, 5, 100, 20));
  TFontDialog d(nullptr);
  d.Font()->Assign(label->Font());
  // Plays the user by changing the font of the dialog while it is up. The same script also
  // receives the warning raised further down, where the cast gives null.
  SetDialogScript([](const TDialogRequest& R) {
    auto* fd = dynamic_cast<TFontDialog*>(R.Dialog);
    if (!fd) return mrOk; // a warning of the dialog
    fd->Font()->SetName("Times New Roman");
    fd->Font()->SetSize(14);
    fd->Font()->SetStyle({fsBold, fsUnderline});
    fd->Font()->SetColor(clNavy);
    return mrOk;
  });
  TakeShownDialogs();
  ASSERT_TRUE(d.Execute());
  // The dialog changes its own Font only. The label takes the result through this Assign.
  label->Font()->Assign(d.Font());
  EXPECT_EQ(label->Font()->Name(), "Times New Roman");
  EXPECT_EQ(label->Font()->Size(), 14);
  EXPECT_EQ(label->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(label->Font()->Color(), clNavy);
  EXPECT_EQ(TakeShownDialogs().size(), 1u);

  // Under fdLimitSize the scripted 14 is refused: a warning, nothing chosen, Font as it was.
  d.Font()->SetSize(10);
  d.Font()->SetName("Arial");
  d.SetOptions({fdEffects, fdLimitSize});
  d.SetMinFontSize(8);
  d.SetMaxFontSize(12);
  // The script answers OK, yet Execute is false, since 14 lies above the maximum of 12. The record
  // then holds the font dialog first and its warning second.
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.Font()->Size(), 10);
  EXPECT_EQ(d.Font()->Name(), "Arial");
  auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text, "Size must be between 8 and 12 points.");
  EXPECT_EQ(shown[1].DlgType, mtWarning);
}

TEST_F(DialogsMoreTest, FontDialogFormOffersTheDeviceFacesAndChecksTheSize) {
  TFontDialog d(nullptr);
  struct Case {
    TFontDialogDevice Device;
    const char* Has;
    const char* HasNot;
  };
  const Case cases[] = {
      {fdScreen, "MS Sans Serif", "Georgia"},
      {fdPrinter, "Georgia", nullptr},
      {fdBoth, "Georgia", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Device));
    d.SetDevice(c.Device);
    // A fresh list for each device, so that no face of the previous row can satisfy the check.
    TStringList faces;
    d.GetFaceNames(&faces);
    EXPECT_GE(faces.IndexOf(c.Has), 0);
    if (c.HasNot) {
      EXPECT_LT(faces.IndexOf(c.HasNot), 0);
    }
    // Each face must be strictly less than its follower. That proves the order without regard to
    // case and also that no face is listed twice.
    for (int i = 1; i < faces.Count(); ++i)
      EXPECT_LT(CompareText(faces.Strings(i - 1), faces.Strings(i)), 0);
  }

  // The form: a size past the limit is refused with a warning and the form stays; then a
  // valid choice with effects is taken, Apply first.
  d.SetDevice(fdBoth);
  d.SetOptions({fdEffects, fdLimitSize, fdApplyButton});
  d.SetMinFontSize(8);
  d.SetMaxFontSize(20);
  d.Font()->SetName("Arial");
  d.Font()->SetSize(10);
  // Reads the name from the sender when Apply fires, so the log shows that Font already holds the
  // choice at that moment and not only after OK.
  struct Applied : TObject {
    Lines Log;
    void OnApply(TObject* S, HWND) { Log.push_back(static_cast<TFontDialog*>(S)->Font()->Name()); }
  } applied;
  d.SetOnApply(MakeEvent<&Applied::OnApply>(&applied));
  // The two kinds of request are told apart by Dialog: mrNone lets the font form open for the
  // steps, while the warning, which has no dialog object, is answered with OK.
  SetDialogScript([](const TDialogRequest& R) { return R.Dialog ? mrNone : mrOk; });
  TakeShownDialogs();
  Drive({[] {},
         [] {
           EXPECT_EQ(Part<TComboBox>("FaceCombo")->Text(), "Arial");
           EXPECT_LT(Part<TComboBox>("SizeCombo")->Items()->IndexOf("22"), 0); // past the limit
           // The size list stops at the limit, but the edit part accepts free text. The value 30
           // exceeds 20, so OK must warn and leave the form open for the next step.
           Part<TComboBox>("SizeCombo")->SetText("30");
           Part<TButton>("OkButton")->Click();
         },
         [] {
           EXPECT_TRUE(Modal() && Modal()->FindComponent("FaceCombo")); // still open
           Part<TComboBox>("FaceCombo")->SetText("Courier New");
           Part<TComboBox>("SizeCombo")->SetText("16");
           // Entry 3 is bold italic. The strike-out box adds to it, which gives the three styles
           // expected after OK.
           Part<TComboBox>("StyleCombo")->SetItemIndex(3);
           Part<TCheckBox>("StrikeOutCheck")->SetChecked(true);
           Part<TComboBox>("ColorCombo")->SetItemIndex(9); // Red
           Part<TButton>("ApplyButton")->Click();
         },
         [] { Part<TButton>("OkButton")->Click(); }});
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.Font()->Name(), "Courier New");
  EXPECT_EQ(d.Font()->Size(), 16);
  EXPECT_EQ(d.Font()->Style(), (TFontStyles{fsBold, fsItalic, fsStrikeOut}));
  EXPECT_EQ(d.Font()->Color(), clRed);
  EXPECT_EQ(applied.Log, Lines{"Courier New"});
  auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 2u); // the font dialog and the size warning
  EXPECT_EQ(shown[1].Text, "Size must be between 8 and 20 points.");
}

TEST_F(DialogsMoreTest, PictureDialogsFilterByTheRegisteredFormatsAndPreviewTheFile) {
  AnsiString filter = GraphicFilter(TGraphic::StaticClass());
  // Only the first five characters are compared, because what follows depends on the registered
  // formats.
  EXPECT_EQ(filter.compare(0, 5, "All ("), 0);
  EXPECT_NE(filter.find("*.bmp"), AnsiString::npos);
  EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp");
  EXPECT_EQ(GraphicFileMask(TBitmap::StaticClass()), "*.bmp");
  EXPECT_EQ(GraphicExtension(TStringList::StaticClass()), ""); // no picture class

  TempDir dir;
  std::string pic = dir.File("logo.bmp");
  {
    // The inner block ends the bitmap's life once the file is written, so the preview below has
    // just the file to read from.
    TBitmap b;
    b.SetSize(24, 16);
    b.SaveToFile(pic);
  }
  std::string text = dir.File("notes.bmp");
  // The name fits the bitmap mask but the content does not load, so PreviewFile has to judge the
  // file by reading it.
  WriteFileBytes(text, "not a picture");
  TOpenPictureDialog d(nullptr);
  EXPECT_EQ(d.Filter(), filter);
  struct Case {
    std::string File;
    bool Ok;
    int W, H;
  };
  // The good picture comes first on purpose: the 0 by 0 expected in the next rows then shows that
  // a failed preview clears the earlier 24 by 16 one.
  const Case cases[] = {
      {pic, true, 24, 16}, {text, false, 0, 0}, {dir.File("missing.bmp"), false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    EXPECT_EQ(d.PreviewFile(c.File), c.Ok);
    EXPECT_EQ(d.ImagePicture()->Width(), c.W);
    EXPECT_EQ(d.ImagePicture()->Height(), c.H);
  }

  // The own form previews what the name edit holds.
  AnsiString sizeShown;
  int previewWidth = -1;
  Drive({[] {},
         [&] {
           TCustomForm* f = Modal();
           // A failed ASSERT inside a step leaves only this lambda. The test body carries on, so
           // its later checks still run.
           ASSERT_TRUE(f);
           TEdit* edit = nullptr;
           for (int i = 0; i < f->ComponentCount(); ++i)
             if (auto* e = dynamic_cast<TEdit*>(f->Components(i))) edit = e;
           ASSERT_TRUE(edit);
           // Setting the text must update the preview at once, since picture and size label are
           // read in the same step. Enter then accepts the dialog.
           edit->SetText(pic);
           previewWidth = Part<TImage>("PicturePreview")->Picture()->Width();
           sizeShown = Part<TLabel>("PictureSize")->Caption();
           InjectKeyPress(VK_RETURN);
         }});
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), pic);
  EXPECT_EQ(previewWidth, 24);
  EXPECT_EQ(sizeShown, "(24 x 16)");

  // Scripted like any file dialog; the save dialog asks before replacing.
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    Name = pic;
    return true;
  });
  // No is the answer to the question about replacing, so the save dialog returns false. The open
  // dialog given the same existing file asks nothing and succeeds.
  SetDialogScript([](const TDialogRequest&) { return mrNo; });
  TSavePictureDialog s(nullptr);
  s.SetOptions({ofOverwritePrompt});
  EXPECT_FALSE(s.Execute());
  EXPECT_TRUE(d.Execute());
}

namespace {

TEST(FileDialogTypes, TheFilterGivesDescriptionsAndMasksMatchedInAnyCase) {
  // Descriptions and masks alternate between the bars. One entry may hold several masks, and the
  // blank after the semicolon does not become part of the second.
  const auto types =
      detail::ParseFileFilter("PDF Files (*.pdf)|*.pdf|Pictures|*.bmp; *.png|All|*.*");
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(types[0].Description, "PDF Files (*.pdf)");
  EXPECT_EQ(types[1].Masks, (std::vector<AnsiString>{"*.bmp", "*.png"}));
  // The last row has a name without a dot: *.* must accept it too, although the mask contains one.
  const struct {
    size_t Type;
    const char* Name;
    bool Matches;
  } cases[] = {{0, "rapor.pdf", true}, {0, "RAPOR.PDF", true}, {0, "rapor.prn", false},
               {1, "logo.png", true},  {1, "logo.pdf", false}, {2, "anything", true}};
  for (const auto& c : cases)
    EXPECT_EQ(detail::FileTypeMatches(types[c.Type], c.Name), c.Matches) << c.Name;
  EXPECT_TRUE(detail::ParseFileFilter("").empty());
}

// The own save form: it shows the offered file's folder with its subfolders and the files of the
// chosen type; a subfolder is entered by a double click and left with Up; a name typed there
// lies in that folder; the type chosen comes back as FilterIndex; replacing a file is asked.
TEST_F(DialogsMoreTest, TheOwnSaveFormWalksFoldersFiltersByTypeAndAsksBeforeReplacing) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("arsiv"));
  WriteFileBytes(dir.File("eski.pdf"), "x");
  WriteFileBytes(dir.File("notlar.txt"), "x");
  WriteFileBytes(dir.File("arsiv/ocak.pdf"), "x");
  TSaveDialog d(nullptr);
  d.SetTitle("Save Print Output As");
  d.SetFilter("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*");
  d.SetDefaultExt("pdf");
  d.SetOptions({ofOverwritePrompt});
  // The offered name carries the full path, and its folder is where the form starts.
  d.SetFileName(dir.File("Untitled").c_str());
  Lines first, all, inside;
  AnsiString folderShown, nameShown, caption;
  Drive({[] {},
         [&] {
           TCustomForm* f = Modal();
           ASSERT_TRUE(f);
           caption = f->Caption();
           folderShown = Part<TLabel>("FolderPath")->Caption();
           TListBox* list = Part<TListBox>("FolderList");
           first = ToLines(list->Items());
           TComboBox* type = Part<TComboBox>("FileType");
           // The step sets the index and then calls the handler itself, in the way a choice by the
           // user would. The list is read again only after that.
           type->SetItemIndex(1);
           type->OnChange()(type);
           all = ToLines(list->Items());
           // Folders are listed before files, so index 0 is the subfolder here and, once inside
           // it, the only file.
           list->SetItemIndex(0); // "arsiv/"
           list->OnDblClick()(list);
           inside = ToLines(list->Items());
           list->SetItemIndex(0); // "ocak.pdf"
           list->OnClick()(list);
           TEdit* name = nullptr;
           for (int i = 0; i < f->ComponentCount(); ++i)
             if (auto* e = dynamic_cast<TEdit*>(f->Components(i))) name = e;
           ASSERT_TRUE(name);
           nameShown = name->Text();
           // Replaces the name the click has put there. It has no extension and takes pdf, the
           // default one. No such file exists yet, so the overwrite prompt stays silent.
           name->SetText("subat");
           InjectKeyPress(VK_RETURN);
         }});
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(caption, "Save Print Output As");
  EXPECT_EQ(folderShown, ExcludeTrailingPathDelimiter(dir.Path().c_str()));
  EXPECT_EQ(first, (Lines{"arsiv/", "eski.pdf"})) << "folders, then the PDF files";
  EXPECT_EQ(all, (Lines{"arsiv/", "eski.pdf", "notlar.txt"}));
  EXPECT_EQ(inside, (Lines{"ocak.pdf"}));
  EXPECT_EQ(nameShown, "ocak.pdf");
  EXPECT_EQ(d.FileName(), dir.File("arsiv/subat.pdf")) << "in the folder shown, with its type";
  // FilterIndex counts from 1, so entry 1 of the type list comes back as 2.
  EXPECT_EQ(d.FilterIndex(), 2);

  // An existing file: the question; No keeps it.
  SetDialogScript([](const TDialogRequest&) { return mrNo; });
  d.SetFileName(dir.File("eski.pdf").c_str());
  TIdleScript again; // a script of its own: a script's steps run once
  again.Steps = {[] {}, [] { InjectKeyPress(VK_RETURN); }};
  Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&again));
  EXPECT_FALSE(d.Execute());
  // Nothing was taken from the record since the test began, and still it holds one entry: the
  // question. The two save forms themselves leave none.
  const auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].Text.find("already exists"), AnsiString::npos);
}

} // namespace
