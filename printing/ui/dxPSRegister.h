#pragma once
// The preview's dialogs made known to the report engine, by an explicit call of the program that
// shows the preview (no registration rests on the linker keeping an object nobody names).

// Registers the dialogs' own controls and the preview control with the form reader; fills every
// entry of dxPSDialogs() (printing/engine/dxPSUIHooks.h) that this library serves:
// page set-up, print, report title, auto text, define styles, fill effects, the date-time and
// page-number formats, the link designer and the print-styles menu; registers the composition
// link's designer; and installs the save dialog that the PDF-file printer (the stand-in when
// there is no printer at all) asks for its file with. Called once at start-up, before the first
// preview; calling it again changes nothing. GUI thread only.
void RegisterPrintingDialogs();
