/*
 * Keeps a list of pages and a strip of tabs in step, with one tab per page at the same index.
 * Pages enter and leave the list through the control-list message sent when their parent changes,
 * and each change renumbers the pages, rebuilds the tabs and then picks the active page. That
 * order matters, because tab selection goes by the page's stored index. ShowSheet activates a page
 * from code, while TabActivated handles an activation reported with a tab index. Page and control
 * point at each other without owning, so both destructors break the link.
 */
#include "controls/skin/SUIPageControl.h"

#include <algorithm>

#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"

BEGIN_PUBLISHED(TsuiTabSheet, TCustomPanel)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvNone)
  PUBLISH_PROPERTY_DEFAULT(Align, alClient)
  PUBLISH_PROPERTY_DEFAULT(Anchors, (TAnchors{akLeft, akTop, akRight, akBottom}))
  PUBLISH_PROPERTY_DEFAULT(PageIndex, -1)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(TabVisible, true)
  PUBLISH_PROPERTY(OnShow)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
END_PUBLISHED(TsuiTabSheet, TCustomPanel)

BEGIN_PUBLISHED(TsuiPageControl, TsuiTab)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvNone)
  PUBLISH_PROPERTY(Align)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY_DEFAULT(UIStyle, DeepBlue)
  PUBLISH_PROPERTY_DEFAULT(LeftMargin, 10)
  PUBLISH_PROPERTY_AS(BorderColor, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY(ActivePage)
  PUBLISH_PROPERTY_READONLY(PageCount)
  PUBLISH_PROPERTY(OnTabActive)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnChanging)
END_PUBLISHED(TsuiPageControl, TsuiTab)

namespace {
// The owner is checked too, since the form holding the control may still be reading its
// description.
bool Loading(const TComponent* C) {
  if (C->ComponentState().Contains(csLoading)) return true;
  return C->Owner() && C->Owner()->ComponentState().Contains(csLoading);
}
} // namespace

// ---------------------------------------------------------------------------------------------
TsuiTabSheet::TsuiTabSheet(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetAlign(alClient);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBorderWidth(0);
  // The panel's own caption is a blank; the tab text lives in FCaption, which SetCaption passes to
  // the strip.
  TCustomPanel::SetCaption(" ");
  FParentColor = false;
  FColor = clBtnFace;
}

TsuiTabSheet::~TsuiTabSheet() {
  // Without this the page control would keep a dangling pointer in FPages and perhaps in
  // FActivePage.
  if (FPageControl) FPageControl->RemoveSheet(this);
}

void TsuiTabSheet::SetParent(TWinControl* AParent) { TCustomPanel::SetParent(AParent); }

void TsuiTabSheet::SetCaption(const AnsiString& Value) {
  FCaption = Value;
  if (FPageControl) FPageControl->RebuildTabs();
}

void TsuiTabSheet::SetPageIndex(int Value) {
  TsuiPageControl* pc = FPageControl;
  if (!pc || Value < 0 || Value > pc->PageCount() - 1) return;
  auto& pages = pc->FPages;
  // The page is in the list whenever FPageControl is set, so find succeeds. Value is a position in
  // the final order: moving A to 2 in A, B, C first leaves B, C and then gives B, C, A. The list
  // is one shorter after the erase, so the largest allowed Value inserts at its end.
  pages.erase(std::find(pages.begin(), pages.end(), this));
  pages.insert(pages.begin() + Value, this);
  pc->Renumber();
  pc->RebuildTabs();
  pc->ShowSheet(this);
}

// Showing a tab also activates its page. Hiding one activates the nearest visible page before it,
// else the nearest after it, else none: with pages 0 to 3 and page 1 already hidden, hiding page 2
// activates page 0.
void TsuiTabSheet::SetTabVisible(bool Value) {
  FTabVisible = Value;
  TsuiPageControl* pc = FPageControl;
  if (!pc) return;
  pc->TopPanel()->SetTabVisible(FPageIndex, Value);
  if (Value) {
    pc->ActivatePageIndex(FPageIndex);
    return;
  }
  for (int i = FPageIndex - 1; i >= 0; --i)
    if (pc->Pages(i)->TabVisible()) return pc->ActivatePageIndex(i);
  for (int i = FPageIndex + 1; i < pc->PageCount(); ++i)
    if (pc->Pages(i)->TabVisible()) return pc->ActivatePageIndex(i);
  pc->ActivatePageIndex(-1);
}

void TsuiTabSheet::DefineProperties(TFiler* Filer) {
  TCustomPanel::DefineProperties(Filer);
  Filer->DefineProperty(
      "PageControl",
      [this](TReader* R) {
        const AnsiString name = R->ReadString();
        if (!Owner()) return;
        auto* pc = dynamic_cast<TsuiPageControl*>(Owner()->FindComponent(name));
        // Each page read runs this, but the sort waits until as many pages have joined as names
        // were stored. With three names, the first two pages pass by and the third triggers it.
        if (pc && pc->FPageNames.size() == pc->FPages.size()) pc->SortByStoredNames();
      },
      [this](TWriter* W) { W->WriteString(FPageControl->Name()); }, FPageControl != nullptr);
}

// ---------------------------------------------------------------------------------------------
TsuiPageControl::TsuiPageControl(TComponent* AOwner) : TsuiTab(AOwner) {
  // Tabs mirror pages, and there are no pages yet.
  FTopPanel->Tabs()->Clear();
}

TsuiPageControl::~TsuiPageControl() {
  // A page destroyed later would otherwise call RemoveSheet on a control that is already gone.
  for (TsuiTabSheet* p : FPages) p->FPageControl = nullptr;
}

// Must follow every change to the order of FPages and precede any use of PageIndex, such as the
// tab selection in ShowSheet.
void TsuiPageControl::Renumber() {
  for (size_t i = 0; i < FPages.size(); ++i) FPages[i]->FPageIndex = int(i);
}

void TsuiPageControl::RebuildTabs() {
  TStrings* tabs = FTopPanel->Tabs();
  tabs->BeginUpdate();
  tabs->Clear();
  for (TsuiTabSheet* p : FPages) tabs->Add(p->Caption());
  tabs->EndUpdate();
  // Visibility is addressed by tab index, so it is applied once all the tabs exist.
  for (size_t i = 0; i < FPages.size(); ++i)
    FTopPanel->SetTabVisible(int(i), FPages[i]->TabVisible());
}

void TsuiPageControl::InsertSheet(TsuiTabSheet* Sheet) {
  // A repeated insert message for the same page must not give it a second tab.
  if (std::find(FPages.begin(), FPages.end(), Sheet) != FPages.end()) return;
  Sheet->FPageControl = this;
  Sheet->SetColor(Color());
  FPages.push_back(Sheet);
  Renumber();
  RebuildTabs();
  ShowSheet(Sheet);
}

void TsuiPageControl::RemoveSheet(TsuiTabSheet* Sheet) {
  auto it = std::find(FPages.begin(), FPages.end(), Sheet);
  if (it == FPages.end()) return;
  const int index = int(it - FPages.begin());
  FPages.erase(it);
  Sheet->FPageControl = nullptr;
  Sheet->FPageIndex = -1;
  // Cleared before the next activation, which would otherwise disable the page that has just left.
  if (FActivePage == Sheet) FActivePage = nullptr;
  Renumber();
  RebuildTabs();
  // The page before the removed one becomes active; removing page 0 passes -1 and leaves none
  // active. During destruction nothing is activated, so no OnShow handler runs.
  if (!ComponentState().Contains(csDestroying)) ActivatePageIndex(index - 1);
}

void TsuiPageControl::Activate(TsuiTabSheet* Sheet) {
  Sheet->SetVisible(true);
  Sheet->SetEnabled(true);
  Sheet->BringToFront();
  Sheet->Invalidate();
  if (Sheet->OnShow()) Sheet->OnShow()(Sheet);
}

void TsuiPageControl::ShowSheet(TsuiTabSheet* Sheet) {
  // The old page is disabled but not hidden; the new one covers it by coming to the front.
  // Disabling keeps the covered page's controls from taking input.
  if (FActivePage) FActivePage->SetEnabled(false);
  FActivePage = Sheet;
  if (!Sheet) return;
  // The strip's selection runs twice, as the stored behaviour does (once through the strip's
  // writer and once directly); both land on the same page.
  FTopPanel->SetTabIndex(Sheet->PageIndex());
  FTopPanel->SetTabIndex(Sheet->PageIndex());
  Activate(Sheet);
}

void TsuiPageControl::ActivatePageIndex(int Index) {
  if (FActivePage) FActivePage->SetEnabled(false);
  // RebuildTabs adds one tab per page, so the tab count also bounds FPages. With three tabs, both
  // -1 and 3 end with no active page.
  if (Index < 0 || Index > FTopPanel->Tabs()->Count() - 1) return ShowSheet(nullptr);
  ShowSheet(FPages[size_t(Index)]);
}

void TsuiPageControl::TabActivated(int Index) {
  if (Index >= 0 && size_t(Index) < FPages.size()) {
    if (FActivePage) FActivePage->SetEnabled(false);
    FActivePage = FPages[size_t(Index)];
    FActivePage->SetVisible(true);
    FActivePage->SetEnabled(true);
    FActivePage->BringToFront();
    FActivePage->Invalidate();
    // Focus moves to the page's first child only at run time, and only if that child is a window
    // control able to take it. This comes before OnShow, so a handler can still move the focus
    // elsewhere.
    if (!Loading(this) && !ComponentState().Contains(csDesigning) &&
        FActivePage->ControlCount() > 0) {
      auto* first = dynamic_cast<TWinControl*>(FActivePage->Controls(0));
      if (first && first->Visible() && first->CanFocus())
        if (TCustomForm* f = GetParentForm(this, false)) f->SetActiveControl(first);
    }
    if (FActivePage->OnShow()) FActivePage->OnShow()(FActivePage);
  }
  // The base runs last, when ActivePage already names the new page, and also for an index without
  // a page.
  TsuiTab::TabActivated(Index);
}

void TsuiPageControl::ShowControl(TControl* AControl) {
  if (auto* sheet = dynamic_cast<TsuiTabSheet*>(AControl); sheet && sheet->FPageControl == this)
    ShowSheet(sheet);
  TsuiTab::ShowControl(AControl);
}

void TsuiPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_CONTROLLISTCHANGE) {
    // WParam carries the control and a non-zero LParam means it was added. Children that are not
    // pages fail the cast and are left to the base.
    if (auto* sheet = dynamic_cast<TsuiTabSheet*>(reinterpret_cast<TControl*>(Message.WParam))) {
      if (Message.LParam) InsertSheet(sheet);
      else RemoveSheet(sheet);
    }
  } else if (Message.Msg == CM_COLORCHANGED) {
    for (TsuiTabSheet* p : FPages) p->SetColor(Color());
  }
  TsuiTab::Dispatch(Message);
}

void TsuiPageControl::BorderColorChanged() {
  if (FActivePage) FActivePage->Invalidate();
}

void TsuiPageControl::ThemeChildren(TsuiUIStyle Look, TsuiFileTheme* Theme) {
  for (TsuiTabSheet* p : FPages) {
    // PropagateTheme reaches direct children only, so controls placed on a page need a call for
    // that page.
    PropagateTheme(p, Look, Theme);
    p->SetColor(Color());
    p->SetAlign(alClient);
  }
}

// Pages take the order of their names in FPageNames: names B, C, A turn pages A, B, C into B, C,
// A. A page whose name is not listed gets the end position, and the stable sort keeps such pages
// last in their present order.
void TsuiPageControl::SortByStoredNames() {
  auto position = [this](TsuiTabSheet* p) {
    auto it = std::find(FPageNames.begin(), FPageNames.end(), p->Name());
    return it - FPageNames.begin();
  };
  std::stable_sort(FPages.begin(), FPages.end(),
                   [&](TsuiTabSheet* a, TsuiTabSheet* b) { return position(a) < position(b); });
  Renumber();
  RebuildTabs();
}

void TsuiPageControl::DefineProperties(TFiler* Filer) {
  TsuiTab::DefineProperties(Filer);
  Filer->DefineProperty(
      "Pages",
      [this](TReader* R) {
        // Only the names are kept here; the sort is started by the pages' own "PageControl"
        // entries.
        FPageNames.clear();
        R->ReadListBegin();
        while (!R->EndOfList()) FPageNames.push_back(R->ReadString());
        R->ReadListEnd();
      },
      [this](TWriter* W) {
        W->WriteListBegin();
        for (TsuiTabSheet* p : FPages) W->WriteString(p->Name());
        W->WriteListEnd();
      },
      !FPages.empty());
}
