// Stored form descriptions in the text encoding, read into a form class that holds one of each
// standard control of the forms layer (and may name every editor class, the edit repository and
// its items, the style controller, the lookup grid, the grid with its levels, views of every
// kind, columns, bands, card rows and styles, the filter builders, the localisation component
// and the printing components), then shown headless, painted once and freed. A bad
// description must raise, never crash, leak or leave a half-built form behind; a good one,
// however large its sizes, must show and paint within bounded memory, and be written again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Streams.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"

// editors.cpp: the editor and grid classes (apart, since the grid foundation and the forms layer's
// common controls name some enumerators alike).
void RegisterFuzzEditorClasses();
// printing.cpp: the printing components.
void RegisterFuzzPrintingClasses();

class TFuzzForm : public TForm {
  DECLARE_CLASS(TFuzzForm, TForm)
public:
  explicit TFuzzForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Button1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TRadioButton* RadioButton1 = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TPanel* Panel1 = nullptr;
  TBevel* Bevel1 = nullptr;
  TShape* Shape1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TImage* Image1 = nullptr;
  TListBox* ListBox1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TMemo* Memo1 = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TProgressBar* ProgressBar1 = nullptr;
  TSpinEdit* SpinEdit1 = nullptr;
  TDateTimePicker* DateTimePicker1 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TMaskEdit* MaskEdit1 = nullptr;
  TRichEdit* RichEdit1 = nullptr;
  TUpDown* UpDown1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TTabControl* TabControl1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TTimer* Timer1 = nullptr;
  void FormCreate(TObject*) {}
  void ControlClick(TObject*) {}
};

BEGIN_PUBLISHED(TFuzzForm, TForm)
  PUBLISH_FIELD(Label1)
  PUBLISH_FIELD(Edit1)
  PUBLISH_FIELD(Button1)
  PUBLISH_FIELD(CheckBox1)
  PUBLISH_FIELD(RadioButton1)
  PUBLISH_FIELD(GroupBox1)
  PUBLISH_FIELD(Panel1)
  PUBLISH_FIELD(Bevel1)
  PUBLISH_FIELD(Shape1)
  PUBLISH_FIELD(PaintBox1)
  PUBLISH_FIELD(Image1)
  PUBLISH_FIELD(ListBox1)
  PUBLISH_FIELD(ComboBox1)
  PUBLISH_FIELD(Memo1)
  PUBLISH_FIELD(PageControl1)
  PUBLISH_FIELD(TabSheet1)
  PUBLISH_FIELD(ProgressBar1)
  PUBLISH_FIELD(SpinEdit1)
  PUBLISH_FIELD(DateTimePicker1)
  PUBLISH_FIELD(ToolBar1)
  PUBLISH_FIELD(ToolButton1)
  PUBLISH_FIELD(RadioGroup1)
  PUBLISH_FIELD(StatusBar1)
  PUBLISH_FIELD(BitBtn1)
  PUBLISH_FIELD(SpeedButton1)
  PUBLISH_FIELD(MaskEdit1)
  PUBLISH_FIELD(RichEdit1)
  PUBLISH_FIELD(UpDown1)
  PUBLISH_FIELD(ScrollBox1)
  PUBLISH_FIELD(TabControl1)
  PUBLISH_FIELD(MainMenu1)
  PUBLISH_FIELD(Timer1)
  PUBLISH_METHOD(FormCreate)
  PUBLISH_METHOD(ControlClick)
END_PUBLISHED(TFuzzForm, TForm)

// A description that was read must show and paint: an exception escaping a message handler
// then (which the application would put in a message box) is a fault of the layer.
struct TPaintFault : TObject {
  void Raised(TObject*, Exception* E) {
    std::fprintf(stderr, "exception while showing or painting a form that was read: %s\n",
                 E->what());
    std::abort();
  }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Ready = [] {
    RegisterFormsClasses(); // the user layer starts on its headless backend: no display
    RegisterFuzzEditorClasses();
    RegisterFuzzPrintingClasses();
    RegisterClass(TFuzzForm::StaticClass());
    static TPaintFault fault;
    Application->SetOnException(MakeEvent<&TPaintFault::Raised>(&fault));
    return true;
  }();
  (void)Ready;
  // Timers and the caret run on a clock of their own, so no input waits on real time.
  TManualClockScope clock;
  std::string binary;
  try {
    binary = ObjectTextToBinary(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;
  }
  auto* form = new TFuzzForm(nullptr);
  try {
    TReader(binary).ReadRootComponent(form);
    form->Show();
    Application->ProcessMessages();
    if (form->HandleAllocated()) {
      int w = 0, h = 0;
      WindowPixels(form->Handle(), &w, &h);
    }
    // What was read can be written again (identifiers, numbers, sub-objects, collections).
    TStringStream out("");
    WriteComponentText(&out, form);
  } catch (const Exception&) {
    // Descriptions that cannot be read or shown raise; that is the expected outcome for most
    // inputs. What matters is that freeing the form below finds everything consistent.
  }
  delete form;
  Application->ProcessMessages();
  return 0;
}
