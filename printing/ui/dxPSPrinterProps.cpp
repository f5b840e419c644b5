/*
 * Shows a printer's settings in a modal form and writes the chosen ones back into a DEVMODE.
 * ExecutePrinterPropertiesDialog reads the printer's choices, has Initialize fill the form, runs
 * the modal loop and calls ApplyTo only after OK, so a cancelled dialog leaves the caller's Mode
 * as it was. The constructor builds one TRow per combo in FRows, and loading, lookup and writing
 * back loop over these rows; the copies box is handled apart. Initialize must run before Execute,
 * because the combos have no items until then.
 */
#include "printing/ui/dxPSPrinterProps.h"

#include <algorithm>
#include <initializer_list>

#include "platform/forms/StdCtrls.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"

IMPLEMENT_CLASS(TdxfmPrinterProperties, TCustomdxPSForm)

RESOURCESTRING(sdxPrinterPropsCaption, "%s Properties")
RESOURCESTRING(sdxPrinterPropsPaperSize, "Si&ze:")
RESOURCESTRING(sdxPrinterPropsPaperSource, "&Source:")
RESOURCESTRING(sdxPrinterPropsPrintingGroup, " Printing ")
RESOURCESTRING(sdxPrinterPropsSides, "Si&des:")
RESOURCESTRING(sdxPrinterPropsColor, "Co&lor:")
RESOURCESTRING(sdxPrinterPropsQuality, "&Quality:")
RESOURCESTRING(sdxPrinterPropsCopies, "&Copies:")
RESOURCESTRING(sdxPrinterPropsOneSided, "One-sided")
RESOURCESTRING(sdxPrinterPropsTwoSidedLongEdge, "Two-sided (long edge)")
RESOURCESTRING(sdxPrinterPropsTwoSidedShortEdge, "Two-sided (short edge)")
RESOURCESTRING(sdxPrinterPropsMonochrome, "Black and white")
RESOURCESTRING(sdxPrinterPropsColorPrinting, "Color")
RESOURCESTRING(sdxPrinterPropsQualityDraft, "Draft")
RESOURCESTRING(sdxPrinterPropsQualityNormal, "Normal")
RESOURCESTRING(sdxPrinterPropsQualityHigh, "High")
RESOURCESTRING(sdxPrinterPropsSettingNotAvailable, "Not available")

using dxpsdlg::Make;

namespace {

constexpr int Margin = 8, GroupWidth = 304, LabelLeft = 10, LabelWidth = 70, FieldLeft = 86,
              FieldWidth = GroupWidth - FieldLeft - 10, RowTop = 20, RowStep = 28, EditHeight = 21,
              GroupPadding = 12, CopiesWidth = 64;

// Height of a group box with the given rows: two give 20 + 28 + 21 + 12 = 81, four give 137.
constexpr int GroupHeight(int Rows) {
  return RowTop + (Rows - 1) * RowStep + EditHeight + GroupPadding;
}

// The texts of the settings the printer does not name.
const TResStringRec* TextOfValue(DWORD Flag, short Value) {
  static const struct {
    DWORD Flag;
    short Value;
    const TResStringRec* Text;
  } Texts[] = {
      {DM_DUPLEX, DMDUP_SIMPLEX, &sdxPrinterPropsOneSided},
      {DM_DUPLEX, DMDUP_VERTICAL, &sdxPrinterPropsTwoSidedLongEdge},
      {DM_DUPLEX, DMDUP_HORIZONTAL, &sdxPrinterPropsTwoSidedShortEdge},
      {DM_COLOR, DMCOLOR_MONOCHROME, &sdxPrinterPropsMonochrome},
      {DM_COLOR, DMCOLOR_COLOR, &sdxPrinterPropsColorPrinting},
      {DM_PRINTQUALITY, DMRES_DRAFT, &sdxPrinterPropsQualityDraft},
      {DM_PRINTQUALITY, DMRES_MEDIUM, &sdxPrinterPropsQualityNormal},
      {DM_PRINTQUALITY, DMRES_HIGH, &sdxPrinterPropsQualityHigh},
  };
  // Flag is part of the key because the same number occurs in different fields: 1 is both
  // DMDUP_SIMPLEX and DMCOLOR_MONOCHROME. A null result makes LoadRow use the name the printer
  // gives.
  for (const auto& t : Texts)
    if (t.Flag == Flag && t.Value == Value) return t.Text;
  return nullptr;
}

} // namespace

// One setting: its label and combo, the DEVMODE field it writes, the values behind the items,
// the item shown first and whether that was the device mode's own value.
struct TdxfmPrinterProperties::TRow {
  TLabel* Label = nullptr;
  TComboBox* Combo = nullptr;
  DWORD Flag = 0;
  // A pointer to member, so that LoadRow and ApplyTo handle every row's field with the same code.
  short DEVMODE::*Field = nullptr;
  // Parallel to the combo's items: item i stands for Values[i]. It is empty when the combo holds
  // only the "Not available" text.
  std::vector<short> Values;
  int Shown = -1;
  bool ShowsMode = false;
};

TdxfmPrinterProperties::TdxfmPrinterProperties(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(2 * Margin + GroupWidth);
  // The paper group ends at 6 + 81 = 87, the printing group runs from 93 to 230 and the buttons
  // sit at 240, which makes the client height 271. The fourth printing row is the copies box.
  const int paperHeight = GroupHeight(2), printingHeight = GroupHeight(4);
  const int printingTop = 6 + paperHeight + 6, buttonsTop = printingTop + printingHeight + 10;
  SetClientHeight(buttonsTop + 23 + Margin);

  gbxPaper = Make<TGroupBox>(this, this, "gbxPaper", Margin, 6, GroupWidth, paperHeight);
  gbxPaper->SetCaption(LoadResString(&sdxPaper));
  gbxPrinting =
      Make<TGroupBox>(this, this, "gbxPrinting", Margin, printingTop, GroupWidth, printingHeight);
  gbxPrinting->SetCaption(LoadResString(&sdxPrinterPropsPrintingGroup));

  // The rows in tab order, each a label aligned with its field.
  struct {
    TGroupBox* Group;
    int Row;
    // References to the form's own pointers, so creating a control through the table also sets
    // members such as lblPaperSize and cbxPaperSize.
    TLabel*& Label;
    TComboBox*& Combo;
    const char *LabelName, *ComboName;
    const TResStringRec* Text;
    DWORD Flag;
    short DEVMODE::*Field;
  } rows[] = {
      {gbxPaper, 0, lblPaperSize, cbxPaperSize, "lblPaperSize", "cbxPaperSize",
       &sdxPrinterPropsPaperSize, DM_PAPERSIZE, &DEVMODE::dmPaperSize},
      {gbxPaper, 1, lblPaperSource, cbxPaperSource, "lblPaperSource", "cbxPaperSource",
       &sdxPrinterPropsPaperSource, DM_DEFAULTSOURCE, &DEVMODE::dmDefaultSource},
      {gbxPrinting, 0, lblSides, cbxSides, "lblSides", "cbxSides", &sdxPrinterPropsSides, DM_DUPLEX,
       &DEVMODE::dmDuplex},
      {gbxPrinting, 1, lblColor, cbxColor, "lblColor", "cbxColor", &sdxPrinterPropsColor, DM_COLOR,
       &DEVMODE::dmColor},
      {gbxPrinting, 2, lblQuality, cbxQuality, "lblQuality", "cbxQuality", &sdxPrinterPropsQuality,
       DM_PRINTQUALITY, &DEVMODE::dmPrintQuality},
  };
  for (auto& r : rows) {
    const int top = RowTop + r.Row * RowStep;
    r.Combo = Make<TComboBox>(r.Group, this, r.ComboName, FieldLeft, top, FieldWidth, EditHeight);
    r.Combo->SetStyle(csDropDownList);
    r.Label = dxpsdlg::MakeLabel(r.Group, this, r.LabelName, LoadResString(r.Text), LabelLeft,
                                 top + 4, LabelWidth);
    r.Label->SetFocusControl(r.Combo);
    TRow row;
    row.Label = r.Label;
    row.Combo = r.Combo;
    row.Flag = r.Flag;
    row.Field = r.Field;
    // FRows keeps the order of the table, and Initialize relies on it to pair each row with its
    // setting.
    FRows.push_back(row);
  }
  const int copiesTop = RowTop + 3 * RowStep;
  seCopies = Make<TdxPSSpinEdit>(gbxPrinting, this, "seCopies", FieldLeft, copiesTop, CopiesWidth,
                                 EditHeight);
  seCopies->SetValueType(svtInteger);
  seCopies->SetFlat(false);
  lblCopies =
      dxpsdlg::MakeLabel(gbxPrinting, this, "lblCopies", LoadResString(&sdxPrinterPropsCopies),
                         LabelLeft, copiesTop + 4, LabelWidth);
  lblCopies->SetFocusControl(seCopies);

  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, btnHelp);
  dxpsdlg::PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - Margin, buttonsTop);
}

// Defined here, where TRow is complete, because destroying FRows needs the full type and the
// header only declares it.
TdxfmPrinterProperties::~TdxfmPrinterProperties() = default;

void TdxfmPrinterProperties::LoadRow(TRow& Row, const TPrinterSetting& Setting,
                                     const DEVMODE& Mode) {
  TStrings* items = Row.Combo->Items();
  items->Clear();
  Row.Values.clear();
  for (const TPrinterChoice& c : Setting.Choices) {
    const TResStringRec* text = TextOfValue(Row.Flag, c.Value);
    items->Add(text ? LoadResString(text) : c.Name);
    Row.Values.push_back(c.Value);
  }
  // The device mode's value when the printer offers it, else the printer's default.
  const auto at = [&Row](short Value) {
    auto it = std::find(Row.Values.begin(), Row.Values.end(), Value);
    return it == Row.Values.end() ? -1 : int(it - Row.Values.begin());
  };
  // Say the mode holds 600 for the quality and the printer lists -1, -3 and -4 with -3 as its
  // default: 600 is not found, so ShowsMode is false and Shown becomes 1.
  Row.Shown = at(Mode.*Row.Field);
  Row.ShowsMode = Row.Shown >= 0;
  if (!Row.ShowsMode) Row.Shown = at(Setting.Default);
  if (Row.Values.empty()) items->Add(LoadResString(&sdxPrinterPropsSettingNotAvailable));
  // With no values the only item is the placeholder at index 0. Otherwise a Shown of -1, when the
  // default is not listed either, leaves the combo without a selection.
  Row.Combo->SetItemIndex(Row.Values.empty() ? 0 : Row.Shown);
  // One way or none: nothing to choose.
  const bool choice = Row.Values.size() > 1;
  Row.Combo->SetEnabled(choice);
  Row.Label->SetEnabled(choice);
}

void TdxfmPrinterProperties::Initialize(const AnsiString& Printer, const TPrinterChoices& Choices,
                                        const DEVMODE& Mode) {
  SetCaption(Format(LoadResString(&sdxPrinterPropsCaption), {Printer}));
  // Must list the settings in the order in which the constructor filled FRows, one for each row,
  // since the loop pairs them by index; an extra row would read past this array.
  const TPrinterSetting* settings[] = {&Choices.Paper, &Choices.Source, &Choices.Duplex,
                                       &Choices.Color, &Choices.Quality};
  for (size_t i = 0; i < FRows.size(); ++i) LoadRow(FRows[i], *settings[i], Mode);
  seCopies->SetMinValue(1);
  seCopies->SetMaxValue(Choices.MaxCopies);
  // A mode with 0 copies shows 1, and one above the printer's limit shows the limit. std::clamp
  // needs MaxCopies to be at least 1.
  seCopies->SetAsInteger(std::clamp<int>(Mode.dmCopies, 1, Choices.MaxCopies));
  const bool copies = Choices.MaxCopies > 1;
  seCopies->SetEnabled(copies);
  lblCopies->SetEnabled(copies);
  // The first setting that can be changed takes the focus.
  for (TWinControl* c : std::initializer_list<TWinControl*>{cbxPaperSize, cbxPaperSource, cbxSides,
                                                            cbxColor, cbxQuality, seCopies, btnOK})
    if (c->Enabled()) {
      SetActiveControl(c);
      break;
    }
}

bool TdxfmPrinterProperties::Execute() { return ShowModal() == mrOk; }

const TdxfmPrinterProperties::TRow* TdxfmPrinterProperties::RowOf(const TComboBox* Combo) const {
  for (const TRow& r : FRows)
    if (r.Combo == Combo) return &r;
  return nullptr;
}

// Also gives 0 for a combo that is not one of the rows and for the "Not available" item, whose
// index 0 lies outside the empty Values.
short TdxfmPrinterProperties::ChosenValue(const TComboBox* Combo) const {
  const TRow* row = RowOf(Combo);
  if (!row) return 0;
  const int index = row->Combo->ItemIndex();
  return index >= 0 && index < int(row->Values.size()) ? row->Values[size_t(index)] : 0;
}

void TdxfmPrinterProperties::ApplyTo(DEVMODE& Mode) const {
  for (const TRow& r : FRows) {
    const int index = r.Combo->ItemIndex();
    // A row with no selection or with only the placeholder leaves its field and flag as they were.
    if (index < 0 || index >= int(r.Values.size())) continue;
    // A value of the device mode's own that the user left alone stays.
    if (index == r.Shown && !r.ShowsMode) continue;
    // The flag goes with the value, as dmFields tells which DEVMODE members are in use. In the
    // example of 600 in LoadRow, picking -4 overwrites the quality, while leaving -3 shown keeps
    // 600.
    Mode.*r.Field = r.Values[size_t(index)];
    Mode.dmFields |= r.Flag;
  }
  // Unlike the rows, the copies are written on every OK, held between 1 and the limit that
  // Initialize set.
  Mode.dmCopies = short(std::clamp<int>(seCopies->AsInteger(), 1, int(seCopies->MaxValue())));
  Mode.dmFields |= DM_COPIES;
}

bool ExecutePrinterPropertiesDialog(HWND, const AnsiString& Printer, DEVMODE& Mode) {
  TPrinterChoices choices;
  if (!GetPrinterChoices(Printer.c_str(), choices)) return false;
  std::unique_ptr<TdxfmPrinterProperties> form(NewForm<TdxfmPrinterProperties>(nullptr));
  form->Initialize(Printer, choices, Mode);
  if (!form->Execute()) return false;
  form->ApplyTo(Mode);
  return true;
}

void RegisterPrinterPropertiesDialog() {
  SetPrinterPropertiesDialog(&ExecutePrinterPropertiesDialog);
}
