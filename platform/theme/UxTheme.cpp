/*
 * Implements the uxtheme entry points on top of a replaceable provider, which supplies the class
 * data and does the background painting. OpenThemeData turns a class list into a handle that names
 * a slot in a shared table; the calls that take such a handle and need class data go through
 * Lookup to that slot and pass its class name to the provider. Installing or removing a provider,
 * or announcing a theme change, closes all slots at once, so holders must open their themes again
 * afterwards. The functions are also registered by name, so that a run-time lookup of the library
 * finds them once a provider has been installed.
 */
#include "platform/theme/UxTheme.h"

#include <cassert>
#include <map>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Handles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/theme/UxTheme_internal.h"

// RegisterEntryPoints pairs this table with its table of addresses purely by position, so an entry
// added, removed or moved here needs the same change there. The count 46 is written out in both
// tables, in the registering loop and in the header's declaration. A table with too few
// initialisers still compiles and leaves null entries at its end.
const char* const ThemeLibraryProcNames[46] = {"CloseThemeData",
                                               "DrawThemeBackground",
                                               "DrawThemeEdge",
                                               "DrawThemeIcon",
                                               "DrawThemeParentBackground",
                                               "DrawThemeText",
                                               "EnableThemeDialogTexture",
                                               "GetCurrentThemeName",
                                               "GetThemeAppProperties",
                                               "GetThemeBackgroundContentRect",
                                               "GetThemeBackgroundRegion",
                                               "GetThemeBackgroundExtent",
                                               "GetThemeBool",
                                               "GetThemeColor",
                                               "GetThemeDocumentationProperty",
                                               "GetThemeEnumValue",
                                               "GetThemeFilename",
                                               "GetThemeFont",
                                               "GetThemeInt",
                                               "GetThemeIntList",
                                               "GetThemeMargins",
                                               "GetThemeMetric",
                                               "GetThemePartSize",
                                               "GetThemePosition",
                                               "GetThemePropertyOrigin",
                                               "GetThemeRect",
                                               "GetThemeString",
                                               "GetThemeSysBool",
                                               "GetThemeSysColor",
                                               "GetThemeSysColorBrush",
                                               "GetThemeSysFont",
                                               "GetThemeSysInt",
                                               "GetThemeSysSize",
                                               "GetThemeSysString",
                                               "GetThemeTextExtent",
                                               "GetThemeTextMetrics",
                                               "GetWindowTheme",
                                               "HitTestThemeBackground",
                                               "IsAppThemed",
                                               "IsThemeActive",
                                               "IsThemePartDefined",
                                               "IsThemeBackgroundPartiallyTransparent",
                                               "IsThemeDialogTextureEnabled",
                                               "OpenThemeData",
                                               "SetThemeAppProperties",
                                               "SetWindowTheme"};

namespace {

// ---------------------------------------------------------------------------------------------
// Library state. GUI thread only.
struct TThemeSlot {
  // Upper half of each handle made for this slot. It goes up at every close, so a reused slot
  // yields a different handle and the old one no longer matches.
  uint16_t Generation = 1;
  bool Open = false;
  // Passed to the provider with each query. It must be in upper case because the provider compares
  // class names that way; ClassNames does the conversion.
  AnsiString ClassName; // upper case
};

// One rule ties these fields together: while any slot is open, Provider is not null. Themes open
// only when a provider is there, and SetThemeProvider closes all slots before it swaps. The entry
// points rely on this when they use Provider right after a successful Lookup without testing it.
struct TThemeState {
  std::unique_ptr<TThemeProvider> Provider;
  // Grows but never shrinks, since a handle stores its slot's index. Growth may move the elements,
  // so a TThemeSlot pointer or reference must not be kept across a call to OpenThemeData.
  std::vector<TThemeSlot> Slots;
  std::map<HWND, HTHEME> WindowThemes; // last theme opened for a window
  // Windows with no entry count as not enabled. CloseAll leaves this map alone, so the choice
  // outlasts a theme change.
  std::map<HWND, bool> DialogTextures;
  DWORD AppProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
  std::function<void()> Broadcast;
  std::map<int, std::function<void()>> Listeners;
  // Only ever counts up, so a listener's id is not handed out again after its removal.
  int NextListener = 1;
  TParentBackgroundPainter ParentPainter;
  // Set once the entry points have been registered, and not reset when the provider is removed.
  bool Registered = false;
};

// The object is created at the first call, so initialisers of static objects elsewhere can use it
// whatever order they run in.
TThemeState& State() {
  // Never freed: theme users owned by static objects may close their handles late.
  static auto* s = new TThemeState;
  return *s;
}

// The low 16 bits hold the index plus one, the high 16 bits the generation. Slot 0 in generation 1
// gives 0x00010001; slot 2 in generation 3 gives 0x00030003. Adding one keeps the low half from
// being zero, so no open slot can produce the null handle, even if its generation wraps to 0.
HTHEME MakeHandle(size_t Index, uint16_t Generation) {
  return HTHEME(uint32_t(Index + 1) | uint32_t(Generation) << 16);
}

// The slot of an open handle; null (after the stale-handle assertion) otherwise.
TThemeSlot* Lookup(HTHEME H) {
  auto& s = State();
  // With a low half of zero the unsigned subtraction wraps to a huge number, which the size test
  // on the next line then refuses. A null handle or an index outside the table is answered with
  // null quietly; only a closed or reused slot reaches the assertion.
  size_t index = (H.Id & 0xFFFF) - 1;
  if (!H.Id || index >= s.Slots.size()) return nullptr;
  TThemeSlot& slot = s.Slots[index];
  if (!slot.Open || slot.Generation != uint16_t(H.Id >> 16)) {
    // The assertion can be switched off at run time, and then the caller just gets null, which
    // most entry points turn into E_HANDLE.
    if (StaleHandleAssertions()) assert(!"theme handle used after CloseThemeData");
    return nullptr;
  }
  return &slot;
}

// Makes every outstanding handle stale but keeps the slots for reuse. Only open slots get a new
// generation, so a second call in a row changes nothing; SetThemeProvider depends on that, as
// NotifyThemeChanged closes everything again.
void CloseAll() {
  for (auto& slot : State().Slots)
    if (slot.Open) {
      slot.Open = false;
      ++slot.Generation;
    }
  State().WindowThemes.clear();
}

// Declared ahead because SetThemeProvider needs it, while its body takes the addresses of
// functions declared further on in namespace uxtheme.
void RegisterEntryPoints();

// The class names of a list ("Button;Edit"), trimmed and in upper case.
std::vector<AnsiString> ClassNames(LPCWSTR List) {
  std::vector<AnsiString> names;
  if (!List) return names;
  WideString w(List);
  AnsiString all = detail::ThemeWideToAnsi(w);
  size_t start = 0;
  // The bound is inclusive so that an empty last piece ends the loop normally. For "Button;Edit"
  // (11 characters) the first piece ends at 6, the second runs from 7 to 11, and start becomes 12,
  // which stops it. Empty pieces, as in "Button;;Edit", are dropped, and the order of the list is
  // kept because OpenThemeData takes the first match.
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == AnsiString::npos) end = all.size();
    AnsiString n = UpperCase(Trim(all.substr(start, end - start)));
    if (!n.empty()) names.push_back(n);
    start = end + 1;
  }
  return names;
}

// Text that is too long is cut, not refused: "NormalColor" into a buffer of 7 gives "Normal" plus
// the terminator and still S_OK. Only a null buffer or a size below 1 fails. The result is always
// terminated on success.
HRESULT CopyWide(const WideString& S, WideChar* Buffer, int Chars) {
  if (!Buffer || Chars <= 0) return E_INVALIDARG;
  size_t n = std::min(S.size(), size_t(Chars - 1));
  std::copy(S.begin(), S.begin() + n, Buffer);
  Buffer[n] = 0;
  return S_OK;
}

// Moves each side inward by its margin. Margins larger than the rectangle give one whose right
// lies left of its left, as nothing is clamped.
TRect Deflate(const TRect& R, const MARGINS& M) {
  return {R.Left + M.cxLeftWidth, R.Top + M.cyTopHeight, R.Right - M.cxRightWidth,
          R.Bottom - M.cyBottomHeight};
}

} // namespace

// ---------------------------------------------------------------------------------------------
std::unique_ptr<TThemeProvider> SetThemeProvider(std::unique_ptr<TThemeProvider> Provider) {
  // The order matters: slots are closed while the old provider is still installed, then the
  // providers are swapped, then the entry points are switched on or off, and only then are
  // listeners told. A listener that opens themes during the notification therefore already gets
  // answers from the new provider.
  auto& s = State();
  CloseAll();
  // Held here until the return, so the old provider is still alive while the listeners and the
  // broadcast run. The caller then owns it.
  std::unique_ptr<TThemeProvider> old = std::move(s.Provider);
  s.Provider = std::move(Provider);
  if (s.Provider) {
    // Every entry point resolvable again, whatever a test switched off before.
    RegisterEntryPoints();
    // Comes after the registration, so the entries exist by the time they are enabled.
    SetLibraryProcEnabled(ThemeLibraryName, "", true);
  } else if (s.Registered) {
    SetLibraryProcEnabled(ThemeLibraryName, "", false);
  }
  // Runs even when the new provider is null, so that theme users learn that their handles are
  // gone.
  NotifyThemeChanged();
  return old;
}

// A borrowed pointer: the state keeps ownership until the next SetThemeProvider hands the provider
// back to its caller.
TThemeProvider* ThemeProvider() { return State().Provider.get(); }

// Applies the same test as Lookup but never asserts. A change to the handle layout has to be made
// in both and in MakeHandle.
bool IsThemeHandleOpen(HTHEME H) {
  auto& s = State();
  size_t index = (H.Id & 0xFFFF) - 1;
  return H.Id && index < s.Slots.size() && s.Slots[index].Open &&
         s.Slots[index].Generation == uint16_t(H.Id >> 16);
}

void NotifyThemeChanged() {
  auto& s = State();
  // Handles are closed before anyone is told, so a listener that reopens its themes keeps the new
  // handles. Closing afterwards would make those stale at once.
  CloseAll();
  // Listeners may remove themselves: run over a copy.
  auto listeners = s.Listeners;
  // Runs in order of id, which is the order of registration. Because this is a copy, a listener
  // added during the loop is first called at the next change, and one removed during the loop is
  // still called in this one.
  for (auto& [id, fn] : listeners) fn();
  // Last, so that listeners inside the process have refreshed themselves before windows are told
  // and start to repaint.
  if (s.Broadcast) s.Broadcast();
}

// There is a single broadcast: a new one replaces the old, and an empty function turns it off.
void SetThemeChangedBroadcast(std::function<void()> Broadcast) {
  State().Broadcast = std::move(Broadcast);
}

// Ids start at 1, so 0 is never a valid id. The listener must be removed before anything it
// captures goes away.
int AddThemeChangedListener(std::function<void()> Listener) {
  int id = State().NextListener++;
  State().Listeners[id] = std::move(Listener);
  return id;
}

// An unknown id, or one already removed, is ignored.
void RemoveThemeChangedListener(int Id) { State().Listeners.erase(Id); }

void SetParentBackgroundPainter(TParentBackgroundPainter Painter) {
  State().ParentPainter = std::move(Painter);
}

// ---------------------------------------------------------------------------------------------
namespace uxtheme {

// The first class of the list that the provider knows wins: for "Combobox;Edit" on a theme with
// only EDIT, the handle stands for EDIT. With no provider or an inactive one, the result is null
// and the last error is left as it was.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
  auto& s = State();
  if (!s.Provider || !s.Provider->Active()) return nullptr;
  for (const AnsiString& name : ClassNames(pszClassList)) {
    if (!s.Provider->HasClass(name)) continue;
    // Takes the lowest closed slot before growing the table. If 0x00010001 was closed, its slot
    // now has generation 2 and the next open yields 0x00020001, so the two handles cannot be
    // confused.
    size_t index = 0;
    while (index < s.Slots.size() && s.Slots[index].Open) ++index;
    if (index == s.Slots.size()) {
      // The handle has 16 bits for index plus one, so the highest usable index is 0xFFFE. One more
      // would spill into the generation half.
      if (index >= 0xFFFF) return nullptr;
      s.Slots.emplace_back();
    }
    TThemeSlot& slot = s.Slots[index];
    slot.Open = true;
    slot.ClassName = name;
    HTHEME h = MakeHandle(index, slot.Generation);
    // A later open for the same window replaces the entry, although the earlier handle stays open
    // and must still be closed by its owner.
    if (hwnd) s.WindowThemes[hwnd] = h;
    return h;
  }
  SetLastError(1168); // ERROR_NOT_FOUND: no class of the list is in the theme
  return nullptr;
}

// Closing the same handle twice fails with E_HANDLE the second time (or asserts), as the first
// close has already changed the generation.
HRESULT CloseThemeData(HTHEME hTheme) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  slot->Open = false;
  ++slot->Generation;
  // Keeps GetWindowTheme from answering a closed handle. If the window had opened another theme
  // before this one, that earlier handle is not put back.
  std::erase_if(State().WindowThemes, [&](const auto& e) { return e.second == hTheme; });
  return S_OK;
}

BOOL IsThemeActive() {
  auto& s = State();
  return s.Provider && s.Provider->Active();
}

// Only the controls bit counts here. OpenThemeData does not look at these flags, so themes can
// still be opened while this answers false.
BOOL IsAppThemed() { return IsThemeActive() && (State().AppProperties & STAP_ALLOW_CONTROLS); }

// The handle is checked before the pointers, so a call that is wrong in both ways reports
// E_HANDLE. The other calls that take and check a theme handle keep the same order. A null clip
// rectangle is passed on and means no clipping.
HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                            const RECT* pClipRect) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!pRect) return E_INVALIDARG;
  State().Provider->DrawBackground(hdc, slot->ClassName, iPartId, iStateId, *pRect, pClipRect);
  return S_OK;
}

HRESULT DrawThemeEdge(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect,
                      UINT uEdge, UINT uFlags, RECT* pContentRect) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pDestRect) return E_INVALIDARG;
  (void)iPartId;
  (void)iStateId;
  // The theme adds nothing of its own to an edge: the standard edge is drawn.
  TRect r = *pDestRect;
  // BF_ADJUST is added whatever the caller asked for, because it makes DrawEdge shrink r to the
  // area inside the edge, and that is what pContentRect receives. The work is done on a copy, so
  // the caller's rectangle stays as it was.
  if (!DrawEdge(hdc, &r, uEdge, uFlags | BF_ADJUST)) return E_FAIL;
  if (pContentRect) *pContentRect = r;
  return S_OK;
}

// Takes no theme handle and does not consult the provider. The result depends on the installed
// painter alone, and a null prc is passed on to it as the whole window.
HRESULT DrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc) {
  auto& painter = State().ParentPainter;
  if (!hwnd || !painter) return E_FAIL;
  return painter(hwnd, hdc, prc) ? S_OK : E_FAIL;
}

HRESULT DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                      int iCharCount, DWORD dwTextFlags, DWORD, const RECT* pRect) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!pszText || !pRect) return E_INVALIDARG;
  // A negative count means the text ends at its terminator. Otherwise exactly that many characters
  // are read, so the text need not be terminated but must be at least that long.
  WideString w = iCharCount < 0 ? WideString(pszText) : WideString(pszText, size_t(iCharCount));
  AnsiString text = detail::ThemeWideToAnsi(w);
  COLORREF color;
  COLORREF old = 0;
  // When the provider has no text colour for this part and state, the colour already set in the DC
  // is used, and there is then nothing to restore afterwards.
  bool themed = State().Provider->Color(slot->ClassName, iPartId, iStateId, TMT_TEXTCOLOR, color);
  if (themed) old = SetTextColor(hdc, color);
  // Transparent mode lets the themed background painted earlier show between the letters. The old
  // mode is put back below so that the caller's DC keeps its settings.
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  TRect r = *pRect;
  // The length is that of the converted text, not iCharCount, since conversion may change the
  // number of characters.
  DrawText(hdc, text.c_str(), int(text.size()), &r, dwTextFlags);
  SetBkMode(hdc, oldMode);
  if (themed) SetTextColor(hdc, old);
  return S_OK;
}

HRESULT DrawThemeIcon(HTHEME hTheme, HDC, int, int, const RECT* pRect, HGDIOBJ, int) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pRect) return E_INVALIDARG;
  // Image lists belong to the class library above this layer: no icon can be drawn from here.
  return E_FAIL;
}

// Shrinks the bounding rectangle by the content margins: (0,0,100,20) with margins of 3 on all
// sides gives (3,3,97,17). GetThemeBackgroundExtent is the reverse.
HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC, int iPartId, int iStateId,
                                      const RECT* pBoundingRect, RECT* pContentRect) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!pBoundingRect || !pContentRect) return E_INVALIDARG;
  MARGINS m;
  // A part without content margins is not an error: the margins are reset to zero, whatever the
  // provider may have written, and the content fills the whole rectangle.
  if (!State().Provider->Margins(slot->ClassName, iPartId, iStateId, TMT_CONTENTMARGINS, m)) m = {};
  *pContentRect = Deflate(*pBoundingRect, m);
  return S_OK;
}

// Grows the content rectangle outward by the same margins: (3,3,97,17) with margins of 3 gives
// back (0,0,100,20). Missing margins count as zero here too, so both functions stay inverse to
// each other.
HRESULT GetThemeBackgroundExtent(HTHEME hTheme, HDC, int iPartId, int iStateId,
                                 const RECT* pContentRect, RECT* pExtentRect) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!pContentRect || !pExtentRect) return E_INVALIDARG;
  MARGINS m;
  if (!State().Provider->Margins(slot->ClassName, iPartId, iStateId, TMT_CONTENTMARGINS, m)) m = {};
  *pExtentRect = {pContentRect->Left - m.cxLeftWidth, pContentRect->Top - m.cyTopHeight,
                  pContentRect->Right + m.cxRightWidth, pContentRect->Bottom + m.cyBottomHeight};
  return S_OK;
}

// On success the caller receives a newly created region and has to delete it.
HRESULT GetThemeBackgroundRegion(HTHEME hTheme, HDC, int, int, const RECT* pRect, HRGN* pRegion) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pRect || !pRegion) return E_INVALIDARG;
  // Backgrounds of this provider are rectangles.
  *pRegion = CreateRectRgnIndirect(pRect);
  return *pRegion ? S_OK : E_FAIL;
}

// The provider writes directly into the caller's variable, and its false answer becomes
// E_PROP_ID_UNSUPPORTED. Margins and integers are queried in the same way.
HRESULT GetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!pColor) return E_INVALIDARG;
  return State().Provider->Color(slot->ClassName, iPartId, iStateId, iPropId, *pColor)
             ? S_OK
             : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemePartSize(HTHEME hTheme, HDC, int iPartId, int iStateId, const RECT* prc,
                         THEMESIZE eSize, SIZE* psz) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!psz || eSize < TS_MIN || eSize > TS_DRAW) return E_INVALIDARG;
  // Each dimension is handled separately: a rectangle of 10 by 30 with a minimum of 13 by 13 gives
  // 13 by 30. A part without a minimum size simply gets the rectangle's size, so this branch does
  // not fail.
  if (eSize == TS_DRAW && prc) {
    // The size the part is drawn at: the rectangle given, within the part's minimum.
    TSize min;
    if (!State().Provider->PartSize(slot->ClassName, iPartId, iStateId, TS_MIN, min)) min = {};
    *psz = {std::max(prc->Width(), min.cx), std::max(prc->Height(), min.cy)};
    return S_OK;
  }
  // Without a rectangle there is nothing to fit the part into, so the true size is asked for; the
  // provider is not asked for TS_DRAW from here.
  THEMESIZE kind = eSize == TS_DRAW ? TS_TRUE : eSize;
  return State().Provider->PartSize(slot->ClassName, iPartId, iStateId, kind, *psz)
             ? S_OK
             : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeMargins(HTHEME hTheme, HDC, int iPartId, int iStateId, int iPropId, const RECT*,
                        MARGINS* pMargins) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!pMargins) return E_INVALIDARG;
  return State().Provider->Margins(slot->ClassName, iPartId, iStateId, iPropId, *pMargins)
             ? S_OK
             : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeInt(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!piVal) return E_INVALIDARG;
  return State().Provider->Int(slot->ClassName, iPartId, iStateId, iPropId, *piVal)
             ? S_OK
             : E_PROP_ID_UNSUPPORTED;
}

// The provider has a single query for whole numbers, so enumerations and metrics are looked up
// exactly like integers.
HRESULT GetThemeEnumValue(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal) {
  return GetThemeInt(hTheme, iPartId, iStateId, iPropId, piVal);
}

HRESULT GetThemeMetric(HTHEME hTheme, HDC, int iPartId, int iStateId, int iPropId, int* piVal) {
  return GetThemeInt(hTheme, iPartId, iStateId, iPropId, piVal);
}

HRESULT GetThemeBool(HTHEME hTheme, int iPartId, int iStateId, int iPropId, BOOL* pfVal) {
  int v = 0;
  // Needs its own test because GetThemeInt is given the local v and would never see the null
  // pointer. The handle still comes first, as in the other queries.
  if (!pfVal) return Lookup(hTheme) ? E_INVALIDARG : E_HANDLE;
  HRESULT r = GetThemeInt(hTheme, iPartId, iStateId, iPropId, &v);
  // Any non-zero number becomes 1. When the query fails, the caller's variable is left untouched.
  if (r == S_OK) *pfVal = v != 0;
  return r;
}

// The provider keeps no points, rectangles, strings, file names, fonts or integer lists: those
// queries find no value, as on a theme that defines none.
HRESULT GetThemePosition(HTHEME hTheme, int, int, int, POINT* pPoint) {
  if (!Lookup(hTheme)) return E_HANDLE;
  return pPoint ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}
HRESULT GetThemeRect(HTHEME hTheme, int, int, int, RECT* pRect) {
  if (!Lookup(hTheme)) return E_HANDLE;
  return pRect ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}
// A buffer of size zero or less counts as an invalid argument, just like a null one. Nothing is
// written to the buffer in any case.
HRESULT GetThemeString(HTHEME hTheme, int, int, int, WideChar* pszBuff, int cchMaxBuffChars) {
  if (!Lookup(hTheme)) return E_HANDLE;
  return pszBuff && cchMaxBuffChars > 0 ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}
HRESULT GetThemeFilename(HTHEME hTheme, int, int, int, WideChar* pszThemeFileName,
                         int cchMaxBuffChars) {
  if (!Lookup(hTheme)) return E_HANDLE;
  return pszThemeFileName && cchMaxBuffChars > 0 ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}
HRESULT GetThemeFont(HTHEME hTheme, HDC, int, int, int, void* pFont) {
  if (!Lookup(hTheme)) return E_HANDLE;
  return pFont ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}
HRESULT GetThemeIntList(HTHEME hTheme, int, int, int, void* pIntList) {
  if (!Lookup(hTheme)) return E_HANDLE;
  return pIntList ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}

// Tries the property id as a colour, then as margins, then as an integer, and stops at the first
// hit; the values themselves are thrown away. The provider says only whether it has a value, not
// at which level it was defined, so every hit is reported as PO_STATE. A miss is also a success:
// S_OK with PO_NOTFOUND.
HRESULT GetThemePropertyOrigin(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                               int* pOrigin) {
  TThemeSlot* slot = Lookup(hTheme);
  if (!slot) return E_HANDLE;
  if (!pOrigin) return E_INVALIDARG;
  constexpr int PO_STATE = 0, PO_NOTFOUND = 4;
  auto* p = State().Provider.get();
  COLORREF c;
  MARGINS m;
  int i;
  bool found = p->Color(slot->ClassName, iPartId, iStateId, iPropId, c) ||
               p->Margins(slot->ClassName, iPartId, iStateId, iPropId, m) ||
               p->Int(slot->ClassName, iPartId, iStateId, iPropId, i);
  *pOrigin = found ? PO_STATE : PO_NOTFOUND;
  return S_OK;
}

HRESULT GetThemeTextExtent(HTHEME hTheme, HDC hdc, int, int, LPCWSTR pszText, int iCharCount,
                           DWORD dwTextFlags, const RECT* pBoundingRect, RECT* pExtentRect) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pszText || !pExtentRect) return E_INVALIDARG;
  WideString w = iCharCount < 0 ? WideString(pszText) : WideString(pszText, size_t(iCharCount));
  AnsiString text = detail::ThemeWideToAnsi(w);
  // The bounding rectangle is the starting point of the measurement, so its width can limit lines
  // when the flags ask for word breaks. Without one the measurement starts from an empty rectangle
  // at the origin.
  TRect r = pBoundingRect ? *pBoundingRect : TRect(0, 0, 0, 0);
  // DT_CALCRECT makes DrawText only measure and write the size into r; nothing is painted.
  DrawText(hdc, text.c_str(), int(text.size()), &r, dwTextFlags | DT_CALCRECT);
  *pExtentRect = r;
  return S_OK;
}

HRESULT GetThemeTextMetrics(HTHEME hTheme, HDC, int, int, void* ptm) {
  if (!Lookup(hTheme)) return E_HANDLE;
  return ptm ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}

// Tells only inside from outside; the options and the region play no part. PtInRect leaves out the
// right and bottom edges, so in (0,0,10,10) the point (9,9) is HTCLIENT and (10,10) is HTNOWHERE.
HRESULT HitTestThemeBackground(HTHEME hTheme, HDC, int, int, DWORD, const RECT* pRect, HRGN,
                               POINT ptTest, Word* pwHitTestCode) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pRect || !pwHitTestCode) return E_INVALIDARG;
  constexpr Word HTNOWHERE = 0, HTCLIENT = 1;
  *pwHitTestCode = PtInRect(*pRect, ptTest) ? HTCLIENT : HTNOWHERE;
  return S_OK;
}

// A null handle simply answers false, since this result has no room for an error code. The
// transparency query below behaves the same.
BOOL IsThemePartDefined(HTHEME hTheme, int iPartId, int iStateId) {
  TThemeSlot* slot = Lookup(hTheme);
  return slot && State().Provider->PartDefined(slot->ClassName, iPartId, iStateId);
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId) {
  TThemeSlot* slot = Lookup(hTheme);
  return slot && State().Provider->PartiallyTransparent(slot->ClassName, iPartId, iStateId);
}

BOOL IsThemeDialogTextureEnabled(HWND hwnd) {
  auto it = State().DialogTextures.find(hwnd);
  return it != State().DialogTextures.end() && it->second;
}

HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD dwFlags) {
  if (!hwnd) return E_INVALIDARG;
  // Disable wins when both bits are set. ETDT_ENABLETAB (2 | 4 = 6) contains the enable bit and so
  // enables; ETDT_USETABTEXTURE alone changes nothing yet still returns S_OK.
  if (dwFlags & ETDT_DISABLE) State().DialogTextures[hwnd] = false;
  else if (dwFlags & ETDT_ENABLE) State().DialogTextures[hwnd] = true;
  return S_OK;
}

HRESULT GetCurrentThemeName(WideChar* pszThemeFileName, int cchMaxNameChars, WideChar* pszColorBuff,
                            int cchMaxColorChars, WideChar* pszSizeBuff, int cchMaxSizeChars) {
  // Also covers the case of no provider, so the provider can be used on the next line without a
  // test.
  if (!IsThemeActive()) return E_PROP_ID_UNSUPPORTED;
  WideString name = detail::ThemeAnsiToWide(State().Provider->ThemeName());
  // Each of the three buffers is optional, and a null one is skipped. They are filled in turn, so
  // a bad size for a later buffer returns E_INVALIDARG with the earlier ones already written.
  if (pszThemeFileName && CopyWide(name, pszThemeFileName, cchMaxNameChars) != S_OK)
    return E_INVALIDARG;
  if (pszColorBuff && CopyWide(u"NormalColor", pszColorBuff, cchMaxColorChars) != S_OK)
    return E_INVALIDARG;
  if (pszSizeBuff && CopyWide(u"NormalSize", pszSizeBuff, cchMaxSizeChars) != S_OK)
    return E_INVALIDARG;
  return S_OK;
}

DWORD GetThemeAppProperties() { return State().AppProperties; }
// Replaces the whole set of flags and notifies nobody; a caller that wants to change one bit has
// to read the current flags first.
void SetThemeAppProperties(DWORD dwFlags) { State().AppProperties = dwFlags; }

HRESULT GetThemeDocumentationProperty(LPCWSTR pszThemeName, LPCWSTR pszPropertyName,
                                      WideChar* pszValueBuff, int cchMaxValChars) {
  if (!pszThemeName || !pszPropertyName || !pszValueBuff || cchMaxValChars <= 0)
    return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;
}

// Answers the handle most recently opened for the window, or the null handle when there is none.
// The caller does not get a handle of its own: closing this one closes it for whoever opened it.
HTHEME GetWindowTheme(HWND hwnd) {
  auto it = State().WindowThemes.find(hwnd);
  return it == State().WindowThemes.end() ? HTHEME() : it->second;
}

HRESULT SetWindowTheme(HWND hwnd, LPCWSTR, LPCWSTR) {
  // Another sub-application name would pick other class data; this provider has one set.
  return hwnd ? S_OK : E_INVALIDARG;
}

// System values: the theme defines none of its own, so the system's are answered.
BOOL GetThemeSysBool(HTHEME, int) { return 0; }
// The handle is not checked in this group, so these calls also work with a null or stale one.
COLORREF GetThemeSysColor(HTHEME, int iColorId) { return GetSysColor(iColorId); }
HBRUSH GetThemeSysColorBrush(HTHEME, int iColorId) { return GetSysColorBrush(iColorId); }
HRESULT GetThemeSysFont(HTHEME, int, void* plf) {
  return plf ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}
HRESULT GetThemeSysInt(HTHEME, int, int* piValue) {
  return piValue ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}
int GetThemeSysSize(HTHEME, int) { return 0; }
HRESULT GetThemeSysString(HTHEME, int, WideChar* pszStringBuff, int cchMaxStringChars) {
  return pszStringBuff && cchMaxStringChars > 0 ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}

} // namespace uxtheme

namespace {

// Erases the signature so that all functions fit in one table. Whoever fetches an address must
// cast it back to the exact type before calling it.
template <class F> FARPROC Proc(F* Fn) { return reinterpret_cast<FARPROC>(Fn); }

// Runs each time a provider is installed and registers every name anew. The entries below must
// follow the order of ThemeLibraryProcNames; a swapped pair would compile and bind a name to a
// function with another signature.
void RegisterEntryPoints() {
  using namespace uxtheme;
  const FARPROC procs[46] = {Proc(&CloseThemeData),
                             Proc(&DrawThemeBackground),
                             Proc(&DrawThemeEdge),
                             Proc(&DrawThemeIcon),
                             Proc(&DrawThemeParentBackground),
                             Proc(&DrawThemeText),
                             Proc(&EnableThemeDialogTexture),
                             Proc(&GetCurrentThemeName),
                             Proc(&GetThemeAppProperties),
                             Proc(&GetThemeBackgroundContentRect),
                             Proc(&GetThemeBackgroundRegion),
                             Proc(&GetThemeBackgroundExtent),
                             Proc(&GetThemeBool),
                             Proc(&GetThemeColor),
                             Proc(&GetThemeDocumentationProperty),
                             Proc(&GetThemeEnumValue),
                             Proc(&GetThemeFilename),
                             Proc(&GetThemeFont),
                             Proc(&GetThemeInt),
                             Proc(&GetThemeIntList),
                             Proc(&GetThemeMargins),
                             Proc(&GetThemeMetric),
                             Proc(&GetThemePartSize),
                             Proc(&GetThemePosition),
                             Proc(&GetThemePropertyOrigin),
                             Proc(&GetThemeRect),
                             Proc(&GetThemeString),
                             Proc(&GetThemeSysBool),
                             Proc(&GetThemeSysColor),
                             Proc(&GetThemeSysColorBrush),
                             Proc(&GetThemeSysFont),
                             Proc(&GetThemeSysInt),
                             Proc(&GetThemeSysSize),
                             Proc(&GetThemeSysString),
                             Proc(&GetThemeTextExtent),
                             Proc(&GetThemeTextMetrics),
                             Proc(&GetWindowTheme),
                             Proc(&HitTestThemeBackground),
                             Proc(&IsAppThemed),
                             Proc(&IsThemeActive),
                             Proc(&IsThemePartDefined),
                             Proc(&IsThemeBackgroundPartiallyTransparent),
                             Proc(&IsThemeDialogTextureEnabled),
                             Proc(&OpenThemeData),
                             Proc(&SetThemeAppProperties),
                             Proc(&SetWindowTheme)};
  for (int i = 0; i < 46; ++i)
    RegisterLibraryProc(ThemeLibraryName, ThemeLibraryProcNames[i], procs[i]);
  // From now on, removing the provider has entries to switch off.
  State().Registered = true;
}

} // namespace
