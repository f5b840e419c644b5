// The printer's properties dialog: what each row offers for what a printer lists (greyed where
// there is nothing to choose), what a choice writes into the device mode (the field and its
// flag, nothing for a row left alone on a value of the mode's own), and the dialog reached
// through DocumentProperties once the printing dialogs are registered.

#include "printing/ui/dxPSPrinterProps.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPrnDlg.h"

namespace {

using TTexts = std::vector<std::string>;

detail::TPrinterMedium Medium(const char* Key, int Width, int Length) {
  return {Key, "", Width, Length, 500, 500, 500, 500};
}

// A printer offering every setting in several ways, defaults of its own.
detail::TPrinterCaps FullCaps() {
  detail::TPrinterCaps c;
  c.Media = {Medium("iso_a4_210x297mm", 21000, 29700), Medium("na_letter_8.5x11in", 21590, 27940),
             Medium("iso_a5_148x210mm", 14800, 21000),
             Medium("custom_card_100x150mm", 10000, 15000)};
  c.DefaultMedium = "iso_a4_210x297mm";
  c.Sources = {"auto", "manual", "tray-1", "tray-2", "by-pass-tray"};
  c.DefaultSource = "tray-1";
  c.MaxCopies = 99;
  c.Sides = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
  c.DefaultSides = "two-sided-long-edge";
  c.ColorModes = {"monochrome", "color"};
  c.DefaultColorMode = "color";
  c.Qualities = {3, 4, 5};
  c.DefaultQuality = 4;
  return c;
}

// A printer offering each setting in one way at most: A4 from one tray, one side, monochrome,
// one copy, no qualities.
detail::TPrinterCaps NarrowCaps() {
  detail::TPrinterCaps c;
  c.Media = {Medium("iso_a4_210x297mm", 21000, 29700)};
  c.DefaultMedium = "iso_a4_210x297mm";
  c.Sources = {"auto"};
  c.Sides = {"one-sided"};
  c.ColorModes = {"monochrome"};
  return c;
}

class TTwoPrinters : public detail::TPrintBackend {
public:
  std::vector<detail::TPrinterRecord> Printers() override {
    std::vector<detail::TPrinterRecord> list(2);
    list[0].Name = "Full";
    list[0].Uri = "ipp://print.example/full";
    list[0].IsDefault = true;
    list[1].Name = "Narrow";
    list[1].Uri = "ipp://print.example/narrow";
    return list;
  }
  bool Capabilities(const std::string& Printer, detail::TPrinterCaps& Caps) override {
    Caps = Printer == "Full" ? FullCaps() : NarrowCaps();
    return true;
  }
  int Submit(const detail::TPrintJob&) override { return 1; }
};

TTexts Items(TComboBox* Combo) {
  TTexts items;
  for (int i = 0; i < Combo->Items()->Count(); ++i) items.push_back((*Combo->Items())[i]);
  return items;
}

class PrinterPropertiesTest : public PSControlsTest {
protected:
  // The dialog for Caps on the printer's default device mode changed by Change.
  void Open(const detail::TPrinterCaps& Caps, void (*Change)(DEVMODE&) = nullptr) {
    detail::TPrinterRecord printer;
    printer.Name = "Office";
    detail::DefaultMode(printer, Caps, FMode);
    if (Change) Change(FMode);
    FForm.reset(NewForm<TdxfmPrinterProperties>(nullptr));
    FForm->Initialize("Office", detail::ChoicesOf(Caps), FMode);
  }
  std::unique_ptr<TdxfmPrinterProperties> FForm;
  DEVMODE FMode{};
};

TEST_F(PrinterPropertiesTest, EachRowOffersWhatThePrinterListsGreyedWithoutAChoice) {
  // The rows top to bottom.
  const struct {
    TLabel* TdxfmPrinterProperties::*Label;
    TComboBox* TdxfmPrinterProperties::*Combo;
  } rows[] = {
      {&TdxfmPrinterProperties::lblPaperSize, &TdxfmPrinterProperties::cbxPaperSize},
      {&TdxfmPrinterProperties::lblPaperSource, &TdxfmPrinterProperties::cbxPaperSource},
      {&TdxfmPrinterProperties::lblSides, &TdxfmPrinterProperties::cbxSides},
      {&TdxfmPrinterProperties::lblColor, &TdxfmPrinterProperties::cbxColor},
      {&TdxfmPrinterProperties::lblQuality, &TdxfmPrinterProperties::cbxQuality},
  };
  struct TRowOffer {
    TTexts Items;
    const char* Shown;
  };
  const struct {
    const char* Printer;
    detail::TPrinterCaps Caps;
    TRowOffer Rows[5];
    bool Enabled; // every row and the copies
  } cases[] = {
      {"full",
       FullCaps(),
       {{{"A4", "Letter", "A5", "Card 100 x 150 mm"}, "A4"},
        {{"Automatically Select", "Manual Feed", "Tray 1", "Tray 2", "By pass tray"}, "Tray 1"},
        {{"One-sided", "Two-sided (long edge)", "Two-sided (short edge)"}, "Two-sided (long edge)"},
        {{"Black and white", "Color"}, "Color"},
        // The device mode holds the printer's resolution: the printer's default quality shows.
        {{"Draft", "Normal", "High"}, "Normal"}},
       true},
      {"narrow",
       NarrowCaps(),
       {{{"A4"}, "A4"},
        {{"Automatically Select"}, "Automatically Select"},
        {{"One-sided"}, "One-sided"},
        {{"Black and white"}, "Black and white"},
        {{"Not available"}, "Not available"}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Printer);
    Open(c.Caps);
    EXPECT_EQ(FForm->Caption(), "Office Properties");
    for (size_t i = 0; i < std::size(rows); ++i) {
      TComboBox* combo = FForm.get()->*rows[i].Combo;
      SCOPED_TRACE(combo->Name());
      EXPECT_EQ(Items(combo), c.Rows[i].Items);
      EXPECT_EQ(combo->Text(), c.Rows[i].Shown);
      EXPECT_EQ(combo->Enabled(), c.Enabled);
      EXPECT_EQ((FForm.get()->*rows[i].Label)->Enabled(), c.Enabled)
          << "a label greys with its row";
    }
    EXPECT_EQ(FForm->seCopies->Enabled(), c.Enabled);
    EXPECT_EQ(FForm->lblCopies->Enabled(), c.Enabled);
  }
}

TEST_F(PrinterPropertiesTest, AChoiceWritesItsFieldWithItsFlag) {
  const struct {
    TComboBox* TdxfmPrinterProperties::*Combo;
    int Item;
    short DEVMODE::*Field;
    DWORD Flag;
    short Value;
  } cases[] = {
      {&TdxfmPrinterProperties::cbxSides, 2, &DEVMODE::dmDuplex, DM_DUPLEX, DMDUP_HORIZONTAL},
      {&TdxfmPrinterProperties::cbxSides, 0, &DEVMODE::dmDuplex, DM_DUPLEX, DMDUP_SIMPLEX},
      {&TdxfmPrinterProperties::cbxColor, 0, &DEVMODE::dmColor, DM_COLOR, DMCOLOR_MONOCHROME},
      {&TdxfmPrinterProperties::cbxQuality, 0, &DEVMODE::dmPrintQuality, DM_PRINTQUALITY,
       DMRES_DRAFT},
      {&TdxfmPrinterProperties::cbxQuality, 2, &DEVMODE::dmPrintQuality, DM_PRINTQUALITY,
       DMRES_HIGH},
      {&TdxfmPrinterProperties::cbxPaperSize, 2, &DEVMODE::dmPaperSize, DM_PAPERSIZE, DMPAPER_A5},
      {&TdxfmPrinterProperties::cbxPaperSource, 3, &DEVMODE::dmDefaultSource, DM_DEFAULTSOURCE,
       DMBIN_LOWER},
  };
  // A device mode with a paper size of its own and the printer's resolution, no fields named.
  auto ownPaper = [](DEVMODE& M) {
    M.dmFields = 0;
    M.dmPaperSize = DMPAPER_USER;
    M.dmPaperWidth = 1200;
    M.dmPaperLength = 1800;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Flag) + " item " + std::to_string(c.Item));
    Open(FullCaps(), ownPaper);
    (FForm.get()->*c.Combo)->SetItemIndex(c.Item);
    EXPECT_EQ(FForm->ChosenValue(FForm.get()->*c.Combo), c.Value);
    DEVMODE m = FMode;
    FForm->ApplyTo(m);
    EXPECT_EQ(m.*c.Field, c.Value);
    EXPECT_TRUE(m.dmFields & c.Flag);
    // The rows left alone on a value of the mode's own keep it and name no field.
    if (c.Flag != DM_PAPERSIZE) {
      EXPECT_EQ(m.dmPaperSize, DMPAPER_USER);
      EXPECT_FALSE(m.dmFields & DM_PAPERSIZE);
    }
    if (c.Flag != DM_PRINTQUALITY) {
      EXPECT_EQ(m.dmPrintQuality, 600);
      EXPECT_FALSE(m.dmFields & DM_PRINTQUALITY);
    }
    EXPECT_EQ(m.dmPaperWidth, 1200);
  }
  // Copies within the printer's maximum.
  Open(FullCaps());
  FForm->seCopies->SetAsInteger(5);
  DEVMODE m = FMode;
  FForm->ApplyTo(m);
  EXPECT_EQ(m.dmCopies, 5);
  EXPECT_TRUE(m.dmFields & DM_COPIES);
  EXPECT_EQ(FForm->seCopies->MaxValue(), 99);
}

TEST_F(PrinterPropertiesTest, DocumentPropertiesShowsTheRegisteredDialog) {
  detail::SetPrintBackend(std::make_shared<TTwoPrinters>());
  TScopeExit restore([] {
    SetPrinterPropertiesDialog(nullptr);
    detail::SetPrintBackend(nullptr);
  });
  RegisterPrintDialog();
  using S = TDialogSteps<TdxfmPrinterProperties>;
  S steps;
  DEVMODE out{};
  // OK: the choice comes back in the device mode.
  steps.Set({S::Do([](TdxfmPrinterProperties* f) {
               EXPECT_EQ(f->Caption(), "Full Properties");
               EXPECT_TRUE(f->cbxPaperSize->Focused()) << "the first row takes the focus";
               f->cbxSides->SetItemIndex(2);
               f->cbxQuality->SetItemIndex(0);
             }),
             S::Click(&TdxfmPrinterProperties::btnOK)});
  EXPECT_EQ(
      DocumentProperties(nullptr, HANDLE(), "Full", &out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER),
      1);
  EXPECT_TRUE(steps.AllRan());
  EXPECT_EQ(out.dmDuplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(out.dmPrintQuality, DMRES_DRAFT);
  // Cancel: the caller's buffer as it was.
  const DEVMODE before = out;
  steps.Set({S::Do([](TdxfmPrinterProperties* f) {
               EXPECT_EQ(f->cbxSides->ItemIndex(), 2) << "the mode handed in shows";
               f->cbxSides->SetItemIndex(0);
             }),
             S::Click(&TdxfmPrinterProperties::btnCancel)});
  EXPECT_EQ(DocumentProperties(nullptr, HANDLE(), "Full", &out, &out,
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            2);
  EXPECT_TRUE(steps.AllRan());
  EXPECT_EQ(out.dmDuplex, before.dmDuplex);
  // The narrow printer: only copies could change, and there is one.
  steps.Set({S::Do([](TdxfmPrinterProperties* f) {
               EXPECT_TRUE(f->btnOK->Focused()) << "nothing to choose";
             }),
             S::Click(&TdxfmPrinterProperties::btnOK)});
  EXPECT_EQ(
      DocumentProperties(nullptr, HANDLE(), "Narrow", &out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER),
      1);
  EXPECT_EQ(out.dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(out.dmColor, DMCOLOR_MONOCHROME);
}

} // namespace
