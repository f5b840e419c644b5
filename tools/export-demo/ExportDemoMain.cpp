// export-demo: writes a small table of meter readings through each export writer, for trying
// the files by hand in a spreadsheet program, a browser or an editor.
//
//   export-demo [--rows N] [--grid] FOLDER
//
// writes FOLDER/Tüketim.xls, .html, .xml (with Tüketim_xml.xsl beside it) and .txt. The table
// has a merged title row, a header row in bold, texts with Turkish letters, numbers, currency
// amounts, dates and Boolean states, column widths and one taller row. With --grid the readings
// are a table view instead, grouped by region and district with a preview line, group footers
// and a footer of sums, walked into each writer as the report tab exports its grid; the first
// readings go as a card view (laid out in 800 x 600 pixels) to FOLDER/Kartlar.xls, .html, .xml
// and .txt as well.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "export/cxExport.h"
#include "export/cxGridCardViewExport.h"
#include "export/cxGridExportRegister.h"
#include "export/cxGridTableViewExport.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridRegister.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {

// Writes the plain table straight into a writer, without a grid. Row 0 holds the title, row 1 the
// headers and row r + 2 reading r, so the range needs Rows + 2 rows. Commit is left to the caller.
void Fill(IcxExportProvider* P, int Rows) {
  const Integer columns = 6;
  P->SetRange(columns, Rows + 2, true);
  TcxExportCellStyle title = cxExportDefaultStyle();
  SetExportFontName(title, "Arial");
  title.FontStyle = cxFontBold;
  title.FontSize = 12;
  title.FontCharset = 162;
  title.BrushBkColor = 0xF0E0C0;
  // Copied once the title style is complete, so the header keeps its font name, bold and charset,
  // and only size and background change. A later change to the title's other fields reaches the
  // header too.
  TcxExportCellStyle header = title;
  header.FontSize = 9;
  header.BrushBkColor = 0xE0E0E0;
  TcxExportCellStyle text = cxExportDefaultStyle();
  text.AlignText = cxExportAlignLeft;
  text.FontCharset = 162;
  TcxExportCellStyle number = text;
  number.AlignText = cxExportAlignRight;
  // Cells refer to styles by the index the writer returns, so each style must be finished before
  // it is registered.
  const Integer titleStyle = P->RegisterStyle(title), headerStyle = P->RegisterStyle(header),
                textStyle = P->RegisterStyle(text), numberStyle = P->RegisterStyle(number);

  // The cell calls take column then row, but the last two arguments here are height then width:
  // one row high, all six columns wide.
  P->SetCellUnionStyled(0, 0, 1, columns, titleStyle);
  P->SetCellDataString(0, 0, "Sayaç Okuma Raporu"_a);
  P->SetRowHeight(0, 28);
  // Headers and Widths run in parallel and are read up to the columns count, so a new column needs
  // an entry in both, a higher count and a value in the loop below.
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
    // Only the customer column is left-aligned; the other five share the right-aligned style, the
    // date and the Boolean included.
    for (Integer c = 0; c < columns; ++c) P->SetCellStyle(c, row, c == 0 ? textStyle : numberStyle);
    P->SetCellDataString(0, row, Utf8ToCp1254(Names[r % 4]));
    P->SetCellDataInteger(1, row, 100200 + r);
    P->SetCellDataDouble(2, row, 1234.5 + r * 17.25);
    // FromRaw takes the scaled integer, not the amount. The sum is worked out in int before it is
    // widened; at the largest accepted row count it reaches 242,597,100, which still fits.
    P->SetCellValue(3, row, Variant(Currency::FromRaw(int64_t(125000 + r * 3700))));
    // The whole part counts days and the fraction is the time of day: each reading is one day
    // after the previous one, at 0.375 * 24 = 9 o'clock.
    P->SetCellValue(4, row, Variant::FromDateTime(45000 + r + 0.375));
    // True for readings 0, 3, 6 and so on, so both states appear once there are two rows.
    P->SetCellValue(5, row, Variant(r % 3 == 0));
  }
}

// The demonstration view: readings by region and district.
std::unique_ptr<TcxGridTableView> MakeView(int Rows) {
  // Created without an owner, so the returned unique_ptr alone is responsible for freeing the
  // view.
  auto view = std::make_unique<TcxGridTableView>(nullptr);
  // Describes one grid column. An entry's position in the array becomes the column index, which
  // the SetValue calls, the preview, the sums and the grouping below all use as a bare number;
  // reordering entries means changing those too.
  struct TColumn {
    const char* Caption;
    TcxValueTypeClass Type;
    TcxCustomEditPropertiesClass Properties;
    int Width;
  };
  const auto text = TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>();
  const TColumn Columns[] = {
      {"Bölge", cxValueTypeClass<TcxStringValueType>(), text, 90},
      {"İlçe", cxValueTypeClass<TcxStringValueType>(), text, 90},
      {"Müşteri", cxValueTypeClass<TcxStringValueType>(), text, 160},
      {"Endeks (kWh)", cxValueTypeClass<TcxFloatValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>(), 100},
      {"Tutar", cxValueTypeClass<TcxCurrencyValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>(), 90},
      {"Okuma Tarihi", cxValueTypeClass<TcxDateTimeValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>(), 110},
      {"Not", cxValueTypeClass<TcxStringValueType>(), text, 100},
  };
  for (const TColumn& c : Columns) {
    TcxGridColumn* column = view->CreateColumn();
    column->SetCaption(Utf8ToCp1254(c.Caption));
    column->DataBinding()->SetValueTypeClass(c.Type);
    column->SetPropertiesClass(c.Properties);
    column->SetWidth(c.Width);
  }
  const char* const Regions[] = {"Ege", "Marmara", "İç Anadolu"};
  const char* const Districts[] = {"Merkez", "Kuzey", "Güney"};
  const char* const Names[] = {"Şükrü Öztürk", "İlkay Çağlar", "Ayşe Yılmaz", "Gül Ünal"};
  TcxCustomDataController* data = view->DataController();
  {
    // Lives only for the inner block, so the update spans all the appended records and has ended
    // before the preview, summaries and grouping are set up.
    TcxDataControllerUpdate update(data);
    for (int r = 0; r < Rows; ++r) {
      const int i = data->AppendRecord();
      data->SetValue(i, 0, Variant(Utf8ToCp1254(Regions[r % 3])));
      // The region changes with every reading and the district with every third, so nine readings
      // cover all nine pairs. Reading 4 gets region 4 % 3 = 1, Marmara, and district (4 / 3) % 3 =
      // 1, Kuzey. Fewer than nine rows leave some groups out.
      data->SetValue(i, 1, Variant(Utf8ToCp1254(Districts[(r / 3) % 3])));
      data->SetValue(i, 2, Variant(Utf8ToCp1254(Names[r % 4])));
      data->SetValue(i, 3, Variant(1234.5 + r * 17.25));
      data->SetValue(i, 4, Variant(Currency::FromRaw(int64_t(125000 + r * 3700))));
      data->SetValue(i, 5, Variant::FromDateTime(45000 + r + 0.375));
      // Readings 0, 5, 10 and so on get the longer note. Column 6 is also the preview column, so
      // this text appears in the preview line.
      data->SetValue(i, 6, Variant(Utf8ToCp1254(r % 5 == 0 ? "Sayaç değişti" : "Okundu")));
    }
  }
  view->Preview()->SetColumn(view->Columns(6));
  view->Preview()->SetVisible(true);
  view->OptionsView()->SetFooter(true);
  view->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  TcxDataSummary* summary = data->Summary();
  // Columns 3 and 4 are the index and the amount. Each needs two separate items, one for the
  // view's footer and one for the groups; spFooter puts the latter in the group footers made
  // visible above.
  for (int c : {3, 4}) {
    TcxDataSummaryItem* total = summary->FooterSummaryItems()->Add();
    total->SetItemLink(view->Columns(c));
    total->SetKind(skSum);
    TcxDataSummaryItem* group = summary->DefaultGroupSummaryItems()->Add();
    group->SetItemLink(view->Columns(c));
    group->SetKind(skSum);
    group->SetPosition(spFooter);
  }
  // Level 0 is the outer group, so districts are nested within regions.
  view->Columns(0)->SetGroupIndex(0);
  view->Columns(1)->SetGroupIndex(1);
  return view;
}

// The demonstration card view: the first readings as cards titled by the customer.
std::unique_ptr<TcxGridCardView> MakeCardView(int Rows) {
  auto view = std::make_unique<TcxGridCardView>(nullptr);
  struct TRow {
    const char* Caption;
    TcxValueTypeClass Type;
    TcxCustomEditPropertiesClass Properties;
  };
  // As in the table view, the order here fixes the row indexes that SetValue and GetRow use below.
  const TRow CardRows[] = {
      {"Müşteri", cxValueTypeClass<TcxStringValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>()},
      {"Endeks (kWh)", cxValueTypeClass<TcxFloatValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>()},
      {"Tutar", cxValueTypeClass<TcxCurrencyValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>()},
      {"Okuma Tarihi", cxValueTypeClass<TcxDateTimeValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>()},
  };
  for (const TRow& r : CardRows) {
    TcxGridCardViewRow* row = view->CreateRow();
    row->SetCaption(Utf8ToCp1254(r.Caption));
    row->DataBinding()->SetValueTypeClass(r.Type);
    row->SetPropertiesClass(r.Properties);
  }
  // Row 0, the customer, becomes the card's title instead of an ordinary line.
  view->GetRow(0)->SetKind(rkCaption);
  const char* const Names[] = {"Şükrü Öztürk", "İlkay Çağlar", "Ayşe Yılmaz", "Gül Ünal"};
  TcxCustomDataController* data = view->DataController();
  {
    TcxDataControllerUpdate update(data);
    // At most 24 cards are made, however many rows were asked for. The values use the same
    // formulas as the table view, so card r shows the same customer, index, amount and date as
    // reading r.
    for (int r = 0; r < std::min(Rows, 24); ++r) {
      const int i = data->AppendRecord();
      data->SetValue(i, 0, Variant(Utf8ToCp1254(Names[r % 4])));
      data->SetValue(i, 1, Variant(1234.5 + r * 17.25));
      data->SetValue(i, 2, Variant(Currency::FromRaw(int64_t(125000 + r * 3700))));
      data->SetValue(i, 3, Variant::FromDateTime(45000 + r + 0.375));
    }
  }
  // The walker takes the cards per column from the layout, as on a screen of this size.
  view->ViewInfo()->MainCalculate(TRect{0, 0, 800, 600});
  return view;
}

} // namespace

int main(int argc, char** argv) {
  int rows = 20;
  bool grid = false;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    // The inner ++i consumes the number as well, so that it isn't taken for the folder on the next
    // pass. If several folders are given, the last one counts.
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) rows = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--grid") == 0) grid = true;
    else folder = argv[i];
  }
  // atoi returns 0 for text that isn't a number, so the lower bound rejects that too. The upper
  // bound leaves room for the title and header rows: 65534 + 2 = 65536, the most an .xls sheet
  // holds.
  if (!folder || rows < 1 || rows > 65534) {
    std::fprintf(stderr, "usage: export-demo [--rows N] [--grid] FOLDER   (1 <= N <= 65534)\n");
    return 2;
  }
  // The libraries' start-ups, in layer order, as in any program using them.
  RegisterFormsClasses();
  RegisterFoundationClasses();
  RegisterEditorsClasses();
  RegisterEditorsAdvancedClasses();
  RegisterFilterClasses();
  RegisterGridClasses();
  RegisterGridExport();
  // Built after the registrations above and only once; the same two views then serve all four
  // formats. Without --grid both stay null, and the loop below tests them to choose its path.
  std::unique_ptr<TcxGridTableView> view = grid ? MakeView(rows) : nullptr;
  std::unique_ptr<TcxGridCardView> cards = grid ? MakeCardView(rows) : nullptr;
  struct TTarget {
    Integer Type;
    const char* Extension;
  };
  const TTarget Targets[] = {{cxExportToXLS, ".xls"},
                             {cxExportToHtml, ".html"},
                             {cxExportToXML, ".xml"},
                             {cxExportToText, ".txt"}};
  // Becomes 1 if any file fails, while the loop goes on to the remaining ones; 2 is kept for wrong
  // usage.
  int status = 0;
  for (const auto& t : Targets) {
    // Paths are held in code page 1254 for the library and turned back into UTF-8 only for
    // printing.
    const AnsiString name =
        IncludeTrailingPathDelimiter(Utf8ToCp1254(folder)) + "Tüketim"_a + t.Extension;
    try {
      if (view) {
        TcxGridTableViewExport walker(name, t.Type, view.get(), nullptr);
        // Only the .xls pass asks for typed values; the other three formats pass false.
        walker.SetTypedValues(t.Type == cxExportToXLS);
        walker.TextSeparators()->Add(";");
        walker.DoExport();
        // Group rows and footers come on top of the readings, so a grid can outgrow the sheet even
        // with an accepted row count. The cut is reported on stderr but doesn't change the exit
        // status.
        if (const Integer cut = walker.CutRowCount())
          std::fprintf(stderr, "export-demo: %s: %d rows past the workbook's limit left out\n",
                       Cp1254ToUtf8(name).c_str(), int(cut));
      } else {
        TInterfaceRef<IcxExportProvider> writer(TcxExport::CreateProvider(t.Type, name));
        // Asks the writer's object whether it also supports the text parameters. The reference is
        // empty for a writer that doesn't, hence the test before use.
        TInterfaceRef<IcxTXTExportParameters> text(dynamic_cast<TObject*>(writer.Get()));
        if (text) text->AddParameter(";"); // the text file as semicolon-separated values
        Fill(writer.Get(), rows);
        writer->Commit();
      }
      // Reached only if nothing above threw, so stdout lists just the finished files and messages
      // go to stderr.
      std::printf("%s\n", Cp1254ToUtf8(name).c_str());
    } catch (const Exception& e) {
      std::fprintf(stderr, "export-demo: %s: %s\n", Cp1254ToUtf8(name).c_str(), e.what());
      status = 1;
    }
    // The cards are tried even when the table of the same format failed, since the handler above
    // doesn't leave the loop.
    if (!cards) continue;
    const AnsiString cardName =
        IncludeTrailingPathDelimiter(Utf8ToCp1254(folder)) + "Kartlar" + t.Extension;
    try {
      TcxGridCardViewExport walker(cardName, t.Type, cards.get(), nullptr);
      walker.SetTypedValues(t.Type == cxExportToXLS);
      walker.TextSeparators()->Add(";");
      walker.DoExport();
      std::printf("%s\n", Cp1254ToUtf8(cardName).c_str());
    } catch (const Exception& e) {
      std::fprintf(stderr, "export-demo: %s: %s\n", Cp1254ToUtf8(cardName).c_str(), e.what());
      status = 1;
    }
  }
  return status;
}
