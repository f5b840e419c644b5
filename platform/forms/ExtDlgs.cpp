// Picture dialogs: the preview beside the file name of the own file dialog, and the picture
// formats' filter and extension.

#include "platform/forms/ExtDlgs.h"

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

AnsiString GraphicFilter(TClass GraphicClass) {
  return TPicture::GraphicFilter(GraphicClass ? GraphicClass : TGraphic::StaticClass());
}

AnsiString GraphicFileMask(TClass GraphicClass) {
  // The filter starts "All (masks)|masks|...": the second part is the mask list.
  AnsiString f = GraphicFilter(GraphicClass);
  size_t a = f.find('|');
  if (a == AnsiString::npos) return "";
  size_t b = f.find('|', a + 1);
  return f.substr(a + 1, b == AnsiString::npos ? AnsiString::npos : b - a - 1);
}

AnsiString GraphicExtension(TClass GraphicClass) {
  AnsiString m = GraphicFileMask(GraphicClass);
  if (m.size() < 3 || m.compare(0, 2, "*.") != 0) return "";
  size_t end = m.find(';');
  return m.substr(2, end == AnsiString::npos ? AnsiString::npos : end - 2);
}

BEGIN_PUBLISHED(TOpenPictureDialog, TOpenDialog)
END_PUBLISHED(TOpenPictureDialog, TOpenDialog)
BEGIN_PUBLISHED(TSavePictureDialog, TOpenPictureDialog)
END_PUBLISHED(TSavePictureDialog, TOpenPictureDialog)

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner)
    : TOpenDialog(AOwner), FPicture(new TPicture()) {
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

TOpenPictureDialog::~TOpenPictureDialog() = default;

bool TOpenPictureDialog::PreviewFile(const AnsiString& FileName) {
  FPicture->SetGraphic(nullptr);
  bool ok = false;
  if (!FileName.empty() && FileExists(FileName)) {
    try {
      FPicture->LoadFromFile(FileName);
      ok = FPicture->Graphic() != nullptr;
    } catch (const Exception&) {
      // A file that is no picture this layer reads has no preview; it may still be chosen.
      FPicture->SetGraphic(nullptr);
    }
  }
  ShowPreview();
  return ok;
}

void TOpenPictureDialog::ShowPreview() {
  if (!FImage) return;
  FImage->Picture()->Assign(FPicture.get());
  FSizeLabel->SetCaption(FPicture->Graphic() ? "(" + IntToStr(FPicture->Width()) + " x " +
                                                   IntToStr(FPicture->Height()) + ")"
                                             : AnsiString("(None)"));
}

void TOpenPictureDialog::PrepareForm(TForm* Form, TEdit* NameEdit) {
  // The preview goes below the name: the form grows to hold it.
  int top = Form->ClientHeight();
  Form->SetClientHeight(top + 150);
  auto* frame = new TPanel(Form);
  frame->SetParent(Form);
  frame->SetBevelOuter(bvLowered);
  frame->SetCaption("");
  frame->SetBounds(85, top, 160, 120);
  FImage = new TImage(Form);
  FImage->SetName("PicturePreview");
  FImage->SetParent(frame);
  FImage->SetBounds(2, 2, 156, 116);
  FImage->SetStretch(false);
  FImage->SetCenter(true);
  FSizeLabel = new TLabel(Form);
  FSizeLabel->SetName("PictureSize");
  FSizeLabel->SetParent(Form);
  FSizeLabel->SetBounds(85, top + 126, 160, 13);
  FNameEdit = NameEdit;
  NameEdit->SetOnChange(MakeEvent<&TOpenPictureDialog::NameChanged>(this));
  PreviewFile(NameEdit->Text());
}

void TOpenPictureDialog::NameChanged(TObject*) {
  if (FNameEdit) PreviewFile(FNameEdit->Text());
}

bool TOpenPictureDialog::Execute() {
  // However the dialog ends, its form and controls are gone.
  TScopeExit gone([this] {
    FImage = nullptr;
    FSizeLabel = nullptr;
    FNameEdit = nullptr;
  });
  return TOpenDialog::Execute();
}
