// The cell cache and its renderers: HTML (judged by xmllint's HTML parser), XML with its
// stylesheet (xmllint, xsltproc) and text.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "export/cxHtmlXmlTxtExport.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/TestSupport.h"

namespace {

using TFill = std::function<void(IcxExportProvider*)>;

// Fixture shared by the tests below. Each test gets its own instance and so its own directory.
// Write runs the full life of a provider in one call, while tests that look into the cell cache
// create the provider themselves and never commit.
class CacheWriters : public ::testing::Test {
protected:
  TempDir Dir;
  // Writes a file of the type through the registry; the text of the file.
  std::string Write(Integer Type, const std::string& Name, const TFill& Fill,
                    const std::vector<AnsiString>& Parameters = {}) {
    // The provider gets its path in code page 1254, while the file is read back under the UTF-8
    // name. A name such as "Tüketim & rapor.html" therefore also tests that the provider turns its
    // path back into the name on disk.
    TInterfaceRef<IcxExportProvider> p(
        TcxExport::CreateProvider(Type, Utf8ToCp1254(Dir.File(Name))));
    // The reference is empty when the provider does not offer text parameters, so Parameters is
    // ignored for such a type instead of failing.
    TInterfaceRef<IcxTXTExportParameters> text(dynamic_cast<TObject*>(p.Get()));
    if (text)
      for (const auto& s : Parameters) text->AddParameter(s);
    // Filling has to come before Commit, since the cells stay in the cache until then and a
    // provider released without Commit leaves the target file as it was.
    Fill(p.Get());
    p->Commit();
    // The provider is still alive here, so Commit by itself must have put the complete file in
    // place.
    return ReadFileBytes(Dir.File(Name));
  }
};

// ---------------------------------------------------------------------------------------------
// Cell cache

TEST_F(CacheWriters, EveryCellCallChecksItsArgumentsAndAFailureChangesNothing) {
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToText, Dir.File("t.txt")));
  auto* cache = dynamic_cast<TcxCustomHtmlXmlTXTExportProvider*>(p.Get());
  // Before SetRange the cache has no columns, so even column 0 is out of bounds. The column is
  // checked before the row, which is why the message names the column.
  try {
    p->SetCellDataString(0, 0, "x");
    ADD_FAILURE() << "a cell call before SetRange";
  } catch (const EcxExportData& e) {
    EXPECT_EQ(e.Message(), "The column index 0 out of bounds");
  }
  // The state that must survive the failing calls: 3 columns by 2 rows, a text in cell (0, 0) and
  // a block over columns 1 and 2 of both rows. SetCellUnion takes column, row, height and width,
  // in that order.
  p->SetRange(3, 2, true);
  p->SetCellDataString(0, 0, "keep");
  p->SetCellUnion(1, 0, 2, 2);
  // One past the index just handed out, which makes it the first index that no style has.
  const Integer styles = p->RegisterStyle(MakeStyle("Arial")) + 1;
  // The lambdas run later, in the loop, and use p and styles by reference. The bad unions miss the
  // 3 by 2 range in different ways: (1, 0, 1, 3) would reach column 3, (0, 0, 3, 1) would need a
  // third row, (0, 0, 0, 1) has no height, and the styled one is four columns wide. A range may
  // not have zero columns either.
  const std::pair<std::function<void()>, AnsiString> Cases[] = {
      {[&] { p->SetCellDataString(3, 0, "x"); }, "The column index 3 out of bounds"},
      {[&] { p->SetCellDataDouble(-1, 0, 1); }, "The column index -1 out of bounds"},
      {[&] { p->SetCellDataInteger(0, 2, 1); }, "The row index 2 out of bounds"},
      {[&] { p->SetCellDataWideString(0, -1, u"x"); }, "The row index -1 out of bounds"},
      {[&] { p->SetCellValue(0, 5, Variant(1)); }, "The row index 5 out of bounds"},
      {[&] { p->GetCellStyle(4, 0); }, "The column index 4 out of bounds"},
      {[&] { p->SetCellStyle(0, 0, styles); }, Format("Invalid style index %d", {styles})},
      {[&] { p->GetStyle(styles); }, Format("Invalid style index %d", {styles})},
      {[&] { p->CopyCellStyle(0, 0, 9, 0); }, "The column index 9 out of bounds"},
      {[&] { p->SetCellUnion(1, 0, 1, 3); }, "Incorrect union of cells"},
      {[&] { p->SetCellUnion(0, 0, 3, 1); }, "Incorrect union of cells"},
      {[&] { p->SetCellUnion(0, 0, 0, 1); }, "Incorrect union of cells"},
      {[&] { p->SetCellUnionStyled(0, 0, 1, 4, 0); }, "Incorrect union of cells"},
      {[&] { p->SetColumnWidth(0, -1); }, "Illegal width of the column"},
      {[&] { p->SetColumnWidth(5, 1); }, "The column index 5 out of bounds"},
      {[&] { p->SetRowHeight(1, -1); }, "Illegal height of the row"},
      {[&] { p->SetRange(0, 5, true); }, "Invalid column or row count"},
      {[&] { p->SetRange(5, -1, true); }, "Invalid column or row count"},
  };
  for (const auto& [call, message] : Cases) {
    try {
      call();
      ADD_FAILURE() << "no exception for " << message;
    } catch (const EcxExportData& e) {
      EXPECT_EQ(e.Message(), message);
    }
    // The state is compared after each call and not once at the end, so a failure is reported with
    // the message of the call that caused it.
    SCOPED_TRACE(message);
    EXPECT_EQ(cache->ColumnCount(), 3);
    EXPECT_EQ(cache->GetCacheItem(0, 0).Data, "keep");
    EXPECT_EQ(cache->GetCacheItem(0, 0).StyleIndex, -1);
    EXPECT_FALSE(cache->GetCacheItem(0, 0).Union);
    // Cell (0, 1) would be hidden if the three-row union (0, 0, 3, 1) marked its cells before
    // finding out that it does not fit.
    EXPECT_FALSE(cache->GetCacheItem(0, 1).Hidden);
    EXPECT_TRUE(cache->GetCacheItem(1, 0).Union);
    EXPECT_EQ(cache->GetColumnWidth(0), 0);
  }
}

TEST_F(CacheWriters, ValuesStylesMergesAndWidthsAreKept) {
  // The Turkish locale sets the decimal comma, which turns the value 12.5 into the text "12,5"
  // checked below.
  LocaleScope turkish(LANG_TURKISH_TR);
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToHtml, Dir.File("c.html")));
  auto* cache = dynamic_cast<TcxCustomHtmlXmlTXTExportProvider*>(p.Get());
  // The order matters: this style is registered before SetRange so that the test can show that
  // turning grid lines off there changes the default style and leaves registered ones alone.
  const Integer bordered = p->RegisterStyle(MakeStyle("Arial"));
  p->SetRange(4, 3, false);
  EXPECT_EQ(p->GetStyle(-1)->Borders[0].Width, 0) << "no grid lines: a borderless default";
  EXPECT_EQ(p->GetStyle(bordered)->Borders[0].Width, 1)
      << "a style registered before keeps its own";
  p->SetCellDataString(0, 0, "");
  p->SetCellDataWideString(1, 0, u"");
  p->SetCellDataDouble(2, 0, 2.5);
  p->SetCellDataInteger(3, 0, -9);
  // SetCellValue stores a number as its text in the current locale, whereas SetCellDataDouble
  // above keeps the eight raw bytes of the double.
  p->SetCellValue(0, 1, Variant(12.5));
  p->SetCellStyle(1, 1, -1);
  p->SetCellStyle(2, 1, bordered);
  // The target cell comes first and the source second, so cell (3, 1) takes the style of cell (2,
  // 1).
  p->CopyCellStyle(3, 1, 2, 1);
  // A block of one cell is still marked as a union, of width 1, but hides none of its neighbours.
  p->SetCellUnion(0, 2, 1, 1);
  // Columns 2 and 3 of rows 1 and 2: 2 + 2 is the column count 4 and 1 + 2 is the row count 3, so
  // this is the largest block that fits from this cell.
  p->SetCellUnion(2, 1, 2, 2); // reaches the last column and row exactly
  for (Integer c = 0; c < 4; ++c) p->SetColumnWidth(c, 10 * (c + 1));
  p->SetRowHeight(2, 17);

  std::string data;
  EXPECT_EQ(cache->GetCacheItem(0, 0).DataType, cxDataAnsiString);
  EXPECT_FALSE(cache->GetCellData(0, 0, data)) << "an empty text has a type but no bytes";
  EXPECT_EQ(cache->GetCacheItem(1, 0).DataType, cxDataWideString);
  EXPECT_TRUE(cache->GetCellData(2, 0, data));
  EXPECT_EQ(data.size(), 8u);
  EXPECT_EQ(cache->GetCacheItem(3, 0).DataType, cxDataInteger);
  EXPECT_EQ(cache->GetCacheItem(0, 1).Data, "12,5");
  EXPECT_EQ(cache->GetCacheItem(0, 1).DataType, cxDataAnsiString);
  EXPECT_EQ(cache->GetCacheItem(1, 0).StyleIndex, -1);
  // Index -1 stands for the default style, and both calls must return the same object, not merely
  // an equal one.
  EXPECT_EQ(p->GetCellStyle(1, 1), p->GetStyle(-1));
  EXPECT_EQ(cache->GetCacheItem(3, 1).StyleIndex, bordered);
  const TcxCacheItem one = cache->GetCacheItem(0, 2);
  EXPECT_TRUE(one.Union);
  EXPECT_EQ(one.UnionWidth, 1);
  EXPECT_FALSE(cache->GetCacheItem(1, 2).Hidden);
  // Cell (3, 2) is the far corner of the block that starts at (2, 1). The covered cells are
  // hidden, while the starting cell stays visible and carries the content.
  EXPECT_TRUE(cache->GetCacheItem(3, 2).Hidden);
  EXPECT_FALSE(cache->GetCacheItem(2, 1).Hidden);
  // The width of a merged cell is the sum of its columns. The loop above gave them 10, 20, 30 and
  // 40, so the block over columns 2 and 3 is 70 wide, and the plain cell (1, 1) has just its own
  // 20.
  EXPECT_EQ(cache->GetCellWidth(2, 1), 30 + 40);
  EXPECT_EQ(cache->GetCellWidth(1, 1), 20);
  EXPECT_EQ(cache->GetRowHeight(2), 17);
}

TEST_F(CacheWriters, NestedTablesLiveWhileTheirCellHoldsThem) {
  TInterfaceRef<IcxExportProvider> outer(
      TcxExport::CreateProvider(cxExportToHtml, Dir.File("n.html")));
  // A second counted reference to the same object through another interface, so the outer writer
  // lives until both outer and cells are released.
  TInterfaceRef<IcxCellInternalCache> cells(dynamic_cast<TObject*>(outer.Get()));
  outer->SetRange(2, 1, true);
  // The nested writers are kept as raw pointers so that their counts show just the references the
  // cache takes. A raw pointer must not be used once the last of these is gone.
  auto* first = dynamic_cast<TcxHTMLExportProvider*>(
      TcxExport::CreateProvider(cxExportToHtml, Dir.File("n.html")));
  auto* second = dynamic_cast<TcxHTMLExportProvider*>(
      TcxExport::CreateProvider(cxExportToHtml, Dir.File("n.html")));
  {
    // The test's own reference, which adds one to the counts of second inside this block.
    TInterfaceRef<IcxExportProvider> keepSecond(second);
    cells->SetInternalCache(0, 0, first);
    EXPECT_EQ(first->RefCount(), 2) << "the cell and the writer's list";
    cells->SetInternalCache(1, 0, second);
    EXPECT_EQ(second->RefCount(), 3);
    // The pointer first is dangling after this call and must not be touched again.
    cells->SetInternalCache(0, 0, second); // replaces the first, which dies
    cells->DeleteInternalCache(1, 0);
    // The three holders are keepSecond, cell (0, 0) and the writer's list. Clearing cell (1, 0)
    // must not drop the list's reference while another cell still shows the same table.
    EXPECT_EQ(second->RefCount(), 3);
    EXPECT_EQ(dynamic_cast<TcxCustomHtmlXmlTXTExportProvider*>(outer.Get())
                  ->GetCacheItem(1, 0)
                  .InternalCacheIndex,
              -1);
  }
  // keepSecond has gone out of scope, which leaves the cell and the list.
  EXPECT_EQ(second->RefCount(), 2);
  // Column 2 lies outside the two columns. The references taken earlier still have to be released
  // exactly once afterwards.
  EXPECT_THROW(cells->SetInternalCache(2, 0, second), EcxExportData);
  outer.Reset();
  cells.Reset(); // the outer writer goes and takes the nested one with it (ASan sees leaks)
}

// The shortcuts for one-cell blocks and values leave the cells as the long ways do: a styled
// one-cell block as SetCellStyle then SetCellUnion, also over a cell of an earlier block, and a
// value as SetCellDataString of its text.
TEST_F(CacheWriters, OneCellBlocksAndValuesAreTheCellsOfTheLongWay) {
  LocaleScope turkish(LANG_TURKISH_TR);
  const Variant values[] = {Variant(12.5),
                            Variant("Sayaç okuma 1234567"_a),
                            Variant::FromDateTime(45000.5),
                            Variant(7),
                            Variant(true),
                            Null()};
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToHtml, Dir.File("s.html")));
  auto* cache = dynamic_cast<TcxCustomHtmlXmlTXTExportProvider*>(p.Get());
  const Integer style = p->RegisterStyle(MakeStyle("Arial"));
  const Integer n = Integer(std::size(values));
  p->SetRange(n, 4, false);
  // Height 4 and width n cover the whole range, so the cells after (0, 0) start out hidden and the
  // calls below have to undo that where they make blocks of their own.
  p->SetCellUnion(0, 0, 4, n); // every cell hidden in one block first
  for (Integer c = 0; c < n; ++c) {
    // Row 0 takes the short way and row 1 the long way for blocks. Rows 2 and 3 do the same for
    // values, so the comparison below pairs 0 with 1 and 2 with 3.
    p->SetCellUnionStyled(c, 0, 1, 1, style);
    p->SetCellStyle(c, 1, style);
    p->SetCellUnion(c, 1, 1, 1);
    p->SetCellValue(c, 2, values[c]);
    p->SetCellDataString(c, 3, VarToStr(values[c]));
  }
  // Compares the cells of column c in rows a and b field by field. Two wrong cells could still
  // agree, which is why some expected values are checked on their own after the loop.
  auto same = [&](Integer c, Integer a, Integer b) {
    const TcxCacheItem x = cache->GetCacheItem(c, a), y = cache->GetCacheItem(c, b);
    EXPECT_EQ(x.Data, y.Data);
    EXPECT_EQ(x.DataType, y.DataType);
    EXPECT_EQ(x.StyleIndex, y.StyleIndex);
    EXPECT_EQ(x.Hidden, y.Hidden);
    EXPECT_EQ(x.Union, y.Union);
    EXPECT_EQ(x.UnionWidth, y.UnionWidth);
    EXPECT_EQ(x.UnionHeight, y.UnionHeight);
  };
  for (Integer c = 0; c < n; ++c) {
    SCOPED_TRACE(c);
    same(c, 0, 1);
    same(c, 2, 3);
  }
  EXPECT_EQ(cache->GetCacheItem(0, 0).StyleIndex, style);
  EXPECT_FALSE(cache->GetCacheItem(0, 0).Hidden);
  EXPECT_EQ(cache->GetCacheItem(1, 2).Data, "Sayaç okuma 1234567"_a);
  // Column n is one past the last column, and style + 1 in the next check is one past the
  // registered style. The shortcut has to make the same checks as the long way.
  EXPECT_THROW(p->SetCellUnionStyled(n, 0, 1, 1, style), EcxExportData);
  EXPECT_THROW(p->SetCellUnionStyled(0, 0, 1, 1, style + 1), EcxExportData);
}

TEST_F(CacheWriters, AOneCellUnionWritesNoSpans) {
  for (Integer type : {cxExportToHtml, cxExportToXML}) {
    SCOPED_TRACE(type);
    // Two unions of one cell, one plain and one styled, stand beside a single real block. That
    // block is one column wide, so it needs a row span but no column span.
    std::string file = Write(type, "one", [](IcxExportProvider* p) {
      p->SetRange(3, 2, true);
      p->SetCellUnion(0, 0, 1, 1);
      p->SetCellDataString(0, 0, "a");
      p->SetCellUnionStyled(1, 1, 1, 1, -1);
      p->SetCellUnion(2, 0, 2, 1); // the only block: one column, two rows
    });
    // The formats write their attribute names in different case, so the file is lowered before the
    // search. The cast is needed because tolower is undefined for a negative char, and the bytes
    // may lie above 127.
    for (char& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(file.find("colspan"), std::string::npos) << file;
    const size_t rowSpan = file.find("rowspan");
    ASSERT_NE(rowSpan, std::string::npos) << file;
    EXPECT_EQ(file.find("rowspan", rowSpan + 1), std::string::npos) << file;
    // Ten characters cover the name, the equals sign and the value: "rowspan=2 " with its closing
    // space in HTML, which rules out a number such as 20, and the opening quote and the digit in
    // XML.
    EXPECT_EQ(file.substr(rowSpan, 10), type == cxExportToHtml ? "rowspan=2 " : "rowspan=\"2")
        << file;
  }
}

// ---------------------------------------------------------------------------------------------
// HTML

const char* const HtmlHead =
    "<HTML>\r\n<HEAD>\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
    "charset=windows-1254\">\r\n";

TEST_F(CacheWriters, CellsAlignAsTheirStyleSays) {
  struct TCase {
    Byte Align;
    const char* Html;
    const char* Xml;
  };
  const TCase Cases[] = {
      {cxExportAlignLeft, "<TD NOWRAP ALIGN=LEFT CLASS=Style0>x</TD>",
       "<CELL Align=\"left\" StyleClass=\"0\">"},
      {cxExportAlignCenter, "<TD NOWRAP ALIGN=CENTER CLASS=Style0>",
       "<CELL Align=\"center\" StyleClass=\"0\">"},
      {cxExportAlignRight, "<TD NOWRAP ALIGN=RIGHT CLASS=Style0>",
       "<CELL Align=\"right\" StyleClass=\"0\">"},
      // No word for it: no ALIGN at all, since an empty one would take the class for its value.
      {3, "<TD NOWRAP CLASS=Style0>x</TD>", "<CELL Align=\"\" StyleClass=\"0\">"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(int(c.Align));
    // The same filling serves both formats. The expected class 0 relies on the registered style
    // getting index 0 in each new file.
    auto fill = [&](IcxExportProvider* p) {
      p->SetRange(1, 1, true);
      TcxExportCellStyle style = MakeStyle();
      style.AlignText = c.Align;
      p->SetCellStyle(0, 0, p->RegisterStyle(style));
      p->SetCellDataString(0, 0, "x");
    };
    const std::string html = Write(cxExportToHtml, "a.html", fill);
    EXPECT_NE(html.find(c.Html), std::string::npos) << html;
    const std::string xml = Write(cxExportToXML, "a.xml", fill);
    EXPECT_NE(xml.find(c.Xml), std::string::npos) << xml;
  }
}

TEST_F(CacheWriters, HtmlPageOfATableWithoutValues) {
  const std::string page =
      Write(cxExportToHtml, "empty.html", [](IcxExportProvider* p) { p->SetRange(2, 2, true); });
  // The whole page is compared, so a changed line break fails too. No style was registered, which
  // leaves the style block empty and gives the cells the class of the default index -1. Empty
  // cells hold a non-breaking space, and no line break follows the closing tag.
  EXPECT_EQ(page, std::string(HtmlHead) + "<TITLE>" + Dir.File("empty.html") +
                      "</TITLE>\r\n<STYLE TYPE=\"text/css\"><!--\r\n--></STYLE>\r\n</HEAD>\r\n"
                      "<BODY>\r\n<TABLE BORDER CELLSPACING=0>\r\n"
                      "<TR>\r\n<TD NOWRAP ALIGN=CENTER CLASS=Style-1>&nbsp;</TD>\r\n"
                      "<TD NOWRAP ALIGN=CENTER CLASS=Style-1>&nbsp;</TD>\r\n</TR>\r\n"
                      "<TR>\r\n<TD NOWRAP ALIGN=CENTER CLASS=Style-1>&nbsp;</TD>\r\n"
                      "<TD NOWRAP ALIGN=CENTER CLASS=Style-1>&nbsp;</TD>\r\n</TR>\r\n"
                      "</TABLE>\r\n</BODY>\r\n</HTML>");
}

TEST_F(CacheWriters, HtmlCellsCarrySpansWidthsAlignmentAndEscapedText) {
  LocaleScope turkish(LANG_TURKISH_TR);
  const std::string page = Write(cxExportToHtml, "a&b.html", [](IcxExportProvider* p) {
    p->SetRange(4, 3, true);
    TcxExportCellStyle style =
        MakeStyle("Arial", cxFontBold | cxFontUnderline | cxFontStrikeOut, 0x0000FF, 10, 162);
    style.AlignText = cxExportAlignRight;
    // Border 1 is the top one. As a default border it is written with width 0 in black, while the
    // other three keep width 1 and their grey.
    style.Borders[1].IsDefault = true;
    // The low byte of a colour is red: 0x102030 becomes rgb(48,32,16), and the font colour
    // 0x0000FF becomes rgb(255,0,0).
    style.BrushBkColor = 0x102030;
    const Integer s = p->RegisterStyle(style);
    p->SetCellUnionStyled(0, 0, 2, 3, s);
    p->SetCellDataString(0, 0, "a<b & \"c\"\r\nline\rcr\nlf");
    // Widths 10, 11, 12 and 13. The block over the first three columns is therefore written with
    // 10 + 11 + 12 = 33.
    for (Integer c = 0; c < 4; ++c) p->SetColumnWidth(c, 10 + c);
    p->SetCellDataDouble(3, 0, 2.5);
    p->SetCellDataInteger(3, 1, 42);
    p->SetCellDataWideString(0, 2, u"Sayaç");
  });
  EXPECT_NE(page.find("<TITLE>" + Dir.File("a&amp;b.html") + "</TITLE>"), std::string::npos);
  EXPECT_NE(page.find(".Style0 { border-style: solid; padding: 3; border-left-width: 1; "
                      "border-top-width: 0; border-right-width: 1; border-bottom-width: 1; "
                      "border-left-color: rgb(128,128,128); border-top-color: rgb(0,0,0); "
                      "border-right-color: rgb(128,128,128); border-bottom-color: "
                      "rgb(128,128,128); font-family: 'Arial'; mso-font-charset: 162; "
                      "font-weight: bold; text-decoration: underline; font-size: 10pt; color: "
                      "rgb(255,0,0); background-color: rgb(48,32,16)}\r\n\r\n"),
            std::string::npos)
      << page;
  // Only the pair CR LF becomes a line break tag; a lone CR or LF is copied. The second row holds
  // just the cell of column 3, since hidden cells are not written. The wide text ends in the
  // single byte E7, which is ç in the declared character set.
  EXPECT_NE(page.find("<TR>\r\n<TD COLSPAN=3 ROWSPAN=2 NOWRAP WIDTH=33 ALIGN=RIGHT CLASS=Style0>"
                      "a&lt;b &amp; &quot;c&quot;<BR>line\rcr\nlf</TD>\r\n"
                      "<TD NOWRAP WIDTH=13 ALIGN=CENTER CLASS=Style-1>2,5</TD>\r\n</TR>\r\n"
                      "<TR>\r\n<TD NOWRAP WIDTH=13 ALIGN=CENTER CLASS=Style-1>42</TD>\r\n</TR>\r\n"
                      "<TR>\r\n<TD NOWRAP WIDTH=10 ALIGN=CENTER CLASS=Style-1>Saya\xE7</TD>\r\n"),
            std::string::npos)
      << page;
}

// The escape copies the runs between the signs whole: signs at either end, signs in a row, a CR
// as the last character (no LF can follow it) and a text of signs only.
TEST_F(CacheWriters, HtmlTextsAreEscapedAtTheirEdgesAndBetweenSigns) {
  struct TCase {
    const char* Text;
    const char* Cell;
  };
  // In "\r\r\n" the first CR has no LF after it and is kept, while the second forms a pair with
  // the LF, which gives a CR followed by one tag.
  const TCase Cases[] = {
      {"<a>", "&lt;a&gt;"}, {"&&\"\"", "&amp;&amp;&quot;&quot;"},
      {"end\r", "end\r"},   {"\r\n\r\nx\r\n", "<BR><BR>x<BR>"},
      {"\r\r\n", "\r<BR>"}, {"plain", "plain"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Text);
    const std::string page = Write(cxExportToHtml, "e.html", [&](IcxExportProvider* p) {
      p->SetRange(1, 1, true);
      p->SetCellDataString(0, 0, c.Text);
    });
    // The end of the opening tag and the closing tag are part of the search, so the text has to
    // match as a whole and not just somewhere inside the cell.
    EXPECT_NE(page.find(std::string("CLASS=Style-1>") + c.Cell + "</TD>\r\n"), std::string::npos)
        << page;
  }
}
TEST_F(CacheWriters, HtmlNestedTablesRenderInTheirCellWithTheirStyles) {
  const std::string page = Write(cxExportToHtml, "n.html", [&](IcxExportProvider* p) {
    p->SetRange(1, 2, true);
    p->SetCellDataString(0, 0, "master");
    // Created while the outer writer for the same file is still open. This local reference ends
    // with the lambda, before Commit, so the cell has to keep the detail table alive until it is
    // rendered.
    TInterfaceRef<IcxExportProvider> detail(
        TcxExport::CreateProvider(cxExportToHtml, Dir.File("n.html")));
    detail->SetRange(1, 1, true);
    detail->SetCellStyle(0, 0, detail->RegisterStyle(MakeStyle("Courier New")));
    detail->SetCellDataString(0, 0, "detail");
    TInterfaceRef<IcxCellInternalCache> cells(dynamic_cast<TObject*>(p));
    cells->SetInternalCache(0, 1, dynamic_cast<IcxCellInternalCache*>(detail.Get()));
  });
  // The detail writer came second to the file: the default style took index 0.
  EXPECT_NE(page.find(".Style1 {"), std::string::npos) << page;
  EXPECT_NE(page.find("font-family: 'Courier New'"), std::string::npos) << page;
  // The outer cell keeps the default class, while the inner cell uses the detail's own style,
  // whose rule must also be in the head of the one page.
  EXPECT_NE(page.find("<TD NOWRAP ALIGN=CENTER CLASS=Style-1><TABLE BORDER CELLSPACING=0>\r\n"
                      "<TR>\r\n<TD NOWRAP ALIGN=CENTER CLASS=Style1>detail</TD>\r\n</TR>\r\n"
                      "</TABLE>\r\n</TD>\r\n"),
            std::string::npos)
      << page;
}

TEST_F(CacheWriters, XmllintParsesTheHtmlPageWithoutComplaint) {
  // A missing program fails the test with a hint on how to install it, instead of passing
  // unnoticed.
  ASSERT_TRUE(ProgramInstalled("xmllint")) << InstallHint("libxml2-utils");
  Write(cxExportToHtml, "Tüketim & rapor.html", [](IcxExportProvider* p) {
    p->SetRange(3, 3, true);
    p->SetCellStyle(0, 0, p->RegisterStyle(MakeStyle("Arial", cxFontItalic)));
    p->SetCellDataString(0, 0, "Sayaç İĞÜŞÖÇ ığüşöç"_a);
    p->SetCellDataString(1, 0, "x < y & z");
    p->SetCellUnion(0, 1, 2, 3);
    p->SetCellDataString(0, 1, "iki\r\nsatır"_a);
  });
  // The name holds spaces and an ampersand, which the shell would act on without the quoting.
  const std::string file = Quoted(Dir.File("Tüketim & rapor.html"));
  const auto check = RunCommand("xmllint --html --noout " + file);
  EXPECT_EQ(check.Status, 0);
  // With --noout the parsed tree is not printed, so whatever remains is a message of the parser.
  // The HTML parser repairs many errors and goes on, so the output is checked besides the status.
  EXPECT_EQ(check.Output, "") << "the parser's complaints";
  const auto cell = RunCommand("xmllint --html --xpath 'string(//td[1])' " + file);
  EXPECT_EQ(cell.Output, "Sayaç İĞÜŞÖÇ ığüşöç\n") << "the declared character set decodes the text";
  const auto title = RunCommand("xmllint --html --xpath 'string(//title)' " + file);
  EXPECT_EQ(title.Output, Dir.File("Tüketim & rapor.html") + "\n");
  // The block starts in the second table row with height 2 and width 3, so its one cell must carry
  // a column span of 3.
  const auto merged = RunCommand("xmllint --html --xpath 'string(//tr[2]/td/@colspan)' " + file);
  EXPECT_EQ(merged.Output, "3\n");
}

// ---------------------------------------------------------------------------------------------
// XML

TEST_F(CacheWriters, XmlDocumentAndItsStylesheet) {
  const std::string doc = Write(cxExportToXML, "report 1.xml", [](IcxExportProvider* p) {
    p->SetRange(2, 2, true);
    TcxExportCellStyle style = MakeStyle("A&B \"Sans\"", cxFontBold, 0x0000FF, 9, 162);
    style.BrushBkColor = 0x00FF00;
    p->SetCellStyle(0, 0, p->RegisterStyle(style));
    p->SetCellDataString(0, 0, "Tom & Jerry");
    p->SetCellDataString(1, 0, "Plain text: 1,5 (ok)");
    p->SetCellDataString(0, 1, ".");
    p->SetColumnWidth(1, 40);
  });
  // Commit writes a second file beside the document. Its name is the document's with the dot
  // replaced by an underscore and ".xsl" added, and the document refers to it by that name without
  // a directory.
  EXPECT_EQ(ReadFileBytes(Dir.File("report 1_xml.xsl")), TcxXMLExportProvider::StylesheetText());
  EXPECT_EQ(TcxXMLExportProvider::StylesheetBaseName("C:\\exports\\report 1.xml"),
            "C:/exports/report 1_xml");
  // The letter ş and the plus sign each become an underscore, as does the dot, while letters,
  // digits and the hyphen stay. The ş is a single byte here, hence a single underscore.
  EXPECT_EQ(TcxXMLExportProvider::StylesheetBaseName("rapor-ş+1.xml"_a), "rapor-__1_xml");
  const auto lines = TextLines(doc);
  // Has to stop the test when it fails, because the lines are indexed up to 4 below.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
  EXPECT_EQ(lines[1], "<?xml-stylesheet type=\"text/xsl\" href=\"report 1_xml.xsl\"?>");
  EXPECT_EQ(lines[2], "<CACHE>");
  EXPECT_EQ(lines[3], "<TITLE>report 1_xml</TITLE>");
  EXPECT_EQ(lines[4], "<STYLES>");
  EXPECT_NE(doc.find("<STYLE Id=\"0\" AlignText=\"Center\" FontName=\"A&amp;B &quot;Sans&quot;\" "
                     "FontCharset=\"162\" Bold=\"True\" Italic=\"False\" Underline=\"False\" "
                     "StrikeOut=\"False\" FontColor=\"rgb(255,0,0)\" FontSize=\"9\" "
                     "BrushStyle=\"Solid\" BrushBkColor=\"rgb(0,255,0)\" "
                     "BrushFgColor=\"rgb(0,0,0)\">\r\n<BORDER_LEFT IsDefault=\"False\" "
                     "Width=\"1\" Color=\"rgb(128,128,128)\"/>\r\n"),
            std::string::npos)
      << doc;
  // Every character of a text that needs it as a reference; plain texts as they are.
  EXPECT_NE(doc.find("<CELL Align=\"center\" StyleClass=\"0\">&#84;&#111;&#109;&#32;&#38;&#32;"
                     "&#74;&#101;&#114;&#114;&#121;</CELL>\r\n"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("<CELL Width=\"40\" Align=\"center\" StyleClass=\"-1\">Plain text: 1,5 "
                     "(ok)</CELL>"),
            std::string::npos);
  // The empty cell and the cell holding a dot show a dot in their background's colour.
  EXPECT_NE(doc.find("<CELL Align=\"center\" StyleClass=\"1\">.</CELL>"), std::string::npos) << doc;
  // The style made for the dots is the default one with its font colour set to the white of the
  // background, so the dot keeps the cell from being empty without being seen.
  EXPECT_NE(doc.find("<STYLE Id=\"1\" AlignText=\"Center\" FontName=\"Tahoma\" FontCharset=\"0\" "
                     "Bold=\"False\" Italic=\"False\" Underline=\"False\" StrikeOut=\"False\" "
                     "FontColor=\"rgb(255,255,255)\""),
            std::string::npos)
      << doc;
  // The three closing tags are 7 + 8 + 8 = 23 characters long, and nothing follows them, not even
  // a line break.
  EXPECT_EQ(doc.substr(doc.size() - 23), "</LINE></LINES></CACHE>") << doc;
}

TEST_F(CacheWriters, XmllintAcceptsTheDocumentAndXsltprocTurnsItIntoATable) {
  ASSERT_TRUE(ProgramInstalled("xmllint")) << InstallHint("libxml2-utils");
  ASSERT_TRUE(ProgramInstalled("xsltproc")) << InstallHint("xsltproc");
  LocaleScope turkish(LANG_TURKISH_TR);
  Write(cxExportToXML, "rapor.xml", [&](IcxExportProvider* p) {
    p->SetRange(3, 3, true);
    p->SetCellStyle(0, 0,
                    p->RegisterStyle(MakeStyle("Ağır Yazı"_a.c_str(), cxFontBold, 0, 8, 162)));
    // The last character, code 1, is not allowed in XML 1.0, not even as a reference. The writer
    // has to replace it, and the text read back below ends in U+FFFD, the bytes EF BF BD.
    p->SetCellDataString(0, 0, "Sayaç <İĞÜŞÖÇ> & \"ığüşöç\"\x01"_a);
    p->SetCellDataDouble(1, 0, 1.5);
    // The literal 0 is the index of the style registered above, the first one of this file.
    p->SetCellUnionStyled(0, 1, 2, 2, 0);
    TInterfaceRef<IcxExportProvider> detail(
        TcxExport::CreateProvider(cxExportToXML, Dir.File("rapor.xml")));
    detail->SetRange(1, 1, true);
    TInterfaceRef<IcxCellInternalCache> cells(dynamic_cast<TObject*>(p));
    cells->SetInternalCache(2, 2, dynamic_cast<IcxCellInternalCache*>(detail.Get()));
  });
  const std::string doc = Quoted(Dir.File("rapor.xml"));
  // The stylesheet is parsed along with the document, as it has to be well-formed XML too.
  const auto check = RunCommand("xmllint --noout " + doc + " " + Quoted(Dir.File("rapor_xml.xsl")));
  EXPECT_EQ(check.Status, 0);
  EXPECT_EQ(check.Output, "") << "the parser's complaints";
  const auto text = RunCommand("xmllint --xpath 'string(//LINE[1]/CELL[1])' " + doc);
  EXPECT_EQ(text.Output, "Sayaç <İĞÜŞÖÇ> & \"ığüşöç\"\xEF\xBF\xBD\n");
  const auto font = RunCommand("xmllint --xpath 'string(//STYLE[1]/@FontName)' " + doc);
  EXPECT_EQ(font.Output, "Ağır Yazı\n");

  // Run from the directory of the files, since the names are relative. The stylesheet comes first,
  // then the document.
  const auto html = RunCommand("cd " + Quoted(Dir.Path()) + " && xsltproc rapor_xml.xsl rapor.xml");
  ASSERT_EQ(html.Status, 0) << html.Output;
  EXPECT_NE(html.Output.find("<title>rapor_xml</title>"), std::string::npos) << html.Output;
  EXPECT_NE(html.Output.find(".Style0\n{ border-style: solid;"), std::string::npos) << html.Output;
  EXPECT_NE(html.Output.find("class=\"Style0\">Sayaç &lt;İĞÜŞÖÇ&gt; &amp; \"ığüşöç\""),
            std::string::npos)
      << html.Output;
  // The merged block is empty: its dot has a style of its own, written in its background colour.
  EXPECT_NE(html.Output.find("colspan=\"2\" rowspan=\"2\" class=\"Style3\">.</td>"),
            std::string::npos)
      << html.Output;
  // A cell without spans gets them empty from the stylesheet; browsers take them as 1.
  EXPECT_NE(html.Output.find("<td nowrap width=\"\" align=\"center\" colspan=\"\" rowspan=\"\" "
                             "class=\"Style-1\">1,5</td>"),
            std::string::npos)
      << html.Output;
  EXPECT_NE(html.Output.find("1,5</td>"), std::string::npos) << html.Output;
  // The nested table is a table inside the cell.
  EXPECT_NE(html.Output.find("><table border=\"1\" cellspacing=\"0\"><tr><td"), std::string::npos)
      << html.Output;
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(CacheWriters, TextPaddingSeparatorsQuotesAndMergedWidths) {
  struct TCase {
    const char* Name;
    std::vector<AnsiString> Parameters;
    TFill Fill;
    std::string Expected;
  };
  auto threeTexts = [](IcxExportProvider* p) {
    p->SetRange(3, 2, true);
    p->SetCellDataString(0, 0, "a");
    p->SetCellDataString(1, 0, "bbb");
    p->SetCellDataString(2, 0, "cc");
    p->SetCellDataInteger(0, 1, 12345);
  };
  // Without parameters the columns are padded to their longest text plus two spaces. Column 0
  // needs 5 + 2 = 7 for "12345", so "a" is followed by six spaces. A separator turns the padding
  // off, and empty cells still get their separators and quotes.
  const TCase Cases[] = {
      {"aligned columns", {}, threeTexts, "a      bbb  cc  \r\n12345           \r\n"},
      {"semicolons", {";"}, threeTexts, "a;bbb;cc\r\n12345;;\r\n"},
      {"quoted with commas",
       {",", "\"", "\""},
       threeTexts,
       "\"a\",\"bbb\",\"cc\"\r\n\"12345\",\"\",\"\"\r\n"},
      {"a fourth parameter changes nothing",
       {"|", "<", ">", "x"},
       threeTexts,
       "<a>|<bbb>|<cc>\r\n<12345>|<>|<>\r\n"},
      {"merged block shares its width",
       {},
       [](IcxExportProvider* p) {
         p->SetRange(3, 2, true);
         // The text of nine characters is spread over columns 0 and 1. In the second row "ab"
         // starts at offset 6, so column 0 did not grow to the full length of the merged text.
         p->SetCellUnion(0, 0, 1, 2);
         p->SetCellDataString(0, 0, "123456789");
         p->SetCellDataString(2, 0, "x");
         p->SetCellDataString(1, 1, "ab");
       },
       "123456789        x  \r\n      ab       \r\n"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Write(cxExportToText, "t.txt", c.Fill, c.Parameters), c.Expected);
  }
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToText, Dir.File("p.txt")));
  auto* writer = dynamic_cast<TcxTXTExportProvider*>(p.Get());
  // The parameters are taken by position: separator, opening string, closing string. A fourth is
  // ignored, so the three parts joined give "123".
  for (const char* s : {"1", "2", "3", "4"}) writer->AddParameter(s);
  EXPECT_EQ(writer->Separator() + writer->BeginString() + writer->EndString(), "123");
}

TEST_F(CacheWriters, AFailedOrAbandonedWriteLeavesTheOldFile) {
  for (Integer type : {cxExportToHtml, cxExportToXML, cxExportToText}) {
    SCOPED_TRACE(type);
    // A directory for each format, so the listings below show just what this one leaves behind.
    TempDir dir;
    const std::string name = dir.File("out");
    WriteFileBytes(name, "old");
    {
      // The 2000 texts of 20 characters come to 40000 bytes before any markup, well over the 16384
      // allowed, so the write fails in all three formats. The limit is declared before the
      // provider and so still holds while the provider is destroyed.
      FileSizeLimit full(16 * 1024);
      TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(type, name));
      p->SetRange(4, 2000, true);
      for (Integer r = 0; r < 2000; ++r) p->SetCellDataString(0, r, "some text in the row");
      EXPECT_THROW(p->Commit(), EWriteError);
    }
    EXPECT_EQ(ReadFileBytes(name), "old");
    // Checked after the provider is gone: neither a partial file nor, for XML, a stylesheet may
    // remain beside the old file.
    EXPECT_EQ(Listing(dir.Path()), "out ");
    {
      // Filled but never committed, so releasing the provider must discard the cells without
      // touching the target.
      TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(type, name));
      p->SetRange(1, 1, true);
    }
    EXPECT_EQ(ReadFileBytes(name), "old");
    EXPECT_EQ(Listing(dir.Path()), "out ");
    // The directory "no" does not exist. Creating the provider and setting the range still work,
    // and the error comes from Commit, when the file has to be created.
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(type, dir.File("no/out")));
    p->SetRange(1, 1, true);
    EXPECT_THROW(p->Commit(), EFCreateError);
  }
}

} // namespace
