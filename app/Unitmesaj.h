#pragma once
// The messages window: the list of the operator messages received in this run (each entry a
// "//" group caption naming the message number) and the text of the selected one. Showing the
// window, or "Yeni Mesajları Kontrol Et", asks the server for the user's messages; each message
// the server sends ("mesajvar") reaches MessageArrived through the reply dispatcher. The
// messages themselves are held by a TMessageStore, so list entry i always names text i.

#include <memory>

#include "platform/forms/Forms.h"

class TRzListBox;
class TRichEdit;
class TPanel;
class TBitBtn;
class TMessageStore;

class TFrmMesajlar : public TForm {
  DECLARE_CLASS(TFrmMesajlar, TForm)
public:
  explicit TFrmMesajlar(TComponent* AOwner);
  ~TFrmMesajlar() override;
  TRzListBox* RzListBox1 = nullptr;
  TRichEdit* RichEdit1 = nullptr;
  TPanel* Panel1 = nullptr;
  TBitBtn* BitBtn2 = nullptr; // "Yeni Mesajları Kontrol Et"
  TBitBtn* BitBtn1 = nullptr; // "Kapat"

  void FormShow(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void RzListBox1Click(TObject* Sender);

  // One "mesajvar" record: lists the entry (the oldest giving way once the store is full) and
  // shows the text at once when it is the run's first message. Returns the main form's notice.
  AnsiString MessageArrived(const AnsiString& Number, const AnsiString& Text);
  const TMessageStore& Store() const { return *FStore; }

private:
  std::unique_ptr<TMessageStore> FStore;
};

extern TFrmMesajlar* FrmMesajlar;
