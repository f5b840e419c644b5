/*
 * Reads and drives the controls of the grid link's design window on behalf of the tests. Setters
 * change a control the way a user would and, for the colour box and the page control, then call
 * the change handler themselves, so the designer reacts within the call. The probe keeps a plain
 * pointer to the designer, which must outlive it.
 */
#include "tests/printing/gridlink/GridLinkDesignProbe.h"

#include "platform/forms/ComCtrls.h"
#include "printing/gridlink/dxGridLnkDesign.h"
#include "printing/ui/dxExtCtrls.h"

namespace {
// Null when the form has no component of that name or it is of another type. The callers use the
// result at once, so the name must be that of an existing TdxPSSpinEdit.
template <class T> T* Find(TdxfmGridReportLinkDesignWindow* AForm, const char* AName) {
  return dynamic_cast<T*>(AForm->FindComponent(AName));
}
} // namespace

int TGridLinkDesignProbe::SpinValue(const char* AName) const {
  return Find<TdxPSSpinEdit>(Designer, AName)->AsInteger();
}

void TGridLinkDesignProbe::TypeSpinValue(const char* AName, int AValue) const {
  Find<TdxPSSpinEdit>(Designer, AName)->SetText(AnsiString(std::to_string(AValue)));
}

TColor TGridLinkDesignProbe::ShadowColor() const {
  return Designer->ccbxCardShadowColor->ColorValue();
}

void TGridLinkDesignProbe::ChooseShadowColor(TColor AColor) const {
  TdxPSColorCombo* c = Designer->ccbxCardShadowColor;
  c->SetItemIndex(c->FindColorIndex(AColor));
  if (c->OnChange()) c->OnChange()(c);
}

bool TGridLinkDesignProbe::WarningShown() const {
  return Designer->wpIncorrectOnEveryPageState->State();
}

AnsiString TGridLinkDesignProbe::WarningText() const {
  return Designer->wpIncorrectOnEveryPageState->Text();
}

AnsiString TGridLinkDesignProbe::ActivePageName() const {
  TTabSheet* page = Designer->PageControl1->ActivePage();
  return page ? page->Name() : AnsiString();
}

void TGridLinkDesignProbe::ClickPage(int AIndex) const {
  TPageControl* pc = Designer->PageControl1;
  pc->SetActivePageIndex(AIndex);
  if (pc->OnChange()) pc->OnChange()(pc);
}
