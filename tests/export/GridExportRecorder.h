#pragma once
// The recording writer of the walkers' tests: cells outside the range and merges past its right
// edge fail the calling test.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "export/cxExport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

// The recorder's export type.
constexpr Integer cxExportToRecorder = 60;

// A writer that keeps what it was told: the range, each cell's span, text or value and style,
// and every style registered, in call order.
class TRecordingProvider : public TcxCustomExportProvider, public IcxExportProvider {
  DECLARE_CLASS(TRecordingProvider, TcxCustomExportProvider)
public:
  explicit TRecordingProvider(const AnsiString& AFileName) : TcxCustomExportProvider(AFileName) {
    Last = this;
  }
  ~TRecordingProvider() override {
    if (Last == this) Last = nullptr;
  }
  static Integer ExportType() { return cxExportToRecorder; }
  static inline TRecordingProvider* Last = nullptr; // the newest one alive

  struct TCell {
    Integer Span = 1, Height = 1, Style = -1;
    std::string Text;         // "" when nothing was written
    TVarType Type = varEmpty; // the variant kind of SetCellValue; varEmpty for texts
  };
  Integer Cols = -1, Rows = -1;
  bool Committed = false;
  std::map<std::pair<Integer, Integer>, TCell> Cells; // (row, col)
  std::vector<TcxExportCellStyle> Registered;         // every RegisterStyle call
  std::vector<TcxExportCellStyle> Styles;             // distinct styles by index
  std::vector<Integer> Widths;

  // One row as "col[span]=text" for every cell with a text or a span above 1; a cell several
  // rows high shows them as "col[span x height]=text".
  std::string Row(Integer ARow) const {
    std::string s;
    for (const auto& [key, cell] : Cells) {
      if (key.first != ARow ||
          (cell.Text.empty() && cell.Span == 1 && cell.Height == 1 && cell.Type == varEmpty))
        continue;
      if (!s.empty()) s += " ";
      s += std::to_string(key.second);
      if (cell.Height != 1)
        s += "[" + std::to_string(cell.Span) + "x" + std::to_string(cell.Height) + "]";
      else if (cell.Span != 1) s += "[" + std::to_string(cell.Span) + "]";
      s += "=" + cell.Text;
    }
    return s;
  }
  std::vector<std::string> AllRows() const {
    std::vector<std::string> r;
    for (Integer i = 0; i < Rows; ++i) r.push_back(Row(i));
    return r;
  }
  const TcxExportCellStyle& StyleAt(Integer ACol, Integer ARow) const {
    return Styles.at(size_t(Cells.at({ARow, ACol}).Style));
  }
  // The text alignment of every cell that shows AText, by row.
  std::vector<Byte> AlignmentsOf(const std::string& AText) const {
    std::vector<Byte> out;
    for (const auto& [at, cell] : Cells)
      if (cell.Text == AText) out.push_back(StyleAt(at.second, at.first).AlignText);
    return out;
  }

  void Commit() override { Committed = true; }
  TcxExportCellStyle* GetCellStyle(Integer ACol, Integer ARow) override {
    auto it = Cells.find({ARow, ACol});
    return it == Cells.end() || it->second.Style < 0 ? nullptr : &Styles[size_t(it->second.Style)];
  }
  TcxExportCellStyle* GetStyle(Integer AStyleIndex) override {
    return &Styles.at(size_t(AStyleIndex));
  }
  Integer RegisterStyle(const TcxExportCellStyle& AStyle) override {
    Registered.push_back(AStyle);
    for (size_t i = 0; i < Styles.size(); ++i)
      if (std::memcmp(&Styles[i], &AStyle, cxExportStyleHashedSize) == 0) return Integer(i);
    Styles.push_back(AStyle);
    return Integer(Styles.size() - 1);
  }
  void SetCellDataDouble(Integer ACol, Integer ARow, const double& AValue) override {
    Cell(ACol, ARow).Text = FloatToStr(AValue);
  }
  void SetCellDataInteger(Integer ACol, Integer ARow, const Integer AValue) override {
    Cell(ACol, ARow).Text = std::to_string(AValue);
  }
  void SetCellDataString(Integer ACol, Integer ARow, const AnsiString& AText) override {
    Cell(ACol, ARow).Text = AText;
  }
  void SetCellDataWideString(Integer ACol, Integer ARow, const WideString&) override {
    Cell(ACol, ARow).Text = "(wide)";
  }
  void SetCellStyle(Integer ACol, Integer ARow, Integer AStyleIndex) override {
    Cell(ACol, ARow).Style = AStyleIndex;
  }
  void CopyCellStyle(Integer, Integer, Integer, Integer) override {}
  void SetCellStyleRecord(Integer ACol, Integer ARow, const TcxExportCellStyle& AStyle) override {
    Cell(ACol, ARow).Style = RegisterStyle(AStyle);
  }
  void SetCellUnionStyled(Integer ACol, Integer ARow, Integer AHeight, Integer AWidth,
                          Integer AStyleIndex) override {
    EXPECT_GE(AHeight, 1) << "row " << ARow << " col " << ACol;
    EXPECT_LE(ARow + AHeight, Rows) << "row " << ARow << " col " << ACol;
    EXPECT_GE(AWidth, 1) << "row " << ARow << " col " << ACol;
    EXPECT_LE(ACol + AWidth, Cols) << "row " << ARow << " col " << ACol;
    Cell(ACol, ARow).Span = AWidth;
    Cell(ACol, ARow).Height = AHeight;
    Cell(ACol, ARow).Style = AStyleIndex;
  }
  void SetCellUnion(Integer ACol, Integer ARow, Integer, Integer AWidth) override {
    Cell(ACol, ARow).Span = AWidth;
  }
  void SetCellValue(Integer ACol, Integer ARow, const Variant& AValue) override {
    TCell& cell = Cell(ACol, ARow);
    cell.Type = VarType(AValue);
    cell.Text = VarToStr(AValue);
  }
  void SetColumnWidth(Integer ACol, Integer AWidth) override {
    if (Integer(Widths.size()) <= ACol) Widths.resize(size_t(ACol) + 1);
    Widths[size_t(ACol)] = AWidth;
  }
  void SetDefaultStyle(const TcxExportCellStyle&) override {}
  void SetRange(Integer AColCount, Integer ARowCount, bool) override {
    EXPECT_EQ(Rows, -1) << "the range is set once";
    Cols = AColCount;
    Rows = ARowCount;
  }
  void SetRowHeight(Integer, Integer) override {}

private:
  TCell& Cell(Integer ACol, Integer ARow) {
    EXPECT_TRUE(ACol >= 0 && ACol < Cols && ARow >= 0 && ARow < Rows)
        << "cell " << ACol << "," << ARow << " outside the range";
    return Cells[{ARow, ACol}];
  }
};

// Whether the recorder is in the provider registry (done once, before the tests run).
extern const bool RecorderRegistered;
