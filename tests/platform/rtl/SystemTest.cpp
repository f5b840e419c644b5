#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

TEST(AnsiStringHelpers, OneBasedEditingClipsLikeTheClassLibrary) {
  struct Case {
    const char* Name;
    AnsiString Got;
    AnsiString Want;
  };
  AnsiString del = "abcdef";
  Delete(del, 2, 3);
  AnsiString delPast = "abc";
  Delete(delPast, 4, 1);
  AnsiString ins = "abc";
  Insert("XY", ins, 2);
  AnsiString insPast = "abc";
  Insert("Z", insPast, 99);
  const Case cases[] = {
      {"copy middle", Copy("abcdef", 2, 3), "bcd"},
      {"copy past end", Copy("abc", 2, 99), "bc"},
      {"copy index 0 acts as 1", Copy("abc", 0, 2), "ab"},
      {"copy beyond", Copy("abc", 4, 1), ""},
      {"copy negative count", Copy("abc", 1, -1), ""},
      {"delete middle", del, "aef"},
      {"delete past end", delPast, "abc"},
      {"insert", ins, "aXYbc"},
      {"insert past end appends", insPast, "abcZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Got, c.Want);
  }
  EXPECT_EQ(Pos("cd", "abcdcd"), 3);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(PosEx("cd", "abcdcd", 4), 5);
}

TEST(AnsiLiteral, ConvertsTurkishLettersToWindows1254) {
  EXPECT_EQ("Sayaç Okuma"_a, "Saya\xE7 Okuma");
  EXPECT_EQ("ĞÜŞİÖÇğüşıöç"_a, "\xD0\xDC\xDE\xDD\xD6\xC7\xF0\xFC\xFE\xFD\xF6\xE7");
  EXPECT_EQ("€"_a, "\x80");
  EXPECT_EQ("a\x01"_a, AnsiString("a\x01"));
}

TEST(AnsiLiteral, RoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    AnsiString s(1, char(b));
    EXPECT_EQ(Utf8ToCp1254(Cp1254ToUtf8(s)), s) << "byte " << b;
  }
  EXPECT_EQ(Utf8ToCp1254("\xE4\xB8\xAD"), "?"); // a CJK character has no byte
  EXPECT_EQ(Utf8ToCp1254("a\xFF"
                         "b"),
            "a?b"); // invalid UTF-8
}

// The one decoder serves the _a literals at compile time and Utf8ToCp1254 at run time.
TEST(Utf8Decoder, TellsEachSequenceItsCodeLengthAndFault) {
  static_assert(DecodeUtf8("\xC3\xA7", 0).Code == U'\u00E7');
  struct TCase {
    const char* Text;
    TUtf8Char::TKind Kind;
    char32_t Code;
    size_t Length;
  };
  const TCase Cases[] = {
      {"a", TUtf8Char::Valid, U'a', 1},
      {"\xC3\xA7", TUtf8Char::Valid, U'\u00E7', 2},             // ç
      {"\xE2\x82\xAC", TUtf8Char::Valid, U'\u20AC', 3},         // €
      {"\xF0\x9F\x98\x80", TUtf8Char::Valid, U'\U0001F600', 4}, // beyond the BMP
      {"\xFF", TUtf8Char::Invalid, 0, 1},                       // no lead byte
      {"\x80", TUtf8Char::Invalid, 0, 1},                       // a continuation first
      {"\xC3"
       "b",
       TUtf8Char::Invalid, 0, 2}, // broken by a byte that does not continue it
      {"\xE2\x82", TUtf8Char::Truncated, 0, 3},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Text);
    const TUtf8Char got = DecodeUtf8(c.Text, 0);
    EXPECT_EQ(got.Kind, c.Kind);
    if (c.Kind == TUtf8Char::Valid) {
      EXPECT_EQ(got.Code, c.Code);
    }
    EXPECT_EQ(got.Length, c.Length);
  }
  // At run time a broken character is one '?' and the text goes on; a cut one ends it.
  EXPECT_EQ(Utf8ToCp1254("\xC3"
                         "b\xC3\xA7"),
            "?b\xE7");
  EXPECT_EQ(Utf8ToCp1254("a\xE2\x82"), "a?");
}

enum class TColorKind { Red, Green, Blue, Far = 200 };

TEST(SetType, OperatorsFollowSetAlgebra) {
  Set<TColorKind> a{TColorKind::Red, TColorKind::Far};
  Set<TColorKind> b{TColorKind::Far, TColorKind::Blue};
  EXPECT_TRUE(a.Contains(TColorKind::Far));
  EXPECT_FALSE(a.Contains(TColorKind::Blue));
  EXPECT_EQ(a * b, Set<TColorKind>{TColorKind::Far});
  EXPECT_EQ(a - b, Set<TColorKind>{TColorKind::Red});
  EXPECT_EQ(a + b, (Set<TColorKind>{TColorKind::Red, TColorKind::Blue, TColorKind::Far}));
  EXPECT_TRUE(Set<TColorKind>{TColorKind::Red} <= a);
  EXPECT_FALSE(b <= a);
  EXPECT_TRUE((a - a).Empty());
}

class TListener : public TObject {
public:
  int Calls = 0;
  TObject* LastSender = nullptr;
  void Handler(TObject* Sender) {
    ++Calls;
    LastSender = Sender;
  }
  void Other(TObject*) {}
  int Twice(int X) { return 2 * X; }
};

TEST(Events, CallCompareAndErase) {
  TListener l1, l2;
  TNotifyEvent e = MakeEvent<&TListener::Handler>(&l1);
  ASSERT_TRUE(e);
  e(&l2);
  EXPECT_EQ(l1.Calls, 1);
  EXPECT_EQ(l1.LastSender, &l2);

  EXPECT_EQ(e, MakeEvent<&TListener::Handler>(&l1));
  EXPECT_NE(e, MakeEvent<&TListener::Handler>(&l2));
  EXPECT_NE(e, MakeEvent<&TListener::Other>(&l1));
  EXPECT_FALSE(TNotifyEvent());
  EXPECT_TRUE(TNotifyEvent() == nullptr);

  // An erased method becomes an event only with the same signature.
  TMethod m = MakeEvent<&TListener::Twice>(&l1).Method();
  EXPECT_FALSE(TNotifyEvent::FromMethod(m));
  auto twice = TEvent<int(int)>::FromMethod(m);
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice(21), 42);
}

// Start-up code of a unit may bind and fire events before any other unit's start-up has run
// (a default object built at start-up whose settings notify their owner): the member's
// descriptor must be a constant then, not something a later start-up step fills in.
class TStartupListener : public TObject {
public:
  int Calls = 0;
  void Handler(TObject*) { ++Calls; }
};
// Reading the descriptor in a constant initialiser compiles only while it is a constant.
using TStartupThunk = void (*)(TObject*, TObject*);
static constinit const TStartupThunk GStartupThunk =
    detail::MethodCodeOf<&TStartupListener::Handler>::Code.Thunk;

static TStartupListener GStartupListener;
static const int GStartupCalls = [] {
  TNotifyEvent e = MakeEvent<&TStartupListener::Handler>(&GStartupListener);
  e(nullptr);
  return GStartupListener.Calls;
}();

TEST(Events, EventsFireDuringStartup) {
  EXPECT_EQ(GStartupCalls, 1);
  GStartupThunk(&GStartupListener, nullptr);
  EXPECT_EQ(GStartupListener.Calls, 2);
  TNotifyEvent e = MakeEvent<&TStartupListener::Handler>(&GStartupListener);
  EXPECT_EQ(TNotifyEvent::FromMethod(e.Method()), e);
}

class TPoint3 : public TPersistent {
  DECLARE_CLASS(TPoint3, TPersistent)
public:
  int X = 0;
  void Assign(TPersistent* Source) override {
    if (auto* p = dynamic_cast<TPoint3*>(Source)) {
      X = p->X;
      return;
    }
    inherited::Assign(Source);
  }
};
IMPLEMENT_CLASS_FACTORY(TPoint3, TPersistent)

TEST(Persistent, AssignOfUnknownClassRaisesConvertError) {
  TPoint3 a, b;
  b.X = 7;
  a.Assign(&b);
  EXPECT_EQ(a.X, 7);
  TPersistent plain;
  try {
    a.Assign(&plain);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TPoint3");
  }
  EXPECT_EQ(a.X, 7);
}

TEST(Metaclass, InheritanceAndFactory) {
  EXPECT_TRUE(TPoint3::StaticClass()->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(TPersistent::StaticClass()->InheritsFrom(TPoint3::StaticClass()));
  std::unique_ptr<TObject> o = TClassRef<TObject>(TPoint3::StaticClass()).Create();
  EXPECT_EQ(o->ClassName(), "TPoint3");
  EXPECT_TRUE(o->Is<TPersistent>());
  EConvertError err("x");
  EXPECT_TRUE(err.InheritsFrom(Exception::StaticClass()));
  EXPECT_EQ(err.ClassName(), "EConvertError");
}

// A point whose base records what ClassCast and dynamic_cast answer for it while it is built and
// freed, when only the base part of it exists.
struct TCastSeen {
  bool Class, Dynamic;
};
class TWatchedBase : public TPersistent {
  DECLARE_CLASS(TWatchedBase, TPersistent)
public:
  TWatchedBase() : TWatchedBase(nullptr) {}
  explicit TWatchedBase(std::vector<TCastSeen>* ASeen) : FSeen(ASeen) { Note(); }
  ~TWatchedBase() override { Note(); }

private:
  void Note();
  std::vector<TCastSeen>* FSeen;
};
IMPLEMENT_CLASS_FACTORY(TWatchedBase, TPersistent)
class TWatchedPoint : public TWatchedBase {
  DECLARE_CLASS(TWatchedPoint, TWatchedBase)
public:
  using TWatchedBase::TWatchedBase;
};
IMPLEMENT_CLASS_FACTORY(TWatchedPoint, TWatchedBase)
void TWatchedBase::Note() {
  if (FSeen)
    FSeen->push_back(
        {ClassCast<TWatchedPoint>(this) != nullptr, dynamic_cast<TWatchedPoint*>(this) != nullptr});
}

TEST(Metaclass, ClassCastAnswersAsDynamicCast) {
  TPersistent plain;
  TPoint3 point;
  TWatchedPoint watched;
  TObject* const objects[] = {nullptr, &plain, &point, &watched};
  for (TObject* o : objects) {
    SCOPED_TRACE(o ? o->ClassName().c_str() : "nil");
    EXPECT_EQ(ClassCast<TPersistent>(o), dynamic_cast<TPersistent*>(o));
    EXPECT_EQ(ClassCast<TPoint3>(o), dynamic_cast<TPoint3*>(o));
    EXPECT_EQ(ClassCast<TWatchedBase>(o), dynamic_cast<TWatchedBase*>(o));
    EXPECT_EQ(ClassCast<TWatchedPoint>(o), dynamic_cast<TWatchedPoint*>(o));
  }
  // Through a base pointer to the derived part.
  TPersistent* base = &watched;
  EXPECT_EQ(ClassCast<TWatchedPoint>(base), &watched);
  // While built and freed, the object is its base only, as dynamic_cast says.
  std::vector<TCastSeen> seen;
  { TWatchedPoint during(&seen); }
  ASSERT_EQ(seen.size(), 2u);
  for (const TCastSeen& s : seen) {
    EXPECT_FALSE(s.Dynamic);
    EXPECT_EQ(s.Class, s.Dynamic);
  }
}

TEST(Exceptions, OutOfResourcesIsAnOutOfMemoryErrorWithTheCallersMessage) {
  try {
    throw EOutOfResources("No timer resources left.");
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.ClassName(), "EOutOfResources");
    EXPECT_EQ(e.Message(), "No timer resources left.");
    EXPECT_TRUE(e.InheritsFrom(Exception::StaticClass()));
  }
  EXPECT_FALSE(EOutOfMemory("x").InheritsFrom(EOutOfResources::StaticClass()));
}
