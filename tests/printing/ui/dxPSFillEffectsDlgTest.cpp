// The fill-effects dialog: what OK writes by (page, choice), a confirmation with nothing chosen
// keeping the picture and the mode, the background read back into the controls, Apply and
// Close, pictures and own textures opened through the scripted open dialog (a JPEG and a broken
// file refused with a message), the clipboard, the registry values and the built-in pictures.

#include "printing/ui/dxPSFillEffectsDlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ExtDlgs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Jpeg.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSFillEffectsAtlas_internal.h"
#include "printing/ui/dxPSPopupMan.h"

namespace {

using F = TdxFEFDialog;
using S = TDialogSteps<F>;

// The pixels of a bitmap as 0xRRGGBB, row by row.
std::vector<uint32_t> PixelsOf(TBitmap* B) {
  std::vector<uint32_t> v;
  for (int y = 0; y < B->Height(); ++y) {
    // Reads each pixel as four bytes, so the bitmap must have 32 bits per pixel. The mask drops
    // the top byte, which is no part of the colour.
    const auto* line = static_cast<const uint32_t*>(B->ScanLine(y));
    // Pixel (x, y) ends up at index y * width + x, which the tests use to pick single pixels.
    for (int x = 0; x < B->Width(); ++x) v.push_back(line[x] & 0xFFFFFF);
  }
  return v;
}

// A W by H field of colour A whose top-left quarter is B. The halves are whole numbers: 40 by 30
// gives a quarter of 20 by 15. The quarter is painted last, over the field.
std::unique_ptr<TBitmap> Square(int W, int H, TColor A, TColor B) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(A);
  b->Canvas()->FillRect(Rect(0, 0, W, H));
  b->Canvas()->Brush()->SetColor(B);
  b->Canvas()->FillRect(Rect(0, 0, W / 2, H / 2));
  return b;
}

// Each test scripts a run of the modal dialog on Background and then checks what was written
// there. The open dialog and the message boxes are answered by scripts as well, so nothing waits
// for a user. Files are named in Chosen just before the step that opens them, and what the dialogs
// asked is kept in Filters and Warnings.
class FillEffectsDlgTest : public PSControlsTest {
protected:
  std::unique_ptr<S> Steps;
  TdxBackground Background;
  std::vector<AnsiString> Chosen; // the files the scripted open dialog answers, in turn
  std::vector<AnsiString> Filters;
  std::vector<AnsiString> Warnings;

  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
    SetFileDialogScript([this](TOpenDialog* D, AnsiString& Name) {
      // Recorded before the answer, so a cancelled open dialog leaves its filter too.
      Filters.push_back(D->Filter());
      // With no file left the open dialog counts as cancelled.
      if (Chosen.empty()) return false;
      Name = Chosen.front();
      // Each name answers one open dialog only, so a test that opens the same file twice has to
      // name it twice.
      Chosen.erase(Chosen.begin());
      return true;
    });
    SetDialogScript([this](const TDialogRequest& R) {
      // Answered with OK at once. Only the text is kept, for the tests that expect a refusal.
      Warnings.push_back(R.Text);
      return mrOk;
    });
  }
  void TearDown() override {
    Steps.reset();
    // Both scripts hold a pointer to this fixture and must be gone before it is destroyed.
    SetFileDialogScript(nullptr);
    SetDialogScript(nullptr);
    // The lookup and the registry path are shared by the program, so a test that sets them must
    // not leave them to the next.
    SetdxFEFGraphicClassLookup(nullptr);
    GetPSEngine()->SetRunTimeRegistryPath("");
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    PSControlsTest::TearDown();
  }
  bool Run(std::vector<S::TStep> Script) {
    Steps->Set(std::move(Script));
    // The result says whether the dialog changed the background, by OK or by an earlier Apply.
    const bool r = ShowFillEffectsDialog(&Background);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  AnsiString SaveBitmap(const char* Name, TBitmap* B) {
    const AnsiString file = Dir.File(Name);
    B->SaveToFile(file);
    return file;
  }
  static S::TStep Page(int Index) {
    return S::Do([Index](F* f) {
      f->PageControl1->SetActivePageIndex(Index);
      // The change event is raised by hand, as a user's click on the tab would raise it, so the
      // dialog learns of the new page.
      f->PageControl1->OnChange()(f->PageControl1);
    });
  }
  // The combo is given as a member pointer, because the dialog is created only when the script
  // runs. Its change event is raised by hand as well.
  static S::TStep SetColor(TdxPSColorCombo* F::*Combo, TColor C) {
    return S::Do([Combo, C](F* f) {
      (f->*Combo)->SetColorValue(C);
      (f->*Combo)->OnChange()(f->*Combo);
    });
  }
};

TEST_F(FillEffectsDlgTest, WithoutABackgroundNothingShowsAndTheEngineReachesTheDialog) {
  EXPECT_FALSE(ShowFillEffectsDialog(nullptr));
  // No dialog may be left open or even created for a null background.
  EXPECT_EQ(S::Dialog(), nullptr);
  EXPECT_EQ(dxPSDialogs().ShowFillEffectsDialog, &ShowFillEffectsDialog);
}

TEST_F(FillEffectsDlgTest, OkWritesTheChoiceOfTheShownPage) {
  std::unique_ptr<TBitmap> photo = Square(40, 30, clLime, clNavy);
  const AnsiString photoFile = SaveBitmap("photo.bmp", photo.get());
  std::unique_ptr<TBitmap> weave(new TBitmap());
  // Each row is one run: the steps up to OK, then the mode, the picture and the two colours the
  // background must have afterwards.
  const struct {
    const char* What;
    std::vector<S::TStep> Script;
    TdxBackgroundMode Mode;
    TdxPicturePaintMode PictureMode;
    std::function<void(TBitmap*)> Picture;
    // The byte order differs from that of PixelsOf: blue is 0xFF0000 here, but 0x0000FF as a
    // pixel.
    uint32_t Ground, Figure; // BkColor and the brush's colour (0xBBGGRR)
  } cases[] = {
      {"texture",
       {Page(0), S::Do([](F* f) { f->SelectTexture(1, 2); })},
       bmBrushBitmap,
       ppmCenter,
       [](TBitmap* p) {
         ASSERT_EQ(p->Width(), 64);
         ASSERT_EQ(p->Height(), 64);
         TBitmap* atlas = dxFEFTextureAtlas();
         // Texture (1, 2) is column 1, row 2 of cells 64 pixels wide and high. Pixel (7, 5) of the
         // picture is therefore (64 + 7, 128 + 5) = (71, 133) in the atlas.
         const auto* line = static_cast<const uint32_t*>(atlas->ScanLine(2 * 64 + 5));
         EXPECT_EQ(static_cast<const uint32_t*>(p->ScanLine(5))[7] & 0xFFFFFF,
                   line[64 + 7] & 0xFFFFFF);
       },
       0xFFFFFF,
       0}, // white on white opens with a black foreground
      {"pattern in red on blue",
       {Page(1), SetColor(&F::ccbxForeground, clRed), SetColor(&F::ccbxBackground, clBlue),
        S::Do([](F* f) { f->SelectPattern(7, 5); })}, // "Solid diamond"
       bmBrushBitmap,
       ppmCenter,
       [](TBitmap* p) {
         ASSERT_EQ(p->Width(), 8);
         ASSERT_EQ(p->Height(), 8);
         // The pattern is written in the chosen colours and not in black and white. Index 4 * 8 +
         // 4 = 36 is column 4, row 4 of the 8 by 8 cell.
         const std::vector<uint32_t> px = PixelsOf(p);
         EXPECT_EQ(px[4 * 8 + 4], 0xFF0000u) << "the diamond's middle in the foreground";
         EXPECT_EQ(px[0], 0x0000FFu) << "the corner in the background";
       },
       0xFF0000,
       0x0000FF},
      {"picture tiled",
       {Page(2), S::Do([&](F* f) {
          Chosen = {photoFile};
          // The argument tells what the file is for: 1 opens a picture, 0 an own texture.
          EXPECT_TRUE(f->OpenPicture(1));
          // The third entry of the list stands for tiling, as the expected mode shows.
          f->cbxPaintMode->SetItemIndex(2);
          f->cbxPaintMode->OnChange()(f->cbxPaintMode);
        })},
       bmPicture,
       ppmTile,
       [&](TBitmap* p) { EXPECT_EQ(PixelsOf(p), PixelsOf(photo.get())); },
       0xFFFFFF,
       0},
  };
  for (const auto& c : cases) {
    // Every case starts from the same empty background in white on white, so no value left by the
    // case before can make it pass.
    Background.SetMode(bmNone);
    Background.SetPicture(nullptr);
    Background.SetPictureMode(ppmCenter);
    Background.SetBkColor(clWhite);
    Background.Brush()->SetColor(clWhite);
    // Copied because the table is constant and OK still has to be added.
    std::vector<S::TStep> script = c.Script;
    script.push_back(S::Click(&F::btnOK));
    EXPECT_TRUE(Run(script)) << c.What;
    EXPECT_EQ(Background.Mode(), c.Mode) << c.What;
    EXPECT_EQ(Background.PictureMode(), c.PictureMode) << c.What;
    c.Picture(Background.Picture());
    EXPECT_EQ(ColorToRGB(Background.BkColor()), c.Ground) << c.What;
    EXPECT_EQ(ColorToRGB(Background.Brush()->Color()), c.Figure) << c.What;
  }
}

TEST_F(FillEffectsDlgTest, ConfirmingWithNothingChosenOnTheShownPageKeepsPictureAndMode) {
  std::unique_ptr<TBitmap> kept = Square(20, 10, clRed, clYellow);
  // The picture to keep differs from the other one in size and colours, so the two cannot be
  // mistaken for each other at the end.
  Background.SetPicture(kept.get());
  Background.SetMode(bmPicture);
  std::unique_ptr<TBitmap> other = Square(30, 30, clBlue, clBlack);
  const AnsiString file = SaveBitmap("other.bmp", other.get());
  EXPECT_TRUE(
      Run({S::Do([](F* f) {
             // The saved page (the first at first) shows, whatever the background.
             EXPECT_EQ(f->PageControl1->ActivePage(), f->tshTexture);
             EXPECT_TRUE(f->PictureLoaded());
           }),
           Page(2), S::Do([&](F* f) {
             // A picture is opened on its page, and then the texture page is shown again with no
             // texture chosen on it.
             Chosen = {file};
             EXPECT_TRUE(f->OpenPicture(1));
           }),
           Page(0), S::Do([](F* f) { EXPECT_EQ(f->GetFillKind(), 0); }), S::Click(&F::btnOK)}));
  // The page shown at OK decides what is written. The picture opened on the other page is dropped,
  // although the run still returns true.
  EXPECT_EQ(Background.Mode(), bmPicture);
  EXPECT_EQ(PixelsOf(Background.Picture()), PixelsOf(kept.get()));
}

TEST_F(FillEffectsDlgTest, ABackgroundIsReadBackIntoItsPatternCellAndTheSavedPageStillShows) {
  // The "Weave" cell (column 5, row 4) in green on yellow.
  TdxBackground probe;
  probe.Brush()->SetColor(clGreen);
  probe.SetBkColor(clYellow);
  std::unique_ptr<TBitmap> weave;
  {
    // A dialog that is never shown serves only to draw the cell, so the test needs no pattern
    // picture of its own.
    std::unique_ptr<F> d(NewForm<F>(nullptr));
    d->Initialize(&probe);
    d->SelectPattern(5, 4);
    weave = std::make_unique<TBitmap>();
    // Assigned to a bitmap of the test, because the dialog and its bitmap are gone at the end of
    // this block.
    weave->Assign(d->CurrentBitmap());
  }
  // The colours must be those the cell was drawn in. The dialog compares the picture with its
  // patterns in the background's colours.
  Background.Brush()->SetColor(clGreen);
  Background.SetBkColor(clYellow);
  Background.SetPicture(weave.get());
  Background.SetMode(bmBrushBitmap);
  // The steps only look, so OK returns false. In the test before, the opened picture was enough
  // for true.
  EXPECT_FALSE(Run({S::Do([](F* f) {
                      EXPECT_TRUE(f->PatternChosen());
                      EXPECT_EQ(f->PatternCol(), 5);
                      EXPECT_EQ(f->PatternRow(), 4);
                      EXPECT_EQ(f->pnlPatternName->Caption(), "Weave");
                      EXPECT_EQ(f->PageControl1->ActivePage(), f->tshTexture) << "saved page 0";
                      EXPECT_EQ(f->ccbxForeground->ColorValue(), clGreen);
                    }),
                    S::Click(&F::btnOK)}))
      << "nothing changed";
}

TEST_F(FillEffectsDlgTest, ApplyWritesAtOnceAndCancelThenClosesWithTrue) {
  int applied = 0;
  struct THandler : TObject {
    // A pointer to the local count, since the event calls a method of the handler and cannot reach
    // the variable itself.
    int* Count;
    void Apply(TObject*) { ++*Count; }
  } handler;
  handler.Count = &applied;
  Background.OnApply = MakeEvent<&THandler::Apply>(&handler);
  EXPECT_TRUE(Run({Page(1), S::Do([](F* f) {
                     // The button is there only because the background has an OnApply handler. The
                     // last run of this test shows it hidden without one.
                     EXPECT_TRUE(f->btnApply->Visible());
                     // Nothing is chosen yet, so there is nothing to apply.
                     EXPECT_FALSE(f->btnApply->Enabled());
                     f->SelectPattern(0, 0);
                     EXPECT_TRUE(f->btnApply->Enabled());
                   }),
                   S::Click(&F::btnApply), S::Do([&](F* f) {
                     // Checked while the dialog is still open: Apply has called the handler once
                     // and has already written the background.
                     EXPECT_EQ(applied, 1);
                     EXPECT_EQ(Background.Mode(), bmBrushBitmap) << "written before the close";
                     EXPECT_EQ(f->btnCancel->Caption(), "Close");
                     // Disabled until the next change, since everything chosen has been written.
                     EXPECT_FALSE(f->btnApply->Enabled());
                   }),
                   S::Click(&F::btnCancel)}));
  EXPECT_EQ(Background.Mode(), bmBrushBitmap);
  EXPECT_EQ(Background.Picture()->Width(), 8);
  // The background is a member and outlives the local handler, so the event is cleared first.
  Background.OnApply = TNotifyEvent();
  EXPECT_FALSE(
      Run({S::Do([](F* f) { EXPECT_FALSE(f->btnApply->Visible()); }), S::Click(&F::btnCancel)}));
}

TEST_F(FillEffectsDlgTest, UnreadableFilesAreRefusedWithAMessageAndIconsAreNotOffered) {
  std::unique_ptr<TBitmap> b = Square(16, 16, clRed, clBlue);
  TJPEGImage jpeg;
  jpeg.Assign(b.get());
  const AnsiString jpegFile = Dir.File("photo.jpg");
  jpeg.SaveToFile(jpegFile);
  const AnsiString broken = Dir.File("broken.bmp");
  // The name and the first two letters are those of a bitmap, so the file is refused only when its
  // contents are read. The stream is closed at the end of this statement, which makes the file
  // complete before it is opened.
  std::ofstream(broken) << "BM this is no bitmap";
  EXPECT_FALSE(Run({Page(2), S::Do([&](F* f) {
                      for (const AnsiString& file : {jpegFile, broken}) {
                        Chosen = {file};
                        // Cleared for each file, so the counts 1 and 2 below hold for both.
                        Warnings.clear();
                        EXPECT_FALSE(f->OpenPicture(1)) << file;
                        ASSERT_EQ(Warnings.size(), 1u) << file;
                        // The message must name the file that was refused.
                        EXPECT_NE(Warnings[0].find(file), AnsiString::npos);
                        EXPECT_FALSE(f->PictureLoaded());
                        // Nor is it taken as an own texture.
                        Chosen = {file};
                        EXPECT_FALSE(f->OpenPicture(0)) << file;
                        EXPECT_EQ(Warnings.size(), 2u) << file;
                        EXPECT_FALSE(f->HasOwnTexture());
                        // Six rows hold the built-in textures. An own texture would add a seventh.
                        EXPECT_EQ(f->dgTexture->RowCount(), 6);
                      }
                    }),
                    S::Click(&F::btnOK)}));
  // Without a recorded filter the loop below would pass without checking anything.
  ASSERT_FALSE(Filters.empty());
  for (const AnsiString& filter : Filters) EXPECT_EQ(filter.find("ico"), AnsiString::npos);
  // The icon format is missing only from the dialog's own filter. Afterwards the general filter
  // offers it as before.
  EXPECT_NE(GraphicFilter(nullptr).find("ico"), AnsiString::npos) << "registered again";
  EXPECT_EQ(Background.Mode(), bmNone);
  // A lookup that knows JPEG pictures opens them.
  SetdxFEFGraphicClassLookup([](const AnsiString& Name) -> TClass {
    // Answers for ".jpg" itself and leaves other names to the usual search by file name, so
    // bitmaps go on working.
    return ExtractFileExt(Name) == ".jpg" ? &TJPEGImage::ClassInfoData
                                          : GraphicClassFromFileName(Name);
  });
  EXPECT_TRUE(Run({Page(2), S::Do([&](F* f) {
                     Chosen = {jpegFile};
                     EXPECT_TRUE(f->OpenPicture(1));
                     // The name is shown without folder and extension.
                     EXPECT_EQ(f->pnlPictureName->Caption(), "photo");
                   }),
                   S::Click(&F::btnOK)}));
  EXPECT_EQ(Background.Mode(), bmPicture);
  EXPECT_EQ(Background.Picture()->Width(), 16);
}

TEST_F(FillEffectsDlgTest, AnOwnTextureIsCutToItsCornerAndASecondOneReplacesIt) {
  // The blue quarter covers the first 50 rows and columns. In the 64 by 64 corner that is kept,
  // pixel (0, 0) is blue and (63, 63) is red. Scaling the picture down instead would also leave
  // those two colours, so the width is not the only thing the test looks at.
  std::unique_ptr<TBitmap> big = Square(100, 100, clRed, clBlue);
  const AnsiString first = SaveBitmap("first.bmp", big.get());
  std::unique_ptr<TBitmap> small = Square(64, 64, clYellow, clYellow);
  const AnsiString second = SaveBitmap("second.bmp", small.get());
  EXPECT_TRUE(Run({S::Do([&](F* f) {
                     Chosen = {first};
                     ASSERT_TRUE(f->OpenPicture(0));
                     // The own texture gets a row of its own below the six built-in ones.
                     EXPECT_EQ(f->dgTexture->RowCount(), 7);
                     ASSERT_EQ(f->CurrentBitmap()->Width(), 64);
                     const std::vector<uint32_t> px = PixelsOf(f->CurrentBitmap());
                     EXPECT_EQ(px[0], 0x0000FFu) << "the blue top-left quarter";
                     EXPECT_EQ(px[63 * 64 + 63], 0xFF0000u) << "row and column 63 still red";
                     EXPECT_EQ(f->pnlTextureName->Caption(), "first");
                     Chosen = {second};
                     ASSERT_TRUE(f->OpenPicture(0));
                     EXPECT_EQ(f->dgTexture->RowCount(), 7) << "no second row";
                     EXPECT_EQ(f->pnlTextureName->Caption(), "second");
                     // The empty cells beside it choose nothing.
                     f->SelectTexture(2, 6);
                     // Row 6 holds only the own texture, in column 0. Choosing column 2 there
                     // changes neither the cell nor the bitmap.
                     EXPECT_EQ(f->TextureCol(), 0);
                     EXPECT_EQ(f->pnlTextureName->Caption(), "second");
                     EXPECT_EQ(PixelsOf(f->CurrentBitmap())[0], 0xFFFF00u);
                   }),
                   S::Click(&F::btnOK)}));
  EXPECT_EQ(Background.Mode(), bmBrushBitmap);
  // The second file is exactly 64 by 64, so it arrives whole and can be compared pixel by pixel.
  EXPECT_EQ(PixelsOf(Background.Picture()), PixelsOf(small.get()));
}

TEST_F(FillEffectsDlgTest, APictureFromTheClipboardAndTheFolderAndPageKeptInTheRegistry) {
  // With a registry path set, the dialog keeps its page and folder from one run to the next.
  GetPSEngine()->SetRunTimeRegistryPath("Software\\Readings");
  std::unique_ptr<TBitmap> b = Square(12, 8, clAqua, clMaroon);
  Clipboard()->Assign(b.get());
  const AnsiString file = SaveBitmap("corner.bmp", b.get());
  EXPECT_TRUE(Run({Page(2), S::Do([&](F* f) {
                     // Pasting chooses the picture without a file, so the folder checked below can
                     // only come from the open that follows.
                     EXPECT_TRUE(f->PastePicture());
                     EXPECT_EQ(PixelsOf(f->CurrentBitmap()), PixelsOf(b.get()));
                     Chosen = {file};
                     EXPECT_TRUE(f->OpenPicture(1));
                   }),
                   S::Click(&F::btnOK)}));
  EXPECT_EQ(Background.Mode(), bmPicture);
  // A second dialog, which must start on the page the first one was closed on and in the folder of
  // the file opened there.
  EXPECT_FALSE(Run({S::Do([&](F* f) {
                      EXPECT_EQ(f->PageControl1->ActivePage(), f->tshPicture);
                      EXPECT_EQ(f->InitialDir(), ExtractFilePath(file));
                    }),
                    S::Click(&F::btnCancel)}));
}

// A metafile chosen as the picture (the drawing program's WMF of a red rectangle, a green
// ellipse and a blue triangle) gives a bitmap of its own size showing the drawing, which OK writes
// as the background's picture.
TEST_F(FillEffectsDlgTest, AMetafilePictureGivesABitmapShowingItsDrawing) {
  const AnsiString file = Dir.File("shapes.wmf");
  const std::string bytes = ReadFileBytes("../../platform/gdi/data/metafile/shapes.wmf");
  // Stops here if the data file cannot be read, before an empty file is written and blamed on the
  // dialog.
  ASSERT_FALSE(bytes.empty());
  WriteFileBytes(file, bytes);
  // Counts the pixels of exactly this colour. A blended edge pixel does not count.
  const auto count = [](TBitmap* B, uint32_t Rgb) {
    const std::vector<uint32_t> v = PixelsOf(B);
    return std::count(v.begin(), v.end(), Rgb);
  };
  EXPECT_TRUE(Run({Page(2), S::Do([&](F* f) {
                     Chosen = {file};
                     ASSERT_TRUE(f->OpenPicture(1));
                     TBitmap* b = f->CurrentBitmap();
                     ASSERT_TRUE(b);
                     EXPECT_EQ(b->Width(), 200);
                     EXPECT_EQ(b->Height(), 150);
                     // The limits are lower bounds out of 200 * 150 = 30000 pixels: they show that
                     // each shape is there in its colour, not its exact outline.
                     EXPECT_GT(count(b, 0xFF0000), 2500);
                     EXPECT_GT(count(b, 0x00A000), 2500);
                     EXPECT_GT(count(b, 0x0000FF), 1500);
                   }),
                   S::Click(&F::btnOK)}));
  EXPECT_EQ(Background.Mode(), bmPicture);
  EXPECT_GT(count(Background.Picture(), 0xFF0000), 2500);
}

TEST_F(FillEffectsDlgTest, TheBuiltInTexturesAndPatternsAreAllDifferent) {
  // A cell goes in as the list of its pixels. The insertion fails when an equal cell is already
  // there, and the message then names the second one.
  std::set<std::vector<uint32_t>> patterns, textures;
  TBitmap* p = dxFEFPatternAtlas();
  // Eight columns and six rows of cells, each 8 by 8 pixels.
  ASSERT_EQ(p->Width(), 64);
  ASSERT_EQ(p->Height(), 48);
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 6; ++r) {
      std::vector<uint32_t> cell;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Cell (c, r) starts at (c * 8, r * 8): the last one, (7, 5), covers columns 56 to 63
          // and rows 40 to 47.
          const uint32_t px = static_cast<const uint32_t*>(p->ScanLine(r * 8 + y))[c * 8 + x];
          // The stored patterns are black and white only. The chosen colours come in when the
          // dialog draws a cell.
          EXPECT_TRUE((px & 0xFFFFFF) == 0 || (px & 0xFFFFFF) == 0xFFFFFF);
          cell.push_back(px & 0xFFFFFF);
        }
      EXPECT_TRUE(patterns.insert(cell).second) << dxFEFPatternName(c, r);
    }
  TBitmap* t = dxFEFTextureAtlas();
  // Four columns and six rows of cells, each 64 by 64 pixels.
  ASSERT_EQ(t->Width(), 256);
  ASSERT_EQ(t->Height(), 384);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 6; ++r) {
      std::vector<uint32_t> cell;
      // Only every fourth pixel on the cell's diagonal is taken, 16 in all, with y serving as the
      // column too. Two textures that differ there differ as a whole, so the sample is enough.
      for (int y = 0; y < 64; y += 4)
        cell.push_back(static_cast<const uint32_t*>(t->ScanLine(r * 64 + y))[c * 64 + y] &
                       0xFFFFFF);
      EXPECT_TRUE(textures.insert(cell).second) << dxFEFTextureName(c, r);
    }
  // Names are asked for by column, then row. This is the cell the read-back test selects.
  EXPECT_EQ(dxFEFPatternName(5, 4), "Weave");
  EXPECT_EQ(dxFEFTextureName(3, 5), "Medium wood");
}

} // namespace
