#pragma once
// Test hooks of the dialogs: where the colour dialog's cells lie; the file dialog's own form and
// the file types it reads from a filter.

#include <vector>

#include "platform/forms/Dialogs.h"

namespace detail {
// One type of a file dialog's Filter ("Text files (*.txt)|*.txt;*.text|..."): its description and
// its masks.
struct TFileType {
  AnsiString Description;
  std::vector<AnsiString> Masks;
};
std::vector<TFileType> ParseFileFilter(const AnsiString& Filter);
// Whether the name (without folder) matches one of the type's masks, in any case; a type
// without masks matches everything.
bool FileTypeMatches(const TFileType& Type, const AnsiString& Name);
// The own form of the file dialogs: Name on entry is the offered file (its folder the folder
// shown, else the dialog's InitialDir, else the current one); on OK the chosen file with its
// folder, and the dialog's FilterIndex the type chosen.
bool RunFileDialog(TOpenDialog* Dialog, AnsiString& Name);

// Cell Index of a colour grid of the colour dialog ("BasicColors", 8 x 6 cells, and
// "CustomColorCells", 8 x 2), in the grid's client coordinates; cells run row by row.
TRect ColorCellRect(int Index);
} // namespace detail
