#pragma once
// The filter control made known by an explicit call of the program (no registration rests on
// the linker keeping an object nobody names).

// Registers with the form reader the filter control and its data-aware face. The dialogs'
// descriptions name only editors' classes, which RegisterEditorsClasses and
// RegisterEditorsAdvancedClasses register. Called once at start-up, after those; calling it
// again changes nothing.
void RegisterFilterClasses();
