// The gallery of every standard control, read from its stored description: fields and events
// bound by name, shown headless and compared with a golden picture; and the description the form
// writes back builds a form that looks the same.

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Grids.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "tests/support/TestSupport.h"

namespace {
// The gallery form whose fields the reader fills in. Each field must carry the name of its
// component in the description and appear in the published table below; a field stays null until a
// component of that name is read.
class TFullGallery : public TForm {
  DECLARE_CLASS(TFullGallery, TForm)
public:
  explicit TFullGallery(TComponent* AOwner) : TForm(AOwner) {}
  // Makes a form without reading the stored description; the write-back test uses it to get an
  // empty form to read its own text into.
  TFullGallery(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {}
  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolBold = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  TMaskEdit* MaskEdit1 = nullptr;
  TSpinEdit* SpinEdit1 = nullptr;
  TDateTimePicker* DateTimePicker1 = nullptr;
  TUpDown* UpDown1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TRadioButton* RadioButton1 = nullptr;
  TRadioButton* RadioButton2 = nullptr;
  TListBox* ListBox1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TButton* Button1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TMemo* Memo1 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  TPanel* Panel1 = nullptr;
  TShape* Shape1 = nullptr;
  TBevel* Bevel1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TImage* Image1 = nullptr;
  TProgressBar* ProgressBar1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TTabControl* TabControl1 = nullptr;
  TListView* ListView1 = nullptr;
  TDrawGrid* DrawGrid1 = nullptr;
  TRichEdit* RichEdit1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* MenuExit = nullptr;
  TTimer* Timer1 = nullptr;
  // Counts the FormCreate calls, so a test can tell that making the form fired its creation event
  // exactly once.
  int Created = 0;
  // List-view rows are not part of a description: the form adds them when it is created.
  void FormCreate(TObject*) {
    // Needs ListView1 and ComboBox1 to be bound already, since both are used without a check. Each
    // call adds the two rows again, so a second call on one form would leave four.
    ++Created;
    // Each pair is a row's caption and its single sub-item, which fill the list view's two
    // columns.
    const char* Rows[][2] = {{"Trafo 1", "230.1"}, {"Trafo 2", "229.8"}};
    for (const auto& R : Rows) {
      TListItem* Item = ListView1->Items()->Add();
      Item->SetCaption(R[0]);
      Item->SubItems()->Add(R[1]);
    }
    // Selects the second entry, which then shows in the pictures.
    ComboBox1->SetItemIndex(1);
  }
};
} // namespace

// The table that the reader searches by name. A new component field needs its line here, and the
// count of 37 in the first test has to grow with it. FormCreate is listed so that the description
// can name it as an event handler.
BEGIN_PUBLISHED(TFullGallery, TForm)
  PUBLISH_FIELD(ToolBar1)
  PUBLISH_FIELD(ToolBold)
  PUBLISH_FIELD(Label1)
  PUBLISH_FIELD(Edit1)
  PUBLISH_FIELD(MaskEdit1)
  PUBLISH_FIELD(SpinEdit1)
  PUBLISH_FIELD(DateTimePicker1)
  PUBLISH_FIELD(UpDown1)
  PUBLISH_FIELD(SpeedButton1)
  PUBLISH_FIELD(CheckBox1)
  PUBLISH_FIELD(GroupBox1)
  PUBLISH_FIELD(RadioButton1)
  PUBLISH_FIELD(RadioButton2)
  PUBLISH_FIELD(ListBox1)
  PUBLISH_FIELD(ComboBox1)
  PUBLISH_FIELD(Button1)
  PUBLISH_FIELD(BitBtn1)
  PUBLISH_FIELD(Memo1)
  PUBLISH_FIELD(RadioGroup1)
  PUBLISH_FIELD(Panel1)
  PUBLISH_FIELD(Shape1)
  PUBLISH_FIELD(Bevel1)
  PUBLISH_FIELD(PaintBox1)
  PUBLISH_FIELD(Image1)
  PUBLISH_FIELD(ProgressBar1)
  PUBLISH_FIELD(ScrollBox1)
  PUBLISH_FIELD(PageControl1)
  PUBLISH_FIELD(TabSheet1)
  PUBLISH_FIELD(TabSheet2)
  PUBLISH_FIELD(TabControl1)
  PUBLISH_FIELD(ListView1)
  PUBLISH_FIELD(DrawGrid1)
  PUBLISH_FIELD(RichEdit1)
  PUBLISH_FIELD(StatusBar1)
  PUBLISH_FIELD(MainMenu1)
  PUBLISH_FIELD(MenuExit)
  PUBLISH_FIELD(Timer1)
  PUBLISH_METHOD(FormCreate)
END_PUBLISHED(TFullGallery, TForm)

USE_FORM_RESOURCE(TFullGallery)

namespace {
class GalleryDescriptionTest : public FormsTest {
protected:
  // The base runs first because it resets the application. The classes are registered before a
  // form is made, as the reader finds them by name.
  void SetUp() override {
    FormsTest::SetUp();
    RegisterFormsClasses();
  }
  // Shows the form and pumps the loop so that it has painted before the capture. A failed capture
  // is reported with EXPECT, since ASSERT can't be used in a function that returns a value. The
  // path lies inside Dir, which must outlive its use.
  std::string Shot(TForm* F, const TempDir& Dir, const char* Name) {
    F->Show();
    Pump();
    std::string File = Dir.File(Name);
    EXPECT_TRUE(CaptureWindowToPng(F->Handle(), File));
    return File;
  }
};

TEST_F(GalleryDescriptionTest, EveryControlIsReadBoundAndDrawnAsTheGoldenPicture) {
  auto* F = NewForm<TFullGallery>(nullptr);
  Owned.push_back(F);
  EXPECT_EQ(F->Created, 1);
  // Every field is bound to the component of its name, menus and timers included.
  const TTypeTable* Table = TFullGallery::StaticClass()->Published;
  int Fields = 0;
  for (int i = 0; i < Table->Count; ++i) {
    const TPublishedEntry& E = Table->Entries[i];
    // The table also holds methods such as FormCreate, which have no field address to read.
    if (E.Kind != pkField) continue;
    ++Fields;
    // FieldAddr gives the place of the pointer inside this form, so one more dereference reaches
    // the component. Reading it as a TObject* relies on TObject being at the start of each
    // component class.
    auto* Field = static_cast<TComponent*>(*static_cast<TObject**>(E.FieldAddr(F)));
    // Fatal, because the next line goes through the pointer.
    ASSERT_TRUE(Field) << E.Name;
    EXPECT_EQ(Field->Name(), E.Name);
  }
  // Guards the loop above, which would pass without checking anything if the table were empty.
  EXPECT_EQ(Fields, 37);
  EXPECT_EQ(F->Menu(), F->MainMenu1);
  EXPECT_EQ(F->MenuExit->ShortCut(), TextToShortCut("Alt+X"));
  EXPECT_FALSE(F->Timer1->Enabled());
  EXPECT_TRUE(F->ToolBold->Down());
  EXPECT_EQ(F->ListView1->Columns()->Count(), 2);
  EXPECT_EQ(F->StatusBar1->Panels()->Count(), 2);
  EXPECT_EQ(F->PageControl1->ActivePage(), F->TabSheet1);
  EXPECT_EQ(F->Color(), clBtnFace);
  EXPECT_EQ(F->ClientWidth(), 560);
  EXPECT_EQ(F->ClientHeight(), 420);

  TempDir Dir;
  const std::string Got = Shot(F, Dir, "full_gallery.png");
  // The tolerance is a share of the picture, here of 560 x 420 = 235200 pixels.
  ExpectPictureMatchesGolden(Got, "full_gallery.png", GalleryTolerance * 560 * 420);
}

TEST_F(GalleryDescriptionTest, TheDescriptionWrittenBackBuildsAFormThatLooksTheSame) {
  // Form A comes from the stored description and has had its FormCreate, so it already shows the
  // list rows and the combo choice.
  auto* A = NewForm<TFullGallery>(nullptr);
  Owned.push_back(A);
  TStringStream Text("");
  WriteComponentText(&Text, A);
  // Colours and cursors are written by name, collections and sub-objects in place.
  for (const char* Expected : {"Color = clBtnFace", "Brush.Color = clLime", "Panels = <",
                               "Columns = <", "object MenuExit: TMenuItem"})
    EXPECT_NE(Text.DataString().find(Expected), std::string::npos) << Expected;

  // Form B starts without controls, so whatever it shows comes from the text that A wrote.
  auto* B = new TFullGallery(nullptr, 0);
  Owned.push_back(B);
  // Writing left the stream at its end; reading has to start from the beginning.
  Text.SetPosition(0);
  ReadComponentText(&Text, B);
  // FormCreate uses both fields, so a failed binding must stop the test here.
  ASSERT_TRUE(B->ListView1 && B->ComboBox1);
  // Called by hand because the rows are not in the text; without it B would lack them and the
  // pictures would differ.
  B->FormCreate(nullptr);
  TempDir Dir;
  const std::string ShotA = Shot(A, Dir, "a.png");
  // A is hidden first, so that each form is captured while it is the only gallery showing.
  A->Hide();
  const std::string ShotB = Shot(B, Dir, "b.png");
  std::string Said;
  // No tolerance here, unlike the golden check: the same code draws both forms in one run. A
  // failed comparison gives a negative count and so fails as well.
  EXPECT_EQ(DifferingPixels(ShotA, ShotB, &Said), 0) << Said;
}
} // namespace
