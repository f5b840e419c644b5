#pragma once
// The messages window. Here it is created with its list, text and buttons, which the reply
// dispatcher fills as messages arrive; its own handlers come with its own part of the program.

#include "platform/forms/Forms.h"

class TRzListBox;
class TRichEdit;

class TFrmMesajlar : public TForm {
  DECLARE_CLASS(TFrmMesajlar, TForm)
public:
  explicit TFrmMesajlar(TComponent* AOwner);
  ~TFrmMesajlar() override;
  TRzListBox* RzListBox1 = nullptr;
  TRichEdit* RichEdit1 = nullptr;
};

extern TFrmMesajlar* FrmMesajlar;
