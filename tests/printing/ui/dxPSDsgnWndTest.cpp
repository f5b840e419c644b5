// The report-link designer base: the run protocol through the link's DesignReport (what the
// link is after OK, Cancel, Apply and later changes), Apply only with the printer's preview
// shown, a failing Apply, the update lock, the restore buttons and the button row.

#include "printing/ui/dxPSDsgnWnd.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PreviewWindowTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/ui/dxPSPrVwStd.h"
#include "tests/support/LambdaEvent.h"

namespace {

// A designer of one setting: a check box for the link's page header.
class TTestDesigner : public TStandarddxReportLinkDesignWindow {
  DECLARE_CLASS(TTestDesigner, TStandarddxReportLinkDesignWindow)
public:
  // The client size is fixed because the button-row test works out its rectangles from a width of
  // 420.
  explicit TTestDesigner(TComponent* AOwner) : TStandarddxReportLinkDesignWindow(AOwner) {
    SetClientWidth(420);
    SetClientHeight(160);
    chbxHeader = new TCheckBox(this);
    chbxHeader->SetParent(this);
    chbxHeader->SetBounds(12, 12, 200, 17);
    chbxHeader->SetCaption("Page header");
    chbxHeader->SetOnClick(MakeEvent<&TTestDesigner::HeaderClick>(this));
  }
  void LoadLinkOptions() override {
    TStandarddxReportLinkDesignWindow::LoadLinkOptions();
    ++Loads;
    // A changed check mark raises OnClick even when it is set by code, so loading runs HeaderClick
    // as well.
    chbxHeader->SetChecked(ReportLink()->GetShowPageHeader());
  }
  // Counts the refreshes and draws nothing. The lock test reads the number.
  void UpdatePreview() override { ++Previews; }
  // The user's change: the check box toggled (its handler writes the link).
  void Toggle() { chbxHeader->SetChecked(!chbxHeader->Checked()); }

  TCheckBox* chbxHeader = nullptr;
  int Loads = 0, Previews = 0;

private:
  void HeaderClick(TObject*) {
    // Loading the options under the lock ends up here too. Without this return it would write the
    // value back to the link and mark an untouched designer as modified.
    if (IsControlsUpdateLocked()) return;
    // The link changes at once and not on OK, which is why Cancel has something to restore.
    ReportLink()->SetShowPageHeader(chbxHeader->Checked());
    SetModified(true);
  }
};
IMPLEMENT_CLASS_FACTORY(TTestDesigner, TStandarddxReportLinkDesignWindow)

// A table link whose next rebuild fails.
class TFailingLink : public TTableReportLink {
public:
  // Off at first, so that the preview can be opened and the designer set up before the failure is
  // wanted.
  bool Fail = false;

protected:
  void PrepareFonts(TdxReportCells* Cells) override {
    if (Fail) throw Exception("the report cannot be built");
    TTableReportLink::PrepareFonts(Cells);
  }
};

// The same pair of classes is used to register and to unregister, and DesignReport finds the test
// designer through it.
const auto LinkClass = TdxReportLinkClass::Of<TBasedxReportLink>();
const auto DesignerClass = TdxReportLinkDesignerClass::Of<TTestDesigner>();

class DesignWindowTest : public PreviewWindowTestBase<TdxfmStdPreview> {
protected:
  using Steps = TDialogSteps<TTestDesigner>;
  // Made after the fresh application of the fixture: it runs from that application's idle time.
  std::unique_ptr<Steps> S;
  void SetUp() override {
    PreviewWindowTestBase::SetUp();
    // The base must have run first, as it makes the application whose idle time drives the steps.
    S = std::make_unique<Steps>();
    dxPSRegisterReportLink(LinkClass, TComponent::StaticClass(), DesignerClass);
    Link->SetRows(120, 20);
    // The starting value that the HeaderAfter column of the run table counts from.
    Link->SetShowPageHeader(true);
  }
  void TearDown() override {
    // The registration is not tied to the fixture, so it is taken back by hand with the same three
    // values.
    dxPSUnregisterReportLink(LinkClass, TComponent::StaticClass(), DesignerClass);
    // The steps go before the base tears down the application they run from.
    S.reset();
    PreviewWindowTestBase::TearDown();
  }
  static Steps::TStep Toggle() {
    return Steps::Do([](TTestDesigner* d) { d->Toggle(); });
  }
  // Takes a pointer to the member, not a button, because the designer does not exist yet when the
  // script is written. The button is looked up when the step runs.
  static Steps::TStep Press(TButton* TStandarddxReportLinkDesignWindow::*B) {
    return Steps::Do([B](TTestDesigner* d) { (d->*B)->Click(); });
  }
};

TEST_F(DesignWindowTest, TheRunProtocolKeepsOrRestoresTheLink) {
  using D = TStandarddxReportLinkDesignWindow;
  struct Case {
    const char* Name;
    bool Preview;
    std::vector<Steps::TStep> Run;
    // True only for an OK with a change that has not been applied: after "Apply, OK" nothing is
    // left to confirm and the result is false.
    bool Result;
    bool HeaderAfter; // the link's page header when the designer is gone (true at the start)
  };
  // The last two cases toggle twice after Apply: the header goes from true to false, is applied,
  // then goes to true and back to false. OK leaves that false. Cancel leaves true, the value at
  // the opening, not the false that was applied, whereas Cancel straight after Apply keeps the
  // applied value.
  const std::vector<Case> cases = {
      {"OK untouched", false, {Press(&D::btnOK)}, false, true},
      {"a change, OK", false, {Toggle(), Press(&D::btnOK)}, true, false},
      {"a change, Cancel", false, {Toggle(), Press(&D::btnCancel)}, false, true},
      {"a change, Apply, Cancel",
       true,
       {Toggle(), Press(&D::btnApply), Press(&D::btnCancel)},
       false,
       false},
      {"a change, Apply, OK",
       true,
       {Toggle(), Press(&D::btnApply), Press(&D::btnOK)},
       false,
       false},
      {"Apply, another change, Cancel",
       true,
       {Toggle(), Press(&D::btnApply), Toggle(), Toggle(), Press(&D::btnCancel)},
       false,
       true},
      {"Apply, another change, OK",
       true,
       {Toggle(), Press(&D::btnApply), Toggle(), Toggle(), Press(&D::btnOK)},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case before may have left the header off.
    Link->SetShowPageHeader(true);
    // The cases with Apply need a shown preview, as the button is disabled without one.
    if (c.Preview) Open(120);
    S->Set(c.Run);
    EXPECT_EQ(Link->DesignReport(), c.Result);
    // A step left over would mean that the designer closed earlier than the script expects.
    EXPECT_TRUE(S->AllRan());
    EXPECT_EQ(Link->GetShowPageHeader(), c.HeaderAfter);
    // The next case may want no preview, so this one is removed and the pending messages are
    // handled first.
    Printer->DestroyPreviewWindow();
    Pump();
  }
  // The printing library's entry runs the same designer.
  S->Set({Toggle(), Press(&D::btnOK)});
  ASSERT_TRUE(dxPSDialogs().ExecuteDesignWindow);
  EXPECT_TRUE(dxPSDialogs().ExecuteDesignWindow(Link));
  // No steps are set for this call: without a link no designer is run.
  EXPECT_FALSE(dxPSDialogs().ExecuteDesignWindow(nullptr));
}

TEST_F(DesignWindowTest, ApplyNeedsTheShownPreviewAndCancelThenReadsClose) {
  // The designer is used directly here, without a modal run, so its state can be read between the
  // actions.
  TTestDesigner d(nullptr);
  d.SetReportLink(Link);
  d.Initialize();
  EXPECT_FALSE(d.Modified());
  EXPECT_FALSE(d.btnApply->Enabled());
  // An odd number of toggles, so the link really ends up with another value than it started with.
  for (int i = 0; i < 3; ++i) d.Toggle();
  EXPECT_TRUE(d.Modified());
  EXPECT_FALSE(d.btnApply->Enabled()) << "no preview is shown";
  EXPECT_FALSE(d.CanApply());

  ASSERT_NE(Open(120), nullptr);
  // Has the designer look at the preview again, now that one is shown.
  d.UpdateControlsState();
  EXPECT_TRUE(d.btnApply->Enabled());
  EXPECT_EQ(d.btnCancel->Caption(), "Cancel");
  // Kept to show that Apply rebuilds the report: twice the rows must give more pages in the same
  // window.
  const int pages = Printer->PreviewWindow()->GetPageCount();
  Link->SetRows(240, 20); // the rebuild is seen by the open preview
  d.btnApply->Click();
  EXPECT_TRUE(d.Applied());
  EXPECT_FALSE(d.btnApply->Enabled());
  EXPECT_EQ(d.btnCancel->Caption(), "Close");
  EXPECT_GT(Printer->PreviewWindow()->GetPageCount(), pages);
  d.Toggle();
  // A new change clears the applied state and enables Apply again, but the other button goes on
  // reading "Close".
  EXPECT_FALSE(d.Applied());
  EXPECT_TRUE(d.btnApply->Enabled());
  EXPECT_EQ(d.btnCancel->Caption(), "Close");
}

TEST_F(DesignWindowTest, AFailingApplyIsShownEndsWithCancelAndPasses) {
  delete Link; // leaves the printer
  auto* link = new TFailingLink;
  link->SetRows(60, 20);
  Printer->AddLink(link);
  // The old link is deleted, so the fixture's pointer must move to the new one before anything
  // uses it again.
  Link = link;
  ASSERT_NE(Open(60), nullptr);
  std::vector<AnsiString> shown;
  TLambdaEvent<void(TObject*, Exception*)> onException;
  onException.Fn = [&](TObject*, Exception* E) { shown.push_back(E->Message()); };
  Application->SetOnException(onException.Event());
  // The handler writes to local variables. Being declared after them, this guard runs before they
  // are destroyed and takes the handler off in time.
  TScopeExit noHandler([] { Application->SetOnException(nullptr); });
  TTestDesigner d(nullptr);
  d.SetReportLink(link);
  d.Initialize();
  d.Toggle();
  link->Fail = true;
  // The error goes both ways: the application's handler gets it once, and the caller still
  // receives the exception.
  EXPECT_THROW(d.Apply(), Exception);
  EXPECT_EQ(shown, (std::vector<AnsiString>{"the report cannot be built"}));
  // This result would end a modal run as a cancel.
  EXPECT_EQ(d.ModalResult(), mrCancel);
  EXPECT_FALSE(d.Applied());
  EXPECT_EQ(d.btnCancel->Caption(), "Cancel");
  // Switched off so that a later rebuild of the link during the clean-up does not throw.
  link->Fail = false;
}

TEST_F(DesignWindowTest, TheUpdateLockRefreshesThePreviewOnceAtTheOutermostEnd) {
  TTestDesigner d(nullptr);
  d.SetReportLink(Link);
  d.Initialize();
  // Initialize loads the options once and refreshes once. The counts below start from here.
  EXPECT_EQ(d.Loads, 1);
  EXPECT_EQ(d.Previews, 1);
  d.BeginUpdateControls();
  d.BeginUpdateControls();
  // The lock counts 1, 2 and back to 1 here, so it still holds and no refresh may come yet.
  d.EndUpdateControls();
  EXPECT_EQ(d.Previews, 1);
  EXPECT_TRUE(d.IsControlsUpdateLocked());
  d.EndUpdateControls();
  EXPECT_EQ(d.Previews, 2);
  d.EndUpdateControls(); // unmatched: nothing
  EXPECT_EQ(d.Previews, 2);
  // The extra call must not take the count below zero, or the next lock would have no effect.
  EXPECT_EQ(d.UpdateCount(), 0);
  // The controls filled from the link under the lock change nothing.
  Link->SetShowPageHeader(false);
  // The link now differs from the check box, so loading really changes the box and fires its
  // handler. With equal values the check at the end would prove nothing.
  d.BeginUpdateControls();
  d.LoadLinkOptions();
  d.EndUpdateControls();
  EXPECT_FALSE(d.Modified());
}

TEST_F(DesignWindowTest, RestoreButtonsShowOnlyWhileDesigningAndRestoreTheLink) {
  {
    TTestDesigner d(nullptr);
    d.SetReportLink(Link);
    d.Initialize();
    EXPECT_FALSE(d.btnRestoreOriginal->Visible());
    EXPECT_FALSE(d.btnRestoreDefaults->Visible());
    EXPECT_TRUE(d.btnTitleProperties->Visible()); // the table link may change its title
    // Hidden buttons take no place in the order: with both restore buttons hidden, the title
    // button is first and OK follows directly.
    EXPECT_EQ(d.btnTitleProperties->TabOrder(), 0);
    EXPECT_EQ(d.btnOK->TabOrder(), 1);
    EXPECT_EQ(d.Caption(), Link->DesignerCaption());
  }
  // The name appears in the caption while designing, after the link's own caption and " : ".
  Link->Component()->SetName("tableComponent");
  Link->SetDesigning(true);
  TScopeExit notDesigning([this] { Link->SetDesigning(false); });
  TTestDesigner d(nullptr);
  d.SetReportLink(Link);
  d.Initialize();
  // The designing state is read when the designer is initialized, so a second designer is made for
  // it.
  EXPECT_EQ(d.Caption(), Link->DesignerCaption() + " : " + Link->Component()->Name());
  EXPECT_TRUE(d.btnRestoreOriginal->Visible());
  EXPECT_TRUE(d.btnRestoreDefaults->Visible());
  EXPECT_FALSE(d.btnTitleProperties->Visible());
  EXPECT_TRUE(d.btnRestoreOriginal->Enabled());
  EXPECT_EQ(d.btnRestoreOriginal->TabOrder(), 0);
  EXPECT_EQ(d.btnRestoreDefaults->TabOrder(), 1);
  EXPECT_EQ(d.btnOK->TabOrder(), 2);
  EXPECT_EQ(d.btnCancel->TabOrder(), 3);
  // Restore Defaults: the link's defaults, the controls loaded again under the lock, one
  // preview refresh, and the designer modified.
  Link->SetColor(clRed);
  // Taken after Initialize, so the differences below come from the click alone.
  const int loads = d.Loads, previews = d.Previews;
  // Changing the link directly does not count as a change made in the designer.
  EXPECT_FALSE(d.Modified());
  d.btnRestoreDefaults->Click();
  EXPECT_EQ(Link->Color(), clWhite);
  EXPECT_EQ(d.Loads, loads + 1);
  EXPECT_EQ(d.Previews, previews + 1);
  EXPECT_TRUE(d.Modified());
}

TEST_F(DesignWindowTest, WithoutHelpTheButtonsCloseUpAtTheRight) {
  TTestDesigner d(nullptr);
  d.SetReportLink(Link);
  d.Initialize();
  // With a client height of 160 this is 160 - 6 - 23 = 131: a margin of 6 under buttons 23 high.
  const int top = d.ClientHeight() - 6 - 23;
  EXPECT_FALSE(d.btnHelp->Visible());
  // From 341 to 416, which makes Cancel end at 337. The row is laid out from the right, each
  // button 4 pixels from the next.
  EXPECT_EQ(d.btnApply->BoundsRect(), TRect(420 - 4 - 75, top, 420 - 4, top + 23));
  EXPECT_EQ(d.btnCancel->BoundsRect().Right, d.btnApply->Left() - 4);
  EXPECT_EQ(d.btnOK->BoundsRect().Right, d.btnCancel->Left() - 4);
  EXPECT_EQ(d.btnTitleProperties->BoundsRect(), TRect(4, top, 4 + 115, top + 23));
  // With a help context Help takes the right-most place.
  Link->SetDesignerHelpContext(7);
  // Made after the help context was set, since the first designer has already been laid out
  // without Help. Its client height is the same, so top still holds.
  TTestDesigner h(nullptr);
  h.SetReportLink(Link);
  h.Initialize();
  EXPECT_TRUE(h.btnHelp->Visible());
  EXPECT_EQ(h.btnHelp->BoundsRect(), TRect(420 - 4 - 75, top, 420 - 4, top + 23));
  // Apply now ends at 337, where Cancel ended before: the whole row has moved one place to the
  // left.
  EXPECT_EQ(h.btnApply->BoundsRect().Right, h.btnHelp->Left() - 4);
  Link->SetDesignerHelpContext(0);
}

} // namespace
