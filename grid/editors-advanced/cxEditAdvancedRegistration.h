#pragma once
// The advanced editors made known by an explicit call of the program (no registration rests on
// the linker keeping an object nobody names).

// Registers every editor's properties class of this library in the editors' registry and every
// published control with the form reader (the editors, the radio button, the lookup grid, the
// repository's item classes, grouped with the controls). Called once at start-up, after
// RegisterEditorsClasses (grid/editors/cxEditRegistration.h); calling it again changes nothing.
void RegisterEditorsAdvancedClasses();
