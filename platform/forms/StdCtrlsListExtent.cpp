// List boxes: finding an item by the start of its text, the caret item, and the horizontal
// extent with its scroll bar.

#include <algorithm>

#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

int TCustomListBox::FindPrefix(const AnsiString& Text, int Start) {
  // A virtual list holds no texts to search: its owner answers (OnDataFind).
  if (FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw) {
    const int i = FOnDataFind ? FOnDataFind(this, Text) : -1;
    return i >= 0 && i < Count() ? i : -1;
  }
  const int n = Count();
  if (n == 0) return -1;
  if (Start < -1 || Start >= n) Start = -1;
  const AnsiString key = AnsiUpperCase(Text);
  for (int k = 1; k <= n; ++k) {
    const int i = (Start + k) % n;
    const AnsiString t = ItemText(i);
    if (t.size() >= key.size() && AnsiUpperCase(t.substr(0, key.size())) == key) return i;
  }
  return -1;
}

void TCustomListBox::SetCaretIndex(int Index) {
  if (Index < 0 || Index >= Count()) return;
  if (!FMultiSelect) {
    SetItemIndex(Index);
    return;
  }
  FItemIndex = Index;
  if (Index < FTopIndex) SetTopIndex(Index);
  else if (Index >= FTopIndex + VisibleCount()) SetTopIndex(Index - VisibleCount() + 1);
  Invalidate();
}

void TCustomListBox::SetHorzExtent(int Value) {
  Value = std::max(Value, 0);
  if (Value == FHorzExtent) return;
  FHorzExtent = Value;
  SetHorzPosition(FHorzPos);
  UpdateHorzScrollBar();
  Invalidate();
}

void TCustomListBox::SetHorzPosition(int Value) {
  Value = std::clamp(Value, 0, std::max(0, FHorzExtent - ClientWidth()));
  if (Value == FHorzPos) return;
  FHorzPos = Value;
  UpdateHorzScrollBar();
  Invalidate();
}

void TCustomListBox::UpdateHorzScrollBar() {
  // A multi-column list's horizontal bar moves by columns (UpdateScrollBar).
  if (!FHandle || FColumns > 0) return;
  // Whether the box has a horizontal bar at all is what its window was made with; the window's
  // own style bit only says whether the bar shows now.
  TCreateParams params;
  CreateParams(params);
  if (!(params.Style & WS_HSCROLL)) return;
  const int page = ClientWidth();
  if (FHorzExtent <= page) {
    // Everything fits: back to the left edge, and the bar goes.
    if (FHorzPos != 0) {
      FHorzPos = 0;
      Invalidate();
    }
    ShowScrollBar(FHandle, SB_HORZ, false);
    return;
  }
  ShowScrollBar(FHandle, SB_HORZ, true);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = FHorzExtent - 1;
  si.nPage = UINT(ClientWidth());
  si.nPos = FHorzPos;
  SetScrollInfo(FHandle, SB_HORZ, &si, true);
}
