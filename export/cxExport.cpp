/*
 * Keeps the process-wide state and helpers that the export writers share: a list of writer classes
 * looked up by type id, and a list of reference-counted style managers looked up by file name. A
 * request for a writer fills the class list if need be, finds the class by id and has it construct
 * the writer for a file name. Style managers store each distinct cell style once and hand out its
 * index, telling styles apart by their raw bytes, so the default style and font name code zero
 * what they don't set. Text conversion, the encoding test and the hash are free functions without
 * state.
 */
#include "export/cxExport.h"

#include "export/cxExport_internal.h"

#include <cstring>

#include "grid/foundation/cxClasses.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

// clang-format off
RESOURCESTRING(scxUnsupportedExport, "Unsupported export type: %1")
RESOURCESTRING(scxStyleManagerKill,
               "The Style Manager is currently being used elsewhere and can not be released at "
               "this stage")
RESOURCESTRING(scxExportToHtml, "Export to Web page (*.html)")
RESOURCESTRING(scxExportToXml, "Export to XML document (*.xml)")
RESOURCESTRING(scxExportToText, "Export to text format (*.txt)")
RESOURCESTRING(scxIncorrectUnion, "Incorrect union of cells")
RESOURCESTRING(scxIllegalWidth, "Illegal width of the column")
RESOURCESTRING(scxInvalidColumnRowCount, "Invalid column or row count")
RESOURCESTRING(scxIllegalHeight, "Illegal height of the row")
RESOURCESTRING(scxInvalidColumnIndex, "The column index %d out of bounds")
RESOURCESTRING(scxInvalidRowIndex, "The row index %d out of bounds")
RESOURCESTRING(scxInvalidStyleIndex, "Invalid style index %d")
RESOURCESTRING(scxExportToExcel, "Export to MS Excel (*.xls)")
RESOURCESTRING(scxWorkbookWrite, "Error write XLS file")
RESOURCESTRING(scxInvalidCellDimension, "Invalid cell dimension")
RESOURCESTRING(scxBoolTrue, "True")
RESOURCESTRING(scxBoolFalse, "False")

// clang-format on

// The grid's localisation component finds the export's texts by their keys.
void RegisterExportTexts() {
  RegisterResourceStrings({&scxUnsupportedExport, &scxStyleManagerKill, &scxExportToHtml,
                           &scxExportToXml, &scxExportToText, &scxIncorrectUnion, &scxIllegalWidth,
                           &scxInvalidColumnRowCount, &scxIllegalHeight, &scxInvalidColumnIndex,
                           &scxInvalidRowIndex, &scxInvalidStyleIndex, &scxExportToExcel,
                           &scxWorkbookWrite, &scxInvalidCellDimension, &scxBoolTrue,
                           &scxBoolFalse});
}

IMPLEMENT_CLASS(EcxExportData, Exception)
IMPLEMENT_CLASS(TcxCustomExportProvider, TInterfacedObject)
IMPLEMENT_CLASS(TcxExportStyleManager, TObject)

AnsiString cxGetResString(const TResStringRec* AResString) { return GetResourceString(AResString); }

// ---------------------------------------------------------------------------------------------
// Default style

namespace {
// Holds the window colour beside the style, so that the brush background and cxExportWindowColor
// come from one reading of the system colours.
struct TDefaultStyle {
  TcxExportCellStyle Style;
  Cardinal WindowColor;
  TDefaultStyle() {
    // Fields not assigned below, such as FontStyle, FontCharset and BrushFgColor, stay zero and
    // take part in the style's hash and comparison.
    std::memset(&Style, 0, sizeof Style);
    WindowColor = GetSysColor(COLOR_WINDOW);
    Style.AlignText = cxExportAlignCenter;
    SetExportFontName(Style, "Tahoma");
    Style.FontColor = GetSysColor(COLOR_BTNTEXT);
    Style.FontSize = 8;
    for (auto& b : Style.Borders) {
      b.IsDefault = false;
      b.Width = 1;
      b.Color = GetSysColor(COLOR_BTNSHADOW);
    }
    Style.BrushStyle = cxBrushSolid;
    Style.BrushBkColor = WindowColor;
  }
};

const TDefaultStyle& DefaultStyle() {
  // Built on the first call and kept until the process ends; a later change of system colours
  // doesn't reach it.
  static const TDefaultStyle d;
  return d;
}
} // namespace

void SetExportFontName(TcxExportCellStyle& AStyle, const AnsiString& AName) {
  // Clears what a longer earlier name left behind; otherwise two styles with the same visible name
  // could differ in their bytes and be stored twice.
  std::memset(AStyle.FontName, 0, sizeof AStyle.FontName);
  // At most 32 of the 33 bytes are copied, so the last one stays zero as the terminator: a 40-byte
  // name keeps its first 32 bytes.
  std::memcpy(AStyle.FontName, AName.data(), std::min(AName.size(), sizeof AStyle.FontName - 1));
}

const TcxExportCellStyle& cxExportDefaultStyle() { return DefaultStyle().Style; }
Cardinal cxExportWindowColor() { return DefaultStyle().WindowColor; }

// ---------------------------------------------------------------------------------------------
// Provider registry

namespace {
// The bare list, without triggering the built-in registration. Code that runs during that
// registration must use this and not Providers, whose static would otherwise be entered again
// while still being initialised.
std::vector<TcxExportProviderClass>& ProviderList() {
  static std::vector<TcxExportProviderClass> list;
  return list;
}

// The registry with the writers of this library in it, in their order: workbook, HTML, text,
// XML. Registered on first use rather than from static constructors, so that the order is fixed
// and a writer reached only by its type id is linked all the same.
std::vector<TcxExportProviderClass>& Providers() {
  // The static's initialiser runs the registrations once; later calls go straight to the list.
  static const bool registered = [] {
    detail::RegisterXLSExportProvider();
    detail::RegisterHtmlXmlTxtExportProviders();
    return true;
  }();
  (void)registered;
  return ProviderList();
}
} // namespace

namespace detail {
bool AddExportProviderClass(TcxExportProviderClass AProviderClass) {
  if (!AProviderClass) return false;
  auto& list = ProviderList();
  // Type ids stay unique because the first class to claim an id keeps it, so a lookup by id has at
  // most one match.
  for (auto c : list)
    if (c == AProviderClass || c->ExportType() == AProviderClass->ExportType()) return false;
  list.push_back(AProviderClass);
  return true;
}
} // namespace detail

bool TcxExport::RegisterProviderClass(TcxExportProviderClass AProviderClass) {
  Providers(); // the built-in writers first
  return detail::AddExportProviderClass(AProviderClass);
}

TcxExportProviderClass TcxExport::GetProviderClass(Integer AExportType) {
  for (auto c : Providers())
    if (c->ExportType() == AExportType) return c;
  // The message carries a %1 mark rather than a Format specifier, hence the text replacement. For
  // type id 9 it ends in "type: 9".
  throw EcxExportData(StringReplace(cxGetResString(&scxUnsupportedExport), "%1",
                                    IntToStr(AExportType), TReplaceFlags()));
}

TcxCustomExportProvider* TcxExport::CreateProvider(Integer AExportType,
                                                   const AnsiString& AFileName) {
  return GetProviderClass(AExportType)->Create(AFileName);
}

int TcxExport::ProviderClassCount() { return int(Providers().size()); }

TcxExportProviderClass TcxExport::ProviderClasses(int Index) {
  auto& list = Providers();
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // number.
  if (Index < 0 || size_t(Index) >= list.size())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return list[size_t(Index)];
}

// ---------------------------------------------------------------------------------------------
// Style manager

namespace {
// Managers by file name, compared ignoring (ASCII) letter case.
std::vector<TcxExportStyleManager*>& Managers() {
  // The pointers are plain ones: the list frees nothing, and an entry stays until Release drops
  // the manager's last reference.
  static std::vector<TcxExportStyleManager*> list;
  return list;
}
} // namespace

TcxExportStyleManager* TcxExportStyleManager::Find(const AnsiString& AFileName) {
  for (auto m : Managers())
    if (SameText(m->FFileName, AFileName)) return m;
  return nullptr;
}

TcxExportStyleManager* TcxExportStyleManager::GetInstance(const AnsiString& AFileName) {
  if (TcxExportStyleManager* m = Find(AFileName)) {
    m->RegisterStyle(cxExportDefaultStyle());
    ++m->FRefCount;
    return m;
  }
  // The reference count starts at 1 for this caller. No default style is registered here, so index
  // 0 goes to whichever style is registered first.
  auto* m = new TcxExportStyleManager(AFileName);
  Managers().push_back(m);
  return m;
}

void TcxExportStyleManager::Release() {
  if (--FRefCount > 0) return;
  auto& list = Managers();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) {
      // The entry leaves the list before the object is deleted, so Find can't come upon a dangling
      // pointer.
      list.erase(list.begin() + ptrdiff_t(i));
      break;
    }
  delete this;
}

Integer TcxExportStyleManager::RegisterStyle(const TcxExportCellStyle& AStyle) {
  // Computed afresh from the first 92 bytes; whatever HashCode the caller's record holds is
  // ignored.
  const Cardinal hash = ExportHash(&AStyle, cxExportStyleHashedSize);
  for (size_t i = 0; i < FStyles.size(); ++i) {
    const TcxExportCellStyle& s = *FStyles[i];
    // The hash only rules out most candidates cheaply. Different styles may share a hash, so the
    // byte comparison decides.
    if (s.HashCode == hash && std::memcmp(&s, &AStyle, size_t(cxExportStyleHashedSize)) == 0)
      return Integer(i);
  }
  // Each record has its own allocation, so pointers given out by GetStyle stay valid when the
  // vector grows.
  auto copy = std::make_unique<TcxExportCellStyle>(AStyle);
  copy->HashCode = hash;
  FStyles.push_back(std::move(copy));
  return Integer(FStyles.size() - 1);
}

TcxExportCellStyle* TcxExportStyleManager::GetStyle(Integer AIndex) {
  if (AIndex < 0 || size_t(AIndex) >= FStyles.size())
    throw EListError(Format("List index out of bounds (%d)", {AIndex}));
  // The record is the stored one, not a copy. Changing its hashed bytes would leave HashCode out
  // of step, and RegisterStyle would no longer match it.
  return FStyles[size_t(AIndex)].get();
}

void TcxExportStyleManager::ReadStyle(Integer AIndex, TcxExportCellStyle& AStyle) {
  AStyle = *GetStyle(AIndex);
}

// ---------------------------------------------------------------------------------------------
// Conversions

namespace {
struct TCharsetCodePage {
  Integer Charset, CodePage;
};
constexpr TCharsetCodePage CharsetCodePages[] = {
    {128, 932},  {129, 949},  {130, 949},  {134, 950},  {136, 950}, {161, 1253}, {162, 1254},
    {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}};
} // namespace

Integer CharsetToCodePage(Integer ACharset) {
  for (const auto& e : CharsetCodePages)
    if (e.Charset == ACharset) return e.CodePage;
  return 0;
}

WideString AnsiToWide(const AnsiString& AText, Integer ACharset) {
  // MultiByteToWideChar treats a length of zero as an error, so empty text is answered beforehand.
  if (AText.empty()) return WideString();
  const UINT cp = UINT(CharsetToCodePage(ACharset));
  // The first call only measures, the second fills the buffer. With an explicit length no
  // terminator is counted, and a failed conversion yields an empty string.
  const int n = MultiByteToWideChar(cp, 0, AText.data(), int(AText.size()), nullptr, 0);
  if (n <= 0) return WideString();
  WideString w(size_t(n), u'\0');
  MultiByteToWideChar(cp, 0, AText.data(), int(AText.size()), w.data(), n);
  return w;
}

bool NeedsEncoding(const AnsiString& AText, bool AStrict) {
  for (char ch : AText) {
    // Plain char may be signed; without the cast, bytes above 127 could be negative and slip past
    // the next test.
    const auto c = static_cast<unsigned char>(ch);
    if (c > 127) return true;
    if (AStrict) {
      // The range from '(' to ';' takes in the digits, while quotes, '&', '<' and control
      // characters such as tab fall outside. "A&B" thus gives true when strict and false
      // otherwise.
      const bool plain = c == ' ' || c == '!' || (c >= '(' && c <= ';') || (c >= 'A' && c <= 'Z') ||
                         c == '_' || (c >= 'a' && c <= 'z');
      if (!plain) return true;
    }
  }
  return false;
}

Cardinal ExportHash(const void* ABytes, Integer ALength) {
  const auto* p = static_cast<const unsigned char*>(ABytes);
  Cardinal h = 0;
  // The five bits shifted out at the top return at the bottom, so early bytes keep their influence
  // and order matters. Bytes 1, 2 give 1, then 32 XOR 2 = 34; bytes 2, 1 give 2, then 64 XOR 1 =
  // 65.
  for (Integer i = 0; i < ALength; ++i) h = ((h << 5) | (h >> 27)) ^ p[i];
  return h;
}

Cardinal ExportColorToRGB(Integer AColor) { return ColorToRGB(AColor); }
