#pragma once
// The customization form's page control, reached through plain window controls: the page
// control's header cannot share a translation unit with the look-and-feel painters (both name
// an enumerator sbpNone).

#include "platform/forms/Controls.h"

// A page control filling R of AParent, anchored to all four sides.
TWinControl* CreateCustomizationPageControl(TWinControl* AParent, const TRect& R);
// A tab page of APageControl with ACaption; its tab shows only with ATabVisible.
TWinControl* AddCustomizationPage(TWinControl* APageControl, const AnsiString& ACaption,
                                  bool ATabVisible);
bool IsCustomizationPageTabVisible(TWinControl* APage);
// APage becomes the active page when its tab is visible.
void ActivateCustomizationPage(TWinControl* APage);
TWinControl* ActiveCustomizationPage(TWinControl* APageControl);
// APage moves to AIndex among its page control's pages.
void SetCustomizationPageIndex(TWinControl* APage, int AIndex);
