// export-demo: writes a small table of meter readings through each export writer, for trying
// the files by hand in a spreadsheet program, a browser or an editor.
//
//   export-demo [--rows N] FOLDER
//
// writes FOLDER/Tüketim.xls, .html, .xml (with Tüketim_xml.xsl beside it) and .txt. The table
// has a merged title row, a header row in bold, texts with Turkish letters, numbers, currency
// amounts, dates and Boolean states, column widths and one taller row.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "export/cxExport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {

void Fill(IcxExportProvider* P, int Rows) {
  const Integer columns = 6;
  P->SetRange(columns, Rows + 2, true);
  TcxExportCellStyle title = cxExportDefaultStyle();
  SetExportFontName(title, "Arial");
  title.FontStyle = cxFontBold;
  title.FontSize = 12;
  title.FontCharset = 162;
  title.BrushBkColor = 0xF0E0C0;
  TcxExportCellStyle header = title;
  header.FontSize = 9;
  header.BrushBkColor = 0xE0E0E0;
  TcxExportCellStyle text = cxExportDefaultStyle();
  text.AlignText = cxExportAlignLeft;
  text.FontCharset = 162;
  TcxExportCellStyle number = text;
  number.AlignText = cxExportAlignRight;
  const Integer titleStyle = P->RegisterStyle(title), headerStyle = P->RegisterStyle(header),
                textStyle = P->RegisterStyle(text), numberStyle = P->RegisterStyle(number);

  P->SetCellUnionStyled(0, 0, 1, columns, titleStyle);
  P->SetCellDataString(0, 0, "Sayaç Okuma Raporu"_a);
  P->SetRowHeight(0, 28);
  const char* const Headers[] = {"Müşteri", "Sayaç No",     "Endeks (kWh)",
                                 "Tutar",   "Okuma Tarihi", "Ceza"};
  const Integer Widths[] = {180, 90, 100, 90, 130, 60};
  for (Integer c = 0; c < columns; ++c) {
    P->SetCellStyle(c, 1, headerStyle);
    P->SetCellDataString(c, 1, Utf8ToCp1254(Headers[c]));
    P->SetColumnWidth(c, Widths[c]);
  }
  const char* const Names[] = {"Şükrü Öztürk", "İlkay Çağlar", "Ayşe Yılmaz", "Gül Ünal"};
  for (Integer r = 0; r < Rows; ++r) {
    const Integer row = r + 2;
    for (Integer c = 0; c < columns; ++c) P->SetCellStyle(c, row, c == 0 ? textStyle : numberStyle);
    P->SetCellDataString(0, row, Utf8ToCp1254(Names[r % 4]));
    P->SetCellDataInteger(1, row, 100200 + r);
    P->SetCellDataDouble(2, row, 1234.5 + r * 17.25);
    P->SetCellValue(3, row, Variant(Currency::FromRaw(int64_t(125000 + r * 3700))));
    P->SetCellValue(4, row, Variant::FromDateTime(45000 + r + 0.375));
    P->SetCellValue(5, row, Variant(r % 3 == 0));
  }
}

} // namespace

int main(int argc, char** argv) {
  int rows = 20;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) rows = std::atoi(argv[++i]);
    else folder = argv[i];
  }
  if (!folder || rows < 1 || rows > 65534) {
    std::fprintf(stderr, "usage: export-demo [--rows N] FOLDER   (1 <= N <= 65534)\n");
    return 2;
  }
  struct TTarget {
    Integer Type;
    const char* Extension;
  };
  const TTarget Targets[] = {{cxExportToXLS, ".xls"},
                             {cxExportToHtml, ".html"},
                             {cxExportToXML, ".xml"},
                             {cxExportToText, ".txt"}};
  int status = 0;
  for (const auto& t : Targets) {
    const AnsiString name =
        IncludeTrailingPathDelimiter(Utf8ToCp1254(folder)) + "Tüketim"_a + t.Extension;
    try {
      TInterfaceRef<IcxExportProvider> writer(TcxExport::CreateProvider(t.Type, name));
      TInterfaceRef<IcxTXTExportParameters> text(dynamic_cast<TObject*>(writer.Get()));
      if (text) text->AddParameter(";"); // the text file as semicolon-separated values
      Fill(writer.Get(), rows);
      writer->Commit();
      std::printf("%s\n", Cp1254ToUtf8(name).c_str());
    } catch (const Exception& e) {
      std::fprintf(stderr, "export-demo: %s: %s\n", Cp1254ToUtf8(name).c_str(), e.what());
      status = 1;
    }
  }
  return status;
}
