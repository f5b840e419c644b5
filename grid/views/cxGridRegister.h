#pragma once
// The grid made known by an explicit call of the program (no registration rests on the linker
// keeping an object nobody names).

// Registers every view kind in the view registry (cxGridRegisteredViews of cxGridCustomView.h)
// and with the form reader the grid, its levels, every view's items and style sheets, the
// data-aware binding and the localisation component. Called once at start-up, after the
// editors' and the filter control's start-ups; calling it again changes nothing.
void RegisterGridClasses();
