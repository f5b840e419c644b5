// The list-view and dialog-button helpers of dxPSUtl.h: they need the forms layer.

#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSUtl.h"

namespace {

// Stores list-view column widths in the registry and lays out rows of dialog buttons. Saving and
// loading build their key and value names with the same two helpers, so a change to either one
// cuts off the widths already stored.
AnsiString ColumnWidthsKey(TCustomListView* ListView, const AnsiString& Key) {
  return Key + "\\" + ListView->Name() + "\\ColumnWidths";
}

AnsiString ColumnValueName(int Index) { return "Column" + IntToStr(Index); }

} // namespace

void LoadListViewColumnWidths(TCustomListView* ListView, const AnsiString& Key) {
  if (!ListView) return;
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(ColumnWidthsKey(ListView, Key))) return;
    for (int i = 0; i < ListView->Columns()->Count(); ++i)
      if (registry.ValueExists(ColumnValueName(i)))
        ListView->Column(i)->SetWidth(registry.ReadInteger(ColumnValueName(i)));
  } catch (const ERegistryException&) {
    // Unreadable widths leave the columns as they are.
  }
}

void SaveListViewColumnWidths(TCustomListView* ListView, const AnsiString& Key) {
  if (!ListView) return;
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    const AnsiString key = ColumnWidthsKey(ListView, Key);
    // Deleting first drops the values of columns that no longer exist; OpenKey then creates the
    // key anew.
    registry.DeleteKey(key);
    if (!registry.OpenKey(key, true)) return;
    for (int i = 0; i < ListView->Columns()->Count(); ++i)
      registry.WriteInteger(ColumnValueName(i), ListView->Column(i)->Width());
  } catch (const ERegistryException&) {
    // Widths that cannot be written are dropped.
  }
}

void ArrangeDialogButtons(TControl* const* Buttons, int LastIndex, int Gap, int Top, int Right) {
  int x = Right;
  for (int i = 0; i <= LastIndex; ++i) {
    TControl* b = Buttons[i];
    if (!b || !b->Visible()) continue;
    // Right 300, Gap 6 and two buttons 75 wide: the first goes to 300 - 75 = 225, x becomes 219,
    // and the second goes to 144.
    b->SetBounds(x - b->Width(), Top, b->Width(), b->Height());
    x -= b->Width() + Gap;
  }
}
