#pragma once

#include <memory>
// Picture dialogs: the open and save dialogs with a preview of the chosen picture (through
// TPicture, so every format the drawing layer reads), and the filter, mask and default
// extension of the picture formats registered with the drawing layer.

#include "platform/forms/Dialogs.h"

class TPicture;
class TImage;
class TLabel;

// "All (*.bmp;*.ico...)|*.bmp;*.ico...|Bitmaps (*.bmp)|*.bmp|..." for the formats of
// GraphicClass and its descendants (null: every format).
AnsiString GraphicFilter(TClass GraphicClass);
// The extension (without the dot) of the first format registered for GraphicClass or a
// descendant; "" when there is none.
AnsiString GraphicExtension(TClass GraphicClass);
// "*.bmp;*.ico..." for GraphicClass and its descendants.
AnsiString GraphicFileMask(TClass GraphicClass);

// The open dialog of pictures: Filter starts as every registered picture format, and the own
// dialog form previews the file named in it with its size in pixels.
class TOpenPictureDialog : public TOpenDialog {
  DECLARE_CLASS(TOpenPictureDialog, TOpenDialog)
public:
  explicit TOpenPictureDialog(TComponent* AOwner);
  ~TOpenPictureDialog() override;
  // The picture of the last preview: empty when the file was missing or no picture this layer
  // reads.
  TPicture* ImagePicture() const { return FPicture.get(); }
  // Previews FileName; false (and an empty picture) when it cannot be read as a picture.
  bool PreviewFile(const AnsiString& FileName);
  bool Execute() override;
  void PrepareForm(TForm* Form, TEdit* NameEdit) override;

private:
  void NameChanged(TObject* Sender);
  void ShowPreview();
  std::unique_ptr<TPicture> FPicture;
  // The preview controls while the own form shows; null otherwise.
  TImage* FImage = nullptr;
  TLabel* FSizeLabel = nullptr;
  TEdit* FNameEdit = nullptr;
};

class TSavePictureDialog : public TOpenPictureDialog {
  DECLARE_CLASS(TSavePictureDialog, TOpenPictureDialog)
public:
  explicit TSavePictureDialog(TComponent* AOwner) : TOpenPictureDialog(AOwner) {}
  bool IsSaveDialog() const override { return true; }
};
