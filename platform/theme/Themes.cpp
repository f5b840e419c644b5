/*
 * Binds the theme library's entry points at run time and forwards drawing and queries to them
 * through one cached handle per element class. Calls that need a handle go through Theme, which
 * yields 0 unless themes are enabled, so a non-zero handle also means the entry points are bound.
 * A theme change runs UpdateThemes, which drops the handles, binds again and then tells the owner.
 */
#include "platform/theme/Themes.h"

#include "platform/rtl/Threads.h"
#include "platform/theme/UxTheme_internal.h"

IMPLEMENT_CLASS(TThemeServices, TObject)

namespace {
// Indexed by TThemedElement, so the order must follow the enum: teTreeview is 22 and picks
// "TREEVIEW". An enum value added without a name here would shift later entries or leave a null at
// the end.
const char* const ElementClassNames[ThemedElementCount] = {
    "BUTTON",   "CLOCK",      "COMBOBOX", "EDIT",       "EXPLORERBAR", "HEADER",
    "LISTVIEW", "MENU",       "PAGE",     "PROGRESS",   "REBAR",       "SCROLLBAR",
    "SPIN",     "STARTPANEL", "STATUS",   "TAB",        "TASKBAND",    "TASKBAR",
    "TOOLBAR",  "TOOLTIP",    "TRACKBAR", "TRAYNOTIFY", "TREEVIEW",    "WINDOW"};
} // namespace

const char* ThemedElementClassName(TThemedElement Element) {
  int i = int(Element);
  return i >= 0 && i < ThemedElementCount ? ElementClassNames[i] : "";
}

// Each slot takes its type from the library's declaration, so a changed signature shows up as a
// compile error at the calls.
struct TThemeServices::TProcs {
  decltype(&uxtheme::OpenThemeData) OpenThemeData;
  decltype(&uxtheme::CloseThemeData) CloseThemeData;
  decltype(&uxtheme::IsThemeActive) IsThemeActive;
  decltype(&uxtheme::IsAppThemed) IsAppThemed;
  decltype(&uxtheme::DrawThemeBackground) DrawThemeBackground;
  decltype(&uxtheme::DrawThemeEdge) DrawThemeEdge;
  decltype(&uxtheme::DrawThemeText) DrawThemeText;
  decltype(&uxtheme::DrawThemeParentBackground) DrawThemeParentBackground;
  decltype(&uxtheme::GetThemeBackgroundContentRect) GetThemeBackgroundContentRect;
  decltype(&uxtheme::IsThemeBackgroundPartiallyTransparent) IsThemeBackgroundPartiallyTransparent;
  decltype(&uxtheme::GetThemeColor) GetThemeColor;
  decltype(&uxtheme::GetThemePartSize) GetThemePartSize;
};

TThemeServices::TThemeServices() {
  Bind();
  // The listener captures this object, so its id is kept for the destructor to remove.
  FListener = AddThemeChangedListener([this] { UpdateThemes(); });
}

TThemeServices::~TThemeServices() {
  // Removed first so that no theme change can reach a half-destroyed object. CloseThemes still
  // needs FProcs, which is released after this body.
  RemoveThemeChangedListener(FListener);
  CloseThemes();
}

void TThemeServices::Bind() {
  // Cleared up front so that every early return leaves the services unavailable, with FProcs null
  // and FAvailable false together.
  FProcs.reset();
  FAvailable = false;
  HMODULE lib = LoadLibrary(ThemeLibraryName);
  if (!lib) return;
  auto procs = std::make_unique<TProcs>();
  bool all = true;
  auto bind = [&](auto& Slot, const char* Name) {
    Slot = reinterpret_cast<std::remove_reference_t<decltype(Slot)>>(GetProcAddress(lib, Name));
    // One missing entry point makes the result false for good, and the whole table is then
    // discarded rather than kept in part.
    all = all && Slot;
  };
  bind(procs->OpenThemeData, "OpenThemeData");
  bind(procs->CloseThemeData, "CloseThemeData");
  bind(procs->IsThemeActive, "IsThemeActive");
  bind(procs->IsAppThemed, "IsAppThemed");
  bind(procs->DrawThemeBackground, "DrawThemeBackground");
  bind(procs->DrawThemeEdge, "DrawThemeEdge");
  bind(procs->DrawThemeText, "DrawThemeText");
  bind(procs->DrawThemeParentBackground, "DrawThemeParentBackground");
  bind(procs->GetThemeBackgroundContentRect, "GetThemeBackgroundContentRect");
  bind(procs->IsThemeBackgroundPartiallyTransparent, "IsThemeBackgroundPartiallyTransparent");
  bind(procs->GetThemeColor, "GetThemeColor");
  bind(procs->GetThemePartSize, "GetThemePartSize");
  FreeLibrary(lib); // the built-in table keeps the entry points; only the binding matters here
  if (!all) return;
  FProcs = std::move(procs);
  FAvailable = true;
}

void TThemeServices::CloseThemes() {
  for (HTHEME& h : FThemes) {
    // A theme change may have closed the handles already.
    if (h && FProcs && IsThemeHandleOpen(h)) FProcs->CloseThemeData(h);
    h = nullptr;
  }
}

bool TThemeServices::ThemesEnabled() const {
  // The order matters: FAvailable guards the use of FProcs, which is null when binding failed.
  return FAvailable && FProcs->IsThemeActive() && FProcs->IsAppThemed();
}

HTHEME TThemeServices::Theme(TThemedElement Element) {
  int i = int(Element);
  // Checked before the cache, so a handle opened earlier is not handed out while themes are
  // switched off.
  if (i < 0 || i >= ThemedElementCount || !ThemesEnabled()) return nullptr;
  if (!FThemes[i]) {
    WideString cls = detail::ThemeAnsiToWide(ElementClassNames[i]);
    // A class that cannot be opened leaves 0 in the slot, so the next call tries again.
    FThemes[i] = FProcs->OpenThemeData(nullptr, cls.c_str());
  }
  return FThemes[i];
}

bool TThemeServices::DrawElement(HDC DC, const TThemedElementDetails& D, const TRect& R,
                                 const TRect* ClipRect) {
  HTHEME t = Theme(D.Element);
  return t && FProcs->DrawThemeBackground(t, DC, D.Part, D.State, &R, ClipRect) == S_OK;
}

bool TThemeServices::DrawEdge(HDC DC, const TThemedElementDetails& D, const TRect& R, UINT Edge,
                              UINT Flags, TRect* ContentRect) {
  HTHEME t = Theme(D.Element);
  return t && FProcs->DrawThemeEdge(t, DC, D.Part, D.State, &R, Edge, Flags, ContentRect) == S_OK;
}

bool TThemeServices::DrawText(HDC DC, const TThemedElementDetails& D, const AnsiString& Text,
                              const TRect& R, DWORD Flags, DWORD Flags2) {
  HTHEME t = Theme(D.Element);
  if (!t) return false;
  WideString w = detail::ThemeAnsiToWide(Text);
  return FProcs->DrawThemeText(t, DC, D.Part, D.State, w.c_str(), int(w.size()), Flags, Flags2,
                               &R) == S_OK;
}

bool TThemeServices::DrawParentBackground(HWND Window, HDC Target,
                                          const TThemedElementDetails* Details,
                                          bool OnlyIfTransparent, const TRect* Bounds) {
  if (!ThemesEnabled()) return false;
  // Without Details there is no element to test, so the parent is asked to paint even when
  // OnlyIfTransparent is set.
  if (OnlyIfTransparent && Details && !HasTransparentParts(*Details)) return false;
  return FProcs->DrawThemeParentBackground(Window, Target, Bounds) == S_OK;
}

TRect TThemeServices::ContentRect(HDC DC, const TThemedElementDetails& D, const TRect& Bounding) {
  HTHEME t = Theme(D.Element);
  TRect r = Bounding;
  // With no theme, r keeps the bounding rectangle. It is set again after a failure in case the
  // call had already written to it.
  if (t && FProcs->GetThemeBackgroundContentRect(t, DC, D.Part, D.State, &Bounding, &r) != S_OK)
    r = Bounding;
  return r;
}

bool TThemeServices::HasTransparentParts(const TThemedElementDetails& D) {
  HTHEME t = Theme(D.Element);
  return t && FProcs->IsThemeBackgroundPartiallyTransparent(t, D.Part, D.State);
}

bool TThemeServices::GetElementColor(const TThemedElementDetails& D, int ColorProperty,
                                     COLORREF& Color) {
  HTHEME t = Theme(D.Element);
  return t && FProcs->GetThemeColor(t, D.Part, D.State, ColorProperty, &Color) == S_OK;
}

bool TThemeServices::GetElementSize(HDC DC, const TThemedElementDetails& D, THEMESIZE Kind,
                                    TSize& Size) {
  HTHEME t = Theme(D.Element);
  return t && FProcs->GetThemePartSize(t, DC, D.Part, D.State, nullptr, Kind, &Size) == S_OK;
}

void TThemeServices::UpdateThemes() {
  // Must precede Bind, which replaces the entry points that CloseThemes uses. The event comes
  // last, so its handler can already ask for handles of the new theme.
  CloseThemes();
  Bind();
  if (FOnThemeChange) FOnThemeChange(this);
}

TThemeServices& ThemeServices() {
  // Never freed: painters of static objects may ask it during shut-down.
  static auto* s = new TThemeServices;
  return *s;
}
