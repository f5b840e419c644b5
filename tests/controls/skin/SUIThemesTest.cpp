// Theme files, the theme component and the built-in looks. The fixtures are written by
// data/make_theme_files.py from the format's description, not by any code of ours.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "SkinTestSupport.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIComboBox.h"
#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIThemeFile.h"
#include "controls/skin/SUIThemes.h"
#include "controls/skin/SUITitleBar.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests theme values from the file up to the controls, and the built-in looks that stand in when
// no file is loaded. TsuiThemeFileReader parses a file and answers by name; TsuiFileTheme wraps a
// reader, answers by numeric key and has the controls that use it reapply their look. Controls ask
// it when their style is FromThemeFile and get DeepBlue until a file has loaded. Both fixtures
// generate the theme files afresh into a temporary folder for each test, while the BuiltInLooks
// tests need no files.
class ThemeFileTest : public ::testing::Test {
protected:
  TempDir Dir;
  void SetUp() override {
    // The script path is relative, so the tests must run from the folder that holds data. If the
    // script fails, the ASSERT in SetUp keeps the test body from running.
    const std::string cmd = "python3 data/make_theme_files.py '" + Dir.Path() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  AnsiString Fixture(const char* Name) const { return Dir.File(Name); }
};

TEST_F(ThemeFileTest, ReaderTakesEveryValueKindByNameWhateverTheLetterCase) {
  TsuiThemeFileReader r(Fixture("values.theme"));
  EXPECT_EQ(r.GetInt("ControlBorderColor"), 0x123456);
  EXPECT_EQ(r.GetInt("formminwidthint"), -7);
  EXPECT_TRUE(r.GetBool("BUTTONTRANSPARENTBOOL"));
  EXPECT_EQ(r.GetString("Comment"), "plain text");
  EXPECT_EQ(r.StringCount(), 1);
  TMemoryStream* image = r.GetImage("ButtonImage");
  // This is an ASSERT because the bitmap is loaded through the pointer just below.
  ASSERT_TRUE(image);
  TBitmap b;
  b.LoadFromStream(image);
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Height(), 4);
  EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(2, 2)), COLORREF(RGB(10, 200, 30)));
  // A second request gets the stream rewound again.
  EXPECT_EQ(r.GetImage("buttonimage")->Position(), 0);
  // Absent names and unknown kinds.
  EXPECT_EQ(r.GetInt("Missing"), -1);
  EXPECT_FALSE(r.GetBool("Missing"));
  EXPECT_EQ(r.GetImage("Missing"), nullptr);
  EXPECT_EQ(r.GetInt("Odd"), -1);
  EXPECT_EQ(r.GetInt("closing"), -1); // the closing entry's data are not read
}

TEST_F(ThemeFileTest, NamesAreCutAt64CharactersAndTheFirstOfADuplicateWins) {
  TsuiThemeFileReader r(Fixture("names.theme"));
  EXPECT_EQ(r.GetInt(AnsiString(64, 'n')), 64);
  EXPECT_EQ(r.GetInt("ControlBorderColor"), 1);
  EXPECT_FALSE(r.GetBool("ButtonTransparentBool"));
  // The two are the 64-letter name and ControlBorderColor, so the duplicate adds no entry of its
  // own.
  EXPECT_EQ(r.IntCount(), 2);

  TsuiThemeFileReader empty(Fixture("empty.theme"));
  // An empty file is valid: the reader is built without throwing and holds no entries.
  EXPECT_EQ(empty.IntCount() + empty.BoolCount() + empty.ImageCount() + empty.StringCount(), 0);
}

TEST_F(ThemeFileTest, MalformedFilesAreRefusedAndChangeNothingLoaded) {
  for (const char* name : {"header32.theme", "intlength.theme", "boollength.theme", "loop.theme",
                           "short.theme", "hugelength.theme"}) {
    SCOPED_TRACE(name);
    // Parsing happens in the constructor, so a malformed file never yields a reader object.
    EXPECT_THROW(TsuiThemeFileReader r(Fixture(name)), EsuiThemeFile);
    TsuiFileTheme theme(nullptr);
    theme.SetThemeFile(Fixture("values.theme"));
    ASSERT_TRUE(theme.IsLoaded());
    // The component swallows the error that the reader raised above; an exception escaping here
    // would fail the test. The path, the flag and the values all stay those of the earlier file.
    theme.SetThemeFile(Fixture(name));
    EXPECT_TRUE(theme.IsLoaded());
    EXPECT_EQ(theme.ThemeFile(), Fixture("values.theme"));
    EXPECT_EQ(theme.GetColor(SUI_THEME::CONTROL_BORDER_COLOR), TColor(0x123456));
  }
}

TEST_F(ThemeFileTest, ThemeComponentAnswersByKeyAndKeepsItsStateForMissingFiles) {
  TsuiFileTheme theme(nullptr);
  EXPECT_FALSE(theme.IsLoaded());
  EXPECT_EQ(theme.GetInt(13), 0); // no reader: 0 and false
  EXPECT_FALSE(theme.GetBool(2));
  theme.SetThemeFile(Fixture("values.theme"));
  EXPECT_TRUE(theme.IsLoaded());
  // Key 13 is the number for the name FormMinWidthInt, and key 2 the one for
  // ButtonTransparentBool; the component turns keys into names for the reader.
  EXPECT_EQ(theme.GetInt(13), -7);
  EXPECT_TRUE(theme.GetBool(2));
  EXPECT_EQ(theme.GetInt(9), -1); // absent at the reader
  TBitmap part;
  // Piece 2 of 3 from the 6 x 4 picture: 6 / 3 = 2 wide, at full height.
  theme.GetBitmapPart(SUI_THEME::BUTTON_IMAGE, &part, 2, 3);
  EXPECT_EQ(part.Width(), 2);
  EXPECT_EQ(part.Height(), 4);

  // A file that does not exist raises nothing and leaves the loaded theme in place, unlike one
  // that exists but cannot be read.
  theme.SetThemeFile(Fixture("nowhere.theme"));
  EXPECT_EQ(theme.ThemeFile(), Fixture("values.theme"));
  EXPECT_TRUE(theme.IsLoaded());

  // An empty chain loads (the flag is set) and answers the reader's neutral values.
  theme.SetThemeFile(Fixture("empty.theme"));
  EXPECT_TRUE(theme.IsLoaded());
  // -1 comes from a reader that lacks the key, whereas 0 would mean that there is no reader at
  // all.
  EXPECT_EQ(theme.GetInt(13), -1);
  TsuiUIStyle look;
  // Being loaded is enough to select the file, even an empty one, so there is no fallback to a
  // built-in look for single missing values.
  EXPECT_TRUE(UseFileTheme(&theme, FromThemeFile, look));
  TBitmap none;
  ThemeBitmap(&theme, FromThemeFile, SUI_THEME::BUTTON_IMAGE, &none, 1, 3);
  EXPECT_TRUE(none.Empty());
}

TEST_F(ThemeFileTest, UnreadableFileRaisesKeepsThePathAndLeavesNothingLoaded) {
  TsuiFileTheme theme(nullptr);
  theme.SetThemeFile(Fixture("values.theme"));
  // A FIFO under the name is refused at once, never waited on.
  const std::string fifo = Dir.File("fifo.theme");
  ASSERT_EQ(std::system(("mkfifo '" + fifo + "'").c_str()), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, so the refusal has to come
  // before such an open.
  EXPECT_THROW(theme.SetThemeFile(fifo), EFOpenError);
  EXPECT_EQ(theme.ThemeFile(), fifo);
  // The values loaded earlier are gone as well: the new path is kept, but nothing stands behind
  // it.
  EXPECT_FALSE(theme.IsLoaded());
  // Loading again makes the second failure start from a loaded theme too.
  theme.SetThemeFile(Fixture("values.theme"));
  ASSERT_TRUE(theme.IsLoaded());
  const std::string locked = Dir.File("locked.theme");
  WriteFileBytes(locked, ReadFileBytes(Fixture("values.theme")));
  ASSERT_EQ(std::system(("chmod 000 '" + locked + "'").c_str()), 0);
  if (FILE* probe = std::fopen(locked.c_str(), "rb")) { // running as root reads it anyway
    std::fclose(probe);
    GTEST_SKIP() << "the file stays readable for this user";
  }
  EXPECT_THROW(theme.SetThemeFile(locked), Exception);
  EXPECT_EQ(theme.ThemeFile(), locked);
  EXPECT_FALSE(theme.IsLoaded());
  EXPECT_EQ(theme.GetInt(13), 0);
}

TEST_F(ThemeFileTest, AFileNamedOnlyByNameIsFoundBesideTheExecutable) {
  const AnsiString beside = ExtractFilePath(ParamStr(0)) + "skin_beside_test.theme";
  WriteFileBytes(beside, ReadFileBytes(Fixture("beside.theme")));
  TsuiFileTheme theme(nullptr);
  // The folder does not exist, so only the last part of the path can lead to the copy beside the
  // executable.
  theme.SetThemeFile("/no/such/folder/skin_beside_test.theme");
  // The copy is removed before the checks, so the value read below must come from memory.
  // ThemeFile reports the path that was found, not the one asked for.
  std::remove(beside.c_str());
  EXPECT_EQ(theme.ThemeFile(), beside);
  EXPECT_TRUE(theme.IsLoaded());
  EXPECT_EQ(theme.GetInt(13), 321);
}

// A theme component on a form with skinned controls, and the theme-file fixtures.
class ThemedFormTest : public SkinTest {
protected:
  TempDir Dir;
  void SetUp() override {
    const std::string cmd = "python3 data/make_theme_files.py '" + Dir.Path() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // This override replaces the base SetUp, which therefore has to be called here.
    SkinTest::SetUp();
  }
};

TEST_F(ThemedFormTest, LoadingAFileReappliesTheLookOfTheFormsControlsThatUseTheTheme) {
  TForm* f = MakePlainForm(300, 100);
  auto* theme = new TsuiFileTheme(f);
  auto* unused = new TsuiFileTheme(f);
  auto* combo = Add<TsuiComboBox>(f, "Combo", Bounds(0, 0, 100, 21));
  auto* button = Add<TsuiButton>(f, "Button", Bounds(0, 30, 80, 27));
  auto* other = Add<TsuiComboBox>(f, "Other", Bounds(110, 0, 100, 21));
  for (TsuiCustomComboBox* c : {combo, other}) c->SetUIStyle(FromThemeFile);
  button->SetUIStyle(FromThemeFile);
  combo->SetFileTheme(theme);
  button->SetFileTheme(theme);
  // This control also has the FromThemeFile style, but its theme component never loads a file. It
  // shows that a load reaches only the controls tied to that component.
  other->SetFileTheme(unused);
  other->SetBorderColor(TColor(0xABCDEF)); // a control of another theme keeps what it has
  // The component is assigned but has no file yet, so the colour is the DeepBlue one.
  EXPECT_EQ(combo->BorderColor(), BuiltInColor(DeepBlue, SUI_THEME::CONTROL_BORDER_COLOR));
  EXPECT_FALSE(button->Transparent());

  theme->SetThemeFile(Dir.File("values.theme"));
  EXPECT_EQ(combo->BorderColor(), TColor(0x123456));
  EXPECT_TRUE(button->Transparent()); // ButtonTransparentBool of the file
  EXPECT_EQ(other->BorderColor(), TColor(0xABCDEF));

  // A file without values: the controls read the reader's answers for absent keys.
  theme->SetThemeFile(Dir.File("empty.theme"));
  // An absent integer reads as -1, and that value goes into the colour unchanged.
  EXPECT_EQ(combo->BorderColor(), TColor(-1));
  EXPECT_FALSE(button->Transparent());
}

TEST_F(ThemedFormTest, LoadingAFileReappliesTheFormSkinAndItsTitleBar) {
  TForm* f = MakeForm(100, 100, 300, 200, bsSingle);
  auto* theme = new TsuiFileTheme(f);
  auto* skin = new TsuiForm(f);
  skin->SetParent(f);
  skin->SetUIStyle(FromThemeFile);
  skin->SetFileTheme(theme);
  EXPECT_EQ(skin->BorderWidth(), BuiltInInt(DeepBlue, 17));
  theme->SetThemeFile(Dir.File("form.theme"));
  EXPECT_EQ(skin->BorderWidth(), 4);
  EXPECT_EQ(skin->BorderColor(), TColor(0x0000FF));
  EXPECT_EQ(skin->Color(), TColor(0xDDEEFF));
  // The skin hands its theme on to its title bar, so the bar's offset and the form's minimum width
  // come from the file as well.
  EXPECT_EQ(skin->TitleBar()->FileTheme(), theme);
  EXPECT_EQ(skin->TitleBar()->LeftBtnXOffset(), 9);
  EXPECT_EQ(f->Constraints()->MinWidth(), 200);
}

TEST(BuiltInLooks, ValuesOfEveryLookAsTheTablesGiveThem) {
  struct Row {
    int Key;
    int32_t Values[5]; // MacOS .. BlueGlass
  };
  // Colours as 0x00BBGGRR.
  const Row rows[] = {
      {2, {1, 0, 0, 0, 1}},
      {6, {0, 0, 0, 1, 1}},
      {7, {3, 2, 0, 0, 4}},
      {8, {-2, -2, 0, 0, -3}},
      {9, {4, 5, 2, 2, 6}},
      {13, {130, 150, 130, 130, 270}},
      {14, {0, 13, 0, 0, 11}},
      {15, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
      {16, {0x7F7F7F, 0xC82C00, 0, 0, 0}},
      {17, {1, 3, 1, 1, 1}},
      {18, {0xC47339, 0xC66931, 0xA04A44, 0xC4302D, 0xEC5E5E}},
      {19, {0xC47339, 0xEFD3C6, 0xA04A44, 0xC4302D, 0xEC5E5E}},
      {20, {0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
      {21, {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xE7E7E7}},
      {22, {0, 0, 0, 0, 0}},
      {23, {0, 0xCED3D6, 0xCED3D6, 0xCED3D6, 0xCED3D6}},
      {25, {0x7F7F7F, 0x686868, 0, 0, 0}},
      {26, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
      {27, {0, 0xCF4602, 0, 0, 0}},
      {31, {0xC9C9C9, 0xF9F9F9, 0xF5F5F5, 0xF5F5F5, 0xF4F4F4}},
      {35, {0x474747, 0xC66931, 0x474747, 0x474747, 0x474747}},
      {36, {0xEFEFEF, 0xEFD3C6, 0xEFEFEF, 0xEFEFEF, 0xEFEFEF}},
      {37, {0xD8D8D8, 0xE1AC93, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8}},
  };
  for (const Row& row : rows)
    for (int look = MacOS; look <= BlueGlass; ++look) {
      SCOPED_TRACE(testing::Message() << "key " << row.Key << " look " << look);
      TsuiBuiltInKind kind;
      // Looks count from 1 and the columns from 0, so MacOS is Values[0] and BlueGlass, look 5, is
      // Values[4].
      EXPECT_EQ(BuiltInValue(look, row.Key, kind), row.Values[look - 1]);
      EXPECT_EQ(BuiltInValue(look + 128, row.Key, kind), row.Values[look - 1]); // bit 7 ignored
      const int32_t v = row.Values[look - 1];
      // kind was filled in by BuiltInValue and tells which typed accessor must give the same
      // value.
      if (kind == bkColor) {
        EXPECT_EQ(BuiltInColor(look, row.Key), v);
      } else if (kind == bkInteger) {
        EXPECT_EQ(BuiltInInt(look, row.Key), v);
      } else {
        // Any kind other than colour and integer has to be boolean, so a new kind would fail here
        // until it gets a branch.
        EXPECT_EQ(kind, bkBoolean);
        EXPECT_EQ(BuiltInBool(look, row.Key), v != 0);
      }
    }
  // The wrong accessor answers its neutral value; so do unknown looks and keys.
  EXPECT_EQ(BuiltInInt(MacOS, 25), -1);
  EXPECT_EQ(BuiltInColor(MacOS, 13), 0);
  EXPECT_FALSE(BuiltInBool(MacOS, 13));
  // Look 6 is just past BlueGlass, and keys 0 and 43 lie just outside the range 1 to 42.
  EXPECT_EQ(BuiltInInt(6, 13), -1);
  EXPECT_EQ(BuiltInInt(MacOS, 43), -1);
  EXPECT_EQ(BuiltInInt(MacOS, 0), -1);
  EXPECT_STREQ(ThemeKeyName(1), "ButtonImage");
  EXPECT_STREQ(ThemeKeyName(42), "SideChannelBarImage");
}

TEST(BuiltInLooks, PicturesHaveTheSizesTheControlsLayOutBy) {
  struct Row {
    int Key;
    TSize Sizes[5];
  };
  // Many pictures are strips of equal pieces, so a width must divide by the piece count. Key 5 is
  // cut into 18 by the title bar: 306 / 18 = 17 for MacOS and 378 / 18 = 21 for WinXP. Keys 10, 11
  // and 12 share one height within each look.
  const Row rows[] = {
      {1, {{252, 23}, {54, 21}, {222, 21}, {222, 21}, {231, 27}}},
      {3, {{60, 17}, {52, 13}, {52, 13}, {52, 13}, {52, 13}}},
      {4, {{64, 17}, {52, 13}, {52, 13}, {52, 13}, {52, 13}}},
      {5, {{306, 17}, {378, 21}, {342, 19}, {342, 19}, {342, 19}}},
      {10, {{48, 23}, {35, 29}, {97, 32}, {441, 23}, {162, 33}}},
      {11, {{49, 23}, {37, 29}, {98, 32}, {1, 23}, {179, 33}}},
      {12, {{48, 23}, {35, 29}, {97, 32}, {1, 23}, {101, 33}}},
      {38, {{72, 18}, {72, 18}, {72, 17}, {72, 17}, {72, 17}}},
      {39, {{36, 27}, {18, 18}, {12, 17}, {18, 17}, {18, 17}}},
      {40, {{17, 7}, {8, 1}, {5, 5}, {10, 5}, {10, 5}}},
      {42, {{1, 21}, {1, 21}, {1, 20}, {1, 21}, {1, 21}}},
  };
  for (const Row& row : rows)
    for (int look = MacOS; look <= BlueGlass; ++look) {
      SCOPED_TRACE(testing::Message() << "key " << row.Key << " look " << look);
      TBitmap b;
      BuiltInBitmap(look, row.Key, &b);
      EXPECT_EQ(b.Width(), row.Sizes[look - 1].cx);
      EXPECT_EQ(b.Height(), row.Sizes[look - 1].cy);
    }
  // Resource names carry a prefix for the look that need not be its own name: Protein uses MORE_.
  EXPECT_EQ(BuiltInResourceName(Protein, 38), "MORE_SCROLLBUTTON");
  EXPECT_EQ(BuiltInResourceName(WinXP, 38), "WINXP_SCROLLBUTTON");
  TBitmap piece;
  BuiltInBitmap(WinXP, 1, &piece, 3, 3);
  // Piece 3 of 3 from the 54 pixel WinXP strip is 54 / 3 = 18 wide.
  EXPECT_EQ(piece.Width(), 18);
  TBitmap notImage;
  // Key 25 is a colour, so the bitmap is left empty.
  BuiltInBitmap(MacOS, 25, &notImage);
  EXPECT_TRUE(notImage.Empty());
  BuiltInBitmap(MacOS, 1, nullptr); // nothing happens
}

TEST(BuiltInLooks, FromThemeFileWithoutALoadedThemeFallsBackToDeepBlue) {
  TsuiUIStyle look;
  // look is set even when the answer is false: a built-in style passes through unchanged, and
  // FromThemeFile becomes DeepBlue.
  EXPECT_FALSE(UseFileTheme(nullptr, WinXP, look));
  EXPECT_EQ(look, WinXP);
  EXPECT_FALSE(UseFileTheme(nullptr, FromThemeFile, look));
  EXPECT_EQ(look, DeepBlue);
  // A component that has never loaded a file counts the same as no component.
  TsuiFileTheme never(nullptr);
  EXPECT_FALSE(UseFileTheme(&never, FromThemeFile, look));
  EXPECT_EQ(look, DeepBlue);
  // 0xE8E8E8 is the DeepBlue column of key 26 in the value table above.
  EXPECT_EQ(ThemeColor(&never, FromThemeFile, 26), TColor(0xE8E8E8));
  EXPECT_EQ(FormUIStyle(nullptr), DeepBlue);
}

} // namespace
