#pragma once
// The report engine made known by an explicit call of the program (no registration rests on the
// linker keeping an object nobody names).

// Registers with the form reader the component printer, the base link, the print styles and
// their manager, the point and rectangle wrappers and the report items; then the engine's own
// start-up (dxPSEnsureEngineStartUp): the standard style as the managers' default, the composition
// link and the run-time components provider. Called once at start-up, after the forms layer's
// RegisterFormsClasses; calling it again changes nothing.
void RegisterPrintingEngine();
