// The binary encoding of stored descriptions: TReader (values, components, fixups) and TWriter.
//
// Sections: value decoding (TReader::Read*), reading components and properties
// (ReadRootComponent -> ReadComponent -> ReadData -> ReadProperty -> ReadPropValue), reference
// fixups, value encoding (TWriter::Write*), writing components and properties, whole-description
// helpers. The text encoding is in FilerText.cpp.

#include "platform/classes/Filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/classes/ResStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {
// Objects, lists and collections nest at most this deep: a hostile description cannot exhaust
// the stack.
constexpr int MaxDepth = 200;

// Reads from the current position to the end and leaves the stream there. The max turns a position
// beyond the end into an empty result instead of a negative size.
std::string ReadAllFrom(TStream* S) {
  Int64 left = S->Size() - S->Position();
  std::string data(size_t(std::max<Int64>(left, 0)), '\0');
  if (!data.empty()) S->ReadBuffer(data.data(), Integer(data.size()));
  return data;
}

// Gives one byte for each UTF-16 unit, so the result is as long as the input. A unit for which
// FromUnicode returns a negative number becomes '?', which means the conversion can lose text.
AnsiString WideToCp1254(const std::u16string& W) {
  AnsiString out;
  out.reserve(W.size());
  for (char16_t c : W) {
    int b = cp1254::FromUnicode(c);
    out += b < 0 ? '?' : char(b);
  }
  return out;
}

// Integer identifier conversions registered by type.
struct IntConsts {
  PTypeInfo Type;
  TIdentToInt ToInt;
  TIntToIdent ToIdent;
};
// The list is a local static, built on the first call, so a registration made during static
// initialisation of another file finds it ready.
std::vector<IntConsts>& IntConstsList() {
  static std::vector<IntConsts> l;
  return l;
}
// The first registration of a type wins. The pointer leads into the vector and is good only until
// the next RegisterIntegerConsts, which may move the elements, so use it at once and do not keep
// it.
const IntConsts* FindIntConsts(PTypeInfo T) {
  for (auto& c : IntConstsList())
    if (c.Type == T) return &c;
  return nullptr;
}

std::vector<TFindGlobalComponent>& GlobalProcs() {
  static std::vector<TFindGlobalComponent> l;
  return l;
}

// References naming components outside the tree that was read, kept until such a component
// appears (another form read later), or the root that holds them goes.
struct PendingFixup {
  TComponent* Root;
  // The object whose property is to be set. It need not be a component: an item of a collection
  // can hold a reference too.
  TPersistent* Instance;
  PPropInfo Prop;
  AnsiString Name;
};
// Never destroyed: component destructors that run during static destruction still reach it.
std::vector<PendingFixup>& Pending() {
  static auto* l = new std::vector<PendingFixup>;
  return *l;
}

AnsiString Describe(TComponent* C) {
  if (!C) return "(none)";
  return C->Name().empty() ? C->ClassName() : C->Name();
}
} // namespace

void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
  IntConstsList().push_back({IntegerType, IdentToInt, IntToIdent});
}

// Ignores case and takes the first match. Value is left untouched when the result is false.
bool IdentToInt(const AnsiString& Ident, Integer& Value, const TIdentMapEntry* Map, int Count) {
  for (int i = 0; i < Count; ++i)
    if (SameText(Ident, Map[i].Name)) {
      Value = Map[i].Value;
      return true;
    }
  return false;
}

// The first entry with the value wins, so where a map gives two names to one number, the earlier
// one is the name that gets written.
bool IntToIdent(Integer Value, AnsiString& Ident, const TIdentMapEntry* Map, int Count) {
  for (int i = 0; i < Count; ++i)
    if (Map[i].Value == Value) {
      Ident = Map[i].Name;
      return true;
    }
  return false;
}

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) { GlobalProcs().push_back(Proc); }

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  auto& l = GlobalProcs();
  l.erase(std::remove(l.begin(), l.end(), Proc), l.end());
}

// Asks the procs in the order of their registration and stops at the first that returns a
// component.
TComponent* FindGlobalComponent(const AnsiString& Name) {
  for (TFindGlobalComponent p : GlobalProcs())
    if (TComponent* c = p(Name)) return c;
  return nullptr;
}

// Called by the component destructor: a root that goes takes its pending references along.
void RemoveFixupReferences(TComponent* Component) {
  auto& l = Pending();
  l.erase(std::remove_if(l.begin(), l.end(),
                         [&](const PendingFixup& f) {
                           // The Instance test covers a component deleted while its root lives on.
                           // Without it GlobalFixupReferences would later set a property of a
                           // freed object.
                           return f.Root == Component || f.Instance == Component;
                         }),
          l.end());
}

namespace {
// String lists are stored as the defined property "Strings": a list of strings.
void DefineStrings(TFiler* Filer, TStrings* Strings) {
  // Both directions are handed over together. A TReader runs the first function, and only if
  // "Strings" is the name it is looking for; a TWriter runs the second, and only if the list has
  // lines.
  Filer->DefineProperty(
      "Strings",
      [Strings](TReader* R) {
        TStringsUpdate update(Strings);
        // The stored lines replace what the list held; without this they would be added to it.
        Strings->Clear();
        R->ReadListBegin();
        while (!R->EndOfList()) Strings->Add(R->ReadString());
        R->ReadListEnd();
      },
      [Strings](TWriter* W) {
        W->WriteListBegin();
        for (int i = 0; i < Strings->Count(); ++i) W->WriteString(Strings->Strings(i));
        W->WriteListEnd();
      },
      Strings->Count() > 0);
}

// Resolves "Name", "Root", "Name.Sub" or "Form2.Button1" from Root.
TComponent* FindNested(TComponent* Root, const AnsiString& Path, bool AllowGlobal) {
  // For "Form2.Button1" the first segment, "Form2", is tried as the name of Root, then as one of
  // its components, then globally; "Button1" is then looked up inside the component found. A
  // segment that finds nothing ends the search with nullptr.
  size_t start = 0;
  TComponent* cur = nullptr;
  // After the last segment dot equals the size, so start becomes size + 1 and the loop ends. For
  // "A.B" (size 3) start goes 0, 2, 4. An empty path still makes one pass, with an empty segment.
  while (start <= Path.size()) {
    size_t dot = Path.find('.', start);
    if (dot == AnsiString::npos) dot = Path.size();
    AnsiString seg = Path.substr(start, dot - start);
    if (!cur) {
      if (Root && SameText(seg, Root->Name())) cur = Root;
      else if (Root) cur = Root->FindComponent(seg);
      // Global lookup applies to the first segment alone; later ones are searched for within the
      // component already found.
      if (!cur && AllowGlobal) cur = FindGlobalComponent(seg);
    } else {
      TComponent* next = cur->FindComponent(seg);
      if (!next) {
        // A sub-component published as a property.
        if (PPropInfo p = GetPropInfo(cur, seg); p && p->Kind() == tkClass)
          next = dynamic_cast<TComponent*>(GetObjectProp(cur, p));
      }
      cur = next;
    }
    if (!cur) return nullptr;
    start = dot + 1;
  }
  return cur;
}

// Retries each waiting reference through the registered procs alone, since no root is given. Those
// still not found stay in the list for the next read.
void GlobalFixupReferences() {
  auto& l = Pending();
  for (size_t i = 0; i < l.size();) {
    TComponent* c = FindNested(nullptr, l[i].Name, true);
    if (c) {
      // Copied because the erase destroys the entry before its property is set. The erase also
      // moves the next entry into slot i, so i advances only past an entry that stays.
      PendingFixup f = l[i];
      l.erase(l.begin() + long(i));
      SetObjectProp(f.Instance, f.Prop, c);
    } else {
      ++i;
    }
  }
}
} // namespace

// =============================================================================================
// TFiler, TReader

IMPLEMENT_CLASS(TFiler, TObject)
IMPLEMENT_CLASS(TReader, TFiler)
IMPLEMENT_CLASS(TWriter, TFiler)
IMPLEMENT_CLASS(EParserError, Exception)

struct TReader::Fixup {
  TPersistent* Instance;
  PPropInfo Prop;
  AnsiString Name;
  TComponent* Component; // for messages
  AnsiString Path;
  size_t Pos;                          // where the property began (messages)
  std::vector<TCollectionItem*> Items; // the collection items the property was read inside
};

// Takes the rest of the stream into memory, which moves the stream to its end. The start is kept
// so that the destructor can put the stream just behind the bytes really used: start 100 and 300
// bytes read give position 400, where a following description can begin.
TReader::TReader(TStream* Stream) : FStream(Stream) {
  FStreamStart = size_t(Stream->Position());
  FData = ReadAllFrom(Stream);
}

TReader::TReader(std::string Data) : FData(std::move(Data)) {}

TReader::~TReader() {
  if (FStream) FStream->SetPosition(Int64(FStreamStart + FPos));
}

void TReader::Fail(const AnsiString& Message) { throw EReadError(Message); }

// Needs FPositions sorted by offset. With offsets 4, 20 and 50 and the fault at 30, upper_bound
// finds 50 and the entry before it, 20, supplies the line. The text is empty if nothing began that
// early.
AnsiString TReader::LineText() const {
  // The last object or property that began at or before the element at fault.
  auto it = std::upper_bound(FPositions.begin(), FPositions.end(), FElementPos,
                             [](size_t Pos, const TTextPosition& P) { return Pos < P.Offset; });
  if (it == FPositions.begin()) return AnsiString();
  return " on line " + std::to_string(std::prev(it)->Line);
}

// Looks at the whole chain of items, not just the innermost, so references inside a collection
// nested in one of these items go as well. It calls into the items, so it must run before they are
// deleted.
void TReader::DropFixupsOf(TCollection* Collection) {
  std::erase_if(FFixups, [Collection](const Fixup& f) {
    return std::any_of(f.Items.begin(), f.Items.end(),
                       [Collection](TCollectionItem* i) { return i->Collection() == Collection; });
  });
}

// Moves past N bytes and returns where they start; the pointer is into FData. The check subtracts
// instead of adding, so a huge N cannot wrap around: with 10 bytes and FPos at 8, Take(4) compares
// 4 with 2 and fails, leaving FPos at 8.
const char* TReader::Take(size_t N) {
  if (N > FData.size() - FPos) Fail("Unexpected end of the stored description");
  const char* p = FData.data() + FPos;
  FPos += N;
  return p;
}

// Pairs with Leave. Level 200 is still accepted and level 201 fails; the count is taken back
// first, because a level that was refused has no Leave.
void TReader::Enter() {
  if (++FDepth > MaxDepth) {
    --FDepth;
    Fail("The stored description nests too deeply");
  }
}

namespace {
// Copies instead of casting the pointer, since a value can start at any byte and need not be
// aligned for T. The bytes are taken in the machine's own order, as Put wrote them.
template <class T> T Get(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
} // namespace

// The byte is made unsigned first, so that bytes from 0x80 up count as large values and fail the
// range check rather than turn negative.
TValueType TReader::ReadValue() {
  auto v = static_cast<uint8_t>(*Take(1));
  if (v > vaUTF8String) Fail("Invalid value type " + std::to_string(v));
  return TValueType(v);
}

// Peeks at the tag. Stepping back one byte is enough because a tag is one byte; the end of the
// data or an invalid tag still fails here.
TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  --FPos;
  return v;
}

// Leaves the end mark unread, so a loop over EndOfList must be followed by ReadListEnd.
bool TReader::EndOfList() {
  // A raw peek: an object's prefix byte (0xF0 and up) is no value tag.
  if (FPos >= FData.size()) Fail("Unexpected end of the stored description");
  return FData[FPos] == char(vaNull);
}

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) Fail("Invalid stored description: list expected");
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) Fail("Invalid stored description: end of list expected");
}

bool TReader::ReadBoolean() {
  TValueType v = ReadValue();
  if (v == vaTrue) return true;
  if (v == vaFalse) return false;
  Fail("Invalid property value: Boolean expected");
}

// Goes through ReadString, so each string form is accepted as long as it comes to exactly one
// character after conversion.
char TReader::ReadChar() {
  AnsiString s = ReadString();
  if (s.size() != 1) Fail("Invalid property value: character expected");
  return s[0];
}

// Accepts the three tags up to 32 bits and keeps the sign. A value stored with the 64-bit tag is
// refused, even a small one; ReadInt64 takes both kinds.
Integer TReader::ReadInteger() {
  switch (ReadValue()) {
  case vaInt8: return Get<int8_t>(Take(1));
  case vaInt16: return Get<int16_t>(Take(2));
  case vaInt32: return Get<int32_t>(Take(4));
  default: Fail("Invalid property value: integer expected");
  }
}

Int64 TReader::ReadInt64() {
  if (NextValue() == vaInt64) {
    ReadValue();
    return Get<int64_t>(Take(8));
  }
  return ReadInteger();
}

Extended TReader::ReadFloat() {
  Extended v = ReadAnyFloat();
  // No stored property holds an infinity or a NaN, and the text encoding cannot carry one.
  if (!std::isfinite(v)) Fail("Invalid floating point value");
  return v;
}

// Only peeks at the tag, because the method it hands over to reads the tag itself. Integers are
// accepted too, so a stored 5 can fill a floating point property.
Extended TReader::ReadAnyFloat() {
  switch (NextValue()) {
  case vaExtended: {
    ReadValue();
    // Zeroed first because only ten bytes are copied in and a long double may take up more.
    long double v = 0;
    std::memcpy(&v, Take(10), 10); // the 80-bit format of x86 long double
    return v;
  }
  case vaSingle: return ReadSingle();
  case vaCurrency: return ReadCurrency().ToDouble();
  case vaDate: return ReadDate();
  default: return Extended(ReadInt64());
  }
}

float TReader::ReadSingle() {
  if (ReadValue() != vaSingle) Fail("Invalid property value: single expected");
  auto v = Get<float>(Take(4));
  if (!std::isfinite(v)) Fail("Invalid floating point value");
  return v;
}

Currency TReader::ReadCurrency() {
  // ReadFloat can come back here through ReadAnyFloat, but only for the vaCurrency tag, which this
  // test has just ruled out, so the two cannot call each other forever. ReadDate relies on the
  // same reasoning.
  if (NextValue() != vaCurrency) return Currency::FromDouble(ReadFloat());
  ReadValue();
  // The raw 64-bit value is taken as it is, without a detour through floating point that could
  // round it.
  return Currency::FromRaw(Get<int64_t>(Take(8)));
}

TDateTime TReader::ReadDate() {
  if (NextValue() != vaDate) return TDateTime(ReadFloat());
  ReadValue();
  auto v = Get<double>(Take(8));
  if (!std::isfinite(v)) Fail("Invalid floating point value");
  return v;
}

// Whatever the stored form, the result is in code page 1254. The short form has a one-byte length;
// the others have a 32-bit one.
AnsiString TReader::ReadString() {
  switch (ReadValue()) {
  case vaString: {
    size_t n = static_cast<uint8_t>(*Take(1));
    return AnsiString(Take(n), n);
  }
  case vaLString: {
    auto n = Get<uint32_t>(Take(4));
    return AnsiString(Take(n), n);
  }
  case vaUTF8String: {
    auto n = Get<uint32_t>(Take(4));
    return Utf8ToCp1254(std::string_view(Take(n), n));
  }
  // Gives the tag back, because ReadWideString looks at it again. With any other tag that method
  // would call ReadString, so without the step back the data would be misread.
  case vaWString: --FPos; return WideToCp1254(ReadWideString());
  default: Fail("Invalid property value: string expected");
  }
}

std::u16string TReader::ReadWideString() {
  if (NextValue() != vaWString) {
    std::u16string w;
    for (char c : ReadString()) w += cp1254::ToUnicode(static_cast<uint8_t>(c));
    return w;
  }
  ReadValue();
  auto n = Get<uint32_t>(Take(4));
  // n counts 16-bit units, not bytes. Dividing what is left avoids doubling n and refuses a false
  // length before memory is allocated for it: 7 bytes left allow 3 units.
  if (n > (FData.size() - FPos) / 2) Fail("Unexpected end of the stored description");
  const char* p = Take(size_t(n) * 2);
  std::u16string w(n, u'\0');
  std::memcpy(w.data(), p, size_t(n) * 2);
  return w;
}

// A bare string with no tag: one length byte, then the characters. Class, component and property
// names are stored so, as are the elements of a set.
AnsiString TReader::ReadStr() {
  size_t n = static_cast<uint8_t>(*Take(1));
  return AnsiString(Take(n), n);
}

// Turns the four words that have tags of their own back into text, the reverse of WriteIdent. A
// caller can thus treat a stored True like any other identifier.
AnsiString TReader::ReadIdent() {
  switch (ReadValue()) {
  case vaIdent: return ReadStr();
  case vaFalse: return "False";
  case vaTrue: return "True";
  case vaNil: return "nil";
  case vaNull: return "Null";
  default: Fail("Invalid property value: identifier expected");
  }
}

// Element names follow one another until an empty one. Each sets the bit of its ordinal, so
// ordinals 0 and 3 give 9, and a repeated name changes nothing. Ordinals above 63 are refused
// because they have no bit in the 64-bit mask.
Int64 TReader::ReadSet(PTypeInfo ElementType) {
  if (ReadValue() != vaSet) Fail("Invalid property value: set expected");
  uint64_t bits = 0;
  for (;;) {
    AnsiString s = ReadStr();
    if (s.empty()) break;
    int v = GetEnumValue(ElementType, s);
    if (v < 0 || v > 63) Fail("Invalid property value: " + s);
    bits |= uint64_t(1) << v;
  }
  return Int64(bits);
}

// Chooses by a peek, since the methods called read the tag themselves. Nil becomes an empty
// variant and Null a null one, two different states that WriteVariant also keeps apart. An
// extended value is narrowed to double.
Variant TReader::ReadVariant() {
  switch (NextValue()) {
  case vaNil: ReadValue(); return Variant();
  case vaNull: ReadValue(); return Variant::MakeNull();
  case vaFalse:
  case vaTrue: return Variant(ReadBoolean());
  case vaInt8:
  case vaInt16:
  case vaInt32: return Variant(Integer(ReadInteger()));
  case vaInt64: return Variant(ReadInt64());
  case vaExtended: return Variant(double(ReadFloat()));
  case vaSingle: return Variant(ReadSingle());
  case vaCurrency: return Variant(ReadCurrency());
  case vaDate: return Variant::FromDateTime(ReadDate());
  case vaWString: return Variant(WideString(ReadWideString()));
  case vaString:
  case vaLString:
  case vaUTF8String: return Variant(ReadString());
  default: Fail("Invalid property value: a variant cannot hold this value");
  }
}

std::string TReader::ReadBinary() {
  if (ReadValue() != vaBinary) Fail("Invalid property value: binary data expected");
  auto n = Get<uint32_t>(Take(4));
  return std::string(Take(n), n);
}

// Passes over one whole value by decoding it, so damaged content fails here as it would in a real
// read. Lists and collections call it again for their contents, which is why the depth is counted.
void TReader::SkipValue() {
  Enter();
  switch (NextValue()) {
  case vaNull: ReadValue(); break;
  case vaList:
    ReadValue();
    while (!EndOfList()) SkipValue();
    ReadListEnd();
    break;
  case vaInt8:
  case vaInt16:
  case vaInt32:
  case vaInt64: ReadInt64(); break;
  case vaExtended:
  case vaSingle:
  case vaCurrency:
  case vaDate: ReadFloat(); break;
  case vaString:
  case vaLString:
  case vaWString:
  case vaUTF8String: ReadString(); break;
  case vaIdent:
  case vaFalse:
  case vaTrue:
  case vaNil: ReadIdent(); break;
  case vaBinary: ReadBinary(); break;
  case vaSet:
    ReadValue();
    while (!ReadStr().empty()) {}
    break;
  case vaCollection:
    ReadValue();
    while (!EndOfList()) {
      TValueType v = NextValue();
      // An item may have an integer in front of its list. ReadCollection passes over it in the
      // same way.
      if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
      ReadListBegin();
      while (!EndOfList()) {
        ReadStr();
        SkipValue();
      }
      ReadListEnd();
    }
    ReadListEnd();
    break;
  }
  Leave();
}

void TReader::ReadSignature() {
  // The size is tested first so that the comparison cannot run past the end. FPos moves only when
  // the signature matches.
  if (FData.size() - FPos < 4 || std::memcmp(FData.data() + FPos, "TPF0", 4) != 0)
    throw EReadError("Invalid stream format");
  FPos += 4;
}

// The prefix is optional. A first byte from 0xF0 up is one, and its low three bits are the flags;
// a smaller byte is already the length of the class name and is given back. ChildPos is -1 when no
// position was stored.
TFilerFlags TReader::ReadPrefix(int& ChildPos) {
  TFilerFlags flags;
  ChildPos = -1;
  auto b = static_cast<uint8_t>(*Take(1));
  if ((b & 0xF0) == 0xF0) {
    flags = TFilerFlags::FromOrdinals(b & 0x07);
    if (flags.Contains(ffChildPos)) ChildPos = ReadInteger();
  } else {
    --FPos;
  }
  return flags;
}

// Called back from an object's DefineProperties while ReadProperty looks for FPropName. Clearing
// the name reports that the property was found, and it must happen before ReadData, which may read
// further properties through this same reader.
void TReader::DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (!FPropName.empty() && ReadData && SameText(Name, FPropName)) {
    FPropName.clear();
    ReadData(this);
  }
}

void TReader::DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc,
                                   bool) {
  if (!FPropName.empty() && ReadData && SameText(Name, FPropName)) {
    FPropName.clear();
    std::string bytes = ReadBinary();
    // The callback gets a stream of its own holding just this property's bytes, so it cannot run
    // on into the rest of the description. It is rewound because writing left the position at the
    // end.
    TMemoryStream ms;
    if (!bytes.empty()) ms.WriteBuffer(bytes.data(), Integer(bytes.size()));
    ms.SetPosition(0);
    ReadData(&ms);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading components

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  int childPos;
  ReadPrefix(childPos);
  AnsiString className = ReadStr();
  AnsiString name = ReadStr();
  bool createdRoot = false;
  // The stored class name is looked up only when the caller passes no root. A root that was passed
  // in is filled as it is, without comparing its class.
  if (!Root) {
    TClass k = GetClass(className);
    if (!k) throw EClassNotFound("Error reading " + name + ": Class " + className + " not found");
    if (!k->InheritsFrom(TComponent::StaticClass()) || !TComponentClass(k).CanCreate())
      Fail("Error reading " + name + ": " + className + " cannot be created as a component");
    Root = TComponentClass(k).Create(nullptr).release(); // owned by the caller (createdRoot)
    createdRoot = true;
  }
  FRoot = Root;
  FOwner = Root;
  FParent = Root;
  FElementPos = 4; // the root object, right after the signature
  Root->SetLoading(true);
  Root->SetReading(true);
  FLoaded.clear();
  FCreated.clear();
  FFixups.clear();
  {
    // A failure undoes what this read created, then lets the caller see it.
    TScopeExit undo([this, Root, createdRoot] {
      FFixups.clear();
      // Backwards, because a component read inside another was created after it: the inner one
      // goes before the one that contains it. Components that existed before this read are not in
      // FCreated and stay.
      for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
      FCreated.clear();
      FLoaded.clear();
      Root->SetReading(false);
      Root->SetLoading(false);
      if (createdRoot) delete Root;
    });
    if (!name.empty() && name != Root->Name()) {
      // Another instance of the same form may already carry the name: number this one.
      AnsiString unique = name;
      // If "Form1" belongs to another component of the same owner, "Form1_1" is tried, then
      // "Form1_2" and so on. A match that is Root itself does not count as taken, and a root
      // without an owner keeps the stored name.
      for (int i = 1; Root->Owner() && Root->Owner()->FindComponent(unique) &&
                      Root->Owner()->FindComponent(unique) != Root;
           ++i)
        unique = name + "_" + std::to_string(i);
      Root->SetName(unique);
    }
    // The root goes in first, so its Loaded also runs first, followed by the others in the order
    // they were read.
    FLoaded.push_back(Root);
    FCurrent = Root;
    try {
      Root->ReadState(this);
      // Waits until the whole tree exists, so a property can refer to a component stored after it.
      // It is inside the try, so a reference that fails also gets its line number.
      ResolveFixups();
    } catch (const EReadError& e) {
      // Positions are set only for descriptions that came from text. Without them the exception
      // goes on unchanged.
      if (FPositions.empty()) throw;
      throw EReadError(e.Message() + LineText());
    } catch (const EClassNotFound& e) {
      if (FPositions.empty()) throw;
      throw EClassNotFound(e.Message() + LineText());
    }
    // The tree is complete from here on. A failure in the steps below no longer deletes it.
    undo.Dismiss();
  }
  for (TComponent* c : FLoaded) c->SetReading(false);
  std::vector<TComponent*> loaded;
  loaded.swap(FLoaded);
  FCreated.clear();
  // The form just read may be the one that earlier forms wait for. This comes before the Loaded
  // calls, so references that can be resolved by now are set when they run.
  GlobalFixupReferences();
  for (TComponent* c : loaded) c->Loaded();
  return Root;
}

// Reads two lists one after the other, the properties and then the child components, each closed
// by an end mark and neither with a start mark. FParent changes only for the second, and the old
// values come back so that the enclosing component can go on with its next child.
void TReader::ReadData(TComponent* Instance) {
  Enter();
  TComponent* oldCurrent = FCurrent;
  FCurrent = Instance;
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  TComponent* oldParent = FParent;
  FParent = Instance;
  while (!EndOfList()) ReadComponent();
  ReadListEnd();
  FParent = oldParent;
  FCurrent = oldCurrent;
  Leave();
}

TComponent* TReader::ReadComponent() {
  FElementPos = FPos;
  int childPos;
  TFilerFlags flags = ReadPrefix(childPos);
  AnsiString className = ReadStr();
  AnsiString name = ReadStr();
  TComponent* c = nullptr;
  // An inherited component is not created: it must already exist under FOwner with the same class,
  // and only the stored differences are read into it.
  if (flags.Contains(ffInherited)) {
    c = FOwner->FindComponent(name);
    if (!c) Fail("Error reading " + name + ": ancestor component " + name + " not found");
    if (!SameText(c->ClassName(), className))
      Fail("Error reading " + name + ": it is a " + c->ClassName() + ", not a " + className);
  } else {
    TClass k = GetClass(className);
    if (!k) throw EClassNotFound("Error reading " + name + ": Class " + className + " not found");
    if (!k->InheritsFrom(TComponent::StaticClass()) || !TComponentClass(k).CanCreate())
      Fail("Error reading " + name + ": " + className + " cannot be created as a component");
    c = TComponentClass(k).Create(FOwner).release(); // owned by FOwner
    // Recorded before the name is set, so a component whose name is refused is still deleted by
    // the undo in ReadRootComponent.
    FCreated.push_back(c);
    c->SetLoading(true);
    c->SetReading(true);
    try {
      c->SetName(name);
    } catch (const Exception& e) {
      Fail("Error reading " + name + ": " + e.Message());
    }
  }
  c->SetLoading(true);
  c->SetReading(true);
  if (flags.Contains(ffInline)) c->SetInline(true);
  // An inherited component may be in the list already. A second entry would make its Loaded run
  // twice.
  if (std::find(FLoaded.begin(), FLoaded.end(), c) == FLoaded.end()) FLoaded.push_back(c);
  try {
    // A parent that does not take this kind of child refuses it (an edit repository takes
    // only its items).
    if (c->HasParent()) c->SetParentComponent(FParent);
    if (childPos >= 0 && FParent) FParent->SetChildOrder(c, childPos);
  } catch (const Exception& e) {
    Fail("Error reading " + name + ": " + e.Message());
  }
  c->ReadState(this);
  return c;
}

void TReader::ReadProperties(TPersistent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
}

// Walks a dotted path: for "Font.Color" it finds the class property "Font", moves to the object it
// holds and reads "Color" there. Each part before the last must be a class property that holds an
// object now, as nothing is created on the way.
void TReader::ReadProperty(TPersistent* Instance) {
  FElementPos = FPos;
  AnsiString path = ReadStr();
  AnsiString where = "Error reading " + Describe(FCurrent) + "." + path + ": ";
  try {
    TPersistent* obj = Instance;
    size_t start = 0;
    for (;;) {
      size_t dot = path.find('.', start);
      AnsiString seg = path.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start);
      PPropInfo p = GetPropInfo(obj, seg);
      if (dot == AnsiString::npos) {
        if (p) {
          ReadPropValue(obj, p);
        } else {
          // Not a published property, so the object is asked for a defined one. Its
          // DefineProperties offers names to this reader, and the one that matches clears
          // FPropName; a name still set afterwards means that nobody knew the property.
          FPropName = seg;
          obj->DefineProperties(this);
          // Runs only if the string list has not already taken the name in its own
          // DefineProperties.
          if (auto* strings = dynamic_cast<TStrings*>(obj); strings && !FPropName.empty())
            DefineStrings(this, strings);
          if (!FPropName.empty()) {
            FPropName.clear();
            Fail(where + "Property " + obj->ClassName() + "." + seg + " does not exist");
          }
        }
        return;
      }
      if (!p || p->Kind() != tkClass)
        Fail(where + "Property " + obj->ClassName() + "." + seg + " does not exist");
      auto* sub = dynamic_cast<TPersistent*>(GetObjectProp(obj, p));
      if (!sub) Fail(where + "Property " + obj->ClassName() + "." + seg + " holds no object");
      obj = sub;
      start = dot + 1;
    }
  } catch (const EClassNotFound&) {
    throw;
  } catch (const Exception& e) {
    // Messages from deeper levels (collection items) already say where they arose.
    if (e.Message().rfind("Error reading ", 0) == 0) throw;
    throw EReadError(where + e.Message());
  }
}

void TReader::ReadPropValue(TPersistent* Instance, PPropInfo P) {
  PTypeInfo t = P->PropType();
  switch (t->Kind) {
  case tkInteger: {
    Int64 v;
    // An identifier is accepted only if conversions were registered for exactly this type, as with
    // a named constant in place of its number.
    if (NextValue() == vaIdent) {
      AnsiString id = ReadIdent();
      const IntConsts* c = FindIntConsts(t);
      Integer iv = 0;
      if (!c || !c->ToInt(id, iv)) Fail("Invalid property value: " + id);
      v = iv;
    } else {
      v = ReadInt64();
    }
    // Checked while the value still has 64 bits. A 300 for a type that ends at 255 is refused here
    // rather than cut down to fit.
    if (v < t->MinValue || v > t->MaxValue)
      Fail("Invalid property value: " + std::to_string(v) + " is out of range");
    SetOrdProp(Instance, P, v);
    break;
  }
  case tkInt64: SetOrdProp(Instance, P, ReadInt64()); break;
  case tkChar: {
    TValueType v = NextValue();
    // A character may be stored as a number or as a string of one. The unsigned cast keeps codes
    // above 127 positive: the byte 0xFE gives 254, not -2.
    Int64 c = (v == vaInt8 || v == vaInt16 || v == vaInt32) ? ReadInteger()
                                                            : static_cast<uint8_t>(ReadChar());
    if (c < 0 || c > 255) Fail("Invalid property value: character expected");
    SetOrdProp(Instance, P, c);
    break;
  }
  case tkEnumeration: {
    // Works for Boolean properties too, because ReadIdent returns "True" and "False" for their
    // tags.
    AnsiString id = ReadIdent();
    int v = GetEnumValue(t, id);
    if (v < 0) Fail("Invalid property value: " + id);
    SetOrdProp(Instance, P, v);
    break;
  }
  case tkSet: SetOrdProp(Instance, P, ReadSet(t->CompType)); break;
  case tkFloat: SetFloatProp(Instance, P, ReadFloat()); break;
  case tkLString:
  case tkString: SetStrProp(Instance, P, ReadString()); break;
  case tkClass: {
    switch (NextValue()) {
    case vaNil:
      ReadValue();
      SetObjectProp(Instance, P, nullptr);
      break;
    case vaIdent: {
      AnsiString name = ReadIdent();
      if (!t->ClassType->InheritsFrom(TComponent::StaticClass()))
        Fail("Invalid property value: " + name);
      if (!P->Writable()) Fail("Property " + AnsiString(P->Name()) + " is read-only");
      // The component named may not have been read yet, so the reference is only noted. Position
      // and item chain are copied now because both will have changed by the time ResolveFixups
      // runs.
      FFixups.push_back({Instance, P, name, FCurrent, P->Name(), FElementPos, FItemChain});
      break;
    }
    case vaCollection: {
      // The items go into the collection that the object already holds. It is neither created nor
      // replaced, so a property without one is an error.
      auto* coll = dynamic_cast<TCollection*>(GetObjectProp(Instance, P));
      if (!coll) Fail("Invalid property value: collection for a property holding no collection");
      ReadCollection(coll);
      break;
    }
    default: Fail("Invalid property value");
    }
    break;
  }
  case tkMethod: {
    if (NextValue() == vaNil) {
      ReadValue();
      SetMethodProp(Instance, P, TMethod{});
      break;
    }
    AnsiString name = ReadIdent();
    // Handlers are looked up in the root, whichever component the event belongs to, and the root
    // becomes the method's object. WriteProperty stores only methods bound that way.
    const TMethodCode* code = MethodAddress(FRoot, name);
    if (!code) Fail("Method " + name + " not found in " + FRoot->ClassName());
    // Compares the signatures themselves, not their addresses. A handler with other parameters
    // must not be bound, as the event would call it with the wrong arguments.
    if (*code->Signature != *t->Signature)
      Fail("Method " + name + " of " + FRoot->ClassName() + " does not fit " + P->Name());
    SetMethodProp(Instance, P, TMethod{FRoot, code});
    break;
  }
  case tkVariant: SetVariantProp(Instance, P, ReadVariant()); break;
  default: Fail("Invalid property type: " + AnsiString(t->Name));
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  Enter();
  ReadValue(); // vaCollection
  TUpdateGuard<TCollection> guard(Collection);
  // A collection stored twice: the items read the first time go, and so must the references
  // they wait for.
  DropFixupsOf(Collection);
  Collection->Clear();
  while (!EndOfList()) {
    TValueType v = NextValue();
    if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger(); // stored order: implied
    TCollectionItem* item = Collection->Add();
    // References read inside the item take a copy of this chain. The scope exit removes the item
    // even if reading it throws, so the chain matches the nesting.
    FItemChain.push_back(item);
    TScopeExit left([this] { FItemChain.pop_back(); });
    ReadListBegin();
    ReadProperties(item);
  }
  ReadListEnd();
  Leave();
}

void TReader::ResolveFixups() {
  for (const Fixup& f : FFixups) {
    FElementPos = f.Pos;
    size_t dot = f.Name.find('.');
    AnsiString first = f.Name.substr(0, dot);
    // Decides what a missing target means. If the first segment is known in this tree, as in
    // "Panel1.X" with a Panel1 present, the rest can only be wrong and the read fails. If it is
    // unknown, as in "Form2.Button1", the reference waits in Pending.
    bool local = SameText(first, FRoot->Name()) || FRoot->FindComponent(first);
    TComponent* c = FindNested(FRoot, f.Name, true);
    if (!c && local)
      Fail("Error reading " + Describe(f.Component) + "." + f.Path +
           ": Invalid property value: " + f.Name + " not found");
    if (c) {
      try {
        SetObjectProp(f.Instance, f.Prop, c);
      } catch (const Exception& e) {
        Fail("Error reading " + Describe(f.Component) + "." + f.Path + ": " + e.Message());
      }
    } else {
      // Another form not read yet: resolved when it is.
      Pending().push_back({FRoot, f.Instance, f.Prop, f.Name});
    }
  }
  FFixups.clear();
}

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }
void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// =============================================================================================
// TWriter

TWriter::TWriter(TStream* Stream) : FStream(Stream) {}
// Without a stream the bytes stay in FData, where WriteComponentText picks them up through Data.
TWriter::TWriter() = default;

TWriter::~TWriter() {
  // A destructor must not throw: a caller that needs to see a write failure calls FlushBuffer.
  try {
    FlushBuffer();
  } catch (...) { // the failure was the caller's to see through FlushBuffer
  }
}

// The Write methods only add to FData, so nothing reaches the stream before this call. The buffer
// is cleared after the write has succeeded, which makes a second call harmless; without a stream
// it does nothing.
void TWriter::FlushBuffer() {
  if (FStream && !FData.empty()) {
    FStream->WriteBuffer(FData.data(), Integer(FData.size()));
    FData.clear();
  }
}

namespace {
template <class T> void Put(std::string& d, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  d.append(b, sizeof v);
}
} // namespace

void TWriter::WriteValue(TValueType Value) { FData += char(Value); }
// Without flags no byte is written, and ReadPrefix then meets the length of the class name. The
// position is stored only together with its flag, as the reader expects it just in that case.
void TWriter::WritePrefix(TFilerFlags Flags, Int64 ChildPos) {
  if (Flags.Low64() == 0) return;
  // The prefix byte is no value tag: 0xF0 plus the flag bits.
  FData += char(0xF0 | int(Flags.Low64() & 0x0F));
  if (Flags.Contains(ffChildPos)) WriteInteger(ChildPos);
}
void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }
void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
void TWriter::WriteChar(char Value) { WriteString(AnsiString(1, Value)); }

// Picks the smallest tag that holds the value: 127 takes vaInt8, 128 takes vaInt16 and 40000 takes
// vaInt32. Only what does not fit in 32 bits gets vaInt64, which ReadInteger refuses.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    Put(FData, int8_t(Value));
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    Put(FData, int16_t(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    Put(FData, int32_t(Value));
  } else {
    WriteValue(vaInt64);
    Put(FData, int64_t(Value));
  }
}

void TWriter::WriteFloat(Extended Value) {
  WriteValue(vaExtended);
  char b[sizeof(long double)]{};
  std::memcpy(b, &Value, sizeof Value);
  // Ten bytes, the number ReadAnyFloat takes back. The padding of a long double is left out.
  FData.append(b, 10);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  Put(FData, Value);
}

void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  Put(FData, Value.Value);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  Put(FData, Value);
}

// 255 is the largest length that fits the one-byte form; from 256 on the 32-bit length is used.
void TWriter::WriteString(const AnsiString& Value) {
  if (Value.size() <= 255) {
    WriteValue(vaString);
    FData += char(Value.size());
  } else {
    WriteValue(vaLString);
    Put(FData, uint32_t(Value.size()));
  }
  FData += Value;
}

void TWriter::WriteWideString(const std::u16string& Value) {
  WriteValue(vaWString);
  // The count is in 16-bit units, while twice as many bytes follow. ReadWideString relies on this.
  Put(FData, uint32_t(Value.size()));
  FData.append(reinterpret_cast<const char*>(Value.data()), Value.size() * 2);
}

// The four special words are matched without regard to case and stored as a bare tag, so "TRUE"
// reads back as "True". Everything else is limited to 255 characters by WriteStr.
void TWriter::WriteIdent(const AnsiString& Ident) {
  if (SameText(Ident, "False")) WriteValue(vaFalse);
  else if (SameText(Ident, "True")) WriteValue(vaTrue);
  else if (SameText(Ident, "nil")) WriteValue(vaNil);
  else if (SameText(Ident, "Null")) WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteVariant(const Variant& Value) {
  switch (Value.VType()) {
  case varEmpty: WriteValue(vaNil); break;
  case varNull: WriteValue(vaNull); break;
  case varBoolean: WriteBoolean(Value.AsBoolean()); break;
  case varShortInt:
  case varByte:
  case varSmallint:
  case varWord:
  // The small integer types share the compact form, so their exact type is not kept: a byte reads
  // back as an Integer.
  case varInteger: WriteInteger(Value.AsInteger()); break;
  case varLongWord:
  case varInt64:
    // Always the 64-bit tag, so that the binary form reads back an Int64.
    WriteValue(vaInt64);
    Put(FData, int64_t(Value.AsInt64()));
    break;
  case varSingle: WriteSingle(float(Value.AsDouble())); break;
  case varDouble: WriteFloat(Value.AsExtended()); break;
  case varCurrency: WriteCurrency(Value.AsCurrency()); break;
  case varDate: WriteDate(Value.AsDateTime()); break;
  case varOleStr: WriteWideString(Value.AsWideString()); break;
  case varString: WriteString(Value.AsString()); break;
  default: throw EWriteError("Cannot store a variant of type " + std::to_string(Value.VType()));
  }
}

void TWriter::WriteBinary(const std::string& Bytes) {
  WriteValue(vaBinary);
  Put(FData, uint32_t(Bytes.size()));
  FData += Bytes;
}

void TWriter::WriteStr(const AnsiString& Value) {
  // The length has one byte, so a longer name cannot be stored. Cutting it short would give a name
  // that no longer matches on reading.
  if (Value.size() > 255)
    throw EWriteError("Name too long for the stored description: " + Value.substr(0, 40));
  FData += char(Value.size());
  FData += Value;
}

void TWriter::WriteSignature() { FData.append("TPF0", 4); }

void TWriter::DefineProperty(const AnsiString& Name, TReaderProc, TWriterProc WriteData,
                             bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  // The data goes to a stream of its own first, because its length has to be stored ahead of the
  // bytes.
  TMemoryStream ms;
  WriteData(&ms);
  std::string bytes(size_t(ms.Size()), '\0');
  if (!bytes.empty()) std::memcpy(bytes.data(), ms.Memory(), bytes.size());
  WritePropName(Name);
  WriteBinary(bytes);
}

// FPropPath holds the way to the nested object, so "Font." and "Color" are stored as "Font.Color",
// which ReadProperty takes apart again.
void TWriter::WritePropName(const AnsiString& Name) { WriteStr(FPropPath + Name); }

// The root and the components it owns go by their plain name; one with another owner becomes
// "Form2.Button1", a form FindNested can resolve. An empty result means that the component cannot
// be named, and WriteProperty then leaves the reference out.
AnsiString TWriter::ReferenceName(TComponent* C) const {
  if (C->Name().empty()) return AnsiString();
  if (C == FRoot || C->Owner() == FRoot) return C->Name();
  if (C->Owner() && !C->Owner()->Name().empty()) return C->Owner()->Name() + "." + C->Name();
  return AnsiString();
}

void TWriter::WriteDescendent(TComponent* Root, TComponent*) {
  // Must be set before anything is written: reference names, event handlers and the listing of
  // children all depend on the root.
  FRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

// Stores the optional prefix, class name and name in the order ReadComponent takes them. The scope
// exit clears the writing state even when a property fails to be stored.
void TWriter::WriteComponent(TComponent* Component) {
  Component->SetWriting(true);
  TScopeExit written([Component] { Component->SetWriting(false); });
  if (Component->ComponentState().Contains(csInline)) WritePrefix(TFilerFlags{ffInline});
  WriteStr(Component->ClassName());
  WriteStr(Component->Name());
  Component->WriteState(this);
}

// The first end mark closes the properties, the second the children. Both are written even when
// the lists are empty, since ReadData looks for each.
void TWriter::WriteData(TComponent* Instance) {
  WriteProperties(Instance);
  WriteListEnd();
  Instance->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance) {
  for (PPropInfo p : GetPropList(Instance))
    if (IsStoredProp(Instance, p)) WriteProperty(Instance, p);
  Instance->DefineProperties(this);
  if (auto* strings = dynamic_cast<TStrings*>(Instance)) DefineStrings(this, strings);
}

void TWriter::WriteProperty(TPersistent* Instance, PPropInfo P) {
  PTypeInfo t = P->PropType();
  switch (t->Kind) {
  case tkClass: {
    TObject* v = GetObjectProp(Instance, P);
    if (!v) return;
    auto* comp = dynamic_cast<TComponent*>(v);
    // A component that is not a sub-component is stored as a reference by name. A sub-component
    // falls through and has its own properties written under a dotted path.
    if (comp && !comp->ComponentStyle().Contains(csSubComponent)) {
      AnsiString name = ReferenceName(comp);
      if (name.empty() || !P->Writable()) return;
      WritePropName(P->Name());
      WriteIdent(name);
      return;
    }
    if (auto* coll = dynamic_cast<TCollection*>(v)) {
      if (coll->Count() == 0) return;
      WritePropName(P->Name());
      WriteValue(vaCollection);
      AnsiString saved = FPropPath;
      // Names inside an item start anew, because the reader begins each item with the item itself
      // as the object. With the outer path left in place they would not be found. It is restored
      // after the last item.
      FPropPath.clear();
      for (int i = 0; i < coll->Count(); ++i) {
        WriteListBegin();
        WriteProperties(coll->Items(i));
        WriteListEnd();
      }
      FPropPath = saved;
      WriteListEnd();
      return;
    }
    if (auto* sub = dynamic_cast<TPersistent*>(v)) {
      AnsiString saved = FPropPath;
      // A nested object has no list of its own: its properties join those of the owner under a
      // longer path. The saved copy brings back the outer path, also when objects nest further.
      FPropPath += AnsiString(P->Name()) + ".";
      WriteProperties(sub);
      FPropPath = saved;
    }
    return;
  }
  case tkMethod: {
    TMethod m = GetMethodProp(Instance, P);
    // Only handlers of the root are stored, as the reader looks for them nowhere else. One bound
    // to another object is left out.
    if (!m || m.Data != FRoot) return;
    AnsiString name = MethodName(FRoot->ClassType(), m.Code);
    if (name.empty()) return;
    WritePropName(P->Name());
    WriteIdent(name);
    return;
  }
  default: break;
  }
  // Class and method properties have returned by now, so this concerns plain values. A default
  // need not be stored, and a read-only property could not be set again.
  if (!P->Writable() || IsDefaultPropValue(Instance, P)) return;
  WritePropName(P->Name());
  switch (t->Kind) {
  case tkInteger: {
    Int64 v = GetOrdProp(Instance, P);
    AnsiString id;
    // The name is preferred when the type has conversions and they know the value; otherwise the
    // number is stored. ReadPropValue accepts both.
    if (const IntConsts* c = FindIntConsts(t); c && c->ToIdent(Integer(v), id)) WriteIdent(id);
    else WriteInteger(v);
    break;
  }
  case tkInt64: WriteInteger(GetOrdProp(Instance, P)); break;
  case tkChar: WriteChar(char(GetOrdProp(Instance, P))); break;
  case tkEnumeration:
    // An enumeration of two names beginning with "False" is taken as Boolean and stored as a bare
    // tag instead of an identifier.
    if (t->EnumNames.size() == 2 && t->EnumNames[0] == "False")
      WriteBoolean(GetOrdProp(Instance, P) != 0);
    else WriteIdent(GetEnumProp(Instance, P));
    break;
  case tkSet: {
    WriteValue(vaSet);
    auto bits = uint64_t(GetOrdProp(Instance, P));
    for (int i = 0; i < 64; ++i)
      if ((bits >> i) & 1) WriteStr(GetEnumName(t->CompType, i));
    // The empty name ends the set. ReadSet stops there, so it is needed for an empty set too.
    WriteStr(AnsiString());
    break;
  }
  case tkFloat: {
    Extended v = GetFloatProp(Instance, P);
    if (t->FloatType == ftSingle) WriteSingle(float(v));
    else if (t->FloatType == ftCurr) WriteCurrency(Currency::FromDouble(v));
    else WriteFloat(v);
    break;
  }
  case tkLString:
  case tkString: WriteString(GetStrProp(Instance, P)); break;
  case tkVariant: WriteVariant(GetVariantProp(Instance, P)); break;
  default: throw EWriteError(AnsiString("Cannot store property ") + P->Name());
  }
}

// =============================================================================================
// Whole descriptions

void WriteComponent(TStream* Stream, TComponent* Instance) {
  TWriter w(Stream);
  w.WriteDescendent(Instance, nullptr);
  // Called here because the destructor swallows a failed write, and the caller would not learn
  // that the description is incomplete.
  w.FlushBuffer();
}

// When the reader goes, its destructor leaves Stream just behind the description, so several can
// be read one after another.
TComponent* ReadComponent(TStream* Stream, TComponent* Instance) {
  TReader r(Stream);
  return r.ReadRootComponent(Instance);
}

void WriteComponentText(TStream* Stream, TComponent* Instance) {
  TWriter w;
  w.WriteDescendent(Instance, nullptr);
  std::string text = ObjectBinaryToText(w.Data());
  Stream->WriteBuffer(text.data(), Integer(text.size()));
}

// Uses up the whole rest of the stream, unlike the binary form, because the reader works on the
// converted bytes and does not know the stream. The conversion fills positions, which must be
// handed over before reading for errors to name a line.
TComponent* ReadComponentText(TStream* Stream, TComponent* Instance) {
  TTextPositions positions;
  TReader r(ObjectTextToBinary(ReadAllFrom(Stream), positions));
  r.SetTextPositions(std::move(positions));
  return r.ReadRootComponent(Instance);
}

TComponent* ReadComponentRes(const AnsiString& ResName, TComponent* Instance) {
  const std::string& data = LoadResourceData(HInstance, rtRCData, ResName);
  // The signature tells the two encodings apart; data without it, or shorter than four bytes, is
  // treated as text.
  bool binary = data.size() >= 4 && std::memcmp(data.data(), "TPF0", 4) == 0;
  if (binary) return TReader(data).ReadRootComponent(Instance);
  TTextPositions positions;
  TReader r(ObjectTextToBinary(data, positions));
  r.SetTextPositions(std::move(positions));
  return r.ReadRootComponent(Instance);
}
