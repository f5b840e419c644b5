// Menus: the menu table and its item calls, the layout and painting of menu bars and popup
// menus, the system menu, and the modal tracking loop (keyboard and mouse) shared by popup
// menus and menu bars.

#include "platform/user/WinMenus.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/user/WinUser_internal.h"

namespace detail {

// ---------------------------------------------------------------------------------------------
// The menu table

namespace {
// Menus live in a table of slots and are named by handles that stop resolving once the menu is
// destroyed. The menu calls edit item lists in that table; the layout code turns a list into
// rectangles that painting and hit testing share. Tracking is modal: Track fills the single
// tracker, opens popups as windows, and RunLoop feeds keys and mouse to them until Finish sets the
// ending flag. Messages sent to the owner can change or destroy menus at almost any step, so
// records must be looked up again by handle after a send.
struct TItem {
  UINT Type = 0;  // MFT_ bits
  UINT State = 0; // MFS_ bits
  UINT Id = 0;
  HMENU Sub = nullptr;
  // For an owner-drawn item this holds whatever the caller passed in place of the text. It goes
  // back to the owner unchanged as itemData when the item is measured and drawn.
  uintptr_t Data = 0;
  AnsiString Text;
  // Bmp is the whole face of an MF_BITMAP item, but on a text item it is a picture in the check
  // column. The other two replace the check mark and the empty check column.
  HBITMAP Bmp, BmpChecked, BmpUnchecked;
};

// One menu. An item's index in Items is its position in the MF_BYPOSITION sense, so inserting or
// erasing shifts the positions after it.
struct TMenuRec {
  HMENU Handle = nullptr;
  bool Bar = false;
  std::vector<TItem> Items;
};

// Slots and Gens run in parallel by slot index, and Free lists the indices ready for reuse. Slots
// holds pointers so that a record keeps its address when the vector grows.
struct TMenuTable {
  // Both vectors start with one element: {1} is a size here, since an int does not convert to a
  // unique_ptr, while {0} below is a value. That element reserves index 0, so a null handle
  // resolves to nothing.
  std::vector<std::unique_ptr<TMenuRec>> Slots{1};
  std::vector<uint32_t> Gens{0};
  std::vector<uint32_t> Free;
};

TMenuTable& Table() {
  static TMenuTable t;
  return t;
}

// A handle packs the slot index in its low 24 bits and the slot's generation above them. Slot 5 in
// generation 2 gives (2 << 24) | 5 = 0x2000005.
constexpr unsigned MenuIndexBits = 24;
constexpr uintptr_t MenuIndexMask = (uintptr_t(1) << MenuIndexBits) - 1;

// Resolves a handle, or gives null for a null handle, an index outside the table, an emptied slot
// or an older generation. If slot 5 has been reused as generation 3, the handle 0x2000005 fails on
// the generation test. The pointer lasts until the menu is destroyed, so keep the handle, not the
// pointer, across anything that sends messages.
TMenuRec* FromMenu(HMENU M) {
  auto v = reinterpret_cast<uintptr_t>(M);
  uintptr_t idx = v & MenuIndexMask, gen = v >> MenuIndexBits;
  TMenuTable& t = Table();
  if (idx == 0 || idx >= t.Slots.size() || !t.Slots[idx] || t.Gens[idx] != gen) return nullptr;
  return t.Slots[idx].get();
}

HMENU NewMenu(bool Bar) {
  EnsureGuiThread("CreateMenu");
  TMenuTable& t = Table();
  uint32_t idx;
  // The slot freed last is reused first. Its entry in Gens outlived the old menu, and that is what
  // makes the new handle differ from the old one.
  if (!t.Free.empty()) {
    idx = t.Free.back();
    t.Free.pop_back();
  } else {
    idx = uint32_t(t.Slots.size());
    // A larger index would spill into the generation bits and make the handle name another slot.
    if (idx > MenuIndexMask) throw EOutOfMemory("CreateMenu: too many menus");
    t.Slots.emplace_back();
    t.Gens.push_back(0);
  }
  // Generations run from 1 to 0xFFFFFF and then start at 1 again: 0 gives 1, and 0xFFFFFF %
  // 0xFFFFFF + 1 is 1. Zero is skipped, so a bare slot index is not a valid handle.
  uint32_t gen = (t.Gens[idx] % 0xFFFFFF) + 1;
  t.Gens[idx] = gen;
  t.Slots[idx] = std::make_unique<TMenuRec>();
  TMenuRec* m = t.Slots[idx].get();
  m->Bar = Bar;
  m->Handle = reinterpret_cast<HMENU>((uintptr_t(gen) << MenuIndexBits) | idx);
  return m->Handle;
}

// The item an (Item, Flags) pair names: by position in Menu, or by command id (or sub-menu
// handle) anywhere in Menu and its sub-menus. Out: the menu holding it and the position.
bool Locate(TMenuRec* Menu, UINT Item, UINT Flags, TMenuRec** Holder, size_t* Index,
            int Depth = 0) {
  // Holder and Index are written only when the item is found, so a caller's own values survive a
  // failure. The depth limit bounds the recursion.
  if (!Menu || Depth > 32) return false;
  // A position counts in this menu alone; sub-menus are not searched.
  if (Flags & MF_BYPOSITION) {
    if (Item >= Menu->Items.size()) return false;
    *Holder = Menu;
    *Index = Item;
    return true;
  }
  // Commands of this menu are tried before any sub-menu, so when an id occurs twice the one nearer
  // the top wins, and among neighbours the first.
  for (size_t i = 0; i < Menu->Items.size(); ++i) {
    const TItem& it = Menu->Items[i];
    if (!it.Sub && it.Id == Item) {
      *Holder = Menu;
      *Index = i;
      return true;
    }
  }
  // Second pass, depth first in item order: a popup item matches by its sub-menu's handle,
  // otherwise its contents are searched.
  for (size_t i = 0; i < Menu->Items.size(); ++i) {
    const TItem& it = Menu->Items[i];
    if (it.Sub && reinterpret_cast<uintptr_t>(it.Sub) == Item) {
      *Holder = Menu;
      *Index = i;
      return true;
    }
    if (it.Sub && Locate(FromMenu(it.Sub), Item, Flags, Holder, Index, Depth + 1)) return true;
  }
  return false;
}

// Whether Sub is Menu or one of its descendants (inserting it would make a cycle).
bool Contains(HMENU Menu, HMENU Sub, int Depth = 0) {
  // The handles are compared before any lookup, so a menu counts as containing itself and cannot
  // be made its own sub-menu.
  if (Menu == Sub) return true;
  TMenuRec* m = FromMenu(Menu);
  if (!m || Depth > 32) return false;
  for (const TItem& it : m->Items)
    if (it.Sub && Contains(it.Sub, Sub, Depth + 1)) return true;
  return false;
}

// Builds an item from the flag word of the older menu calls, which mixes type, state and lookup
// bits; the masks below sort them out. The item is made in a local and moved to Out at the end, so
// a refusal leaves Out as it was.
bool ItemFromFlags(TMenuRec* Menu, UINT Flags, uintptr_t NewItem, const char* Text, TItem* Out) {
  TItem it;
  it.Type = Flags & (MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR |
                     MF_RIGHTJUSTIFY);
  it.State = Flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (Flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(NewItem);
    // Refuses a dead sub-menu and one that would close a loop. If A already holds B, adding A to B
    // finds B inside A and fails; a loop would make the walks over sub-menus run round until their
    // depth limit.
    if (!FromMenu(sub) || Contains(sub, Menu->Handle)) return false;
    it.Sub = sub;
    it.Id = UINT(NewItem);
  } else {
    it.Id = UINT(NewItem);
  }
  // The pointer of an owner-drawn item is stored as a plain value and is not read as a string
  // here, since callers may pass any data in it.
  if (Flags & MF_OWNERDRAW) it.Data = reinterpret_cast<uintptr_t>(Text);
  else if (!(Flags & (MF_BITMAP | MF_SEPARATOR)) && Text) it.Text = Text;
  *Out = std::move(it);
  return true;
}

// Merges type, state and the presence of a sub-menu into one MF_ word, the form that GetMenuState
// returns and WM_MENUSELECT carries.
UINT StateBits(const TItem& It) {
  return (It.State & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT)) |
         (It.Type & (MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR)) |
         (It.Sub ? MF_POPUP : 0u);
}

// Either bit counts as disabled: the text is drawn grey, the item cannot be run and its sub-menu
// does not open.
bool Disabled(const TItem& It) { return (It.State & (MF_GRAYED | MF_DISABLED)) != 0; }
bool IsSeparator(const TItem& It) { return (It.Type & MF_SEPARATOR) != 0; }

// The CP1254 upper case used to compare accelerator letters (Turkish rules for i and ı).
Byte UpperCp1254(Byte C) {
  // Turkish pairs dotted i with 0xDD and dotless 0xFD with plain I, so i must not take the usual
  // step of 32.
  if (C >= 'a' && C <= 'z') return Byte(C == 'i' ? 0xDD : C - 32);
  if (C == 0xFD) return 'I';
  // The accented letters lie 32 above their capitals, 0xE7 giving 0xC7. 0xF7 is the division sign
  // and has no case; 0xFD has to be dealt with before this line, which would turn it into 0xDD.
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return Byte(C - 32);
  return C;
}

// The accelerator letter of an item text ("&File" -> 'F'), 0 when none.
Byte Mnemonic(const AnsiString& Text) {
  // Stopping one short of the end means a trailing ampersand marks no letter.
  for (size_t i = 0; i + 1 < Text.size(); ++i)
    if (Text[i] == '&') {
      // A doubled ampersand stands for a literal one, so both are passed over: "Save && &Quit"
      // gives Q.
      if (Text[i + 1] == '&') {
        ++i;
        continue;
      }
      return UpperCp1254(Byte(Text[i + 1]));
    }
  return 0;
}

// Frees a menu and the sub-menus below it. A sub-menu reached twice, or destroyed earlier, no
// longer resolves the second time and is passed over.
void DestroyMenuTree(HMENU M, int Depth = 0) {
  TMenuRec* m = FromMenu(M);
  if (!m || Depth > 32) return;
  // The sub-menu handles are copied out first, because resetting the slot frees the item list they
  // stand in.
  std::vector<HMENU> subs;
  for (const TItem& it : m->Items)
    if (it.Sub) subs.push_back(it.Sub);
  TMenuTable& t = Table();
  uintptr_t idx = reinterpret_cast<uintptr_t>(M) & MenuIndexMask;
  t.Slots[idx].reset();
  t.Free.push_back(uint32_t(idx));
  for (HMENU s : subs) DestroyMenuTree(s, Depth + 1);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Layout and painting

namespace {
constexpr int SeparatorHeight = 9;
constexpr int BarBreakGap = 2;
constexpr int ShortCutGap = 16;
constexpr int BarItemPadding = 8;

// The check column leaves 3 pixels on either side of the glyph, which DrawPopupItem draws 3 pixels
// in from the left. LayoutPopup and DrawPopupItem both use these two widths and must keep
// agreeing.
int CheckColumn() { return GetSystemMetrics(SM_CXMENUCHECK) + 6; }
int ArrowColumn() { return GetSystemMetrics(SM_CXMENUCHECK) + 4; }

// Creates a new font on every call; the caller owns it and deletes it once it is no longer
// selected.
HFONT MenuFont(bool Bold) {
  NONCLIENTMETRICS ncm;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0);
  LOGFONT lf = ncm.lfMenuFont;
  if (Bold) lf.lfWeight = 700;
  return CreateFontIndirect(&lf);
}

// A memory DC with the menu font, for measuring.
struct TMeasureDC {
  HDC DC;
  HFONT Font, Bold;
  HGDIOBJ Old;
  TMeasureDC() : DC(CreateCompatibleDC(nullptr)), Font(MenuFont(false)), Bold(MenuFont(true)) {
    Old = SelectObject(DC, Font);
  }
  ~TMeasureDC() {
    // The original font goes back in first, since a GDI object should not be deleted while a DC
    // has it selected.
    SelectObject(DC, Old);
    DeleteObject(Font);
    DeleteObject(Bold);
    DeleteDC(DC);
  }
  // Measures one line of text. The regular font is selected again before returning, so calls can
  // come in any order.
  int Width(const AnsiString& S, bool IsBold) {
    if (S.empty()) return 0;
    SelectObject(DC, IsBold ? Bold : Font);
    TRect r(0, 0, 0, 0);
    // DT_CALCRECT draws nothing and stores the extent in r; a single ampersand is taken as the
    // underline prefix and adds no width.
    DrawText(DC, S.c_str(), int(S.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(DC, Font);
    return r.Width();
  }
};

// Cuts a text at its first tab: "&Close\tAlt+F4" gives "&Close" and "Alt+F4". Without a tab the
// right part is empty.
void SplitShortCut(const AnsiString& Text, AnsiString* Left, AnsiString* Right) {
  size_t tab = Text.find('\t');
  *Left = tab == AnsiString::npos ? Text : Text.substr(0, tab);
  *Right = tab == AnsiString::npos ? AnsiString() : Text.substr(tab + 1);
}

// A null or unusable bitmap counts as 0 by 0, which lets layout and drawing carry on without a
// special case.
TSize BitmapSize(HBITMAP B) {
  BITMAP bm;
  if (!B || !GetObject(B, sizeof bm, &bm)) return TSize{0, 0};
  return TSize{bm.bmWidth, bm.bmHeight};
}

// Asks the owner for the size of an owner-drawn item.
TSize MeasureOwnerDrawn(HWND Owner, const TItem& It) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = It.Id;
  // The usual menu height is filled in beforehand, so an owner that leaves this field alone gets
  // an item of normal height.
  mis.itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
  mis.itemData = It.Data;
  if (TWnd* o = FromHandle(Owner)) Send(o, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  // The owner's values are unsigned and unchecked; the cap keeps them from turning negative as int
  // or overflowing when widths and heights are added up.
  return TSize{int(std::min<UINT>(mis.itemWidth, 0x7FFF)),
               int(std::min<UINT>(mis.itemHeight, 0x7FFF))};
}

// The item rectangles of a popup menu (client coordinates) and the client size.
std::vector<TRect> LayoutPopup(TMenuRec* M, HWND Owner, TSize* Client) {
  // Items are stacked downwards, and a break flag starts a new column on the right. A column's
  // width is known only after its last item, so boxes get zero width at first and are widened at
  // the end.
  TMeasureDC mdc;
  std::vector<TRect> boxes(M->Items.size());
  struct TCol {
    // The half-open range of items in the column: Last is one past the end.
    size_t First, Last;
    int Width;
  };
  std::vector<TCol> cols;
  int x = 0, y = 0, maxH = 0;
  int colText = 0, colShort = 0, colOwner = 0;
  size_t colFirst = 0;
  auto closeColumn = [&](size_t End) {
    // Text needs the check and arrow columns around it, while an owner-drawn width is taken as it
    // is. With columns of 19 and 17, text of 50 and a shortcut of 40 the width is 19 + 50 + 16 +
    // 40 + 17 = 142.
    int w = std::max(colOwner, CheckColumn() + colText + (colShort ? ShortCutGap + colShort : 0) +
                                   ArrowColumn());
    cols.push_back({colFirst, End, w});
    x += w;
    colText = colShort = colOwner = 0;
    colFirst = End;
    maxH = std::max(maxH, y);
    y = 0;
  };
  for (size_t i = 0; i < M->Items.size(); ++i) {
    TItem& it = M->Items[i];
    // A break flag on the first item is ignored, as it would close an empty column. The painting
    // of the dividing lines starts at item 1 for the same reason.
    if (i > 0 && (it.Type & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      closeColumn(i);
      if (it.Type & MF_MENUBARBREAK) x += BarBreakGap; // room for the line between the columns
    }
    int h;
    // An owner-drawn separator is measured (and drawn) by its owner, as any owner-drawn item.
    if (it.Type & MF_OWNERDRAW) {
      TSize s = MeasureOwnerDrawn(Owner, it);
      if (!FromMenu(M->Handle)) return {}; // the owner destroyed the menu while measuring
      h = s.cy;
      colOwner = std::max(colOwner, s.cx);
    } else if (IsSeparator(it)) {
      h = SeparatorHeight;
    } else if (it.Type & MF_BITMAP) {
      TSize s = BitmapSize(it.Bmp);
      h = std::max(s.cy + 4, GetSystemMetrics(SM_CYMENU));
      colText = std::max(colText, s.cx);
    } else {
      AnsiString l, r;
      SplitShortCut(it.Text, &l, &r);
      // The default item is painted bold, so it has to be measured bold or its text could overrun
      // the column.
      bool bold = (it.State & MF_DEFAULT) != 0;
      colText = std::max(colText, mdc.Width(l, bold));
      colShort = std::max(colShort, mdc.Width(r, bold));
      h = GetSystemMetrics(SM_CYMENU);
      if (it.Bmp) h = std::max(h, BitmapSize(it.Bmp).cy + 4);
    }
    boxes[i] = TRect(x, y, x, y + h);
    y += h;
  }
  // The last column has no break after it and is closed here, which also brings x and maxH up to
  // date for the client size.
  closeColumn(M->Items.size());
  for (const TCol& c : cols)
    for (size_t i = c.First; i < c.Last; ++i) boxes[i].Right = boxes[i].Left + c.Width;
  Client->cx = x;
  Client->cy = maxH;
  return boxes;
}

// The item rectangles of a menu bar, in Bar's coordinates (one line; items past the right end
// are placed on, and clipped by, that line).
std::vector<TRect> LayoutBar(TMenuRec* M, HWND Owner, const TRect& Bar) {
  TMeasureDC mdc;
  std::vector<TRect> boxes(M->Items.size());
  int x = Bar.Left;
  for (size_t i = 0; i < M->Items.size(); ++i) {
    TItem& it = M->Items[i];
    int w;
    if (it.Type & MF_OWNERDRAW) {
      w = MeasureOwnerDrawn(Owner, it).cx;
      if (!FromMenu(M->Handle)) return {};
    } else if (it.Type & MF_BITMAP) {
      w = BitmapSize(it.Bmp).cx + 2 * BarItemPadding;
    } else if (IsSeparator(it)) {
      w = BarItemPadding;
    } else {
      AnsiString l, r;
      // The bar measures and draws only the part before the tab, so a shortcut in the text takes
      // no room there.
      SplitShortCut(it.Text, &l, &r);
      w = mdc.Width(l, (it.State & MF_DEFAULT) != 0) + 2 * BarItemPadding;
    }
    // Every box spans the full height of the bar. A text 30 pixels wide gets a box of 30 + 2 * 8 =
    // 46.
    boxes[i] = TRect(x, Bar.Top, x + w, Bar.Bottom);
    x += w;
  }
  return boxes;
}

// Draws a menu glyph (DFCS_MENUCHECK, DFCS_MENUBULLET, DFCS_MENUARROW) centred in R in Color.
void DrawGlyph(HDC DC, const TRect& R, UINT Glyph, COLORREF Color) {
  int w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  TRect g(0, 0, w, h);
  DrawFrameControl(mem, &g, DFC_MENU, Glyph);
  // The glyph is drawn into a scratch bitmap and its black pixels alone are copied, in Color. What
  // is already on DC, such as the highlight, shows through everywhere else.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((GetPixel(mem, x, y) & 0xFFFFFF) == 0) SetPixel(DC, R.Left + x, R.Top + y, Color);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
}

void DrawBitmapAt(HDC DC, HBITMAP B, int X, int Y) {
  TSize s = BitmapSize(B);
  if (!s.cx) return;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, B);
  BitBlt(DC, X, Y, s.cx, s.cy, mem, 0, 0, SRCCOPY);
  // Taking the caller's bitmap out of the DC again matters because a bitmap can be selected into
  // one DC at a time.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void DrawOwnerDrawn(HWND Owner, HMENU Menu, const TItem& It, HDC DC, const TRect& R,
                    bool Selected) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = It.Id;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = (Selected ? ODS_SELECTED : 0u) | ((It.State & MF_GRAYED) ? ODS_GRAYED : 0u) |
                  ((It.State & MF_DISABLED) ? ODS_DISABLED : 0u) |
                  ((It.State & MF_CHECKED) ? ODS_CHECKED : 0u) |
                  ((It.State & MF_DEFAULT) ? ODS_DEFAULT : 0u);
  // For menu items this field carries the menu handle, not a window.
  dis.hwndItem = reinterpret_cast<HWND>(Menu);
  dis.hDC = DC;
  dis.rcItem = R;
  dis.itemData = It.Data;
  // Fonts, colours or clipping that the owner sets and forgets are undone afterwards, so they
  // cannot affect the items drawn next.
  int saved = SaveDC(DC);
  if (TWnd* o = FromHandle(Owner)) Send(o, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  RestoreDC(DC, saved);
}

void DrawItemText(HDC DC, const AnsiString& Text, TRect R, UINT Format, bool Disabled,
                  bool Selected, COLORREF Color) {
  SetBkMode(DC, TRANSPARENT);
  // Over the highlight colour the light copy is left out and the disabled text is drawn once.
  if (Disabled && !Selected) {
    // The classic engraved look: a light copy one pixel down and right, grey text on top.
    TRect l = R;
    OffsetRect(l, 1, 1);
    SetTextColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawText(DC, Text.c_str(), int(Text.size()), &l, Format);
  }
  SetTextColor(DC, Color);
  DrawText(DC, Text.c_str(), int(Text.size()), &R, Format);
}

// Paints one item of a popup: background, check column, label with shortcut, then the sub-menu
// arrow. The kinds are tested in the order LayoutPopup uses, owner-drawn first, so each item is
// drawn as the kind it was measured as.
void DrawPopupItem(HWND Owner, TMenuRec* M, size_t I, HDC DC, const TRect& R, bool Selected) {
  const TItem& it = M->Items[I];
  if (it.Type & MF_OWNERDRAW) {
    DrawOwnerDrawn(Owner, M->Handle, it, DC, R, Selected);
    if (it.Sub && FromMenu(M->Handle)) {
      // The sub-menu arrow goes over the owner's drawing.
      int aw = GetSystemMetrics(SM_CXMENUCHECK);
      TRect arrow(R.Right - ArrowColumn(), R.Top + (R.Height() - aw) / 2,
                  R.Right - ArrowColumn() + aw, R.Top + (R.Height() - aw) / 2 + aw);
      DrawGlyph(DC, arrow, DFCS_MENUARROW,
                GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    return;
  }
  if (IsSeparator(it)) {
    FillRect(DC, &R, GetSysColorBrush(COLOR_MENU));
    // A two-pixel strip at mid-height: for a separator 9 high it runs from row 3 to row 5.
    TRect line(R.Left + 1, R.Top + R.Height() / 2 - 1, R.Right - 1, R.Top + R.Height() / 2 + 1);
    DrawEdge(DC, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  bool dis = Disabled(it);
  FillRect(DC, &R, GetSysColorBrush(Selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  // Disabled comes before selected, so a disabled item under the selection keeps its grey text.
  COLORREF fg = GetSysColor(dis ? COLOR_GRAYTEXT : Selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  int cw = GetSystemMetrics(SM_CXMENUCHECK);
  TRect check(R.Left + 3, R.Top + (R.Height() - cw) / 2, R.Left + 3 + cw,
              R.Top + (R.Height() - cw) / 2 + cw);
  // One picture fits in this column. A check mark comes first, then the bitmap for the unchecked
  // state, then the item's own picture, which is therefore hidden while the item is checked.
  if (it.State & MF_CHECKED) {
    if (it.BmpChecked) DrawBitmapAt(DC, it.BmpChecked, check.Left, check.Top);
    else DrawGlyph(DC, check, (it.Type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK, fg);
  } else if (it.BmpUnchecked) {
    DrawBitmapAt(DC, it.BmpUnchecked, check.Left, check.Top);
  } else if (it.Bmp && !(it.Type & MF_BITMAP)) {
    TSize s = BitmapSize(it.Bmp);
    DrawBitmapAt(DC, it.Bmp, R.Left + (CheckColumn() - s.cx) / 2, R.Top + (R.Height() - s.cy) / 2);
  }
  // Both side columns are left free even when an item uses neither, so labels line up down the
  // menu. Label and shortcut share this rectangle, one aligned left and one right; the width from
  // LayoutPopup keeps them apart.
  TRect text(R.Left + CheckColumn(), R.Top, R.Right - ArrowColumn(), R.Bottom);
  if (it.Type & MF_BITMAP) {
    TSize s = BitmapSize(it.Bmp);
    DrawBitmapAt(DC, it.Bmp, text.Left, R.Top + (R.Height() - s.cy) / 2);
  } else {
    HFONT f = MenuFont((it.State & MF_DEFAULT) != 0);
    HGDIOBJ old = SelectObject(DC, f);
    AnsiString l, r;
    SplitShortCut(it.Text, &l, &r);
    DrawItemText(DC, l, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT, dis, Selected, fg);
    // DT_NOPREFIX prints an ampersand in the shortcut as a character instead of underlining what
    // follows.
    if (!r.empty())
      DrawItemText(DC, r, text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, dis, Selected,
                   fg);
    SelectObject(DC, old);
    DeleteObject(f);
  }
  if (it.Sub) {
    int aw = GetSystemMetrics(SM_CXMENUCHECK);
    TRect arrow(R.Right - ArrowColumn(), R.Top + (R.Height() - aw) / 2,
                R.Right - ArrowColumn() + aw, R.Top + (R.Height() - aw) / 2 + aw);
    DrawGlyph(DC, arrow, DFCS_MENUARROW, fg);
  }
}

void DrawBarItem(HWND Owner, TMenuRec* M, size_t I, HDC DC, const TRect& R, bool Selected) {
  const TItem& it = M->Items[I];
  if (it.Type & MF_OWNERDRAW) {
    DrawOwnerDrawn(Owner, M->Handle, it, DC, R, Selected);
    return;
  }
  FillRect(DC, &R, GetSysColorBrush(Selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (IsSeparator(it)) return;
  if (it.Type & MF_BITMAP) {
    TSize s = BitmapSize(it.Bmp);
    DrawBitmapAt(DC, it.Bmp, R.Left + BarItemPadding, R.Top + (R.Height() - s.cy) / 2);
    return;
  }
  bool dis = Disabled(it);
  HFONT f = MenuFont((it.State & MF_DEFAULT) != 0);
  HGDIOBJ old = SelectObject(DC, f);
  AnsiString l, r;
  SplitShortCut(it.Text, &l, &r);
  TRect tr = R;
  DrawItemText(DC, l, tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER, dis, Selected,
               GetSysColor(dis        ? COLOR_GRAYTEXT
                           : Selected ? COLOR_HIGHLIGHTTEXT
                                      : COLOR_MENUTEXT));
  SelectObject(DC, old);
  DeleteObject(f);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The tracking state

namespace {
const char* const MenuClassName = "#32768";

// One open popup. Boxes is computed when the popup opens and does not follow later changes to the
// menu, so code that indexes items through it must also check the menu's current item count.
struct TLevel {
  HMENU Menu = nullptr;
  HWND Wnd = nullptr;
  std::vector<TRect> Boxes; // client coordinates of Wnd
  int Sel = -1;
};

// The state of the one menu loop that can run at a time. Active spans the whole of Track. Ending
// is set once by Finish and asks the loop to stop, while windows may still be open.
struct TTracker {
  bool Active = false;
  bool Ending = false;
  HWND Owner = nullptr;
  UINT Flags = 0;
  bool Notify = true;
  bool System = false;         // the menu is the owner's system menu: WM_SYSCOMMAND
  bool Bar = false;            // tracking the owner's menu bar
  int BarSel = -1;             // bar item selected
  std::vector<TRect> BarBoxes; // window coordinates of Owner
  std::vector<TLevel> Levels;  // open popups, outermost first
  UINT Result = 0;
  // Kept apart from Result, so that choosing a command whose id is 0 differs from dismissing the
  // menu.
  bool Chosen = false;
  bool ChosenSystem = false;
  int HoverLevel = -1; // a sub-menu waits for the hover delay
  bool TookCapture = false;
};

TTracker& Tracker() {
  static TTracker t;
  return t;
}

constexpr UINT_PTR HoverTimerId = 1;

// Looks the bar's menu up from the window each time, so it turns null as soon as the window or its
// menu is gone.
TMenuRec* BarMenu(HWND Owner) {
  TWnd* w = FromHandle(Owner);
  return w ? FromMenu(w->Menu) : nullptr;
}

TLevel* LevelOf(HWND Wnd) {
  for (TLevel& l : Tracker().Levels)
    if (l.Wnd == Wnd) return &l;
  return nullptr;
}

// Sends to the owner if it still exists, otherwise returns 0. The handler runs before this returns
// and may end tracking or destroy menus.
LRESULT SendOwner(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWnd* o = FromHandle(Tracker().Owner);
  return o ? Send(o, Msg, WParam, LParam) : 0;
}

void RedrawBar() {
  TTracker& t = Tracker();
  // The bar is part of the window frame, so the frame has to be redrawn; for a plain popup there
  // is no bar and nothing happens.
  if (t.Bar) RedrawWindow(t.Owner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void InvalidateItem(const TLevel& L, int I) {
  // An index of -1 (no selection) or one past the boxes is ignored, so callers can pass the old
  // selection unchecked.
  if (I >= 0 && size_t(I) < L.Boxes.size()) InvalidateRect(L.Wnd, &L.Boxes[size_t(I)], false);
}

// Tells the owner which item is now selected, unless TPM_NONOTIFY was given. Losing the selection
// (-1) sends nothing.
void NotifySelect(TMenuRec* M, int I, bool Mouse) {
  TTracker& t = Tracker();
  if (!t.Notify || !M || I < 0 || size_t(I) >= M->Items.size()) return;
  const TItem& it = M->Items[size_t(I)];
  UINT flags =
      (StateBits(it) | MF_HILITE | (Mouse ? MF_MOUSESELECT : 0u) | (t.System ? MF_SYSMENU : 0u)) &
      0xFFFF;
  // An item with a sub-menu is reported by its position, a command by the low 16 bits of its id.
  // The flags take the high word, which is why they were cut to 16 bits.
  WPARAM id = it.Sub ? WPARAM(I) : WPARAM(it.Id & 0xFFFF);
  SendOwner(WM_MENUSELECT, id | (WPARAM(flags) << 16), reinterpret_cast<LPARAM>(M->Handle));
}

// Closes popups from the innermost outwards until First are left: with three open and First 1,
// indices 2 and 1 go.
void CloseLevelsFrom(size_t First) {
  TTracker& t = Tracker();
  while (t.Levels.size() > First) {
    HWND w = t.Levels.back().Wnd;
    // The level leaves the list before its window is destroyed, so messages sent during the
    // destruction find no level for that window.
    t.Levels.pop_back();
    if (t.HoverLevel >= int(t.Levels.size())) t.HoverLevel = -1;
    DestroyWindow(w);
  }
}

void SelectItem(size_t Level, int I, bool Mouse) {
  TTracker& t = Tracker();
  if (Level >= t.Levels.size()) return;
  TLevel& l = t.Levels[Level];
  // Selecting the same item again stops here, so small mouse moves do not repaint it or notify the
  // owner again.
  if (l.Sel == I) return;
  InvalidateItem(l, l.Sel);
  l.Sel = I;
  InvalidateItem(l, I);
  // This comes last because the owner's handler may close levels, after which l would no longer be
  // valid.
  NotifySelect(FromMenu(l.Menu), I, Mouse);
}

void SelectBar(int I, bool Mouse) {
  TTracker& t = Tracker();
  if (t.BarSel == I) return;
  t.BarSel = I;
  RedrawBar();
  NotifySelect(BarMenu(t.Owner), I, Mouse);
}

// Opens Menu as a popup window. Anchor: the screen rectangle it opens beside (a parent item, a
// bar item, or the point of TrackPopupMenu); Horizontal: beside it (sub-menus) rather than below.
bool OpenLevel(HMENU Menu, int IndexInParent, TRect Anchor, UINT Align, bool Horizontal) {
  TTracker& t = Tracker();
  // Sent before the menu is looked at, so the owner can still fill it or enable items; m is
  // therefore fetched afterwards.
  if (t.Notify)
    SendOwner(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Menu),
              MakeLParam(IndexInParent, t.System ? 1 : 0));
  TMenuRec* m = FromMenu(Menu);
  // The handler may have ended tracking or destroyed the menu or the owner. An empty menu opens no
  // window.
  if (!t.Active || t.Ending || !m || m->Items.empty() || !FromHandle(t.Owner)) return false;
  TSize client;
  std::vector<TRect> boxes = LayoutPopup(m, t.Owner, &client);
  // Measuring owner-drawn items sent messages too, so the same conditions are checked again.
  if (!FromMenu(Menu) || !t.Active || t.Ending) return false;
  int frame = GetSystemMetrics(SM_CXDLGFRAME);
  int w = client.cx + 2 * frame, h = client.cy + 2 * frame;
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromRect(&Anchor, MONITOR_DEFAULTTONEAREST), &mi);
  const TRect& wa = mi.rcWork;
  int x, y;
  if (Horizontal) {
    x = Anchor.Right;
    // Moving up by the frame width puts the first item of the sub-menu level with its parent item.
    y = Anchor.Top - frame;
    if (x + w > wa.Right) x = Anchor.Left - w; // no room on the right: open to the left
  } else {
    x = (Align & TPM_RIGHTALIGN)    ? Anchor.Left - w
        : (Align & TPM_CENTERALIGN) ? Anchor.Left - w / 2
                                    : Anchor.Left;
    y = (Align & TPM_BOTTOMALIGN)    ? Anchor.Top - h
        : (Align & TPM_VCENTERALIGN) ? Anchor.Top - h / 2
                                     : Anchor.Bottom;
    // The popup flips above its anchor if it does not fit below but does fit above. A point anchor
    // has no height and does not flip; the limits below push the popup up instead.
    if (y + h > wa.Bottom && Anchor.Top - h >= wa.Top && Anchor.Bottom != Anchor.Top)
      y = Anchor.Top - h;
  }
  // The left and top limits are applied last, so a popup larger than the work area keeps its top
  // left corner visible. With a work area from 0 to 1024, a width of 200 and x of 900, the result
  // is 824.
  x = std::max(wa.Left, std::min(x, wa.Right - w));
  y = std::max(wa.Top, std::min(y, wa.Bottom - h));
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MenuClassName, "",
                            WS_POPUP | WS_DLGFRAME, x, y, w, h, t.Owner, nullptr, nullptr, nullptr);
  if (!wnd) return false;
  TLevel l;
  l.Menu = Menu;
  l.Wnd = wnd;
  l.Boxes = std::move(boxes);
  // The level is listed before the window is shown, because painting finds its menu through this
  // list.
  t.Levels.push_back(std::move(l));
  ShowWindow(wnd, SW_SHOWNOACTIVATE);
  return true;
}

// Searches from From in direction Step, wrapping round, for an item that is neither a separator
// nor disabled; -1 when there is none.
int FirstSelectable(const TMenuRec* M, int From, int Step) {
  int n = int(M->Items.size());
  if (n == 0) return -1;
  for (int k = 0; k < n; ++k) {
    // Adding n before the second remainder keeps a negative start in range: with 5 items, From -1
    // gives 4, the last item, and From 5 gives 0.
    int i = ((From + Step * k) % n + n) % n;
    const TItem& it = M->Items[size_t(i)];
    if (!IsSeparator(it) && !Disabled(it)) return i;
  }
  return -1;
}

// Opens the sub-menu of item I of level Level (closing deeper levels first).
void OpenSub(size_t Level, int I, bool SelectFirst) {
  TTracker& t = Tracker();
  if (Level >= t.Levels.size()) return;
  CloseLevelsFrom(Level + 1);
  TLevel& l = t.Levels[Level];
  TMenuRec* m = FromMenu(l.Menu);
  if (!m || I < 0 || size_t(I) >= m->Items.size()) return;
  const TItem& it = m->Items[size_t(I)];
  if (!it.Sub || Disabled(it)) return;
  // The box and the sub-menu handle are copied because OpenLevel sends messages and adds to
  // Levels, which can leave l and it dangling.
  TRect box = l.Boxes[size_t(I)];
  TPoint o = ClientOrigin(FromHandle(l.Wnd));
  OffsetRect(box, o.X, o.Y);
  HMENU sub = it.Sub;
  if (OpenLevel(sub, I, box, 0, true) && SelectFirst) {
    TMenuRec* s = FromMenu(sub);
    // OpenLevel has just added the new popup at the end, so it is the last level.
    if (s) SelectItem(t.Levels.size() - 1, FirstSelectable(s, 0, 1), false);
  }
}

// Opens the popup of bar item I below it.
void OpenBarPopup(int I, bool SelectFirst) {
  TTracker& t = Tracker();
  CloseLevelsFrom(0);
  // The bar item is selected even if it turns out to have no popup to open, which lets the
  // highlight move across plain commands and disabled items.
  SelectBar(I, false);
  TMenuRec* bar = BarMenu(t.Owner);
  if (!bar || I < 0 || size_t(I) >= bar->Items.size() || size_t(I) >= t.BarBoxes.size()) return;
  const TItem& it = bar->Items[size_t(I)];
  if (!it.Sub || Disabled(it)) return;
  TRect box = t.BarBoxes[size_t(I)];
  TPoint o = WindowOrigin(FromHandle(t.Owner));
  OffsetRect(box, o.X, o.Y);
  HMENU sub = it.Sub;
  if (OpenLevel(sub, I, box, 0, false) && SelectFirst)
    if (TMenuRec* s = FromMenu(sub))
      SelectItem(t.Levels.size() - 1, FirstSelectable(s, 0, 1), false);
}

void Finish(bool Chosen, UINT Id, bool SystemCmd) {
  TTracker& t = Tracker();
  // The first call decides. A dismissal that arrives after a command was chosen does not take the
  // choice back. Nothing is closed here; RunLoop sees the flag and Track cleans up.
  if (t.Ending) return;
  t.Ending = true;
  t.Chosen = Chosen;
  t.Result = Id;
  t.ChosenSystem = SystemCmd;
}

// Runs item I of a menu: opens its sub-menu, or ends the loop with its command.
void Activate(int Level, int I, bool SelectFirst) {
  TTracker& t = Tracker();
  // Level -1 means the bar. Any other value must be the index of an open level, since it is not
  // checked here.
  TMenuRec* m = Level < 0 ? BarMenu(t.Owner) : FromMenu(t.Levels[size_t(Level)].Menu);
  if (!m || I < 0 || size_t(I) >= m->Items.size()) return;
  const TItem& it = m->Items[size_t(I)];
  // Separators and disabled items leave the menu open as it is.
  if (IsSeparator(it) || Disabled(it)) return;
  if (it.Sub) {
    if (Level < 0) OpenBarPopup(I, SelectFirst);
    else OpenSub(size_t(Level), I, SelectFirst);
    return;
  }
  Finish(true, it.Id, t.System);
}

// Where a screen point falls: the level (-1 the bar, -2 nowhere) and the item (-1 none).
void HitMenu(TPoint P, int* Level, int* Item) {
  TTracker& t = Tracker();
  // Popups overlap and the innermost one lies on top, so it is asked first.
  for (int k = int(t.Levels.size()) - 1; k >= 0; --k) {
    TLevel& l = t.Levels[size_t(k)];
    TWnd* w = FromHandle(l.Wnd);
    // The frame belongs to the popup: a point on it gives the level with item -1, and a click
    // there does not count as outside.
    if (!w || !PtInRect(ScreenWindowRect(w), P)) continue;
    *Level = k;
    *Item = -1;
    TPoint o = ClientOrigin(w);
    TPoint c(P.X - o.X, P.Y - o.Y);
    TMenuRec* m = FromMenu(l.Menu);
    for (size_t i = 0; i < l.Boxes.size(); ++i)
      if (PtInRect(l.Boxes[i], c) && m && i < m->Items.size()) *Item = int(i);
    return;
  }
  // Only the items of the bar count; empty bar space to the right of them is reported as nowhere.
  if (t.Bar) {
    TWnd* o = FromHandle(t.Owner);
    TPoint wo = WindowOrigin(o);
    TPoint c(P.X - wo.X, P.Y - wo.Y);
    for (size_t i = 0; i < t.BarBoxes.size(); ++i)
      if (PtInRect(t.BarBoxes[i], c)) {
        *Level = -1;
        *Item = int(i);
        return;
      }
  }
  *Level = -2;
  *Item = -1;
}

void MouseMove(TPoint P) {
  TTracker& t = Tracker();
  int lv, it;
  HitMenu(P, &lv, &it);
  if (lv == -1) {
    // Over the bar: with a popup open, another bar item switches to its popup.
    if (it != t.BarSel && !t.Levels.empty()) OpenBarPopup(it, false);
    else if (it != t.BarSel && t.Levels.empty()) SelectBar(it, true);
    return;
  }
  if (lv < 0) return;
  TLevel& l = t.Levels[size_t(lv)];
  TMenuRec* m = FromMenu(l.Menu);
  if (!m) return;
  if (it < 0 || IsSeparator(m->Items[size_t(it)])) {
    // Over the border or a separator: the level keeps an open sub-menu's item selected.
    if (size_t(lv) + 1 == t.Levels.size()) SelectItem(size_t(lv), -1, true);
    return;
  }
  if (it == l.Sel) return;
  SelectItem(size_t(lv), it, true);
  // A different item: deeper levels close, and a sub-menu opens after the hover delay.
  CloseLevelsFrom(size_t(lv) + 1);
  // The timer belongs to the popup's window and is restarted with each newly selected item, so
  // passing quickly over several items opens none of their sub-menus.
  KillTimer(l.Wnd, HoverTimerId);
  t.HoverLevel = -1;
  const TItem& item = m->Items[size_t(it)];
  if (item.Sub && !Disabled(item)) {
    t.HoverLevel = lv;
    SetTimer(l.Wnd, HoverTimerId, MENU_SHOW_DELAY, nullptr);
  }
}

// A press opens sub-menus and selects, but a command in a popup waits for the release. A command
// directly on the bar runs on the press.
void ButtonDown(TPoint P) {
  TTracker& t = Tracker();
  int lv, it;
  HitMenu(P, &lv, &it);
  if (lv == -2) {
    Finish(false, 0, false); // a click outside dismisses, and goes no further
    return;
  }
  if (lv == -1) {
    // Pressing the bar item whose popup is open closes the menu instead of opening the popup
    // again.
    if (it == t.BarSel && !t.Levels.empty()) Finish(false, 0, false);
    else Activate(-1, it, false);
    return;
  }
  if (it < 0) return;
  SelectItem(size_t(lv), it, true);
  TMenuRec* m = FromMenu(t.Levels[size_t(lv)].Menu);
  if (m && m->Items[size_t(it)].Sub) OpenSub(size_t(lv), it, false);
}

// The item under the pointer at release is run, wherever the button went down, so press, drag and
// release works as well as two clicks. Items with a sub-menu were already dealt with by the press.
void ButtonUp(TPoint P) {
  int lv, it;
  HitMenu(P, &lv, &it);
  if (lv < 0 || it < 0) return; // releasing over the bar or outside does nothing
  TMenuRec* m = FromMenu(Tracker().Levels[size_t(lv)].Menu);
  if (m && !m->Items[size_t(it)].Sub) Activate(lv, it, false);
}

void MoveBar(int Step) {
  TTracker& t = Tracker();
  TMenuRec* bar = BarMenu(t.Owner);
  if (!bar) return;
  int n = int(bar->Items.size());
  if (n == 0) return;
  int i = t.BarSel;
  // Steps round the bar past separators; disabled items are not skipped. With 4 items, a step of 1
  // from item 3 reaches 0, and a step of -1 from item 0 reaches 3.
  for (int k = 0; k < n; ++k) {
    i = ((i + Step) % n + n) % n;
    if (!IsSeparator(bar->Items[size_t(i)])) break;
  }
  if (t.Levels.empty()) SelectBar(i, false);
  else OpenBarPopup(i, true);
}

// Handles a typed letter in the innermost popup, or on the bar when none is open. One match is
// run, several are stepped through, and with no match the owner is asked.
void Mnemonic(Byte Ch) {
  TTracker& t = Tracker();
  int lv = t.Levels.empty() ? -1 : int(t.Levels.size()) - 1;
  TMenuRec* m = lv < 0 ? BarMenu(t.Owner) : FromMenu(t.Levels.back().Menu);
  if (!m) return;
  Byte up = UpperCp1254(Ch);
  int cur = lv < 0 ? t.BarSel : t.Levels.back().Sel;
  std::vector<int> hits;
  for (size_t i = 0; i < m->Items.size(); ++i) {
    const TItem& it = m->Items[i];
    if (!IsSeparator(it) && !(it.Type & MF_BITMAP) && Mnemonic(it.Text) == up)
      hits.push_back(int(i));
  }
  if (hits.size() == 1) {
    if (lv < 0) SelectBar(hits[0], false);
    else SelectItem(size_t(lv), hits[0], false);
    Activate(lv, hits[0], true);
    return;
  }
  // Picks the first match after the current selection, or else the first of all. With matches at 1
  // and 4, pressing the letter repeatedly goes 1, 4, 1.
  if (hits.size() > 1) {
    int next = hits[0];
    for (int h : hits)
      if (h > cur) {
        next = h;
        break;
      }
    if (lv < 0) SelectBar(next, false);
    else SelectItem(size_t(lv), next, false);
    return;
  }
  // No item has the letter: the owner may choose (owner-drawn menus answer here).
  UINT flags = (lv < 0 ? 0u : MF_POPUP) | (t.System ? MF_SYSMENU : 0u);
  // The answer holds an item position in its low word and the action in its high word: MNC_EXECUTE
  // there with 2 below runs the third item.
  LRESULT r = SendOwner(WM_MENUCHAR, WPARAM(Ch) | (WPARAM(flags) << 16),
                        reinterpret_cast<LPARAM>(m->Handle));
  // The owner may have ended the menu while answering, and then its answer is dropped.
  if (!t.Active || t.Ending) return;
  int idx = int(LoWord(uintptr_t(r)));
  switch (HiWord(uintptr_t(r))) {
  case MNC_EXECUTE:
    if (idx >= 0 && size_t(idx) < m->Items.size()) {
      if (lv < 0) SelectBar(idx, false);
      else SelectItem(size_t(lv), idx, false);
      Activate(lv, idx, true);
    }
    break;
  case MNC_SELECT:
    if (idx >= 0 && size_t(idx) < m->Items.size()) {
      if (lv < 0) SelectBar(idx, false);
      else SelectItem(size_t(lv), idx, false);
    }
    break;
  case MNC_CLOSE: Finish(false, 0, false); break;
  default: MessageBeep(MB_OK); break;
  }
}

void KeyDown(const MSG& M) {
  TTracker& t = Tracker();
  int vk = int(M.wParam);
  bool onBar = t.Levels.empty();
  TLevel* top = onBar ? nullptr : &t.Levels.back();
  TMenuRec* m = top ? FromMenu(top->Menu) : nullptr;
  if (m && top->Sel >= int(m->Items.size())) top->Sel = -1; // the items changed under the menu
  switch (vk) {
  case VK_MENU:
  case VK_F10: Finish(false, 0, false); return;
  case VK_ESCAPE:
    // Escape goes back one step. From the first popup of a bar that leads to the bar itself with
    // its item still selected; from the first popup of a plain menu it ends tracking.
    if (t.Levels.size() > 1 || (t.Bar && t.Levels.size() == 1))
      CloseLevelsFrom(t.Levels.size() - 1);
    else Finish(false, 0, false);
    return;
  case VK_UP:
  case VK_DOWN:
    if (onBar) {
      if (t.Bar) Activate(-1, t.BarSel, true);
      return;
    }
    if (m) {
      // With nothing selected, Down starts at 0 and Up at -1, which wraps to the last item. With
      // item 2 selected they start at 3 and 1.
      int from = top->Sel < 0 ? (vk == VK_DOWN ? 0 : -1) : top->Sel + (vk == VK_DOWN ? 1 : -1);
      SelectItem(t.Levels.size() - 1, FirstSelectable(m, from, vk == VK_DOWN ? 1 : -1), false);
    }
    return;
  case VK_HOME:
  case VK_END:
    if (m)
      SelectItem(t.Levels.size() - 1,
                 FirstSelectable(m, vk == VK_HOME ? 0 : -1, vk == VK_HOME ? 1 : -1), false);
    else if (onBar) MoveBar(0);
    return;
  case VK_RIGHT:
    // Right prefers the sub-menu of the selected item; without one it moves on to the next bar
    // item, even from inside a nested popup.
    if (m && top->Sel >= 0 && m->Items[size_t(top->Sel)].Sub &&
        !Disabled(m->Items[size_t(top->Sel)])) {
      OpenSub(t.Levels.size() - 1, top->Sel, true);
      return;
    }
    if (t.Bar) MoveBar(1);
    return;
  case VK_LEFT:
    // Inside a sub-menu, Left returns to the parent popup; in the first popup it moves to the
    // previous bar item.
    if (t.Levels.size() > 1) CloseLevelsFrom(t.Levels.size() - 1);
    else if (t.Bar) MoveBar(-1);
    return;
  case VK_RETURN:
    if (onBar) {
      if (t.Bar) Activate(-1, t.BarSel, true);
    } else if (top->Sel >= 0) {
      Activate(int(t.Levels.size()) - 1, top->Sel, true);
    }
    return;
  default: {
    MSG copy = M;
    TranslateMessage(&copy); // the letter comes back as WM_CHAR / WM_SYSCHAR
    return;
  }
  }
}

void HoverTimer(HWND Wnd) {
  TTracker& t = Tracker();
  // SetTimer repeats, so the timer is stopped at its first tick.
  KillTimer(Wnd, HoverTimerId);
  if (t.HoverLevel < 0 || size_t(t.HoverLevel) >= t.Levels.size()) return;
  TLevel& l = t.Levels[size_t(t.HoverLevel)];
  if (l.Wnd != Wnd) return;
  int lv = t.HoverLevel;
  // Cleared before opening, since OpenSub sends messages and the wait is over in any case.
  t.HoverLevel = -1;
  // If a deeper level is already open, for instance after a click, opening again would close and
  // rebuild it.
  if (size_t(lv) + 1 == t.Levels.size()) OpenSub(size_t(lv), l.Sel, false);
}

LRESULT MenuWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when the level is gone. Without them the window would stay
    // invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(Wnd, &ps);
    TLevel* l = LevelOf(Wnd);
    TMenuRec* m = l ? FromMenu(l->Menu) : nullptr;
    if (m) {
      TRect client;
      GetClientRect(Wnd, &client);
      for (size_t i = 1; i < l->Boxes.size() && i < m->Items.size(); ++i)
        if (m->Items[i].Type & MF_MENUBARBREAK) {
          TRect line(l->Boxes[i].Left - BarBreakGap, 0, l->Boxes[i].Left, client.Bottom);
          DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
      // The owner and the menu handle are copied because l may dangle once an owner has drawn an
      // item; the handle is what allows the fresh lookup.
      HWND owner = Tracker().Owner;
      HMENU h = l->Menu;
      for (size_t i = 0; i < l->Boxes.size() && i < m->Items.size(); ++i) {
        TRect x;
        if (!IntersectRect(x, l->Boxes[i], ps.rcPaint)) continue;
        DrawPopupItem(owner, m, i, dc, l->Boxes[i], int(i) == l->Sel);
        // An owner's drawing may have changed the menus: look everything up again.
        if (!(l = LevelOf(Wnd)) || !(m = FromMenu(h))) break;
      }
    }
    EndPaint(Wnd, &ps);
    return 0;
  }
  case WM_TIMER:
    if (WParam == HoverTimerId) HoverTimer(Wnd);
    return 0;
  // A click on a popup must not activate it, so the owner's window stays the active one.
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  case WM_CANCELMODE: EndMenu(); return 0;
  default: return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
}

void EnsureMenuClass() {
  WNDCLASS c;
  // The class is registered the first time a menu is tracked; later calls find it and return.
  if (GetClassInfo(nullptr, MenuClassName, &c)) return;
  c = WNDCLASS();
  c.style = CS_SAVEBITS | CS_DROPSHADOW;
  c.lpfnWndProc = MenuWndProc;
  c.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  // A class brush may be given as a system colour number plus one; the one keeps colour 0 from
  // looking like a null brush.
  c.hbrBackground = HBRUSH(HGDIOBJ(uint32_t(COLOR_MENU + 1)));
  c.lpszClassName = MenuClassName;
  RegisterClass(c);
}

bool IsMouseMsg(UINT M) { return M >= WM_MOUSEFIRST && M <= WM_MOUSELAST; }

// A click that dismissed the menu is not passed on: its release, when already queued, goes too.
void SwallowRelease(UINT Down) {
  UINT up = Down == WM_RBUTTONDOWN || Down == WM_RBUTTONDBLCLK   ? WM_RBUTTONUP
            : Down == WM_MBUTTONDOWN || Down == WM_MBUTTONDBLCLK ? WM_MBUTTONUP
                                                                 : WM_LBUTTONUP;
  MSG m;
  while (PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
    // Mouse moves ahead of the release are dropped with it. Any other mouse message, such as a new
    // press, stops the search and stays in the queue.
    if (m.message != WM_MOUSEMOVE && m.message != up) break;
    PeekMessage(&m, nullptr, m.message, m.message, PM_REMOVE);
    if (m.message == up) break;
  }
}

// The loop itself: runs until an item is chosen, the menu is dismissed, or the owner goes.
void RunLoop() {
  TTracker& t = Tracker();
  while (t.Active && !t.Ending) {
    if (!FromHandle(t.Owner)) {
      Finish(false, 0, false);
      break;
    }
    // A plain popup menu whose windows are all gone has nothing left to track; a bar goes on
    // without a popup.
    if (t.Levels.empty() && !t.Bar) {
      Finish(false, 0, false);
      break;
    }
    // Capture keeps every mouse message in the loop: a click outside reaches no window.
    if (GetCapture() != t.Owner) {
      SetCapture(t.Owner);
      // Remembered so that the cleanup in Track releases only a capture this loop took.
      t.TookCapture = true;
    }
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // An owner answering nonzero has more idle work: look again rather than wait.
      LRESULT busy =
          SendOwner(WM_ENTERIDLE, MSGF_MENU,
                    reinterpret_cast<LPARAM>(t.Levels.empty() ? nullptr : t.Levels.back().Wnd));
      // An owner destroyed by the idle work (a timer closing its form) ends the menu at once
      // rather than at the next input.
      if (!busy && t.Active && !t.Ending && FromHandle(t.Owner) &&
          !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE))
        WaitMessage();
      continue;
    }
    switch (m.message) {
    case WM_QUIT:
      // The quit message has been taken off the queue here, so it is posted again for the
      // program's outer loop, which would otherwise not see it.
      PostQuitMessage(int(m.wParam));
      Finish(false, 0, false);
      break;
    // Keys are handled here and not dispatched, so the focus window receives none of the typing
    // meant for the menu.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: KeyDown(m); break;
    case WM_CHAR:
    case WM_SYSCHAR: Mnemonic(Byte(m.wParam)); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: break;
    case WM_MOUSEMOVE: MouseMove(m.pt); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      ButtonDown(m.pt);
      if (t.Ending && !t.Chosen) SwallowRelease(m.message);
      break;
    case WM_LBUTTONUP: ButtonUp(m.pt); break;
    case WM_RBUTTONUP:
      // Releasing the right button chooses an item only when the caller asked for it with
      // TPM_RIGHTBUTTON.
      if (t.Flags & TPM_RIGHTBUTTON) ButtonUp(m.pt);
      break;
    default:
      // Remaining mouse messages are dropped. Everything else is dispatched, so painting and
      // timers, the hover timer included, keep working while the menu is open.
      if (IsMouseMsg(m.message) || (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
        break;
      DispatchMessage(&m);
      break;
    }
  }
}

// Tracks a popup menu (Bar false) or the owner's menu bar (Bar true). Returns the command id
// chosen (0: none); *System tells that it came from the system menu.
UINT Track(HWND Owner, HMENU Menu, UINT Flags, TRect Anchor, bool Bar, int BarItem, int OpenBar,
           bool SystemMenu, bool* Chosen, bool* System) {
  TTracker& t = Tracker();
  *Chosen = false;
  *System = false;
  // There is a single tracker, so a menu cannot be started while another is being tracked.
  if (t.Active || !FromHandle(Owner)) return 0;
  EnsureMenuClass();
  t = TTracker();
  t.Active = true;
  t.Owner = Owner;
  t.Flags = Flags;
  t.Notify = !(Flags & TPM_NONOTIFY);
  t.System = SystemMenu;
  t.Bar = Bar;
  // A destructor does the cleanup so that it also happens if a message handler throws out of the
  // loop.
  struct TEnd {
    ~TEnd() {
      TTracker& tr = Tracker();
      CloseLevelsFrom(0);
      if (tr.TookCapture && GetCapture() == tr.Owner) ReleaseCapture();
      bool bar = tr.Bar;
      // The selection is cleared before the redraw, so the bar is painted without a highlighted
      // item.
      tr.Bar = false;
      tr.BarSel = -1;
      if (bar && IsWindow(tr.Owner))
        RedrawWindow(tr.Owner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      tr.Active = false;
    }
  } end;
  HMENU barMenu = Bar ? FromHandle(Owner)->Menu : nullptr;
  if (t.Notify) {
    // The parameter is 1 for a popup menu the program opened itself and 0 for the menu bar or the
    // system menu.
    SendOwner(WM_ENTERMENULOOP, Bar || SystemMenu ? 0 : 1, 0);
    if (Bar || SystemMenu)
      SendOwner(WM_INITMENU, reinterpret_cast<WPARAM>(Bar ? barMenu : Menu), 0);
  }
  if (Bar) {
    // The handlers of the two messages above may have destroyed the window or changed its menu, so
    // both are looked up again.
    TWnd* o = FromHandle(Owner);
    TMenuRec* bm = o ? FromMenu(o->Menu) : nullptr;
    if (bm) t.BarBoxes = LayoutBar(bm, Owner, MenuBarRect(o));
    // With no bar to track, the loop below returns at once and the owner still gets the closing
    // messages that match WM_ENTERMENULOOP.
    if (!bm || t.BarBoxes.empty()) Finish(false, 0, false);
    else if (OpenBar) OpenBarPopup(BarItem, OpenBar == 2);
    else SelectBar(BarItem, false);
  } else if (!OpenLevel(Menu, 0, Anchor, Flags, false)) {
    Finish(false, 0, false);
  }
  RunLoop();
  *Chosen = t.Chosen;
  *System = t.ChosenSystem;
  UINT result = t.Chosen ? t.Result : 0;
  bool notify = t.Notify;
  // Closing: windows go, the capture is released, the owner hears it.
  CloseLevelsFrom(0);
  if (notify && FromHandle(Owner)) {
    // Flags of 0xFFFF with a null menu are the conventional sign that the menu has closed.
    Send(FromHandle(Owner), WM_MENUSELECT, WPARAM(0xFFFF) << 16, 0);
    if (TWnd* o = FromHandle(Owner)) Send(o, WM_EXITMENULOOP, Bar || SystemMenu ? 0 : 1, 0);
  }
  return result;
}

void PostChosen(HWND Owner, UINT Id, bool System) {
  if (!IsWindow(Owner)) return;
  // The command is posted, so it runs from the program's own message loop after tracking has been
  // wound up, and its handler may open another menu.
  if (System) PostMessage(Owner, WM_SYSCOMMAND, WPARAM(Id), 0);
  else PostMessage(Owner, WM_COMMAND, WPARAM(Id & 0xFFFF), 0);
}

// The default system menu items.
void FillSystemMenu(HMENU M) {
  // The marked letters R, M, S, N, X and C all differ, so typing one runs its item at once. The
  // ids are SC_ values because the choice goes out as WM_SYSCOMMAND.
  AppendMenu(M, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(M, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(M, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(M, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(M, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(M, MF_SEPARATOR, 0, nullptr);
  AppendMenu(M, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
}

// Enables the system menu items that apply to the window as it stands.
void UpdateSystemMenu(TWnd* W, HMENU M) {
  // For a maximized window this greys Move, Size and Maximize and enables Restore. Close is left
  // as the program set it.
  bool normal = W->ShowState == TShowState::Normal;
  EnableMenuItem(M, SC_RESTORE, normal ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(M, SC_MOVE, normal ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(M, SC_SIZE, normal && (W->Style & WS_THICKFRAME) ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(M, SC_MINIMIZE,
                 W->ShowState != TShowState::Minimized && (W->Style & WS_MINIMIZEBOX) ? MF_ENABLED
                                                                                      : MF_GRAYED);
  EnableMenuItem(M, SC_MAXIMIZE,
                 W->ShowState != TShowState::Maximized && (W->Style & WS_MAXIMIZEBOX) ? MF_ENABLED
                                                                                      : MF_GRAYED);
}

void TrackSystemMenu(TWnd* W) {
  // The handle is kept because W may be destroyed while the menu is open; PostChosen then finds no
  // window and does nothing.
  HWND h = W->Handle;
  HMENU sys = GetSystemMenu(h, false);
  if (!sys) return;
  UpdateSystemMenu(W, sys);
  TPoint o = ClientOrigin(W);
  // An anchor without size at the client area's top left corner: the menu opens down and to the
  // right from there.
  TRect anchor(o.X, o.Y, o.X, o.Y);
  bool chosen, system;
  UINT id = Track(h, sys, 0, anchor, false, 0, 0, true, &chosen, &system);
  if (chosen) PostChosen(h, id, true);
}

// Open: 0 selects Item on the bar, 1 opens its popup (a click), 2 opens it with its first item
// selected (the keyboard).
void TrackBar(TWnd* W, int Item, int Open) {
  HWND h = W->Handle;
  bool chosen, system;
  UINT id = Track(h, nullptr, 0, TRect(), true, Item, Open, false, &chosen, &system);
  if (chosen) PostChosen(h, id, system);
}

// SC_KEYMENU: Ch 0 (F10 or a lone Alt) selects the first bar item; a letter opens the bar item
// with that accelerator; a space opens the system menu.
void KeyMenu(TWnd* W, Byte Ch) {
  TMenuRec* bar = FromMenu(W->Menu);
  if (Ch == 0) {
    if (bar && !bar->Items.empty()) TrackBar(W, 0, 0);
    return;
  }
  Byte up = UpperCp1254(Ch);
  // Bar letters are tried before the space. A match on a disabled command is still taken as
  // handled, without a beep.
  if (bar)
    for (size_t i = 0; i < bar->Items.size(); ++i)
      if (!IsSeparator(bar->Items[i]) && Mnemonic(bar->Items[i].Text) == up) {
        const TItem& it = bar->Items[i];
        if (it.Sub) TrackBar(W, int(i), 2);
        else if (!Disabled(it))
          PostChosen(W->Handle, it.Id, false); // a command on the bar runs at once
        return;
      }
  if (Ch == ' ' && (W->Style & WS_SYSMENU)) {
    TrackSystemMenu(W);
    return;
  }
  if (bar) {
    LRESULT r = Send(W, WM_MENUCHAR, WPARAM(Ch), reinterpret_cast<LPARAM>(bar->Handle));
    int idx = int(LoWord(uintptr_t(r)));
    if (HiWord(uintptr_t(r)) == MNC_EXECUTE || HiWord(uintptr_t(r)) == MNC_SELECT) {
      // The bar is looked up again, since the owner may have replaced or destroyed its menu while
      // answering.
      if ((bar = FromMenu(W->Menu)) && idx >= 0 && size_t(idx) < bar->Items.size()) {
        if (bar->Items[size_t(idx)].Sub) TrackBar(W, idx, 2);
        else if (!Disabled(bar->Items[size_t(idx)]))
          PostChosen(W->Handle, bar->Items[size_t(idx)].Id, false);
        return;
      }
    }
    if (HiWord(uintptr_t(r)) == MNC_CLOSE) return;
  }
  MessageBeep(MB_OK);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Hooks of the rest of the window layer

void PaintMenuBar(TWnd* W, HDC DC) {
  TMenuRec* m = FromMenu(W->Menu);
  TRect bar = MenuBarRect(W);
  if (!m || bar.IsEmpty()) return;
  FillRect(DC, &bar, GetSysColorBrush(COLOR_MENU));
  TTracker& t = Tracker();
  bool tracking = t.Active && t.Bar && t.Owner == W->Handle;
  // During tracking the stored boxes are used, so the picture agrees with the hit testing and
  // owner-drawn items are not measured again on each repaint.
  std::vector<TRect> boxes = tracking ? t.BarBoxes : LayoutBar(m, W->Handle, bar);
  if (!(m = FromMenu(W->Menu))) return;
  int saved = SaveDC(DC);
  // Items that run past the right end of the bar are cut off there instead of painting over the
  // frame.
  IntersectClipRect(DC, bar.Left, bar.Top, bar.Right, bar.Bottom);
  for (size_t i = 0; i < boxes.size() && i < m->Items.size(); ++i) {
    DrawBarItem(W->Handle, m, i, DC, boxes[i], tracking && int(i) == t.BarSel);
    if (!(m = FromMenu(W->Menu)) || !FromHandle(W->Handle)) break;
  }
  RestoreDC(DC, saved);
}

// The menu part of the default window procedure. True means the message was handled and *Result is
// set; false leaves it to the rest of the default handling.
bool MenuDefWindowProc(TWnd* W, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT* Result) {
  TUserState& s = State();
  switch (Msg) {
  case WM_NCLBUTTONDOWN:
    if (WParam != HTMENU || !IsTopLevel(W)) return false;
    {
      TMenuRec* m = FromMenu(W->Menu);
      if (!m) return false;
      TRect bar = MenuBarRect(W);
      std::vector<TRect> boxes = LayoutBar(m, W->Handle, bar);
      TPoint o = WindowOrigin(W);
      // The message carries screen coordinates, while the boxes are relative to the window.
      TPoint p(GET_X_LPARAM(LParam) - o.X, GET_Y_LPARAM(LParam) - o.Y);
      for (size_t i = 0; i < boxes.size(); ++i)
        if (PtInRect(boxes[i], p)) {
          if ((m = FromMenu(W->Menu)) && i < m->Items.size()) TrackBar(W, int(i), 1);
          break;
        }
    }
    *Result = 0;
    return true;
  case WM_SYSKEYDOWN:
    if (int(WParam) != VK_F10) return false;
    // Shift+F10 asks the focus window for its context menu, (-1, -1) marking the keyboard.
    if (s.KeyState[VK_SHIFT] & 0x80) Send(W, WM_CONTEXTMENU, WPARAM(W->Handle), MakeLParam(-1, -1));
    else Send(TopLevelOf(W), WM_SYSCOMMAND, SC_KEYMENU, 0);
    *Result = 0;
    return true;
  case WM_KEYUP:
    if (int(WParam) != VK_APPS) return false;
    Send(W, WM_CONTEXTMENU, WPARAM(W->Handle), MakeLParam(-1, -1)); // the menu key
    *Result = 0;
    return true;
  case WM_SYSKEYUP:
    // A lone Alt press: the key that went down last was Alt itself.
    if ((int(WParam) != VK_MENU && int(WParam) != VK_LMENU && int(WParam) != VK_RMENU) ||
        (s.LastKeyDown != VK_MENU && s.LastKeyDown != VK_LMENU && s.LastKeyDown != VK_RMENU))
      return false;
    // Cleared so that one press of Alt selects the bar once.
    s.LastKeyDown = 0;
    Send(TopLevelOf(W), WM_SYSCOMMAND, SC_KEYMENU, 0);
    *Result = 0;
    return true;
  case WM_SYSCHAR:
    // Bit 29 says Alt was held with the key. Without it only a space is accepted here.
    if (!(LParam & (1 << 29)) && WParam != ' ') return false;
    Send(TopLevelOf(W), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(Byte(WParam)));
    *Result = 0;
    return true;
  case WM_SYSCOMMAND:
    // The low four bits of a system command are reserved for the system and have to be masked off
    // before comparing.
    if ((WParam & 0xFFF0) != SC_KEYMENU) return false;
    if (IsTopLevel(W) && !Tracker().Active) KeyMenu(W, Byte(LParam));
    *Result = 0;
    return true;
  case WM_CANCELMODE:
    // Returning false afterwards lets the remaining default handling of the message go ahead.
    if (Tracker().Active && Tracker().Owner == W->Handle) EndMenu();
    return false;
  default: return false;
  }
}

// A window takes its menu bar and system menu with it. A loop still tracking for this window is
// told to stop first.
void MenusWindowDestroyed(TWnd* W) {
  TTracker& t = Tracker();
  if (t.Active && t.Owner == W->Handle) Finish(false, 0, false);
  if (W->Menu) DestroyMenu(W->Menu);
  if (W->SysMenu) DestroyMenu(W->SysMenu);
  W->Menu = W->SysMenu = nullptr;
}

void ResetMenusForTests() {
  // This also restarts the generations, so handles made before the reset can match menus made
  // after it and must not be used any more.
  Tracker() = TTracker();
  Table() = TMenuTable();
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Menu calls

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

bool IsMenu(HMENU Menu) { return FromMenu(Menu) != nullptr; }

bool DestroyMenu(HMENU Menu) {
  EnsureGuiThread("DestroyMenu");
  if (!FromMenu(Menu)) return false;
  // A menu bar goes from its window (collected first: the frame change sends messages).
  std::vector<HWND> bars;
  for (auto& w : State().Slots)
    if (w && w->Menu == Menu) {
      // The field is cleared before any message goes out, so the frame is recalculated without a
      // bar.
      w->Menu = nullptr;
      bars.push_back(w->Handle);
    }
  for (HWND h : bars)
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (Tracker().Active) {
    // Tracking ends if any open popup belongs to the tree being destroyed. This has to be asked
    // while the tree still exists, so it comes before DestroyMenuTree.
    for (const TLevel& l : Tracker().Levels)
      if (Contains(Menu, l.Menu)) Finish(false, 0, false);
  }
  DestroyMenuTree(Menu);
  return true;
}

bool InsertMenu(HMENU Menu, UINT Position, UINT Flags, uintptr_t NewItem, const char* Text) {
  TMenuRec* m = FromMenu(Menu);
  if (!m) return false;
  TItem it;
  if (!ItemFromFlags(m, Flags, NewItem, Text, &it)) return false;
  size_t at = m->Items.size();
  // A position of -1 appends, and so does one that is not found. A command id found in a sub-menu
  // makes the new item go in front of it there, not in Menu itself.
  if (Position != UINT(-1)) {
    TMenuRec* holder;
    size_t idx;
    if (Locate(m, Position, Flags & MF_BYPOSITION, &holder, &idx)) {
      m = holder;
      at = idx;
    }
  }
  m->Items.insert(m->Items.begin() + long(at), std::move(it));
  return true;
}

bool AppendMenu(HMENU Menu, UINT Flags, uintptr_t NewItem, const char* Text) {
  return InsertMenu(Menu, UINT(-1), Flags | MF_BYPOSITION, NewItem, Text);
}

bool ModifyMenu(HMENU Menu, UINT Position, UINT Flags, uintptr_t NewItem, const char* Text) {
  TMenuRec* holder;
  size_t idx;
  if (!Locate(FromMenu(Menu), Position, Flags, &holder, &idx)) return false;
  TItem it;
  // The new item is built and checked before anything is destroyed, so a refused change leaves the
  // old item intact.
  if (!ItemFromFlags(holder, Flags, NewItem, Text, &it)) return false;
  TItem& old = holder->Items[idx];
  // The sub-menu a popup item leaves is destroyed, as when the item is deleted.
  if (old.Sub && old.Sub != it.Sub) DestroyMenu(old.Sub);
  // Destroying the sub-menu can send messages whose handlers alter menus, so the item is located
  // afresh.
  if (!FromMenu(Menu) || !Locate(FromMenu(Menu), Position, Flags, &holder, &idx)) {
    // The item was found again only by position or id; a destroyed sub-menu may have held it.
    return false;
  }
  TItem& cur = holder->Items[idx];
  // Check mark bitmaps survive the change; text, state, id and the rest are replaced as a whole.
  it.BmpChecked = cur.BmpChecked;
  it.BmpUnchecked = cur.BmpUnchecked;
  cur = std::move(it);
  return true;
}

static bool RemoveItem(HMENU Menu, UINT Position, UINT Flags, bool Destroy) {
  TMenuRec* holder;
  size_t idx;
  if (!Locate(FromMenu(Menu), Position, Flags, &holder, &idx)) return false;
  // The handle is read before the item is erased, and the sub-menu destroyed after, so the menu
  // does not list a dead sub-menu in between. RemoveMenu leaves the sub-menu alive for the caller
  // to reuse or destroy.
  HMENU sub = holder->Items[idx].Sub;
  holder->Items.erase(holder->Items.begin() + long(idx));
  if (Destroy && sub) DestroyMenu(sub);
  return true;
}

bool RemoveMenu(HMENU Menu, UINT Position, UINT Flags) {
  return RemoveItem(Menu, Position, Flags, false);
}
bool DeleteMenu(HMENU Menu, UINT Position, UINT Flags) {
  return RemoveItem(Menu, Position, Flags, true);
}

int GetMenuItemCount(HMENU Menu) {
  TMenuRec* m = FromMenu(Menu);
  return m ? int(m->Items.size()) : -1;
}

UINT GetMenuItemID(HMENU Menu, int Position) {
  TMenuRec* m = FromMenu(Menu);
  if (!m || Position < 0 || size_t(Position) >= m->Items.size()) return UINT(-1);
  const TItem& it = m->Items[size_t(Position)];
  // Items with a sub-menu report -1, the same as a position out of range.
  return it.Sub ? UINT(-1) : it.Id;
}

HMENU GetSubMenu(HMENU Menu, int Position) {
  TMenuRec* m = FromMenu(Menu);
  if (!m || Position < 0 || size_t(Position) >= m->Items.size()) return nullptr;
  return m->Items[size_t(Position)].Sub;
}

bool GetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, MENUITEMINFO* Info) {
  TMenuRec* holder;
  size_t idx;
  if (!Info || !Locate(FromMenu(Menu), Item, ByPosition ? MF_BYPOSITION : 0, &holder, &idx))
    return false;
  const TItem& it = holder->Items[idx];
  UINT mask = Info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) Info->fType = it.Type;
  if (mask & MIIM_STATE) Info->fState = it.State;
  if (mask & MIIM_ID) Info->wID = it.Id;
  if (mask & MIIM_SUBMENU) Info->hSubMenu = it.Sub;
  if (mask & MIIM_CHECKMARKS) {
    Info->hbmpChecked = it.BmpChecked;
    Info->hbmpUnchecked = it.BmpUnchecked;
  }
  if (mask & MIIM_DATA) Info->dwItemData = it.Data;
  if (mask & MIIM_BITMAP) Info->hbmpItem = it.Bmp;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    UINT n = UINT(it.Text.size());
    // On input cch is the buffer size with its terminating zero, on output the length without it.
    // "Open" into a buffer of 3 gives "Op" and cch 2; without a buffer cch becomes 4, the length
    // needed.
    if (Info->dwTypeData && Info->cch > 0) {
      UINT c = std::min(n, Info->cch - 1);
      std::memcpy(Info->dwTypeData, it.Text.data(), c);
      Info->dwTypeData[c] = 0;
      Info->cch = c;
    } else {
      Info->cch = n;
    }
  }
  return true;
}

// Applies the fields named in fMask and leaves the others alone. The sub-menu is checked before
// anything is written, so a refusal has changed nothing.
static bool SetItemInfo(TMenuRec* Holder, TItem& It, const MENUITEMINFO* Info) {
  UINT mask = Info->fMask;
  if (mask & MIIM_SUBMENU) {
    if (Info->hSubMenu && (!FromMenu(Info->hSubMenu) || Contains(Info->hSubMenu, Holder->Handle)))
      return false;
    It.Sub = Info->hSubMenu;
  }
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) It.Type = Info->fType;
  if (mask & MIIM_STATE) It.State = Info->fState;
  if (mask & MIIM_ID) It.Id = Info->wID;
  if (mask & MIIM_CHECKMARKS) {
    It.BmpChecked = Info->hbmpChecked;
    It.BmpUnchecked = Info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) It.Data = Info->dwItemData;
  if (mask & MIIM_BITMAP) It.Bmp = Info->hbmpItem;
  // The older MIIM_TYPE mask sets type and content together; the content is text unless the type
  // says bitmap, separator or owner-drawn.
  if ((mask & MIIM_STRING) ||
      ((mask & MIIM_TYPE) && !(Info->fType & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW))))
    It.Text = Info->dwTypeData ? Info->dwTypeData : "";
  // Under MIIM_TYPE a bitmap item passes its bitmap handle in the string field.
  if ((mask & MIIM_TYPE) && (Info->fType & MFT_BITMAP))
    It.Bmp = HBITMAP(HGDIOBJ(uint32_t(reinterpret_cast<uintptr_t>(Info->dwTypeData))));
  return true;
}

bool InsertMenuItem(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO* Info) {
  TMenuRec* m = FromMenu(Menu);
  if (!m || !Info) return false;
  TMenuRec* holder = m;
  size_t at = m->Items.size();
  size_t idx;
  // A command id may be found in a sub-menu, and the new item then goes in front of it there. If
  // nothing matches it is appended to Menu.
  if (Locate(m, Item, ByPosition ? MF_BYPOSITION : 0, &holder, &idx)) at = idx;
  else holder = m;
  TItem it;
  if (!SetItemInfo(holder, it, Info)) return false;
  holder->Items.insert(holder->Items.begin() + long(at), std::move(it));
  return true;
}

bool SetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO* Info) {
  TMenuRec* holder;
  size_t idx;
  if (!Info || !Locate(FromMenu(Menu), Item, ByPosition ? MF_BYPOSITION : 0, &holder, &idx))
    return false;
  // The changes go to a copy that is stored only on success.
  TItem copy = holder->Items[idx];
  if (!SetItemInfo(holder, copy, Info)) return false;
  holder->Items[idx] = std::move(copy);
  return true;
}

int GetMenuString(HMENU Menu, UINT Item, char* Buffer, int MaxCount, UINT Flags) {
  TMenuRec* holder;
  size_t idx;
  if (!Locate(FromMenu(Menu), Item, Flags, &holder, &idx)) return 0;
  const AnsiString& s = holder->Items[idx].Text;
  // Without a usable buffer the full length is returned, so a caller can ask for the size first.
  if (!Buffer || MaxCount <= 0) return int(s.size());
  // One byte is kept for the terminating zero: "Restore" with MaxCount 5 gives "Rest" and returns
  // 4.
  int n = std::min(int(s.size()), MaxCount - 1);
  std::memcpy(Buffer, s.data(), size_t(n));
  Buffer[n] = 0;
  return n;
}

DWORD CheckMenuItem(HMENU Menu, UINT Item, UINT Check) {
  TMenuRec* holder;
  size_t idx;
  // Check carries two things, how Item is to be looked up and the new check state. The old state
  // is returned, or -1 if there is no such item.
  if (!Locate(FromMenu(Menu), Item, Check, &holder, &idx)) return DWORD(-1);
  TItem& it = holder->Items[idx];
  DWORD old = it.State & MF_CHECKED;
  it.State = (it.State & ~MF_CHECKED) | (Check & MF_CHECKED);
  return old;
}

bool CheckMenuRadioItem(HMENU Menu, UINT First, UINT Last, UINT Check, UINT Flags) {
  TMenuRec* m = FromMenu(Menu);
  if (!m) return false;
  TMenuRec* holder;
  size_t a, b, c;
  if (!Locate(m, First, Flags, &holder, &a)) return false;
  TMenuRec* h2;
  // First, Last and Check must lie in the same menu, because the range below runs over that menu's
  // positions.
  if (!Locate(m, Last, Flags, &h2, &b) || h2 != holder) return false;
  if (!Locate(m, Check, Flags, &h2, &c) || h2 != holder) return false;
  if (a > b) std::swap(a, b);
  for (size_t i = a; i <= b; ++i) {
    TItem& it = holder->Items[i];
    // The items around the chosen one lose their check mark but keep their type. If Check lies
    // outside the range, the whole range ends up unchecked.
    if (i == c) {
      it.State |= MF_CHECKED;
      it.Type |= MFT_RADIOCHECK;
    } else {
      it.State &= ~MF_CHECKED;
    }
  }
  return true;
}

int EnableMenuItem(HMENU Menu, UINT Item, UINT Enable) {
  TMenuRec* holder;
  size_t idx;
  if (!Locate(FromMenu(Menu), Item, Enable, &holder, &idx)) return -1;
  TItem& it = holder->Items[idx];
  // The previous grey and disabled bits are the return value, and -1 means the item was not found.
  int old = int(it.State & (MF_GRAYED | MF_DISABLED));
  it.State = (it.State & ~(MF_GRAYED | MF_DISABLED)) | (Enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags) {
  TMenuRec* holder;
  size_t idx;
  if (!Locate(FromMenu(Menu), Item, Flags, &holder, &idx)) return UINT(-1);
  const TItem& it = holder->Items[idx];
  UINT bits = StateBits(it);
  if (it.Sub) {
    TMenuRec* s = FromMenu(it.Sub);
    // An item with a sub-menu returns the number of its items above the low byte: three items give
    // 0x300 plus the flags. A dead sub-menu counts as 0.
    return (UINT(s ? s->Items.size() : 0) << 8) | (bits & 0xFF);
  }
  return bits;
}

bool SetMenuDefaultItem(HMENU Menu, UINT Item, UINT ByPosition) {
  TMenuRec* m = FromMenu(Menu);
  if (!m) return false;
  // Matches no position, so an Item of -1 clears the default from the whole menu.
  size_t idx = size_t(-1);
  if (Item != UINT(-1)) {
    TMenuRec* holder;
    // An item found only in a sub-menu is refused, since a default belongs to the menu that
    // directly holds it.
    if (!Locate(m, Item, ByPosition ? MF_BYPOSITION : 0, &holder, &idx) || holder != m)
      return false;
  }
  for (size_t i = 0; i < m->Items.size(); ++i) {
    if (i == idx) m->Items[i].State |= MF_DEFAULT;
    else m->Items[i].State &= ~MF_DEFAULT;
  }
  return true;
}

UINT GetMenuDefaultItem(HMENU Menu, UINT ByPosition, UINT) {
  TMenuRec* m = FromMenu(Menu);
  if (!m) return UINT(-1);
  for (size_t i = 0; i < m->Items.size(); ++i)
    if (m->Items[i].State & MF_DEFAULT) return ByPosition ? UINT(i) : m->Items[i].Id;
  return UINT(-1);
}

bool GetMenuItemRect(HWND Wnd, HMENU Menu, UINT Position, TRect* R) {
  TMenuRec* m = FromMenu(Menu);
  if (!m || !R || Position >= m->Items.size()) return false;
  TTracker& t = Tracker();
  // An open popup showing this menu is tried first, then the menu bar of Wnd. The result is in
  // screen coordinates in both cases.
  for (const TLevel& l : t.Levels)
    if (l.Menu == Menu && Position < l.Boxes.size()) {
      *R = l.Boxes[Position];
      TPoint o = ClientOrigin(FromHandle(l.Wnd));
      OffsetRect(*R, o.X, o.Y);
      return true;
    }
  TWnd* w = FromHandle(Wnd);
  if (w && w->Menu == Menu) {
    std::vector<TRect> boxes = LayoutBar(m, Wnd, MenuBarRect(w));
    if (Position >= boxes.size() || !FromHandle(Wnd)) return false;
    *R = boxes[Position];
    TPoint o = WindowOrigin(w);
    OffsetRect(*R, o.X, o.Y);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Menu bar, system menu

bool SetMenu(HWND Wnd, HMENU Menu) {
  EnsureGuiThread("SetMenu");
  TWnd* w = FromHandle(Wnd);
  if (!w || (w->Style & WS_CHILD) || (Menu && !FromMenu(Menu))) return false;
  if (w->Menu == Menu) return true;
  // The tracked boxes and selection belong to the old menu, so tracking the bar must stop.
  if (Tracker().Active && Tracker().Bar && Tracker().Owner == Wnd) EndMenu();
  // The menu replaced here is not destroyed; it stays with the caller.
  w->Menu = Menu;
  // The frame takes (or gives back) the bar's height; the client area follows.
  SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

HMENU GetMenu(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  return w && !(w->Style & WS_CHILD) ? w->Menu : nullptr;
}

bool DrawMenuBar(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !w->Menu) return false;
  return RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

HMENU GetSystemMenu(HWND Wnd, bool Revert) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return nullptr;
  if (Revert) {
    // Reverting discards the changed menu and returns null; the next call without Revert builds a
    // new default one.
    if (w->SysMenu) DestroyMenu(w->SysMenu);
    w->SysMenu = nullptr;
    return nullptr;
  }
  // Created when first asked for. The second test covers a program that destroyed the menu itself
  // and left a handle that no longer resolves.
  if (!w->SysMenu || !FromMenu(w->SysMenu)) {
    w->SysMenu = CreatePopupMenu();
    FillSystemMenu(w->SysMenu);
  }
  return w->SysMenu;
}

// ---------------------------------------------------------------------------------------------
// Tracking

LRESULT TrackPopupMenuEx(HMENU Menu, UINT Flags, int X, int Y, HWND Owner,
                         const TPMPARAMS* Params) {
  EnsureGuiThread("TrackPopupMenu");
  TWnd* o = FromHandle(Owner);
  if (!FromMenu(Menu) || !o || Tracker().Active) return 0;
  TRect anchor(X, Y, X, Y);
  // If the point lies in the excluded rectangle, the anchor becomes a vertical line at X as tall
  // as that rectangle. With Y 20 and an exclusion from 10 to 30, the popup opens by default at 30,
  // or ends at 10 when only the space above fits.
  if (Params && !Params->rcExclude.IsEmpty() && PtInRect(Params->rcExclude, TPoint(X, Y)))
    anchor = TRect(X, Params->rcExclude.Top, X, Params->rcExclude.Bottom);
  // A program may show the system menu itself this way; its choices then still go out as
  // WM_SYSCOMMAND.
  bool system = o->SysMenu == Menu;
  bool chosen, sys;
  UINT id = Track(Owner, Menu, Flags, anchor, false, 0, 0, system, &chosen, &sys);
  // With TPM_RETURNCMD the id is the answer, 0 meaning none was chosen, and nothing is posted to
  // the owner.
  if (Flags & TPM_RETURNCMD) return LRESULT(id);
  if (chosen && !(Flags & TPM_NONOTIFY)) PostChosen(Owner, id, sys);
  return 1;
}

LRESULT TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int, HWND Owner, const TRect*) {
  return TrackPopupMenuEx(Menu, Flags, X, Y, Owner, nullptr);
}

bool EndMenu() {
  if (!Tracker().Active) return false;
  Finish(false, 0, false);
  // The menu loop may be asleep in WaitMessage and has to wake up to notice that it should end.
  WakeLoop();
  return true;
}

std::vector<HWND> MenuWindows() {
  std::vector<HWND> r;
  for (const TLevel& l : Tracker().Levels) r.push_back(l.Wnd);
  return r;
}
