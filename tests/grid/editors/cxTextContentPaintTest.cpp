// The text editors' content painting: rows prepared once in the text rectangle (cut to the
// maximum line count, the selection clamped to the text, moved with the view info), multi-line
// host cells, the hint for a text that does not fit, the fixed-list selection colours, the
// native edit taking the editor's colours, and the value bounds clamped only while designed.
#include <gtest/gtest.h>

#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/editors/TextEditTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class TextContentTest : public ::testing::Test {
protected:
  TBitmap Page;
  std::unique_ptr<TcxCanvas> Canvas;
  TcxTextEditProperties Properties{nullptr};
  TcxEditStyle Style{nullptr, false};
  std::unique_ptr<TcxCustomEditViewInfo> Info;
  TcxCustomTextEditViewInfo* VI = nullptr;
  void SetUp() override {
    Page.SetSize(300, 100);
    Canvas = std::make_unique<TcxCanvas>(Page.Canvas());
    Style.SetBorderStyle(ebsNone);
    Info = Properties.GetViewInfoClass().Create();
    VI = dynamic_cast<TcxCustomTextEditViewInfo*>(Info.get());
    ASSERT_TRUE(VI);
  }
  void Calculate(const AnsiString& Text, const TRect& Cell, int HostOptions = 0) {
    std::unique_ptr<TcxCustomEditViewData> vd = Properties.CreateViewData(&Style, true);
    vd->HostOptions = HostOptions;
    vd->Calculate(Canvas.get(), Cell, false, VI, {}, 0, TPoint(-1, -1));
    vd->CalculateDisplayValue(Canvas.get(), Variant(Text), VI);
  }
  int RowHeight() {
    Canvas->Font()->Assign(Style.Font());
    return Canvas->TextHeight("Zg");
  }
};

TEST_F(TextContentTest, PreparedRowsAreCutToTheLineLimitAndKeepTheSelectionInsideTheText) {
  VI->Text = "one two three four five six";
  VI->TextRect = TRect(10, 10, 60, 90);
  VI->TextFlags = cxtoWordBreak | cxtoEditControl;
  VI->MaxLineCount = 2;
  VI->SelStart = 4;
  VI->SelLength = 100;
  Canvas->Font()->Assign(Style.Font());
  PrepareTextRows(Canvas.get(), VI);
  ASSERT_TRUE(VI->RowsLaidOut);
  EXPECT_EQ(VI->RowCount, 2);
  // The rows the limit cut off are not shown (a cut text may end in an ellipsis then).
  EXPECT_FALSE(VI->AllRowsShown);
  EXPECT_EQ(VI->SelLength, Length(VI->Text) - 4);
  EXPECT_EQ(VI->Rows[0].Y, 10);
  EXPECT_EQ(VI->Rows[1].Y, 10 + RowHeight());
  // A selection that starts past the text selects nothing.
  VI->SelStart = 50;
  VI->SelLength = 3;
  PrepareTextRows(Canvas.get(), VI);
  EXPECT_EQ(VI->SelLength, 0);
  // Within the limit every row is shown.
  VI->MaxLineCount = 8;
  PrepareTextRows(Canvas.get(), VI);
  EXPECT_GT(VI->RowCount, 2);
  EXPECT_TRUE(VI->AllRowsShown);
  VI->MaxLineCount = 2;
  PrepareTextRows(Canvas.get(), VI);
  // Moving the view info moves the laid-out rows with it.
  const int x = VI->Rows[0].X;
  VI->Offset(5, 7);
  EXPECT_EQ(VI->Rows[0].X, x + 5);
  EXPECT_EQ(VI->Rows[0].Y, 17);
  EXPECT_EQ(VI->RowsRect, TRect(15, 17, 65, 97));
  EXPECT_EQ(VI->TextRect, TRect(15, 17, 65, 97));
}

TEST_F(TextContentTest, MultiLineHostCellsWrapAndAreDrawnFromTheTopWhenTooTall) {
  Properties.Alignment()->SetVert(taVCenter);
  const AnsiString text = "several words that do not fit on one row of a narrow cell";
  Calculate(text, TRect(0, 0, 80, 90), ehoMultiLineCells);
  EXPECT_FALSE(VI->TextFlags & cxtoSingleLine);
  EXPECT_TRUE(VI->TextFlags & cxtoWordBreak);
  EXPECT_TRUE(VI->TextFlags & cxtoCenterVertically); // the rows fit the tall cell
  Calculate(text, TRect(0, 0, 80, RowHeight() + 2), ehoMultiLineCells);
  EXPECT_TRUE(VI->TextFlags & cxtoWordBreak);
  EXPECT_FALSE(VI->TextFlags & cxtoDistributeVertically); // too tall: from the top
  // One row stays single-line.
  Calculate("short", TRect(0, 0, 80, 90), ehoMultiLineCells);
  EXPECT_TRUE(VI->TextFlags & cxtoSingleLine);
  EXPECT_TRUE(VI->TextFlags & cxtoCenterVertically);
}

TEST_F(TextContentTest, AHintIsNeededExactlyWhenTheTextDoesNotFit) {
  const TRect cell(0, 0, 120, 20);
  TRect bounds;
  bool multiLine = true;
  AnsiString hint;
  Calculate("short", cell);
  const TPoint inside(VI->TextRect.Left + 2, VI->TextRect.Top + 2);
  EXPECT_FALSE(VI->NeedShowHint(Canvas.get(), inside, bounds, multiLine, hint));
  // Reaching past a limit narrower than the text needs the hint too.
  EXPECT_TRUE(VI->NeedShowHintEx(Canvas.get(), inside, bounds, multiLine, hint,
                                 TRect(0, 0, VI->TextRect.Left + 8, 20)));
  Calculate("a text far too long to be shown inside a cell this narrow", cell);
  EXPECT_FALSE(VI->NeedShowHint(Canvas.get(), TPoint(-5, -5), bounds, multiLine, hint));
  ASSERT_TRUE(VI->NeedShowHint(Canvas.get(), inside, bounds, multiLine, hint));
  EXPECT_FALSE(multiLine);
  EXPECT_EQ(hint, VI->Text);
  EXPECT_EQ(bounds, VI->TextRect);
}

// A text edit counting the clamps of its value.
class TBoundedEdit : public TStyledTextEdit {
  DECLARE_CLASS(TBoundedEdit, TStyledTextEdit)
public:
  using TStyledTextEdit::TStyledTextEdit;
  int Clamps = 0;
  using TcxCustomTextEdit::ViewInfo;

protected:
  void ClampValueToBounds() override { ++Clamps; }
};
IMPLEMENT_CLASS_FACTORY(TBoundedEdit, TStyledTextEdit)

class TextEditAppearanceTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TBoundedEdit* E = nullptr;
  TcxTextEdit* Other = nullptr;
  TWinControl* Next() const { return Other->InnerEditControl(); }
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(40, 40, 200, 70);
    E = Add<TBoundedEdit>(Form, "E", Bounds(10, 10, 150, 21));
    Other = Add<TcxTextEdit>(Form, "Other", Bounds(10, 40, 150, 21));
    for (const char* s : {"Apple", "Banana"}) E->Props()->LookupItems()->Add(s);
    Form->Show();
    Pump();
  }
  TcxCustomTextEditViewInfo* VI() const {
    return static_cast<TcxCustomTextEditViewInfo*>(E->ViewInfo());
  }
};

TEST_F(TextEditAppearanceTest, AFixedListDrawsTheCompletedTailSelected) {
  E->Props()->Style = cxesFixedList;
  E->InnerEditControl()->SetFocus();
  Pump();
  InjectText("b");
  Pump();
  EXPECT_EQ(E->InnerEditControl()->Text(), "Banana");
  EXPECT_FALSE(VI()->InnerEditShown);
  EXPECT_EQ(VI()->SelStart, 1);
  EXPECT_EQ(VI()->SelLength, 5);
  EXPECT_EQ(VI()->SelTextColor, clHighlightText);
  EXPECT_EQ(VI()->SelBackgroundColor, clHighlight);
  // With no editing at all nothing is drawn selected.
  E->Props()->Style = cxesNoEdit;
  E->ApplyPropertiesChange(E->OwnProperties());
  EXPECT_EQ(VI()->SelLength, 0);
}

TEST_F(TextEditAppearanceTest, ARightAlignedEditorShowsItsNativeEditOnlyWhileFocused) {
  auto regionBox = [&](TRect& Box) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(E->InnerEditControl()->Handle(), rgn);
    GetRgnBox(rgn, &Box);
    DeleteObject(rgn);
    return kind;
  };
  E->Props()->Alignment()->SetHorz(taRightJustify);
  E->SetEditValue(Variant(AnsiString("Apple")));
  Pump();
  TRect box;
  EXPECT_FALSE(E->IsInnerEditShown());
  ASSERT_NE(regionBox(box), ERROR);
  EXPECT_TRUE(box.IsEmpty()); // the view info paints the text: the native edit is not seen
  E->InnerEditControl()->SetFocus();
  Pump();
  EXPECT_TRUE(E->IsInnerEditShown());
  EXPECT_EQ(regionBox(box), ERROR); // no region: the native edit shows the text
  Next()->SetFocus();
  Pump();
  ASSERT_NE(regionBox(box), ERROR);
  EXPECT_TRUE(box.IsEmpty());
}

TEST_F(TextEditAppearanceTest, TheNativeEditTakesTheEditorsColours) {
  E->Style()->SetColor(clYellow);
  E->Style()->Font()->SetColor(clRed);
  Pump();
  E->ShortRefreshContainer(false);
  EXPECT_EQ(E->InnerEditControl()->Color(), clYellow);
  EXPECT_EQ(E->InnerEditControl()->Font()->Color(), clRed);
}

TEST_F(TextEditAppearanceTest, ValueBoundsAreClampedOnlyWhileTheEditorIsDesigned) {
  E->Props()->Bounds = true;
  E->Props()->SetMinValue(1);
  E->Props()->SetMaxValue(5);
  EXPECT_EQ(E->Clamps, 0);
  E->SetDesigning(true);
  E->Props()->SetMaxValue(6);
  EXPECT_EQ(E->Clamps, 1);
  E->Props()->SetMaxValue(1); // MinValue = MaxValue: no bounds to clamp into
  EXPECT_EQ(E->Clamps, 1);
  E->SetDesigning(false);
}

} // namespace
