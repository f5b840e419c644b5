/*
 * Makes and drives the form's tab pages while callers hold only plain window controls. The
 * functions that take a page, and the active page query, cast with dynamic_cast, so null or a
 * control of another class yields false, null or no action.
 */
#include "grid/views/cxGridCustomizationForm_internal.h"
#include "platform/forms/ComCtrls.h"

TWinControl* CreateCustomizationPageControl(TWinControl* AParent, const TRect& R) {
  auto* pages = new TPageControl(AParent);
  pages->SetParent(AParent);
  pages->SetBoundsRect(R);
  pages->SetAnchors({akLeft, akTop, akRight, akBottom});
  return pages;
}

TWinControl* AddCustomizationPage(TWinControl* APageControl, const AnsiString& ACaption,
                                  bool ATabVisible) {
  // The sheet is owned by the page control's owner, and SetPageControl is what puts it among the
  // pages. The cast there is unchecked, so APageControl must come from
  // CreateCustomizationPageControl.
  auto* page = new TTabSheet(APageControl->Owner());
  page->SetCaption(ACaption);
  page->SetPageControl(static_cast<TPageControl*>(APageControl));
  page->SetTabVisible(ATabVisible);
  return page;
}

bool IsCustomizationPageTabVisible(TWinControl* APage) {
  auto* page = dynamic_cast<TTabSheet*>(APage);
  return page && page->TabVisible();
}

void ActivateCustomizationPage(TWinControl* APage) {
  auto* page = dynamic_cast<TTabSheet*>(APage);
  if (page && page->TabVisible() && page->PageControl()) page->PageControl()->SetActivePage(page);
}

TWinControl* ActiveCustomizationPage(TWinControl* APageControl) {
  auto* pages = dynamic_cast<TPageControl*>(APageControl);
  return pages ? pages->ActivePage() : nullptr;
}

void SetCustomizationPageIndex(TWinControl* APage, int AIndex) {
  if (auto* page = dynamic_cast<TTabSheet*>(APage)) page->SetPageIndex(AIndex);
}
