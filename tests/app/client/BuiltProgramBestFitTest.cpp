// The built program's "Yazdır" over readings that are not round: the report is saved as a PDF
// file from the preview twice, first with every reading round, then with the same readings
// carrying millionths that no cell shows. Fitted to the texts the cells show, both reports print
// every word at the same place and size.

#include "BuiltProgramFixture.h"

namespace {

// Installations whose ratios come out exact with round readings: billed and latest active,
// inductive and capacitive energy.
const char* const RoundReport = R"(
INSERT INTO cihazlar (id, serino, firma, aktif) VALUES
  (1, '0000012001', 'Akdeniz Un', 1), (2, '0000012005', 'Bereket Gida', 1),
  (3, '0000012009', 'Cinar Mobilya', 1), (4, '0000012013', 'Deniz Boya', 1);
INSERT INTO sayacfaturaendeks (id, sayacserino, tarih, saat, aktiftoplam, induktiftoplam,
  kapasitiftoplam) VALUES
  (1, '0000012001', '2026-11-01', '09:00:00', 12480, 1530, 402),
  (2, '0000012005', '2026-11-01', '09:15:00', 8800, 905, 120),
  (3, '0000012009', '2026-11-01', '09:30:00', 34196, 6120, 980),
  (4, '0000012013', '2026-11-01', '09:45:00', 3300, 410, 95);
INSERT INTO sayacokuma (id, sayacserino, tarih, saat, aktiftoplam, induktiftoplam,
  kapasitiftoplam) VALUES
  (1, '0000012001', '2026-12-01', '12:00:00', 14480, 1840, 422),
  (2, '0000012005', '2026-12-01', '12:15:00', 9800, 1105, 245),
  (3, '0000012009', '2026-12-01', '12:30:00', 42196, 7320, 1060),
  (4, '0000012013', '2026-12-01', '12:45:00', 3800, 489, 102.5);
)";

// The same readings with millionths added, the active ones alike on both dates so that the
// active consumption stays as it was.
const char* const Unround = R"(
UPDATE sayacfaturaendeks SET aktiftoplam = aktiftoplam + 0.0000437,
  induktiftoplam = induktiftoplam + 0.0000874, kapasitiftoplam = kapasitiftoplam + 0.0001311;
UPDATE sayacokuma SET aktiftoplam = aktiftoplam + 0.0000437,
  induktiftoplam = induktiftoplam + 0.0000582, kapasitiftoplam = kapasitiftoplam + 0.0000873;
)";

// Every word of the PDF with its box, a word a line, as pdftotext -bbox gives them.
std::string WordBoxes(const std::string& Pdf) {
  std::istringstream in(RunCommand("pdftotext -bbox '" + Pdf + "' - 2>&1"));
  std::string r;
  for (std::string line; std::getline(in, line);)
    if (line.find("<word ") != std::string::npos) r += line + "\n";
  return r;
}

// The height of the box of the first word Word among the boxes: the size it is printed at.
double HeightOf(const std::string& Boxes, const std::string& Word) {
  const size_t at = Boxes.find(">" + Word + "</word>");
  if (at == std::string::npos) return 0;
  const size_t line = Boxes.rfind('\n', at) + 1;
  const auto attribute = [&](const std::string& Name) {
    return std::stod(Boxes.substr(Boxes.find(Name + "=\"", line) + Name.size() + 2));
  };
  return attribute("yMax") - attribute("yMin");
}

} // namespace

TEST_F(BuiltProgram, UnroundReadingsPrintAtTheSizeOfTheRoundOnesTheyShow) {
  if (const std::string why =
          CannotRun({"xdotool", "sqlite3", "cupsd", "pdftotext", "import", "compare"});
      !why.empty())
    GTEST_SKIP() << why;
  TempDir home;
  const std::string db = home.File("TavroGPRSSayac/KavrimostenaServer17817.db");
  std::filesystem::create_directories(std::filesystem::path(db).parent_path());
  const auto sql = [&](const std::string& Statements) {
    std::ofstream(home.File("statements.sql")) << Statements;
    return std::system(("sqlite3 '" + db + "' < '" + home.File("statements.sql") + "'").c_str()) ==
           0;
  };
  ASSERT_TRUE(sql(ReadFileBytes("../../../app/ReportSchema.sql") + RoundReport));
  TCupsServer cups;
  ASSERT_TRUE(cups.Start({})) << "the private CUPS server did not start";
  TSimThread sim(DemoScenario());
  StartDemoServer(sim);

  std::optional<TClientProcess> client;
  // "Raporla", "Yazdır", then the preview's File > Print... to the PDF-file printer, saved under
  // the name; the preview is closed once the file is there.
  const auto printAs = [&](const std::string& Name) {
    ClickAt(368, 159);      // "Raporla": its query ends before the next click is handled
    ClickOpening(480, 159); // "Yazdır": the preview
    PreviewMenu(FilePrintY);
    ClickOpening(PrintX, PrintY); // the file asked for
    ClickAt(SaveNameX, SaveNameY);
    Xdo("key ctrl+a BackSpace");
    Type(Name);
    ClickAt(SaveOKX, SaveOKY);
    ASSERT_TRUE(Appears(home.File(Name + ".pdf"))) << "no " << Name << ".pdf";
    ClickClosing(PreviewCloseX, PreviewCloseY);
  };
  std::vector<TStep> steps = StepsToTheReport(client, home, cups);
  steps.pop_back(); // the demonstration report's picture is not this report's
  steps.insert(steps.end(),
               {
                   {"the report tab", [&] { ClickAt(533, 120); }, nullptr, {}},
                   {"the round report", [&] { printAs("yuvarlak"); }, nullptr, {}},
                   {"the readings unround", [&] { ASSERT_TRUE(sql(Unround)); }, nullptr, {}},
                   {"the unround report", [&] { printAs("kesirli"); }, nullptr, {}},
               });
  RunSteps(steps);
  if (HasFatalFailure()) return;
  EXPECT_EQ(client->EndWith(SIGTERM, 5000), 0);

  ASSERT_EQ(RunCommand("sqlite3 '" + db + "' 'SELECT aktiftoplam FROM sayacokuma WHERE id = 3'"),
            "42196.0000437\n")
      << "the readings are round";
  const std::string round = WordBoxes(home.File("yuvarlak.pdf"));
  ASSERT_NE(round.find(">Tesis</word>"), std::string::npos) << round;
  ASSERT_NE(round.find(">42.196</word>"), std::string::npos) << round;
  const std::string unround = WordBoxes(home.File("kesirli.pdf"));
  EXPECT_DOUBLE_EQ(HeightOf(unround, "Tesis"), HeightOf(round, "Tesis")) << "the text's scale";
  // Every word at the same place and of the same size: the same widths, the same scale.
  EXPECT_EQ(unround, round);
}
