// The preview through its form description: the zoom mode, the page counts and, with a fixed
// factor, the factor come back as they were (in the fit modes the factor is computed again from
// the window, as it was for the preview written); its events come back bound to the form's
// handlers and its page background with its fill.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PreviewTestSupport.h"
#include "platform/classes/Filer.h"
#include "tests/support/ComponentText.h"

// A form with handlers for the preview's page events.
class TPreviewHostForm : public TForm {
  DECLARE_CLASS(TPreviewHostForm, TForm)
public:
  explicit TPreviewHostForm(TComponent* AOwner = nullptr) : TForm(AOwner, 0) {}
  int Painted = 0;
  int Selected = -1;
  void PageContent(TObject*, TCanvas*, const TRect&, int) { ++Painted; }
  void PageChanged(TObject*, int Index) { Selected = Index; }
};
BEGIN_PUBLISHED(TPreviewHostForm, TForm)
  PUBLISH_METHOD(PageContent)
  PUBLISH_METHOD(PageChanged)
END_PUBLISHED(TPreviewHostForm, TForm)

namespace {

struct ZoomCase {
  const char* Name;
  TdxPreviewZoomMode Mode;
  int XCount, YCount;
  int Factor; // set last in pzmNone, which it selects
};

TEST_F(PreviewTest, TheZoomComesBackFromTextAndBinary) {
  RegisterClass(TdxPreview::StaticClass());
  const ZoomCase cases[] = {
      // The counts are kept for the next switch to pzmPages; the mode stays fixed.
      {"fixed 100 with counts of its own", pzmNone, 3, 2, 100},
      {"fixed 150 with counts of its own", pzmNone, 2, 4, 150},
      {"fixed 75", pzmNone, 1, 1, 75},
      {"three by two pages", pzmPages, 3, 2, 0},
      {"page width", pzmPageWidth, 1, 1, 0},
  };
  for (const ZoomCase& c : cases) {
    for (const bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (binary ? " (binary)" : " (text)"));
      MakePreview(400, 300, 8);
      P->SetPageXYCount(c.XCount, c.YCount);
      if (c.Mode == pzmNone) P->SetZoomFactor(c.Factor);
      else P->SetZoomMode(c.Mode);
      ASSERT_EQ(P->ZoomMode(), c.Mode);
      const std::string text = DescriptionOf(P);
      const std::string bytes = BinaryDescriptionOf(P);

      // The copy on a form of the same size, its window made after the read.
      auto form = std::make_unique<TForm>(nullptr, 0);
      form->SetBorderStyle(bsNone);
      form->SetBounds(20, 20, 400, 300);
      auto* copy = new TdxPreview(form.get());
      copy->SetParent(form.get());
      if (binary) ReadBinaryDescription(bytes, copy);
      else ReadDescription(text, copy);
      form->Show();
      Pump();
      EXPECT_EQ(copy->ZoomMode(), c.Mode) << text;
      EXPECT_EQ(copy->PageXCount(), c.XCount) << text;
      EXPECT_EQ(copy->PageYCount(), c.YCount) << text;
      EXPECT_EQ(copy->ZoomFactor(), P->ZoomFactor()) << text;
      // A fitted factor is the window's, not a stored value.
      EXPECT_EQ(text.find("ZoomFactor") == std::string::npos, c.Mode != pzmNone || c.Factor == 100)
          << text;
      form.reset();
      delete Form;
      Form = nullptr;
      P = nullptr;
    }
  }
}

// A change of look takes the colour along (the ultra-flat look lightens the shadow colour, the
// others darken it back); a colour chosen after the look comes back as chosen.
TEST_F(PreviewTest, TheColourChosenWithALookComesBack) {
  RegisterClass(TdxPreview::StaticClass());
  const COLORREF s = ColorToRGB(clBtnShadow);
  auto lift = [](int v) { return v + (255 - v) / 3; };
  const TColor light = TColor(RGB(lift(GetRValue(s)), lift(GetGValue(s)), lift(GetBValue(s))));
  const struct {
    TdxPreviewLookAndFeel Look;
    TColor Color;
  } cases[] = {{plfUltraFlat, clBtnShadow}, {plfUltraFlat, light}, {plfFlat, light},
               {plfFlat, clBtnShadow},      {plfStandard, light},  {plfUltraFlat, clRed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Look)) + " " + std::to_string(c.Color));
    TdxPreview preview(nullptr);
    preview.SetLookAndFeel(c.Look);
    preview.SetColor(c.Color);
    for (const bool binary : {false, true}) {
      TdxPreview copy(nullptr);
      if (binary) ReadBinaryDescription(BinaryDescriptionOf(&preview), &copy);
      else ReadDescription(DescriptionOf(&preview), &copy);
      EXPECT_EQ(copy.LookAndFeel(), c.Look);
      EXPECT_EQ(copy.Color(), c.Color) << DescriptionOf(&preview);
    }
  }
  // Outside a read the colour follows the look.
  TdxPreview preview(nullptr);
  preview.SetLookAndFeel(plfUltraFlat);
  EXPECT_EQ(preview.Color(), light);
  preview.SetLookAndFeel(plfFlat);
  EXPECT_EQ(preview.Color(), clBtnShadow);
}

TEST_F(PreviewTest, TheEventsAndThePageBackgroundComeBackFromTextAndBinary) {
  RegisterClasses({TdxPreview::StaticClass(), TPreviewHostForm::StaticClass()});
  TPreviewHostForm form;
  form.SetName("Host");
  form.SetBorderStyle(bsNone);
  form.SetBounds(20, 20, 400, 300);
  auto* preview = new TdxPreview(&form);
  preview->SetName("Preview");
  preview->SetParent(&form);
  preview->SetBounds(0, 0, 400, 300);
  preview->OnDrawPageContent = MakeEvent<&TPreviewHostForm::PageContent>(&form);
  preview->OnSelectedPageChanged = MakeEvent<&TPreviewHostForm::PageChanged>(&form);
  preview->PageBackground()->SetMode(bmBrush);
  preview->PageBackground()->Brush()->SetColor(clAqua);
  const std::string text = DescriptionOf(&form);
  const std::string bytes = BinaryDescriptionOf(&form);
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TPreviewHostForm copy;
    if (binary) ReadBinaryDescription(bytes, &copy);
    else ReadDescription(text, &copy);
    auto* read = dynamic_cast<TdxPreview*>(copy.FindComponent("Preview"));
    ASSERT_NE(read, nullptr) << text;
    EXPECT_EQ(read->PageBackground()->Mode(), bmBrush);
    EXPECT_EQ(read->PageBackground()->Brush()->Color(), clAqua);
    read->SetPageCount(2);
    copy.Show();
    Pump();
    EXPECT_GT(copy.Painted, 0) << text;
    read->SetSelectedPageIndex(1);
    EXPECT_EQ(copy.Selected, 1) << text;
  }
}

// The paper size is stored as its X and Y (left out at A4 portrait), read back with the
// orientation it is shown in, and a size below the least useful one is raised as it is read.
TEST_F(PreviewTest, ThePageSizeComesBackFromTextAndBinary) {
  RegisterClass(TdxPreview::StaticClass());
  const struct {
    TPoint Size;
    TdxPreviewPaperOrientation Orientation;
    const char* Stored; // what the text holds of the size, "" for nothing
  } cases[] = {
      {{2100, 2970}, ppoPortrait, ""},
      {{2159, 2794}, ppoPortrait, "OriginalPageSize.X = 2159"},
      {{2159, 2794}, ppoLandscape, "OriginalPageSize.Y = 2794"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size.X) + " x " + std::to_string(c.Size.Y));
    TdxPreview preview(nullptr);
    preview.SetOriginalPageSize(c.Size);
    preview.SetOrientation(c.Orientation);
    const std::string text = DescriptionOf(&preview);
    EXPECT_EQ(text.find("OriginalPageSize") == std::string::npos, *c.Stored == 0) << text;
    if (*c.Stored) {
      EXPECT_NE(text.find(c.Stored), std::string::npos) << text;
    }
    for (const bool binary : {false, true}) {
      TdxPreview copy(nullptr);
      if (binary) ReadBinaryDescription(BinaryDescriptionOf(&preview), &copy);
      else ReadDescription(text, &copy);
      EXPECT_EQ(copy.OriginalPageSize(), c.Size);
      EXPECT_EQ(copy.Orientation(), c.Orientation);
      EXPECT_EQ(copy.PageSizeMM(), preview.PageSizeMM());
    }
  }
  // Set in code, the stored object shows the size; set through it, the preview takes it, raised
  // to the least useful size.
  TdxPreview preview(nullptr);
  preview.SetOriginalPageSize(TPoint(2500, 3530));
  EXPECT_EQ(preview.OriginalPageSizeObject()->Point(), TPoint(2500, 3530));
  preview.OriginalPageSizeObject()->SetX(1);
  EXPECT_EQ(preview.OriginalPageSize().X, std::max(1, int(preview.MinUsefulSize().X)));
  EXPECT_EQ(preview.OriginalPageSizeObject()->X(), preview.OriginalPageSize().X);
  TdxPreview copy(nullptr);
  ReadDescription("object TdxPreview\n  OriginalPageSize.X = 0\n  OriginalPageSize.Y = 10\nend\n",
                  &copy);
  EXPECT_EQ(copy.OriginalPageSize(), TPoint(std::max(0, int(copy.MinUsefulSize().X)),
                                            std::max(10, int(copy.MinUsefulSize().Y))));
}

} // namespace
