#pragma once
// Test hooks of the dialogs: where the colour dialog's cells lie.

#include "platform/forms/Dialogs.h"

namespace detail {
// Cell Index of a colour grid of the colour dialog ("BasicColors", 8 x 6 cells, and
// "CustomColorCells", 8 x 2), in the grid's client coordinates; cells run row by row.
TRect ColorCellRect(int Index);
} // namespace detail
