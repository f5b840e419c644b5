/*
 * Checks that component trees survive storing and reading in both the binary encoding and the text
 * one, and that faulty input is refused without leaving half-read components behind. A tree is
 * written to bytes by WriteComponent, turned into text and back by ObjectBinaryToText and
 * ObjectTextToBinary, and read into a root whose fields, events and references are then compared.
 * The fixture registers the classes before each test, because components are created from their
 * stored class names, and clears the shared Trace() log. GlobalForm and FindForm let one test
 * resolve references between two forms, and TShaded carries integer properties stored as
 * registered identifiers.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {
struct FilerTest : ::testing::Test {
  void SetUp() override {
    // Registration must come before any read that creates components, since the stream holds only
    // class names. It runs again for each test, so repeating it has to be harmless.
    RegisterClasses({TGaugeBox::StaticClass(), TPanelForm::StaticClass()});
    Trace().clear();
  }

  // Returns the stored form as a byte string, so that two trees can be compared with one equality
  // check and the bytes can be cut or altered.
  static std::string Binary(TComponent* Root) {
    TMemoryStream ms;
    WriteComponent(&ms, Root);
    return std::string(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
  }
  static void ReadBinary(const std::string& Bytes, TComponent* Root) {
    TMemoryStream ms;
    ms.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    // Writing leaves the position behind the last byte, so without this rewind the reader would
    // start at the end and find nothing.
    ms.SetPosition(0);
    ReadComponent(&ms, Root);
  }
  // Unlike ReadBinary this takes the description as written, so errors can still name a line of
  // the text.
  static void ReadText(const std::string& Text, TComponent* Root) {
    TStringStream ss(Text);
    ReadComponentText(&ss, Root);
  }

  // A form holding every kind of stored value.
  static void Populate(TPanelForm& F) {
    F.SetName("PanelForm1");
    auto* b1 = new TGaugeBox(&F);
    b1->SetName("Box1");
    auto* b3 = new TGaugeBox(&F);
    b3->SetName("Box3");
    // Owner and parent differ here: the form owns Box3, but Box1 is its parent. The round trip
    // must bring back both relations, which is why Children of Box1 is checked there.
    b3->SetParentComponent(b1);
    auto* b2 = new TGaugeBox(&F);
    b2->SetName("Box2");
    // The numbers are chosen by size: -70000 does not fit in 16 bits, and the value for Big, minus
    // 2 to the power 40, does not fit in 32.
    b1->SetCount(-70000);
    b1->SetKind(gDigits);
    b1->SetEdges({edRight});
    // One third has no finite binary or decimal form, so it comes back equal only if the text
    // keeps enough digits to restore the same double.
    b1->SetScale(1.0 / 3);
    // Puts several hard cases into one string: quotes that need escaping in text, characters
    // outside ASCII, a line break, and more than 255 characters in all.
    b1->SetCaption("Işık 'çok' güçlü"_a + "\r\n" + std::string(300, 'x'));
    b1->SetActive(true);
    b1->SetBig(-(INT64_C(1) << 40));
    b1->SetMark('\xFE');
    b1->Pen()->SetStyle("dot");
    // Three items with one property set in each, so that a value, a string and a reference are
    // stored from inside a collection.
    b1->Limits()->AddAs<TLimit>()->SetValue(2.5);
    b1->Limits()->AddAs<TLimit>()->SetCaption("üst"_a);
    b1->Limits()->AddAs<TLimit>()->SetLink(b2);
    // The raw number counts ten-thousandths, so 123456 is 12.3456.
    b1->SetReading(Variant(Currency::FromRaw(123456)));
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty.
    b1->Blob = std::string("\x00\x01\xFF", 3);
    b1->Lines()->Add("birinci satır"_a);
    b1->Lines()->Add("");
    // Box1 is stored before Box2, so this reference points forward and can be resolved only once
    // Box2 has been read. The one from Box3 to Box1 below points back.
    b1->SetPartner(b2);
    b3->SetPartner(b1);
    b1->SetOnChange(MakeEvent<&TPanelForm::BoxChange>(&F));
    b2->SetOnChange(MakeEvent<&TPanelForm::OtherChange>(&F));
    F.SetTag(12);
  }
};
} // namespace

TEST_F(FilerTest, TreeRoundTripsThroughBinaryAndTextUnchanged) {
  TPanelForm original(nullptr);
  Populate(original);
  std::string bin = Binary(&original);
  ASSERT_EQ(bin.substr(0, 4), "TPF0");
  std::string text = ObjectBinaryToText(bin);
  // Going to text and back must give the very same bytes, so the text form may lose nothing, not
  // even the kind of a number.
  EXPECT_EQ(ObjectTextToBinary(text), bin);

  struct Case {
    const char* Name;
    std::function<void(TPanelForm&)> Read;
  };
  const Case cases[] = {
      {"binary", [&](TPanelForm& f) { ReadBinary(bin, &f); }},
      {"text", [&](TPanelForm& f) { ReadText(text, &f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPanelForm copy(nullptr);
    c.Read(copy);
    // Storing the copy again compares every stored property at once. The checks after it cover
    // what equal bytes don't show directly, such as which objects the pointers and events lead to.
    EXPECT_EQ(Binary(&copy), bin); // every stored value came back
    ASSERT_NE(copy.Box1, nullptr);
    ASSERT_NE(copy.Box2, nullptr);
    TGaugeBox* b1 = copy.Box1;
    EXPECT_EQ(b1->Caption(), original.Box1->Caption());
    EXPECT_EQ(b1->Scale(), 1.0 / 3);
    EXPECT_EQ(b1->Mark(), '\xFE');
    EXPECT_EQ(b1->Blob, std::string("\x00\x01\xFF", 3));
    EXPECT_EQ(b1->Partner(), copy.Box2);
    ASSERT_EQ(b1->Children.size(), 1u);
    EXPECT_EQ(b1->Children[0]->Partner(), b1);
    ASSERT_EQ(b1->Limits()->Count(), 3);
    EXPECT_EQ(b1->Limits()->ItemAs<TLimit>(2)->Link(), copy.Box2);
    EXPECT_EQ(b1->Reading().VType(), varCurrency);
    EXPECT_EQ(b1->Reading().AsCurrency(), Currency::FromRaw(123456));
    ASSERT_EQ(b1->Lines()->Count(), 2);
    EXPECT_EQ(b1->Lines()->Strings(0), "birinci satır"_a);
    // The handler must belong to the form that was read, not to the one that was written;
    // otherwise the call below would count a click on the original.
    EXPECT_EQ(b1->OnChange().Object(), &copy);
    b1->OnChange()(b1);
    EXPECT_EQ(copy.Clicks, 1);
  }
}

TEST_F(FilerTest, DefaultsAreLeftOut) {
  TPanelForm f(nullptr);
  f.SetName("F");
  (new TGaugeBox(&f))->SetName("Plain");
  // The whole text is compared, so a property that is stored although it holds its default makes
  // this fail as well.
  EXPECT_EQ(ObjectBinaryToText(Binary(&f)),
            "object F: TPanelForm\r\n"
            "  object Plain: TGaugeBox\r\n"
            "    Caption = ''\r\n" // no default: always stored
            "    Pen.Style = 'solid'\r\n"
            "  end\r\n"
            "end\r\n");
}

TEST_F(FilerTest, StoredFormBindsFieldsEventsReferencesAndLoadsInCreationOrder) {
  TPanelForm f(nullptr);
  ReadText(ReadFileBytes("data/panel.dfm"), &f);
  EXPECT_EQ(f.Name(), "PanelForm1");
  EXPECT_EQ(f.Tag(), 7);
  ASSERT_EQ(f.ComponentCount(), 3);
  TGaugeBox* box1 = f.Box1;
  ASSERT_NE(box1, nullptr);
  // Box3 is looked up by name and cast, while Box1 and Box2 are reached through the form's
  // published fields.
  auto* box3 = dynamic_cast<TGaugeBox*>(f.FindComponent("Box3"));
  ASSERT_NE(box3, nullptr);
  EXPECT_EQ(box3->ParentBox, box1);
  EXPECT_EQ(f.Box2->ParentBox, nullptr);
  EXPECT_EQ(box1->Count(), 10);
  EXPECT_EQ(box1->Kind(), gBar);
  EXPECT_EQ(box1->Edges(), (TEdges{edTop, edBottom}));
  EXPECT_EQ(box1->Scale(), 0.25);
  EXPECT_EQ(box1->Caption(), "Sayaç Ölçer\r\nikinci satır"_a);
  EXPECT_TRUE(box1->Active());
  EXPECT_EQ(box1->Big(), INT64_C(5000000000));
  EXPECT_EQ(box1->Mark(), 'q');
  EXPECT_EQ(box1->Pen()->Style(), "dash");
  EXPECT_EQ(box1->Pen()->Width(), 3);
  ASSERT_EQ(box1->Limits()->Count(), 2);
  EXPECT_EQ(box1->Limits()->ItemAs<TLimit>(0)->Caption(), "low");
  EXPECT_EQ(box1->Limits()->ItemAs<TLimit>(1)->Value(), -2000);
  EXPECT_EQ(box1->Partner(), box3); // named before Box3 existed
  EXPECT_EQ(box3->Partner(), box1);
  EXPECT_EQ(box1->OldModeSeen, 1);
  EXPECT_EQ(box1->Blob, std::string("\x00\xFF\x10", 3));
  box1->OnChange()(box1);
  f.Box2->OnChange()(f.Box2);
  // The total covers both calls. BoxChange counts 1 in the round-trip test, so with both events
  // bound to it the total would be 2 and not 101.
  EXPECT_EQ(f.Clicks, 101);
  std::vector<std::string> loaded;
  // The trace holds other entries too; rfind from position 0 keeps those that begin with the
  // prefix. The order expected below is the root, Box1, its child Box3, then Box2.
  for (const std::string& t : Trace())
    if (t.rfind("Loaded:", 0) == 0) loaded.push_back(t);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Loaded:PanelForm1", "Loaded:Box1", "Loaded:Box3",
                                              "Loaded:Box2"}));
  // The product of two sets is their intersection, so an empty result means that neither flag was
  // left on after the read.
  const TComponentState reading = {csLoading, csReading};
  for (int i = 0; i < f.ComponentCount(); ++i)
    EXPECT_TRUE((f.Components(i)->ComponentState() * reading).Empty()) << i;
  EXPECT_TRUE((f.ComponentState() * reading).Empty());
}

TEST_F(FilerTest, MalformedDescriptionsAreRefusedAndLeaveNothingBehind) {
  const std::string head = "object PanelForm1: TPanelForm\n  object Box1: TGaugeBox\n";
  const std::string tail = "  end\n  object Box2: TGaugeBox\n  end\nend\n";
  struct Case {
    const char* Name;
    std::string Text;
    TClass Error;
    std::vector<std::string> Names; // what the message must name, the line last
  };
  const TClass readErr = EReadError::StaticClass();
  const std::string line3 = "on line 3";
  const Case cases[] = {
      {"unknown class", head + tail + "", EClassNotFound::StaticClass(), {}},
      {"unknown property",
       head + "    Wheel = 3\n" + tail,
       readErr,
       {"Box1", "TGaugeBox", "Wheel", line3}},
      {"unknown sub-property",
       head + "    Pen.Colour = 3\n" + tail,
       readErr,
       {"TPen2", "Colour", line3}},
      {"unknown handler",
       head + "    OnChange = NoSuchHandler\n" + tail,
       readErr,
       {"NoSuchHandler", "TPanelForm", line3}},
      {"bad enum", head + "    Kind = gWheel\n" + tail, readErr, {"Box1.Kind", "gWheel", line3}},
      {"bad set element", head + "    Edges = [edTop, edMid]\n" + tail, readErr, {"edMid", line3}},
      {"wrong value kind", head + "    Count = 'ten'\n" + tail, readErr, {"Box1.Count", line3}},
      {"variant of an identifier",
       head + "    Count = 4\n    Reading = Sometimes\n" + tail,
       readErr,
       {"Box1.Reading", "on line 4"}},
      {"unknown local reference",
       head + "    Tag = 1\n    Partner = Box2.Nothing\n" + tail,
       readErr,
       {"Box1.Partner", "Box2.Nothing", "on line 4"}},
      {"unknown reference in a collection",
       head + "    Limits = <\n      item\n        Link = Box2.Nothing\n      end>\n" + tail,
       readErr,
       {"Box1.Link", "Box2.Nothing", "on line 5"}},
      {"duplicate name",
       head + tail.substr(0, tail.size() - 4) + "  object Box2: TGaugeBox\n  end\nend\n",
       readErr,
       {"Box2", "already exists", "on line 6"}},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all[0].Text = head + "  end\n  object Box9: TWheelBox\n  end\nend\n";
  all[0].Names = {"Box9", "TWheelBox", "on line 4"};
  for (const Case& c : all) {
    SCOPED_TRACE(c.Name);
    TPanelForm f(nullptr);
    auto* existing = new TGaugeBox(&f);
    // This component exists before the read and isn't mentioned in the text, so undoing a failed
    // read must tell it apart from the components the read created.
    existing->SetName("Kept");
    Trace().clear();
    try {
      ReadText(c.Text, &f);
      ADD_FAILURE() << "read succeeded";
    } catch (const Exception& e) {
      // Compares the exact class, so an exception derived from the expected one would fail too.
      EXPECT_EQ(e.ClassType(), c.Error) << e.Message();
      for (const std::string& n : c.Names)
        EXPECT_NE(e.Message().find(n), AnsiString::npos) << e.Message();
    }
    // Box1 has already been created when these errors arise, so a count of 1 shows that it was
    // removed again. The assertion must hold before Components(0) is used.
    ASSERT_EQ(f.ComponentCount(), 1); // only what was there before
    EXPECT_EQ(f.Components(0), existing);
    EXPECT_EQ(f.Box1, nullptr);
    EXPECT_EQ(f.Box2, nullptr);
    // Loaded tells a component that its whole tree is complete, so it must not be called for a
    // tree that failed halfway. The two state flags must be cleared all the same.
    for (const std::string& t : Trace()) EXPECT_NE(t.rfind("Loaded:", 0), 0u) << t;
    EXPECT_FALSE(f.ComponentState().Contains(csLoading));
    EXPECT_FALSE(f.ComponentState().Contains(csReading));
  }
}

// The binary encoding has no lines, and its errors name none.
TEST_F(FilerTest, BinaryErrorsNameNoLine) {
  // The conversion succeeds although gWheel is no valid value: it knows no property types and
  // stores the identifier as it stands. The error comes when the property is set during the read.
  const std::string bin = ObjectTextToBinary(
      "object PanelForm1: TPanelForm\n  object Box1: TGaugeBox\n    Kind = gWheel\n  end\nend\n");
  TPanelForm f(nullptr);
  try {
    ReadBinary(bin, &f);
    ADD_FAILURE() << "read succeeded";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("Box1.Kind"), AnsiString::npos) << e.Message();
    EXPECT_EQ(e.Message().find("line"), AnsiString::npos) << e.Message();
  }
}

TEST_F(FilerTest, VariantValuesKeepTheirKind) {
  struct Case {
    const char* Name;
    Variant Value;
    const char* Text;  // as the text encoding writes it
    TVarType TextType; // the kind the text reads back
  };
  const Case cases[] = {
      {"null", Variant::MakeNull(), "Null", varNull},
      {"boolean", Variant(true), "True", varBoolean},
      {"integer", Variant(Integer(-70000)), "-70000", varInteger},
      {"small integer", Variant(int16_t(5)), "5", varInteger},
      {"int64", Variant(INT64_C(5000000000)), "5000000000", varInt64},
      {"double", Variant(0.25), "0.25", varDouble},
      {"single", Variant(1.5f), "1.5s", varSingle},
      {"currency", Variant(Currency::FromRaw(-15)), "-0.0015c", varCurrency},
      {"date", Variant::FromDateTime(45000.5), "45000.5d", varDate},
      {"string", Variant("Sayaç"_a), "'Saya'#231", varString},
      {"wide string", Variant(WideString(u"x\u041B")), "'x'#1051", varOleStr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPanelForm f(nullptr);
    f.SetName("F");
    auto* b = new TGaugeBox(&f);
    b->SetName("Box1");
    b->SetReading(c.Value);
    const std::string bin = Binary(&f);
    const std::string text = ObjectBinaryToText(bin);
    // The line break belongs to the search text, so that extra digits or a wrong suffix after the
    // value are noticed.
    EXPECT_NE(text.find(std::string("Reading = ") + c.Text + "\r\n"), std::string::npos) << text;
    TPanelForm fromBinary(nullptr), fromText(nullptr);
    ReadBinary(bin, &fromBinary);
    ReadText(text, &fromText);
    // The 16-bit integer is the one case here whose kind changes: 5 is stored as a plain integer
    // and comes back as varInteger, even through the binary form.
    EXPECT_EQ(fromBinary.Box1->Reading().VType(),
              c.Value.VType() == varSmallint ? varInteger : c.Value.VType());
    EXPECT_EQ(fromText.Box1->Reading().VType(), c.TextType);
    for (TPanelForm* g : {&fromBinary, &fromText}) {
      const Variant& v = g->Box1->Reading();
      if (c.Value.IsNull()) EXPECT_TRUE(v.IsNull());
      else EXPECT_TRUE(v == c.Value) << v.AsString();
    }
  }
  // Lists, sets and binary data are no variant values.
  for (const char* bad : {"(1 2)", "[edTop]", "{00}"}) {
    SCOPED_TRACE(bad);
    TPanelForm f(nullptr);
    EXPECT_THROW(ReadText(std::string("object F: TPanelForm\n  object Box1: TGaugeBox\n"
                                      "    Reading = ") +
                              bad + "\n  end\nend\n",
                          &f),
                 EReadError);
    // Box1 was created before its property failed, so a count of zero shows that it was freed
    // again.
    EXPECT_EQ(f.ComponentCount(), 0);
  }
}

// A collection stored twice: the second reading replaces the items of the first, and a
// reference an item of the first was waiting for must not reach the freed item.
TEST_F(FilerTest, ACollectionReadAgainDropsTheReferencesOfItsOldItems) {
  TPanelForm f(nullptr);
  // Box2 comes last, so both Links of the first list are still waiting when the second list frees
  // their items. Resolving them later must skip those items.
  ReadText(
      "object F: TPanelForm\n"
      "  object Box1: TGaugeBox\n"
      "    Limits = <\n      item\n        Link = Box2\n      end\n"
      "      item\n        Link = Box2\n      end>\n"
      "    Limits = <\n      item\n        Caption = 'again'\n        Link = Box1\n"
      "      end>\n"
      "  end\n"
      "  object Box2: TGaugeBox\n  end\n"
      "end\n",
      &f);
  // One item, not three: reading a collection replaces what it held and doesn't append.
  ASSERT_EQ(f.Box1->Limits()->Count(), 1);
  EXPECT_EQ(f.Box1->Limits()->ItemAs<TLimit>(0)->Caption(), "again");
  EXPECT_EQ(f.Box1->Limits()->ItemAs<TLimit>(0)->Link(), f.Box1);
}

TEST_F(FilerTest, TruncatedAndCorruptBinaryIsRefused) {
  TPanelForm original(nullptr);
  Populate(original);
  std::string bin = Binary(&original);
  // The cuts fall at nothing at all, inside the four-byte signature, shortly after it, in the
  // middle, and one byte before the end. Even a single missing byte must be refused.
  for (size_t cut : {size_t(0), size_t(3), size_t(20), bin.size() / 2, bin.size() - 1}) {
    SCOPED_TRACE(cut);
    TPanelForm f(nullptr);
    EXPECT_THROW(ReadBinary(bin.substr(0, cut), &f), EReadError);
    EXPECT_EQ(f.ComponentCount(), 0);
  }
  std::string bad = bin;
  bad[5 + 1 + 10 + 1 + 10] = char(0x7F); // an invalid value tag where the first value starts
  TPanelForm f(nullptr);
  EXPECT_THROW(ReadBinary(bad, &f), EReadError);
  EXPECT_EQ(f.ComponentCount(), 0);
}

TEST_F(FilerTest, TextSyntaxErrorsNameTheLine) {
  struct Case {
    const char* Text;
    const char* Line;
  };
  const Case cases[] = {
      {"object A: TPanelForm\n  Tag = =\nend\n", "line 2"},
      {"object A: TPanelForm\n  Tag = 'open\nend\n", "line 2"},
      {"object A: TPanelForm\n  Data = { 0F1 }\nend\n", "line 2"},
      {"object A: TPanelForm\n", "line 2"},
      {"thing A: TPanelForm\nend\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      // Only the conversion runs here, without any component, so these are parser errors and not
      // read errors.
      ObjectTextToBinary(std::string(c.Text));
      ADD_FAILURE() << "parsed";
    } catch (const EParserError& e) {
      EXPECT_NE(e.Message().find(c.Line), AnsiString::npos) << e.Message();
    }
  }
}

TEST_F(FilerTest, TextValueForms) {
  // Lists, wide characters, suffixed floats, hex integers and inherited/inline objects survive
  // the text -> binary -> text trip in their normal form.
  const std::string text =
      "inherited F: TPanelForm [2]\r\n"
      "  L = (\r\n"
      "    1\r\n"
      "    'a'#0'b')\r\n"
      "  W = 'x'#1051\r\n"
      "  S = 1.5s\r\n"
      "  C = 12.3456c\r\n"
      "  D = 45000.25d\r\n"
      "  H = 255\r\n"
      "  N = nil\r\n"
      "  inline G: TGaugeBox\r\n"
      "  end\r\n"
      "end\r\n";
  // The input is already in normal form, so it must come back unchanged. No component is built on
  // the way.
  EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(text)), text);
  // A wide string: code-page characters by byte, others by UTF-16 unit, and the few below 256
  // that the code page lacks as '?'.
  TWriter w;
  w.WriteSignature();
  w.WriteStr("TPanelForm");
  w.WriteStr("F");
  w.WriteStr("W");
  // The first character is byte 254 in the code page. The second has the Unicode number 254 but is
  // missing there; written as #254 it would read back as the first, hence the question mark. The
  // third is above 255 and keeps its own number, 1051.
  w.WriteWideString(u"\u015F\u00FE\u041B");
  // The first list end closes the properties and the second closes the child objects, of which
  // there are none. Both are needed even when a list is empty.
  w.WriteListEnd();
  w.WriteListEnd();
  EXPECT_EQ(ObjectBinaryToText(w.Data()), "object F: TPanelForm\r\n  W = #254'?'#1051\r\nend\r\n");
  // Hex and short exponents are accepted but not kept: $FF returns as 255 and -1e-5 as -1e-05.
  std::string hex = "object F: TPanelForm\r\n  H = $FF\r\n  E = -1e-5\r\nend\r\n";
  EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(hex)),
            "object F: TPanelForm\r\n  H = 255\r\n  E = -1e-05\r\nend\r\n");
}

namespace {
// The form that FindForm may return. It is not owned, so it must be set back to null before that
// form is destroyed.
TPanelForm* GlobalForm = nullptr;
// Answers null while no form is set or the name differs, which leaves a reference waiting instead
// of failing.
TComponent* FindForm(const AnsiString& Name) {
  return GlobalForm && GlobalForm->Name() == Name ? GlobalForm : nullptr;
}
} // namespace

// Currency values keep all nineteen digits through text: they are read and written as exact
// decimals, not through floating point.
TEST_F(FilerTest, CurrencyTextIsExact) {
  struct TCase {
    const char* Read;
    const char* Written;
  } Cases[] = {
      {"835983649515398.7695", "835983649515398.7695"},
      {"922337203685477.5807", "922337203685477.5807"},   // the largest
      {"-922337203685477.5808", "-922337203685477.5808"}, // the smallest
      {"0.0001", "0.0001"},
      {"-0.5", "-0.5"},
      {"3", "3.0"},
      {"+12.30", "12.3"},
      {"1.23456", "1.2346"}, // more places than kept: rounded
      {"1.5e3", "1500.0"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Read);
    // The suffix c marks the number as a currency. The first case needs 19 digits, more than a
    // double can hold, so a detour through floating point would change its last places.
    const std::string text =
        std::string("object F: TPanelForm\r\n  C = ") + c.Read + "c\r\nend\r\n";
    const std::string written =
        std::string("object F: TPanelForm\r\n  C = ") + c.Written + "c\r\nend\r\n";
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(text)), written);
  }
}

TEST_F(FilerTest, ReferencesAcrossFormsResolveWhenTheOtherFormIsRead) {
  RegisterFindGlobalComponentProc(&FindForm);
  TPanelForm first(nullptr);
  ReadText(
      "object First: TPanelForm\n  object Box1: TGaugeBox\n    Partner = Second.Box2\n"
      "  end\nend\n",
      &first);
  EXPECT_EQ(first.Box1->Partner(), nullptr); // Second does not exist yet
  {
    TPanelForm second(nullptr);
    // Set before the read, because the waiting reference is looked up while the second form is
    // being read, and its name Second arrives only with that text.
    GlobalForm = &second;
    ReadText("object Second: TPanelForm\n  object Box2: TGaugeBox\n  end\nend\n", &second);
    EXPECT_EQ(first.Box1->Partner(), second.Box2);
    // A reference to a component of another form is written with that form's name in front, so it
    // can be found again later.
    std::string text = ObjectBinaryToText(Binary(&first));
    EXPECT_NE(text.find("Partner = Second.Box2"), std::string::npos) << text;
    GlobalForm = nullptr;
  }
  EXPECT_EQ(first.Box1->Partner(), nullptr); // cleared by the free notification
  // The lookup function is registered globally, so it is taken out again to keep it from answering
  // in other tests.
  UnregisterFindGlobalComponentProc(&FindForm);
}

USE_FORM_RESOURCE(TPanelForm) // compiled in from data/panel.dfm by the build

TEST_F(FilerTest, RootCreatedFromTheStoredClassAndFormResources) {
  // Has to be an assertion that stops the test, since the next line dereferences the pointer.
  ASSERT_NE(FindResourceData(HInstance, rtRCData, "TPanelForm"), nullptr);
  EXPECT_EQ(*FindResourceData(HInstance, rtRCData, "TPanelForm"), ReadFileBytes("data/panel.dfm"));
  TPanelForm f(nullptr);
  ReadComponentRes("TPanelForm", &f);
  EXPECT_EQ(f.ComponentCount(), 3);
  EXPECT_THROW(ReadComponentRes("TMissingForm", &f), EResNotFound);

  TMemoryStream ms;
  WriteComponent(&ms, &f);
  ms.SetPosition(0);
  // Without a root the reader creates one from the class name in the stream, so TPanelForm must be
  // registered. The caller owns the result, hence the unique_ptr.
  std::unique_ptr<TComponent> made(ReadComponent(&ms, nullptr));
  ASSERT_NE(dynamic_cast<TPanelForm*>(made.get()), nullptr);
  EXPECT_EQ(made->ComponentCount(), 3);
  // The reader must stop exactly behind the component, so that whatever follows it in a stream can
  // be read next.
  EXPECT_EQ(ms.Position(), ms.Size());

  TMemoryStream in, out;
  std::string text = ReadFileBytes("data/panel.dfm");
  in.WriteBuffer(text.data(), Integer(text.size()));
  in.SetPosition(0);
  ObjectResourceToText(&in, &out);
  EXPECT_GT(out.Size(), 100);
}

// ---------------------------------------------------------------------------------------------
enum TShade : int32_t { shRed = 0x0000FF, shBlue = 0xFF0000 };
// Makes the type an integer one with the full 32-bit range, so that values without an enumerator,
// such as 0x123456, can be stored as well.
DECLARE_INTEGER_TYPEINFO(TShade, INT32_MIN, INT32_MAX)

namespace {
class TShaded : public TComponent {
  DECLARE_CLASS(TShaded, TComponent)
public:
  explicit TShaded(TComponent* Owner) : TComponent(Owner) {}
  TShade Color() const { return FColor; }
  void SetColor(TShade V) { FColor = V; }
  TShade Border() const { return FBorder; }
  void SetBorder(TShade V) { FBorder = V; }

private:
  // Both fields must start with the default that is published for them below. A property holding
  // its default is left out when stored, so another starting value would come back in its place.
  TShade FColor = shBlue;
  TShade FBorder = shBlue;
};

// Returns false for an unknown identifier and leaves Value alone; the read then fails with
// EReadError, as shGreen shows below.
bool ShadeToInt(const AnsiString& Ident, Integer& Value) {
  if (Ident == "shRed") Value = shRed;
  else if (Ident == "shBlue") Value = shBlue;
  else return false;
  return true;
}
// The opposite direction. False means that the value has no name, and it is then written as a
// plain number.
bool IntToShade(Integer Value, AnsiString& Ident) {
  if (Value == shRed) Ident = "shRed";
  else if (Value == shBlue) Ident = "shBlue";
  else return false;
  return true;
}
} // namespace

BEGIN_PUBLISHED(TShaded, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Color, shBlue)
  PUBLISH_PROPERTY_DEFAULT(Border, shBlue)
END_PUBLISHED(TShaded, TComponent)

TEST_F(FilerTest, IntegerPropertiesStoreRegisteredIdentifiers) {
  // The functions are registered for the type, not for one property, so they serve both Color and
  // Border. The null pointer only selects the type and is not followed.
  RegisterIntegerConsts(TypeInfoOf(static_cast<TShade*>(nullptr)), &ShadeToInt, &IntToShade);
  TShaded s(nullptr);
  s.SetName("S");
  s.SetColor(shRed);
  // A value without an identifier: 0x123456 is written as its decimal number 1193046, while Color
  // next to it is written by name.
  s.SetBorder(TShade(0x123456));
  TWriter w;
  w.WriteDescendent(&s);
  const std::string text = ObjectBinaryToText(w.Data());
  EXPECT_EQ(text, "object S: TShaded\r\n  Color = shRed\r\n  Border = 1193046\r\nend\r\n");
  TShaded back(nullptr);
  TReader r(ObjectTextToBinary(text));
  r.ReadRootComponent(&back);
  EXPECT_EQ(back.Color(), shRed);
  EXPECT_EQ(back.Border(), TShade(0x123456));
  TShaded bad(nullptr);
  // The conversion takes shGreen as an ordinary identifier; it is refused only when the reader
  // asks ShadeToInt for its value.
  TReader r2(ObjectTextToBinary("object S: TShaded\r\n  Color = shGreen\r\nend\r\n"));
  EXPECT_THROW(r2.ReadRootComponent(&bad), EReadError);
}

TEST_F(FilerTest, InheritedObjectsUpdateComponentsThatExistAlready) {
  TPanelForm f(nullptr);
  auto* made = new TGaugeBox(&f);
  made->SetName("Box1");
  ReadText(
      "object F: TPanelForm\n  inherited Box1: TGaugeBox\n    Count = 5\n  end\n"
      "  object Box2: TGaugeBox\n  end\nend\n",
      &f);
  // Two and not three: "inherited" finds the Box1 made above by its name and sets Count on it, and
  // only Box2 is created.
  EXPECT_EQ(f.ComponentCount(), 2);
  EXPECT_EQ(f.Box1, made);
  EXPECT_EQ(made->Count(), 5);

  // This form has no Box1, so there is nothing for "inherited" to update, and the read must fail
  // instead of creating one.
  TPanelForm g(nullptr);
  try {
    ReadText(
        "object G: TPanelForm\n  object Box2: TGaugeBox\n  end\n"
        "  inherited Box1: TGaugeBox\n  end\nend\n",
        &g);
    ADD_FAILURE() << "read succeeded";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("Box1"), AnsiString::npos) << e.Message();
  }
  EXPECT_EQ(g.ComponentCount(), 0); // Box2, created before the failure, is gone
  EXPECT_EQ(g.Box2, nullptr);
}
