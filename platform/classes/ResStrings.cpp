/*
 * Answers program texts and holds program resources in two separate process-wide stores, each
 * behind its own lock. A text read looks for an override under the lock, then asks gettext outside
 * it and ends with the default text, so overrides and domains can change while other threads read.
 * Changes to either raise a shared counter that readers of derived texts can compare. A resource
 * is copied into a table keyed by kind and by name or number, and the streams layer is given a
 * view of that same copy.
 */
#include "platform/classes/ResStrings.h"

#include <libintl.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {
struct TextState {
  std::mutex Lock;
  // Keyed by the address of the record, so two records with the same key or text stay separate.
  std::unordered_map<const TResStringRec*, AnsiString> Overrides;
  std::vector<AnsiString> Domains;
};
// Raised while the lock of TextState is held but read without it, hence atomic.
std::atomic<UInt64> GResourceTextsGeneration{0};

TextState& Texts() {
  static TextState s;
  return s;
}

// A translation from one domain, or nothing when the catalogue lacks it (dgettext then
// returns its argument itself).
bool Translate(const char* Domain, const char* MsgId, AnsiString& Out) {
  const char* t = dgettext(Domain, MsgId);
  // A catalogue entry equal to its message id also counts as missing, so the search goes on to the
  // next domain.
  if (t == MsgId || !t || std::strcmp(t, MsgId) == 0) return false;
  Out = Utf8ToCp1254(t);
  return true;
}
} // namespace

AnsiString LoadResString(const TResStringRec* Rec) {
  auto& s = Texts();
  std::vector<AnsiString> domains;
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    auto it = s.Overrides.find(Rec);
    if (it != s.Overrides.end()) return it->second;
    // Copied so that the catalogue lookups below run without the lock.
    domains = s.Domains;
  }
  AnsiString out;
  if (Rec->Domain) {
    // A record that names a domain does not fall back to the registered ones.
    if (Translate(Rec->Domain, Rec->DefaultText, out)) return out;
  } else {
    for (const AnsiString& d : domains)
      if (Translate(d.c_str(), Rec->DefaultText, out)) return out;
  }
  return Utf8ToCp1254(Rec->DefaultText);
}

void SetResourceString(const TResStringRec* Rec, const AnsiString& Text) {
  auto& s = Texts();
  std::lock_guard<std::mutex> lock(s.Lock);
  s.Overrides[Rec] = Text;
  ++GResourceTextsGeneration;
}

bool FindResourceStringOverride(const TResStringRec* Rec, AnsiString& Text) {
  auto& s = Texts();
  std::lock_guard<std::mutex> lock(s.Lock);
  auto it = s.Overrides.find(Rec);
  if (it == s.Overrides.end()) return false;
  Text = it->second;
  return true;
}

void RemoveResourceString(const TResStringRec* Rec) {
  auto& s = Texts();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (s.Overrides.erase(Rec) > 0) ++GResourceTextsGeneration;
}

UInt64 ResourceTextsGeneration() { return GResourceTextsGeneration.load(); }

void RegisterTextDomain(const AnsiString& Domain, const AnsiString& Directory) {
  std::string dir = Cp1254ToUtf8(Directory);
  // Binding comes before the list is touched, so a failed binding adds no domain.
  if (!bindtextdomain(Domain.c_str(), dir.c_str()) ||
      !bind_textdomain_codeset(Domain.c_str(), "UTF-8"))
    throw EOSError("Cannot bind text domain " + Domain + ": " + std::strerror(errno));
  auto& s = Texts();
  std::lock_guard<std::mutex> lock(s.Lock);
  for (const AnsiString& d : s.Domains)
    if (d == Domain) return;
  s.Domains.push_back(Domain);
  ++GResourceTextsGeneration;
}

// ---------------------------------------------------------------------------------------------
// Resource table

namespace {
// The module handle is the address of a private object: unique, never a small integer.
char ModuleAnchor;

struct ResKey {
  TResourceKind Kind;
  AnsiString Name; // upper-cased ASCII; empty for numbered ones
  int Id;
  bool operator<(const ResKey& o) const {
    if (Kind != o.Kind) return Kind < o.Kind;
    if (Id != o.Id) return Id < o.Id;
    return Name < o.Name;
  }
};
ResKey KeyOf(TResourceKind Kind, const TResourceName& N) {
  // Named resources carry Id -1 and numbered ones an empty name: "MainIcon" becomes MAINICON with
  // -1, and 7 becomes an empty name with 7.
  ResKey k{Kind, N.Name, N.Name.empty() ? N.Id : -1};
  for (char& c : k.Name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return k;
}
struct ResTable {
  std::mutex Lock;
  std::map<ResKey, std::unique_ptr<std::string>> Items;
};
// Built on first use because USE_FORM_RESOURCE registers during static initialisation, possibly
// before the globals of this file are ready.
ResTable& Resources() {
  static ResTable t;
  return t;
}
} // namespace

const HINSTANCE HInstance = reinterpret_cast<HINSTANCE>(&ModuleAnchor);

void RegisterResource(TResourceKind Kind, const TResourceName& Name, std::string_view Bytes) {
  // Indexed by TResourceKind, so the order must follow that enumeration.
  static const char* const TypeNames[] = {"BITMAP", "CURSOR", "ICON", "RCDATA", "STRING"};
  auto& t = Resources();
  std::lock_guard<std::mutex> lock(t.Lock);
  // A new slot starts null; if a later step throws, FindResourceData reports it as absent.
  auto& slot = t.Items[KeyOf(Kind, Name)];
  auto bytes = std::make_unique<std::string>(Bytes);
  // The streams layer keeps a view: point it at the new copy before the old one goes.
  AnsiString streamName = Name.Name;
  if (streamName.empty()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%d", Name.Id);
    streamName = buf;
  }
  ::RegisterResource(streamName, TypeNames[Kind], *bytes);
  slot = std::move(bytes);
}

const std::string* FindResourceData(HINSTANCE Instance, TResourceKind Kind,
                                    const TResourceName& Name) {
  if (Instance != HInstance) return nullptr;
  auto& t = Resources();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Items.find(KeyOf(Kind, Name));
  return it == t.Items.end() ? nullptr : it->second.get();
}

const std::string& LoadResourceData(HINSTANCE Instance, TResourceKind Kind,
                                    const TResourceName& Name) {
  const std::string* d = FindResourceData(Instance, Kind, Name);
  if (!d)
    throw EResNotFound("Resource " + (Name.Name.empty() ? std::to_string(Name.Id) : Name.Name) +
                       " not found");
  return *d;
}
