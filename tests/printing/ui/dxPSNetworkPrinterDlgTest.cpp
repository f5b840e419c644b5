// Network printers and the print server's state in the print dialog, over a print server of the
// test's own (a backend with the queues, the printers it finds on the network, whether it lets
// printers be added and whether it can be reached): "Network..." is offered only where a printer
// can be added; a printer found on the network is chosen from the connect dialog's list and
// added under the name the dialog shows; a name a printer has is refused with the name focused;
// the PDF-file printer standing in for a print server that cannot be reached says so, and asks
// before it asks for a file.

#include "printing/ui/dxPSNetworkPrinterDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPrnDlg.h"

namespace {

class TNetworkBackend : public detail::TPrintBackend {
public:
  std::vector<detail::TPrinterRecord> Queues, Found;
  std::string Refusal;   // why printers cannot be added; empty: they can
  std::string Unreached; // why the list cannot be read; empty: it can
  std::vector<std::pair<std::string, std::string>> Added;

  std::vector<detail::TPrinterRecord> Printers() override {
    return Unreached.empty() ? Queues : std::vector<detail::TPrinterRecord>();
  }
  // Every printer has A4 paper and nothing else.
  bool Capabilities(const std::string&, detail::TPrinterCaps& Caps) override {
    detail::TPrinterMedium a4;
    a4.Key = "iso_a4_210x297mm";
    a4.Width = 21000;
    a4.Length = 29700;
    Caps.Media = {a4};
    Caps.DefaultMedium = a4.Key;
    return true;
  }
  int Submit(const detail::TPrintJob&) override { return 0; }
  std::string ListFailure() const override { return Unreached; }
  std::vector<detail::TPrinterRecord> NetworkPrinters() override { return Found; }
  std::string AddPrinterRefusal() override { return Refusal; }
  std::string AddPrinter(const std::string& Name, const std::string& Uri) override {
    if (!Refusal.empty()) return Refusal;
    Added.emplace_back(Name, Uri);
    detail::TPrinterRecord p;
    p.Name = Name;
    p.Uri = Uri;
    p.IsNetwork = true;
    Queues.push_back(p);
    return std::string();
  }
};

detail::TPrinterRecord Queue(const char* Name, const char* Uri) {
  detail::TPrinterRecord p;
  p.Name = Name;
  p.Uri = Uri;
  p.IsNetwork = true;
  return p;
}

class NetworkPrinterDialogTest : public PSControlsTest {
protected:
  void SetUp() override {
    PSControlsTest::SetUp();
    Backend = std::make_shared<TNetworkBackend>();
    Backend->Queues = {Queue("Office", "ipp://office.example/ipp/print")};
    detail::SetPrintBackend(Backend);
    GetPrintDevice()->Refresh();
    RegisterConnectPrinterDialog();
    SetDialogScript([this](const TDialogRequest& R) {
      Said.push_back(R.Text);
      return Answer;
    });
    Params.DialogData = &Data;
  }
  void TearDown() override {
    SetDialogScript(nullptr);
    SetConnectPrinterDialog(nullptr);
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
    PSControlsTest::TearDown();
  }
  using P = TDialogSteps<TdxfmPrintDialog>;
  using C = TDialogSteps<TdxfmConnectPrinter>;
  // Runs the print dialog with the steps (those after "Network..." run in the connect dialog).
  bool Run(std::vector<P::TStep> Steps) {
    P steps;
    steps.Set(std::move(Steps));
    const bool r = ExecutePrintDialog(Params);
    EXPECT_TRUE(steps.AllRan());
    return r;
  }
  static void Type(TEdit* Edit, const char* Text) { Edit->SetText(Text); }

  std::shared_ptr<TNetworkBackend> Backend;
  TdxPrintDialogData Data;
  TdxPrintDialogParams Params;
  std::vector<AnsiString> Said;
  TModalResult Answer = mrOk;
};

TEST_F(NetworkPrinterDialogTest, NetworkIsOfferedOnlyWhereThePrintServerLetsPrintersBeAdded) {
  const struct {
    const char* Refusal;
    Byte Enabled; // the caller's ButtonsEnabled
    bool Offered;
  } cases[] = {
      {"", pdbAll, true},
      {"The print server localhost:631 does not let this user add printers.", pdbAll, false},
      {"", Byte(pdbAll & ~pdbNetwork), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Refusal);
    Backend->Refusal = c.Refusal;
    Params.ButtonsEnabled = c.Enabled;
    EXPECT_FALSE(Run({P::Do([c](TdxfmPrintDialog* f) {
                        EXPECT_TRUE(f->btnNetwork->Visible());
                        EXPECT_EQ(f->btnNetwork->Enabled(), c.Offered);
                      }),
                      P::Click(&TdxfmPrintDialog::btnCancel)}));
  }
}

// Two printers found: the second chosen from the list fills the address and the name, the name
// the list gives it shows beneath, and OK adds it under that name: the print dialog lists it,
// chosen, and says its changes cannot be cancelled.
TEST_F(NetworkPrinterDialogTest, APrinterFoundOnTheNetworkIsChosenFromTheListAndAdded) {
  Backend->Found = {Queue("Kat 1", "ipp://kat1.example/ipp/print"),
                    Queue("Front Desk", "ipps://front.example:8631/ipp/print")};
  EXPECT_FALSE(Run({
      P::Do([](TdxfmPrintDialog* f) {
        EXPECT_EQ(f->cbxPrinters->Items()->Count(), 1);
        f->btnNetwork->Click();
      }),
      C::Do([](TdxfmConnectPrinter* f) {
        ASSERT_EQ(f->lbxFound->Items()->Count(), 2);
        EXPECT_EQ(f->lbxFound->Items()->Strings(1),
                  "Front Desk (ipps://front.example:8631/ipp/print)");
        f->lbxFound->SetItemIndex(1);
        f->lbxFound->OnClick()(f->lbxFound);
        EXPECT_EQ(f->edAddress->Text(), "ipps://front.example:8631/ipp/print");
        EXPECT_EQ(f->edName->Text(), "Front Desk");
        EXPECT_EQ(f->lblListedAs->Caption(), "Listed as: Front_Desk");
        f->btnOK->Click();
      }),
      [] {
        TdxfmPrintDialog* f = P::Dialog();
        return !C::Dialog() && f && f->cbxPrinters->Text() == "Front_Desk";
      },
      P::Do([](TdxfmPrintDialog* f) {
        EXPECT_EQ(f->cbxPrinters->Items()->Count(), 2);
        EXPECT_EQ(f->btnCancel->Caption(), "Close");
        f->btnCancel->Click();
      }),
  }));
  EXPECT_EQ(Backend->Added, (std::vector<std::pair<std::string, std::string>>{
                                {"Front_Desk", "ipps://front.example:8631/ipp/print"}}));
  EXPECT_TRUE(Said.empty());
}

// The name of a printer of the list, in any case, is refused with the reason before anything is
// added, and the name is focused to be changed; a name that becomes another queue name is added
// under the name shown beneath it.
TEST_F(NetworkPrinterDialogTest, ANameAPrinterHasIsRefusedAndTheNameFocused) {
  EXPECT_FALSE(Run({
      P::Do([](TdxfmPrintDialog* f) { f->btnNetwork->Click(); }),
      C::Do([](TdxfmConnectPrinter* f) {
        Type(f->edAddress, "ipp://new.example/ipp/print");
        Type(f->edName, "OFFICE");
        EXPECT_EQ(f->lblListedAs->Caption(), "Listed as: OFFICE");
        f->btnOK->Click();
      }),
      C::Do([this](TdxfmConnectPrinter* f) {
        ASSERT_EQ(Said.size(), 1u);
        EXPECT_NE(Said[0].find("\"Office\" exists already"), std::string::npos) << Said[0];
        EXPECT_TRUE(Backend->Added.empty());
        EXPECT_EQ(f->ActiveControl(), f->edName);
        Type(f->edName, "Of fice");
        EXPECT_EQ(f->lblListedAs->Caption(), "Listed as: Of_fice");
        f->btnOK->Click();
      }),
      [] { return !C::Dialog(); },
      P::Click(&TdxfmPrintDialog::btnCancel),
  }));
  EXPECT_EQ(Backend->Added, (std::vector<std::pair<std::string, std::string>>{
                                {"Of_fice", "ipp://new.example/ipp/print"}}));
}

// Without a reachable print server the PDF-file printer stands in: its status says that the
// server is not reached. A server without queues is no failure: the PDF-file printer is ready.
TEST_F(NetworkPrinterDialogTest, AnUnreachedServerIsToldInThePrinterStatus) {
  const struct {
    const char* Unreached;
    const char* Status;
    bool Highlighted;
  } cases[] = {
      {"The print server localhost:1 cannot be reached.", "Print server unreachable", true},
      {"", "Ready", false},
  };
  Backend->Queues.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Status);
    Backend->Unreached = c.Unreached;
    GetPrintDevice()->Refresh();
    EXPECT_TRUE(Run({P::Do([c](TdxfmPrintDialog* f) {
      EXPECT_EQ(f->cbxPrinters->Text(), "PDF");
      EXPECT_EQ(f->lblStatusValue->Caption(), c.Status);
      EXPECT_EQ(f->lblStatusValue->Font()->Color() == clHighlight, c.Highlighted);
      EXPECT_EQ(f->lblCommentValue->Caption(), "Writes the document to a PDF file");
      f->btnOK->Click();
    })}));
  }
  EXPECT_TRUE(Said.empty()) << "the dialog prints without a question";
}

// The PDF-file printer's file prompt, standing in for a print server that cannot be reached,
// asks with the reason whether to print to a file instead before it asks for the file: No ends
// it without the save dialog, Yes goes on to it. With the server reached there is no question.
TEST_F(NetworkPrinterDialogTest, TheFilePromptAsksFirstWhenThePrintServerIsNotReached) {
  int saveDialogs = 0;
  SetFileDialogScript([&saveDialogs](TOpenDialog*, AnsiString&) {
    ++saveDialogs;
    return false;
  });
  const struct {
    const char* Unreached;
    TModalResult Answer;
    size_t Questions;
    int SaveDialogs;
  } cases[] = {
      {"The print server localhost:1 cannot be reached.", mrNo, 1, 0},
      {"The print server localhost:1 cannot be reached.", mrYes, 1, 1},
      {"", mrNo, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    Backend->Unreached = c.Unreached;
    Backend->Queues.clear();
    GetPrintDevice()->Refresh();
    Said.clear();
    saveDialogs = 0;
    Answer = c.Answer;
    AnsiString file;
    EXPECT_FALSE(ExecutePrintFilePrompt("Rapor", file));
    ASSERT_EQ(Said.size(), c.Questions);
    if (c.Questions) {
      EXPECT_EQ(Said[0],
                "The print server localhost:1 cannot be reached.\n"
                "Print to a PDF file instead?");
    }
    EXPECT_EQ(saveDialogs, c.SaveDialogs);
  }
  SetFileDialogScript(nullptr);
}

} // namespace
