#pragma once
// What the designer's tests read and set of its printing dialog controls, in a unit of its own:
// those controls' header and the grid's headers cannot share one translation unit (both name an
// enumerator sbpNone).

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

class TdxfmGridReportLinkDesignWindow;

struct TGridLinkDesignProbe {
  explicit TGridLinkDesignProbe(TdxfmGridReportLinkDesignWindow* ADesigner) : Designer(ADesigner) {}
  TdxfmGridReportLinkDesignWindow* Designer;

  // The spin edit of that name: its value, and a value typed into it (its change event runs).
  int SpinValue(const char* AName) const;
  void TypeSpinValue(const char* AName, int AValue) const;
  TColor ShadowColor() const;
  // A colour chosen in the shadow colour box (its change event runs).
  void ChooseShadowColor(TColor AColor) const;
  bool WarningShown() const;
  AnsiString WarningText() const;
  // The name of the page shown.
  AnsiString ActivePageName() const;
  // The user's choice of the page at AIndex (the page control's change event runs).
  void ClickPage(int AIndex) const;
};
