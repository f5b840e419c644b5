/*
 * Parses a theme file into maps by entry name and answers lookups by key number from them. Load
 * walks the chain of entries, checks each range before reading it and throws on the first breach,
 * so a half-filled reader never reaches a caller. The manager builds a complete new reader before
 * it replaces the old one. Its getters turn the key into a name with ThemeKeyName and ask the
 * current reader.
 */
#include "controls/skin/SUIThemeFile.h"

#include <cstring>
#include <set>
#include <vector>

#include "controls/skin/SUIThemes.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SharedFiles.h"
#include "platform/rtl/Streams.h"

IMPLEMENT_CLASS(EsuiThemeFile, Exception)
IMPLEMENT_CLASS(TsuiThemeFileReader, TObject)
IMPLEMENT_CLASS(TsuiFileThemeMgr, TObject)

namespace {

enum TEntryKind : uint8_t { ekImage = 0, ekInteger = 1, ekBoolean = 2, ekString = 3 };

// Puts the number together byte by byte, so neither alignment nor the machine's byte order
// matters: 18 00 00 00 in hex gives 24. The caller must have checked that four bytes are there.
uint32_t Dword(std::string_view Bytes, uint64_t Offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data() + Offset);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Used for storing and for looking up, so both sides must keep the same folding. It touches ASCII
// letters only and does not depend on the locale.
std::string Folded(std::string_view Name) {
  std::string s(Name);
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return s;
}

[[noreturn]] void Malformed(const char* What) {
  throw EsuiThemeFile(AnsiString("Malformed theme file: ") + What);
}

// [Offset, Offset + Length) lies inside the file.
bool Inside(std::string_view Bytes, uint64_t Offset, uint64_t Length) {
  // Subtracting instead of adding avoids wraparound, and the first test keeps the difference from
  // going below zero. In a file of 100 bytes, offset 90 with length 20 fails, as only 10 remain.
  return Offset <= Bytes.size() && Length <= Bytes.size() - Offset;
}

} // namespace

TsuiThemeFileReader::TsuiThemeFileReader(const AnsiString& FileName) {
  // Read whole without waiting: a FIFO or device under the name is refused at once
  // (EFOpenError) instead of blocking the GUI thread.
  const TSharedFileContent content = ReadSharedFile(FileName);
  if (!content.Exists) throw EFOpenError(AnsiString("Cannot open file \"") + FileName + "\"");
  if (int64_t(content.Bytes.size()) > MaxFileSize) Malformed("file too large");
  Load(content.Bytes);
}

std::unique_ptr<TsuiThemeFileReader> TsuiThemeFileReader::FromBytes(std::string_view Bytes) {
  std::unique_ptr<TsuiThemeFileReader> r(new TsuiThemeFileReader());
  r->Load(Bytes);
  return r;
}

TsuiThemeFileReader::~TsuiThemeFileReader() = default;

void TsuiThemeFileReader::Load(std::string_view Bytes) {
  if (!Inside(Bytes, 0, HeaderLength)) Malformed("short header");
  if (Dword(Bytes, 12) != HeaderLength) Malformed("header length");
  uint64_t entry = Dword(Bytes, 20);
  std::set<uint64_t> seen;
  while (true) {
    if (!Inside(Bytes, entry, EntrySize)) Malformed("entry beyond the end");
    // Entries may point backwards, so this is what ends a circular chain: 24, 101, 24 throws at
    // the second 24.
    if (!seen.insert(entry).second) Malformed("entry chain loops");
    const char* e = Bytes.data() + entry;
    // The fields are packed: name at 0, kind at 64, data offset at 65, length at 69, next at 73,
    // which makes 77 bytes.
    const uint32_t next = Dword(Bytes, entry + 73);
    if (next == 0) break; // the closing entry: its data are not read
    const std::string_view name(e, strnlen(e, NameSize));
    const uint8_t kind = uint8_t(e[64]);
    const uint64_t data = Dword(Bytes, entry + 65), length = Dword(Bytes, entry + 69);
    const std::string key = Folded(name);
    switch (kind) {
    case ekImage:
    case ekInteger:
    case ekBoolean:
    case ekString:
      // Has to pass before the branches below read or copy the data; the length tests there then
      // make the fixed-size reads valid.
      if (!Inside(Bytes, data, length)) Malformed("data beyond the end");
      break;
    default: break; // other kinds are skipped unread
    }
    if (kind == ekImage) {
      // Checked first so that a repeated name does not copy its picture; the other maps get the
      // same first-wins rule from emplace.
      if (!FImages.count(key)) {
        auto s = std::make_unique<TMemoryStream>();
        if (length) s->WriteBuffer(Bytes.data() + data, Integer(length));
        s->SetPosition(0);
        FImages.emplace(key, std::move(s));
      }
    } else if (kind == ekInteger) {
      if (length != 4) Malformed("integer length");
      FInts.emplace(key, int32_t(Dword(Bytes, data)));
    } else if (kind == ekBoolean) {
      if (length != 1) Malformed("boolean length");
      FBools.emplace(key, uint8_t(Bytes[data]));
    } else if (kind == ekString) {
      FStrings.emplace(key, std::string(Bytes.substr(data, length)));
    }
    entry = next;
  }
}

TMemoryStream* TsuiThemeFileReader::GetImage(const AnsiString& Name) const {
  auto it = FImages.find(Folded(Name));
  if (it == FImages.end()) return nullptr;
  // The same stream is handed out on each call, so it may still stand where the last user stopped
  // reading.
  it->second->SetPosition(0);
  return it->second.get();
}

int32_t TsuiThemeFileReader::GetInt(const AnsiString& Name) const {
  auto it = FInts.find(Folded(Name));
  return it == FInts.end() ? -1 : it->second;
}

bool TsuiThemeFileReader::GetBool(const AnsiString& Name) const {
  auto it = FBools.find(Folded(Name));
  return it != FBools.end() && it->second != 0;
}

AnsiString TsuiThemeFileReader::GetString(const AnsiString& Name) const {
  auto it = FStrings.find(Folded(Name));
  return it == FStrings.end() ? AnsiString() : AnsiString(it->second);
}

// ---------------------------------------------------------------------------------------------
TsuiFileThemeMgr::~TsuiFileThemeMgr() = default;

bool TsuiFileThemeMgr::LoadFromFile(const AnsiString& FileName) {
  if (!FileExists(FileName)) return false;
  std::unique_ptr<TsuiThemeFileReader> next;
  // An unreadable file leaves no reader, as the stream error says; a malformed one changes
  // nothing.
  TScopeExit drop([this] { FReader.reset(); });
  try {
    // Built apart from FReader, so the old theme stays usable until the new file has parsed
    // completely.
    next = std::make_unique<TsuiThemeFileReader>(FileName);
  } catch (const EsuiThemeFile&) {
    drop.Dismiss();
    return false;
  }
  drop.Dismiss();
  FReader = std::move(next);
  return true;
}

void TsuiFileThemeMgr::GetBitmap(int Key, TGraphic* Graphic) const {
  if (!FReader || !Graphic) return;
  if (TMemoryStream* s = FReader->GetImage(ThemeKeyName(Key))) Graphic->LoadFromStream(s);
}

bool TsuiFileThemeMgr::GetBool(int Key) const {
  return FReader && FReader->GetBool(ThemeKeyName(Key));
}

int32_t TsuiFileThemeMgr::GetInt(int Key) const {
  // Two defaults meet here: 0 without a reader, but -1 from a reader that lacks the entry.
  return FReader ? FReader->GetInt(ThemeKeyName(Key)) : 0;
}
