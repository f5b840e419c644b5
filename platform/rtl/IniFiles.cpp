#include "platform/rtl/IniFiles.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Registry_internal.h"
#include "platform/rtl/SharedFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCustomIniFile, TObject)
IMPLEMENT_CLASS(TIniFile, TCustomIniFile)
IMPLEMENT_CLASS(TMemIniFile, TCustomIniFile)

namespace detail {

// Section and key names match as the system's profile functions match them: letter case folded
// by the invariant rules, so that "DiscardNull" and "DISCARDNULL" are one key whatever the locale.
// Folding keeps the length.
static bool SameName(const AnsiString& A, const AnsiString& B) {
  return A.size() == B.size() && FoldRegName(A) == FoldRegName(B);
}

// The lines of an INI file. Entries (Key=Value inside a section) are parsed; every other line
// (comments, blank lines, lines without '=', lines before the first section) is kept as it
// was so that a rewrite changes only what was written. Sections are found through an index by
// folded name, so that reading a file of many sections takes time in proportion to its size.
class TIniData {
public:
  struct TLine {
    bool IsEntry = false;
    AnsiString Key;   // trimmed
    AnsiString Value; // trimmed
    AnsiString Raw;   // the line as read, for lines that are not entries
  };
  struct TSection {
    AnsiString Name;
    std::vector<TLine> Lines;
  };

  std::vector<AnsiString> Preamble;
  std::vector<TSection> Sections; // in the file's order

  void Clear() {
    Preamble.clear();
    Sections.clear();
    SectionIndex.clear();
  }

  void Parse(std::string_view Text) {
    Clear();
    Current = -1;
    size_t p = 0;
    while (p < Text.size()) {
      size_t start = p;
      while (p < Text.size() && Text[p] != '\r' && Text[p] != '\n') ++p;
      AddLine(AnsiString(Text.substr(start, p - start)));
      if (p < Text.size() && Text[p] == '\r') ++p;
      if (p < Text.size() && Text[p] == '\n') ++p;
    }
  }

  void AddLine(const AnsiString& Raw) {
    AnsiString t = Trim(Raw);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      if (close != AnsiString::npos) {
        AnsiString name = Trim(t.substr(1, close - 1));
        // A repeated section continues the first one of that name.
        Current = long(FindIndex(name));
        if (Current < 0) Current = long(Add(name));
        return;
      }
    }
    TLine line;
    size_t eq = t.find('=');
    if (Current >= 0 && !t.empty() && t[0] != ';' && eq != AnsiString::npos && eq > 0) {
      line.IsEntry = true;
      line.Key = TrimRight(t.substr(0, eq));
      line.Value = Trim(t.substr(eq + 1));
    } else {
      line.Raw = Raw;
    }
    if (Current >= 0) Sections[size_t(Current)].Lines.push_back(std::move(line));
    else Preamble.push_back(Raw);
  }

  AnsiString Serialize() const {
    AnsiString out;
    for (auto& l : Preamble) out += l + "\r\n";
    for (auto& s : Sections) {
      out += "[" + s.Name + "]\r\n";
      for (auto& l : s.Lines) out += (l.IsEntry ? l.Key + "=" + l.Value : l.Raw) + "\r\n";
    }
    return out;
  }

  TSection* Find(const AnsiString& Name) {
    long i = FindIndex(Name);
    return i < 0 ? nullptr : &Sections[size_t(i)];
  }

  static TLine* FindKey(TSection* S, const AnsiString& Key) {
    if (!S) return nullptr;
    for (auto& l : S->Lines)
      if (l.IsEntry && SameName(l.Key, Key)) return &l;
    return nullptr;
  }

  const AnsiString* Value(const AnsiString& Section, const AnsiString& Key) {
    TLine* l = FindKey(Find(Section), Key);
    return l ? &l->Value : nullptr;
  }

  void Write(const AnsiString& Section, const AnsiString& Key, const AnsiString& Value) {
    TSection* s = Find(Section);
    if (!s) {
      // A blank line between the last section and the new one, as editors expect.
      if (!Sections.empty()) {
        auto& last = Sections.back().Lines;
        if (last.empty() || last.back().IsEntry || !Trim(last.back().Raw).empty())
          last.push_back(TLine{});
      }
      s = &Sections[Add(Section)];
    }
    if (TLine* l = FindKey(s, Key)) {
      l->Value = Value;
      return;
    }
    // After the section's last entry, so that the blank lines and comments that close it stay
    // in front of the next section.
    size_t at = 0;
    for (size_t i = 0; i < s->Lines.size(); ++i)
      if (s->Lines[i].IsEntry) at = i + 1;
    TLine line;
    line.IsEntry = true;
    line.Key = Key;
    line.Value = Value;
    s->Lines.insert(s->Lines.begin() + long(at), std::move(line));
  }

  bool Erase(const AnsiString& Section) {
    long i = FindIndex(Section);
    if (i < 0) return false;
    Sections.erase(Sections.begin() + i);
    SectionIndex.clear();
    for (size_t k = 0; k < Sections.size(); ++k)
      SectionIndex.emplace(FoldRegName(Sections[k].Name), k);
    return true;
  }

  bool DeleteKey(const AnsiString& Section, const AnsiString& Key) {
    TSection* s = Find(Section);
    if (!s) return false;
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
      if (it->IsEntry && SameName(it->Key, Key)) {
        s->Lines.erase(it);
        return true;
      }
    return false;
  }

  void Keys(const AnsiString& Section, TStrings* Strings) {
    TStringsUpdate update(Strings);
    Strings->Clear();
    if (TSection* s = Find(Section))
      for (auto& l : s->Lines)
        if (l.IsEntry) Strings->Add(l.Key);
  }

  void SectionNames(TStrings* Strings) {
    TStringsUpdate update(Strings);
    Strings->Clear();
    for (auto& s : Sections) Strings->Add(s.Name);
  }

  void SectionValues(const AnsiString& Section, TStrings* Strings) {
    TStringsUpdate update(Strings);
    Strings->Clear();
    if (TSection* s = Find(Section))
      for (auto& l : s->Lines)
        if (l.IsEntry) Strings->Add(l.Key + "=" + l.Value);
  }

private:
  // Position in Sections of each section, by its name folded as SameName folds it.
  std::unordered_map<AnsiString, size_t> SectionIndex;
  long Current = -1; // position of the section lines are being added to while parsing; -1: none

  // -1 when there is no such section.
  long FindIndex(const AnsiString& Name) const {
    auto it = SectionIndex.find(FoldRegName(Name));
    return it == SectionIndex.end() ? -1 : long(it->second);
  }

  // A new section at the end, which must not be there yet; its position.
  size_t Add(const AnsiString& Name) {
    Sections.push_back({Name, {}});
    SectionIndex.emplace(FoldRegName(Name), Sections.size() - 1);
    return Sections.size() - 1;
  }
};

} // namespace detail

namespace {

bool HasLineBreak(const AnsiString& S) { return S.find_first_of("\r\n") != AnsiString::npos; }

// Refuses what would change the structure of the file when written.
void CheckWritable(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  auto refuse = [&](const char* What) {
    throw EIniFileException("Cannot write [" + Section + "] " + Ident + ": " + What);
  };
  if (Trim(Section).empty() || HasLineBreak(Section) || Section.find(']') != AnsiString::npos)
    refuse("invalid section name");
  AnsiString key = Trim(Ident);
  if (key.empty() || HasLineBreak(Ident) || Ident.find('=') != AnsiString::npos || key[0] == '[' ||
      key[0] == ';')
    refuse("invalid key name");
  if (HasLineBreak(Value)) refuse("the value holds a line break");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCustomIniFile

bool TCustomIniFile::SectionExists(const AnsiString& Section) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.IndexOf(Ident) >= 0;
}

Integer TCustomIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident,
                                    Integer Default) {
  // StrToIntDef takes "$" and "0x" hexadecimal as well as decimal.
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident,
                                  Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
  return StrToIntDef(ReadString(Section, Ident, ""), Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const AnsiString& Section, const AnsiString& Ident,
                                 double Default) {
  AnsiString s = ReadString(Section, Ident, "");
  double v;
  return !s.empty() && TryStrToFloat(s, v) ? v : Default;
}

void TCustomIniFile::WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

namespace {
// A stored date or time; the default when the key is missing or its text does not parse.
TDateTime ReadParsed(const AnsiString& Text, bool (*Parse)(const AnsiString&, TDateTime&),
                     TDateTime Default) {
  TDateTime v;
  return !Text.empty() && Parse(Text, v) ? v : Default;
}
} // namespace

TDateTime TCustomIniFile::ReadDate(const AnsiString& Section, const AnsiString& Ident,
                                   TDateTime Default) {
  return ReadParsed(ReadString(Section, Ident, ""), TryStrToDate, Default);
}

void TCustomIniFile::WriteDate(const AnsiString& Section, const AnsiString& Ident,
                               TDateTime Value) {
  WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const AnsiString& Section, const AnsiString& Ident,
                                       TDateTime Default) {
  return ReadParsed(ReadString(Section, Ident, ""), TryStrToDateTime, Default);
}

void TCustomIniFile::WriteDateTime(const AnsiString& Section, const AnsiString& Ident,
                                   TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const AnsiString& Section, const AnsiString& Ident,
                                   TDateTime Default) {
  return ReadParsed(ReadString(Section, Ident, ""), TryStrToTime, Default);
}

void TCustomIniFile::WriteTime(const AnsiString& Section, const AnsiString& Ident,
                               TDateTime Value) {
  WriteString(Section, Ident, TimeToStr(Value));
}

int TCustomIniFile::ReadBinaryStream(const AnsiString& Section, const AnsiString& Name,
                                     TStream* Value) {
  AnsiString text = ReadString(Section, Name, "");
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = hex(text[i]), lo = hex(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes += char(hi * 16 + lo);
  }
  if (bytes.empty()) return 0;
  Int64 pos = Value->Position();
  Value->WriteBuffer(bytes.data(), Integer(bytes.size()));
  Value->SetPosition(pos);
  return int(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const AnsiString& Section, const AnsiString& Name,
                                       TStream* Value) {
  static const char digits[] = "0123456789ABCDEF";
  Int64 count = Value->Size() - Value->Position();
  std::string bytes(size_t(count > 0 ? count : 0), '\0');
  if (!bytes.empty()) Value->ReadBuffer(bytes.data(), Integer(bytes.size()));
  AnsiString text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  WriteString(Section, Name, text);
}

// ---------------------------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const AnsiString& FileName)
    : TCustomIniFile(FileName), FData(std::make_unique<detail::TIniData>()) {}

TIniFile::~TIniFile() = default;

void TIniFile::Refresh() {
  TFileStamp now = FileStampOf(FFileName);
  if (FLoaded && now == FStamp) return;
  detail::TIniData data;
  if (now.Exists) {
    // A file that cannot be read (or is no regular file) reads as empty, as with the system's
    // profile functions.
    try {
      TSharedFileContent content = ReadSharedFile(FFileName);
      data.Parse(content.Bytes);
      now = content.Stamp;
    } catch (const EFOpenError&) {
      data.Clear();
    }
  }
  *FData = std::move(data);
  FStamp = now;
  FLoaded = true;
}

template <class F> void TIniFile::Change(F&& Fn) {
  try {
    // The file is read again under the lock: what memory holds may miss another program's
    // latest write, and writing it back would undo that write.
    TSharedFileUpdate file(FFileName);
    detail::TIniData data;
    data.Parse(file.Read().Bytes);
    if (Fn(data)) file.Replace(data.Serialize(), true);
    *FData = std::move(data);
    FStamp = file.Stamp();
    FLoaded = true;
  } catch (const EFileStreamError& e) {
    FLoaded = false; // read the file again next time
    throw EIniFileException("Unable to write to " + FFileName + ": " + e.Message());
  }
}

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                const AnsiString& Default) {
  Refresh();
  const AnsiString* v = FData->Value(Section, Ident);
  if (!v) return Default;
  // The system's profile functions drop one pair of enclosing quotes.
  if (v->size() >= 2 && (v->front() == '"' || v->front() == '\'') && v->back() == v->front())
    return v->substr(1, v->size() - 2);
  return *v;
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident,
                           const AnsiString& Value) {
  CheckWritable(Section, Ident, Value);
  Change([&](detail::TIniData& Data) {
    Data.Write(Trim(Section), Trim(Ident), Value);
    return true;
  });
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  Refresh();
  FData->Keys(Section, Strings);
}

void TIniFile::ReadSections(TStrings* Strings) {
  Refresh();
  FData->SectionNames(Strings);
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  Refresh();
  FData->SectionValues(Section, Strings);
}

void TIniFile::EraseSection(const AnsiString& Section) {
  Refresh();
  if (!FData->Find(Section)) return; // nothing to erase: no need for the lock
  Change([&](detail::TIniData& Data) { return Data.Erase(Section); });
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  Refresh();
  if (!FData->Value(Section, Ident)) return;
  Change([&](detail::TIniData& Data) { return Data.DeleteKey(Section, Ident); });
}

bool TIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  Refresh();
  return FData->Value(Section, Ident) != nullptr;
}

void TIniFile::UpdateFile() {
  // Every write is on disk already.
}

// ---------------------------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const AnsiString& FileName)
    : TCustomIniFile(FileName), FData(std::make_unique<detail::TIniData>()) {
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues() {
  detail::TIniData data;
  data.Parse(ReadSharedFile(FFileName).Bytes);
  *FData = std::move(data);
}

AnsiString TMemIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                   const AnsiString& Default) {
  const AnsiString* v = FData->Value(Section, Ident);
  return v ? *v : Default;
}

void TMemIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident,
                              const AnsiString& Value) {
  CheckWritable(Section, Ident, Value);
  FData->Write(Trim(Section), Trim(Ident), Value);
}

void TMemIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  FData->Keys(Section, Strings);
}

void TMemIniFile::ReadSections(TStrings* Strings) { FData->SectionNames(Strings); }

void TMemIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  FData->SectionValues(Section, Strings);
}

void TMemIniFile::EraseSection(const AnsiString& Section) { FData->Erase(Section); }

void TMemIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  FData->DeleteKey(Section, Ident);
}

void TMemIniFile::UpdateFile() {
  try {
    // The whole file is this object's content: nothing is read back, but the lock keeps the
    // replacement from falling in the middle of a TIniFile's change.
    TSharedFileUpdate file(FFileName);
    file.Replace(FData->Serialize(), true);
  } catch (const EFileStreamError& e) {
    throw EIniFileException("Unable to write to " + FFileName + ": " + e.Message());
  }
}

bool TMemIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  return FData->Value(Section, Ident) != nullptr;
}

void TMemIniFile::Clear() { FData->Clear(); }

void TMemIniFile::GetStrings(TStrings* List) { List->SetText(FData->Serialize()); }

void TMemIniFile::SetStrings(TStrings* List) { FData->Parse(List->Text()); }

void TMemIniFile::Rename(const AnsiString& FileName, bool Reload) {
  FFileName = FileName;
  if (Reload) LoadValues();
}
