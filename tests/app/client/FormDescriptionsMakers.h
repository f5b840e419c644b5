#pragma once
// The forms of the libraries that are read from stored descriptions, each made alone (owned by
// nobody, its description read), for the form descriptions' test. The printing dialogs and the
// filter dialogs are made in units of their own: the forms layer's common controls and the
// grid's look-and-feel headers name the same scroll-bar parts and meet in no unit.

#include <functional>
#include <vector>

#include "platform/forms/Forms.h"

using TFormMaker = std::function<TCustomForm*()>;

// The print dialog, the page set-up dialog, the standard preview and the grid link's designer.
std::vector<TFormMaker> PrintingFormMakers();
// The filter control's dialog and the filter dialog.
std::vector<TFormMaker> FilterFormMakers();
