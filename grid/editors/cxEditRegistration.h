#pragma once
// The editors made known by an explicit call of the program (no registration rests on the
// linker keeping an object nobody names).

// Registers every editor's properties class in the editors' registry (GetRegisteredEditProperties
// of cxEdit.h) and every published control of this library with the form reader (the editors,
// the list boxes, the button, the style controller and the repository), and reads the data
// layer's filter texts through the grid family's loader. Called once at start-up, after
// RegisterFoundationClasses (grid/foundation/cxFoundationRegister.h); calling it again changes
// nothing.
void RegisterEditorsClasses();
