/*
 * Answers theme queries from tables that a test fills, and paints each part in a flat colour
 * worked out from its class, part and state. The table setters and the queries build their keys
 * with the same function, which upper-cases the class, so letter case does not matter in a lookup.
 * A query writes its log entry before it looks, so misses are logged as well; a value query that
 * misses returns false and leaves Out as it was.
 */
#include "tests/support/ThemeFake.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {
AnsiString Triple(const AnsiString& ClassName, int Part, int State) {
  return UpperCase(ClassName) + " " + IntToStr(Part) + " " + IntToStr(State);
}
} // namespace

TFakeThemeProvider::TKey TFakeThemeProvider::Key(const AnsiString& ClassName, int Part, int State,
                                                 int Prop) {
  return {UpperCase(ClassName), Part, State, Prop};
}

void TFakeThemeProvider::AddClass(const AnsiString& ClassName) {
  FClasses.push_back(UpperCase(ClassName));
}
void TFakeThemeProvider::SetPartSize(const AnsiString& C, int P, int S, THEMESIZE Kind,
                                     TSize Size) {
  FSizes[Key(C, P, S, Kind)] = Size;
}
void TFakeThemeProvider::SetMargins(const AnsiString& C, int P, int S, int PropId, MARGINS M) {
  FMargins[Key(C, P, S, PropId)] = M;
}
void TFakeThemeProvider::SetColor(const AnsiString& C, int P, int S, int PropId, COLORREF Col) {
  FColors[Key(C, P, S, PropId)] = Col;
}
void TFakeThemeProvider::SetInt(const AnsiString& C, int P, int S, int PropId, int Value) {
  FInts[Key(C, P, S, PropId)] = Value;
}
void TFakeThemeProvider::SetTransparent(const AnsiString& C, int P, int S, bool Value) {
  // Transparency has no property id, so 0 fills that place in the key; PartiallyTransparent must
  // look it up with the same 0.
  FTransparent[Key(C, P, S, 0)] = Value;
}

void TFakeThemeProvider::SetActive(bool Value) {
  if (!SetIfChanged(FActive, Value)) return;
  // The entry is written before the change is announced, so it stands ahead of the queries the
  // announcement sets off.
  Note(Value ? "Active on" : "Active off");
  NotifyThemeChanged();
}

void TFakeThemeProvider::RemoveEntryPoint(const AnsiString& Name) {
  SetLibraryProcEnabled(ThemeLibraryName, Name, false);
}

COLORREF TFakeThemeProvider::FillColor(const AnsiString& ClassName, int Part, int State) {
  // A hash of the triple spread over the colour cube; the low bits of blue carry the state and
  // part so that neighbouring parts and states never share a fill.
  uint32_t h = 2166136261u;
  // Red and green come from the class name alone. The name is upper-cased first, so Button and
  // BUTTON paint alike.
  for (char c : UpperCase(ClassName)) h = (h ^ uint8_t(c)) * 16777619u;
  Byte r = Byte(h), g = Byte(h >> 8);
  // Part takes the upper five bits and state the lower three: part 12, state 1 gives 96 | 1 = 97.
  Byte b = Byte(((Part & 0x1F) << 3) | (State & 0x7));
  return RGB(r, g, b);
}

bool TFakeThemeProvider::HasClass(const AnsiString& ClassName) {
  Note("Open " + UpperCase(ClassName));
  return std::find(FClasses.begin(), FClasses.end(), UpperCase(ClassName)) != FClasses.end();
}

bool TFakeThemeProvider::PartDefined(const AnsiString& C, int P, int S) {
  Note("PartDefined " + Triple(C, P, S));
  // The tables differ in value type, hence the generic lambda. It scans instead of using find
  // because the fourth part of the key, the property, is not known here.
  auto has = [&](const auto& Table) {
    return std::any_of(Table.begin(), Table.end(), [&](const auto& e) {
      return std::get<0>(e.first) == UpperCase(C) && std::get<1>(e.first) == P &&
             std::get<2>(e.first) == S;
    });
  };
  // One entry of any kind defines the part, even a transparency set to false.
  return has(FSizes) || has(FMargins) || has(FColors) || has(FInts) || has(FTransparent);
}

bool TFakeThemeProvider::PartSize(const AnsiString& C, int P, int S, THEMESIZE Kind, TSize& Out) {
  Note("PartSize " + Triple(C, P, S) + " " + IntToStr(int(Kind)));
  auto it = FSizes.find(Key(C, P, S, Kind));
  if (it == FSizes.end()) return false;
  Out = it->second;
  return true;
}

bool TFakeThemeProvider::Margins(const AnsiString& C, int P, int S, int PropId, MARGINS& Out) {
  Note("Margins " + Triple(C, P, S) + " " + IntToStr(PropId));
  auto it = FMargins.find(Key(C, P, S, PropId));
  if (it == FMargins.end()) return false;
  Out = it->second;
  return true;
}

bool TFakeThemeProvider::Color(const AnsiString& C, int P, int S, int PropId, COLORREF& Out) {
  Note("Color " + Triple(C, P, S) + " " + IntToStr(PropId));
  auto it = FColors.find(Key(C, P, S, PropId));
  if (it == FColors.end()) return false;
  Out = it->second;
  return true;
}

bool TFakeThemeProvider::Int(const AnsiString& C, int P, int S, int PropId, int& Out) {
  Note("Int " + Triple(C, P, S) + " " + IntToStr(PropId));
  auto it = FInts.find(Key(C, P, S, PropId));
  if (it == FInts.end()) return false;
  Out = it->second;
  return true;
}

bool TFakeThemeProvider::PartiallyTransparent(const AnsiString& C, int P, int S) {
  Note("Transparent " + Triple(C, P, S));
  auto it = FTransparent.find(Key(C, P, S, 0));
  // A part without an entry counts as opaque, and asking does not create one.
  return it != FTransparent.end() && it->second;
}

void TFakeThemeProvider::DrawBackground(HDC DC, const AnsiString& C, int P, int S, const TRect& R,
                                        const TRect* Clip) {
  Note("DrawBackground " + Triple(C, P, S) + " (" + IntToStr(R.Left) + "," + IntToStr(R.Top) + "," +
       IntToStr(R.Right) + "," + IntToStr(R.Bottom) + ")");
  TRect area = R;
  // The log entry above is already made and holds the unclipped R, so a paint that is clipped away
  // entirely still shows in the log.
  if (Clip && !IntersectRect(area, R, *Clip)) return;
  HBRUSH brush = CreateSolidBrush(FillColor(C, P, S));
  FillRect(DC, &area, brush);
  DeleteObject(brush);
}
