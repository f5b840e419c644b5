#pragma once
// The foundation's classes made known by an explicit call of the program (no registration rests
// on the linker keeping an object nobody names).

// Registers with the form reader the look-and-feel controller (grouped with the forms), the
// scroll bar, the styles and their repository. Called once at start-up, after the forms layer's
// RegisterFormsClasses and before the start-ups of the libraries built on this one; calling it
// again changes nothing.
void RegisterFoundationClasses();
