// The composition designer and its add-items dialog: links added through the dialog, removed
// after the question, reordered by command; the command predicates (no editing, design-time
// items, whole selections); the dialog hiding included links and never offering compositions;
// designing an item; label editing taking the popup menu away; widths and the check box kept
// in the registry; and the composition built in the designer printing with running numbers.

#include "printing/ui/dxCompositionDsgn.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PreviewTestSupport.h"
#include "PreviewWindowTestSupport.h"
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/ui/dxPSPrVwStd.h"
#include "tests/printing/engine/PrinterFixtures.h"
#include "tests/support/PrintServers.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The designer of the plain links: its steps mark it modified or not, then press OK.
class TItemDesigner : public TStandarddxReportLinkDesignWindow {
  DECLARE_CLASS(TItemDesigner, TStandarddxReportLinkDesignWindow)
public:
  using TStandarddxReportLinkDesignWindow::TStandarddxReportLinkDesignWindow;
};
IMPLEMENT_CLASS_FACTORY(TItemDesigner, TStandarddxReportLinkDesignWindow)

const auto PlainLinkClass = TdxReportLinkClass::Of<TBasedxReportLink>();
const auto ItemDesignerClass = TdxReportLinkDesignerClass::Of<TItemDesigner>();

class CompositionDesignerTest : public PreviewWindowTestBase<TdxfmStdPreview> {
protected:
  using Steps = TDialogSteps<TCustomdxPSForm>;
  std::unique_ptr<Steps> S;
  std::vector<TRecordingLink*> Links; // "First" .. "Fourth", two pages each
  TdxCompositionReportLink* C = nullptr;
  std::vector<AnsiString> Asked;
  TModalResult Answer = mrYes;

  void SetUp() override {
    PreviewWindowTestBase::SetUp();
    S = std::make_unique<Steps>();
    delete Link; // the fixture's link: these tests make their own
    Link = nullptr;
    const char* names[] = {"First", "Second", "Third", "Fourth"};
    for (const char* n : names) {
      auto* l = new TRecordingLink(2);
      l->SetCaption(n);
      l->SetDescription(AnsiString("about ") + n);
      Printer->AddLink(l);
      Links.push_back(l);
    }
    C = new TdxCompositionReportLink;
    Printer->AddLink(C);
    SetDialogScript([this](const TDialogRequest& R) {
      Asked.push_back(R.Text);
      return Answer;
    });
  }
  void TearDown() override {
    SetDialogScript(nullptr);
    S.reset();
    PreviewWindowTestBase::TearDown();
  }
  std::vector<std::string> ItemCaptions() const {
    std::vector<std::string> v;
    for (int i = 0; i < C->Items()->Count(); ++i)
      v.push_back(C->Items()->Items(i)->ReportLink()->Caption());
    return v;
  }
  static std::vector<std::string> Rows(TListView* L) {
    std::vector<std::string> v;
    for (int i = 0; i < L->Items()->Count(); ++i) v.push_back(L->Items()->Item(i)->Caption());
    return v;
  }
  static void Select(TListView* L, std::vector<int> Rows) {
    L->ClearSelection();
    for (int r : Rows) L->Items()->Item(r)->SetSelected(true);
  }
  // A step on the add dialog once it shows.
  static Steps::TStep OnAddDialog(std::function<void(TdxfmCompositionAddItems*)> F) {
    return [F] {
      auto* d = dynamic_cast<TdxfmCompositionAddItems*>(Steps::Dialog());
      if (!d) return false;
      F(d);
      return true;
    };
  }
  std::unique_ptr<TdxfmCompositionDesignWindow> Designer() {
    std::unique_ptr<TdxfmCompositionDesignWindow> d(NewForm<TdxfmCompositionDesignWindow>(nullptr));
    d->SetReportLink(C);
    d->Initialize();
    return d;
  }
};

TEST_F(CompositionDesignerTest, LinksAreAddedRemovedAndReordered) {
  auto d = Designer();
  EXPECT_TRUE(d->IsEmpty());
  EXPECT_TRUE(d->pnlNoItemsHost->Visible());
  EXPECT_EQ(d->pnlNoItems->Caption(), "There are no items in this view");
  EXPECT_FALSE(d->btnDelete->Enabled());
  // Add: the dialog offers the four links; the second and fourth are chosen.
  S->Set({OnAddDialog([](TdxfmCompositionAddItems* a) {
    EXPECT_EQ(Rows(a->lvItems), (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
    Select(a->lvItems, {1, 3});
    a->btnOK->Click();
  })});
  d->btnAdd->Click();
  EXPECT_TRUE(S->AllRan());
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"Second", "Fourth"}));
  EXPECT_TRUE(d->Modified());
  EXPECT_FALSE(d->pnlNoItemsHost->Visible());
  EXPECT_EQ(d->lvItems->ViewStyle(), vsReport);
  EXPECT_EQ(d->lvItems->Items()->Item(1)->SubItems()->Strings(0), "about Fourth");
  // Add again: the included ones are not offered; all the rest is taken.
  S->Set({OnAddDialog([](TdxfmCompositionAddItems* a) {
    EXPECT_EQ(Rows(a->lvItems), (std::vector<std::string>{"First", "Third"}));
    a->lvItems->SelectAll();
    a->btnOK->Click();
  })});
  d->AddItems();
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"Second", "Fourth", "First", "Third"}));

  // Reorder: the first two down by one, then the last up to the top in three steps.
  Select(d->lvItems, {0, 1});
  EXPECT_FALSE(d->CanMoveUp());
  EXPECT_TRUE(d->CanMoveDown());
  d->MoveSelected(1);
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"First", "Second", "Fourth", "Third"}));
  EXPECT_EQ(d->SelectedItems().size(), 2u); // the moved rows stay selected
  EXPECT_TRUE(d->lvItems->Items()->Item(1)->Selected());
  EXPECT_TRUE(d->lvItems->Items()->Item(2)->Selected());
  Select(d->lvItems, {3});
  for (int i = 0; i < 3; ++i) d->miMoveUp->Click();
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"Third", "First", "Second", "Fourth"}));
  EXPECT_FALSE(d->miMoveUp->Enabled());
  d->SelectAll();
  EXPECT_FALSE(d->CanMoveUp());
  EXPECT_FALSE(d->CanMoveDown());
  EXPECT_FALSE(d->CanSelectAll());

  // Delete: asked with the names; No keeps them, Yes removes them.
  Select(d->lvItems, {0, 2});
  Answer = mrNo;
  d->btnDelete->Click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], "Do you want to delete next items: \"Third\", \"Second\" ?");
  EXPECT_EQ(C->Items()->Count(), 4);
  Answer = mrYes;
  d->DeleteItems();
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"First", "Fourth"}));
  EXPECT_EQ(Rows(d->lvItems), (std::vector<std::string>{"First", "Fourth"}));
  EXPECT_EQ(d->lvItems->SelCount(), 1); // the first row when nothing selected is left
}

TEST_F(CompositionDesignerTest, PredicatesFollowEditingDesignTimeItemsAndDesigners) {
  for (TRecordingLink* l : Links) C->Items()->AddLink(l);
  C->Items()->Items(1)->SetBuiltInCompositionItem(true); // "Second"
  dxPSRegisterReportLink(PlainLinkClass, TComponent::StaticClass(), ItemDesignerClass);
  TScopeExit unregister([] {
    dxPSUnregisterReportLink(PlainLinkClass, TComponent::StaticClass(), ItemDesignerClass);
  });
  auto d = Designer();
  struct Case {
    const char* Name;
    std::vector<int> Rows;
    bool CanEdit;
    bool Add, Delete, Rename, Design, MoveUp, MoveDown;
  } const cases[] = {
      {"one plain", {0}, true, true, true, true, true, false, true},
      {"one design-time", {1}, true, true, false, false, true, true, true},
      {"mixed", {1, 2}, true, true, true, false, false, true, true},
      {"no editing", {2}, false, false, false, true, true, false, false},
      {"none", {}, true, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    C->SetDesignerOptions(c.CanEdit ? TdxCompositionDesignerOptions{coCanEdit, coShowDescription}
                                    : TdxCompositionDesignerOptions{coShowDescription});
    Select(d->lvItems, c.Rows);
    d->UpdateControlsState();
    EXPECT_EQ(d->btnAdd->Enabled(), c.Add);
    EXPECT_EQ(d->btnDelete->Enabled(), c.Delete);
    EXPECT_EQ(d->miRename->Enabled(), c.Rename);
    EXPECT_EQ(d->btnDesign->Enabled(), c.Design);
    EXPECT_EQ(d->miMoveUp->Enabled(), c.MoveUp);
    EXPECT_EQ(d->miMoveDown->Enabled(), c.MoveDown);
  }
  // A mixed selection names and deletes only the item that is not a design-time one.
  C->SetDesignerOptions({coCanEdit, coShowDescription});
  Select(d->lvItems, {0, 1});
  d->DeleteItems();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], "Do you want to delete next items: \"First\" ?");
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"Second", "Third", "Fourth"}));

  // Designing by double click: a confirmed change marks the composition designer modified.
  Select(d->lvItems, {1});
  d->SetModified(false);
  S->Set({Steps::Do([](TCustomdxPSForm* f) { f->SetModalResult(mrOk); })});
  d->lvItems->OnDblClick()(d->lvItems);
  EXPECT_TRUE(S->AllRan());
  EXPECT_FALSE(d->Modified()) << "closed without a change";
  S->Set({Steps::Do([](TCustomdxPSForm* f) {
    auto* item = dynamic_cast<TItemDesigner*>(f);
    ASSERT_NE(item, nullptr);
    item->SetModified(true);
    item->btnOK->Click();
  })});
  d->lvItems->OnDblClick()(d->lvItems);
  EXPECT_TRUE(S->AllRan());
  EXPECT_TRUE(d->Modified());
}

TEST_F(CompositionDesignerTest, RenamingTakesThePopupMenuAwayAndKeepsTheWindowOpen) {
  for (TRecordingLink* l : Links) C->Items()->AddLink(l);
  auto d = Designer();
  d->Show();
  Pump();
  Select(d->lvItems, {2});
  d->RenameItem();
  ASSERT_TRUE(d->lvItems->IsEditing());
  EXPECT_EQ(d->lvItems->PopupMenu(), nullptr);
  EXPECT_FALSE(d->CloseQuery());
  EXPECT_FALSE(d->CanDelete());
  d->lvItems->EditControl()->SetText("Renamed");
  Press(VK_RETURN);
  Pump();
  EXPECT_FALSE(d->lvItems->IsEditing());
  EXPECT_EQ(d->lvItems->PopupMenu(), d->pmItems);
  EXPECT_EQ(Links[2]->Caption(), "Renamed");
  EXPECT_TRUE(d->Modified());
  EXPECT_TRUE(d->CloseQuery());
  // Escape and Enter end the designer with Cancel (while no caption is edited): only Close
  // confirms.
  for (int key : {VK_ESCAPE, VK_RETURN}) {
    d->SetModalResult(mrNone);
    d->lvItems->SetFocus();
    Press(key);
    Pump();
    EXPECT_EQ(d->ModalResult(), mrCancel) << key;
  }
  d->SetModalResult(mrNone);
  // The tab's accelerator brings the focus back to the list.
  d->btnAdd->SetFocus();
  EXPECT_EQ(d->Perform(CM_DIALOGCHAR, 'I', 0), 1);
  EXPECT_TRUE(d->lvItems->Focused());
  // A design-time item is not renamed.
  C->Items()->Items(0)->SetBuiltInCompositionItem(true);
  Select(d->lvItems, {0});
  d->RenameItem();
  EXPECT_FALSE(d->lvItems->IsEditing());
  d->Hide();
}

TEST_F(CompositionDesignerTest, TheAddDialogHidesIncludedLinksAndNeverOffersCompositions) {
  C->Items()->AddLink(Links[1]);
  auto* other = new TdxCompositionReportLink;
  other->SetCaption("Other composition");
  Printer->AddLink(other);
  {
    TdxfmCompositionAddItems a(nullptr);
    a.Prepare(C, false);
    EXPECT_TRUE(a.chbxHideIncludedItems->Checked());
    EXPECT_EQ(a.lvItems->Columns()->Count(), 1); // no Description column
    EXPECT_EQ(Rows(a.lvItems), (std::vector<std::string>{"First", "Third", "Fourth"}));
    EXPECT_EQ(a.lvItems->SelCount(), 1);
    Select(a.lvItems, {1});
    a.chbxHideIncludedItems->SetChecked(false);
    EXPECT_EQ(Rows(a.lvItems), (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
    std::vector<TBasedxReportLink*> chosen;
    a.GetSelectedLinks(chosen);
    EXPECT_EQ(chosen, (std::vector<TBasedxReportLink*>{Links[2]}));
  }
  // Everything included: the list is empty and disabled; OK returns nothing.
  for (TRecordingLink* l : {Links[0], Links[2], Links[3]}) C->Items()->AddLink(l);
  std::vector<TBasedxReportLink*> links;
  S->Set({OnAddDialog([](TdxfmCompositionAddItems* a) {
    EXPECT_TRUE(a->IsEmpty());
    EXPECT_FALSE(a->lvItems->Enabled());
    EXPECT_TRUE(a->pnlNoItems->Visible());
    EXPECT_EQ(a->pnlNoItems->Caption(), "There are no items in this view");
    a->btnOK->Click();
  })});
  EXPECT_FALSE(ShowAddItemsDialog(C, &links, true));
  EXPECT_TRUE(S->AllRan());
  EXPECT_TRUE(links.empty());
  EXPECT_FALSE(ShowAddItemsDialog(nullptr, &links, true));
  EXPECT_FALSE(ShowAddItemsDialog(C, nullptr, true));
}

TEST_F(CompositionDesignerTest, ColumnWidthsAndTheCheckBoxAreKeptInTheRegistry) {
  GetPSEngine()->SetRunTimeRegistryPath("Software\\Tests\\Composition");
  TScopeExit noPath([] { GetPSEngine()->SetRunTimeRegistryPath(""); });
  C->Items()->AddLink(Links[0]);
  {
    std::unique_ptr<TdxfmCompositionAddItems> a(NewForm<TdxfmCompositionAddItems>(nullptr));
    a->Prepare(C, true);
    a->chbxHideIncludedItems->SetChecked(false);
    a->lvItems->Column(1)->SetWidth(77);
    auto d = Designer();
    d->lvItems->Column(0)->SetWidth(123);
  }
  std::unique_ptr<TdxfmCompositionAddItems> a(NewForm<TdxfmCompositionAddItems>(nullptr));
  a->Prepare(C, true);
  EXPECT_FALSE(a->chbxHideIncludedItems->Checked());
  EXPECT_EQ(a->lvItems->Column(1)->Width(), 77);
  EXPECT_EQ(Rows(a->lvItems).size(), 4u);
  auto d = Designer();
  EXPECT_EQ(d->lvItems->Column(0)->Width(), 123);
}

// The composition put together in the designer prints as one document, its page numbers
// running on through its items in the designed order.
TEST_F(CompositionDesignerTest, TheDesignedCompositionPrintsWithRunningPageNumbers) {
  {
    auto d = Designer();
    S->Set({OnAddDialog([](TdxfmCompositionAddItems* a) {
      Select(a->lvItems, {0, 2});
      a->btnOK->Click();
    })});
    d->AddItems();
    Select(d->lvItems, {1});
    d->MoveSelected(-1); // "Third" first
  }
  ASSERT_EQ(ItemCaptions(), (std::vector<std::string>{"Third", "First"}));
  Printer->SetCurrentLink(C);
  C->PrinterPage()->PageFooter()->CenterTitle()->SetText("Sheet [Page #] of [Total Pages]");
  C->SetContinuousPageIndexes(true);
  TempDir dir;
  const std::string file = dir.File("composition.pdf");
  GetPrintDevice()->SetOutputFileName(file.c_str());
  ASSERT_TRUE(Printer->Print(false, nullptr, C));
  ASSERT_EQ(PdfPageCount(file), 4);
  for (int p = 1; p <= 4; ++p) {
    const std::string text = RunCommand("pdftotext -layout -f " + std::to_string(p) + " -l " +
                                        std::to_string(p) + " '" + file + "' -");
    EXPECT_NE(text.find("Sheet " + std::to_string(p) + " of 4"), std::string::npos) << text;
  }
}

// On the private display: the designer and the add dialog against their captures and golden
// pictures, then every road through them driven from outside: Add with a row clicked and OK, a
// row dragged to the top, Ctrl+Down, F2 with a typed name and Enter, Delete answered Yes, Close.
TEST_F(CompositionDesignerTest, TheDesignerOnTheDisplayDrivenFromOutside) {
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x(1024, 768);
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
  TDisplayScope display(x.Display());
  TScopeExit headless([] { SetUserBackend(nullptr); });
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  C->SetCaption("Monthly report");
  C->SetDesignerCaption("Composition Designer");
  C->Items()->AddLink(Links[0]);
  C->Items()->AddLink(Links[1]);
  auto xdo = [&x](const std::string& Args) { Xdotool(x, Args); };
  auto designer = [] { return dynamic_cast<TdxfmCompositionDesignWindow*>(Steps::Dialog()); };
  auto rowAt = [](TListView* L, int Row) {
    const TRect r = L->Items()->Item(Row)->DisplayRect(drBounds);
    return ScreenPlace(L, r.Left + 30, (r.Top + r.Bottom) / 2);
  };
  auto clickRow = [&](TListView* L, int Row) {
    Clock.Advance(GetDoubleClickTime() + 1);
    xdo("mousemove " + rowAt(L, Row) + " click 1");
  };
  auto clickOn = [&](TControl* B) {
    Clock.Advance(GetDoubleClickTime() + 1);
    xdo("mousemove " + ScreenPlace(B, B->Width() / 2, B->Height() / 2) + " click 1");
  };
  auto until = [](std::function<bool()> F) -> Steps::TStep { return F; };
  auto onDesigner = [&](std::function<void(TdxfmCompositionDesignWindow*)> F) -> Steps::TStep {
    return [designer, F] {
      TdxfmCompositionDesignWindow* d = designer();
      if (!d || dynamic_cast<TdxfmCompositionAddItems*>(Steps::Dialog())) return false;
      F(d);
      return true;
    };
  };
  S->Set({onDesigner([&](TdxfmCompositionDesignWindow* d) {
            ExpectShownLikeCaptureAndGolden(x, d->Handle(), "composition_designer.png");
            clickOn(d->btnAdd);
          }),
          OnAddDialog([&](TdxfmCompositionAddItems* a) {
            ExpectShownLikeCaptureAndGolden(x, a->Handle(), "composition_add_items.png");
            clickRow(a->lvItems, 0); // "Third"
          }),
          OnAddDialog([&](TdxfmCompositionAddItems* a) {
            ASSERT_EQ(a->lvItems->SelCount(), 1);
            clickOn(a->btnOK);
          }),
          onDesigner([&](TdxfmCompositionDesignWindow* d) {
            // "Third" at the bottom, dragged onto the top row.
            ASSERT_EQ(ItemCaptions(), (std::vector<std::string>{"First", "Second", "Third"}));
            clickRow(d->lvItems, 2);
          }),
          until([&] { return designer() && designer()->lvItems->Items()->Item(2)->Selected(); }),
          onDesigner([&](TdxfmCompositionDesignWindow* d) {
            Clock.Advance(GetDoubleClickTime() + 1);
            const TRect from = d->lvItems->Items()->Item(2)->DisplayRect(drBounds);
            const TRect to = d->lvItems->Items()->Item(0)->DisplayRect(drBounds);
            const int y0 = (from.Top + from.Bottom) / 2, y1 = (to.Top + to.Bottom) / 2;
            xdo("mousemove " + ScreenPlace(d->lvItems, 40, y0) + " mousedown 1");
            xdo("mousemove " + ScreenPlace(d->lvItems, 44, y0 - 6));
            xdo("mousemove " + ScreenPlace(d->lvItems, 46, y1 + 2));
            xdo("mousemove " + ScreenPlace(d->lvItems, 46, y1) + " mouseup 1");
          }),
          until([&] { return ItemCaptions()[0] == "Third"; }),
          onDesigner([&](TdxfmCompositionDesignWindow*) {
            // This display has no window manager to give the keyboard back to the designer when
            // the add dialog closes: it is given by hand.
            xdo("search --name '^Composition Designer$' windowfocus");
            xdo("key ctrl+Down");
          }),
          until([&] { return ItemCaptions()[1] == "Third"; }),
          onDesigner([&](TdxfmCompositionDesignWindow*) { xdo("key F2"); }),
          until([&] { return designer() && designer()->lvItems->IsEditing(); }),
          onDesigner([&](TdxfmCompositionDesignWindow*) { xdo("key ctrl+a type Renamed"); }),
          until([&] {
            return designer() &&
                   designer()->lvItems->EditControl()->Text() == AnsiString("Renamed");
          }),
          onDesigner([&](TdxfmCompositionDesignWindow*) { xdo("key Return"); }),
          until([&] { return Links[2]->Caption() == "Renamed"; }),
          onDesigner([&](TdxfmCompositionDesignWindow* d) {
            EXPECT_FALSE(d->lvItems->IsEditing());
            xdo("key Delete");
          }),
          until([&] { return C->Items()->Count() == 2; }),
          onDesigner([&](TdxfmCompositionDesignWindow* d) { clickOn(d->btnClose); })},
         60);
  EXPECT_TRUE(Printer->DesignReport(C));
  EXPECT_TRUE(S->AllRan());
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"First", "Second"}));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], "Do you want to delete next items: \"Renamed\" ?");
  Pump();
}

} // namespace
