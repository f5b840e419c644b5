// The program's forms: created in order from their stored descriptions, with the stored state
// the other parts rely on.

#include "ClientFixture.h"
#include "app/core/DeviceRegisterTable.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzTray.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/Pump.h"

class ClientForms : public ClientFixture {};

TEST_F(ClientForms, SixFormsAreCreatedInOrderWithTheMainFormFirst) {
  ASSERT_TRUE(FrmAna && FrmGiris && Frmhaberlesme && VD1KAL && FrmMesajlar && frmuyari);
  EXPECT_EQ(Application->MainForm(), FrmAna);
  std::vector<TComponent*> order;
  for (int i = 0; i < Application->ComponentCount(); ++i) {
    TComponent* c = Application->Components(i);
    if (dynamic_cast<TCustomForm*>(c)) order.push_back(c);
  }
  const std::vector<TComponent*> expected = {FrmAna, FrmGiris,    Frmhaberlesme,
                                             VD1KAL, FrmMesajlar, frmuyari};
  EXPECT_EQ(order, expected);
  // The device data form's table starts empty, its address edit at 1.
  EXPECT_EQ(VD1KAL->Edit1->Text(), "1");
  EXPECT_EQ(VD1KAL->Table().Value(1, 0), -1.0);
  EXPECT_EQ(VD1KAL->Table().RawByte(250, 255, 3), -1);
}

TEST_F(ClientForms, TabsMenusAndTimersHaveTheirStoredState) {
  struct Tab {
    const char* Name;
    const char* Caption;
    bool Visible, Enabled;
  };
  const Tab tabs[] = {
      {"suiTabSheet1", "Analizör-Ani Değerler", false, false},
      {"suiTabSheet2", "Analizör-Tüketim Değerleri", false, false},
      {"suiTabSheet3", "Aşırı Akım Rölesi", false, false},
      {"suiTabSheet4", "Harmonikler", false, false},
      {"suiTabSheet5", "Kondansatör Durumları", false, false},
      {"suiTabSheet6", "Ayarlar", false, false},
      {"suiTabSheet7", "Sayaç Okuma", true, true},
      {"suiTabSheet8", "Doğal Gaz", false, false},
      {"suiTabSheet10", "Sayaç Okuma Ayrıntı", true, false},
      {"suiTabSheet9", "Sayaç % lik Rapor", false, false},
  };
  for (size_t i = 0; i < std::size(tabs); ++i) {
    SCOPED_TRACE(tabs[i].Name);
    auto* t = FrmAna->Control<TsuiTabSheet>(tabs[i].Name);
    EXPECT_EQ(t->Caption(), Utf8ToCp1254(tabs[i].Caption));
    EXPECT_EQ(t->TabVisible(), tabs[i].Visible);
    EXPECT_EQ(t->Enabled(), tabs[i].Enabled);
    EXPECT_EQ(t->PageIndex(), int(i));
  }
  EXPECT_EQ(FrmAna->suiPageControl1->ActivePage(), FrmAna->suiTabSheet7);
  EXPECT_EQ(FrmAna->AktifCihaz1->Caption(), "Aktif Cihaz: 0");
  EXPECT_FALSE(FrmAna->Control<TMenuItem>("Haberlesme1")->Visible());
  EXPECT_FALSE(FrmAna->Control<TMenuItem>("Veri1")->Visible());
  EXPECT_EQ(FrmAna->RzTrayIcon1->PopupMenu(), FrmAna->PopupMenu2);
  EXPECT_TRUE(FrmAna->RzTrayIcon1->Animate());
  // The device pictures and the tray animation come with the description.
  EXPECT_EQ(FrmAna->ImageList1->Count(), 5);
  EXPECT_EQ(FrmAna->ImageList2->Count(), 4);
  EXPECT_EQ(FrmAna->RzTrayIcon1->Icons(), FrmAna->ImageList2);
  EXPECT_EQ(FrmAna->RzTrayIcon1->Interval(), 200);
  // The menus: what they offer and which items stand disabled.
  struct Item {
    const char* Name;
    const char* Caption;
    bool Enabled, Visible;
  };
  const Item items[] = {
      {"Haberlesme1", "Haberlesme", true, false},
      {"Veri1", "Veri", true, false},
      {"Oku1", "Yeni Mesajları Oku", true, true},
      {"A1", "Aç", true, true},
      {"KompanzasyonTakibi1", "Kompanzasyon Tabiki", false, true},
      {"KritikSeviye1", "Kritik Seviyedeki Cihazları Listele", true, true},
      {"CezaDurumu1", "Ceza Durumundaki Cihazları Listele", true, true},
      {"MesajlarimiOku1", "Mesajlarımı Oku", true, true},
      {"RedodaMesajGonder1", "Redoda Mesaj Gönder", false, true},
      {"Kapat1", "Kapat", true, true},
      {"Kapat2", "Kapat", true, true},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.Name);
    auto* m = FrmAna->Control<TMenuItem>(i.Name);
    EXPECT_EQ(m->Caption(), Utf8ToCp1254(i.Caption));
    EXPECT_EQ(m->Enabled(), i.Enabled);
    EXPECT_EQ(m->Visible(), i.Visible);
  }
  struct Timer {
    TTimer* T;
    unsigned Interval;
    bool Enabled;
  };
  for (const Timer& t :
       {Timer{FrmAna->TimerPing, 60000, true}, Timer{FrmAna->Timer1, 1000, true},
        Timer{FrmAna->Timer2, 1000, true}, Timer{FrmAna->Timer3, 1000, true},
        Timer{FrmAna->Timer4, 180000, false}, Timer{FrmGiris->Timer1, 500, false}}) {
    SCOPED_TRACE(t.T->Name());
    EXPECT_EQ(t.T->Interval(), t.Interval);
    EXPECT_EQ(t.T->Enabled(), t.Enabled);
  }
}

TEST_F(ClientForms, LinkBlinkActiveDeviceMenuPollAndLog) {
  // The new-message link blinks whether or not it is shown.
  ASSERT_FALSE(FrmAna->RzURLLabel1->Visible());
  const TColor first = FrmAna->RzURLLabel1->UnvisitedColor() == clLime ? clYellow : clLime;
  Clock.Advance(1000);
  PumpPending();
  EXPECT_EQ(FrmAna->RzURLLabel1->UnvisitedColor(), first);
  Clock.Advance(1000);
  PumpPending();
  EXPECT_EQ(FrmAna->RzURLLabel1->UnvisitedColor(), first == clLime ? clYellow : clLime);

  // Either edit's change shows the selected serial of Edit111 in the menu.
  FrmAna->Edit111->SetText("0000012001");
  EXPECT_EQ(FrmAna->AktifCihaz1->Caption(), "Aktif Cihaz: 0000012001");
  FrmAna->Control<TEdit>("Edit5")->SetText("other");
  EXPECT_EQ(FrmAna->AktifCihaz1->Caption(), "Aktif Cihaz: 0000012001");

  // Without a device list the poll only starts over.
  PollIndex = 3;
  FrmAna->Timer4Timer(nullptr);
  EXPECT_EQ(PollIndex, 1);
  EXPECT_EQ(CurrentSerial, 12001);

  // One log line per chunk: the time, a colon, three blanks and the chunk as received.
  Frmhaberlesme->LogChunk("pong\xF4\xF4\xF4");
  Frmhaberlesme->LogChunk(
      "haklar\x01"
      "3\x01");
  ASSERT_EQ(Frmhaberlesme->ListBox1->Items()->Count(), 2);
  EXPECT_EQ(Frmhaberlesme->ListBox1->Items()->Strings(1), TimeToStr(Time()) +
                                                              ":   haklar\x01"
                                                              "3\x01");
}

// The communications log keeps its last lines: past the bound the oldest line goes for each new
// one, while the line the operator chose and the first line in view stay on their texts (a
// chosen line that went leaves no choice).
TEST_F(ClientForms, TheLogKeepsItsLastLinesAndTheChosenLineInPlace) {
  TListBox* box = Frmhaberlesme->ListBox1;
  TStrings* lines = box->Items();
  const int kept = TFrmhaberlesme::MaxLogLines;
  const auto chunk = [](int N) { return "enerjial\x01" + IntToStr(N); };
  for (int n = 0; n < kept; ++n) Frmhaberlesme->LogChunk(chunk(n));
  ASSERT_EQ(lines->Count(), kept);
  box->SetTopIndex(500);
  box->SetItemIndex(501);
  for (int n = kept; n < kept + 5; ++n) Frmhaberlesme->LogChunk(chunk(n));
  ASSERT_EQ(lines->Count(), kept);
  EXPECT_EQ(lines->Strings(0), TimeToStr(Time()) + ":   " + chunk(5));
  EXPECT_EQ(lines->Strings(kept - 1), TimeToStr(Time()) + ":   " + chunk(kept + 4));
  EXPECT_EQ(box->TopIndex(), 495);
  EXPECT_EQ(box->ItemIndex(), 496);
  EXPECT_EQ(lines->Strings(box->ItemIndex()), TimeToStr(Time()) + ":   " + chunk(501));
  box->SetTopIndex(0);
  box->SetItemIndex(1);
  Frmhaberlesme->LogChunk(chunk(kept + 5));
  Frmhaberlesme->LogChunk(chunk(kept + 6));
  EXPECT_EQ(box->TopIndex(), 0);
  EXPECT_EQ(box->ItemIndex(), -1) << "the chosen line went";
  EXPECT_EQ(lines->Count(), kept);
}

// A chunk longer than a line keeps is cut and its size said; chunks as long as a line keeps
// fill the log up to its bytes, the oldest going first, and the chosen line follows its text.
TEST_F(ClientForms, TheLogKeepsItsBytesWithinBounds) {
  TListBox* box = Frmhaberlesme->ListBox1;
  TStrings* lines = box->Items();
  const std::string prefix = std::string(TimeToStr(Time())) + ":   ";
  constexpr size_t Line = TFrmhaberlesme::MaxLogChunkBytes;
  struct {
    size_t Bytes;
    std::string Shown; // after the chunk's first bytes
  } cases[] = {{Line, ""},
               {Line + 1, " ... (kesildi, tamamı 4097 bayt)"},
               {8u << 20, " ... (kesildi, tamamı 8388608 bayt)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    Frmhaberlesme->LogChunk(AnsiString(c.Bytes, '7'));
    EXPECT_EQ(Cp1254ToUtf8(lines->Strings(lines->Count() - 1)),
              prefix + std::string(std::min(c.Bytes, Line), '7') + c.Shown);
  }
  // Full chunks: the log holds as many of them as its bytes allow.
  const auto chunk = [&](int N) { return IntToStr(N) + AnsiString(Line - 8, 'x'); };
  for (int n = 0; n < 1000; ++n) Frmhaberlesme->LogChunk(chunk(n));
  size_t kept = 0;
  for (int i = 0; i < lines->Count(); ++i) kept += lines->Strings(i).size();
  EXPECT_LE(kept, TFrmhaberlesme::MaxLogBytes);
  EXPECT_GT(kept + Line + prefix.size(), TFrmhaberlesme::MaxLogBytes) << "room for one more";
  const int count = lines->Count();
  ASSERT_LT(count, TFrmhaberlesme::MaxLogLines);
  EXPECT_EQ(lines->Strings(count - 1), prefix + chunk(999));
  EXPECT_EQ(lines->Strings(0), prefix + chunk(1000 - count));
  box->SetItemIndex(10);
  Frmhaberlesme->LogChunk(chunk(1000));
  EXPECT_EQ(lines->Count(), count);
  EXPECT_EQ(lines->Strings(box->ItemIndex()), prefix + chunk(1000 - count + 10));
}

namespace {
// The components a form owns, one a line: name, class, and its owner's name when that is not the
// form.
std::string ComponentList(TComponent* Form) {
  std::string r;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    r += std::string(c->Name()) + ": " + c->ClassName() + "\n";
  }
  return r;
}
} // namespace

// The main form's description in the binary encoding reads into the same components with the
// same stored properties as its text: a second main form read from each writes the same
// description back.
TEST_F(ClientForms, TheMainFormsDescriptionReadsTheSameAsTextAndAsBinary) {
  const std::string* text = FindResourceData(HInstance, rtRCData, "TFrmAna");
  ASSERT_NE(text, nullptr);
  const std::string binary = ObjectTextToBinary(*text);
  auto read = [](const std::string& Description, bool Binary) {
    auto form = std::make_unique<TFrmAna>(nullptr);
    TMemoryStream stream;
    stream.WriteBuffer(Description.data(), Integer(Description.size()));
    stream.SetPosition(0);
    if (Binary) ReadComponent(&stream, form.get());
    else ReadComponentText(&stream, form.get());
    return form;
  };
  std::unique_ptr<TFrmAna> fromText = read(*text, false), fromBinary = read(binary, true);
  EXPECT_EQ(ComponentList(fromBinary.get()), ComponentList(fromText.get()));
  EXPECT_GT(fromText->ComponentCount(), 300) << ComponentList(fromText.get());
  for (const char* name : {"cxGridDBTableView1DBColumn4", "printerLink3", "ImageList2"})
    EXPECT_NE(fromBinary->FindComponent(name), nullptr) << name;
  auto write = [](TComponent* Form) {
    TMemoryStream stream;
    WriteComponentText(&stream, Form);
    return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  };
  const std::string written = write(fromText.get());
  EXPECT_EQ(write(fromBinary.get()), written);
  // What the description says stands in what the forms write.
  for (const char* line : {"Caption = 'New Report'", "PrinterPage.PageSize.X = 215900",
                           "DataBinding.FieldName = 'kapasitif'", "GridView = cxGridDBTableView1"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
}
