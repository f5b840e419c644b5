/*
 * Keeps the list box and the message store in step. Showing the window sends the same request as
 * BitBtn2; each message that comes back goes through MessageArrived, which adds it to FStore first
 * and then repeats on the list what the store reports. A click on an entry looks its text up in
 * FStore by list index.
 */
#include "app/Unitmesaj.h"

#include "app/UnitAna.h"
#include "app/core/ClientRecords.h"
#include "app/core/MessageStore.h"
#include "controls/panels/RzLstBox.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/StringLists.h"

BEGIN_PUBLISHED(TFrmMesajlar, TForm)
  PUBLISH_FIELD(RzListBox1)
  PUBLISH_FIELD(RichEdit1)
  PUBLISH_FIELD(Panel1)
  PUBLISH_FIELD(BitBtn2)
  PUBLISH_FIELD(BitBtn1)
  PUBLISH_METHOD(FormShow)
  PUBLISH_METHOD(BitBtn2Click)
  PUBLISH_METHOD(BitBtn1Click)
  PUBLISH_METHOD(RzListBox1Click)
END_PUBLISHED(TFrmMesajlar, TForm)

USE_FORM_RESOURCE(TFrmMesajlar)

TFrmMesajlar* FrmMesajlar = nullptr;

TFrmMesajlar::TFrmMesajlar(TComponent* AOwner)
    : TForm(AOwner), FStore(std::make_unique<TMessageStore>()) {
  if (!FrmMesajlar) FrmMesajlar = this;
}

TFrmMesajlar::~TFrmMesajlar() {
  if (FrmMesajlar == this) FrmMesajlar = nullptr;
}

void TFrmMesajlar::FormShow(TObject* Sender) { BitBtn2Click(Sender); }

void TFrmMesajlar::BitBtn2Click(TObject*) {
  // Every request lists what the server sends, again if it sends it again.
  if (FrmAna) FrmAna->SendRequest(TClientCommands::MessageRequest(FrmAna->FNameTable[0]));
}

void TFrmMesajlar::BitBtn1Click(TObject*) { Close(); }

void TFrmMesajlar::RzListBox1Click(TObject*) {
  AnsiString text;
  // A failed lookup leaves the text shown as it is.
  if (FStore->TextAt(RzListBox1->ItemIndex(), text)) RichEdit1->SetText(text);
}

AnsiString TFrmMesajlar::MessageArrived(const AnsiString& Number, const AnsiString& Text) {
  const TMessageStore::TAdded r = FStore->Add(Number, Text);
  // The store has dropped its oldest message; without the same deletion here a click would show
  // another entry's text.
  if (r.DropFirst) RzListBox1->Items()->Delete(0);
  RzListBox1->Items()->Add(r.Entry);
  if (r.ShowNow) RichEdit1->SetText(Text);
  return r.Notice;
}
