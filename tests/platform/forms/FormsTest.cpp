// Forms: modal loops, closing (queries, actions, the main form), forms built from their stored
// description, the application's format-settings broadcast and dialogs with scripted answers.

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Locale.h"
#include "tests/support/TestSupport.h"

namespace {
// Null except while a test is listening, so the probes below log nothing in other tests. It points
// at a local of the test and must go back to null before that local ends.
Lines* gTrace = nullptr;

// A panel that reports when its Loaded runs.
class TLoadProbe : public TPanel {
  DECLARE_CLASS(TLoadProbe, TPanel)
public:
  explicit TLoadProbe(TComponent* AOwner) : TPanel(AOwner) {}
  void Loaded() override {
    // The inherited Loaded runs first, so the entry is written once the panel itself has finished
    // loading.
    TPanel::Loaded();
    if (gTrace) gTrace->push_back("Loaded:" + Name());
  }
};

// The form built from a stored description. Its fields start null and are bound by name through
// the published block below, so a field missing there would stay null.
class TDescForm : public TForm {
  DECLARE_CLASS(TDescForm, TForm)
public:
  explicit TDescForm(TComponent* AOwner) : TForm(AOwner) {}
  TLoadProbe* Probe1 = nullptr;
  TLoadProbe* Probe2 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Button1 = nullptr;
  void FormCreate(TObject*) {
    // Logs the button's caption instead of a fixed word: "?" would mean OnCreate ran before
    // Button1 was bound, and an empty caption that its properties were not yet read.
    if (gTrace) gTrace->push_back("OnCreate:" + (Button1 ? Button1->Caption() : AnsiString("?")));
  }
  void Button1Click(TObject*) {
    if (gTrace) gTrace->push_back("Button1Click");
  }
};
} // namespace

BEGIN_PUBLISHED(TLoadProbe, TPanel)
END_PUBLISHED(TLoadProbe, TPanel)

BEGIN_PUBLISHED(TDescForm, TForm)
  PUBLISH_FIELD(Probe1)
  PUBLISH_FIELD(Probe2)
  PUBLISH_FIELD(Edit1)
  PUBLISH_FIELD(Button1)
  PUBLISH_METHOD(FormCreate)
  PUBLISH_METHOD(Button1Click)
END_PUBLISHED(TDescForm, TForm)

USE_FORM_RESOURCE(TDescForm)

namespace {
// Records the order in which a form raises its events and lets a test steer the outcome: Refusals
// is how many close queries still get a no, Action is what OnClose answers.
struct TFormEvents : TObject {
  Lines Log;
  int Refusals = 0;
  TCloseAction Action = caHide;
  TCustomForm* Main = nullptr;
  // Starts true, so a test that finds it false knows that CloseButton ran and saw the main window
  // disabled.
  bool MainEnabledDuringModal = true;
  void CloseQuery(TObject*, bool& CanClose) {
    Log.push_back("CloseQuery");
    // Counts down with each refusal, so with Refusals = 1 the first query is refused and the
    // second leaves CanClose as it came.
    if (Refusals > 0) {
      --Refusals;
      CanClose = false;
    }
  }
  void Close(TObject*, TCloseAction& A) {
    Log.push_back("Close");
    A = Action;
  }
  void Show(TObject*) { Log.push_back("Show"); }
  void Activate(TObject*) { Log.push_back("Activate"); }
  void Destroy(TObject*) { Log.push_back("Destroy"); }
  void CloseButton(TObject* Sender) {
    Log.push_back("CloseButton");
    if (Main) MainEnabledDuringModal = IsWindowEnabled(Main->Handle());
    // Closes the form from inside the click handler of one of its own buttons, while the modal
    // loop is still on the stack.
    GetParentForm(static_cast<TControl*>(Sender))->Close();
  }
  // The handlers are bound to this object, and OnDestroy is among them, so it has to outlive the
  // form it is hooked to.
  void Hook(TCustomForm* F) {
    F->SetOnCloseQuery(MakeEvent<&TFormEvents::CloseQuery>(this));
    F->SetOnClose(MakeEvent<&TFormEvents::Close>(this));
    F->SetOnShow(MakeEvent<&TFormEvents::Show>(this));
    F->SetOnActivate(MakeEvent<&TFormEvents::Activate>(this));
    F->SetOnDestroy(MakeEvent<&TFormEvents::Destroy>(this));
  }
};
} // namespace

// A shown main form with a dialog that is built but not yet shown. ShowModal blocks the test, so
// what happens inside the loop is put into Script.Steps beforehand and run from the application's
// OnIdle.
class ModalTest : public FormsTest {
protected:
  TFormEvents Ev;
  TIdleScript Script;
  TForm* Main = nullptr;
  TForm* Dlg = nullptr;
  TButton* CloseBtn = nullptr;
  TButton* OkBtn = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Main = MakeForm(0, 0, 300, 200);
    Main->Show();
    // The main form's own messages are handled before the dialog exists, so none of them is left
    // over for the modal loop.
    Pump();
    Dlg = MakeForm(50, 50, 200, 100, bsDialog);
    CloseBtn = Add<TButton>(Dlg, "CloseBtn", Bounds(10, 60, 75, 25));
    CloseBtn->SetOnClick(MakeEvent<&TFormEvents::CloseButton>(&Ev));
    OkBtn = Add<TButton>(Dlg, "OkBtn", Bounds(100, 60, 75, 25));
    // This button has no click handler: its modal result alone must end the loop.
    OkBtn->SetModalResult(mrOk);
    Ev.Main = Main;
    Ev.Hook(Dlg);
    Script.Guard = Dlg;
    Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&Script));
  }
  // Returns a step for the script. The point is worked out when the step runs, not when it is
  // built, because the dialog is not on the screen until ShowModal shows it.
  std::function<void()> ClickOn(TControl* C) {
    return [this, C] {
      Clock.Advance(1000); // never a double click
      TPoint p = At(C, 5, 5);
      InjectMouse(p.X, p.Y, TInjectMouse::Click);
    };
  }
};

TEST_F(ModalTest, CloseFromANestedHandlerEndsTheLoopWithCancel) {
  Script.Steps = {ClickOn(CloseBtn)};
  EXPECT_EQ(Dlg->ShowModal(), mrCancel);
  // The query and the close come after the button's entry because Close is called within its
  // handler. The result is mrCancel as no button set another one.
  EXPECT_EQ(Ev.Log, (Lines{"Show", "Activate", "CloseButton", "CloseQuery", "Close"}));
  EXPECT_FALSE(Ev.MainEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(Main->Handle()));
  // Ending the loop hides the dialog without freeing it, so both its flag and its window can still
  // be asked.
  EXPECT_FALSE(Dlg->Visible());
  EXPECT_FALSE(IsWindowVisible(Dlg->Handle()));
}

TEST_F(ModalTest, AButtonsModalResultEndsTheLoop) {
  Script.Steps = {ClickOn(OkBtn)};
  EXPECT_EQ(Dlg->ShowModal(), mrOk);
  EXPECT_EQ(Dlg->ModalResult(), mrOk);
  // A visible form cannot be made modal.
  Dlg->Show();
  EXPECT_THROW(Dlg->ShowModal(), EInvalidOperation);
}

namespace {
struct TRaisingClick : TObject {
  void Click(TObject*) { throw Exception("refused"); }
};
} // namespace

TEST_F(ModalTest, AClickHandlerThatRaisesLeavesTheMouseToTheNextButton) {
  // The error is shown; the button released the mouse before its handler ran, so the next
  // click reaches the button under the mouse and ends the loop.
  TRaisingClick raising;
  // Takes the place of the handler set in SetUp, so this click raises and does not close the
  // dialog.
  CloseBtn->SetOnClick(MakeEvent<&TRaisingClick::Click>(&raising));
  std::vector<AnsiString> shown;
  // The script answers the error box at once. Without it the box would run a modal loop of its own
  // and wait for a button.
  SetDialogScript([&](const TDialogRequest& R) {
    shown.push_back(R.Text);
    return mrOk;
  });
  // The middle step looks between the two clicks: no window may hold the mouse after the handler
  // has raised, or the click on OkBtn would go to the wrong control.
  Script.Steps = {ClickOn(CloseBtn), [] { EXPECT_EQ(GetCapture(), HWND(nullptr)); },
                  ClickOn(OkBtn)};
  EXPECT_EQ(Dlg->ShowModal(), mrOk);
  // The script holds references to locals of this test, so it is removed before they go. The other
  // tests that set scripts end the same way.
  SetDialogScript(nullptr);
  // The shown text is the exception's message with a full stop added: "refused" becomes "refused."
  EXPECT_EQ(shown, (std::vector<AnsiString>{"refused."}));
}

namespace {
struct TRaisingCloseQuery : TObject {
  int Raised = 0;
  void CloseQuery(TObject*, bool&) {
    // The count goes up before the throw: the first call leaves it at 1 and raises, the second
    // leaves it at 2 and lets the form close.
    if (Raised++ == 0) throw Exception("not yet");
  }
};
} // namespace

TEST_F(ModalTest, ACloseQueryThatRaisesShowsTheErrorAndKeepsTheFormOpen) {
  TRaisingCloseQuery raising;
  Dlg->SetOnCloseQuery(MakeEvent<&TRaisingCloseQuery::CloseQuery>(&raising));
  std::vector<AnsiString> shown;
  SetDialogScript([&](const TDialogRequest& R) {
    shown.push_back(R.Text);
    return mrOk;
  });
  bool openAfterError = false;
  // A modal result also has to pass OnCloseQuery. The first click on OkBtn meets the exception and
  // the loop goes on, the step after it sees the dialog still open, and the second click gets
  // through.
  Script.Steps = {ClickOn(OkBtn), [&] { openAfterError = Dlg->Visible(); }, ClickOn(OkBtn)};
  EXPECT_EQ(Dlg->ShowModal(), mrOk);
  SetDialogScript(nullptr);
  EXPECT_TRUE(openAfterError);
  EXPECT_EQ(raising.Raised, 2);
  EXPECT_EQ(shown, (std::vector<AnsiString>{"not yet."}));
}

TEST_F(ModalTest, CloseQueryCanRefuseAndCloseActionNoneKeepsTheForm) {
  Ev.Refusals = 1;
  Script.Steps = {ClickOn(CloseBtn), ClickOn(CloseBtn)};
  EXPECT_EQ(Dlg->ShowModal(), mrCancel);
  // The refused click leaves CloseButton and CloseQuery without a Close; only the second click
  // gets as far as OnClose.
  EXPECT_EQ(Ev.Log, (Lines{"Show", "Activate", "CloseButton", "CloseQuery", "CloseButton",
                           "CloseQuery", "Close"}));
  // Modeless: a refused query and caNone both keep the form shown; caHide hides it.
  Application->SetOnIdle(nullptr);
  Dlg->Show();
  Pump();
  // Drops what showing the form again has logged, so the list below holds the three Close calls
  // alone.
  Ev.Log.clear();
  Ev.Refusals = 1;
  Dlg->Close();
  EXPECT_TRUE(Dlg->Visible());
  Ev.Action = caNone;
  Dlg->Close();
  EXPECT_TRUE(Dlg->Visible());
  Ev.Action = caHide;
  Dlg->Close();
  EXPECT_FALSE(Dlg->Visible());
  // A refused query never reaches OnClose, hence one entry for the first call and two each for
  // caNone and caHide.
  EXPECT_EQ(Ev.Log, (Lines{"CloseQuery", "CloseQuery", "Close", "CloseQuery", "Close"}));
}

// The form under a dialog takes the keys back when the dialog goes: it is active again and the
// control that had the focus in it has it again, for a modal dialog and a modeless one, and
// typing reaches that control.
TEST_F(ModalTest, TheFormUnderAClosedDialogIsActiveWithItsFocusedControl) {
  TEdit* first = Add<TEdit>(Main, "First", Bounds(10, 10, 100, 21));
  TEdit* second = Add<TEdit>(Main, "Second", Bounds(10, 40, 100, 21));
  (void)first;
  // The second edit takes the focus, not the first, so a form that merely focused its first
  // control on return would fail.
  second->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), second->Handle());
  const struct {
    const char* What;
    bool Modal;
  } cases[] = {{"modal", true}, {"modeless", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Modal) {
      Script.Steps = {ClickOn(OkBtn)};
      EXPECT_EQ(Dlg->ShowModal(), mrOk);
    } else {
      Application->SetOnIdle(nullptr);
      Dlg->Show();
      Pump();
      ASSERT_EQ(GetActiveWindow(), Dlg->Handle());
      Dlg->Close();
    }
    Pump();
    EXPECT_EQ(GetActiveWindow(), Main->Handle());
    EXPECT_EQ(Screen->ActiveForm(), Main);
    EXPECT_EQ(GetFocus(), second->Handle());
    // Emptied in each round, so the "ab" typed after the modeless dialog cannot be confused with
    // that of the modal one.
    second->SetText("");
    InjectText("ab");
    Pump();
    EXPECT_EQ(second->Text(), "ab");
  }
}

TEST_F(ModalTest, CaFreeReleasesTheFormAfterItsMessages) {
  Application->SetOnIdle(nullptr);
  Dlg->Show();
  Pump();
  Ev.Action = caFree;
  // With caFree the form deletes itself, so the fixture must give up its pointer first or it would
  // be left with a dangling one.
  Owned.erase(std::find(Owned.begin(), Owned.end(), Dlg));
  Dlg->Close();
  EXPECT_TRUE(Screen->FormCount() >= 2); // still there until the release message runs
  Ev.Log.clear();
  Pump();
  EXPECT_EQ(Ev.Log, (Lines{"Destroy"}));
  // Only the address is compared here; Dlg has been freed and must not be dereferenced.
  for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_NE(Screen->Forms(i), Dlg);
}

TEST_F(FormsTest, AFormIsBuiltFromItsStoredDescription) {
  Lines trace;
  gTrace = &trace;
  RegisterClass(TLoadProbe::StaticClass());
  TDescForm* form = nullptr;
  // Fills the pointer passed in. As the first form the application creates, it also becomes the
  // main form.
  Application->CreateForm(form);
  Owned.push_back(form);
  gTrace = nullptr;
  ASSERT_TRUE(form);
  EXPECT_EQ(Application->MainForm(), form);
  // Fields bound by name, events bound to the published methods, Loaded of all before OnCreate.
  ASSERT_TRUE(form->Button1 && form->Edit1 && form->Probe1 && form->Probe2);
  EXPECT_EQ(trace, (Lines{"Loaded:Probe1", "Loaded:Probe2", "OnCreate:&Tamam"}));
  EXPECT_EQ(form->Caption(), "Giri\xFE");
  EXPECT_EQ(form->Edit1->Text(), "Saya\xE7");
  EXPECT_EQ(form->Button1->Parent(), form);
  EXPECT_EQ(form->Probe2->Parent(), form->Probe1);
  EXPECT_EQ(form->Button1->TabOrder(), 0);
  EXPECT_EQ(form->ClientWidth(), 240);
  EXPECT_EQ(form->ClientHeight(), 120);
  // The alTop panel spans the client width; its right-anchored child moved with it.
  EXPECT_EQ(form->Probe1->BoundsRect(), Bounds(0, 0, 240, 30));
  // The child keeps its distance to the right edge: the panel's growth from 100 to 240 adds 140 to
  // the stored 5, giving 145.
  EXPECT_EQ(form->Probe2->Left(), 5 + 240 - 100);
  trace.clear();
  gTrace = &trace;
  form->Button1->Click();
  gTrace = nullptr;
  EXPECT_EQ(trace, (Lines{"Button1Click"}));
  // Closing the main form ends the application.
  form->Show();
  Pump();
  form->Close();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormsTest, CreateFormRefusesWhatIsNoFormClass) {
  // A panel class is refused with an exception, and the failed call must not leave a main form
  // behind.
  EXPECT_THROW(Application->CreateForm(TPanel::StaticClass()), EInvalidOperation);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormsTest, LocaleChangesReachFormsAsWinIniChange) {
  struct TProbe : TForm {
    int Count = 0;
    explicit TProbe(TComponent* O) : TForm(O, 0) {}
    void Dispatch(TMessage& M) override {
      // Counts the broadcast and still passes it on, so the form handles it as usual.
      if (M.Msg == CM_WININICHANGE) ++Count;
      TForm::Dispatch(M);
    }
  };
  auto* f = new TProbe(nullptr);
  Owned.push_back(f);
  Application->ProcessMessages(); // starts the application's listeners
  TFormatSettings before = FormatSettings;
  // An application that keeps its own settings keeps those it had when it said so.
  FormatSettings.DecimalSeparator = '#';
  Application->SetUpdateFormatSettings(false);
  LocaleChanged();
  // The message reaches forms even while the application keeps its own settings; the switch only
  // decides whether FormatSettings is read anew.
  EXPECT_EQ(f->Count, 1);
  EXPECT_EQ(FormatSettings.DecimalSeparator, '#'); // the application keeps its own
  Application->SetUpdateFormatSettings(true);
  LocaleChanged();
  EXPECT_EQ(f->Count, 2);
  // With updating on again, the reload replaces the '#' by the separator the locale gave before.
  EXPECT_EQ(FormatSettings.DecimalSeparator, before.DecimalSeparator);
}

TEST_F(FormsTest, DialogsAnswerAsScriptedAndRecordWhatTheyShowed) {
  // One rule answers all three: a box that offers Yes gets No, any other gets OK. MessageBox turns
  // these results into IDNO and IDOK.
  SetDialogScript([](const TDialogRequest& R) { return R.Buttons.Contains(mbYes) ? mrNo : mrOk; });
  // Empties the record first, so the count of three below covers this test's dialogs only.
  TakeShownDialogs();
  EXPECT_EQ(MessageDlg("Silinsin mi?", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(MessageBox("Bitti", "Bilgi", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBox("Devam?", "Soru", MB_YESNO), IDNO);
  auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Text, "Silinsin mi?");
  // MessageDlg is given no caption; this one follows from mtConfirmation.
  EXPECT_EQ(shown[0].Caption, "Confirm");
  EXPECT_EQ(shown[1].Caption, "Bilgi");
  EXPECT_EQ(shown[1].DlgType, mtInformation);
  EXPECT_EQ(shown[2].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  SetDialogScript(nullptr);
}

TEST_F(FormsTest, AMessageBoxWithoutScriptIsAModalFormAnsweredByItsButtons) {
  TIdleScript script;
  // The first step does nothing and lets one idle round pass before the key. Escape answers No,
  // although the box has no Cancel button.
  script.Steps = {[] {}, [] { InjectKeyPress(VK_ESCAPE); }};
  Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
  EXPECT_EQ(MessageBox("Devam edilsin mi?", "Soru", MB_YESNO), IDNO);
  // Added once the first box is gone, so the key falls into the second box's loop, where Enter
  // presses OK.
  script.Steps.push_back([] { InjectKeyPress(VK_RETURN); });
  EXPECT_EQ(MessageBox("Tamam", "Bilgi", MB_OKCANCEL), IDOK);
  Application->SetOnIdle(nullptr);
}

TEST_F(FormsTest, SaveDialogAddsTheExtensionAndAsksBeforeReplacing) {
  TempDir dir;
  std::string existing = dir.File("rapor.xls");
  WriteFileBytes(existing, "old");
  AnsiString offered = dir.File("rapor");
  // Both scripts read offered and answer by reference, so the test changes the outcome of the next
  // Execute by assigning to them.
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    Name = offered;
    return true;
  });
  TModalResult answer = mrNo;
  SetDialogScript([&](const TDialogRequest&) { return answer; });
  TakeShownDialogs();
  TSaveDialog d(nullptr);
  d.SetDefaultExt("xls");
  d.SetOptions({ofOverwritePrompt});
  d.SetFileName("keep");
  EXPECT_FALSE(d.Execute()); // "No" to replacing: nothing chosen
  EXPECT_EQ(d.FileName(), "keep");
  auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  // The name was offered as "rapor", so the extension is added before the dialog looks for an
  // existing file.
  EXPECT_NE(shown[0].Text.find("rapor.xls already exists"), std::string::npos);
  answer = mrYes;
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), existing);
  EXPECT_EQ(TakeShownDialogs().size(), 1u);
  // A new name needs no question; a cancelled dialog changes nothing.
  offered = dir.File("yeni.xls");
  // The name already ends in ".xls" and does not get the extension twice.
  EXPECT_TRUE(d.Execute());
  EXPECT_TRUE(TakeShownDialogs().empty());
  SetFileDialogScript([](TOpenDialog*, AnsiString&) { return false; });
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.FileName(), dir.File("yeni.xls"));
  // Opening a missing file is refused under ofFileMustExist.
  TOpenDialog o(nullptr);
  o.SetOptions({ofFileMustExist});
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    Name = dir.File("none.txt");
    return true;
  });
  EXPECT_FALSE(o.Execute());
  SetFileDialogScript(nullptr);
  SetDialogScript(nullptr);
}

TEST_F(FormsTest, AFileNameWithoutItsFolderLiesInTheFolderTheDialogShows) {
  struct TCase {
    const char* InitialDir;
    const char* Typed;
    const char* Chosen;
  } cases[] = {
      {"/srv/raporlar", "aylik", "/srv/raporlar/aylik.pdf"},
      {"/srv/raporlar/", "eski/aylik.pdf", "/srv/raporlar/eski/aylik.pdf"},
      {"/srv/raporlar", "/tmp/aylik", "/tmp/aylik.pdf"},
      {"", "aylik", "aylik.pdf"}, // no folder shown: the name as typed
  };
  AnsiString offered;
  const char* typed = nullptr;
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    // The name the dialog proposes is kept before the typed one replaces it, so each case checks
    // both directions.
    offered = Name;
    Name = typed;
    return true;
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TSaveDialog d(nullptr);
    d.SetDefaultExt("pdf");
    d.SetInitialDir(c.InitialDir);
    d.SetFileName("Rapor");
    typed = c.Typed;
    ASSERT_TRUE(d.Execute());
    // In the second case the folder's own trailing slash is not doubled and the extension already
    // there is not repeated; in the third an absolute path wins over the folder.
    EXPECT_EQ(d.FileName(), c.Chosen);
    EXPECT_EQ(offered, *c.InitialDir ? IncludeTrailingPathDelimiter(c.InitialDir) + "Rapor"
                                     : AnsiString("Rapor"));
  }
  SetFileDialogScript(nullptr);
}

TEST_F(FormsTest, AScreenCentredFormAppearsOnItsDefaultMonitor) {
  // Two monitors side by side, each 1000 wide. The first is the primary one, and its work area
  // ends 30 above its bottom edge.
  SetHeadlessMonitors({{TRect(0, 0, 1000, 800), TRect(0, 0, 1000, 770), true},
                       {TRect(1000, 0, 2000, 800), TRect(1000, 0, 2000, 800), false}});
  TForm* main = MakeForm(1200, 100, 200, 100);
  Application->SetMainForm(main);
  struct {
    TDefaultMonitor Monitor;
    int Left;
  } cases[] = {{dmDesktop, 400}, {dmPrimary, 400}, {dmMainForm, 1400}};
  // Centring a 200 wide form gives (1000 - 200) / 2 = 400 on the first monitor and 1000 + 400 =
  // 1400 on the second, where the main form lies. Centring over the whole 2000 would give 900, so
  // dmDesktop does not span both.
  for (auto& c : cases) {
    TForm* f = MakeForm(0, 0, 200, 100);
    f->SetDefaultMonitor(c.Monitor);
    f->SetPosition(poScreenCenter);
    f->Show();
    Pump();
    EXPECT_EQ(f->Left(), c.Left) << c.Monitor;
  }
  // Takes the two-monitor layout away again, so that it does not carry over into later tests.
  SetHeadlessMonitors({});
}
