/*
 * Supports an export from choosing a walker class to handing back the writer's cut counts.
 * ExportGridView looks up the class registered for the grid's view, creates the walker, sets its
 * options and text strings, and runs DoExport. The walker base holds the writer for that one run,
 * passes text parameters to it and keeps the list of chosen records. For header cells, a table map
 * turns pixel edges into columns; its edges must all be in place before items are added, because
 * items store column numbers. The style functions give a starting cell style, over which assigned
 * parts of grid styles are then layered.
 */
#include "export/cxGridExport.h"

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridLevel.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(EcxGridExport, Exception)
IMPLEMENT_CLASS(TcxGridExportTableMapLine, TObject)
IMPLEMENT_CLASS(TcxGridExportTableMap, TObject)
IMPLEMENT_CLASS(TcxGridCustomExport, TObject)

RESOURCESTRING(scxCantCreateExportOutputFile, "Can't create the export output file")
RESOURCESTRING(scxNotExistGridLevel, "Active grid level does not exist")
RESOURCESTRING(scxNotExistGridView, "Grid view does not exist")

// The grid's localisation component finds these texts by their keys.
void RegisterGridExportTexts() {
  RegisterResourceStrings(
      {&scxCantCreateExportOutputFile, &scxNotExistGridLevel, &scxNotExistGridView});
}

namespace {

// Never returns, so the code after a bounds check can index the vector without another guard.
[[noreturn]] void IndexError(Integer AIndex) {
  throw EListError(Format("List index out of bounds (%d)", {AIndex}));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Map lines

void TcxGridExportTableMapLine::Add(Integer ACol, Integer AColCount, Integer ALineCount,
                                    Integer AItemIndex, const AnsiString& ACaption) {
  TcxGridExportTableMapItem item;
  item.LineCount = ALineCount;
  item.ItemIndex = AItemIndex;
  item.Col = ACol;
  item.Caption = ACaption;
  item.ColCount = AColCount;
  FItems.push_back(std::move(item));
}

void TcxGridExportTableMapLine::GetItem(Integer AIndex, TcxGridExportTableMapItem& AItem) const {
  if (AIndex < 0 || AIndex >= Count()) IndexError(AIndex);
  AItem = FItems[size_t(AIndex)];
}

// ---------------------------------------------------------------------------------------------
// The map

TcxGridExportTableMap::TcxGridExportTableMap()
    : FBandLine(std::make_unique<TcxGridExportTableMapLine>()) {}

TcxGridExportTableMap::~TcxGridExportTableMap() = default;

// The map stores widths, not positions, so each edge is found again by summing widths from the
// left. Edges may therefore be added in any order.
void TcxGridExportTableMap::AddColumnEdge(Integer APos) {
  if (APos < 0) APos = 0;
  Integer right = 0;
  for (size_t i = 0; i < FColumnWidths.size(); ++i) {
    right += FColumnWidths[i];
    if (right == APos) return;
    if (right > APos) {
      // APos lies inside column i: the part left of it becomes a column of its own.
      const Integer tail = right - APos;
      // With widths 100 and 50 and an edge at 130, right is 150 and tail is 20: a column of 30
      // goes in front and the old one shrinks to 20, giving 100, 30, 20. The insertion moves the
      // old column to i + 1, which is why the next write uses that index. The total width is
      // unchanged, so the other edges stay where they were.
      FColumnWidths.insert(FColumnWidths.begin() + std::ptrdiff_t(i), FColumnWidths[i] - tail);
      FColumnWidths[i + 1] = tail;
      return;
    }
  }
  // Reached when the last edge lies left of APos; the new column fills the gap. After widths 100
  // and 50, an edge at 200 appends 50.
  FColumnWidths.push_back(APos - right);
}

void TcxGridExportTableMap::AppendColumnWidth(Integer AWidth) { FColumnWidths.push_back(AWidth); }

// AIndex may equal ColumnCount, which appends. Items already added keep their column numbers and
// are not shifted.
void TcxGridExportTableMap::InsertColumnWidth(Integer AIndex, Integer AWidth) {
  if (AIndex < 0 || AIndex > ColumnCount()) IndexError(AIndex);
  FColumnWidths.insert(FColumnWidths.begin() + AIndex, AWidth);
}

// Since positions are sums of widths, a new width here also moves every edge to the right of this
// column.
void TcxGridExportTableMap::ChangeColumnWidth(Integer AIndex, Integer AWidth) {
  if (AIndex < 0 || AIndex >= ColumnCount()) IndexError(AIndex);
  FColumnWidths[size_t(AIndex)] = AWidth;
}

Integer TcxGridExportTableMap::GetColumnWidth(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= ColumnCount()) IndexError(AIndex);
  return FColumnWidths[size_t(AIndex)];
}

// With widths 100, 30, 20, position 100 gives 1 and position 150 gives 3, the end of the map. A
// position inside a column gives the column after it, so 110 gives 2; that is why cell edges need
// to be map edges first. An empty map gives -1 for a positive position.
Integer TcxGridExportTableMap::GetColumnIndex(Integer APos) const {
  if (APos <= 0) return 0;
  Integer right = 0;
  for (Integer k = 0; k < ColumnCount(); ++k) {
    right += FColumnWidths[size_t(k)];
    if (right >= APos) return k + 1;
  }
  return ColumnCount() - 1;
}

void TcxGridExportTableMap::PixelsToColumns(Integer& ALeft, Integer& AWidth) const {
  // Both ends are looked up before ALeft is overwritten, since the right end needs the pixel
  // value. With widths 100, 30, 20, a cell at 100 that is 50 wide runs from index 1 to 3, so it
  // becomes column 1 with a count of 2.
  const Integer left = GetColumnIndex(ALeft);
  const Integer right = GetColumnIndex(ALeft + AWidth);
  ALeft = left;
  AWidth = right - left;
}

void TcxGridExportTableMap::AddItem(Integer ALeft, Integer ALine, Integer AWidth,
                                    Integer ALineCount, Integer AItemIndex,
                                    const AnsiString& ACaption) {
  if (ALine < 0) IndexError(ALine);
  PixelsToColumns(ALeft, AWidth);
  while (LineCount() <= ALine) FLines.push_back(std::make_unique<TcxGridExportTableMapLine>());
  FLines[size_t(ALine)]->Add(ALeft, AWidth, ALineCount, AItemIndex, ACaption);
}

// Band cells go through the same columns as the column headers, so a band over two headers spans
// exactly their map columns.
void TcxGridExportTableMap::AddBandItem(Integer ALeft, Integer AWidth, const AnsiString& ACaption,
                                        Integer AItemIndex) {
  PixelsToColumns(ALeft, AWidth);
  FBandLine->Add(ALeft, AWidth, 1, AItemIndex, ACaption);
}

// The map keeps ownership of the line; the pointer must not be freed or used after the map is
// gone.
TcxGridExportTableMapLine* TcxGridExportTableMap::GetLine(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= LineCount()) IndexError(AIndex);
  return FLines[size_t(AIndex)].get();
}

// ---------------------------------------------------------------------------------------------
// Styles

Byte cxGridExportConvertAlignment(TAlignment AAlignment) {
  switch (AAlignment) {
  case taCenter: return cxExportAlignCenter;
  case taRightJustify: return cxExportAlignRight;
  default: return cxExportAlignLeft;
  }
}

// Can be called several times on one cell style: a later style overrides only what it has
// assigned, so the most specific style belongs last.
void cxGridExportApplyStyle(TcxStyle* AStyle, TcxExportCellStyle& ACellStyle, bool AUseColor,
                            bool AUseTextColor, bool AUseFont) {
  if (!AStyle) return;
  const TcxStyleValues assigned = AStyle->AssignedValues();
  if (AUseColor && assigned.Contains(svColor))
    ACellStyle.BrushBkColor = ExportColorToRGB(AStyle->Color());
  if (AUseTextColor && assigned.Contains(svTextColor))
    ACellStyle.FontColor = ExportColorToRGB(AStyle->TextColor());
  if (AUseFont && assigned.Contains(svFont) && AStyle->Font()) {
    TFont* font = AStyle->Font();
    SetExportFontName(ACellStyle, font->Name());
    const TFontStyles style = font->Style();
    // The bits start from zero, so an assigned font replaces the whole font style: a regular font
    // clears bold left by an earlier layer.
    Byte bits = 0;
    if (style.Contains(fsBold)) bits |= cxFontBold;
    if (style.Contains(fsItalic)) bits |= cxFontItalic;
    if (style.Contains(fsUnderline)) bits |= cxFontUnderline;
    if (style.Contains(fsStrikeOut)) bits |= cxFontStrikeOut;
    ACellStyle.FontStyle = bits;
    ACellStyle.FontSize = font->Size();
    ACellStyle.FontCharset = font->Charset();
  }
}

namespace {

// Keeps the other settings of the default style and sets only the border widths to zero.
TcxExportCellStyle NoBorders() {
  TcxExportCellStyle style = cxExportDefaultStyle();
  for (TcxExportCellStyleBorder& border : style.Borders) border.Width = 0;
  return style;
}

} // namespace

// Like the other InitStyle functions, it overwrites the whole of AStyle, so it must run before
// cxGridExportApplyStyle or the layered parts are lost.
void InitStyleNoBordersGray(TcxExportCellStyle& AStyle) {
  AStyle = NoBorders();
  AStyle.BrushBkColor = ExportColorToRGB(clGray);
}

void InitStyleNoBorders(TcxExportCellStyle& AStyle) { AStyle = NoBorders(); }

void InitStyleNoBordersFace(TcxExportCellStyle& AStyle) {
  AStyle = NoBorders();
  AStyle.BrushBkColor = ExportColorToRGB(clBtnFace);
}

void InitStyleOpenSidesFace(TcxExportCellStyle& AStyle) {
  AStyle = cxExportDefaultStyle();
  // Indexes 1 and 3 are the top and bottom borders; 0 and 2 keep their default width, so stacked
  // cells show no line between them.
  AStyle.Borders[1].Width = 0;
  AStyle.Borders[3].Width = 0;
  AStyle.BrushBkColor = ExportColorToRGB(clBtnFace);
}

void InitStyleCentredFace(TcxExportCellStyle& AStyle) {
  AStyle = cxExportDefaultStyle();
  AStyle.AlignText = cxExportAlignCenter;
  AStyle.BrushBkColor = ExportColorToRGB(clBtnFace);
}

void InitStyleFace(TcxExportCellStyle& AStyle) {
  AStyle = cxExportDefaultStyle();
  AStyle.BrushBkColor = ExportColorToRGB(clBtnFace);
}

void InitStyleBlueText(TcxExportCellStyle& AStyle) {
  AStyle = cxExportDefaultStyle();
  AStyle.FontColor = ExportColorToRGB(clBlue);
}

// ---------------------------------------------------------------------------------------------
// The walker base

TcxGridCustomExport::TcxGridCustomExport(const AnsiString& AFileName, Integer AExportType,
                                         TcxCustomGridView* AGridView,
                                         TcxCustomGridViewInfo* AViewInfo)
    : FViewInfo(AViewInfo), FGridView(AGridView), FExportType(AExportType), FFileName(AFileName),
      FTextSeparators(std::make_unique<TStringList>()) {
  TcxCustomExportProvider* provider;
  // Only a failure to create the file is turned into the walker's own exception; others, such as
  // an unknown export type, pass through unchanged.
  try {
    provider = TcxExport::CreateProvider(AExportType, AFileName);
  } catch (const EFCreateError&) {
    throw EcxGridExport(cxGetResString(&scxCantCreateExportOutputFile));
  }
  FProvider = TInterfaceRef<IcxExportProvider>(provider);
}

TcxGridCustomExport::~TcxGridCustomExport() = default;

void TcxGridCustomExport::ExportToProvider() {
  // Asks the writer for the text interface; a writer that lacks it yields an empty reference and
  // the strings are ignored. They are sent by position, so the order in which they were added to
  // the list matters.
  TInterfaceRef<IcxTXTExportParameters> text(dynamic_cast<TObject*>(FProvider.Get()));
  if (!text) return;
  for (int i = 0; i < FTextSeparators->Count(); ++i)
    text->AddParameter(FTextSeparators->Strings(i));
}

// Stores the pointer without taking ownership, so the record must outlive the export. Duplicates
// are kept and order is preserved.
void TcxGridCustomExport::AddRecord(TcxCustomGridRecord* ARecord, bool AAllDetails) {
  FRecords.push_back({ARecord, AAllDetails});
}

TcxCustomGridRecord* TcxGridCustomExport::GetRecord(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= RecordCount()) IndexError(AIndex);
  return FRecords[size_t(AIndex)].Record;
}

bool TcxGridCustomExport::GetRecordAllDetails(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= RecordCount()) IndexError(AIndex);
  return FRecords[size_t(AIndex)].AllDetails;
}

// The count comes from the writer, so it has to be read after DoExport and while the walker still
// exists.
Integer TcxGridCustomExport::CutColumnCount() const {
  TInterfaceRef<IcxExportLimits> limits(dynamic_cast<TObject*>(FProvider.Get()));
  return limits ? limits->CutColumnCount() : 0;
}

Integer TcxGridCustomExport::CutRowCount() const {
  TInterfaceRef<IcxExportLimits> limits(dynamic_cast<TObject*>(FProvider.Get()));
  return limits ? limits->CutRowCount() : 0;
}

bool TcxGridCustomExport::HasNativeValue(TcxCustomEditProperties* AProperties) {
  return TcxGridCellData::HasNativeValue(AProperties);
}

// ---------------------------------------------------------------------------------------------
// The entry

namespace {

TcxTypedRegisteredClassList<TcxCustomGridView, TcxGridCustomExport>& Walkers() {
  // Created on the first call, so a walker can register from any unit regardless of the order in
  // which static objects are initialised.
  static TcxTypedRegisteredClassList<TcxCustomGridView, TcxGridCustomExport> walkers;
  return walkers;
}

} // namespace

void RegisterGridExportClass(TClass AViewClass, TcxGridExportClass AWalkerClass) {
  Walkers().Register(AViewClass, AWalkerClass);
}

TcxGridExportClass FindGridExportClass(TcxCustomGridView* AView) {
  return AView ? Walkers().FindClass(AView->ClassType()) : nullptr;
}

TcxGridExportClass GetGridExportClassForLevel(TcxGridLevel* ALevel) {
  // A missing level, a level without a view and a view without a walker all end as a null class
  // here, and so share one message.
  const TcxGridExportClass walker = FindGridExportClass(ALevel ? ALevel->GridView() : nullptr);
  if (!walker) throw EcxGridExport(cxGetResString(&scxNotExistGridView));
  return walker;
}

// AGrid must not be null; ExportGridView checks it first. The class is looked up through the
// level's view, while the walker is later created for the focused view itself.
TcxGridExportClass GetGridExportClassForGrid(TcxGrid* AGrid) {
  if (!AGrid->ActiveLevel()) throw EcxGridExport(cxGetResString(&scxNotExistGridLevel));
  TcxCustomGridView* view = AGrid->FocusedView();
  if (!view) throw EcxGridExport(cxGetResString(&scxNotExistGridView));
  return GetGridExportClassForLevel(view->Level());
}

TcxGridExportCut ExportGridView(const AnsiString& AFileName, Integer AExportType, TcxGrid* AGrid,
                                bool AExpandGroups, bool AAllRecords, bool ATypedValues,
                                const AnsiString& ASeparator, const AnsiString& ABeginString,
                                const AnsiString& AEndString, const AnsiString& AExtension) {
  TcxGridExportCut cut;
  if (!AGrid) return cut;
  // The extension is passed without its dot: "report.tmp" with "xls" becomes "report.xls".
  const AnsiString fileName =
      AExtension.empty() ? AFileName : ChangeFileExt(AFileName, "." + AExtension);
  // Looked up before the walker is created, so a grid that cannot be exported raises its exception
  // before a writer is made.
  const TcxGridExportClass walkerClass = GetGridExportClassForGrid(AGrid);
  std::unique_ptr<TcxGridCustomExport> walker(
      walkerClass->Create(fileName, AExportType, AGrid->FocusedView(), nullptr));
  walker->SetAllRecords(AAllRecords);
  walker->SetExpandGroups(AExpandGroups);
  walker->SetTypedValues(ATypedValues);
  // The text writer receives these by position, so the order must stay separator, begin string,
  // end string.
  walker->TextSeparators()->Add(ASeparator);
  walker->TextSeparators()->Add(ABeginString);
  walker->TextSeparators()->Add(AEndString);
  walker->DoExport();
  cut.Columns = walker->CutColumnCount();
  cut.Rows = walker->CutRowCount();
  return cut;
}

// An empty AExtension keeps the file name exactly as given.
TcxGridExportCut ExportGridToXLS(const AnsiString& AFileName, TcxGrid* AGrid, bool AExpandGroups,
                                 bool AAllRecords, bool ATypedValues,
                                 const AnsiString& AExtension) {
  return ExportGridView(AFileName, cxExportToXLS, AGrid, AExpandGroups, AAllRecords, ATypedValues,
                        "", "", "", AExtension);
}
