// The settings of a printer's properties dialog: what a printer's capabilities offer (a table of
// printers), what the device mode keeps of a dialog's choice and the job option it becomes (a
// table of choices printed to a recording printer), and the round trip through the private IPP
// printer: the choices it reports, and a job carrying every setting the dialog chose.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/gdi/Gdi.h"
#include "platform/print/PrintDC_internal.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "tests/platform/print/PrintFakes.h"
#include "tests/support/PrintServers.h"

namespace {

using TStrings = std::vector<std::string>;

// Keeps the order in which the printer offers the values, so the comparisons below check order as
// well as content.
std::vector<short> ValuesOf(const TPrinterSetting& S) {
  std::vector<short> v;
  for (const auto& c : S.Choices) v.push_back(c.Value);
  return v;
}

// Starts from OfficeCaps and replaces the sides, colour modes and qualities; the papers, trays,
// limit of 99 copies and 600 dpi stay. An empty list, or a default of "" or 0, describes a printer
// that does not report the setting.
detail::TPrinterCaps SettingCaps(TStrings Sides, std::string DefaultSides, TStrings Modes,
                                 std::string DefaultMode, std::vector<int> Qualities,
                                 int DefaultQuality) {
  detail::TPrinterCaps c = OfficeCaps();
  c.Sides = std::move(Sides);
  c.DefaultSides = std::move(DefaultSides);
  c.ColorModes = std::move(Modes);
  c.DefaultColorMode = std::move(DefaultMode);
  c.Qualities = std::move(Qualities);
  c.DefaultQuality = DefaultQuality;
  return c;
}

// In the order of the values expected from them: simplex, vertical (long edge), horizontal (short
// edge).
const TStrings AllSides = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};

TEST(PrinterChoices, EachSettingOffersWhatThePrinterListsWithItsDefault) {
  struct TOffer {
    std::vector<short> Values;
    short Default;
  };
  // Rules behind the expected columns: qualities 3, 4 and 5 are draft, medium and high. A default
  // that is missing or not listed gives the first choice, so {3, 5} with default 4 expects draft.
  // "auto" is no choice of its own, but as the default it expects colour. With no sides or modes
  // listed, one-sided and monochrome remain, while an empty quality list stays empty with default
  // 0.
  const struct {
    const char* Printer;
    detail::TPrinterCaps Caps;
    TOffer Duplex, Color, Quality;
  } cases[] = {
      {"everything, defaults of its own",
       SettingCaps(AllSides, "two-sided-short-edge", {"monochrome", "color"}, "monochrome",
                   {3, 4, 5}, 3),
       {{DMDUP_SIMPLEX, DMDUP_VERTICAL, DMDUP_HORIZONTAL}, DMDUP_HORIZONTAL},
       {{DMCOLOR_MONOCHROME, DMCOLOR_COLOR}, DMCOLOR_MONOCHROME},
       {{DMRES_DRAFT, DMRES_MEDIUM, DMRES_HIGH}, DMRES_DRAFT}},
      {"one side, monochrome, no qualities",
       SettingCaps({"one-sided"}, "one-sided", {"monochrome"}, "monochrome", {}, 0),
       {{DMDUP_SIMPLEX}, DMDUP_SIMPLEX},
       {{DMCOLOR_MONOCHROME}, DMCOLOR_MONOCHROME},
       {{}, 0}},
      {"the long edge only, colour only, two qualities and no default",
       SettingCaps({"one-sided", "two-sided-long-edge"}, "", {"auto", "color"}, "auto", {4, 5}, 0),
       {{DMDUP_SIMPLEX, DMDUP_VERTICAL}, DMDUP_SIMPLEX},
       {{DMCOLOR_COLOR}, DMCOLOR_COLOR},
       {{DMRES_MEDIUM, DMRES_HIGH}, DMRES_MEDIUM}},
      {"automatic colour by default prints in colour",
       SettingCaps(AllSides, "one-sided", {"monochrome", "color", "auto"}, "auto", {3, 5}, 4),
       {{DMDUP_SIMPLEX, DMDUP_VERTICAL, DMDUP_HORIZONTAL}, DMDUP_SIMPLEX},
       {{DMCOLOR_MONOCHROME, DMCOLOR_COLOR}, DMCOLOR_COLOR},
       {{DMRES_DRAFT, DMRES_HIGH}, DMRES_DRAFT}},
      {"a printer that lists none of them",
       SettingCaps({}, "", {}, "", {}, 0),
       {{DMDUP_SIMPLEX}, DMDUP_SIMPLEX},
       {{DMCOLOR_MONOCHROME}, DMCOLOR_MONOCHROME},
       {{}, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Printer);
    // ChoicesOf works on the capabilities it is given, so no backend has to be installed here.
    const TPrinterChoices choices = detail::ChoicesOf(c.Caps);
    EXPECT_EQ(ValuesOf(choices.Duplex), c.Duplex.Values);
    EXPECT_EQ(choices.Duplex.Default, c.Duplex.Default);
    EXPECT_EQ(ValuesOf(choices.Color), c.Color.Values);
    EXPECT_EQ(choices.Color.Default, c.Color.Default);
    EXPECT_EQ(ValuesOf(choices.Quality), c.Quality.Values);
    EXPECT_EQ(choices.Quality.Default, c.Quality.Default);
  }
}

TEST(PrinterChoices, PapersTraysAndCopiesAsTheSpoolerNamesThem) {
  detail::TPrinterCaps caps = OfficeCaps();
  caps.DefaultSource = "tray-1";
  caps.DefaultCopies = 150; // more than the printer makes
  const TPrinterChoices choices = detail::ChoicesOf(caps);
  // ASSERT, because the indexing below would run past the end of a shorter list. The choices
  // follow the order of Media in OfficeCaps, so index 3 is the card.
  ASSERT_EQ(choices.Paper.Choices.size(), 4u);
  EXPECT_EQ(choices.Paper.Choices[0].Value, DMPAPER_A4);
  EXPECT_EQ(choices.Paper.Choices[0].Name, "A4");
  EXPECT_EQ(choices.Paper.Choices[1].Name, "Letter");
  // Windows leaves 256 (DMPAPER_USER) and up to forms of the device, so 257 or more cannot clash
  // with a standard paper.
  EXPECT_GE(choices.Paper.Choices[3].Value, 257) << "the card is a paper of its own";
  EXPECT_EQ(choices.Paper.Choices[3].Name, "Card 100 x 150 mm");
  EXPECT_EQ(choices.Paper.Default, DMPAPER_A4);
  ASSERT_EQ(choices.Source.Choices.size(), 5u);
  EXPECT_EQ(choices.Source.Choices[0].Value, DMBIN_AUTO);
  EXPECT_EQ(choices.Source.Choices[0].Name, "Automatically Select");
  EXPECT_EQ(choices.Source.Choices[4].Name, "By pass tray");
  EXPECT_EQ(choices.Source.Default, DMBIN_UPPER);
  EXPECT_EQ(choices.MaxCopies, 99);
  // The 150 is cut to MaxCopies, so the default is itself a number that can be chosen.
  EXPECT_EQ(choices.DefaultCopies, 99);
}

// ---------------------------------------------------------------------------------------------

class ChoiceToJob : public ::testing::Test {
protected:
  // Both printers have the same papers and trays. Office offers both duplex modes, colour and
  // three qualities; Narrow lacks the short edge, colour and qualities. The fixture keeps its own
  // reference to the backend, so a test can still change Caps and read Jobs after installing it.
  void SetUp() override {
    FBackend = std::make_shared<TRecordingBackend>();
    for (const char* name : {"Office", "Narrow"}) {
      detail::TPrinterRecord p;
      p.Name = name;
      p.Uri = std::string("ipp://print.example/") + name;
      FBackend->List.push_back(p);
    }
    FBackend->Caps["Office"] =
        SettingCaps(AllSides, "one-sided", {"monochrome", "color"}, "color", {3, 4, 5}, 4);
    FBackend->Caps["Narrow"] = SettingCaps({"one-sided", "two-sided-long-edge"}, "one-sided",
                                           {"monochrome"}, "monochrome", {}, 0);
    detail::SetPrintBackend(FBackend);
  }
  // Both hooks outlive a test. The dialog closure may refer to a row of a test's local table, so
  // it must not stay installed once that test has returned.
  void TearDown() override {
    SetPrinterPropertiesDialog(nullptr);
    detail::SetPrintBackend(nullptr);
  }
  // A one-page job printed with Mode; its options.
  std::map<std::string, std::string> Print(const char* Printer, const DEVMODE& Mode) {
    HDC dc = CreateDC("WINSPOOL", Printer, nullptr, &Mode);
    EXPECT_TRUE(dc);
    DOCINFO di{sizeof(DOCINFO), "Rapor", nullptr, nullptr, 0};
    // EXPECT here, since googletest's ASSERT macros return without a value and do not compile in a
    // function that returns a map.
    EXPECT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0) << detail::LastPrintError();
    DeleteDC(dc);
    // back() on an empty list would be undefined, so a job that never arrived gives an empty map.
    if (FBackend->Jobs.empty()) return {};
    // Jobs pile up over the rows of a table, so the last one is the job just printed.
    const auto& o = FBackend->Jobs.back().Job.Options;
    return std::map<std::string, std::string>(o.begin(), o.end());
  }
  std::shared_ptr<TRecordingBackend> FBackend;
};

TEST_F(ChoiceToJob, WhatTheDeviceModeKeepsOfAChoiceAndTheOptionItBecomes) {
  // A row changes one field in the dialog, then checks the mode that comes back and the job
  // printed with it. Chosen and Kept differ where the choice is corrected: 500 copies become 99,
  // short-edge duplex on Narrow falls back to one-sided, and draft on Narrow gives way to 600, the
  // resolution. DMRES_LOW stays in the mode but is sent as quality 3, the same as draft.
  const struct {
    const char* Printer;
    DWORD Flag;
    // A pointer to member lets one loop set and read whichever field the row names.
    short DEVMODE::*Field;
    short Chosen;
    short Kept; // the device mode's value after the dialog
    const char* Option;
    const char* Value; // within the option's text; null: no such option
  } cases[] = {
      {"Office", DM_DUPLEX, &DEVMODE::dmDuplex, DMDUP_HORIZONTAL, DMDUP_HORIZONTAL, "sides",
       "two-sided-short-edge"},
      {"Office", DM_DUPLEX, &DEVMODE::dmDuplex, DMDUP_VERTICAL, DMDUP_VERTICAL, "sides",
       "two-sided-long-edge"},
      {"Office", DM_COLOR, &DEVMODE::dmColor, DMCOLOR_MONOCHROME, DMCOLOR_MONOCHROME,
       "print-color-mode", "monochrome"},
      {"Office", DM_PRINTQUALITY, &DEVMODE::dmPrintQuality, DMRES_DRAFT, DMRES_DRAFT,
       "print-quality", "3"},
      {"Office", DM_PRINTQUALITY, &DEVMODE::dmPrintQuality, DMRES_LOW, DMRES_LOW, "print-quality",
       "3"},
      {"Office", DM_PRINTQUALITY, &DEVMODE::dmPrintQuality, DMRES_MEDIUM, DMRES_MEDIUM,
       "print-quality", "4"},
      {"Office", DM_PRINTQUALITY, &DEVMODE::dmPrintQuality, DMRES_HIGH, DMRES_HIGH, "print-quality",
       "5"},
      // A resolution asks for no quality; the printer's own stands.
      {"Office", DM_PRINTQUALITY, &DEVMODE::dmPrintQuality, 300, 600, "print-quality", nullptr},
      {"Office", DM_PAPERSIZE, &DEVMODE::dmPaperSize, DMPAPER_A5, DMPAPER_A5, "media-col",
       "media-size-name=iso_a5_148x210mm"},
      {"Office", DM_DEFAULTSOURCE, &DEVMODE::dmDefaultSource, DMBIN_LOWER, DMBIN_LOWER, "media-col",
       "media-source=tray-2"},
      {"Office", DM_COPIES, &DEVMODE::dmCopies, 7, 7, "copies", "7"},
      {"Office", DM_COPIES, &DEVMODE::dmCopies, 500, 99, "copies", "99"},
      // What the narrow printer does not list is refused and its default kept.
      {"Narrow", DM_DUPLEX, &DEVMODE::dmDuplex, DMDUP_HORIZONTAL, DMDUP_SIMPLEX, "sides",
       "one-sided"},
      {"Narrow", DM_DUPLEX, &DEVMODE::dmDuplex, DMDUP_VERTICAL, DMDUP_VERTICAL, "sides",
       "two-sided-long-edge"},
      {"Narrow", DM_COLOR, &DEVMODE::dmColor, DMCOLOR_COLOR, DMCOLOR_MONOCHROME, "print-color-mode",
       "monochrome"},
      {"Narrow", DM_PRINTQUALITY, &DEVMODE::dmPrintQuality, DMRES_DRAFT, 600, "print-quality",
       nullptr},
      {"Narrow", DM_DEFAULTSOURCE, &DEVMODE::dmDefaultSource, 999, DMBIN_AUTO, "media-col",
       "media-source=auto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Printer) + " " + c.Option + " " + std::to_string(c.Chosen));
    // Plays a user who changes one setting and accepts: it writes the field, sets its flag and
    // returns true. The other fields keep the values the dialog was opened with.
    SetPrinterPropertiesDialog([&c](HWND, const AnsiString&, DEVMODE& M) {
      M.*c.Field = c.Chosen;
      M.dmFields |= c.Flag;
      return true;
    });
    DEVMODE mode{};
    // No input mode is passed, so the dialog starts from the printer's defaults. The 1 is IDOK,
    // the answer for an accepted dialog.
    ASSERT_EQ(DocumentProperties(nullptr, HANDLE(), c.Printer, &mode, nullptr,
                                 DM_IN_PROMPT | DM_OUT_BUFFER),
              1);
    EXPECT_EQ(mode.*c.Field, c.Kept);
    // The flag is expected even where the choice was refused and the field went back to the
    // printer's default.
    EXPECT_TRUE(mode.dmFields & c.Flag);
    auto options = Print(c.Printer, mode);
    // Absence is tested with count, since operator[] would insert an empty entry and blur missing
    // with empty. A present option is searched rather than compared, as media-col holds size and
    // source in one text.
    if (!c.Value) EXPECT_EQ(options.count(c.Option), 0u) << options[c.Option];
    else EXPECT_NE(options[c.Option].find(c.Value), std::string::npos) << options[c.Option];
  }
}

TEST_F(ChoiceToJob, TheDefaultModeIsThePrintersDefaults) {
  // The sides, colour and tray differ from those of SetUp, so values kept from an earlier read
  // would show.
  FBackend->Caps["Office"].DefaultSides = "two-sided-long-edge";
  FBackend->Caps["Office"].DefaultColorMode = "monochrome";
  FBackend->Caps["Office"].DefaultSource = "tray-2";
  FBackend->Caps["Office"].DefaultCopies = 2;
  detail::SetPrintBackend(FBackend); // the capabilities read anew
  DEVMODE mode{};
  // Without DM_IN_PROMPT no dialog takes part, and the mode is filled from the capabilities.
  ASSERT_EQ(DocumentProperties(nullptr, HANDLE(), "Office", &mode, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(mode.dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(mode.dmColor, DMCOLOR_MONOCHROME);
  EXPECT_EQ(mode.dmDefaultSource, DMBIN_LOWER);
  EXPECT_EQ(mode.dmCopies, 2);
  EXPECT_EQ(mode.dmPrintQuality, 600) << "the printer's resolution: its default quality";
  auto options = Print("Office", mode);
  EXPECT_EQ(options["sides"], "two-sided-long-edge");
  // 600 is a resolution, so the job names no quality and leaves it to the printer.
  EXPECT_EQ(options.count("print-quality"), 0u);
}

TEST_F(ChoiceToJob, AnUnknownOrUnreachablePrinterHasNoChoices) {
  TPrinterChoices choices;
  EXPECT_FALSE(GetPrinterChoices("Nowhere", choices));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // Narrow stays in List while Capabilities now returns false for it. This tells a known printer
  // that gives no answer from an unknown name, and the two have different error codes.
  FBackend->Caps.erase("Narrow");
  EXPECT_FALSE(GetPrinterChoices("Narrow", choices));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  // The recording backend looks capabilities up by exact name, so "office" has to be resolved to
  // the listed "Office" before the backend is asked.
  ASSERT_TRUE(GetPrinterChoices("office", choices)) << "names ignore case";
  EXPECT_EQ(ValuesOf(choices.Quality), (std::vector<short>{DMRES_DRAFT, DMRES_MEDIUM, DMRES_HIGH}));
}

// ---------------------------------------------------------------------------------------------
// The private IPP printer

class SettingsPrinter : public TIppPrinterSuite<SettingsPrinter> {
public:
  // The base template reads these through TSuite, so they must be public. ConfFile is made
  // absolute against the current directory, so the tests have to run from the suite's folder.
  static constexpr const char *PrinterName = "Duplex", *ConfFile = "data/settings.conf",
                              *QueueName = "Duplex";

protected:
  // The base class takes away the backend; the printer itself runs on for the suite's next test.
  void TearDown() override {
    SetPrinterPropertiesDialog(nullptr);
    TIppPrinterSuite::TearDown();
  }
};

// The expected values mirror data/settings.conf and have to change together with it.
TEST_F(SettingsPrinter, TheChoicesAreWhatThePrinterReports) {
  TPrinterChoices choices;
  ASSERT_TRUE(GetPrinterChoices("Duplex", choices));
  EXPECT_EQ(ValuesOf(choices.Duplex),
            (std::vector<short>{DMDUP_SIMPLEX, DMDUP_VERTICAL, DMDUP_HORIZONTAL}));
  EXPECT_EQ(choices.Duplex.Default, DMDUP_VERTICAL);
  EXPECT_EQ(ValuesOf(choices.Color), (std::vector<short>{DMCOLOR_MONOCHROME, DMCOLOR_COLOR}));
  EXPECT_EQ(choices.Color.Default, DMCOLOR_COLOR) << "automatic colour";
  EXPECT_EQ(ValuesOf(choices.Quality), (std::vector<short>{DMRES_DRAFT, DMRES_MEDIUM, DMRES_HIGH}));
  EXPECT_EQ(choices.Quality.Default, DMRES_HIGH);
  EXPECT_EQ(choices.Paper.Choices.size(), 4u);
  EXPECT_EQ(choices.Paper.Default, DMPAPER_A4);
  EXPECT_EQ(choices.Source.Choices.size(), 6u);
  EXPECT_EQ(choices.Source.Default, DMBIN_UPPER);
  EXPECT_EQ(choices.MaxCopies, 99);
  EXPECT_EQ(choices.DefaultCopies, 1);
}

TEST_F(SettingsPrinter, AJobCarriesEverySettingTheDialogChose) {
  // Each setting moves off the default found in the test above: long edge to short edge, colour to
  // monochrome, high to draft, A4 to A5, upper to lower tray, 1 copy to 3. A setting lost on the
  // way would reach the job as its default and fail a check below.
  SetPrinterPropertiesDialog([](HWND, const AnsiString& Printer, DEVMODE& M) {
    EXPECT_EQ(Printer, "Duplex");
    EXPECT_EQ(M.dmDuplex, DMDUP_VERTICAL) << "the printer's default";
    M.dmDuplex = DMDUP_HORIZONTAL;
    M.dmColor = DMCOLOR_MONOCHROME;
    M.dmPrintQuality = DMRES_DRAFT;
    M.dmPaperSize = DMPAPER_A5;
    M.dmDefaultSource = DMBIN_LOWER;
    M.dmCopies = 3;
    // The flags say which fields of a DEVMODE count, so each field changed above needs its bit.
    M.dmFields |=
        DM_DUPLEX | DM_COLOR | DM_PRINTQUALITY | DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_COPIES;
    return true;
  });
  DEVMODE mode{};
  ASSERT_EQ(
      DocumentProperties(nullptr, HANDLE(), "Duplex", &mode, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER),
      1);
  HDC dc = CreateDC("WINSPOOL", "Duplex", nullptr, &mode);
  ASSERT_TRUE(dc);
  DOCINFO di{sizeof(DOCINFO), "Ayarlar", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  TextOut(dc, 100, 100, "A5", 2);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0) << detail::LastPrintError();
  DeleteDC(dc);

  // Asks the printer itself, so the checks see what arrived there. The printer serves the whole
  // suite and its jobs come sorted by id, so back() is the newest.
  auto jobs = PrinterJobs(GPrinter->Uri());
  ASSERT_FALSE(jobs.empty());
  auto& job = jobs.back();
  EXPECT_EQ(job["job-name"], "Ayarlar");
  EXPECT_EQ(job["sides"], "two-sided-short-edge");
  EXPECT_EQ(job["print-color-mode"], "monochrome");
  // PrinterJobs lets libcups format the value, which writes the enum 3 as "draft"; the options
  // recorded in ChoiceToJob hold "3".
  EXPECT_EQ(job["print-quality"], "draft");
  EXPECT_EQ(job["copies"], "3");
  // media-col is a collection written as one text, so its members are looked for as substrings.
  EXPECT_NE(job["media-col"].find("media-size-name=iso_a5_148x210mm"), std::string::npos)
      << job["media-col"];
  EXPECT_NE(job["media-col"].find("media-source=tray-2"), std::string::npos) << job["media-col"];
}

} // namespace
