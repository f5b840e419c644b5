/*
 * Moves an editor's published properties off their values, compares objects property by property,
 * and turns forms into text or binary descriptions and back. The perturbing walk and the value
 * listing both run over the published property lists and build the same paths, with a dot before a
 * sub-object's property and [n] for a collection item. That shared syntax lets UnmovedValues and
 * UnwrittenValues take the paths Perturb returned and find them again in a listing or in a form's
 * text. Problems are reported either as googletest failures or as lists of messages that are empty
 * when nothing is wrong.
 */
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxListBox.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"

// HandlerFor searches this table, not the class declaration. A handler for a new event signature
// has to be listed here as well, or the walk reports that the form has no handler for it.
BEGIN_PUBLISHED(TStreamedForm, TForm)
  PUBLISH_METHOD(NotifyHandler)
  PUBLISH_METHOD(FlagHandler)
  PUBLISH_METHOD(ValidateHandler)
  PUBLISH_METHOD(ButtonClickHandler)
  PUBLISH_METHOD(TextHandler)
  PUBLISH_METHOD(ComboDrawHandler)
  PUBLISH_METHOD(ComboMeasureItemHandler)
  PUBLISH_METHOD(ListDrawHandler)
  PUBLISH_METHOD(ListMeasureHandler)
  PUBLISH_METHOD(ListDataHandler)
  PUBLISH_METHOD(ListFindHandler)
  PUBLISH_METHOD(ListObjectHandler)
  PUBLISH_METHOD(StyleChangedHandler)
  PUBLISH_METHOD(DragDropHandler)
  PUBLISH_METHOD(DragOverHandler)
  PUBLISH_METHOD(StartDragHandler)
  PUBLISH_METHOD(PictureHandler)
  PUBLISH_METHOD(ButtonDrawParamsHandler)
END_PUBLISHED(TStreamedForm, TForm)

namespace {

// Bounds the recursion of both walks. The editor itself is depth 0, so objects down to depth 8 are
// visited and deeper ones are left out silently; without the bound, a sub-object leading back to
// its holder would recurse forever.
constexpr int MaxDepth = 8;

// The editor libraries and the foundation publish under this prefix; the platform's control
// properties are the forms layer's, which its own suites round-trip.
bool IsEditorsProperty(PPropInfo P) { return std::string(P->Owner->Name).rfind("Tcx", 0) == 0; }

// True when the stored flag is constantly false and no function decides it. Such a property cannot
// reach a description, so the walk leaves it alone. One with a stored function is still perturbed,
// whatever that function answers at the moment.
bool NeverStored(PPropInfo P) { return !P->Entry->StoredConst && !P->Entry->StoredFn; }

// Tells a link to another component from an object the holder streams as part of itself. A
// component-typed property counts as a reference unless its value is marked as a sub-component;
// nil counts as a reference too, since there is nothing to descend into.
bool IsReference(PPropInfo P, TObject* Value) {
  if (!P->PropType()->ClassType->InheritsFrom(TComponent::StaticClass())) return false;
  auto* c = dynamic_cast<TComponent*>(Value);
  return !c || !c->ComponentStyle().Contains(csSubComponent);
}

// A published handler of Root's class (or an ancestor) whose signature fits the event type.
const TMethodCode* HandlerFor(TComponent* Root, PTypeInfo EventType) {
  // The search goes from the form's own class up through its ancestors and takes the first fit, so
  // events with the same signature share one handler.
  for (TClass c = Root->ClassType(); c; c = c->Parent) {
    if (!c->Published) continue;
    for (int i = 0; i < c->Published->Count; ++i) {
      const TPublishedEntry& e = c->Published->Entries[i];
      if (e.Kind == pkMethod && *e.Code->Signature == *EventType->Signature) return e.Code;
    }
  }
  return nullptr;
}

// Borrows the perturbation by reference, so that must outlive the object. The finished paths
// gather in FDone across the whole recursion, which makes an instance good for one Run: a second
// would append to the first list.
class TPerturber {
public:
  TPerturber(TComponent* Root, TComponent* Editor, const TPerturbation& P)
      : FRoot(Root), FEditor(Editor), FP(P) {}
  std::vector<std::string> Run() {
    Walk(FEditor, "", false, 0);
    return FDone;
  }

private:
  // Included is passed down the recursion. Once the walk is inside an editor property, what lies
  // below is perturbed whoever declares it: Style.Font.Size is reached although a font's own
  // properties lack the Tcx prefix.
  void Walk(TObject* Obj, const std::string& Prefix, bool Included, int Depth) {
    if (Depth > MaxDepth) return;
    for (PPropInfo p : GetPropList(Obj)) {
      const std::string path = Prefix + p->Name();
      // Skipping a path skips its whole subtree as well, because the walk does not descend from
      // here.
      if (FP.Skip.count(path)) continue;
      try {
        // Overrides are looked up before the ownership and stored tests, so a case can also set a
        // platform property or one that is not stored. The path is recorded once the setter
        // returns, and nothing below it is walked.
        if (auto o = FP.Overrides.find(path); o != FP.Overrides.end()) {
          o->second(Obj, p);
          FDone.push_back(path);
          continue;
        }
        const bool included = Included || FP.AllProperties || IsEditorsProperty(p);
        if (!included || NeverStored(p)) continue;
        PerturbOne(Obj, p, path, Depth);
      } catch (const Exception& e) {
        // The exception is caught per property, so one refusing setter does not end the walk. A
        // refusal deep inside is caught by the nested walk and reported under its full path.
        if (!FP.Lenient) ADD_FAILURE() << path << " cannot be perturbed: " << e.Message();
      }
    }
  }

  // Classes and events are finished inside the first switch; simple kinds go on to the second. A
  // path is recorded after its value was set, so a setter that raises leaves its path out of the
  // result.
  void PerturbOne(TObject* Obj, PPropInfo P, const std::string& Path, int Depth) {
    PTypeInfo t = P->PropType();
    switch (t->Kind) {
    case tkClass: {
      TObject* v = GetObjectProp(Obj, P);
      if (IsReference(P, v)) {
        if (!P->Writable()) return;
        for (int i = 0; i < FRoot->ComponentCount(); ++i) {
          TComponent* c = FRoot->Components(i);
          // The editor itself, the component already referenced and components of another class
          // are passed over; choosing the current one again would change nothing.
          if (c == FEditor || c == v || !c->InheritsFrom(t->ClassType)) continue;
          try {
            SetObjectProp(Obj, P, c);
          } catch (const Exception&) {
            continue; // refused (a repository item of another kind): the next candidate
          }
          // Reading back catches a setter that ignores the component without raising. In that case
          // the next candidate is tried.
          if (GetObjectProp(Obj, P) == c) {
            FDone.push_back(Path);
            return;
          }
        }
        if (!FP.Lenient)
          ADD_FAILURE() << Path << ": no component of class " << t->ClassType->Name << " takes it";
        return;
      }
      if (auto* coll = dynamic_cast<TCollection*>(v)) {
        // The new item's own Index goes into the path because the collection may not have been
        // empty: with one button already there, the perturbed item is [1]. The second new item
        // keeps its initial values.
        TCollectionItem* first = coll->Add();
        coll->Add();
        FDone.push_back(Path);
        Walk(first, Path + "[" + std::to_string(first->Index()) + "].", true, Depth + 1);
        return;
      }
      if (auto* strings = dynamic_cast<TStrings*>(v)) {
        // The path inside the text makes the lines of different lists distinct, and the letters
        // outside ASCII in the second line put the encoding to the test.
        strings->Add("first of " + Path);
        strings->Add("Işık "_a + Path);
        FDone.push_back(Path);
        return;
      }
      if (auto* bitmap = dynamic_cast<TBitmap*>(v)) {
        bitmap->SetSize(3, 2);
        bitmap->Canvas()->SetPixels(1, 1, clRed);
        FDone.push_back(Path);
        return;
      }
      // The sub-object's own path is not recorded, just those of the properties changed below it.
      // A nil object that is no component reference ends here without a failure.
      if (auto* sub = dynamic_cast<TPersistent*>(v)) Walk(sub, Path + ".", true, Depth + 1);
      return;
    }
    case tkMethod: {
      const TMethodCode* code = HandlerFor(FRoot, t);
      if (!code) {
        if (!FP.Lenient) ADD_FAILURE() << Path << ": the form has no handler of its signature";
        return;
      }
      // The form is the method's object, so the event can be written as a method name and found
      // again in a form of the same class.
      SetMethodProp(Obj, P, TMethod{FRoot, code});
      FDone.push_back(Path);
      return;
    }
    default: break;
    }
    if (!P->Writable()) return;
    switch (t->Kind) {
    case tkEnumeration:
      // Wraps from the last name to the first: with three names, 2 becomes (2 + 1) % 3 = 0, and a
      // Boolean flips.
      SetOrdProp(Obj, P, (GetOrdProp(Obj, P) + 1) % Int64(t->EnumNames.size()));
      break;
    case tkInteger:
    case tkInt64: {
      const Int64 v = GetOrdProp(Obj, P);
      // Steps down where stepping up would pass the type's maximum: with a maximum of 100, 90
      // becomes 97, but 95 becomes 88.
      SetOrdProp(Obj, P, v + 7 <= t->MaxValue ? v + 7 : v - 7);
      break;
    }
    case tkChar: SetOrdProp(Obj, P, GetOrdProp(Obj, P) == 'q' ? 'r' : 'q'); break;
    case tkFloat: SetFloatProp(Obj, P, GetFloatProp(Obj, P) + 0.5); break;
    case tkLString:
    case tkString: SetStrProp(Obj, P, GetStrProp(Obj, P) + "Ölçü "_a + P->Name()); break;
    // Flips bit 0, so the set's first member is added if absent and removed if present.
    case tkSet: SetOrdProp(Obj, P, GetOrdProp(Obj, P) ^ 1); break;
    case tkVariant: SetVariantProp(Obj, P, Variant(AnsiString("v ") + P->Name())); break;
    default: ADD_FAILURE() << Path << ": a property of an unknown kind"; return;
    }
    FDone.push_back(Path);
  }

  TComponent* FRoot;
  TComponent* FEditor;
  const TPerturbation& FP;
  std::vector<std::string> FDone;
};

// The type code in front keeps values of different types apart even when their texts agree, such
// as the number 12 and the string "12".
std::string VariantText(const Variant& V) {
  if (V.IsNull()) return "Null";
  if (V.IsEmpty()) return "Unassigned";
  return std::to_string(V.VType()) + ":" + V.AsString();
}

// Every stored published value under Obj as (path, text) (sub-objects, collection items and
// lists spelled out), in list order: what a description of Obj must carry.
void Values(TObject* Obj, const std::string& Prefix, int Depth,
            std::vector<std::pair<std::string, std::string>>& Out) {
  if (Depth > MaxDepth) return;
  for (PPropInfo p : GetPropList(Obj)) {
    const std::string path = Prefix + p->Name();
    // A property not stored at the moment gives no row, so Differences reports it as held by one
    // side when just the other stores it.
    if (!IsStoredProp(Obj, p)) continue;
    PTypeInfo t = p->PropType();
    switch (t->Kind) {
    case tkClass: {
      TObject* v = GetObjectProp(Obj, p);
      if (IsReference(p, v)) {
        auto* c = static_cast<TComponent*>(v);
        // References are listed by component name, since two forms hold different component
        // objects and their pointers could not match.
        Out.push_back({path, c ? c->Name() : "nil"});
      } else if (auto* coll = dynamic_cast<TCollection*>(v)) {
        // The count gets a row of its own, so collections of different length differ even where
        // the items they share agree.
        Out.push_back({path + ".Count", std::to_string(coll->Count())});
        for (int i = 0; i < coll->Count(); ++i)
          Values(coll->Items(i), path + "[" + std::to_string(i) + "].", Depth + 1, Out);
      } else if (auto* strings = dynamic_cast<TStrings*>(v)) {
        Out.push_back({path, strings->Text()});
      } else if (auto* pic = dynamic_cast<TPicture*>(v)) {
        TGraphic* g = pic->Graphic();
        // Class and size stand for the picture; the pixels are not compared.
        Out.push_back({path, !g || g->Empty()
                                 ? "empty"
                                 : AnsiString(g->ClassName()) + " " + std::to_string(g->Width()) +
                                       "x" + std::to_string(g->Height())});
      } else if (auto* g = dynamic_cast<TGraphic*>(v)) {
        Out.push_back({path, g->Empty()
                                 ? "empty"
                                 : std::to_string(g->Width()) + "x" + std::to_string(g->Height())});
      } else if (auto* sub = dynamic_cast<TPersistent*>(v)) {
        Values(sub, path + ".", Depth + 1, Out);
      } else {
        Out.push_back({path, "nil"});
      }
      break;
    }
    case tkMethod: {
      const TMethod m = GetMethodProp(Obj, p);
      // An unassigned event reads "nil", and code without an object reads "?" because there is no
      // class to look its name up in.
      Out.push_back({path, m ? (m.Data ? MethodName(m.Data->ClassType(), m.Code) : "?") : "nil"});
      break;
    }
    case tkVariant: Out.push_back({path, VariantText(GetVariantProp(Obj, p))}); break;
    default: Out.push_back({path, GetPropValueText(Obj, p)}); break;
    }
  }
}

std::vector<std::pair<std::string, std::string>> ValuesOf(TObject* Obj) {
  std::vector<std::pair<std::string, std::string>> out;
  Values(Obj, "", 0, out);
  return out;
}

} // namespace

std::vector<std::string> Perturb(TComponent* Root, TComponent* Editor, const TPerturbation& P) {
  return TPerturber(Root, Editor, P).Run();
}

// Rows of A are looked up in a map of B and erased from it, so what is left in the map is held by
// B alone. The messages follow A's property order first, then B's leftovers sorted by path.
std::vector<std::string> Differences(TComponent* A, TComponent* B) {
  std::vector<std::string> out;
  const auto a = ValuesOf(A), b = ValuesOf(B);
  std::map<std::string, std::string> bm(b.begin(), b.end());
  for (const auto& [path, text] : a) {
    auto it = bm.find(path);
    if (it == bm.end()) out.push_back(path + ": only A holds " + text);
    else if (it->second != text)
      out.push_back(path + ": A holds " + text + ", B holds " + it->second);
    bm.erase(path);
  }
  for (const auto& [path, text] : bm) out.push_back(path + ": only B holds " + text);
  return out;
}

// Compares the editor with a new object of the same class, created without an owner and freed on
// return. A path with no stored row at present is not reported, since nothing is known about it.
std::vector<std::string> UnmovedValues(TComponent* Editor, const std::vector<std::string>& Paths) {
  std::unique_ptr<TComponent> fresh = TComponentClass(Editor->ClassType()).Create(nullptr);
  const auto now = ValuesOf(Editor), before = ValuesOf(fresh.get());
  std::map<std::string, std::string> nowMap(now.begin(), now.end());
  std::map<std::string, std::string> beforeMap(before.begin(), before.end());
  std::vector<std::string> out;
  for (const std::string& path : Paths) {
    // A collection, a list or a sub-object moved when anything under it did.
    bool moved = false, known = false;
    for (const auto& [p, text] : nowMap) {
      // The "." or "[" after the path keeps longer names out: for Properties.Button,
      // Properties.Button.Kind counts but Properties.Buttons.Count does not.
      if (p != path && p.rfind(path + ".", 0) != 0 && p.rfind(path + "[", 0) != 0) continue;
      known = true;
      auto it = beforeMap.find(p);
      if (it == beforeMap.end() || it->second != text) moved = true;
    }
    // A collection has rows such as Buttons.Count but none for Buttons itself, so for it the
    // lookup adds an empty entry and the message ends without a value.
    if (known && !moved) out.push_back(path + " still holds " + nowMap[path]);
  }
  return out;
}

namespace {
// The object holding the leaf of Path under Root and the leaf's property; false when the path
// leads nowhere (an item that is gone).
bool Resolve(TObject* Root, const std::string& Path, TObject*& Obj, PPropInfo& Prop) {
  Obj = Root;
  size_t start = 0;
  // For Properties.Columns[2].Width the first turn enters Properties, the second takes item 2 of
  // Columns, and the third finds no further dot and returns that item with its Width property.
  for (;;) {
    const size_t dot = Path.find('.', start);
    std::string seg =
        Path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    int index = -1;
    if (const size_t br = seg.find('['); br != std::string::npos) {
      index = std::stoi(seg.substr(br + 1));
      seg = seg.substr(0, br);
    }
    Prop = GetPropInfo(Obj, seg);
    if (!Prop) return false;
    if (dot == std::string::npos && index < 0) return true;
    TObject* next = GetObjectProp(Obj, Prop);
    if (index >= 0) {
      auto* coll = dynamic_cast<TCollection*>(next);
      if (!coll || index >= coll->Count()) return false;
      next = coll->Items(index);
    }
    if (!next) return false;
    Obj = next;
    start = dot + 1;
  }
}
} // namespace

std::vector<std::string> UnwrittenValues(TComponent* Editor, const std::vector<std::string>& Paths,
                                         const std::string& Text) {
  std::vector<std::string> out;
  for (const std::string& path : Paths) {
    // What stands in the description for a value inside a collection item is the collection.
    const size_t br = path.find('[');
    const std::string shown = br == std::string::npos ? path : path.substr(0, br);
    TObject* obj = nullptr;
    PPropInfo p = nullptr;
    // Paths that no longer resolve, and below them values not stored now, are passed over: the
    // text is not expected to hold them.
    if (!Resolve(Editor, shown, obj, p)) continue;
    if (!IsStoredProp(obj, p)) continue;
    std::string line = shown + " = ";
    // Class values open differently in the text: string lists with a parenthesis, pictures with a
    // brace, collections with an angle bracket. For Properties.Buttons[0].Kind the search is for
    // "Properties.Buttons = <". References and events keep the plain "path = " form.
    if (p->Kind() == tkClass) {
      TObject* v = GetObjectProp(obj, p);
      if (dynamic_cast<TStrings*>(v)) line = shown + ".Strings = (";
      else if (dynamic_cast<TGraphic*>(v) || dynamic_cast<TPicture*>(v)) line = shown + ".Data = {";
      else if (dynamic_cast<TCollection*>(v)) line = shown + " = <";
    } else if (p->Kind() != tkMethod && IsDefaultPropValue(obj, p)) {
      continue; // moved back to its default by a later setting: rightly left out
    }
    if (Text.find(line) == std::string::npos) out.push_back(path + " is not written");
  }
  return out;
}

std::string TextOf(TComponent* Root) {
  TMemoryStream stream;
  WriteComponentText(&stream, Root);
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// The string is built with an explicit length because a binary description can contain zero bytes.
std::string BinaryOf(TComponent* Root) {
  TMemoryStream stream;
  WriteComponent(&stream, Root);
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

void ReadText(TComponent* Root, const std::string& Text) {
  TStringStream stream(Text);
  ReadComponentText(&stream, Root);
}

void ReadBinary(TComponent* Root, const std::string& Binary) {
  TMemoryStream stream;
  stream.WriteBuffer(Binary.data(), Integer(Binary.size()));
  // Writing leaves the position at the end of the stream, so it goes back to the start before the
  // reader takes over.
  stream.SetPosition(0);
  ReadComponent(&stream, Root);
}

// A read that succeeds adds a failure without leaving the function, so the state of Root is still
// checked below. With an empty Names any Exception satisfies the first part.
void ExpectReadFails(TComponent* Root, const std::string& Text,
                     const std::vector<std::string>& Names) {
  try {
    ReadText(Root, Text);
    ADD_FAILURE() << "read succeeded";
  } catch (const Exception& e) {
    for (const std::string& n : Names)
      EXPECT_NE(e.Message().find(n), AnsiString::npos) << n << " not in: " << e.Message();
  }
  EXPECT_EQ(Root->ComponentCount(), 0);
  EXPECT_FALSE(Root->ComponentState().Contains(csLoading));
}
