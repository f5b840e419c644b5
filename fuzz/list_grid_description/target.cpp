// Stored descriptions of a list view and a draw grid in the text encoding, read into each, then
// their geometry asked across the control: a bad description must raise, never crash, hang or
// allocate without bound (counts, sizes and widths come straight from the data).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"

namespace {
// Points across and around the control's client area: at most about 100 x 100 of them, so that
// a huge stored size does not make the probing itself the slow part.
template <class F> void Probe(TControl& C, F&& At) {
  const int w = C.ClientWidth(), h = C.ClientHeight();
  const int dy = std::max(7, h / 100), dx = std::max(11, w / 100);
  for (int y = -5; y <= h + 5; y += dy)
    for (int x = -5; x <= w + 5; x += dx) At(x, y);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  RegisterFormsClasses();
  std::string binary;
  try {
    binary = ObjectTextToBinary(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;
  }
  // Descriptions the reader refuses raise its errors: the expected outcome for most inputs.
  try {
    TListView lv(nullptr);
    TReader(binary).ReadRootComponent(&lv);
    for (int i = 0; i < 3; ++i) lv.Items()->Add()->SetCaption("row");
    for (int i = 0; i < lv.Columns()->Count(); ++i) (void)lv.ColumnRect(i);
    Probe(lv, [&](int X, int Y) { (void)lv.GetItemAt(X, Y); });
    (void)lv.VisibleRowCount();
    lv.Scroll(1000, 1000);
    (void)lv.TopItem();
  } catch (const Exception&) {}
  try {
    TDrawGrid g(nullptr);
    TReader(binary).ReadRootComponent(&g);
    Probe(g, [&](int X, int Y) {
      TGridCoord c = g.MouseCoord(X, Y);
      if (c.X >= 0) (void)g.CellRect(c.X, c.Y);
    });
    (void)g.VisibleColCount();
    (void)g.VisibleRowCount();
    g.SetTopRow(g.RowCount() - 1);
    g.SetLeftCol(g.ColCount() - 1);
    g.SetCol(g.ColCount() - 1);
    (void)g.Selection();
  } catch (const Exception&) {}
  return 0;
}
