#pragma once
// The grid report link made known by an explicit call of the program (no registration rests on
// the linker keeping an object nobody names).

// The library's start-up: the classes of every view kind (each unit's registration function:
// the base units', the banded view's, the card view's, the master rows' and the data maps'), the
// report items read back from stream form, and the link for TcxGrid with its designer. Called
// once at start-up, after the grid's, the engine's and the printing dialogs' start-ups; calling
// it again changes nothing.
void RegisterGridReportLinks();
