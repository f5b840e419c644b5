/*
 * Builds objects of registered classes and writes a line of text for each property that differs
 * from its published default. Walk goes through an object's property list and descends into the
 * persistent parts that are not components, extending the dotted path on the way. The output
 * vector and the set of visited objects are shared by the whole walk of one object.
 */
#include "tests/support/PublishedDefaults.h"

#include <memory>
#include <set>

#include "platform/classes/Classes.h"
#include "platform/classes/Classes_internal.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Reads the one field of the default that belongs to the property's kind. A character outside 32
// to 126 is written as its number, so 13 gives #13, and a null string as ''.
AnsiString DefaultText(PPropInfo P) {
  const TPropDefault& d = P->Entry->Default;
  PTypeInfo t = P->PropType();
  switch (P->Kind()) {
  case tkChar:
    return d.Ord >= 32 && d.Ord < 127 ? AnsiString(1, char(d.Ord)) : "#" + IntToStr(int(d.Ord));
  case tkEnumeration: return GetEnumName(t, int(d.Ord));
  case tkSet: return SetToString(t, d.Ord);
  case tkFloat: return FloatToStr(double(d.Float));
  case tkString:
  case tkLString: return "'" + AnsiString(d.Str ? d.Str : "") + "'";
  default: return IntToStr(d.Ord);
  }
}

// Characters and strings are spelled here as in DefaultText, so both halves of a mismatch line
// read alike.
AnsiString ValueText(TObject* Object, PPropInfo P) {
  switch (P->Kind()) {
  case tkChar: {
    const Int64 c = GetOrdProp(Object, P);
    return c >= 32 && c < 127 ? AnsiString(1, char(c)) : "#" + IntToStr(int(c));
  }
  case tkString:
  case tkLString: return "'" + GetStrProp(Object, P) + "'";
  default: return GetPropValueText(Object, P);
  }
}

// An object a class-typed property holds as a part of its owner (Font, Parity), not a reference
// to a component of its own.
bool IsOwnedPart(TObject* Value) {
  return Value && Value->InheritsFrom(TPersistent::StaticClass()) &&
         !Value->InheritsFrom(TComponent::StaticClass());
}

void Walk(TObject* Object, const std::string& Path, std::set<TObject*>& Seen,
          std::vector<std::string>& Out) {
  // A part that was already visited ends the walk here, which stops cycles; one reachable through
  // two properties is reported under the first path only.
  if (!Seen.insert(Object).second) return;
  for (PPropInfo p : GetPropList(Object)) {
    const std::string name = Path + "." + p->Name();
    switch (p->Kind()) {
    case tkClass: {
      TObject* part = GetObjectProp(Object, p);
      if (IsOwnedPart(part)) Walk(part, name, Seen, Out);
      break;
    }
    case tkMethod:
      if (!IsDefaultPropValue(Object, p)) Out.push_back(name + " has an event assigned");
      break;
    default:
      // A property without a published default has nothing to be compared with and is passed over,
      // whereas events are checked without asking Default.Has.
      if (p->Entry->Default.Has && !IsDefaultPropValue(Object, p))
        Out.push_back(name + " holds " + ValueText(Object, p) + ", its published default is " +
                      DefaultText(p));
      break;
    }
  }
}

} // namespace

std::vector<std::string> PublishedDefaultMismatches(TClass Class) {
  std::vector<std::string> out;
  TClassRef<TObject> ref = Class;
  if (!ref.CanCreate()) return out;
  std::unique_ptr<TObject> object;
  // A class whose constructor raises yields its one line and returns, so the run over the whole
  // registry goes on to the next class.
  try {
    object = ref.Create();
  } catch (const Exception& e) {
    out.push_back(std::string(Class->Name) + " cannot be built: " + e.Message());
    return out;
  }
  std::set<TObject*> seen;
  Walk(object.get(), Class->Name, seen, out);
  return out;
}

std::vector<std::string> PublishedDefaultMismatches() {
  std::vector<std::string> out;
  for (TClass c : detail::RegisteredClasses()) {
    std::vector<std::string> one = PublishedDefaultMismatches(c);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}
