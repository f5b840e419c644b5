/*
 * Keeps a registry-like tree of keys and typed values in one text file per program name, under the
 * user's configuration directory. TRegistry objects with the same path share a TRegStore, whose
 * Lock must be held around any use of its tree. Reads get the tree from Tree(), which parses the
 * file again when its stamp has changed; writes go through Update(), which reads the file afresh,
 * changes that copy and replaces the file. An open key is just a path, looked up from its root
 * again on each access, so a key deleted elsewhere is simply not found. TRegIniFile lays sections
 * over this by opening a sub key for one call and then going back.
 */
#include "platform/rtl/Registry.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <set>

#include "platform/rtl/Registry_internal.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SharedFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS_FACTORY(TRegistry, TObject)
IMPLEMENT_CLASS(TRegIniFile, TRegistry)

namespace {

// Read in both directions: the parser turns names into handles, the serializer handles into names.
// ValidRoot also uses it, so a root key missing from this table cannot be opened.
const std::pair<HKEY, const char*> RootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

// A value whose type is not listed here is saved as "binary" and therefore has type REG_BINARY
// once the file is read again.
const std::pair<DWORD, const char*> TypeNames[] = {
    {REG_SZ, "sz"},         {REG_EXPAND_SZ, "expand_sz"}, {REG_DWORD, "dword"},
    {REG_BINARY, "binary"}, {REG_MULTI_SZ, "multi_sz"},
};

// Puts Arg in place of the first "%s" in Fmt; a "%s" inside Arg itself is left alone.
[[noreturn]] void RegError(const char* Fmt, const AnsiString& Arg) {
  AnsiString m = Fmt;
  size_t p = m.find("%s");
  if (p != AnsiString::npos) m.replace(p, 2, Arg);
  throw ERegistryException(m);
}

// ---------------------------------------------------------------------------------------------
// Text form

void AppendQuoted(std::string& Out, std::string_view S) {
  static const char hex[] = "0123456789abcdef";
  Out += '"';
  // The loop variable is unsigned so that bytes from 0x80 up do not turn negative, which would
  // make them pass the c < 0x20 test and index hex out of range.
  for (unsigned char c : S) {
    if (c == '"' || c == '\\') {
      Out += '\\';
      Out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      // Exactly two digits, as Quoted expects: a tab becomes \x09. Escaping line ends this way
      // keeps each key or value on one line, which the parser relies on.
      Out += "\\x";
      Out += hex[c >> 4];
      Out += hex[c & 15];
    } else {
      Out += char(c);
    }
  }
  Out += '"';
}

// Reads the text form line by line. NextLine sets FLine, then Word, Quoted and More move FCol
// along it. An object serves for one Parse, as the position and the seen keys are not reset.
class TStoreParser {
public:
  TStoreParser(std::string_view Text, const AnsiString& FileName)
      : FText(Text), FFileName(FileName) {}

  detail::TRegTree Parse() {
    detail::TRegTree tree;
    // An empty text is an empty store and needs no header.
    if (FText.empty()) return tree;
    NextLine();
    if (FLine != "REGSTORE 1") Fail(1, "not a registry store (no \"REGSTORE 1\" header)");
    detail::TRegNode* current = nullptr;
    while (FPos < FText.size()) {
      NextLine();
      // NextLine leaves FCol where the previous line ended, so it has to be set back here.
      FCol = 0;
      SkipBlanks();
      if (FCol >= FLine.size() || FLine[FCol] == '#') continue;
      std::string word = Word();
      if (word == "key") {
        std::string root = Word();
        HKEY h = 0;
        for (auto& [k, n] : RootNames)
          if (root == n) h = k;
        if (!h) Fail(FTokenCol, "unknown root key \"" + root + "\"");
        // The root node is made if absent. A key line with no quoted names stands for the root key
        // itself, and the values after it go there.
        detail::TRegNode* node = &tree[h];
        bool created = false;
        size_t depth = 0;
        // One quoted string for each level, with missing levels made on the way: "Software" "App"
        // leads to Software\App even when Software has no line of its own.
        while (More()) {
          AnsiString name = Quoted();
          if (name.empty() || name.find('\\') != AnsiString::npos)
            Fail(FTokenCol, "invalid key name");
          // Refused before the key is made: the tree never holds a deeper path.
          if (++depth > detail::MaxKeyDepth)
            Fail(FTokenCol,
                 "key path deeper than " + std::to_string(detail::MaxKeyDepth) + " levels");
          // The map is keyed by the folded name, so names differing only in case meet in one node,
          // which keeps the spelling seen first.
          auto& slot = node->Keys[detail::FoldRegName(name)];
          if (!slot) {
            slot = std::make_unique<detail::TRegNode>();
            slot->Name = name;
            created = true;
          }
          node = slot.get();
        }
        // A key may exist already because a deeper line made it as a parent. After a line for "A"
        // "B", a first line for "A" finds the node but is accepted, since only B was marked as
        // seen; a second line for "A" fails.
        if (!created && !FSeenKeys.insert(node).second) Fail(1, "key listed twice");
        FSeenKeys.insert(node);
        current = node;
      } else if (word == "value") {
        if (!current) Fail(1, "value before any key");
        detail::TRegValue v;
        v.Name = Quoted();
        std::string type = Word();
        // REG_NONE stays when the word matches no type name and leads to the default case below.
        v.Type = REG_NONE;
        for (auto& [t, n] : TypeNames)
          if (type == n) v.Type = t;
        size_t typeCol = FTokenCol;
        switch (v.Type) {
        case REG_SZ:
        // The file holds the text without its closing NUL and the data holds it: "ab" becomes
        // three bytes.
        case REG_EXPAND_SZ: v.Data = Quoted() + '\0'; break;
        case REG_DWORD: {
          std::string digits = Word();
          // 4294967295 has ten digits. With no more than ten, the sum cannot overflow 64 bits, so
          // the range check can wait until after the loop.
          if (digits.empty() || digits.size() > 10) Fail(FTokenCol, "invalid DWORD");
          uint64_t n = 0;
          for (char c : digits) {
            if (c < '0' || c > '9') Fail(FTokenCol, "invalid DWORD");
            n = n * 10 + uint64_t(c - '0');
          }
          if (n > 0xFFFFFFFFu) Fail(FTokenCol, "DWORD out of range");
          // Lowest byte first: 258 becomes the bytes 02 01 00 00. ReadInteger and SerializeValue
          // put them together in the same order.
          for (int i = 0; i < 4; ++i) v.Data += char((n >> (8 * i)) & 0xFF);
          break;
        }
        case REG_BINARY: {
          AnsiString hex = Quoted();
          if (hex.size() % 2) Fail(FTokenCol, "odd number of hexadecimal digits");
          for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) Fail(FTokenCol, "invalid hexadecimal digit");
            v.Data += char(hi * 16 + lo);
          }
          break;
        }
        case REG_MULTI_SZ:
          while (More()) {
            AnsiString s = Quoted();
            // An empty string would look like the end of the list when the data is walked later.
            if (s.empty() || s.find('\0') != AnsiString::npos)
              Fail(FTokenCol, "empty string or NUL in a multi-string");
            v.Data += s + '\0';
          }
          // One more NUL closes the list: "a" "b" becomes a, NUL, b, NUL, NUL, and an empty list
          // is a single NUL.
          v.Data += '\0';
          break;
        default: Fail(typeCol, "unknown value type \"" + type + "\"");
        }
        // Copied first because v is moved into AddValue, even when AddValue refuses it, and the
        // message still needs the name.
        AnsiString name = v.Name;
        if (!current->AddValue(std::move(v)))
          Fail(1, "value \"" + Cp1254ToUtf8(name) + "\" listed twice");
      } else {
        Fail(1, "expected \"key\" or \"value\"");
      }
      if (More()) Fail(FCol + 1, "unexpected text at the end of the line");
    }
    return tree;
  }

private:
  // A view of the caller's text, as FLine is too, so that text must outlive the parser.
  std::string_view FText;
  AnsiString FFileName;
  size_t FPos = 0;    // start of the next line in FText
  size_t FLineNo = 0; // 1-based number of FLine
  std::string_view FLine;
  size_t FCol = 0;      // 0-based position in FLine
  size_t FTokenCol = 0; // 1-based column where the last word or string began
  // Keys that have had a line of their own, as opposed to those that so far exist only as parents
  // of others.
  std::set<detail::TRegNode*> FSeenKeys;

  void NextLine() {
    size_t end = FText.find('\n', FPos);
    // The last line may lack its line end. FPos then goes past the end of the text, which stops
    // the loop in Parse.
    if (end == std::string_view::npos) end = FText.size();
    FLine = FText.substr(FPos, end - FPos);
    // Lines ending in CR LF are accepted as well.
    if (!FLine.empty() && FLine.back() == '\r') FLine.remove_suffix(1);
    FPos = end + 1;
    ++FLineNo;
  }

  // Col counts from 1 while FCol counts from 0, hence the FCol + 1 in many calls. What is taken as
  // UTF-8, so names from the file have to be converted before they go into it.
  [[noreturn]] void Fail(size_t Col, const std::string& What) {
    throw ERegistryException("Registry store " + FFileName + ", line " + std::to_string(FLineNo) +
                             ", column " + std::to_string(Col) + ": " + Utf8ToCp1254(What));
  }

  void SkipBlanks() {
    while (FCol < FLine.size() && (FLine[FCol] == ' ' || FLine[FCol] == '\t')) ++FCol;
  }

  // Moves FCol past blanks as a side effect, so blanks at the end of a line do not count as more
  // text.
  bool More() {
    SkipBlanks();
    return FCol < FLine.size();
  }

  std::string Word() {
    SkipBlanks();
    size_t start = FCol;
    FTokenCol = start + 1;
    while (FCol < FLine.size() &&
           (isalnum(static_cast<unsigned char>(FLine[FCol])) || FLine[FCol] == '_'))
      ++FCol;
    // A word holds letters, digits and underscores only, so a dword written as -5 fails here at
    // the minus sign.
    if (start == FCol) Fail(FCol + 1, "expected a word");
    return std::string(FLine.substr(start, FCol - start));
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // The reverse of AppendQuoted: returns the string without its quotes and with the escapes
  // resolved, leaving FCol just after the closing quote.
  AnsiString Quoted() {
    SkipBlanks();
    if (FCol >= FLine.size() || FLine[FCol] != '"') Fail(FCol + 1, "expected a quoted string");
    FTokenCol = FCol + 1;
    ++FCol;
    AnsiString s;
    for (;;) {
      if (FCol >= FLine.size()) Fail(FCol + 1, "unterminated string");
      unsigned char c = static_cast<unsigned char>(FLine[FCol++]);
      if (c == '"') break;
      // FCol has already moved past the character, so it equals that character's column counted
      // from 1 and needs no + 1.
      if (c < 0x20 || c == 0x7F) Fail(FCol, "control character in a string");
      if (c != '\\') {
        s += char(c);
        continue;
      }
      if (FCol >= FLine.size()) Fail(FCol + 1, "unterminated string");
      char e = FLine[FCol++];
      // Three escapes exist: \\, \" and \x with two hexadecimal digits, so \x41 gives A. The
      // length test comes before the digits are looked at, so a string cut off after \x is not
      // read past its end.
      if (e == '\\' || e == '"') {
        s += e;
      } else if (e == 'x' && FCol + 2 <= FLine.size() && HexDigit(FLine[FCol]) >= 0 &&
                 HexDigit(FLine[FCol + 1]) >= 0) {
        s += char(HexDigit(FLine[FCol]) * 16 + HexDigit(FLine[FCol + 1]));
        FCol += 2;
      } else {
        Fail(FCol - 1, "invalid escape in a string"); // the column of the backslash
      }
    }
    return s;
  }
};

void SerializeValue(std::string& Out, const detail::TRegValue& v) {
  Out += "value ";
  AppendQuoted(Out, v.Name);
  // The fallback goes with the default case of the switch: a type without a name is written as
  // hexadecimal digits under "binary".
  const char* type = "binary";
  for (auto& [t, n] : TypeNames)
    if (t == v.Type) type = n;
  Out += ' ';
  Out += type;
  Out += ' ';
  switch (v.Type) {
  case REG_SZ:
  case REG_EXPAND_SZ: {
    std::string_view s = v.Data;
    // Takes off the one NUL that the parser puts back. Data stored without a closing NUL has one
    // after the next reading.
    if (!s.empty() && s.back() == '\0') s.remove_suffix(1);
    AppendQuoted(Out, s);
    break;
  }
  case REG_DWORD: {
    // Missing bytes count as zero and bytes after the fourth are ignored, so data of any length
    // gives a number the parser accepts.
    uint32_t n = 0;
    for (size_t i = 0; i < 4 && i < v.Data.size(); ++i)
      n |= uint32_t(static_cast<unsigned char>(v.Data[i])) << (8 * i);
    Out += std::to_string(n);
    break;
  }
  case REG_MULTI_SZ: {
    size_t p = 0;
    bool first = true;
    // Stops at the first empty string, which is the end of the list, so an empty string is never
    // written out for the parser to refuse.
    while (p < v.Data.size() && v.Data[p] != '\0') {
      size_t e = v.Data.find('\0', p);
      if (e == std::string::npos) e = v.Data.size();
      if (!first) Out += ' ';
      first = false;
      AppendQuoted(Out, std::string_view(v.Data).substr(p, e - p));
      p = e + 1;
    }
    break;
  }
  default: {
    static const char hex[] = "0123456789abcdef";
    std::string h;
    for (unsigned char c : v.Data) {
      h += hex[c >> 4];
      h += hex[c & 15];
    }
    AppendQuoted(Out, h);
  }
  }
  Out += '\n';
}

// Writes Root and the keys under it, parents before their sub keys in name order. A key with
// sub keys but no values gets no line of its own (the sub keys' lines make it when read): a deep
// chain of keys then costs one line, not one line a level. Walks with a stack of its own, not
// by recursion.
void SerializeKeys(std::string& Out, const std::string& RootLine, const detail::TRegNode& Root) {
  struct TPending {
    const detail::TRegNode* Node;
    std::string Line; // "key <root> <quoted names>"
  };
  std::vector<TPending> pending;
  pending.push_back({&Root, RootLine});
  while (!pending.empty()) {
    // Taken out of the vector, not referred to: the push_back calls below may move the vector's
    // contents while p.Line is still in use.
    TPending p = std::move(pending.back());
    pending.pop_back();
    const detail::TRegNode& node = *p.Node;
    // A key with neither values nor sub keys still gets a line, or it would be gone after the next
    // reading.
    if (!node.Values().empty() || node.Keys.empty()) {
      Out += p.Line;
      Out += '\n';
      for (auto& v : node.Values()) SerializeValue(Out, v);
    }
    // Pushed in reverse because the last one pushed is taken first: with sub keys A and B, B goes
    // on first, so A and everything under it is written before B.
    for (auto it = node.Keys.rbegin(); it != node.Keys.rend(); ++it) {
      std::string line = p.Line + " ";
      AppendQuoted(line, it->second->Name);
      pending.push_back({it->second.get(), std::move(line)});
    }
  }
}

} // namespace

namespace detail {

// Collects the whole subtree in a vector on the heap, so the stack needed does not grow with the
// depth of the keys.
TRegNode::~TRegNode() {
  // Each node taken off is left without sub keys before it is freed, so no destructor recurses.
  std::vector<std::unique_ptr<TRegNode>> pending;
  for (auto& [folded, child] : Keys) pending.push_back(std::move(child));
  Keys.clear();
  while (!pending.empty()) {
    std::unique_ptr<TRegNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& [folded, child] : node->Keys) pending.push_back(std::move(child));
    node->Keys.clear();
  }
}

// The pointer leads into FValues, so adding or deleting a value can make it invalid.
TRegValue* TRegNode::FindValue(const AnsiString& Name) {
  auto it = FValueIndex.find(FoldRegName(Name));
  return it == FValueIndex.end() ? nullptr : &FValues[it->second];
}

bool TRegNode::AddValue(TRegValue Value) {
  // The index entry holds the position the value is about to take, which is why it is made before
  // the push_back. A name already there, whatever its case, changes nothing and gives false.
  if (!FValueIndex.emplace(FoldRegName(Value.Name), FValues.size()).second) return false;
  FValues.push_back(std::move(Value));
  return true;
}

bool TRegNode::DeleteValue(const AnsiString& Name) {
  auto it = FValueIndex.find(FoldRegName(Name));
  if (it == FValueIndex.end()) return false;
  // Kept aside because erasing the index entry makes the iterator invalid.
  size_t at = it->second;
  FValueIndex.erase(it);
  FValues.erase(FValues.begin() + long(at));
  // Values behind the deleted one move up by one: deleting b from a, b, c turns c's position 2
  // into 1. Skipping this would leave the index pointing at the wrong values.
  for (auto& [folded, position] : FValueIndex)
    if (position > at) --position;
  return true;
}

// Gives the upper-case form of a name in code page 1254; names with equal folded forms are the
// same key or value.
AnsiString FoldRegName(const AnsiString& Name) {
  AnsiString r = Name;
  for (auto& ch : r) {
    auto c = static_cast<unsigned char>(ch);
    // Both i and dotless i (0xFD) become I, so the 0xFD test must come before the range below it,
    // which would give 0xDD, the dotted capital. That letter is not folded and stays distinct from
    // I. In the range, 0xE7 becomes 0xC7, while the division sign 0xF7 is left out because it is
    // no letter.
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    else if (c == 0xFD) // dotless i
      c = 'I';
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c = c - 0x20;
    else if (c == 0x9A || c == 0x9C) c = c - 0x10;
    else if (c == 0xFF) c = 0x9F;
    ch = char(c);
  }
  return r;
}

TRegTree ParseRegistryStore(std::string_view Text, const AnsiString& FileName) {
  return TStoreParser(Text, FileName).Parse();
}

std::string SerializeRegistryStore(const TRegTree& Tree) {
  std::string out = "REGSTORE 1\n";
  for (auto& [h, node] : Tree) {
    const char* name = nullptr;
    for (auto& [k, n] : RootNames)
      if (k == h) name = n;
    // A root key with no name in the table has no text form and is left out.
    if (name) SerializeKeys(out, std::string("key ") + name, node);
  }
  return out;
}

// One store file, shared by every TRegistry of the process that works on it.
class TRegStore {
public:
  explicit TRegStore(AnsiString FileName) : FFileName(std::move(FileName)) {}
  // Taken by the callers, not by the methods here. It is not recursive, so code that holds it must
  // not call a TRegistry method that locks the same store. Node pointers from the tree are to be
  // used only while it is held, and not after the next Tree or Update.
  std::mutex Lock;

  // With Lock held: the tree as the file holds it now.
  TRegTree& Tree() {
    Refresh();
    return FTree;
  }

  // With Lock held: runs Change(TRegTree&) on the tree as the file holds it, read again under the
  // file's lock so that no other program writes in between; replaces the file when Change
  // returns true. An exception from Change, the reading or the writing leaves the file as it was.
  template <class F> void Update(F&& Change) {
    FLoaded = false; // until the end: on failure the tree is read from the file next time
    // Declared outside the try block so that it lives until Update ends: reading, changing and
    // replacing all go through this one object.
    std::unique_ptr<TSharedFileUpdate> file;
    try {
      AnsiString dir = FFileName.substr(0, FFileName.find_last_of('/'));
      if (!dir.empty() && !ForceDirectories(dir))
        throw EFCreateError("Cannot create directory \"" + dir + "\"");
      file = std::make_unique<TSharedFileUpdate>(FFileName);
    } catch (const Exception& e) {
      throw ERegistryException("Unable to write the registry store " + FFileName + ": " +
                               e.Message());
    }
    TSharedFileContent now;
    try {
      now = file->Read();
    } catch (const EFOpenError& e) {
      throw ERegistryException("Cannot read the registry store: " + e.Message());
    }
    TRegTree tree = ParseRegistryStore(now.Bytes, FFileName); // a malformed file raises here
    // Change must leave the tree alone when it returns false: the tree is kept below in either
    // case, and FTree would otherwise hold something the file does not.
    if (Change(tree)) {
      try {
        // Not durable: the store is rewritten on every single value written (a dialog saves
        // dozens in a row), and waiting for the disk each time would cost a good part of a
        // second. The rename still shows other programs the old store or the new one, never a
        // part.
        file->Replace(SerializeRegistryStore(tree), false);
      } catch (const Exception& e) {
        throw ERegistryException("Unable to write the registry store " + FFileName + ": " +
                                 e.Message());
      }
    }
    FTree = std::move(tree);
    // Asked for after Replace, so that it belongs to the version now in FTree. An older stamp
    // would make the next Refresh parse the file again.
    FStamp = file->Stamp();
    FLoaded = true;
  }

  const AnsiString& FileName() const { return FFileName; }

private:
  AnsiString FFileName;
  TRegTree FTree;
  TFileStamp FStamp; // of the version FTree holds
  bool FLoaded = false;

  void Refresh() {
    TFileStamp now = FileStampOf(FFileName);
    // An unchanged stamp saves reading and parsing, so a run of reads parses the file once.
    if (FLoaded && now == FStamp) return;
    TSharedFileContent content;
    try {
      content = ReadSharedFile(FFileName);
    } catch (const EFOpenError& e) {
      throw ERegistryException("Cannot read the registry store: " + e.Message());
    }
    // A malformed file raises here, before anything of the current tree changes.
    FTree = ParseRegistryStore(content.Bytes, FFileName);
    // The stamp that came with the bytes, not the one in now: the file may have been replaced
    // between the two calls.
    FStamp = content.Stamp;
    FLoaded = true;
  }
};

} // namespace detail

namespace {

AnsiString StorePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Used only when it is an absolute path; a relative one would make the store depend on the
  // current directory.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // Without HOME, the directory comes from the user database, and as a last resort it is /tmp.
    if (!home || !*home) {
      struct passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  std::string program = SystemFileName(ParamStr(0));
  // The name after the last slash, or all of it when there is none, as npos + 1 is 0. /opt/a/shop
  // gives shop.registry, so programs with the same file name share a store.
  program = program.substr(program.find_last_of('/') + 1);
  if (program.empty()) program = "program";
  return Utf8ToCp1254(base + "/" + program + ".registry");
}

// Gives the one store of the process for Path. Two stores for one file would have separate locks
// and trees, so users of the same path have to come through here.
std::shared_ptr<detail::TRegStore> StoreFor(const AnsiString& Path) {
  static std::mutex lock;
  // Never freed, so the map still exists when a static object is destroyed at exit. The weak
  // pointers let a store go with its last TRegistry; the next request then makes a new one.
  static auto* stores = new std::map<AnsiString, std::weak_ptr<detail::TRegStore>>;
  std::lock_guard g(lock);
  auto& w = (*stores)[Path];
  auto s = w.lock();
  if (!s) {
    s = std::make_shared<detail::TRegStore>(Path);
    w = s;
  }
  return s;
}

// Splits a key path at '\'; false for an empty component.
bool SplitPath(const AnsiString& Path, std::vector<AnsiString>& Parts) {
  Parts.clear();
  // The empty path is valid and has no parts: it stands for the root key itself.
  if (Path.empty()) return true;
  size_t p = 0;
  for (;;) {
    size_t e = Path.find('\\', p);
    AnsiString part = Path.substr(p, e == AnsiString::npos ? AnsiString::npos : e - p);
    if (part.empty()) return false;
    Parts.push_back(part);
    if (e == AnsiString::npos) return true;
    p = e + 1;
  }
}

bool ValidRoot(HKEY Root) {
  for (auto& [k, n] : RootNames)
    if (k == Root) return true;
  return false;
}

// Splits a key path that is to be opened or created: false for an empty component;
// ERegistryException for a path deeper than a key can be.
bool SplitPathToOpen(const AnsiString& Path, std::vector<AnsiString>& Parts, const char* Verb) {
  if (!SplitPath(Path, Parts)) return false;
  if (Parts.size() > detail::MaxKeyDepth)
    throw ERegistryException(AnsiString("Failed to ") + Verb + " key: the path is deeper than " +
                             std::to_string(detail::MaxKeyDepth) + " levels");
  return true;
}

// Nullptr when the key is absent and not created, or the path is invalid or too deep.
detail::TRegNode* FindNode(detail::TRegTree& Tree, HKEY Root, const AnsiString& Path, bool Create,
                           bool* Created = nullptr) {
  std::vector<AnsiString> parts;
  if (!ValidRoot(Root) || !SplitPath(Path, parts) || parts.size() > detail::MaxKeyDepth)
    return nullptr;
  // Adds the root node even in a plain search, so opening a root key works on an empty store.
  detail::TRegNode* node = &Tree[Root]; // root keys always exist
  for (auto& part : parts) {
    AnsiString folded = detail::FoldRegName(part);
    auto it = node->Keys.find(folded);
    if (it != node->Keys.end()) {
      node = it->second.get();
      continue;
    }
    if (!Create) return nullptr;
    auto& slot = node->Keys[folded];
    slot = std::make_unique<detail::TRegNode>();
    // The folded name finds the key; the spelling given by whoever made it is what GetKeyNames
    // shows.
    slot->Name = part;
    // Set only when a level is made and never cleared, so the caller has to start it at false.
    if (Created) *Created = true;
    node = slot.get();
  }
  return node;
}

// The numbers are mere marks of an open key, where 0 means none. The key itself is found through
// FCurrentPath.
std::atomic<HKEY> gNextKeyHandle{0x1000};

} // namespace

// ---------------------------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry() : FStore(StoreFor(StorePath())) {}

TRegistry::TRegistry(DWORD AAccess) : TRegistry() { FAccess = AAccess; }

TRegistry::~TRegistry() = default;

AnsiString TRegistry::StoreFileName() const { return FStore->FileName(); }

void TRegistry::SetRootKey(HKEY Value) {
  if (FRootKey == Value) return;
  // The current path belongs to the old root key and would name some other key under the new one.
  CloseKey();
  FRootKey = Value;
}

// Turns Key into a path from the root key, without a leading or trailing backslash. With
// Software\App open, Fonts gives Software\App\Fonts, \Other gives Other, an empty Key gives
// Software\App, and a lone backslash gives the root key.
AnsiString TRegistry::AbsolutePath(const AnsiString& Key) const {
  AnsiString k = Key;
  bool relative = k.empty() || k[0] != '\\';
  if (!relative) k.erase(0, 1);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  if (relative && FCurrentKey && !FCurrentPath.empty())
    return k.empty() ? FCurrentPath : FCurrentPath + "\\" + k;
  return k;
}

bool TRegistry::OpenKey(const AnsiString& Key, bool CanCreate) {
  if (!ValidRoot(FRootKey)) return false;
  AnsiString path = AbsolutePath(Key);
  std::vector<AnsiString> parts;
  if (!SplitPathToOpen(path, parts, CanCreate ? "create" : "open")) return false;
  std::lock_guard g(FStore->Lock);
  // Looks in the shared tree first, so opening an existing key does not write the file.
  bool found = FindNode(FStore->Tree(), FRootKey, path, false) != nullptr;
  if (!found && CanCreate)
    FStore->Update([&](detail::TRegTree& Tree) {
      bool created = false;
      // Searched again in the fresh tree: another program may have made the key meanwhile. Then
      // created stays false and the file is not rewritten.
      found = FindNode(Tree, FRootKey, path, true, &created) != nullptr;
      return created;
    });
  // A failed open leaves the previous key open; InSection relies on this.
  if (!found) return false;
  FCurrentKey = gNextKeyHandle++;
  FCurrentPath = path;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& Key) {
  if (!OpenKey(Key, false)) return false;
  // Has to follow OpenKey, which clears the flag. PutData and DeleteValue refuse to work while it
  // is set.
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  // There is nothing to flush, as each change is in the file by the time its call returns.
  FCurrentKey = 0;
  FCurrentPath.clear();
  FReadOnly = false;
}

// Makes the key and any missing parents without opening it. A key that exists already counts as
// success; a path that names the root key, or has an empty component, raises.
bool TRegistry::CreateKey(const AnsiString& Key) {
  AnsiString path = AbsolutePath(Key);
  std::vector<AnsiString> parts;
  if (!ValidRoot(FRootKey) || !SplitPathToOpen(path, parts, "create") || parts.empty())
    RegError("Failed to create key %s", Key);
  std::lock_guard g(FStore->Lock);
  if (FindNode(FStore->Tree(), FRootKey, path, false)) return true;
  FStore->Update([&](detail::TRegTree& Tree) {
    bool created = false;
    FindNode(Tree, FRootKey, path, true, &created);
    return created;
  });
  return true;
}

bool TRegistry::KeyExists(const AnsiString& Key) {
  AnsiString path = AbsolutePath(Key);
  std::lock_guard g(FStore->Lock);
  return FindNode(FStore->Tree(), FRootKey, path, false) != nullptr;
}

// Deletes the key with everything under it. An empty Key means the current key if one is open; a
// root key cannot be deleted.
bool TRegistry::DeleteKey(const AnsiString& Key) {
  AnsiString path = AbsolutePath(Key);
  std::vector<AnsiString> parts;
  if (!SplitPath(path, parts) || parts.empty()) return false;
  AnsiString parentPath = path.substr(0, path.size() - parts.back().size());
  if (!parentPath.empty()) parentPath.pop_back();
  AnsiString folded = detail::FoldRegName(parts.back());
  std::lock_guard g(FStore->Lock);
  detail::TRegNode* parent = FindNode(FStore->Tree(), FRootKey, parentPath, false);
  if (!parent || !parent->Keys.count(folded)) return false;
  bool deleted = false;
  FStore->Update([&](detail::TRegTree& Tree) {
    // Found anew because parent points into the shared tree, while Update hands over a newly read
    // one.
    detail::TRegNode* p = FindNode(Tree, FRootKey, parentPath, false);
    deleted = p && p->Keys.erase(folded);
    return deleted;
  });
  return deleted;
}

bool TRegistry::HasSubKeys() {
  if (!FCurrentKey) return false;
  std::lock_guard g(FStore->Lock);
  detail::TRegNode* node = FindNode(FStore->Tree(), FRootKey, FCurrentPath, false);
  return node && !node->Keys.empty();
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  if (!FCurrentKey) return;
  std::lock_guard g(FStore->Lock);
  if (detail::TRegNode* node = FindNode(FStore->Tree(), FRootKey, FCurrentPath, false))
    for (auto& [folded, child] : node->Keys) Strings->Add(child->Name);
}

void TRegistry::GetValueNames(TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  if (!FCurrentKey) return;
  std::lock_guard g(FStore->Lock);
  // Values come out in the order they were added, unlike key names.
  if (detail::TRegNode* node = FindNode(FStore->Tree(), FRootKey, FCurrentPath, false))
    for (auto& v : node->Values()) Strings->Add(v.Name);
}

// The typed reads all come through here. Type and Data are copied out while the lock is held, as
// the node may be gone once it is released. On false, for no open key, a deleted key or a missing
// value, both are left as they were.
bool TRegistry::GetData(const AnsiString& Name, DWORD& Type, std::string& Data) {
  if (!FCurrentKey) return false;
  std::lock_guard g(FStore->Lock);
  detail::TRegNode* node = FindNode(FStore->Tree(), FRootKey, FCurrentPath, false);
  detail::TRegValue* v = node ? node->FindValue(Name) : nullptr;
  if (!v) return false;
  Type = v->Type;
  Data = v->Data;
  return true;
}

void TRegistry::PutData(const AnsiString& Name, DWORD Type, const std::string& Data) {
  if (!FCurrentKey || FReadOnly) RegError("Failed to set data for '%s'", Name);
  std::lock_guard g(FStore->Lock);
  FStore->Update([&](detail::TRegTree& Tree) {
    detail::TRegNode* node = FindNode(Tree, FRootKey, FCurrentPath, false);
    // The exception leaves Update before Replace, so the file stays as it was.
    if (!node) RegError("Failed to set data for '%s'", Name); // deleted meanwhile
    // An existing value keeps its place and the spelling of its name; its type may change with its
    // data.
    if (detail::TRegValue* v = node->FindValue(Name)) {
      v->Type = Type;
      v->Data = Data;
    } else {
      node->AddValue({Name, Type, Data});
    }
    // The file is rewritten even when the data is the same as before.
    return true;
  });
}

bool TRegistry::ValueExists(const AnsiString& Name) {
  DWORD type;
  std::string data;
  return GetData(Name, type, data);
}

bool TRegistry::DeleteValue(const AnsiString& Name) {
  if (!FCurrentKey || FReadOnly) return false;
  std::lock_guard g(FStore->Lock);
  detail::TRegNode* node = FindNode(FStore->Tree(), FRootKey, FCurrentPath, false);
  // A missing value is noticed here, before Update is called, so no file is written for it.
  if (!node || !node->FindValue(Name)) return false;
  bool deleted = false;
  FStore->Update([&](detail::TRegTree& Tree) {
    detail::TRegNode* n = FindNode(Tree, FRootKey, FCurrentPath, false);
    deleted = n && n->DeleteValue(Name);
    return deleted;
  });
  return deleted;
}

namespace {
TRegDataType DataTypeOf(DWORD Type) {
  switch (Type) {
  case REG_SZ: return rdString;
  case REG_EXPAND_SZ: return rdExpandString;
  case REG_DWORD: return rdInteger;
  case REG_BINARY: return rdBinary;
  // Multi-strings land here too, which lets ReadBinaryData read them as raw bytes.
  default: return rdUnknown;
  }
}
} // namespace

bool TRegistry::GetDataInfo(const AnsiString& ValueName, TRegDataInfo& Value) {
  DWORD type;
  std::string data;
  if (!GetData(ValueName, type, data)) {
    Value = {rdUnknown, 0};
    return false;
  }
  // The size is that of the stored data, so for a string it includes the closing NUL: "ab" counts
  // 3.
  Value = {DataTypeOf(type), Integer(data.size())};
  return true;
}

Integer TRegistry::GetDataSize(const AnsiString& ValueName) {
  TRegDataInfo info;
  // The -1 tells a missing value from an empty one, whose size is 0.
  return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const AnsiString& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.RegData : rdUnknown;
}

AnsiString TRegistry::ReadString(const AnsiString& Name) {
  DWORD type;
  std::string data;
  // A missing value reads as an empty string, whereas ReadInteger and ReadFloat raise for it.
  if (!GetData(Name, type, data)) return AnsiString();
  if (type != REG_SZ && type != REG_EXPAND_SZ) RegError("Invalid data type for '%s'", Name);
  // The text ends at the first NUL, so a string written with a NUL inside comes back shortened.
  size_t nul = data.find('\0');
  return nul == std::string::npos ? data : data.substr(0, nul);
}

void TRegistry::WriteString(const AnsiString& Name, const AnsiString& Value) {
  PutData(Name, REG_SZ, Value + '\0');
}

void TRegistry::WriteExpandString(const AnsiString& Name, const AnsiString& Value) {
  PutData(Name, REG_EXPAND_SZ, Value + '\0');
}

Integer TRegistry::ReadInteger(const AnsiString& Name) {
  DWORD type;
  std::string data;
  if (!GetData(Name, type, data)) RegError("Failed to get data for '%s'", Name);
  if (type != REG_DWORD || data.size() != 4) RegError("Invalid data type for '%s'", Name);
  uint32_t n = 0;
  // Without the cast to unsigned char, a byte above 0x7F would be extended with one bits and spoil
  // the higher bytes.
  for (int i = 0; i < 4; ++i) n |= uint32_t(static_cast<unsigned char>(data[size_t(i)])) << (8 * i);
  return Integer(n);
}

void TRegistry::WriteInteger(const AnsiString& Name, Integer Value) {
  // Negative numbers go through their unsigned form: -1 is stored as four FF bytes and appears in
  // the file as 4294967295.
  uint32_t n = uint32_t(Value);
  std::string data;
  for (int i = 0; i < 4; ++i) data += char((n >> (8 * i)) & 0xFF);
  PutData(Name, REG_DWORD, data);
}

bool TRegistry::ReadBool(const AnsiString& Name) { return ReadInteger(Name) != 0; }
void TRegistry::WriteBool(const AnsiString& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(const AnsiString& Name) {
  DWORD type;
  std::string data;
  if (!GetData(Name, type, data)) RegError("Failed to get data for '%s'", Name);
  if (type != REG_BINARY || data.size() != sizeof(double))
    RegError("Invalid data type for '%s'", Name);
  double d;
  // Copied byte by byte because the string's data need not be aligned for a double.
  std::memcpy(&d, data.data(), sizeof d);
  return d;
}

void TRegistry::WriteFloat(const AnsiString& Name, double Value) {
  // The bytes of the double as they lie in memory, in the machine's own byte order; the file shows
  // them as 16 hexadecimal digits.
  PutData(Name, REG_BINARY, std::string(reinterpret_cast<const char*>(&Value), sizeof Value));
}

TDateTime TRegistry::ReadDateTime(const AnsiString& Name) { return ReadFloat(Name); }
void TRegistry::WriteDateTime(const AnsiString& Name, TDateTime Value) { WriteFloat(Name, Value); }

Integer TRegistry::ReadBinaryData(const AnsiString& Name, void* Buffer, Integer BufSize) {
  DWORD type;
  std::string data;
  if (!GetData(Name, type, data)) return 0;
  TRegDataType t = DataTypeOf(type);
  // Strings and integers are refused. Data larger than the buffer raises the same error and
  // nothing is copied, so the caller never gets a part.
  if ((t != rdBinary && t != rdUnknown) || Integer(data.size()) > BufSize)
    RegError("Invalid data type for '%s'", Name);
  if (!data.empty()) std::memcpy(Buffer, data.data(), data.size());
  return Integer(data.size());
}

void TRegistry::WriteBinaryData(const AnsiString& Name, const void* Buffer, Integer BufSize) {
  // Checked before the conversion to size_t, which would turn a negative size into a huge length.
  if (BufSize < 0) RegError("Failed to set data for '%s'", Name);
  PutData(Name, REG_BINARY, std::string(static_cast<const char*>(Buffer), size_t(BufSize)));
}

void TRegistry::ReadMultiString(const AnsiString& Name, TStrings* Strings) {
  DWORD type;
  std::string data;
  TStringsUpdate update(Strings);
  Strings->Clear();
  // The list is already cleared, so a missing value leaves it empty.
  if (!GetData(Name, type, data)) return;
  if (type != REG_MULTI_SZ) RegError("Invalid data type for '%s'", Name);
  size_t p = 0;
  // For a, NUL, b, NUL, NUL: a is taken from 0 to 1, b from 2 to 3, and the NUL at 4 ends the
  // loop.
  while (p < data.size() && data[p] != '\0') {
    size_t e = data.find('\0', p);
    if (e == std::string::npos) e = data.size();
    Strings->Add(data.substr(p, e - p));
    p = e + 1;
  }
}

void TRegistry::WriteMultiString(const AnsiString& Name, TStrings* Strings) {
  std::string data;
  // The whole list is checked and joined before PutData, so one bad string means nothing is
  // written.
  for (int i = 0; i < Strings->Count(); ++i) {
    AnsiString s = Strings->Strings(i);
    // An empty string or a NUL would end the list early when read back.
    if (s.empty() || s.find('\0') != AnsiString::npos)
      RegError("Failed to set data for '%s'", Name);
    data += s + '\0';
  }
  data += '\0';
  PutData(Name, REG_MULTI_SZ, data);
}

// ---------------------------------------------------------------------------------------------
// TRegIniFile

TRegIniFile::TRegIniFile(const AnsiString& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

TRegIniFile::TRegIniFile(const AnsiString& FileName, DWORD AAccess)
    : TRegistry(AAccess), FFileName(FileName) {
  // The root key comes first: OpenKey looks under it, and changing it afterwards would close the
  // key again. FileName is a key path under HKEY_CURRENT_USER, made when absent.
  SetRootKey(HKEY_CURRENT_USER);
  OpenKey(FileName, true);
}

// Runs Fn with Section open and then returns to the key open before; false, without running Fn,
// when Section cannot be opened. An empty Section means the current key. Opening takes the store's
// lock, so the caller must not hold it.
template <class F> bool TRegIniFile::InSection(const AnsiString& Section, bool Create, F&& Fn) {
  AnsiString home = CurrentPath();
  bool opened = Section.empty() || OpenKey(Section, Create);
  if (!opened) return false;
  // Back to the file's key however Fn ends.
  TScopeExit back([this, &Section, &home] {
    // The leading backslash makes the path absolute. With App as home and Win as section, plain
    // App would be looked up as App\Win\App.
    if (!Section.empty()) OpenKey("\\" + home, false);
  });
  Fn();
  return true;
}

AnsiString TRegIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                   const AnsiString& Default) {
  // Default stays when the section or the value is missing; a value that is not a string raises an
  // error.
  AnsiString r = Default;
  InSection(Section, false, [&] {
    if (ValueExists(Ident)) r = TRegistry::ReadString(Ident);
  });
  return r;
}

void TRegIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident,
                              const AnsiString& Value) {
  if (!InSection(Section, true, [&] { TRegistry::WriteString(Ident, Value); }))
    RegError("Failed to create key %s", Section);
}

Integer TRegIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident,
                                 Integer Default) {
  Integer r = Default;
  InSection(Section, false, [&] {
    if (!ValueExists(Ident)) return;
    // WriteInteger below stores text, so strings are the usual case: "12" gives 12 and "abc" gives
    // Default. Values stored as a dword are read directly.
    if (GetDataType(Ident) == rdString) r = StrToIntDef(TRegistry::ReadString(Ident), Default);
    else r = TRegistry::ReadInteger(Ident);
  });
  return r;
}

void TRegIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TRegIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
  // Default travels as 1 or 0 and also comes back for text that is not a number; any number other
  // than 0 is true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TRegIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  // Needed here as well, because GetValueNames does not run when the section is missing and old
  // contents would stay.
  Strings->Clear();
  InSection(Section, false, [&] { GetValueNames(Strings); });
}

void TRegIniFile::ReadSections(TStrings* Strings) { GetKeyNames(Strings); }

void TRegIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  InSection(Section, false, [&] {
    TStringList names;
    GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i) {
      AnsiString value;
      switch (GetDataType(names[i])) {
      case rdString:
      case rdExpandString: value = TRegistry::ReadString(names[i]); break;
      case rdInteger: value = IntToStr(TRegistry::ReadInteger(names[i])); break;
      default: continue; // binary data has no text form here
      }
      // Gives lines such as Width=80, in the order in which the values were added.
      Strings->Add(names[i] + "=" + value);
    }
  });
}

// Sub keys of the section go with it. The class name is needed because the two-argument DeleteKey
// below hides the inherited one.
void TRegIniFile::EraseSection(const AnsiString& Section) { TRegistry::DeleteKey(Section); }

// Deletes one value, not a key, and does nothing when the section or the value is missing.
void TRegIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  InSection(Section, false, [&] { DeleteValue(Ident); });
}
