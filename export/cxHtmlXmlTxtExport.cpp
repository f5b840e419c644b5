// The cell cache and its three renderers.
//
// Sections: output helpers - cell cache - nested tables - HTML - XML and stylesheet - text.

#include "export/cxHtmlXmlTxtExport.h"

#include <charconv>
#include <cstring>

#include "export/cxExport_internal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

// Writers that gather a table in memory and then put it out as HTML, XML with an XSL stylesheet,
// or plain text. Callers size the table with SetRange, which empties the cache, then set styles,
// blocks and data cell by cell; nothing reaches a file until Commit. Cells refer to shared style
// records by index, a negative index meaning the writer's default style. A cell can hold another
// writer as a nested table, and its WriteContent is then called in the middle of the outer one on
// the same stream. Each format's WriteContent walks the cache row by row, while Commit adds the
// frame around it and writes through temporary files.
IMPLEMENT_CLASS(TcxCustomHtmlXmlTXTExportProvider, TcxCustomExportProvider)
IMPLEMENT_CLASS(TcxCustomExportProviderSupportedCellInternalChache,
                TcxCustomHtmlXmlTXTExportProvider)
IMPLEMENT_CLASS(TcxHTMLExportProvider, TcxCustomExportProviderSupportedCellInternalChache)
IMPLEMENT_CLASS(TcxXMLExportProvider, TcxCustomExportProviderSupportedCellInternalChache)
IMPLEMENT_CLASS(TcxTXTExportProvider, TcxCustomExportProviderSupportedCellInternalChache)

namespace detail {
void RegisterHtmlXmlTxtExportProviders() {
  AddExportProviderClass(cxExportProviderClass<TcxHTMLExportProvider>());
  AddExportProviderClass(cxExportProviderClass<TcxTXTExportProvider>());
  AddExportProviderClass(cxExportProviderClass<TcxXMLExportProvider>());
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Output helpers

namespace {
const char* const CRLF = "\r\n";

// Appends the text with the four signs as entities; a CR directly followed by an LF becomes
// "<BR>". The runs between those signs are copied whole.
void AppendHtmlText(std::string& AOut, const char* S, size_t N) {
  // For example, "A\r\nB<1" gives "A<BR>B&lt;1". A lone LF is no sign of its own and stays inside
  // a run, and a lone CR is kept as it is.
  const char* end = S + N;
  while (S < end) {
    const char* run = S;
    while (S < end && *S != '<' && *S != '>' && *S != '&' && *S != '"' && *S != '\r') ++S;
    AOut.append(run, size_t(S - run));
    if (S == end) return;
    switch (*S) {
    case '<': AOut += "&lt;"; break;
    case '>': AOut += "&gt;"; break;
    case '&': AOut += "&amp;"; break;
    case '"': AOut += "&quot;"; break;
    default: // CR
      // The bound is tested before the next character is read, because the text is given by its
      // length and a CR may be its last character.
      if (S + 1 < end && S[1] == '\n') {
        AOut += "<BR>";
        // Steps onto the LF; the common step below then passes it, so the pair is consumed as one
        // sign.
        ++S;
      } else AOut += '\r';
    }
    ++S;
  }
}

// Text gathered in memory and handed to the stream in large pieces; Flush before anything else
// writes to the same stream (a nested table).
class TTextOutput {
public:
  explicit TTextOutput(TStream* AStream) : FStream(AStream) {}
  // Does not flush: text still gathered here is dropped, so each user has to call Flush as its
  // last step.
  ~TTextOutput() = default;
  TTextOutput& operator<<(const AnsiString& S) {
    FText += S;
    return *this;
  }
  TTextOutput& operator<<(const char* S) {
    FText += S;
    return *this;
  }
  TTextOutput& operator<<(Integer V) {
    // Sixteen characters hold the longest 32-bit value, "-2147483648" with 11, so the conversion
    // cannot run out of room and its error code is not looked at.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, V).ptr;
    FText.append(digits, size_t(end - digits));
    return *this;
  }
  // The text as HTML, escaped straight into the gathered text (see AppendHtmlText).
  TTextOutput& Html(const char* S, size_t N) {
    AppendHtmlText(FText, S, N);
    return *this;
  }
  // Hands the text over once enough has gathered.
  void Written() {
    // The limit is 65536 bytes. Callers ask after a cell or a row, so the buffer can grow past the
    // limit by whatever that piece added.
    if (FText.size() >= (1u << 16)) Flush();
  }
  void Flush() {
    if (!FText.empty()) FStream->WriteBuffer(FText.data(), Integer(FText.size()));
    FText.clear();
  }

private:
  TStream* FStream;
  AnsiString FText;
};

// The lowest byte is red, the next green, the third blue, and the top byte is ignored: 0x00FF8000
// gives "rgb(0,128,255)".
AnsiString RGBText(Cardinal AColor) {
  return "rgb(" + IntToStr(Integer(AColor & 0xFF)) + "," + IntToStr(Integer((AColor >> 8) & 0xFF)) +
         "," + IntToStr(Integer((AColor >> 16) & 0xFF)) + ")";
}

AnsiString FontNameOf(const TcxExportCellStyle& AStyle) {
  // The name lies in a fixed-size field that may be filled to its last byte without a terminator,
  // so the length search stops at the field's size.
  return AnsiString(AStyle.FontName, strnlen(AStyle.FontName, sizeof AStyle.FontName));
}

// Writes a file whole through a temporary file: the callback fills the stream; nothing appears
// under the name unless all of it was written.
template <class F> void WriteFileAtomically(const AnsiString& AFileName, F AFill) {
  // Commit is reached only when the callback returns; an exception thrown while filling passes it
  // by.
  TAtomicFileStream file(AFileName);
  AFill(&file);
  file.Commit(false);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Cell cache

TcxCustomHtmlXmlTXTExportProvider::TcxCustomHtmlXmlTXTExportProvider(const AnsiString& AFileName)
    : TcxCustomExportProvider(AFileName), FDefaultStyle(cxExportDefaultStyle()) {
  // The manager is looked up by file name and held until the destructor releases it. Style indices
  // in the cache mean something only together with this manager.
  FStyleManager = TcxExportStyleManager::GetInstance(AFileName);
}

TcxCustomHtmlXmlTXTExportProvider::~TcxCustomHtmlXmlTXTExportProvider() {
  // The cache goes first, so that the references to nested writers are dropped while this writer
  // still holds its style manager.
  FreeCache();
  FStyleManager->Release();
}

void TcxCustomHtmlXmlTXTExportProvider::FreeCache() {
  // Drops the cells, both sets of references to nested tables and the sizes, but leaves the column
  // and row counts and the registered styles alone.
  FCache.clear();
  FInternalCaches.clear();
  FColumnWidths.clear();
  FRowHeights.clear();
}

void TcxCustomHtmlXmlTXTExportProvider::CheckCol(Integer ACol) const {
  if (ACol < 0 || ACol >= FColCount)
    throw EcxExportData(Format(cxGetResString(&scxInvalidColumnIndex), {ACol}));
}

void TcxCustomHtmlXmlTXTExportProvider::CheckRow(Integer ARow) const {
  if (ARow < 0 || ARow >= FRowCount)
    throw EcxExportData(Format(cxGetResString(&scxInvalidRowIndex), {ARow}));
}

void TcxCustomHtmlXmlTXTExportProvider::CheckStyleIndex(Integer AStyleIndex) {
  // Only the upper end is refused. A negative index passes on purpose, since GetStyle answers it
  // with the default style.
  if (AStyleIndex >= FStyleManager->StyleCount())
    throw EcxExportData(Format(cxGetResString(&scxInvalidStyleIndex), {AStyleIndex}));
}

void TcxCustomHtmlXmlTXTExportProvider::SetRange(Integer AColCount, Integer ARowCount,
                                                 bool IsVisible) {
  // Tested before the old table is dropped, so a refused range leaves the earlier contents in
  // place.
  if (AColCount <= 0 || ARowCount <= 0)
    throw EcxExportData(cxGetResString(&scxInvalidColumnRowCount));
  FreeCache();
  // Each count is widened before multiplying, so a large table does not overflow Integer: 70000
  // columns by 40000 rows is 2800000000 cells, beyond the 32-bit range.
  FCache.resize(size_t(AColCount) * size_t(ARowCount));
  FColumnWidths.assign(size_t(AColCount), 0);
  FRowHeights.assign(size_t(ARowCount), 0);
  FColCount = AColCount;
  FRowCount = ARowCount;
  // Overwrites the border widths of the default style, including those given by an earlier
  // SetDefaultStyle. A caller that wants its own widths has to set the default style after the
  // range.
  for (auto& b : FDefaultStyle.Borders) b.Width = IsVisible ? 1 : 0;
}

TcxExportCellStyle* TcxCustomHtmlXmlTXTExportProvider::GetStyle(Integer AStyleIndex) {
  CheckStyleIndex(AStyleIndex);
  // The pointer leads to the shared record, not to a copy: a change made through it shows in every
  // cell that uses the same index. Code that wants to alter one cell copies the record and
  // registers the copy, as the XML preparation does.
  return AStyleIndex < 0 ? &FDefaultStyle : FStyleManager->GetStyle(AStyleIndex);
}

TcxExportCellStyle* TcxCustomHtmlXmlTXTExportProvider::GetCellStyle(Integer ACol, Integer ARow) {
  CheckCol(ACol);
  CheckRow(ARow);
  return GetStyle(Item(ACol, ARow).StyleIndex);
}

Integer TcxCustomHtmlXmlTXTExportProvider::RegisterStyle(const TcxExportCellStyle& AStyle) {
  return FStyleManager->RegisterStyle(AStyle);
}

void TcxCustomHtmlXmlTXTExportProvider::SetDefaultStyle(const TcxExportCellStyle& AStyle) {
  // Cells with a negative style index look the default up when they are written, so this also
  // changes cells filled earlier.
  FDefaultStyle = AStyle;
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellStyle(Integer ACol, Integer ARow,
                                                     Integer AStyleIndex) {
  CheckCol(ACol);
  CheckRow(ARow);
  CheckStyleIndex(AStyleIndex);
  Item(ACol, ARow).StyleIndex = AStyleIndex;
}

void TcxCustomHtmlXmlTXTExportProvider::CopyCellStyle(Integer ACol, Integer ARow,
                                                      Integer AExampleCol, Integer AExampleRow) {
  CheckCol(ACol);
  CheckRow(ARow);
  CheckCol(AExampleCol);
  CheckRow(AExampleRow);
  // Copies the index only, so both cells share one style record; text, block and nested table of
  // the example cell are not taken over.
  Item(ACol, ARow).StyleIndex = Item(AExampleCol, AExampleRow).StyleIndex;
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellStyleRecord(Integer ACol, Integer ARow,
                                                           const TcxExportCellStyle& AStyle) {
  CheckCol(ACol);
  CheckRow(ARow);
  Item(ACol, ARow).StyleIndex = RegisterStyle(AStyle);
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellUnionStyled(Integer ACol, Integer ARow,
                                                           Integer AHeight, Integer AWidth,
                                                           Integer AStyleIndex) {
  // The block is checked before anything changes, so a refused block leaves the style too.
  CheckCol(ACol);
  CheckRow(ARow);
  CheckStyleIndex(AStyleIndex);
  // Compared with the room left rather than by adding to the position, so a huge width or height
  // cannot overflow. With 5 columns and ACol 3, a width of 2 fits and 3 is refused.
  if (AWidth <= 0 || AHeight <= 0 || AWidth > FColCount - ACol || AHeight > FRowCount - ARow)
    throw EcxExportData(cxGetResString(&scxIncorrectUnion));
  // The short way for single cells skips the second round of checks and the hiding loop, and has
  // to leave the same fields set as SetCellUnion does.
  if (AWidth == 1 && AHeight == 1) {
    // One cell, checked above: its style and the block of itself SetCellUnion would make.
    TcxCacheItem& item = Item(ACol, ARow);
    item.StyleIndex = AStyleIndex;
    item.Hidden = false;
    item.Union = true;
    item.UnionWidth = 1;
    item.UnionHeight = 1;
    return;
  }
  SetCellStyle(ACol, ARow, AStyleIndex);
  SetCellUnion(ACol, ARow, AHeight, AWidth);
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellUnion(Integer ACol, Integer ARow, Integer AHeight,
                                                     Integer AWidth) {
  CheckCol(ACol);
  CheckRow(ARow);
  // Height comes before width in the parameters, while positions are given column first. The
  // positive width enforced here is also what lets the text writer divide by UnionWidth.
  if (AWidth <= 0 || AHeight <= 0 || AWidth > FColCount - ACol || AHeight > FRowCount - ARow)
    throw EcxExportData(cxGetResString(&scxIncorrectUnion));
  // The whole block is hidden first, its top left cell included, and that cell is shown again
  // below. For column 1, row 2, height 2 and width 3, columns 1 to 3 of rows 2 and 3 are hidden
  // and only (1, 2) is written, with its spans.
  for (Integer c = ACol; c < ACol + AWidth; ++c)
    for (Integer r = ARow; r < ARow + AHeight; ++r) Item(c, r).Hidden = true;
  TcxCacheItem& topLeft = Item(ACol, ARow);
  topLeft.Hidden = false;
  topLeft.Union = true;
  topLeft.UnionWidth = AWidth;
  topLeft.UnionHeight = AHeight;
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellDataString(Integer ACol, Integer ARow,
                                                          const AnsiString& AText) {
  CheckCol(ACol);
  CheckRow(ARow);
  TcxCacheItem& item = Item(ACol, ARow);
  item.Data = AText;
  item.DataType = cxDataAnsiString;
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellDataWideString(Integer ACol, Integer ARow,
                                                              const WideString& AText) {
  CheckCol(ACol);
  CheckRow(ARow);
  TcxCacheItem& item = Item(ACol, ARow);
  // Keeps the raw two-byte units in the byte buffer; ItemText halves the size to get the count
  // back, so the data type must be set along with the data.
  item.Data.assign(reinterpret_cast<const char*>(AText.data()), 2 * AText.size());
  item.DataType = cxDataWideString;
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellDataDouble(Integer ACol, Integer ARow,
                                                          const double& AValue) {
  CheckCol(ACol);
  CheckRow(ARow);
  TcxCacheItem& item = Item(ACol, ARow);
  // The value's bytes are kept, not its text; the number is formatted by ItemText when the table
  // is written.
  item.Data.assign(reinterpret_cast<const char*>(&AValue), sizeof AValue);
  item.DataType = cxDataDouble;
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellDataInteger(Integer ACol, Integer ARow,
                                                           const Integer AValue) {
  CheckCol(ACol);
  CheckRow(ARow);
  TcxCacheItem& item = Item(ACol, ARow);
  item.Data.assign(reinterpret_cast<const char*>(&AValue), sizeof AValue);
  item.DataType = cxDataInteger;
}

void TcxCustomHtmlXmlTXTExportProvider::SetCellValue(Integer ACol, Integer ARow,
                                                     const Variant& AValue) {
  CheckCol(ACol);
  CheckRow(ARow);
  // Stored as SetCellDataString stores a text, the text made for it moved in.
  TcxCacheItem& item = Item(ACol, ARow);
  // The value's own type ends here: a number given this way is cached as text and, unlike one from
  // SetCellDataDouble, is not formatted at writing time.
  item.Data = VarToStr(AValue);
  item.DataType = cxDataAnsiString;
}

void TcxCustomHtmlXmlTXTExportProvider::SetColumnWidth(Integer ACol, Integer AWidth) {
  CheckCol(ACol);
  if (AWidth < 0) throw EcxExportData(cxGetResString(&scxIllegalWidth));
  FColumnWidths[size_t(ACol)] = AWidth;
}

void TcxCustomHtmlXmlTXTExportProvider::SetRowHeight(Integer ARow, Integer AHeight) {
  CheckRow(ARow);
  if (AHeight < 0) throw EcxExportData(cxGetResString(&scxIllegalHeight));
  FRowHeights[size_t(ARow)] = AHeight;
}

TcxCacheItem TcxCustomHtmlXmlTXTExportProvider::GetCacheItem(Integer ACol, Integer ARow) {
  CheckCol(ACol);
  CheckRow(ARow);
  return Item(ACol, ARow);
}

bool TcxCustomHtmlXmlTXTExportProvider::GetCellData(Integer ACol, Integer ARow,
                                                    std::string& ADestination) {
  CheckCol(ACol);
  CheckRow(ARow);
  const TcxCacheItem& item = Item(ACol, ARow);
  // Hands out the bytes as cached, so a number comes back in binary form and a wide text as
  // two-byte units. For an empty cell the result is false and the destination keeps what it held.
  if (item.Data.empty()) return false;
  ADestination = item.Data;
  return true;
}

Integer TcxCustomHtmlXmlTXTExportProvider::GetColumnWidth(Integer ACol) {
  CheckCol(ACol);
  return FColumnWidths[size_t(ACol)];
}

Integer TcxCustomHtmlXmlTXTExportProvider::GetRowHeight(Integer ARow) {
  CheckRow(ARow);
  return FRowHeights[size_t(ARow)];
}

Integer TcxCustomHtmlXmlTXTExportProvider::GetCellWidth(Integer ACol, Integer ARow) {
  CheckCol(ACol);
  CheckRow(ARow);
  const TcxCacheItem& item = Item(ACol, ARow);
  // A block is as wide as its columns together: widths of 50, 70 and 30 give 150 for a block over
  // all three. A width that was never set counts as 0, and the writers leave out a total of 0.
  if (!item.Union) return FColumnWidths[size_t(ACol)];
  Integer width = 0;
  for (Integer c = ACol; c < ACol + item.UnionWidth; ++c) width += FColumnWidths[size_t(c)];
  return width;
}

AnsiString TcxCustomHtmlXmlTXTExportProvider::ItemText(const TcxCacheItem& AItem) {
  switch (AItem.DataType) {
  case cxDataAnsiString: return AItem.Data;
  case cxDataWideString: {
    WideString w(AItem.Data.size() / 2, u'\0');
    // Copied rather than read through a cast pointer, because the byte buffer promises no
    // alignment for wider types. The same holds for the two number types below.
    std::memcpy(w.data(), AItem.Data.data(), 2 * w.size());
    return WideToAnsi(w);
  }
  case cxDataDouble: {
    double v;
    std::memcpy(&v, AItem.Data.data(), sizeof v);
    return FloatToStr(v);
  }
  case cxDataInteger: {
    Integer v;
    std::memcpy(&v, AItem.Data.data(), sizeof v);
    return IntToStr(v);
  }
  // A data type with no text form reads as empty, which each writer then treats as an empty cell.
  default: return AnsiString();
  }
}

// ---------------------------------------------------------------------------------------------
// Nested tables

void TcxCustomExportProviderSupportedCellInternalChache::DeleteInternalCache(Integer ACol,
                                                                             Integer ARow) {
  SetInternalCache(ACol, ARow, nullptr);
}

void TcxCustomExportProviderSupportedCellInternalChache::SetInternalCache(
    Integer ACol, Integer ARow, IcxCellInternalCache* ACache) {
  CheckCol(ACol);
  CheckRow(ARow);
  // The new reference is made before the cell is touched, so an object that is refused leaves the
  // old nested table where it was.
  TInterfaceRef<IcxCellInternalCache> ref;
  if (ACache) {
    // Every nested table is a writer object; the reference is taken through it.
    auto* object = dynamic_cast<TObject*>(ACache);
    if (!object) throw EcxExportData(cxGetResString(&scxIncorrectUnion));
    ref = TInterfaceRef<IcxCellInternalCache>(object);
  }
  TcxCacheItem& item = Item(ACol, ARow);
  if (item.InternalCache) {
    // The slot in the list is emptied but not removed: the other cells remember their tables by
    // position, and erasing an entry would shift the ones after it.
    FInternalCaches[size_t(item.InternalCacheIndex)].Reset();
    item.InternalCache.Reset();
    item.InternalCacheIndex = -1;
  }
  // With a null table the call ends as a plain removal, which is how DeleteInternalCache uses it.
  if (!ref) return;
  item.InternalCache = ref;
  item.InternalCacheIndex = Integer(FInternalCaches.size());
  FInternalCaches.push_back(ref);
}

// ---------------------------------------------------------------------------------------------
// HTML

namespace {
// Indexed by a style's AlignText, so the value has to be tested against cxExportAlignRight before
// the lookup.
constexpr const char* HtmlAlign[3] = {"LEFT", "CENTER", "RIGHT"};

// The text as HTML (see AppendHtmlText).
AnsiString HtmlText(const AnsiString& S) {
  AnsiString r;
  r.reserve(S.size());
  AppendHtmlText(r, S.data(), S.size());
  return r;
}
} // namespace

AnsiString TcxHTMLExportProvider::ExportName() { return cxGetResString(&scxExportToHtml); }

void TcxHTMLExportProvider::WriteStyles(TStream* AStream) {
  // The order matches the Borders array of a style: left, top, right, bottom.
  static constexpr const char* Sides[4] = {"left", "top", "right", "bottom"};
  AnsiString rules;
  TcxExportStyleManager* manager = StyleManager();
  for (Integer n = 0; n < manager->StyleCount(); ++n) {
    const TcxExportCellStyle& s = *manager->GetStyle(n);
    // The number in the rule's name is the style index, and WriteContent builds the CLASS of a
    // cell from the same index. Renaming one side alone would leave the cells unstyled.
    rules += ".Style" + IntToStr(n) + " {";
    rules += " border-style: solid; padding: 3;";
    // A border marked as default is written with width 0 and colour rgb(0,0,0), whatever its
    // record holds.
    for (int i = 0; i < 4; ++i)
      rules += AnsiString(" border-") + Sides[i] +
               "-width: " + IntToStr(s.Borders[i].IsDefault ? 0 : s.Borders[i].Width) + ";";
    for (int i = 0; i < 4; ++i)
      rules += AnsiString(" border-") + Sides[i] +
               "-color: " + RGBText(s.Borders[i].IsDefault ? 0 : s.Borders[i].Color) + ";";
    rules +=
        " font-family: '" + FontNameOf(s) + "'; mso-font-charset: " + IntToStr(s.FontCharset) + ";";
    if (s.FontStyle & cxFontBold) rules += " font-weight: bold;";
    if (s.FontStyle & cxFontItalic) rules += " font-style: italic;";
    // CSS keeps only the last text-decoration of a rule, so one has to be chosen: a font both
    // underlined and struck out is written as underlined.
    if (s.FontStyle & cxFontUnderline) rules += " text-decoration: underline;";
    else if (s.FontStyle & cxFontStrikeOut) rules += " text-decoration: line-through;";
    rules += " font-size: " + IntToStr(s.FontSize) + "pt; color: " + RGBText(s.FontColor) +
             "; background-color: " + RGBText(s.BrushBkColor) + "}" + CRLF + CRLF;
  }
  if (!rules.empty()) AStream->WriteBuffer(rules.data(), Integer(rules.size()));
}

void TcxHTMLExportProvider::WriteContent(TStream* AStream) {
  if (!AStream) return;
  // Writes the table alone, without head or style rules, which is what allows the same method to
  // serve a whole document and a nested table inside a cell.
  TTextOutput out(AStream);
  out << "<TABLE BORDER CELLSPACING=0>" << CRLF;
  for (Integer r = 0; r < RowCount(); ++r) {
    out << "<TR>" << CRLF;
    for (Integer c = 0; c < ColumnCount(); ++c) {
      const TcxCacheItem& item = Item(c, r);
      // Cells covered by a block get no TD, since the COLSPAN and ROWSPAN of its top left cell
      // already take their places; writing them would push the rest of the row to the right.
      if (item.Hidden) continue;
      out << "<TD";
      if (item.Union) {
        if (item.UnionWidth > 1) out << " COLSPAN=" << item.UnionWidth;
        if (item.UnionHeight > 1) out << " ROWSPAN=" << item.UnionHeight;
      }
      out << " NOWRAP";
      const Integer width = GetCellWidth(c, r);
      if (width > 0) out << " WIDTH=" << width;
      const Byte align = GetStyle(item.StyleIndex)->AlignText;
      // Another value writes no ALIGN at all: an empty one would take the next attribute, the
      // cell's class, for its value.
      if (align <= cxExportAlignRight) out << " ALIGN=" << HtmlAlign[align];
      out << " CLASS=Style" << item.StyleIndex << ">";
      if (item.InternalCache) {
        // The nested writer puts its text straight into the stream, so the opening tag gathered so
        // far has to go out first or it would land after the inner table.
        out.Flush();
        item.InternalCache->WriteContent(AStream);
      } else if (item.DataType == cxDataAnsiString) {
        // A text, the most of a table, escaped from where the cache keeps it.
        if (item.Data.empty()) out << "&nbsp;";
        else out.Html(item.Data.data(), item.Data.size());
      } else {
        const AnsiString text = ItemText(item);
        // An empty cell gets a non-breaking space, because browsers may leave out the borders of a
        // TD with nothing in it.
        if (text.empty()) out << "&nbsp;";
        else out.Html(text.data(), text.size());
      }
      out << "</TD>" << CRLF;
      out.Written();
    }
    out << "</TR>" << CRLF;
    out.Written();
  }
  out << "</TABLE>" << CRLF;
  out.Flush();
}

void TcxHTMLExportProvider::Commit() {
  WriteFileAtomically(FileName(), [&](TStream* AStream) {
    TTextOutput out(AStream);
    // Cell texts are escaped but not converted, so their bytes are read by a browser in the code
    // page declared here.
    out << "<HTML>" << CRLF << "<HEAD>" << CRLF
        << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1254\">" << CRLF
        << "<TITLE>" << HtmlText(FileName()) << "</TITLE>" << CRLF
        << "<STYLE TYPE=\"text/css\"><!--" << CRLF;
    // WriteStyles and WriteContent write to the stream directly, so the gathered text is flushed
    // before each of them to keep the document in order.
    out.Flush();
    WriteStyles(AStream);
    out << "--></STYLE>" << CRLF << "</HEAD>" << CRLF << "<BODY>" << CRLF;
    out.Flush();
    WriteContent(AStream);
    out << "</BODY>" << CRLF << "</HTML>";
    out.Flush();
  });
}

// ---------------------------------------------------------------------------------------------
// XML and stylesheet

namespace {
// The first list is for the style records and the second for the cells, whose value the stylesheet
// copies into the HTML align attribute.
constexpr const char* XmlAlignText[3] = {"Left", "Center", "Right"};
constexpr const char* XmlAlign[3] = {"left", "center", "right"};

// The stylesheet compares with 'True' letter by letter, so the spelling here and in StylesheetText
// has to stay the same.
const char* BoolText(bool B) { return B ? "True" : "False"; }

// A character reference XML 1.0 accepts: tab, line feed, carriage return and the characters
// from space on (but the two non-characters at the end of the plane); anything else is written
// as the replacement character.
AnsiString CharRef(WideChar U) {
  // Works on one 16-bit unit at a time, so either half of a surrogate pair is refused and becomes
  // 65533. A tab gives "&#9;", while the unit 1 gives "&#65533;".
  const bool allowed =
      U == 0x9 || U == 0xA || U == 0xD || (U >= 0x20 && U < 0xD800) || (U >= 0xE000 && U <= 0xFFFD);
  return "&#" + IntToStr(Integer(allowed ? U : 0xFFFD)) + ";";
}

// An attribute value: the markup signs as entities and every character above 127 as a character
// reference (the document is declared without an encoding, so it must be plain ASCII).
AnsiString XmlAttribute(const AnsiString& S) {
  AnsiString r;
  for (char ch : S) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '<': r += "&lt;"; break;
    case '>': r += "&gt;"; break;
    case '&': r += "&amp;"; break;
    case '"': r += "&quot;"; break;
    default:
      // Characters above 127 are converted one byte at a time to find their Unicode number;
      // control characters use their own value. As references, tabs and line breaks also survive,
      // where an XML parser would turn raw ones in an attribute into spaces.
      if (c > 127 || c < 0x20) r += CharRef(c > 127 ? ::AnsiToWide(AnsiString(1, ch))[0] : c);
      else r += ch;
    }
  }
  return r;
}

AnsiString Attr(const char* AName, const AnsiString& AValue) {
  // Brings its own leading space, so calls can be strung together directly behind a tag name.
  return AnsiString(" ") + AName + "=\"" + XmlAttribute(AValue) + "\"";
}
} // namespace

AnsiString TcxXMLExportProvider::ExportName() { return cxGetResString(&scxExportToXml); }

AnsiString TcxXMLExportProvider::StylesheetBaseName(const AnsiString& AFileName) {
  AnsiString name = ExtractFileName(AFileName);
  // Works on bytes and replaces whatever is not an ASCII letter, digit, space, hyphen or
  // underscore, the dot included: "Report 1.xml" becomes "Report 1_xml", and its stylesheet
  // "Report 1_xml.xsl". The folder part is left unchanged.
  for (char& c : name) {
    const bool keep = c == ' ' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                      (c >= 'a' && c <= 'z') || c == '_';
    if (!keep) c = '_';
  }
  return ExtractFilePath(AFileName) + name;
}

AnsiString TcxXMLExportProvider::CellText(Integer ACol, Integer ARow) const {
  const AnsiString text = ItemText(Item(ACol, ARow));
  // An empty cell is written as a dot so that the element has content; the preparing pass of
  // WriteContent makes that dot invisible.
  return text.empty() ? AnsiString(".") : text;
}

void TcxXMLExportProvider::WriteStyles(TStream* AStream) {
  AnsiString s = AnsiString("<STYLES>") + CRLF;
  TcxExportStyleManager* manager = StyleManager();
  // The names follow the order of the Borders array and each has a template of the same name in
  // StylesheetText.
  static constexpr const char* Borders[4] = {"BORDER_LEFT", "BORDER_UP", "BORDER_RIGHT",
                                             "BORDER_DOWN"};
  for (Integer n = 0; n < manager->StyleCount(); ++n) {
    const TcxExportCellStyle& st = *manager->GetStyle(n);
    // The attribute names are the ones the stylesheet selects, so a renamed attribute has to be
    // renamed there too.
    s += "<STYLE" + Attr("Id", IntToStr(n)) +
         Attr("AlignText", st.AlignText <= cxExportAlignRight ? XmlAlignText[st.AlignText] : "") +
         Attr("FontName", FontNameOf(st)) + Attr("FontCharset", IntToStr(st.FontCharset)) +
         Attr("Bold", BoolText(st.FontStyle & cxFontBold)) +
         Attr("Italic", BoolText(st.FontStyle & cxFontItalic)) +
         Attr("Underline", BoolText(st.FontStyle & cxFontUnderline)) +
         Attr("StrikeOut", BoolText(st.FontStyle & cxFontStrikeOut)) +
         Attr("FontColor", RGBText(st.FontColor)) + Attr("FontSize", IntToStr(st.FontSize)) +
         Attr("BrushStyle", st.BrushStyle == cxBrushClear ? "Clear" : "Solid") +
         Attr("BrushBkColor", RGBText(st.BrushBkColor)) +
         Attr("BrushFgColor", RGBText(st.BrushFgColor)) + ">" + CRLF;
    for (int i = 0; i < 4; ++i) {
      const TcxExportCellStyleBorder& b = st.Borders[i];
      s += AnsiString("<") + Borders[i] + Attr("IsDefault", BoolText(b.IsDefault)) +
           Attr("Width", IntToStr(b.Width)) + Attr("Color", RGBText(b.Color)) + "/>" + CRLF;
    }
    s += AnsiString("</STYLE>") + CRLF;
  }
  s += AnsiString("</STYLES>") + CRLF;
  AStream->WriteBuffer(s.data(), Integer(s.size()));
}

void TcxXMLExportProvider::WriteContent(TStream* AStream) {
  // While FPreparing is set, a call writes nothing and only restyles cells. It is a pass of its
  // own because it registers new styles, which must exist before the style list is written.
  if (FPreparing) {
    FPreparing = false;
    for (Integer r = 0; r < RowCount(); ++r)
      for (Integer c = 0; c < ColumnCount(); ++c) {
        const TcxCacheItem& item = Item(c, r);
        // Passing null takes nested tables through their own preparation. A nested XML writer
        // still preparing would otherwise spend its real call on that and leave its cell empty.
        if (item.InternalCache) item.InternalCache->WriteContent(nullptr);
        else if (CellText(c, r) == ".") {
          // Changes a copy, since the record may be shared with cells that have text. With the
          // font colour set to the background colour the dot cannot be seen, and the copy is
          // registered as a style of its own.
          TcxExportCellStyle invisible = *GetCellStyle(c, r);
          invisible.FontColor = invisible.BrushBkColor;
          SetCellStyleRecord(c, r, invisible);
        }
      }
    return;
  }
  if (!AStream) return;
  TTextOutput out(AStream);
  out << "<LINES" << Attr("ColCount", IntToStr(ColumnCount()))
      << Attr("RowCount", IntToStr(RowCount())) << ">" << CRLF;
  for (Integer r = 0; r < RowCount(); ++r) {
    out << "<LINE>" << CRLF;
    for (Integer c = 0; c < ColumnCount(); ++c) {
      const TcxCacheItem& item = Item(c, r);
      if (item.Hidden) continue;
      out << "<CELL";
      const Integer width = GetCellWidth(c, r);
      if (width > 0) out << Attr("Width", IntToStr(width));
      const Byte align = GetStyle(item.StyleIndex)->AlignText;
      // Unlike the HTML writer, an unknown alignment still writes the attribute, with an empty
      // value; quotes keep it from swallowing the next one.
      out << Attr("Align", align <= cxExportAlignRight ? XmlAlign[align] : "");
      if (item.Union) {
        if (item.UnionWidth > 1) out << Attr("ColSpan", IntToStr(item.UnionWidth));
        if (item.UnionHeight > 1) out << Attr("RowSpan", IntToStr(item.UnionHeight));
      }
      out << Attr("StyleClass", IntToStr(item.StyleIndex)) << ">";
      if (item.InternalCache) {
        // As in HTML, the opened CELL tag must reach the stream before the nested table writes its
        // LINES element into it.
        out.Flush();
        item.InternalCache->WriteContent(AStream);
      } else {
        const AnsiString text = CellText(c, r);
        // Once a text needs encoding, each of its characters becomes a reference, plain letters
        // too: "A" turns into "&#65;". The bytes are decoded by the charset of the cell's font, so
        // the same byte can give different characters under different styles.
        if (NeedsEncoding(text, true)) {
          const WideString wide = AnsiToWide(text, GetStyle(item.StyleIndex)->FontCharset);
          AnsiString encoded;
          for (WideChar u : wide) encoded += CharRef(u);
          out << encoded;
        } else out << text;
      }
      out << "</CELL>" << CRLF;
    }
    out << "</LINE>";
    out.Written();
  }
  out << "</LINES>";
  out.Flush();
}

AnsiString TcxXMLExportProvider::StylesheetText() {
  // One entry per line; an empty entry is an empty line.
  static constexpr const char* Lines[] = {
      "<?xml version=\"1.0\"?>", "",
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">",
      "<xsl:template match=\"/\">", "<xsl:apply-templates select=\"CACHE\" />", "</xsl:template>",
      "", "<xsl:template match=\"CACHE\">", "<html>", "<head>",
      "<xsl:apply-templates select=\"TITLE\" />", "<xsl:apply-templates select=\"STYLES\" />",
      "</head>", "<body>", "<xsl:apply-templates select=\"LINES\" />", "</body>", "</html>",
      "</xsl:template>", "", "<xsl:template match=\"TITLE\">", "<title>",
      "<xsl:value-of select=\".\" />", "</title>", "</xsl:template>", "",
      "<xsl:template match=\"STYLES\">", "<style type=\"text/css\">",
      "<xsl:apply-templates select=\"STYLE\" />", "</style>", "</xsl:template>", "",
      "<xsl:template match=\"STYLE\">", ".Style<xsl:value-of select=\"@Id\" />",
      "{ border-style: solid; padding: 3;", "  font-family: <xsl:value-of select=\"@FontName\" />;",
      "  mso-font-charset: <xsl:value-of select=\"@FontCharset\" />;",
      "  font-size: <xsl:value-of select=\"@FontSize\" />pt;",
      "  color: <xsl:value-of select=\"@FontColor\" />;",
      "  background-color: <xsl:value-of select=\"@BrushBkColor\" />;",
      "<xsl:if test=\"@Bold='True'\">", "  font-weight: bold;", "</xsl:if>",
      "<xsl:if test=\"@Italic='True'\">", "  font-style: italic;", "</xsl:if>",
      "<xsl:if test=\"@Underline='True'\">", "  text-decoration: underline;", "</xsl:if>",
      "<xsl:if test=\"@StrikeOut='True'\">", "  text-decoration: line-through;", "</xsl:if>",
      "<xsl:apply-templates select=\"BORDER_LEFT\" />",
      "<xsl:apply-templates select=\"BORDER_UP\" />",
      "<xsl:apply-templates select=\"BORDER_RIGHT\" />",
      "<xsl:apply-templates select=\"BORDER_DOWN\" />", "}", "</xsl:template>", "",
      "<xsl:template match=\"BORDER_LEFT\">",
      "border-left-width: <xsl:value-of select=\"@Width\" />;",
      "border-left-color: <xsl:value-of select=\"@Color\" />;", "</xsl:template>", "",
      "<xsl:template match=\"BORDER_UP\">", "border-top-width: <xsl:value-of select=\"@Width\" />;",
      "border-top-color: <xsl:value-of select=\"@Color\" />;", "</xsl:template>", "",
      "<xsl:template match=\"BORDER_RIGHT\">",
      "border-right-width: <xsl:value-of select=\"@Width\" />;",
      "border-right-color: <xsl:value-of select=\"@Color\" />;", "</xsl:template>", "",
      "<xsl:template match=\"BORDER_DOWN\">",
      "border-bottom-width: <xsl:value-of select=\"@Width\" />;",
      "border-bottom-color: <xsl:value-of select=\"@Color\" />;", "</xsl:template>", "",
      "<xsl:template match=\"LINES\">", "<table border=\"1\" cellspacing=\"0\">",
      "<xsl:apply-templates select=\"LINE\" />", "</table>", "</xsl:template>", "",
      "<xsl:template match=\"LINE\">", "<tr>", "<xsl:apply-templates select=\"CELL\" />", "</tr>",
      "</xsl:template>", "", "<xsl:template match=\"CELL\">", "<td>",
      "<xsl:attribute name=\"nowrap\"></xsl:attribute>",
      "<xsl:attribute name=\"width\"><xsl:value-of select=\"@Width\" /></xsl:attribute>",
      "<xsl:attribute name=\"align\"><xsl:value-of select=\"@Align\" /></xsl:attribute>",
      "<xsl:attribute name=\"colspan\"><xsl:value-of select=\"@ColSpan\" /></xsl:attribute>",
      "<xsl:attribute name=\"rowspan\"><xsl:value-of select=\"@RowSpan\" /></xsl:attribute>",
      // The class names the rules of the STYLE template: "Style", capital S.
      "<xsl:attribute name=\"class\">Style<xsl:value-of select=\"@StyleClass\" /></xsl:attribute>",
      "<xsl:choose>", "<xsl:when test=\"LINES\">", "<xsl:apply-templates select=\"LINES\" />",
      "</xsl:when>", "<xsl:otherwise>", "<xsl:value-of select=\".\" />", "</xsl:otherwise>",
      "</xsl:choose>", "</td>", "</xsl:template>", "", "</xsl:stylesheet>"};
  // The text is the same for every export: what differs between tables lies in the document, which
  // these templates read through its element and attribute names. The CELL template applies LINES
  // again when it finds one, which is how nested tables are shown.
  AnsiString text;
  for (const char* line : Lines) text += AnsiString(line) + CRLF;
  return text;
}

void TcxXMLExportProvider::Commit() {
  FStylesheetBaseName = StylesheetBaseName(FileName());
  // Only the bare name is referred to, as both files are written to the same folder; the pair can
  // be moved together.
  const AnsiString reference = ExtractFileName(FStylesheetBaseName) + ".xsl";
  // Both files are complete before either takes its name; the stylesheet goes first, so that the
  // document never names a stylesheet that is not there.
  TAtomicFileStream document(FileName());
  TAtomicFileStream stylesheet(FStylesheetBaseName + ".xsl");
  TTextOutput out(&document);
  out << "<?xml version=\"1.0\"?>" << CRLF << "<?xml-stylesheet" << Attr("type", "text/xsl")
      << Attr("href", reference) << "?>" << CRLF << "<CACHE>" << CRLF << "<TITLE>"
      << XmlAttribute(ExtractFileName(FStylesheetBaseName)) << "</TITLE>" << CRLF;
  out.Flush();
  // The preparing pass has to come before WriteStyles: the invisible styles it registers would
  // otherwise be used by cells but be absent from the style list.
  WriteContent(nullptr);
  WriteStyles(&document);
  WriteContent(&document);
  out << "</CACHE>";
  out.Flush();
  const AnsiString text = StylesheetText();
  stylesheet.WriteBuffer(text.data(), Integer(text.size()));
  stylesheet.Commit(false);
  document.Commit(false);
}

// ---------------------------------------------------------------------------------------------
// Text

AnsiString TcxTXTExportProvider::ExportName() { return cxGetResString(&scxExportToText); }

void TcxTXTExportProvider::AddParameter(const AnsiString& AText) {
  // The meaning depends on the order of calls: separator first, then the text before each cell,
  // then the text after it. Given ";", "[" and "]", a row of a and b becomes "[a];[b]". Further
  // calls are ignored.
  switch (FParameterCount) {
  case 0: FSeparator = AText; break;
  case 1: FBeginString = AText; break;
  case 2: FEndString = AText; break;
  default: return;
  }
  ++FParameterCount;
}

void TcxTXTExportProvider::WriteContent(TStream* AStream) {
  if (!AStream) return;
  const Integer cols = ColumnCount(), rows = RowCount();
  auto text = [&](Integer c, Integer r) {
    const TcxCacheItem& item = Item(c, r);
    // A nested table has no place in a line of text, so its cell counts as empty here, both for
    // measuring and for writing.
    return item.InternalCache ? AnsiString() : ItemText(item);
  };
  // Column widths in characters; a merged block's text shares itself out over its columns.
  std::vector<Integer> widths(size_t(cols), 0);
  for (Integer c = 0; c < cols; ++c)
    for (Integer r = 0; r < rows; ++r) {
      const TcxCacheItem& item = Item(c, r);
      const Integer length = Integer(text(c, r).size());
      if (!item.Union) {
        widths[size_t(c)] = std::max(widths[size_t(c)], length);
        continue;
      }
      // A merged text of 10 characters over 3 columns asks for 3 in each, by whole division. It
      // can therefore still be longer than its first column, which the padding below allows for.
      const Integer share = length / item.UnionWidth;
      for (Integer k = c; k < std::min(c + item.UnionWidth, cols); ++k)
        widths[size_t(k)] = std::max(widths[size_t(k)], share);
    }
  TTextOutput out(AStream);
  for (Integer r = 0; r < rows; ++r) {
    AnsiString line;
    for (Integer c = 0; c < cols; ++c) {
      const AnsiString t = text(c, r);
      line += FBeginString + t + FEndString;
      // The separator stands between cells only, so a line does not end with one.
      if (c + 1 < cols) line += FSeparator;
      // Columns are lined up by spaces only when no separator is given. In a column 10 wide, a
      // text of 4 gets 2 + 6 = 8 spaces. The difference is held at 0 for a text longer than its
      // column, since a negative count would become a huge size.
      if (FSeparator.empty())
        line += AnsiString(2 + size_t(std::max(widths[size_t(c)] - Integer(t.size()), 0)), ' ');
    }
    out << line << CRLF;
    out.Written();
  }
  out.Flush();
}

void TcxTXTExportProvider::Commit() {
  WriteFileAtomically(FileName(), [&](TStream* AStream) { WriteContent(AStream); });
}
