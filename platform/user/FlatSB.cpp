/*
 * Keeps flat scroll-bar state in the window's two bar records: a Flat flag and a FlatStyle each.
 * InitializeFlatSB sets both flags and UninitializeFlatSB clears both, so the other calls test
 * VScroll.Flat alone for the whole window. Scroll positions and ranges go straight to the plain
 * scroll calls.
 */
#include "platform/user/FlatSB.h"

#include "platform/user/WinUser_internal.h"

using namespace detail;

bool InitializeFlatSB(HWND Wnd) {
  EnsureGuiThread("InitializeFlatSB");
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  w->HScroll.Flat = w->VScroll.Flat = true;
  return true;
}

bool UninitializeFlatSB(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !w->VScroll.Flat) return false;
  w->HScroll.Flat = w->VScroll.Flat = false;
  w->HScroll.FlatStyle = w->VScroll.FlatStyle = FSB_REGULAR_MODE;
  RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return true;
}

int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO* Info, bool Redraw) {
  return SetScrollInfo(Wnd, Bar, Info, Redraw);
}

bool FlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO* Info) {
  return GetScrollInfo(Wnd, Bar, Info);
}

bool FlatSB_SetScrollProp(HWND Wnd, UINT Index, int Value, bool Redraw) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !w->VScroll.Flat) return false;
  // Rejects stray bits as well as no bits: 0x0300 passes and sets both bars, 0x0101 leaves 0x0001
  // and fails.
  if (Index == 0 || (Index & ~(WSB_PROP_VSTYLE | WSB_PROP_HSTYLE)) != 0) return false;
  if (Value < FSB_REGULAR_MODE || Value > FSB_FLAT_MODE) return false;
  if (Index & WSB_PROP_VSTYLE) w->VScroll.FlatStyle = Value;
  if (Index & WSB_PROP_HSTYLE) w->HScroll.FlatStyle = Value;
  if (Redraw) RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return true;
}

bool FlatSB_GetScrollProp(HWND Wnd, UINT Index, int* Value) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !w->VScroll.Flat || !Value) return false;
  // Equality, not a bit test: one result cannot answer for both bars.
  if (Index == WSB_PROP_VSTYLE) *Value = w->VScroll.FlatStyle;
  else if (Index == WSB_PROP_HSTYLE) *Value = w->HScroll.FlatStyle;
  else return false;
  return true;
}
