// The component printer: its links and the current link, building with its events, the
// preview road through a registered window class of the test's, auto text, the registry values
// and the preview options; the standard print style and the components provider.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSPreviewOptions.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "tests/printing/engine/PrinterFixtures.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// A preview window that records what the printer asks of it.
class TTestPreviewWindow : public TComponent, public IdxPSPreviewWindow {
  DECLARE_CLASS(TTestPreviewWindow, TComponent)
public:
  // The printer creates the window itself, so a test reaches it through Live. An empty Live later
  // shows that the window was really freed.
  explicit TTestPreviewWindow(TComponent* AOwner = nullptr) : TComponent(AOwner) {
    Live.push_back(this);
  }
  // The constructor has always entered the window in Live, so the find succeeds. The printer is
  // told last, after the window has left Live, and not at all if it was never handed over.
  ~TTestPreviewWindow() override {
    Log.push_back("destroyed");
    Live.erase(std::find(Live.begin(), Live.end(), this));
    if (FPrinter) FPrinter->PreviewWindowDestroyed(this);
  }
  void SetComponentPrinter(TCustomdxComponentPrinter* P) override { FPrinter = P; }
  TCustomdxComponentPrinter* GetComponentPrinter() const override { return FPrinter; }
  void BeginUpdate() override { Log.push_back("begin"); }
  void EndUpdate() override { Log.push_back("end"); }
  void CancelUpdate() override { Log.push_back("cancel"); }
  void SetEnableOptions(int O) override { Enable = O; }
  void SetVisibleOptions(int O) override { Visible = O; }
  void SetSaveZoomPosition(bool) override {}
  void SetCaption(const AnsiString& V) override { Caption = V; }
  void SetIcon(TIcon*) override {}
  void SetHelpContext(int) override {}
  void SetHelpFile(const AnsiString&) override {}
  void SetWindowState(int V) override { States.push_back(V); }
  // A fixed value that the modal test expects back from the printer's PreviewZoomFactor.
  int GetZoomFactor() const override { return 50; }
  int GetActivePageIndex() const override { return Active; }
  void SetActivePageIndex(int V) override { Active = V; }
  int GetPageCount() const override { return Pages; }
  void SetPageCount(int V) override { Pages = V; }
  void ApplyPageSetup() override { Log.push_back("apply"); }
  void InvalidateContent() override { Log.push_back("invalidate"); }
  void InvalidatePagesHeader() override { Log.push_back("header"); }
  void InvalidatePagesFooter() override { Log.push_back("footer"); }
  void UpdateControls() override {}
  int GetHFEditMode() const override { return EditMode; }
  int GetHFEditPart() const override { return EditPart; }
  // Returns at once instead of waiting for a user. WhileModal runs the test's own code at the
  // moment the window counts as shown, and the log keeps the page count the window had when it was
  // opened.
  int ShowModal() override {
    Log.push_back("modal:" + std::to_string(Pages));
    if (WhileModal) WhileModal(this);
    return mrOk;
  }
  void Show() override { Log.push_back("show"); }
  void BringToFront() override { Log.push_back("front"); }

  // These are static because the window is created and freed inside the printer: the log has to
  // outlive it, and WhileModal has to be set before it exists.
  static inline std::vector<std::string> Log;
  static inline std::vector<int> States; // every window state set
  static inline std::vector<TTestPreviewWindow*> Live;
  static inline std::function<void(TTestPreviewWindow*)> WhileModal;
  // The printer asks for the edit mode and part when an auto text is chosen. The auto text test
  // uses 2 and 2 for the right part of the footer, and mode 0 for editing nothing.
  int Enable = 0, Visible = 0, Active = 0, Pages = 0, EditMode = 1, EditPart = 0;
  AnsiString Caption;

private:
  TCustomdxComponentPrinter* FPrinter = nullptr;
};
// The factory lets the printer create the window from the class reference it was registered with.
IMPLEMENT_CLASS_FACTORY(TTestPreviewWindow, TComponent)

class PreviewTest : public PrinterTest {
protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // Statics outlive a test. A WhileModal left behind would also hold references to local
    // variables of a test that has ended.
    TTestPreviewWindow::Log.clear();
    TTestPreviewWindow::WhileModal = nullptr;
    RegisterPreviewWindowClass(TdxPreviewWindowClass::Of<TTestPreviewWindow>());
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, so the window class is gone before the base fixture is taken
    // down.
    UnregisterPreviewWindowClass(TdxPreviewWindowClass::Of<TTestPreviewWindow>());
    PrinterTest::TearDown();
  }
};

using LinksTest = PrinterTest;

TEST_F(LinksTest, CurrentLinkFollowsAddingAndRemoving) {
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);

  TRecordingLink* a = AddLink(1);
  // The first link added becomes current by itself; the two added after it leave the current link
  // alone.
  EXPECT_EQ(FPrinter.CurrentLink(), a);
  TRecordingLink* b = AddLink(1);
  TRecordingLink* c = AddLink(1);
  EXPECT_EQ(FPrinter.CurrentLink(), a);
  EXPECT_EQ(b->GetIndex(), 1);
  b->SetIsCurrentLink(true);
  EXPECT_TRUE(b->GetIsCurrentLink());
  // The link that takes the removed one's index becomes current.
  delete b;
  EXPECT_EQ(FPrinter.LinkCount(), 2);
  // Before the deletion the order is a, b, c. With b gone c moves from index 2 to 1, the index b
  // had.
  EXPECT_EQ(FPrinter.CurrentLink(), c);
  delete c;
  // The deleted link was the last, so none moves into its index and the remaining link becomes
  // current.
  EXPECT_EQ(FPrinter.CurrentLink(), a);
  // The first two entries come from adding a and from making b current. Each deletion then gives a
  // pair, with the new current link reported before the delete event.
  EXPECT_EQ(events.Log, (std::vector<std::string>{"current", "current", "current", "delete",
                                                  "current", "delete"}));
  // An index past the end is brought back into range: with one link left, 5 becomes 0.
  a->SetIndex(5);
  EXPECT_EQ(a->GetIndex(), 0);
}

// What a design window watching the printer hears: the link that changed, or "printer".
class TRecordingObserver : public IdxComponentPrinterObserver {
public:
  // A null link means that the change concerns the printer itself, such as a new current link.
  void PrinterChanged(TCustomdxComponentPrinter*, TBasedxReportLink* Link) override {
    Log.push_back(Link ? std::string(Link->Name()) : std::string("printer"));
  }
  std::vector<std::string> Log;
};

TEST_F(LinksTest, TheObserverHearsOfRenamedLinksComponentsAndTheCurrentLink) {
  TRecordingObserver observer;
  TRecordingLink* a = AddLink(1);
  TRecordingLink* b = AddLink(1);
  // Set after the links are added, so that adding them leaves nothing in the log.
  FPrinter.SetObserver(&observer);
  a->SetName("Readings");
  EXPECT_EQ(a->Caption(), "Readings"); // an empty caption takes the name
  b->SetCaption("Kept");
  b->SetName("Totals");
  EXPECT_EQ(b->Caption(), "Kept");
  b->SetIsCurrentLink(true);
  b->SetComponent(nullptr);
  // Setting the caption of b adds no entry. The current link is reported as the printer's change,
  // the new component as the link's.
  EXPECT_EQ(observer.Log, (std::vector<std::string>{"Readings", "Totals", "printer", "Totals"}));
  // A link of no printer tells nobody.
  observer.Log.clear();
  TBasedxReportLink alone;
  alone.SetName("Alone");
  // The observer is a local that dies before the fixture's printer, so it has to be detached. The
  // rename after this shows that the printer no longer calls it.
  FPrinter.SetObserver(nullptr);
  a->SetName("Other");
  EXPECT_TRUE(observer.Log.empty());
}

// At design time renaming the printer renames its links; at run time the links keep their names.
TEST(PrinterRename, LinkNamesFollowThePrinterAtDesignTime) {
  struct Case {
    const char* Before;
    const char* After;
  };
  const std::vector<Case> cases = {
      {"Printer1Link1", "MainLink1"},     // the old name at the front is replaced
      {"LinkPrinter1x", "LinkMainx"},     // wherever it stands, its first occurrence
      {"Readings", "MainReadings"},       // without it the new name goes in front
      {"Printer1Taken", "Printer1Taken"}, // "MainTaken" belongs to another: the link keeps its own
  };
  // The same table serves both modes, since at run time the expected name is simply the one
  // before.
  for (bool designing : {false, true}) {
    TComponent form(nullptr);
    // The form lives for one round and frees the components it owns, so the second round can use
    // the same names again.
    form.SetName("Form1");
    (new TComponent(&form))->SetName("MainTaken");
    auto* printer = new TdxComponentPrinter(&form);
    printer->SetName("Printer1");
    std::vector<TBasedxReportLink*> links;
    for (const Case& c : cases) {
      links.push_back(new TBasedxReportLink(&form));
      links.back()->SetName(c.Before);
      printer->AddLink(links.back());
    }
    // Switched on after the names are set, so the rename to "Main" is the one made at design time.
    if (designing) form.SetDesigning(true);
    printer->SetName("Main");
    for (size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(links[i]->Name(), designing ? cases[i].After : cases[i].Before)
          << cases[i].Before << (designing ? " designing" : " running");
  }
}

// A setting change reaching the printer's window lets the pages of the default units of its
// links follow the locale's measurement system; a page of fixed units stays.
TEST_F(LinksTest, ASettingChangeConvertsTheLinksPagesOfDefaultUnits) {
  LCID savedLocale = GetThreadLocale();
  // Runs when the test leaves, also when an assertion ends it early. The default page is reset as
  // well because it follows the locale.
  TScopeExit restore([savedLocale] {
    SetThreadLocale(savedLocale);
    ResetDefaultPrinterPage();
  });
  ASSERT_TRUE(SetThreadLocale(LANG_TURKISH_TR)); // metric
  TRecordingLink* byLocale = AddLink(1);
  TRecordingLink* fixed = AddLink(1);
  byLocale->PrinterPage()->SetMeasurementUnits(muDefault);
  // Metric margins count thousandths of a millimetre, so these are 12.7 mm, with 25.4 mm in the
  // second place.
  byLocale->PrinterPage()->Margins()->SetRect(TRect(12700, 25400, 12700, 12700));
  fixed->PrinterPage()->SetMeasurementUnits(muMillimeters);
  fixed->PrinterPage()->Margins()->SetRect(TRect(12700, 25400, 12700, 12700));
  TRecordingObserver observer;
  // Attached once the pages are set up, so the log holds the effect of the setting change alone.
  FPrinter.SetObserver(&observer);

  ASSERT_TRUE(SetThreadLocale(LANG_ENGLISH_US)); // inches
  // The message is posted, not sent, so nothing has happened until PumpPending delivers it.
  PostMessage(FPrinter.WindowHandle(), WM_WININICHANGE, 0, 0);
  PumpPending();
  EXPECT_EQ(byLocale->PrinterPage()->LastMeasurementUnits(), muInches);
  // Margins in inches count thousandths: 12700 / 25.4 = 500 and 25400 / 25.4 = 1000, the same
  // distances as before.
  EXPECT_EQ(byLocale->PrinterPage()->Margins()->Rect(), TRect(500, 1000, 500, 500));
  EXPECT_EQ(fixed->PrinterPage()->Margins()->Rect(), TRect(12700, 25400, 12700, 12700));
  EXPECT_EQ(GetDefaultPrinterPage()->Margins()->Rect(), TRect(500, 500, 500, 500));
  // Two links and the default page are looked at, but the observer hears of it once.
  EXPECT_EQ(observer.Log, std::vector<std::string>{"printer"});
  FPrinter.SetObserver(nullptr);
}

TEST_F(LinksTest, FormatsComeFromThePrinterUnlessTheLinkHasItsOwn) {
  TRecordingLink* link = AddLink(1);
  FPrinter.SetDateFormat(2);
  FPrinter.SetPageNumberFormat(pnfRoman);
  EXPECT_EQ(link->DateFormat(), 2);
  EXPECT_EQ(link->PageNumberFormat(), pnfRoman);
  link->SetDateFormat(1);
  EXPECT_EQ(link->DateFormat(), 1);
  // Giving the link a format different from the printer's sets a flag, and from then on the link's
  // own value counts.
  EXPECT_TRUE(link->AssignedFormatValues() & TBasedxReportLink::fvDate);
  // The printer's own value is no value of the link's.
  link->SetPageNumberFormat(pnfRoman);
  // A value equal to the printer's leaves the flag clear. The link therefore still follows when
  // the printer changes to letters below; with the flag set it would stay roman.
  EXPECT_FALSE(link->AssignedFormatValues() & TBasedxReportLink::fvPageNumber);
  FPrinter.SetPageNumberFormat(pnfChars);
  EXPECT_EQ(link->PageNumberFormat(), pnfChars);
  FPrinter.SetDateFormat(1000);
  // An index past the end of the list is cut to the last entry.
  EXPECT_EQ(FPrinter.DateFormat(), GetDateFormats()->Count() - 1);
  FPrinter.SetLongOperationTime(-5);
  // A negative time is raised to 0.
  EXPECT_EQ(FPrinter.LongOperationTime(), 0);
}

// The format dialogs of a printer's link: the printer takes what is made its default, and a
// composition its continuous numbering.
TEST_F(LinksTest, FormatDialogsReachThePrinter) {
  TRecordingLink* link = AddLink(1);
  auto* composition = new TdxCompositionReportLink;
  FPrinter.AddLink(composition);
  // The hooks are shared by the whole process, so the full set is copied here and put back at the
  // end of the test.
  auto saved = dxPSDialogs();
  dxPSDialogs().ExecuteDateTimeFormatsDialog = [](TdxDateTimeFormatDlgData& Data) {
    // The dialog has to open with the printer's current setting, which is still on at this point.
    EXPECT_TRUE(Data.AutoUpdateDateTime);
    Data.AutoUpdateDateTime = false;
    Data.DateFormatIndex = 2;
    Data.TimeFormatIndex = 1;
    Data.SetDateTimeFormatAsDefault = true;
    return true;
  };
  dxPSDialogs().ExecutePageNumberFormatDialog = [](TdxPageNumberFormatDlgData& Data) {
    Data.PageNumberFormat = int(pnfRoman);
    // One hook serves both links. For the plain link ContinuousIndexesAvailable is false, so the
    // numbering is asked for and the format is not made the default; for the composition it is the
    // other way round.
    Data.ContinuousPageIndexes = !Data.ContinuousIndexesAvailable;
    Data.SetPageNumberFormatAsDefault = Data.ContinuousIndexesAvailable;
    return true;
  };
  EXPECT_TRUE(link->ShowDateTimeFormatsDialog());
  EXPECT_FALSE(FPrinter.AutoUpdateDateTime());
  EXPECT_EQ(FPrinter.DateFormat(), 2);
  EXPECT_EQ(FPrinter.TimeFormat(), 1);
  EXPECT_EQ(link->DateFormat(), 2);
  // A plain link keeps its own format; a composition's becomes the printer's default and turns
  // its numbering off.
  EXPECT_TRUE(link->ShowPageNumberFormatDialog());
  EXPECT_EQ(FPrinter.PageNumberFormat(), pnfNumeral);
  EXPECT_EQ(link->PageNumberFormat(), pnfRoman);
  EXPECT_TRUE(composition->ShowPageNumberFormatDialog());
  EXPECT_EQ(FPrinter.PageNumberFormat(), pnfRoman);
  EXPECT_FALSE(composition->GetContinuousPageIndexes());
  dxPSDialogs() = saved;
}

// A long operation ends with a beep only when it took longer than LongOperationTime; nested
// brackets count once.
TEST_F(LinksTest, LongOperationsBeepWhenTheyTookLong) {
  // The clock moves when the test advances it, so five seconds pass without waiting.
  TManualClockScope clock;
  FPrinter.SetLongOperationTime(1000);
  struct Case {
    bool Beep;
    UInt64 Ms;
    Cardinal Beeps;
  } const cases[] = {{true, 999, 0}, {true, 1001, 1}, {false, 5000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ms);
    FPrinter.SetBeepAfterLongOperations(c.Beep);
    // Beeps are counted in a log that outlives the row, so it starts again at zero here.
    ResetBeepLog();
    FPrinter.BeginLongOperation();
    FPrinter.BeginLongOperation();
    clock.Advance(c.Ms);
    FPrinter.EndLongOperation();
    // The inner end leaves one bracket open and must stay silent even when the time has run out;
    // the outer end decides. With a limit of 1000, 999 ms gives no beep and 1001 ms gives one.
    EXPECT_EQ(BeepLog().MessageBeeps, 0u);
    FPrinter.EndLongOperation();
    EXPECT_EQ(BeepLog().MessageBeeps, c.Beeps);
  }
}

TEST_F(LinksTest, BuildingThroughThePrinterFiresItsEventsAndStampsTheTime) {
  TRecordingLink* link = AddLink(2);
  // Switched off first, so that SetActive(true) below has a report to build.
  link->SetActive(false);
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);

  TdxPrintStyleManager manager(nullptr);
  // The cast relies on the manager creating styles of the default class, which the standard style
  // test checks to be TdxPSPrintStyle.
  auto* style = static_cast<TdxPSPrintStyle*>(manager.BeginClone(-1));
  manager.EndClone(style);
  manager.SetCurrentStyle(style);
  style->OnBeforeGenerating = MakeEvent<&TPrinterEvents::StyleBefore>(&events);
  style->OnAfterGenerating = MakeEvent<&TPrinterEvents::StyleAfter>(&events);
  link->SetStyleManager(&manager);
  // A date far in the past, so the time stamped by the build is certain to be later.
  link->SetDateTime(1.0);
  link->SetActive(true);
  EXPECT_TRUE(link->Active());
  EXPECT_EQ(link->GetPageCount(), 2);
  // The style's two events lie inside the printer's own pair.
  EXPECT_EQ(events.Log,
            (std::vector<std::string>{"generate", "style before", "style after", "generated"}));
  EXPECT_GT(link->DateTime(), 1.0);
  // The manager is a local and the link outlives it, so the link has to let go before the manager
  // is destroyed.
  link->SetStyleManager(nullptr);
}

TEST_F(PreviewTest, ModalPreviewOfTheRegisteredWindow) {
  TRecordingLink* link = AddLink(3);
  FPrinter.PreviewOptions()->SetCaption("Sayaç önizleme"_a);
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);

  // Runs inside the Preview call below, which makes it safe to capture the test's locals by
  // reference.
  TTestPreviewWindow::WhileModal = [&](TTestPreviewWindow* W) {
    EXPECT_TRUE(FPrinter.IsPreviewShown());
    EXPECT_EQ(W->Caption, "Sayaç önizleme"_a);
    EXPECT_EQ(W->Enable, PreviewOptionBits(TdxPreviewOptions::DefaultEnableOptions()));
    // A setting changed while shown reaches the window at once.
    FPrinter.PreviewOptions()->SetVisibleOptions({pvoPrint});
    // An option is stored as the bit at its position in the enumeration.
    EXPECT_EQ(W->Visible, 1 << pvoPrint);
    // Previewing again only brings the window forward.
    FPrinter.Preview(true);
    // Pages painted on a display while the preview exists use its zoom.
    EXPECT_EQ(FPrinter.PreviewZoomFactor(), 50);
  };
  FPrinter.Preview(true, link);
  // The single begin and end pair shows that one window was set up, and "front" is all the nested
  // Preview adds. The page count is still 0 when the window opens modally.
  EXPECT_EQ(TTestPreviewWindow::Log,
            (std::vector<std::string>{"begin", "end", "modal:0", "front", "destroyed"}));
  // The nested call raises neither event again, so there is one of each for the whole preview.
  EXPECT_EQ(events.Only("before"), (std::vector<std::string>{"before preview"}));
  EXPECT_EQ(events.Only("after"), (std::vector<std::string>{"after preview"}));
  EXPECT_FALSE(FPrinter.IsPreviewShown());
  EXPECT_TRUE(TTestPreviewWindow::Live.empty());
}

TEST_F(PreviewTest, NonModalPreviewClosesWithTheCurrentLink) {
  AddLink(2);
  TRecordingLink* other = AddLink(1);
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);
  FPrinter.Preview(false);
  ASSERT_TRUE(FPrinter.IsPreviewShown());
  // Preview(false) returns while the window is still open, so the closing event must not have
  // fired yet.
  EXPECT_EQ(events.Count("after preview"), 0);
  // A rebuild while shown gives the window the new page count.
  FPrinter.RebuildReport(FPrinter.CurrentLink());
  EXPECT_EQ(TTestPreviewWindow::Live.front()->Pages, 2);
  // The preview belongs to the current link, so choosing another link closes and frees the window
  // and fires the closing event once.
  FPrinter.SetCurrentLink(other);
  EXPECT_FALSE(FPrinter.IsPreviewShown());
  EXPECT_EQ(events.Count("after preview"), 1);
  EXPECT_TRUE(TTestPreviewWindow::Live.empty());
}

// The preview options' window state reaches a new window unless it is the normal state, which
// leaves the state the window stored when it was closed last.
TEST_F(PreviewTest, OnlyAWindowStateAskedForReachesTheWindow) {
  AddLink(1);
  const struct {
    int Asked;
    std::vector<int> Set;
  } cases[] = {{0, {}}, {2, {2}}, {1, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    FPrinter.PreviewOptions()->SetWindowState(c.Asked);
    // The fixture does not clear the recorded states, and each row must see what its own window
    // was given.
    TTestPreviewWindow::States.clear();
    FPrinter.Preview(false);
    ASSERT_TRUE(FPrinter.IsPreviewShown());
    EXPECT_EQ(TTestPreviewWindow::States, c.Set);
    // The next row needs a new window: with this one still open, Preview would just bring it
    // forward and set no state.
    FPrinter.DestroyPreviewWindow();
  }
}

TEST_F(PreviewTest, AnotherComponentClosesThePreview) {
  TRecordingLink* link = AddLink(2);
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);
  FPrinter.Preview(false);
  ASSERT_TRUE(FPrinter.IsPreviewShown());
  // Taking the component away counts as a change of component too, so the open preview closes.
  link->SetComponent(nullptr);
  EXPECT_FALSE(FPrinter.IsPreviewShown());
  EXPECT_EQ(events.Count("component"), 1);
  EXPECT_EQ(events.Count("after preview"), 1);
}

TEST_F(PreviewTest, WithoutARegisteredWindowPreviewRaises) {
  AddLink(1);
  // Takes back the registration made in SetUp, which leaves the printer with no window class to
  // create.
  UnregisterPreviewWindowClass(TdxPreviewWindowClass::Of<TTestPreviewWindow>());
  try {
    FPrinter.Preview(true);
    // Reached when Preview returns normally, so a missing exception fails the test too.
    FAIL() << "no exception";
  } catch (const EdxComponentPrinter& e) {
    EXPECT_EQ(e.Message(), "There is no registered preview form");
  }
  // The failed call must not leave the printer believing that a preview is open.
  EXPECT_FALSE(FPrinter.IsPreviewShown());
  // TearDown unregisters this class, so it is registered again to leave things as SetUp made them.
  RegisterPreviewWindowClass(TdxPreviewWindowClass::Of<TTestPreviewWindow>());
}

TEST_F(PreviewTest, AutoTextGoesWhereThePreviewEdits) {
  TRecordingLink* link = AddLink(1);
  TdxPrintStyleManager manager(nullptr);
  auto* style = manager.BeginClone(-1);
  manager.EndClone(style);
  manager.SetCurrentStyle(style);
  link->SetStyleManager(&manager);
  // Fetched after the style manager is set, because the entries go to the page that the link uses
  // with that style.
  TdxPrinterPage* page = link->GetRealPrinterPage();
  // Without a preview a one-part text goes to the left of the header.
  FPrinter.AutoTextEntryChosen(&manager, "Gizli");
  EXPECT_EQ(page->PageHeader()->LeftTitle()->Strings(0), "Gizli");
  // Parts split at the commas go to their parts.
  FPrinter.AutoTextEntryChosen(&manager, "a, b ,c");
  // The blanks around a part are trimmed, so " b " is stored as "b".
  EXPECT_EQ(page->PageHeader()->CenterTitle()->Strings(0), "b");
  EXPECT_EQ(page->PageHeader()->RightTitle()->Strings(0), "c");
  // Another manager's entry is not this printer's.
  TdxPrintStyleManager stranger(nullptr);
  FPrinter.AutoTextEntryChosen(&stranger, "x");
  // The two lines are "Gizli" and "a"; the stranger's "x" would have made a third.
  EXPECT_EQ(page->PageHeader()->LeftTitle()->Count(), 2);
  // With the preview editing the footer's right part.
  TTestPreviewWindow::WhileModal = [&](TTestPreviewWindow* W) {
    // The printer reads these two fields through the window's interface when the entry is chosen,
    // so they are set just before the call.
    W->EditMode = 2;
    W->EditPart = 2;
    FPrinter.AutoTextEntryChosen(&manager, "Sayfa");
    W->EditMode = 0;
    FPrinter.AutoTextEntryChosen(&manager, "nowhere");
  };
  FPrinter.Preview(true);
  TStrings* right = page->PageFooter()->RightTitle();
  // The last line is compared because entries are added after the text already there. It also
  // shows that "nowhere", chosen with edit mode 0, was not added.
  EXPECT_EQ(right->Strings(right->Count() - 1), "Sayfa");
  // The printer has to ask the open window to redraw its footers after changing the text.
  EXPECT_NE(std::find(TTestPreviewWindow::Log.begin(), TTestPreviewWindow::Log.end(), "footer"),
            TTestPreviewWindow::Log.end());
  // The manager goes away at the end of the test while the link lives on, so the link is detached
  // first.
  link->SetStyleManager(nullptr);
}

class RegistryTest : public PrinterTest {
protected:
  // The directory has to be declared first: the next member is built from its path, and members
  // are destroyed in reverse order, so the directory goes last.
  TempDir FDir;
  ConfigHomeScope FHome{FDir.File("config")};
};

TEST_F(RegistryTest, PrinterValuesRoundTripUnderTheEnginePath) {
  const AnsiString path = "Software\\Tavro\\Printing";
  {
    // The inner scope ends this printer's life before the registry is read, since saving happens
    // as it is freed.
    TdxComponentPrinter printer;
    printer.SetName("Printer1");
    printer.PreviewOptions()->SetRegistryPath(path);
    printer.SetAutoUpdateDateTime(false);
    printer.SetDateFormat(2);
    printer.SetTimeFormat(1);
    printer.SetPageNumberFormat(pnfRoman);
    printer.PrintFileHistory()->Add("rapor.pdf");
    printer.PrintFileHistory()->Add("Tüketim.pdf"_a);
  } // saved as it is freed
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(path));
  // Read straight from the registry, so a fault shared by saving and loading could not hide behind
  // the round trip.
  EXPECT_EQ(registry.ReadInteger("DateFormat"), 2);
  TdxComponentPrinter loaded;
  // The second printer gets the same name but no path. It finds the values because its preview
  // options already start with the path used above.
  loaded.SetName("Printer1");
  loaded.LoadFromRegistry();
  EXPECT_FALSE(loaded.AutoUpdateDateTime());
  EXPECT_EQ(loaded.DateFormat(), 2);
  EXPECT_EQ(loaded.TimeFormat(), 1);
  EXPECT_EQ(loaded.PageNumberFormat(), pnfRoman);
  ASSERT_EQ(loaded.PrintFileHistory()->Count(), 2);
  EXPECT_EQ(loaded.PrintFileHistory()->Strings(1), "Tüketim.pdf"_a);
  // With no path nothing is stored.
  loaded.PreviewOptions()->SetRegistryPath("");
  loaded.SetDateFormat(0);
  loaded.SaveToRegistry();
  // The printer now has date format 0, but the stored value is still the 2 saved by the first one.
  EXPECT_EQ(registry.ReadInteger("DateFormat"), 2);
}

TEST(PreviewOptions, BoundsAndTheirStoredForm) {
  TdxPreviewOptions options;
  EXPECT_EQ(options.Caption(), "Print Preview");
  EXPECT_FALSE(options.IsBoundsStored());
  options.SetLeft(100);
  options.SetWidth(500);
  // The right edge is left + width: 100 + 500 = 600.
  EXPECT_EQ(options.BoundsRect().Right, 600);
  EXPECT_EQ(options.Left(), 100);
  EXPECT_TRUE(options.IsBoundsStored());
  // Copied, and through the stored form.
  TdxPreviewOptions copy;
  copy.Assign(&options);
  EXPECT_EQ(copy.BoundsRect(), options.BoundsRect());
  TMemoryStream stream;
  options.SetCaption("Önizleme"_a);
  options.SaveToStream(&stream);
  // Writing leaves the position at the end of the stream, so without this the read would find no
  // data.
  stream.SetPosition(0);
  TdxPreviewOptions read;
  read.LoadFromStream(&stream);
  EXPECT_EQ(read.BoundsRect(), options.BoundsRect());
}

TEST_F(LinksTest, StandardStyleFooterAndComponentsOnOffer) {
  TdxPSPrintStyle style;
  EXPECT_EQ(style.StyleCaption(), "Standard Style");
  EXPECT_EQ(style.PrinterPage()->PageFooter()->CenterTitle()->Strings(0), "[Page #]");
  EXPECT_EQ(style.PrinterPage()->PageFooter()->RightTitle()->Strings(0), "[Date Printed]");
  EXPECT_EQ(TdxPrintStyleManager::GetDefaultStyleClass(),
            TdxPrintStyleClass::Of<TdxPSPrintStyle>());

  // The owner's components that a link class supports and no link holds yet.
  TComponent form(nullptr);
  // The form owns this printer although it is a local. Being declared after the form it is
  // destroyed first and leaves the form's list, so the form does not try to free it.
  TdxComponentPrinter printer(&form);
  auto* taken = new TComponent(&form);
  taken->SetName("Taken");
  auto* free = new TComponent(&form);
  free->SetName("Free");
  auto* refused = new TComponent(&form);
  refused->SetName("Refused");
  auto* link = new TRecordingLink(1);
  printer.AddLink(link);
  // Holding the component in a link is what takes "Taken" off the offer.
  link->SetComponent(taken);
  struct TFilter : TObject {
    void Filter(TObject*, TComponent* C, AnsiString& Caption, AnsiString&, bool& Accept) {
      // The caption is passed by reference, so the filter can change what the list shows as well
      // as refuse a component by name.
      Accept = C->Name() != "Refused";
      Caption = "~" + Caption;
    }
  } filter;
  printer.OnFilterComponent = MakeEvent<&TFilter::Filter>(&filter);
  TdxPSComponentProvidersFactory* factory = dxPSComponentProvidersFactory();
  ASSERT_EQ(factory->Count(), 1);
  TStringList list;
  factory->Providers(0)->GetComponents(&printer, &list);
  // The form owns four components: the printer, Taken, Free and Refused. Taken is held by a link
  // and Refused is turned down by the filter, which leaves two.
  ASSERT_EQ(list.Count(), 2); // the printer itself is supported as a plain component
  EXPECT_EQ(list.Strings(1), "~Free");
  // The list holds item objects that point to the components, so the component is reached through
  // the item.
  EXPECT_EQ(static_cast<TdxComponentItem*>(list.Objects(1))->Component, free);
  // The items belong to the caller and the string list does not free them, so they are deleted
  // here. The components they point to stay with the form.
  for (int i = 0; i < list.Count(); ++i) delete list.Objects(i);
}

} // namespace
