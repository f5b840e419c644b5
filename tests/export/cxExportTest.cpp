// The export core: the style record's bytes and hash, the style managers shared per file, the
// provider registry and the conversions.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "export/cxExport.h"
#include "export/cxExport_internal.h"
#include "export/cxHtmlXmlTxtExport.h"
#include "export/cxXLSExport.h"
#include "grid/foundation/cxClasses.h"
#include "platform/gdi/GdiTypes.h"
#include "tests/export/ExportTestSupport.h"

namespace {

// The record is packed, so each offset is the sum of the sizes before it: the name's 33 bytes run
// from 1 to 33, and the four-byte colour after the style byte lands on the odd offset 35. A border
// takes 1 + 4 + 4 = 9 bytes, so four of them fill 47 to 82 and the brush starts at 83. Padding
// anywhere would shift the bytes that the hash and the style comparison read.
TEST(ExportCellStyle, FieldsLieAtTheirOffsetsWithoutGaps) {
  struct TCase {
    const char* Name;
    size_t Offset, Expected;
  };
  const TCase Cases[] = {
      {"AlignText", offsetof(TcxExportCellStyle, AlignText), 0},
      {"FontName", offsetof(TcxExportCellStyle, FontName), 1},
      {"FontStyle", offsetof(TcxExportCellStyle, FontStyle), 34},
      {"FontColor", offsetof(TcxExportCellStyle, FontColor), 35},
      {"FontSize", offsetof(TcxExportCellStyle, FontSize), 39},
      {"FontCharset", offsetof(TcxExportCellStyle, FontCharset), 43},
      {"Borders", offsetof(TcxExportCellStyle, Borders), 47},
      {"Borders[1]", offsetof(TcxExportCellStyle, Borders) + sizeof(TcxExportCellStyleBorder), 56},
      {"BrushStyle", offsetof(TcxExportCellStyle, BrushStyle), 83},
      {"BrushBkColor", offsetof(TcxExportCellStyle, BrushBkColor), 84},
      {"BrushFgColor", offsetof(TcxExportCellStyle, BrushFgColor), 88},
      {"HashCode", offsetof(TcxExportCellStyle, HashCode), 92},
      {"border Width", offsetof(TcxExportCellStyleBorder, Width), 1},
      {"border Color", offsetof(TcxExportCellStyleBorder, Color), 5},
  };
  for (const auto& c : Cases) EXPECT_EQ(c.Offset, c.Expected) << c.Name;
}

TEST(ExportCellStyle, DefaultStyleComesFromTheSystemColours) {
  const TcxExportCellStyle& s = cxExportDefaultStyle();
  EXPECT_EQ(s.AlignText, cxExportAlignCenter);
  EXPECT_STREQ(s.FontName, "Tahoma");
  // "Tahoma" ends at index 5. The rest of the buffer must be zero because bytes after the name's
  // end count when styles are compared; leftovers there would split equal looking styles.
  for (size_t i = 6; i < sizeof s.FontName; ++i) EXPECT_EQ(s.FontName[i], 0) << i;
  EXPECT_EQ(s.FontStyle, 0);
  // The unary plus makes a temporary copy, since the test macros take their arguments by reference
  // and a packed field may be misaligned for that.
  EXPECT_EQ(+s.FontColor, GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(+s.FontSize, 8);
  EXPECT_EQ(+s.FontCharset, 0);
  for (const auto& b : s.Borders) {
    EXPECT_FALSE(b.IsDefault);
    EXPECT_EQ(+b.Width, 1);
    EXPECT_EQ(+b.Color, GetSysColor(COLOR_BTNSHADOW));
  }
  EXPECT_EQ(s.BrushStyle, cxBrushSolid);
  EXPECT_EQ(+s.BrushBkColor, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(+s.BrushFgColor, 0u);
  EXPECT_EQ(+s.HashCode, 0u);
}

// Each step rotates the hash left by five and then xors in the next byte. For "ab", 0x61 rotated
// is 0xC20, and xor 0x62 gives 0xC42.
TEST(ExportHash, RotatesFiveBitsAndXorsEachByte) {
  struct TCase {
    std::string Bytes;
    Cardinal Hash;
  };
  // The eight 0xFF bytes need every byte taken as unsigned: with sign extension each step would
  // xor all 32 bits and the result would be 0.
  const TCase Cases[] = {
      {"a", 0x61}, {"ab", 0xC42}, {"abcdefgh", 0x40731798}, {std::string(8, '\xff'), 0x318C64D9}};
  for (const auto& c : Cases) {
    EXPECT_EQ(ExportHash(c.Bytes.data(), Integer(c.Bytes.size())), c.Hash) << Hex(c.Bytes);
  }
  // Bits leaving at the top come back at the bottom: bit 7 rotated by 30 is bit 5.
  const std::string one = std::string(1, '\x80') + std::string(6, '\0');
  // Six zero bytes rotate six times by five without changing a bit otherwise: 7 + 30 = 37, and 37
  // - 32 = 5. The length is passed explicitly, so zero bytes count too.
  EXPECT_EQ(ExportHash(one.data(), 7), 0x20u);
}

TEST(ExportStyleManager, EqualStylesShareAnIndexAndEveryOtherByteCounts) {
  TcxExportStyleManager* m = TcxExportStyleManager::GetInstance("/tmp/styles-equal.xls");
  TcxExportCellStyle a = MakeStyle("Arial");
  TcxExportCellStyle b = a;
  b.HashCode = 12345; // differs only in the hash: the same style
  TcxExportCellStyle c = a;
  c.FontName[20] = 'x'; // a byte after the name's end: a different style
  TcxExportCellStyle d = a;
  d.Borders[3].Color ^= 1;
  // Indices follow the order of first registration, and a repeat gets the index it already has.
  // Five calls therefore leave three styles.
  EXPECT_EQ(m->RegisterStyle(a), 0);
  EXPECT_EQ(m->RegisterStyle(b), 0);
  EXPECT_EQ(m->RegisterStyle(c), 1);
  EXPECT_EQ(m->RegisterStyle(d), 2);
  EXPECT_EQ(m->RegisterStyle(a), 0);
  EXPECT_EQ(m->StyleCount(), 3);
  // The manager fills in the hash of its stored copy itself; the 12345 that came in with b leaves
  // no trace.
  EXPECT_EQ(+m->GetStyle(0)->HashCode, ExportHash(&a, cxExportStyleHashedSize));
  TcxExportCellStyle read;
  m->ReadStyle(2, read);
  // The comparison stops at the hashed size because the stored hash need not match the one in the
  // caller's record.
  EXPECT_EQ(std::memcmp(&read, &d, size_t(cxExportStyleHashedSize)), 0);
  EXPECT_THROW(m->GetStyle(3), EListError);
  EXPECT_THROW(m->GetStyle(-1), EListError);
  // This gives back the reference taken by GetInstance. It was the last one, so the manager leaves
  // the list and m must not be used afterwards.
  m->Release();
  EXPECT_EQ(TcxExportStyleManager::Find("/tmp/styles-equal.xls"), nullptr);
}

TEST(ExportStyleManager, WritersOfOneFileShareItsManagerUntilTheLastGoes) {
  const AnsiString name = "/tmp/Shared-Report.html";
  {
    // The provider holds a reference on the manager of its file, so the manager lives as long as
    // this interface reference does.
    TInterfaceRef<IcxExportProvider> first(TcxExport::CreateProvider(cxExportToHtml, name));
    TcxExportStyleManager* m = TcxExportStyleManager::Find(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->RefCount(), 1);
    EXPECT_EQ(m->StyleCount(), 0) << "a new manager starts without styles";
    EXPECT_EQ(first->RegisterStyle(MakeStyle("Arial")), 0);
    {
      // Names are compared ignoring letter case; a second writer registers the default style.
      TInterfaceRef<IcxExportProvider> second(
          TcxExport::CreateProvider(cxExportToHtml, "/tmp/shared-report.HTML"));
      EXPECT_EQ(TcxExportStyleManager::Find(name), m);
      EXPECT_EQ(m->RefCount(), 2);
      // One style is the Arial registered through the first writer, the other the default that the
      // second writer added on joining an existing manager.
      EXPECT_EQ(m->StyleCount(), 2);
      // The style list belongs to the file, so the second writer gets the index the first one was
      // given.
      EXPECT_EQ(second->RegisterStyle(MakeStyle("Arial")), 0);
    }
    EXPECT_EQ(m->RefCount(), 1);
  }
  // With the first writer gone m dangles, so the check looks the manager up by name.
  EXPECT_EQ(TcxExportStyleManager::Find(name), nullptr);
  // A later export to the same name starts afresh.
  TInterfaceRef<IcxExportProvider> again(TcxExport::CreateProvider(cxExportToHtml, name));
  EXPECT_EQ(TcxExportStyleManager::Find(name)->StyleCount(), 0);
}

class TOtherTextWriter : public TcxTXTExportProvider {
  DECLARE_CLASS(TOtherTextWriter, TcxTXTExportProvider)
public:
  using TcxTXTExportProvider::TcxTXTExportProvider;
  // A type number that no other class here uses, so that this class can be registered, while the
  // one below claims a number already taken.
  static Integer ExportType() { return 7; }
  static AnsiString ExportName() { return "Other text"; }
};
IMPLEMENT_CLASS(TOtherTextWriter, TcxTXTExportProvider)

class TSecondXLSWriter : public TcxTXTExportProvider {
  DECLARE_CLASS(TSecondXLSWriter, TcxTXTExportProvider)
public:
  using TcxTXTExportProvider::TcxTXTExportProvider;
  static Integer ExportType() { return cxExportToXLS; }
};
IMPLEMENT_CLASS(TSecondXLSWriter, TcxTXTExportProvider)

TEST(ExportProviders, TheFourWritersAreRegisteredInTheirOrderAndIdsAreUnique) {
  // A lower bound, since more classes may be registered, as this test does further down. It is an
  // assertion because the loop reads indices 0 to 3.
  ASSERT_GE(TcxExport::ProviderClassCount(), 4);
  struct TCase {
    TClass Class;
    Integer Type;
    const char* Name;
  };
  // Listed by place in the registry, which is not the type number: the text writer, type 4, comes
  // before the XML writer, type 3.
  const TCase Cases[] = {
      {TcxXLSExportProvider::StaticClass(), 1, "Export to MS Excel (*.xls)"},
      {TcxHTMLExportProvider::StaticClass(), 2, "Export to Web page (*.html)"},
      {TcxTXTExportProvider::StaticClass(), 4, "Export to text format (*.txt)"},
      {TcxXMLExportProvider::StaticClass(), 3, "Export to XML document (*.xml)"},
  };
  for (int i = 0; i < 4; ++i) {
    TcxExportProviderClass c = TcxExport::ProviderClasses(i);
    EXPECT_EQ(c.Class(), Cases[i].Class) << i;
    EXPECT_EQ(c->ExportType(), Cases[i].Type) << i;
    EXPECT_EQ(c->ExportName(), Cases[i].Name) << i;
    EXPECT_EQ(TcxExport::GetProviderClass(Cases[i].Type), c);
  }
  EXPECT_EQ(TcxCustomExportProvider::ExportType(), -1);
  EXPECT_EQ(TcxCustomExportProvider::ExportName(), "");

  // A refused registration reports false instead of throwing, be it for null, for a class already
  // present or for a type that is taken.
  EXPECT_FALSE(TcxExport::RegisterProviderClass(nullptr));
  EXPECT_FALSE(TcxExport::RegisterProviderClass(cxExportProviderClass<TcxHTMLExportProvider>()));
  EXPECT_FALSE(TcxExport::RegisterProviderClass(cxExportProviderClass<TSecondXLSWriter>()))
      << "a second class for type 1";
  // The refused class has not displaced the first holder of its type.
  EXPECT_EQ(TcxExport::GetProviderClass(1).Class(), TcxXLSExportProvider::StaticClass());

  try {
    // This has to run before the registration below, after which type 7 is found and nothing is
    // thrown.
    TcxExport::GetProviderClass(7);
    FAIL() << "type 7 is not registered yet";
  } catch (const EcxExportData& e) {
    EXPECT_EQ(e.Message(), "Unsupported export type: 7");
  }
  EXPECT_TRUE(TcxExport::RegisterProviderClass(cxExportProviderClass<TOtherTextWriter>()));
  EXPECT_THROW(TcxExport::ProviderClasses(TcxExport::ProviderClassCount()), EListError);
  TcxCustomExportProvider* p = TcxExport::CreateProvider(7, "/tmp/other.txt");
  // Takes hold of the new provider by reference count; p stays usable for the checks below while
  // ref lives.
  TInterfaceRef<IcxExportProvider> ref(p);
  EXPECT_EQ(p->ClassType(), TOtherTextWriter::StaticClass());
  EXPECT_EQ(p->FileName(), "/tmp/other.txt");
  TInterfaceRef<IcxTXTExportParameters> parameters(p);
  EXPECT_TRUE(parameters);
}

TEST(ExportMessages, ComeThroughTheResourceTextsAndTheirReplacements) {
  const AnsiString original = cxGetResString(&scxBoolTrue);
  EXPECT_EQ(original, "True");
  // The replacement applies to later lookups of this text everywhere in the process, so it is put
  // back at the end of the test.
  SetResourceString(&scxUnsupportedExport, "Desteklenmeyen dışa aktarma türü: %1"_a);
  try {
    TcxExport::GetProviderClass(42);
    // Records the failure without leaving the test, unlike FAIL, so the original text is still
    // restored below.
    ADD_FAILURE();
  } catch (const EcxExportData& e) {
    EXPECT_EQ(e.Message(), "Desteklenmeyen dışa aktarma türü: 42"_a);
  }
  SetResourceString(&scxUnsupportedExport, "Unsupported export type: %1");
}

TEST(ExportConversions, CharsetsMapToTheirCodePages) {
  // Code page 0 means the system's own page, which is also the answer for character set 255.
  const std::pair<Integer, Integer> Cases[] = {
      {0, 0},      {1, 0},      {2, 0},      {128, 932},  {129, 949},  {130, 949},
      {134, 950},  {136, 950},  {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256},
      {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 0}};
  for (const auto& [charset, codePage] : Cases)
    EXPECT_EQ(CharsetToCodePage(charset), codePage) << charset;
  // The same byte is a different letter in another character set.
  EXPECT_EQ(AnsiToWide("\xDD", 162), u"\u0130"); // İ
  EXPECT_EQ(AnsiToWide("\xDD", 204), u"\u042D"); // Э
  // Character set 0 maps to page 0, so the result depends on the system page the tests run under.
  EXPECT_EQ(AnsiToWide("\xDD", 0), u"\u0130");   // the system page is Turkish
  EXPECT_EQ(AnsiToWide("", 162), u"");
}

// In these cases the plain check flags just the text with a letter beyond ASCII. The strict one
// also flags markup characters, quotes and the question mark, yet lets signs such as ! * / + pass.
// Empty text needs no encoding either way.
TEST(ExportConversions, NeedsEncodingPlainAndStrict) {
  struct TCase {
    AnsiString Text;
    bool Plain, Strict;
  };
  const TCase Cases[] = {
      {"Sayac 12: 3,5 (A-Z) a_b! */+.;", false, false},
      {"Tom & Jerry", false, true},
      {"a<b", false, true},
      {"say \"hi\"", false, true},
      {"it's", false, true},
      {"ok?", false, true},
      {"Sayaç"_a, true, true},
      {"", false, false},
  };
  for (const auto& c : Cases) {
    EXPECT_EQ(NeedsEncoding(c.Text, false), c.Plain) << c.Text;
    EXPECT_EQ(NeedsEncoding(c.Text, true), c.Strict) << c.Text;
  }
  // A symbolic system colour is resolved to its current value, while a plain colour value passes
  // through unchanged.
  EXPECT_EQ(ExportColorToRGB(clBtnShadow), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(ExportColorToRGB(0x123456), 0x123456u);
}

} // namespace
