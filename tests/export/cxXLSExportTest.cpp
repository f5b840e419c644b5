// The workbook writer: how the interface calls become cells, styles, merged ranges, columns and
// rows; its limits and failures; and the files judged by readers nobody here wrote (xlrd,
// olefile, libgsf, LibreOffice).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "export/cxXLSExport.h"
#include "export/cxXLSExport_internal.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/TestSupport.h"

using namespace detail;

namespace {

// The records of a written workbook, split into globals and worksheet.
struct TBook {
  std::string File, Stream;
  std::vector<TRecord> Globals, Sheet;

  explicit TBook(const std::string& Path) {
    File = ReadFileBytes(Path);
    Stream = WorkbookStream(File);
    bool sheet = false;
    for (auto& r : Records(Stream)) {
      if (r.Id == xlsBOF && !Globals.empty()) sheet = true;
      (sheet ? Sheet : Globals).push_back(r);
    }
  }
  std::vector<TRecord> Cells() const {
    std::vector<TRecord> r;
    for (const auto& rec : Sheet)
      if (rec.Id == xlsBLANK || rec.Id == xlsNUMBER || rec.Id == xlsLABEL || rec.Id == xlsBOOLERR ||
          rec.Id == xlsLABELSST)
        r.push_back(rec);
    return r;
  }
  // The cell record of (column, row).
  TRecord Cell(int Col, int Row) const {
    for (const auto& rec : Cells())
      if (Word16(rec.Body, 0) == Row && Word16(rec.Body, 2) == Col) return rec;
    ADD_FAILURE() << "no cell " << Col << "," << Row;
    return TRecord{};
  }
  std::string XF(int Index) const { return RecordsWithId(Globals, xlsXF).at(size_t(Index)).Body; }
  int NumberFormat(const TRecord& Cell) const { return Word16(XF(Word16(Cell.Body, 4)), 2); }
  bool Merged(const TRecord& Cell) const { return XF(Word16(Cell.Body, 4))[8] == 0x20; }
};

double NumberOf(const TRecord& Cell) {
  double v;
  std::memcpy(&v, Cell.Body.data() + 6, 8);
  return v;
}

// A workbook written through the registry, as a walker does it.
class XLSWriter : public ::testing::Test {
protected:
  TempDir Dir;
  std::string Path = Dir.File("Tüketim.xls"); // UTF-8, as the system sees it
  AnsiString Name = Utf8ToCp1254(Path);       // the program's name for it
  std::string Write(const std::function<void(IcxExportProvider*)>& Fill) {
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, Name));
    Fill(p.Get());
    p->Commit();
    return Path;
  }
  TcxXLSExportProvider* Provider(TInterfaceRef<IcxExportProvider>& Ref) {
    return dynamic_cast<TcxXLSExportProvider*>(Ref.Get());
  }
};

TEST_F(XLSWriter, CellCallsBeforeSetRangeRaise) {
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, Name));
  const TcxExportCellStyle style = MakeStyle();
  const std::pair<const char*, std::function<void()>> Calls[] = {
      {"GetCellStyle", [&] { p->GetCellStyle(0, 0); }},
      {"SetCellDataDouble", [&] { p->SetCellDataDouble(0, 0, 1.0); }},
      {"SetCellDataInteger", [&] { p->SetCellDataInteger(0, 0, 1); }},
      {"SetCellDataString", [&] { p->SetCellDataString(0, 0, "x"); }},
      {"SetCellDataWideString", [&] { p->SetCellDataWideString(0, 0, u"x"); }},
      {"SetCellStyle", [&] { p->SetCellStyle(0, 0, 0); }},
      {"CopyCellStyle", [&] { p->CopyCellStyle(0, 0, 1, 1); }},
      {"SetCellStyleRecord", [&] { p->SetCellStyleRecord(0, 0, style); }},
      {"SetCellUnionStyled", [&] { p->SetCellUnionStyled(0, 0, 2, 2, 0); }},
      {"SetCellUnion", [&] { p->SetCellUnion(0, 0, 2, 2); }},
      {"SetCellValue", [&] { p->SetCellValue(0, 0, Variant(1)); }},
  };
  for (const auto& [name, call] : Calls) {
    try {
      call();
      ADD_FAILURE() << name << " did not raise";
    } catch (const EcxExportData& e) {
      EXPECT_EQ(e.Message(), "Invalid cell dimension") << name;
    }
  }
}

TEST_F(XLSWriter, EveryCellOfTheRangeIsWrittenColumnByColumn) {
  TBook book(Write([](IcxExportProvider* p) { p->SetRange(3, 2, true); }));
  const auto cells = book.Cells();
  ASSERT_EQ(cells.size(), 6u);
  const int order[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(cells[i].Id, xlsBLANK);
    EXPECT_EQ(Word16(cells[i].Body, 2), order[i][0]);
    EXPECT_EQ(Word16(cells[i].Body, 0), order[i][1]);
    EXPECT_EQ(Word16(cells[i].Body, 4), xlsFirstStyleXF) << "the XF of style 0";
  }
  const auto dim = RecordsWithId(book.Sheet, xlsDIMENSIONS).at(0);
  EXPECT_EQ(Word32(dim.Body, 4), 2u);
  EXPECT_EQ(Word16(dim.Body, 10), 3);
  EXPECT_EQ(Word16(RecordsWithId(book.Sheet, xlsWINDOW2).at(0).Body, 0), 0x06B6);
  // Style 0 is the default style, registered by SetRange for a file without styles: centred,
  // thin borders in the button-shadow colour.
  EXPECT_EQ(book.XF(xlsFirstStyleXF)[6], 0x0A);
  EXPECT_EQ(Word16(book.XF(xlsFirstStyleXF), 10), 0x1111);
  EXPECT_EQ(book.File.size() % 512, 0u) << "the file ends at a sector boundary";
}

// The cells are kept in blocks of rows made as their rows are first set: rows never set are
// written all the same (blank, style 0), in the same column-by-column order, and the order in
// which a table is filled changes no byte.
TEST_F(XLSWriter, RowsNeverSetAreBlankAndTheFillOrderChangesNoByte) {
  constexpr int Cols = 3, Rows = 700; // blocks of rows 0-255, 256-511 (never set), 512-699
  struct TCellValue {
    int Col, Row;
    Variant Value;
  };
  const TCellValue Values[] = {
      {0, 3, Variant(1.5)},          {2, 0, Variant(AnsiString("Sayaç"))},
      {1, 620, Variant(true)},       {2, 699, Variant::FromDateTime(45000.5)},
      {0, 255, Variant(Integer(7))}, {0, 512, Variant(AnsiString("x"))},
  };
  auto fill = [&](bool Backwards) {
    return [&, Backwards](IcxExportProvider* p) {
      p->SetRange(Cols, Rows, false);
      const Integer bold = p->RegisterStyle(MakeStyle("Arial", cxFontBold));
      const int n = int(std::size(Values));
      for (int k = 0; k < n; ++k) {
        const TCellValue& v = Values[Backwards ? n - 1 - k : k];
        if (v.Row == 620) p->SetCellStyle(v.Col, v.Row, bold);
        p->SetCellValue(v.Col, v.Row, v.Value);
      }
    };
  };
  Write(fill(true));
  const std::string backwards = ReadFileBytes(Path);
  TBook book(Write(fill(false)));
  EXPECT_TRUE(book.File == backwards) << "the fill order changed the file";

  const auto cells = book.Cells();
  ASSERT_EQ(cells.size(), size_t(Cols * Rows));
  for (size_t i = 0; i < cells.size(); ++i) {
    ASSERT_EQ(Word16(cells[i].Body, 2), i / Rows) << i;
    ASSERT_EQ(Word16(cells[i].Body, 0), i % Rows) << i;
  }
  // Style 0 is met first (row 0 of column 0), the bold style at row 620 of column 1.
  EXPECT_EQ(Word16(book.Cell(0, 300).Body, 4), xlsFirstStyleXF) << "a row never set";
  EXPECT_EQ(Word16(book.Cell(0, 10).Body, 4), xlsFirstStyleXF) << "a row of a block in use";
  EXPECT_EQ(book.Cell(0, 300).Id, xlsBLANK);
  EXPECT_EQ(Word16(book.Cell(1, 620).Body, 4), xlsFirstStyleXF + 1);
  EXPECT_EQ(NumberOf(book.Cell(0, 3)), 1.5);
  EXPECT_EQ(NumberOf(book.Cell(0, 255)), 7.0);
  EXPECT_EQ(book.Cell(2, 0).Id, xlsLABEL);
  EXPECT_EQ(book.Cell(0, 512).Id, xlsLABEL);
  EXPECT_EQ(Hex(book.Cell(1, 620).Body.substr(6)), "01 00");
  EXPECT_EQ(book.NumberFormat(book.Cell(2, 699)), xlsFormatDateTime);
  EXPECT_EQ(NumberOf(book.Cell(2, 699)), 45000.5);
}

// Cells of more than a megabyte of records, so that they go out in several blocks: numbers,
// dates whose format is first met in a later row block and column, short texts, Booleans and
// columns whose first row block is styled before its values are set. Every cell is there, in
// order, with its value and format, whichever order the table is filled in.
TEST_F(XLSWriter, ManyBlocksOfCellsAreWrittenWholeInOrderWithTheirFormats) {
  constexpr int Cols = 40, Rows = 3000;
  auto fill = [&](bool Backwards) {
    return [Backwards](IcxExportProvider* p) {
      p->SetRange(Cols, Rows, false);
      const Integer bold = p->RegisterStyle(MakeStyle("Arial", cxFontBold));
      for (int k = 0; k < Cols * Rows; ++k) {
        const int i = Backwards ? Cols * Rows - 1 - k : k;
        const int c = i / Rows, r = i % Rows;
        switch (c % 5) {
        case 0: p->SetCellDataDouble(c, r, r * 0.25 + c); break;
        case 1:
          if (c > 1 && r >= 2000) p->SetCellValue(c, r, Variant::FromDateTime(45000 + r));
          else p->SetCellDataDouble(c, r, -r);
          break;
        case 2: p->SetCellDataString(c, r, "c" + IntToStr(c) + "r" + IntToStr(r)); break;
        case 3: p->SetCellValue(c, r, Variant(r % 3 == 0)); break;
        case 4:
          if (r < 256) p->SetCellStyle(c, r, bold); // the first row block only
          p->SetCellDataDouble(c, r, r);
          break;
        }
      }
    };
  };
  Write(fill(true));
  const std::string backwards = ReadFileBytes(Path);
  TBook book(Write(fill(false)));
  EXPECT_TRUE(book.File == backwards) << "the fill order changed the file";
  const auto cells = book.Cells();
  ASSERT_EQ(cells.size(), size_t(Cols * Rows));
  const int plain = Word16(cells[0].Body, 4);
  int dateXF = -1;
  for (int c = 0; c < Cols; ++c)
    for (int r = 0; r < Rows; ++r) {
      const TRecord& cell = cells[size_t(c * Rows + r)];
      ASSERT_EQ(Word16(cell.Body, 2), c);
      ASSERT_EQ(Word16(cell.Body, 0), r);
      const int xf = Word16(cell.Body, 4);
      switch (c % 5) {
      case 0:
        ASSERT_EQ(cell.Id, xlsNUMBER);
        ASSERT_EQ(NumberOf(cell), r * 0.25 + c);
        ASSERT_EQ(xf, plain);
        break;
      case 1:
        ASSERT_EQ(cell.Id, xlsNUMBER);
        if (c > 1 && r >= 2000) {
          ASSERT_EQ(NumberOf(cell), 45000 + r) << c << "," << r;
          ASSERT_EQ(book.NumberFormat(cell), xlsFormatDate) << c << "," << r;
          if (dateXF < 0) dateXF = xf;
          ASSERT_EQ(xf, dateXF);
        } else {
          ASSERT_EQ(NumberOf(cell), -r);
          ASSERT_EQ(xf, plain) << c << "," << r;
        }
        break;
      case 2:
        ASSERT_EQ(cell.Id, xlsLABEL);
        ASSERT_EQ(cell.Body.substr(9), "c" + std::to_string(c) + "r" + std::to_string(r));
        ASSERT_EQ(xf, plain);
        break;
      case 3:
        ASSERT_EQ(cell.Id, xlsBOOLERR);
        ASSERT_EQ(Hex(cell.Body.substr(6)), r % 3 == 0 ? "01 00" : "00 00");
        ASSERT_EQ(xf, plain);
        break;
      case 4:
        ASSERT_EQ(cell.Id, xlsNUMBER);
        ASSERT_EQ(NumberOf(cell), r);
        ASSERT_EQ(xf, r < 256 ? plain + 1 : plain) << "the bold style, met after style 0";
        break;
      }
    }
  // The date XF was met after the bold one (column 4 comes before column 6's dates).
  EXPECT_EQ(dateXF, plain + 2);
}

// A column of a row block whose cells are all plain numbers of one format is written by a path
// of its own: one cell that differs (in kind, format, style or merge), at the block's first,
// middle or last row, keeps its own record and leaves the others plain numbers.
TEST_F(XLSWriter, OneOddCellInAColumnOfNumbersKeepsItsRecord) {
  constexpr int Rows = 600; // the second column's blocks: rows 0-255, 256-511, 512-599
  enum TOdd { Date, Styled, Boolean, Blank, Merged };
  struct {
    const char* Name;
    TOdd Odd;
    int Row;
  } cases[] = {{"a date at a block's first row", Date, 256},
               {"a styled number in the middle", Styled, 384},
               {"a Boolean at a block's last row", Boolean, 511},
               {"a cell never set at the last row", Blank, 599},
               {"a merged pair at the first row", Merged, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBook book(Write([&](IcxExportProvider* p) {
      p->SetRange(2, Rows, false);
      const Integer bold = p->RegisterStyle(MakeStyle("Arial", cxFontBold));
      if (c.Odd == Merged) p->SetCellUnionStyled(1, c.Row, 2, 1, 0);
      if (c.Odd == Styled) p->SetCellStyle(1, c.Row, bold);
      for (int r = 0; r < Rows; ++r) {
        p->SetCellDataDouble(0, r, r); // column 0: plain numbers, its XF met first
        if (r != c.Row || c.Odd == Styled || c.Odd == Merged) p->SetCellDataDouble(1, r, -r);
      }
      if (c.Odd == Date) p->SetCellValue(1, c.Row, Variant::FromDateTime(45000));
      if (c.Odd == Boolean) p->SetCellValue(1, c.Row, Variant(true));
    }));
    const auto cells = book.Cells();
    ASSERT_EQ(cells.size(), size_t(2 * Rows));
    const int plain = Word16(cells[0].Body, 4);
    for (int r = 0; r < Rows; ++r) {
      const TRecord& cell = cells[size_t(Rows + r)];
      ASSERT_EQ(Word16(cell.Body, 0), r);
      ASSERT_EQ(Word16(cell.Body, 2), 1);
      const bool odd = r == c.Row || (c.Odd == Merged && r == c.Row + 1);
      if (!odd) {
        ASSERT_EQ(cell.Id, xlsNUMBER) << r;
        ASSERT_EQ(NumberOf(cell), -r) << r;
        ASSERT_EQ(Word16(cell.Body, 4), plain) << r;
        continue;
      }
      const int xf = Word16(cell.Body, 4);
      EXPECT_EQ(xf == plain, c.Odd == Blank || c.Odd == Boolean) << r;
      switch (c.Odd) {
      case Date:
        EXPECT_EQ(cell.Id, xlsNUMBER);
        EXPECT_EQ(NumberOf(cell), 45000);
        EXPECT_EQ(book.NumberFormat(cell), xlsFormatDate);
        break;
      case Styled:
        EXPECT_EQ(cell.Id, xlsNUMBER);
        EXPECT_EQ(NumberOf(cell), -r);
        EXPECT_EQ(Word16(book.XF(xf), 0), Word16(book.XF(plain), 0) + 1) << "the bold font";
        break;
      case Boolean:
        EXPECT_EQ(cell.Id, xlsBOOLERR);
        EXPECT_EQ(Hex(cell.Body.substr(6)), "01 00");
        break;
      case Blank:
        EXPECT_EQ(cell.Id, xlsBLANK);
        EXPECT_EQ(xf, plain) << "a blank cell of style 0 has the plain XF";
        break;
      case Merged:
        EXPECT_EQ(cell.Id, xlsNUMBER);
        EXPECT_EQ(NumberOf(cell), -r);
        EXPECT_TRUE(book.Merged(cell));
        break;
      }
    }
  }
}

// A range of over 32 MB of cells keeps them in a mapping of its own: cells set in every fourth
// row block (a date format first met in a late one) among rows never set, read back record by
// record from a stream of about 38 MB.
TEST_F(XLSWriter, ALargeRangeKeepsItsCellsInOrderWithTheirFormats) {
  constexpr int Cols = 256, Rows = 15000; // 59 row blocks of 256 x 256 cells
  auto expected = [](int C, int R) { return R % 1024 == 7 ? C * 100000.0 + R : -1.0; };
  Write([&](IcxExportProvider* p) {
    p->SetRange(Cols, Rows, false);
    for (int r = 7; r < Rows; r += 1024)
      for (int c = 0; c < Cols; ++c) {
        if (r > 14000 && c == 200) p->SetCellValue(c, r, Variant::FromDateTime(45000));
        else p->SetCellDataDouble(c, r, expected(c, r));
      }
  });
  const std::string stream = WorkbookStream(ReadFileBytes(Path));
  ASSERT_GT(stream.size(), size_t(36) << 20);
  // The XF of every record; the cells in column-major order.
  size_t at = 0, cells = 0;
  std::set<int> numberXFs;
  std::vector<std::string> xfs;
  int dateXF = -1;
  bool ordered = true, values = true;
  while (at + 4 <= stream.size()) {
    const int id = Word16(stream, at), length = Word16(stream, at + 2);
    const size_t body = at + 4;
    at = body + size_t(length);
    if (id == xlsXF) xfs.push_back(stream.substr(body, size_t(length)));
    if (id != xlsBLANK && id != xlsNUMBER) continue;
    const int r = Word16(stream, body), c = Word16(stream, body + 2), xf = Word16(stream, body + 4);
    ordered = ordered && c == int(cells / Rows) && r == int(cells % Rows);
    ++cells;
    const bool set = expected(c, r) >= 0;
    if ((id == xlsNUMBER) != set) values = false;
    if (id != xlsNUMBER) continue;
    double v;
    std::memcpy(&v, stream.data() + body + 6, 8);
    if (r > 14000 && c == 200) {
      values = values && v == 45000;
      dateXF = xf;
    } else {
      values = values && v == expected(c, r);
      numberXFs.insert(xf);
    }
  }
  EXPECT_EQ(cells, size_t(Cols) * Rows);
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(values);
  EXPECT_EQ(numberXFs.size(), 1u);
  EXPECT_EQ(dateXF, xlsFirstStyleXF + 1);
  ASSERT_LT(size_t(dateXF), xfs.size());
  EXPECT_EQ(Word16(xfs[size_t(dateXF)], 2), xlsFormatDate);
}

// The cell store of a large range is kept for the next export: a cell of the next one that is
// never set is blank, whatever the last export left at its place.
TEST_F(XLSWriter, AnExportAfterALargeOneStartsWithBlankCells) {
  constexpr int Rows = 15000; // 59 row blocks, over 32 MB of cells at 256 and at 230 columns
  auto numbers = [&](const std::string& APath, int ACols) {
    std::map<std::pair<int, int>, double> found; // (column, row) -> value
    size_t cells = 0;
    for (const TRecord& r : Records(WorkbookStream(ReadFileBytes(APath)))) {
      if (r.Id != xlsBLANK && r.Id != xlsNUMBER && r.Id != xlsBOOLERR) continue;
      ++cells;
      if (r.Id == xlsNUMBER) found[{Word16(r.Body, 2), Word16(r.Body, 0)}] = NumberOf(r);
    }
    EXPECT_EQ(cells, size_t(ACols) * Rows);
    return found;
  };
  // The first export fills two whole columns and one row of each block.
  Write([&](IcxExportProvider* p) {
    p->SetRange(256, Rows, false);
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < Rows; ++r) p->SetCellDataDouble(c, r, 1);
    for (int r = 5; r < Rows; r += 256)
      for (int c = 0; c < 256; ++c) p->SetCellValue(c, r, Variant(true));
  });
  ASSERT_EQ(numbers(Path, 256).size(), size_t(2) * (Rows - (Rows + 255) / 256));
  // The next one, narrower, sets one cell of each block.
  const std::string next = Dir.File("next.xls");
  {
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, next));
    p->SetRange(230, Rows, false);
    for (int r = 9; r < Rows; r += 256) p->SetCellDataDouble(3, r, r);
    p->Commit();
  }
  std::map<std::pair<int, int>, double> expected;
  for (int r = 9; r < Rows; r += 256) expected[{3, r}] = r;
  EXPECT_EQ(numbers(next, 230), expected);
}

// The file's space taken while the cells of a large range come is never more than the file
// written takes, and a writer dropped meanwhile leaves the old file alone and nothing beside it.
TEST_F(XLSWriter, ALargeRangeTakesNoMoreSpaceThanItsFile) {
  // Over 32 MB of cells; every eighth column of numbers (18 bytes a cell), the others blank
  // (10 bytes), while the space is taken.
  constexpr int Cols = 256, Rows = 15000;
  auto fill = [](IcxExportProvider* p) {
    p->SetRange(Cols, Rows, false);
    for (int c = 0; c < Cols; c += 8)
      for (int r = 0; r < Rows; ++r) p->SetCellDataDouble(c, r, r);
  };
  Write(fill);
  struct stat st {};
  ASSERT_EQ(::stat(Path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, off_t(Cols) * Rows * 11);
  // The file system's blocks round the file up; a reserve past its end would show as more.
  EXPECT_LE(Int64(st.st_blocks) * 512, Int64(st.st_size) + (Int64(1) << 20));

  const std::string before = ReadFileBytes(Path);
  {
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, Name));
    fill(p.Get());
  } // dropped without Commit while the space may still be taken
  EXPECT_TRUE(ReadFileBytes(Path) == before);
  EXPECT_EQ(Listing(Dir.Path()), "Tüketim.xls ");
}

TEST_F(XLSWriter, CommitWithoutARangeWritesACompleteEmptyWorkbook) {
  TBook book(Write([](IcxExportProvider*) {}));
  EXPECT_TRUE(book.Cells().empty());
  const auto dim = RecordsWithId(book.Sheet, xlsDIMENSIONS).at(0);
  EXPECT_EQ(Hex(dim.Body), "00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(Word16(RecordsWithId(book.Sheet, xlsWINDOW2).at(0).Body, 0), 0x06B4);
  EXPECT_EQ(Int64(book.Stream.size()), xlsFixedStreamSize + 2 * 7) << "the sheet name Tüketim";
  EXPECT_EQ(book.File.size(), 2048u + 1536u) << "a small file padded to whole sectors";
  EXPECT_EQ(RecordsWithId(book.Globals, xlsSST).size(), 0u);
  EXPECT_EQ(RecordsWithId(book.Globals, xlsEXTSST).size(), 0u);
  EXPECT_EQ(RecordsWithId(book.Sheet, xlsMERGEDCELLS).size(), 0u);
  // The sheet is named after the file, and BOUNDSHEET points at the worksheet's BOF.
  const auto sheet = RecordsWithId(book.Globals, xlsBOUNDSHEET).at(0);
  EXPECT_EQ(Word32(sheet.Body, 0), uint32_t(book.Sheet[0].Offset));
  EXPECT_EQ(sheet.Body.substr(8), std::string("T\0\xFC\0k\0e\0t\0i\0m\0", 14));
}

TEST_F(XLSWriter, RangesBeyondTheFormatAreCutAndTheCutIsReported) {
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, Name));
  TInterfaceRef<IcxExportLimits> limits(dynamic_cast<TObject*>(p.Get()));
  ASSERT_TRUE(limits);
  p->SetRange(3, 70000, false);
  EXPECT_EQ(limits->CutRowCount(), 70000 - 65536);
  EXPECT_EQ(limits->CutColumnCount(), 0);
  EXPECT_EQ(Provider(p)->RowCount(), 65536);
  p->SetRange(300, 10, false);
  EXPECT_EQ(limits->CutColumnCount(), 44);
  EXPECT_EQ(limits->CutRowCount(), 0);
  p->SetCellDataDouble(256, 0, 1.0); // dropped without error
  p->SetCellDataDouble(255, 9, 2.0);
  p->SetCellDataDouble(-1, 0, 3.0);
  EXPECT_EQ(p->GetCellStyle(256, 0), nullptr);
  p->Commit();
  TBook book(Path);
  const auto dim = RecordsWithId(book.Sheet, xlsDIMENSIONS).at(0);
  EXPECT_EQ(Word32(dim.Body, 4), 10u);
  EXPECT_EQ(Word16(dim.Body, 10), 256);
  EXPECT_EQ(book.Cells().size(), 2560u);
  EXPECT_EQ(NumberOf(book.Cell(255, 9)), 2.0);
}

TEST_F(XLSWriter, TextsBecomeLabelsOrSharedStringsByLengthAndCharacters) {
  struct TCase {
    const char* Name;
    std::function<void(IcxExportProvider*)> Set;
    uint16_t Id;
    int Flags;       // LABEL: 0 bytes, 1 UTF-16; -1 for others
    WideString Text; // LABEL text, or the shared string
  };
  const AnsiString turkish127 = StringOfChar('\xE7', 127), turkish128 = StringOfChar('\xE7', 128);
  const TCase Cases[] = {
      {"127 Turkish", [&](auto p) { p->SetCellDataString(0, 0, turkish127); }, xlsLABEL, 1,
       WideString(127, u'ç')},
      {"128 Turkish", [&](auto p) { p->SetCellDataString(0, 0, turkish128); }, xlsLABELSST, -1,
       WideString(128, u'ç')},
      {"255 ASCII", [](auto p) { p->SetCellDataString(0, 0, std::string(255, 'a')); }, xlsLABEL, 0,
       WideString(255, u'a')},
      {"256 ASCII", [](auto p) { p->SetCellDataString(0, 0, std::string(256, 'a')); }, xlsLABELSST,
       -1, WideString(256, u'a')},
      {"127 wide", [](auto p) { p->SetCellDataWideString(0, 0, WideString(127, u'Ж')); }, xlsLABEL,
       1, WideString(127, u'Ж')},
      {"128 wide", [](auto p) { p->SetCellDataWideString(0, 0, WideString(128, u'Ж')); },
       xlsLABELSST, -1, WideString(128, u'Ж')},
      {"Cyrillic character set",
       [](auto p) {
         p->SetCellStyle(0, 0, p->RegisterStyle(MakeStyle("Arial", 0, 0, 8, 204)));
         p->SetCellDataString(0, 0, "\xDD\xF2\xEE");
       },
       xlsLABEL, 1, u"Это"},
      {"empty text", [](auto p) { p->SetCellDataString(0, 0, ""); }, xlsBLANK, -1, u""},
      {"empty wide text", [](auto p) { p->SetCellDataWideString(0, 0, u""); }, xlsBLANK, -1, u""},
      {"a text replaces a text",
       [](auto p) {
         p->SetCellDataString(0, 0, "first");
         p->SetCellDataString(0, 0, "second");
       },
       xlsLABEL, 0, u"second"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TBook book(Write([&](IcxExportProvider* p) {
      p->SetRange(1, 1, false);
      c.Set(p);
    }));
    const TRecord cell = book.Cell(0, 0);
    EXPECT_EQ(cell.Id, c.Id);
    if (c.Id == xlsLABEL) {
      EXPECT_EQ(Word16(cell.Body, 6), c.Text.size());
      EXPECT_EQ(int(cell.Body[8]), c.Flags);
      WideString text;
      for (size_t i = 0; i < c.Text.size(); ++i)
        text.push_back(c.Flags ? char16_t(Word16(cell.Body, 9 + 2 * i))
                               : char16_t(uint8_t(cell.Body[9 + i])));
      EXPECT_EQ(text, c.Text);
    } else if (c.Id == xlsLABELSST) {
      EXPECT_EQ(Word32(cell.Body, 6), 0u);
      const auto sst = RecordsWithId(book.Globals, xlsSST).at(0);
      EXPECT_EQ(Word16(sst.Body, 8), c.Text.size());
      EXPECT_EQ(Word16(sst.Body, 11), uint16_t(c.Text[0]));
      EXPECT_EQ(RecordsWithId(book.Globals, xlsEXTSST).size(), 1u);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Texts given as string variants: the typed parse tries a number, a date, a currency and a
// Boolean (ignoring case) in that order; a text whose number would lose a leading zero before
// another digit or digits a double does not keep (meter serials) stays a text, character for
// character. The table is judged by the records, by xlrd and by LibreOffice.

enum class TParsed { Text, Number, Currency, Date, Time, DateTime, Boolean };

struct TTextCase {
  const char* Text; // UTF-8
  TParsed As;
  double Value = 0; // the NUMBER value (date serials as the sheet counts them), or the Boolean
  // What LibreOffice shows of a value (in its own locale); a kept text shows as it is.
  const char* Shown = nullptr;
};

struct TTextTable {
  const char* Name;
  LCID Locale;
  const char* True = nullptr; // the export's Boolean texts, when replaced
  const char* False = nullptr;
  std::vector<TTextCase> Cases;
};

const TTextTable TextTables[] = {
    {"tr",
     LANG_TURKISH_TR,
     nullptr,
     nullptr,
     {
         // Meter serials: leading zeros are part of the text.
         {"0000012001", TParsed::Text},
         {"0000012049", TParsed::Text},
         {"00123", TParsed::Text},
         {"007", TParsed::Text},
         {"-007", TParsed::Text},
         {"00,5", TParsed::Text},
         {"01.234", TParsed::Text}, // a currency would lose the zero
         {"12001", TParsed::Number, 12001, "12001"},
         {"0", TParsed::Number, 0, "0"},
         {"0,5", TParsed::Number, 0.5, "0.5"},
         {"12,50", TParsed::Number, 12.5, "12.5"},
         {"12,5", TParsed::Number, 12.5, "12.5"},
         {"0,16", TParsed::Number, 0.16, "0.16"},
         {"-3", TParsed::Number, -3, "-3"},
         {" 12,5", TParsed::Number, 12.5, "12.5"},
         {"+3", TParsed::Number, 3, "3"},
         {",5", TParsed::Number, 0.5, "0.5"},
         {"1E5", TParsed::Number, 100000, "100000"},
         {"123456789012345", TParsed::Number, 123456789012345, "123456789012345"},
         {"1000000000000000000000", TParsed::Number, 1e21,
          "1E+021"}, // one significant digit
                     // More significant digits than a double keeps.
         {"12345678901234567", TParsed::Text},
         {"1234567890123456", TParsed::Text},
         {"1.234.567.890.123.456,78", TParsed::Text},
         {"1.234,50 TL", TParsed::Currency, 1234.5, "1234.5"},
         {"1.234,50", TParsed::Currency, 1234.5, "1234.5"},
         {"1.234", TParsed::Currency, 1234, "1234"},
         {"1.23.456", TParsed::Text},
         {"1.23,4", TParsed::Currency, 123.4, "123.4"}, // the last group is not counted
         {"TL5", TParsed::Currency, 5, "5"},
         {"-1.234", TParsed::Text}, // a currency has no sign
         {"1.5.2023", TParsed::Date, 45047, "5/1/2023"},
         {"15.03.2023", TParsed::Date, 45000, "3/15/2023"},
         {"15.3.2023", TParsed::Date, 45000, "3/15/2023"},
         {"15.03.2023 12:00:00", TParsed::DateTime, 45000.5, "3/15/2023 12:00"},
         {"15.03.2023 12:00", TParsed::DateTime, 45000.5, "3/15/2023 12:00"},
         {"12:30:00", TParsed::Time, 0.5208333333333334, "12:30:00"},
         // The sheet counts a 1900-02-29; LibreOffice shows its serials before 61 a day earlier.
         {"28.02.1900", TParsed::Date, 59, "2/27/1900"},
         {"01.03.1900", TParsed::Date, 61, "3/1/1900"},
         {"True", TParsed::Boolean, 1, "1"},
         {"False", TParsed::Boolean, 0, "0"},
         {"true", TParsed::Boolean, 1, "1"},
         {"FALSE", TParsed::Boolean, 0, "0"},
         {"tRUE", TParsed::Boolean, 1, "1"},
         {"Truth", TParsed::Text},
         {"Evet", TParsed::Text},
         {"Sayaç", TParsed::Text},
     }},
    {"tr, Booleans as Evet and Hayır",
     LANG_TURKISH_TR,
     "Evet",
     "Hayır",
     {
         {"Evet", TParsed::Boolean, 1, "1"},
         {"Hayır", TParsed::Boolean, 0, "0"},
         {"evet", TParsed::Boolean, 1, "1"},
         {"HAYIR", TParsed::Boolean, 0, "0"},
         {"True", TParsed::Text},
     }},
    {"en-US",
     LANG_ENGLISH_US,
     nullptr,
     nullptr,
     {
         {"1.5", TParsed::Number, 1.5, "1.5"},
         {"12.50", TParsed::Number, 12.5, "12.5"},
         {"0.5", TParsed::Number, 0.5, "0.5"},
         {"0000012001", TParsed::Text},
         {"007", TParsed::Text},
         {"$5.00", TParsed::Currency, 5, "5"},
         {"$5", TParsed::Currency, 5, "5"},
         {"1,234.00", TParsed::Currency, 1234, "1234"},
         {"1,234", TParsed::Currency, 1234, "1234"},
         {"3/15/2023", TParsed::Date, 45000, "3/15/2023"},
         {"March 15 2023", TParsed::Text},
         {"3:00:00 PM", TParsed::Time, 0.625, "15:00:00"},
         {"TRUE", TParsed::Boolean, 1, "1"},
     }},
};

// Puts a table's locale and Boolean texts in force.
class TTextTableScope {
public:
  explicit TTextTableScope(const TTextTable& T) : FLocale(T.Locale) {
    if (T.True) SetResourceString(&scxBoolTrue, Utf8ToCp1254(T.True));
    if (T.False) SetResourceString(&scxBoolFalse, Utf8ToCp1254(T.False));
  }
  ~TTextTableScope() {
    SetResourceString(&scxBoolTrue, "True");
    SetResourceString(&scxBoolFalse, "False");
  }

private:
  LocaleScope FLocale;
};

// Writes each table's texts as string variants into column 0 of a workbook of its own (named
// by the table's index) and calls Judge(table, book, file).
void WriteTextTables(
    TempDir& ADir,
    const std::function<void(const TTextTable&, const TBook&, const std::string&)>& Judge) {
  for (size_t t = 0; t < std::size(TextTables); ++t) {
    const TTextTable& table = TextTables[t];
    SCOPED_TRACE(table.Name);
    const std::string path = ADir.File("texts" + std::to_string(t) + ".xls");
    {
      TTextTableScope scope(table);
      TInterfaceRef<IcxExportProvider> p(
          TcxExport::CreateProvider(cxExportToXLS, Utf8ToCp1254(path)));
      p->SetRange(1, int(table.Cases.size()), false);
      for (size_t i = 0; i < table.Cases.size(); ++i)
        p->SetCellValue(0, int(i), Variant(Utf8ToCp1254(table.Cases[i].Text)));
      p->Commit();
    }
    Judge(table, TBook(path), path);
  }
}

TEST_F(XLSWriter, StringVariantsBecomeTheFirstValueTheyReadAsUnlessItDropsDigits) {
  WriteTextTables(Dir, [](const TTextTable& Table, const TBook& Book, const std::string&) {
    for (size_t i = 0; i < Table.Cases.size(); ++i) {
      const TTextCase& c = Table.Cases[i];
      SCOPED_TRACE(c.Text);
      const TRecord cell = Book.Cell(0, int(i));
      switch (c.As) {
      case TParsed::Text: {
        ASSERT_EQ(cell.Id, xlsLABEL);
        const AnsiString text = Utf8ToCp1254(c.Text);
        EXPECT_EQ(Word16(cell.Body, 6), text.size());
        break;
      }
      case TParsed::Boolean:
        ASSERT_EQ(cell.Id, xlsBOOLERR);
        EXPECT_EQ(Hex(cell.Body.substr(6)), c.Value ? "01 00" : "00 00");
        break;
      default: {
        ASSERT_EQ(cell.Id, xlsNUMBER);
        EXPECT_DOUBLE_EQ(NumberOf(cell), c.Value);
        const int format = c.As == TParsed::Currency   ? 5
                           : c.As == TParsed::Date     ? 14
                           : c.As == TParsed::Time     ? 21
                           : c.As == TParsed::DateTime ? 22
                                                       : 0;
        EXPECT_EQ(Book.NumberFormat(cell), format);
      }
      }
    }
  });
}

TEST_F(XLSWriter, XlrdAndLibreOfficeReadKeptTextsAsTheyWereWritten) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  ASSERT_TRUE(ProgramInstalled("soffice")) << InstallHint("libreoffice-calc-nogui");
  std::vector<std::string> files;
  WriteTextTables(Dir, [&](const TTextTable& Table, const TBook&, const std::string& Path) {
    files.push_back(Path);
    const std::string out = XlrdDump(Path);
    EXPECT_TRUE(Has(out, "log: ")) << Brief(out);
    for (size_t i = 0; i < Table.Cases.size(); ++i) {
      const TTextCase& c = Table.Cases[i];
      SCOPED_TRACE(c.Text);
      const std::string prefix = "cell " + std::to_string(i) + " 0 ";
      std::string line;
      for (const auto& l : TextLines(out))
        if (l.rfind(prefix, 0) == 0) line = l.substr(prefix.size());
      std::istringstream fields(line);
      std::string kind, value;
      fields >> kind;
      switch (c.As) {
      case TParsed::Text:
        EXPECT_EQ(line.rfind("text '" + std::string(c.Text) + "' ", 0), 0u) << line;
        break;
      case TParsed::Boolean:
        EXPECT_EQ(kind, "bool") << line;
        fields >> value;
        EXPECT_EQ(value, c.Value ? "1" : "0") << line;
        break;
      default:
        EXPECT_EQ(kind, c.As == TParsed::Number || c.As == TParsed::Currency ? "number" : "date")
            << line;
        fields >> value;
        EXPECT_DOUBLE_EQ(std::stod(value), c.Value) << line;
      }
    }
  });
  // LibreOffice quotes every text cell of its CSV: a kept text comes back quoted as it was
  // written, a value unquoted as LibreOffice shows it.
  const std::string out = Dir.File("csv");
  std::string inputs;
  for (const std::string& f : files) inputs += " " + Quoted(f);
  const auto r = RunCommand(
      "HOME=" + Quoted(Dir.Path()) + " timeout 300 soffice -env:UserInstallation=file://" +
      Dir.Path() +
      "/profile --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true' " +
      "--outdir " + Quoted(out) + inputs);
  ASSERT_EQ(r.Status, 0) << r.Output;
  for (size_t t = 0; t < std::size(TextTables); ++t) {
    const TTextTable& table = TextTables[t];
    SCOPED_TRACE(table.Name);
    const std::vector<std::string> lines =
        TextLines(ReadFileBytes(out + "/texts" + std::to_string(t) + ".csv"));
    ASSERT_EQ(lines.size(), table.Cases.size()) << r.Output;
    for (size_t i = 0; i < lines.size(); ++i) {
      const TTextCase& c = table.Cases[i];
      SCOPED_TRACE(c.Text);
      EXPECT_EQ(lines[i], c.As == TParsed::Text ? "\"" + std::string(c.Text) + "\"" : c.Shown);
    }
  }
}

// Texts are only tried as typed values when their first character can start a text a parse
// reads: a blank, a digit, a sign or a separator, the currency string, the Boolean texts in
// either case, and any character at all when the locale writes a date or a time with a name or
// a designator first.
TEST_F(XLSWriter, StringVariantsAreTriedByTheirFirstCharacter) {
  struct TCase {
    LCID Locale;
    const char* ShortDate; // replaces the locale's, when given
    const char* LongTime;
    AnsiString Text;
    uint16_t Id;
    double Number; // NUMBER value, or BOOLERR value
  };
  const TCase Cases[] = {
      {LANG_TURKISH_TR, nullptr, nullptr, "7", xlsNUMBER, 7},
      {LANG_TURKISH_TR, nullptr, nullptr, "-3", xlsNUMBER, -3},
      {LANG_TURKISH_TR, nullptr, nullptr, "True", xlsBOOLERR, 1},
      {LANG_TURKISH_TR, nullptr, nullptr, "False", xlsBOOLERR, 0},
      {LANG_TURKISH_TR, nullptr, nullptr, "Customer 7", xlsLABEL, 0},
      {LANG_TURKISH_TR, nullptr, nullptr, "Sayaç 8"_a, xlsLABEL, 0},
      {LANG_TURKISH_TR, nullptr, nullptr, "\t7", xlsNUMBER, 7}, // blanks before a number
      {LANG_TURKISH_TR, nullptr, nullptr, "tRUE", xlsBOOLERR, 1},
      {LANG_TURKISH_TR, nullptr, nullptr, ",5", xlsNUMBER, 0.5},
      {LANG_ENGLISH_US, nullptr, nullptr, "$5.00", xlsNUMBER, 5},
      {LANG_ENGLISH_US, nullptr, nullptr, "Customer 7", xlsLABEL, 0},
      // A month name or a designator first: those texts are tried too.
      {LANG_ENGLISH_US, "mmm d yyyy", nullptr, "Mar 15 2023", xlsNUMBER, 45000},
      {LANG_ENGLISH_US, "mmm d yyyy", nullptr, "Zoo 15 2023", xlsLABEL, 0},
      {LANG_ENGLISH_US, nullptr, "AMPM h:mm:ss", "PM 3:00:00", xlsNUMBER, 0.625},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Text);
    LocaleScope locale(c.Locale);
    if (c.ShortDate) FormatSettings.ShortDateFormat = c.ShortDate;
    if (c.LongTime) FormatSettings.LongTimeFormat = c.LongTime;
    TBook book(Write([&](IcxExportProvider* p) {
      p->SetRange(1, 1, false);
      p->SetCellValue(0, 0, Variant(c.Text));
    }));
    const TRecord cell = book.Cell(0, 0);
    EXPECT_EQ(cell.Id, c.Id);
    if (cell.Id == xlsNUMBER) {
      EXPECT_DOUBLE_EQ(NumberOf(cell), c.Number);
    }
    if (cell.Id == xlsBOOLERR) {
      EXPECT_EQ(Hex(cell.Body.substr(6)), c.Number ? "01 00" : "00 00");
    }
  }
}

// Values of the other variant types are written as they are; the texts they would read as
// stay texts when given to SetCellDataString or as UTF-16 strings.
TEST_F(XLSWriter, OtherVariantsAreWrittenAsTheirValues) {
  LocaleScope turkish(LANG_TURKISH_TR);
  struct TCase {
    Variant Value;
    uint16_t Id;
    double Number; // NUMBER value, or BOOLERR value
    int Format;
  };
  const TCase Cases[] = {
      {Variant("12,5"), xlsNUMBER, 12.5, 0},
      {Variant("1.234,50 TL"), xlsNUMBER, 1234.5, 5},
      {Variant("15.03.2023"), xlsNUMBER, 45000, 14},
      {Variant("15.03.2023 12:00:00"), xlsNUMBER, 45000.5, 22},
      {Variant(Integer(-7)), xlsNUMBER, -7, 0},
      {Variant(uint32_t(3000000000u)), xlsNUMBER, 3e9, 0},
      {Variant(int64_t(1) << 40), xlsNUMBER, 1099511627776.0, 0},
      {Variant(Currency::FromRaw(12345)), xlsNUMBER, 1.2345, 5},
      {Variant::FromDateTime(60), xlsNUMBER, 59, 14},
      {Variant::FromDateTime(0.75), xlsNUMBER, 0.75, 21},
      {Variant(u"12,5"), xlsLABEL, 0, 0},
      {Variant(true), xlsBOOLERR, 1, 0},
      {Variant(), xlsBLANK, 0, 0},
      {Null(), xlsBLANK, 0, 0},
  };
  TBook book(Write([&](IcxExportProvider* p) {
    p->SetRange(2, int(std::size(Cases)), false);
    for (size_t i = 0; i < std::size(Cases); ++i) p->SetCellValue(0, int(i), Cases[i].Value);
    // Given directly as texts, the same words stay texts.
    p->SetCellDataString(1, 0, "True");
    p->SetCellDataString(1, 1, "12,5");
    p->SetCellDataString(1, 2, "FALSE");
  }));
  for (size_t i = 0; i < std::size(Cases); ++i) {
    SCOPED_TRACE(i);
    const TRecord cell = book.Cell(0, int(i));
    EXPECT_EQ(cell.Id, Cases[i].Id);
    if (cell.Id == xlsNUMBER) {
      EXPECT_DOUBLE_EQ(NumberOf(cell), Cases[i].Number);
    }
    if (cell.Id == xlsBOOLERR) {
      EXPECT_EQ(Hex(cell.Body.substr(6)), Cases[i].Number ? "01 00" : "00 00");
    }
    EXPECT_EQ(book.NumberFormat(cell), Cases[i].Format);
  }
  EXPECT_EQ(book.Cell(1, 0).Id, xlsLABEL);
  EXPECT_EQ(book.Cell(1, 1).Id, xlsLABEL);
  EXPECT_EQ(book.Cell(1, 2).Id, xlsLABEL);
  // Cells of one style with different formats have an XF record each.
  std::set<int> xfs;
  for (int row : {0, 1, 2, 3, 9}) xfs.insert(Word16(book.Cell(0, row).Body, 4));
  EXPECT_EQ(xfs.size(), 5u) << "none, currency, date, date and time, time";
}

// A cell's style and value given in one call make the same file as the style and a variant of
// the value given apart: numbers, dates and times with their formats, integers, and texts
// parsed as string variants are, converted in the style's character set; a cell outside the
// range is left out both ways.
TEST_F(XLSWriter, AStyledValueIsWrittenAsItsStyleAndVariant) {
  LocaleScope turkish(LANG_TURKISH_TR);
  using K = IcxExportStyledValue::TKind;
  struct TCase {
    bool Text;
    K Kind;
    double Number;
    AnsiString Chars;
  };
  const TCase Cases[] = {
      {false, K::svDouble, 12.5, ""},
      {false, K::svDouble, -0.0, ""},
      {false, K::svDateTime, 45000, ""},
      {false, K::svDateTime, 45000.25, ""},
      {false, K::svDateTime, 0.75, ""},
      {false, K::svInteger, -7, ""},
      {true, K::svDouble, 0, "12,5"},
      {true, K::svDouble, 0, "15.03.2023"},
      {true, K::svDouble, 0, "007"},
      {true, K::svDouble, 0, "Evet"},
      {true, K::svDouble, 0, "Sayaç okuma \xFE"},
      {true, K::svDouble, 0, AnsiString(300, 'x')},
      {true, K::svDouble, 0, ""},
  };
  const int rows = 300; // two blocks of cells
  auto variantOf = [](const TCase& C) {
    if (C.Text) return Variant(C.Chars);
    if (C.Kind == K::svDateTime) return Variant::FromDateTime(C.Number);
    if (C.Kind == K::svInteger) return Variant(Integer(C.Number));
    return Variant(C.Number);
  };
  auto fill = [&](bool AOneCall) {
    return ReadFileBytes(Write([&](IcxExportProvider* p) {
      p->SetRange(3, rows, false);
      const Integer styles[] = {p->RegisterStyle(MakeStyle("Arial", 0, 0, 8, 162)),
                                p->RegisterStyle(MakeStyle("Tahoma", cxFontBold))};
      auto* styled = dynamic_cast<IcxExportStyledValue*>(p);
      ASSERT_TRUE(styled);
      for (size_t i = 0; i < std::size(Cases); ++i)
        for (const int row : {int(i), rows - 1 - int(i)}) {
          const TCase& c = Cases[i];
          const int col = i == 8 ? 3 : int(i % 3); // column 3 lies outside the range
          const Integer style = styles[i % 2];
          if (!AOneCall) {
            p->SetCellStyle(col, row, style);
            p->SetCellValue(col, row, variantOf(c));
          } else if (c.Text) styled->SetCellStyledText(col, row, style, c.Chars);
          else styled->SetCellStyledNumber(col, row, style, c.Kind, c.Number);
        }
    }));
  };
  const std::string apart = fill(false);
  const std::string together = fill(true);
  EXPECT_EQ(together.size(), apart.size());
  EXPECT_TRUE(together == apart);
  // The cells are there: a date-time's format, a parsed text's number, a kept text.
  TBook book(Path);
  EXPECT_EQ(book.NumberFormat(book.Cell(0, 3)), 22);
  EXPECT_DOUBLE_EQ(NumberOf(book.Cell(0, 6)), 12.5);
  EXPECT_EQ(book.Cell(0, 9).Id, xlsLABEL);
}

TEST_F(XLSWriter, TheProcessWideThousandsSeparatorIsLeftAlone) {
  LocaleScope english(LANG_ENGLISH_US);
  FormatSettings.ThousandSeparator = '\0';
  // The currency parse takes "," for the missing separator, and writes the value back with it.
  TBook book(Write([](IcxExportProvider* p) {
    p->SetRange(1, 1, false);
    p->SetCellValue(0, 0, Variant("1,234.00"));
  }));
  EXPECT_EQ(FormatSettings.ThousandSeparator, '\0');
  EXPECT_EQ(NumberOf(book.Cell(0, 0)), 1234.0);
  EXPECT_EQ(book.NumberFormat(book.Cell(0, 0)), 5);
}

TEST_F(XLSWriter, MergedBlocksAreClippedToTheRangeAndNeverWrap) {
  struct TCase {
    const char* Name;
    int Cols, Rows;
    int Col, Row, Height, Width;
    const char* Range; // first row, last row, first column, last column; "" for none
  };
  const TCase Cases[] = {
      {"one cell merges nothing", 5, 4, 0, 0, 1, 1, ""},
      {"one cell right of the range", 5, 4, 5, 0, 1, 1, ""},
      {"one cell at a negative row", 5, 4, 0, -1, 1, 1, ""},
      {"3 x 2", 5, 4, 0, 0, 2, 3, "0 1 0 2"},
      {"past the right and bottom", 5, 4, 3, 2, 5, 5, "2 3 3 4"},
      {"to the last cell exactly", 5, 4, 3, 2, 2, 2, "2 3 3 4"},
      {"starting right of the range", 5, 4, 5, 0, 1, 2, ""},
      {"starting below the range", 5, 4, 0, 4, 2, 1, ""},
      {"negative start", 5, 4, -1, 0, 2, 2, ""},
      {"no columns", 5, 4, 0, 0, 2, 0, ""},
      {"last column of the format", 256, 2, 250, 0, 2, 10, "0 1 250 255"},
      {"clipped to one cell", 5, 4, 4, 3, 3, 3, ""},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Integer style = -1;
    TBook book(Write([&](IcxExportProvider* p) {
      p->SetRange(c.Cols, c.Rows, false);
      style = p->RegisterStyle(MakeStyle("Arial", cxFontBold));
      p->SetCellUnionStyled(c.Col, c.Row, c.Height, c.Width, style);
      p->SetCellUnion(c.Col, c.Row, c.Height, c.Width);
    }));
    const auto merged = RecordsWithId(book.Sheet, xlsMERGEDCELLS);
    if (!*c.Range) {
      EXPECT_TRUE(merged.empty());
      if (c.Height == 1 && c.Width == 1) {
        // A single cell is the cell SetCellStyle makes, or nothing outside the range.
        TBook plain(Write([&](IcxExportProvider* p) {
          p->SetRange(c.Cols, c.Rows, false);
          p->SetCellStyle(c.Col, c.Row, p->RegisterStyle(MakeStyle("Arial", cxFontBold)));
        }));
        EXPECT_EQ(book.Stream, plain.Stream);
      }
      if (c.Col >= 0 && c.Col < c.Cols && c.Row >= 0 && c.Row < c.Rows) {
        EXPECT_FALSE(book.Merged(book.Cell(c.Col, c.Row)));
      }
      continue;
    }
    ASSERT_EQ(merged.size(), 1u);
    const std::string& b = merged[0].Body;
    EXPECT_EQ(Word16(b, 0), 2) << "the styled and the plain call";
    EXPECT_EQ(std::to_string(Word16(b, 2)) + " " + std::to_string(Word16(b, 4)) + " " +
                  std::to_string(Word16(b, 6)) + " " + std::to_string(Word16(b, 8)),
              c.Range);
    // Every cell of the block carries the style's XF with the merge flag; the cell after the
    // block does not.
    for (int col = Word16(b, 6); col <= Word16(b, 8); ++col)
      for (int row = Word16(b, 2); row <= Word16(b, 4); ++row)
        EXPECT_TRUE(book.Merged(book.Cell(col, row))) << col << "," << row;
  }
}

TEST_F(XLSWriter, ADateInAMergedBlockKeepsItsFormat) {
  TBook book(Write([](IcxExportProvider* p) {
    p->SetRange(2, 2, false);
    p->SetCellUnionStyled(0, 0, 2, 2, 0);
    p->SetCellValue(0, 0, Variant::FromDateTime(45000));
  }));
  EXPECT_TRUE(book.Merged(book.Cell(0, 0)));
  EXPECT_EQ(book.NumberFormat(book.Cell(0, 0)), 14);
  EXPECT_EQ(book.NumberFormat(book.Cell(1, 1)), 0);
}

TEST_F(XLSWriter, MergedRangesGoIntoRecordsOf1024) {
  for (int count : {1024, 1025}) {
    SCOPED_TRACE(count);
    TBook book(Write([&](IcxExportProvider* p) {
      p->SetRange(2, 2 * count, false);
      for (int i = 0; i < count; ++i) p->SetCellUnion(0, 2 * i, 2, 2);
    }));
    const auto merged = RecordsWithId(book.Sheet, xlsMERGEDCELLS);
    ASSERT_EQ(merged.size(), count == 1024 ? 1u : 2u);
    EXPECT_EQ(Word16(merged[0].Body, 0), 1024);
    EXPECT_EQ(merged[0].Body.size(), 2u + 8 * 1024);
    if (count == 1025) {
      EXPECT_EQ(Hex(merged[1].Body), "01 00 00 08 01 08 00 00 01 00");
    }
    EXPECT_EQ(merged.back().Offset + 4 + merged.back().Body.size() + 4, book.Stream.size())
        << "MERGEDCELLS come last, before EOF";
  }
}

TEST_F(XLSWriter, OneWidthPerColumnAndOneHeightPerRowInOrder) {
  TBook book(Write([](IcxExportProvider* p) {
    p->SetRange(4, 4, false);
    p->SetColumnWidth(3, 100);
    p->SetColumnWidth(1, 50);
    p->SetColumnWidth(3, 64);
    p->SetColumnWidth(256, 10);
    p->SetColumnWidth(-1, 10);
    p->SetColumnWidth(200, 100000);
    p->SetRowHeight(2, 53);
    p->SetRowHeight(0, 30);
    p->SetRowHeight(65535, 20);
    p->SetRowHeight(65536, 20);
    p->SetRowHeight(2, 20);
  }));
  const auto cols = RecordsWithId(book.Sheet, xlsCOLINFO);
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(Hex(cols[0].Body), "01 00 01 00 26 07 0f 00 00 00 00 00");
  EXPECT_EQ(Hex(cols[1].Body), "03 00 03 00 26 09 0f 00 00 00 00 00");
  EXPECT_EQ(Hex(cols[2].Body), "c8 00 c8 00 00 ff 0f 00 00 00 00 00");
  const auto rows = RecordsWithId(book.Sheet, xlsROW);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Hex(rows[0].Body), "00 00 00 00 00 01 c5 01 00 00 00 00 c0 01 0f 00");
  EXPECT_EQ(Word16(rows[1].Body, 0), 2);
  EXPECT_EQ(Word16(rows[1].Body, 6), 302);
  EXPECT_EQ(Word16(rows[2].Body, 0), 65535);
}

TEST_F(XLSWriter, CellStylesByIndexRecordAndExample) {
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, Name));
  p->SetRange(3, 1, false);
  const TcxExportCellStyle red = MakeStyle("Arial", 0, 0x0000FF);
  p->SetCellStyleRecord(0, 0, red);
  p->CopyCellStyle(1, 0, 0, 0);
  p->CopyCellStyle(2, 0, 9, 9); // an example outside the range changes nothing
  EXPECT_STREQ(p->GetCellStyle(1, 0)->FontName, "Arial");
  EXPECT_STREQ(p->GetCellStyle(2, 0)->FontName, "Tahoma");
  EXPECT_EQ(p->GetStyle(p->RegisterStyle(red)), p->GetCellStyle(0, 0));
  EXPECT_THROW(p->GetStyle(-1), EListError) << "the workbook writer has no default for -1";
  p->SetDefaultStyle(MakeStyle("Courier New"));
  EXPECT_EQ(TcxExportStyleManager::Find(Name)->StyleCount(), 3);
  p->Commit();
  TBook book(Path);
  EXPECT_EQ(Word16(book.Cell(0, 0).Body, 4), Word16(book.Cell(1, 0).Body, 4));
  EXPECT_NE(Word16(book.Cell(0, 0).Body, 4), Word16(book.Cell(2, 0).Body, 4));
}

// ---------------------------------------------------------------------------------------------
// Failures: the name keeps its old file

TEST_F(XLSWriter, AFailedWriteLeavesTheOldFileAndNoOther) {
  WriteFileBytes(Path, "old workbook");
  // The file ends within the first block of cells, or within a later one (written by the
  // output's thread while the next is built).
  struct {
    const char* Name;
    rlim_t Limit;
    int Cols, Rows;
  } cases[] = {{"in the first block", 64 * 1024, 10, 2000},
               {"in a later block", 1536 * 1024, 40, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      FileSizeLimit full(c.Limit);
      TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, Name));
      p->SetRange(c.Cols, c.Rows, true);
      for (int col = 0; col < c.Cols; ++col)
        for (int r = 0; r < c.Rows; ++r) p->SetCellDataDouble(col, r, r);
      EXPECT_THROW(p->Commit(), EWriteError);
      EXPECT_THROW(p->Commit(), EcxExportData) << "a failed Commit is not repeated";
    }
    EXPECT_EQ(ReadFileBytes(Path), "old workbook");
    EXPECT_EQ(Listing(Dir.Path()), "Tüketim.xls ");
  }

  {
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, Name));
    p->SetRange(1, 1, false);
  } // dropped without Commit
  EXPECT_EQ(ReadFileBytes(Path), "old workbook");
  EXPECT_EQ(Listing(Dir.Path()), "Tüketim.xls ");

  // A folder that is not there, or a file in the place of one: the writer is not made.
  EXPECT_THROW(TcxExport::CreateProvider(cxExportToXLS, Dir.File("missing/book.xls")),
               EFCreateError);
  EXPECT_THROW(TcxExport::CreateProvider(cxExportToXLS, Name + "/book.xls"), EFCreateError);
  EXPECT_EQ(TcxExportStyleManager::Find(Dir.File("missing/book.xls")), nullptr);

  Write([](IcxExportProvider* p) { p->SetRange(1, 1, false); });
  EXPECT_EQ(ReadFileBytes(Path).substr(0, 4), "\xD0\xCF\x11\xE0");
  EXPECT_EQ(Listing(Dir.Path()), "Tüketim.xls ");
}

// ---------------------------------------------------------------------------------------------
// Judges

TEST_F(XLSWriter, XlrdReadsEveryKindOfCellWithItsFormattingAndNoWarning) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  LocaleScope turkish(LANG_TURKISH_TR);
  Write([](IcxExportProvider* p) {
    p->SetRange(4, 6, true);
    TcxExportCellStyle title = MakeStyle("Arial", cxFontBold | cxFontUnderline, 0x0000FF, 12, 162);
    title.AlignText = cxExportAlignLeft;
    title.BrushBkColor = 0x00FFFF; // yellow
    TcxExportCellStyle money =
        MakeStyle("Times New Roman", cxFontItalic | cxFontStrikeOut, 0x808000, 9, 162);
    money.AlignText = cxExportAlignRight;
    money.Borders[cxBorderBottom] = {false, 3, 0xFF0000};
    money.Borders[cxBorderTop].IsDefault = true;
    const Integer titleStyle = p->RegisterStyle(title), moneyStyle = p->RegisterStyle(money);
    p->SetCellUnionStyled(0, 0, 1, 4, titleStyle);
    p->SetCellDataString(0, 0, "Sayaç Okuma Raporu İĞÜŞÖÇ ığüşöç"_a);
    p->SetCellValue(0, 1, Variant("1.234,50 TL"));
    p->SetCellStyle(0, 1, moneyStyle);
    p->SetCellValue(1, 1, Variant::FromDateTime(45000));
    p->SetCellValue(2, 1, Variant::FromDateTime(0.25));
    p->SetCellValue(3, 1, Variant::FromDateTime(45000.75));
    p->SetCellDataInteger(0, 2, -42);
    p->SetCellDataDouble(1, 2, 3.14159);
    p->SetCellValue(2, 2, Variant(true));
    p->SetCellDataString(3, 2, std::string(300, 'x'));
    p->SetCellDataWideString(0, 3, WideString(5000, u'ş'));
    p->SetCellUnion(1, 3, 3, 3);
    p->SetColumnWidth(0, 120);
    p->SetColumnWidth(3, 80);
    p->SetRowHeight(0, 40);
  });
  const std::string out = XlrdDump(Path);
  const char* Expected[] = {
      "sheet Tüketim rows=6 cols=4",
      "merged 2",
      "merge rows 0-0 cols 0-3",
      "merge rows 3-5 cols 1-3",
      "colinfo 0 width=4392 xf=15",
      "colinfo 3 width=2928 xf=15",
      "rowinfo 0 height=604",
      "cell 0 0 text 'Sayaç Okuma Raporu İĞÜŞÖÇ ığüşöç' fmt=General "
      "font=Arial,240,b1,i0,u1,s0,c255,0,0,cs162 fill=1,255,255,0 align=1 "
      "borders=1111/128,128,128,128,128,128,128,128,128,128,128,128",
      "cell 0 3 blank '' fmt=General font=Arial,240,b1,i0,u1,s0,c255,0,0,cs162 fill=1,255,255,0 "
      "align=1 borders=1111/128,128,128,128,128,128,128,128,128,128,128,128",
      "cell 2 0 number -42.0 fmt=General font=Tahoma,160,b0,i0,u0,s0,cauto,cs0 fill=0,auto "
      "align=2 borders=1111/128,128,128,128,128,128,128,128,128,128,128,128",
      "cell 2 1 number 3.14159 fmt=General font=Tahoma,160,b0,i0,u0,s0,cauto,cs0 fill=0,auto "
      "align=2 borders=1111/128,128,128,128,128,128,128,128,128,128,128,128",
      "cell 2 2 bool 1 fmt=General font=Tahoma,160,b0,i0,u0,s0,cauto,cs0 fill=0,auto align=2 "
      "borders=1111/128,128,128,128,128,128,128,128,128,128,128,128",
      "log: ",
  };
  for (const char* line : Expected) EXPECT_TRUE(Has(out, line)) << line << "\n---\n" << Brief(out);
  // The currency cell: italic struck olive font, right-aligned, thick blue bottom border, no top.
  EXPECT_NE(out.find("cell 1 0 number 1234.5 fmt=$#,##0_);($#,##0) font=Times New Roman,180,b0,"
                     "i1,u0,s1,c0,128,128,cs162 fill=0,auto align=3 borders=1105/128,128,128,128,"
                     "128,128,0,0,0,0,0,255"),
            std::string::npos)
      << Brief(out);
  EXPECT_NE(out.find("cell 1 1 date 45000.0 (2023, 3, 15, 0, 0, 0) fmt=m/d/yy "),
            std::string::npos);
  EXPECT_NE(out.find("cell 1 2 date 0.25 (0, 0, 0, 6, 0, 0) fmt=h:mm:ss "), std::string::npos);
  EXPECT_NE(out.find("cell 1 3 date 45000.75 (2023, 3, 15, 18, 0, 0) fmt=m/d/yy h:mm "),
            std::string::npos);
  EXPECT_NE(out.find("cell 2 3 text '" + std::string(300, 'x') + "'"), std::string::npos);
  std::string longText;
  for (int i = 0; i < 5000; ++i) longText += "ş";
  EXPECT_NE(out.find("cell 3 0 text '" + longText + "'"), std::string::npos);
}

TEST_F(XLSWriter, XlrdReadsLargeStringTablesAndManyMergedRanges) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  Write([](IcxExportProvider* p) {
    p->SetRange(3, 2100, false);
    for (int r = 0; r < 1000; ++r)
      p->SetCellDataString(0, r, std::string(size_t(256 + r % 300), char('a' + r % 26)));
    for (int i = 0; i < 1025; ++i) p->SetCellUnion(1, 2 * i, 2, 2);
  });
  const std::string out = XlrdDump(Path, true);
  EXPECT_TRUE(Has(out, "sheet Tüketim rows=2100 cols=3")) << out;
  EXPECT_TRUE(Has(out, "merged 1025")) << out;
  EXPECT_TRUE(Has(out, "types blank=5300 text=1000")) << out;
  EXPECT_TRUE(Has(out, "log: ")) << out;
}

TEST_F(XLSWriter, LibreOfficeConvertsATurkishWorkbookToText) {
  ASSERT_TRUE(ProgramInstalled("soffice")) << InstallHint("libreoffice-calc-nogui");
  LocaleScope turkish(LANG_TURKISH_TR);
  Write([](IcxExportProvider* p) {
    p->SetRange(3, 3, true);
    p->SetCellStyle(0, 0, p->RegisterStyle(MakeStyle("Arial", cxFontBold, 0, 10, 162)));
    p->SetCellDataString(0, 0, "Sayaç"_a);
    p->SetCellDataString(1, 0, "Tüketim İĞÜŞÖÇ ığüşöç"_a);
    p->SetCellDataString(2, 0, StringOfChar('\xFE', 200)); // ş, through the string table
    p->SetCellValue(0, 1, Variant("12,5"));
    p->SetCellValue(1, 1, Variant::FromDateTime(45000));
    p->SetCellValue(2, 1, Variant(true));
    p->SetCellUnion(0, 2, 1, 3);
    p->SetCellDataString(0, 2, "birleşik"_a);
  });
  const std::string out = Dir.File("csv");
  const auto r = RunCommand(
      "HOME=" + Quoted(Dir.Path()) + " timeout 300 soffice -env:UserInstallation=file://" +
      Dir.Path() + "/profile --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' " +
      "--outdir " + Quoted(out) + " " + Quoted(Path));
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "ş";
  EXPECT_EQ(ReadFileBytes(out + "/Tüketim.csv"),
            "Sayaç,Tüketim İĞÜŞÖÇ ığüşöç," + longText + "\n12.5,3/15/2023,1\nbirleşik,,\n")
      << r.Output;
}

// The compound file around streams of the sizes that matter, read by olefile and libgsf.
class XLSCompoundFileJudges : public ::testing::TestWithParam<Int64> {};

TEST_P(XLSCompoundFileJudges, ReadTheStreamBack) {
  ASSERT_TRUE(PythonModuleInstalled("olefile")) << InstallHint("python3-olefile");
  ASSERT_TRUE(ProgramInstalled("gsf")) << InstallHint("libgsf-bin");
  const Int64 size = GetParam();
  TempDir dir;
  std::string stream(size_t(size), '\0');
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = char((i * 7 + i / 511) & 0xFF);
  TcxXLSWorkBookWriter container(size);
  {
    TFileStream file(dir.File("book.xls"), fmCreate);
    container.WriteHeader(&file);
    file.WriteBuffer(stream.data(), Integer(stream.size()));
    const std::string zeros(size_t(container.Padding()), '\0');
    file.WriteBuffer(zeros.data(), Integer(zeros.size()));
  }
  WriteFileBytes(dir.File("expected"), stream);
  EXPECT_EQ(Int64(ReadFileBytes(dir.File("book.xls")).size()),
            Int64(container.Block().size()) + size + container.Padding());
  const auto ole = RunCommand("/usr/bin/python3 data/ole_check.py " + dir.File("book.xls") + " " +
                              dir.File("expected"));
  EXPECT_EQ(ole.Status, 0) << ole.Output;
  EXPECT_EQ(ole.Output,
            "stream Workbook size=" + std::to_string(size) + "\ncontent same\ndefects 0\n");
  const auto list = RunCommand("gsf list " + dir.File("book.xls"));
  EXPECT_EQ(list.Status, 0) << list.Output;
  bool listed = false; // a line "f <size> Workbook"
  for (const auto& line : TextLines(list.Output)) {
    std::istringstream words(line);
    std::string kind, bytes, name;
    words >> kind >> bytes >> name;
    listed = listed || (kind == "f" && bytes == std::to_string(size) && name == "Workbook");
  }
  EXPECT_TRUE(listed) << list.Output;
  const auto cat =
      RunCommand("gsf cat " + dir.File("book.xls") + " Workbook | cmp - " + dir.File("expected"));
  EXPECT_EQ(cat.Status, 0) << cat.Output;
}

INSTANTIATE_TEST_SUITE_P(Sizes, XLSCompoundFileJudges,
                         ::testing::Values(Int64(1), Int64(4095), Int64(4096), Int64(64000),
                                           Int64(13841 * 512), Int64(23667200)),
                         [](const auto& Info) { return "S" + std::to_string(Info.param); });

} // namespace
