#pragma once
// The grid export made known by an explicit call of the program (no registration rests on the
// linker keeping an object nobody names).

// The library's start-up: the texts of the writers and the walkers for the grid's localisation
// component, and the walkers of the table, banded table and card views (each walker unit's
// registration function). Called once at start-up, after the grid's start-up; calling it again
// changes nothing.
void RegisterGridExport();
