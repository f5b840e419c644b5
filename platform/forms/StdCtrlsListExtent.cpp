// List boxes: finding an item by the start of its text (also as it is typed), the caret item,
// the list's own focus look, and the horizontal extent with its scroll bar.

#include <algorithm>

#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {
// Characters typed closer together than this extend AutoComplete's prefix.
constexpr DWORD AutoCompleteDelayMs = 500;
} // namespace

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

void TCustomListBox::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  const auto k = Byte(Key);
  // Enter, Escape, Tab and the other control characters are not search characters.
  if (k == 0 || (k < 32 && k != VK_BACK) || Count() == 0) return;
  if (!FAutoComplete) {
    if (k == VK_BACK) return;
    const int i = FindPrefix(AnsiString(1, Key), FItemIndex);
    if (i >= 0) SelectTyped(i);
    Key = 0;
    return;
  }
  const DWORD now = GetTickCount();
  if (now - FFilterTick >= AutoCompleteDelayMs) FFilter.clear();
  FFilterTick = now;
  if (k == VK_BACK) {
    if (!FFilter.empty()) FFilter.pop_back();
  } else {
    FFilter += Key;
  }
  // A prefix taken back to nothing goes to the first item, as the class library's list does.
  const int i = FFilter.empty() ? 0 : FindPrefix(FFilter, -1);
  if (i >= 0) SelectTyped(i);
  Key = 0;
}

void TCustomListBox::SelectTyped(int Index) {
  if (FMultiSelect) {
    std::fill(FSelected.begin(), FSelected.end(), false);
    FSelected[size_t(Index)] = true;
    FAnchor = Index;
    SetCaretIndex(Index);
    Invalidate();
  } else {
    SetItemIndex(Index);
  }
  NotifySelChange();
}

void TCustomListBox::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) {
    FFocusLook = Message.Msg == WM_SETFOCUS;
    Invalidate();
  }
  TWinControl::DefaultHandler(Message);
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
