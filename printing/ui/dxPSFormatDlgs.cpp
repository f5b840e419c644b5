/*
 * Builds and runs two modal dialogs, one choosing date and time formats and one choosing a page
 * number format and starting page. Each Execute...Dialog function copies a data record into a
 * fresh form with Initialize, runs Execute, and writes the choices back only if that returns true.
 * Execute fills the controls, shows the form and reports true only for OK with a recorded change.
 * FFilling is shared by the filling code and the change handlers, so that values pushed into
 * controls are not taken for user input. RegisterFormatDialogs must run before the engine can
 * reach either dialog through its hooks.
 */
#include "printing/ui/dxPSFormatDlgs.h"

#include <algorithm>

#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"

IMPLEMENT_CLASS(TdxfmDateTimeFormats, TCustomdxPSForm)
IMPLEMENT_CLASS(TdxfmPageNumberFormat, TCustomdxPSForm)

RESOURCESTRING(sdxDateTimeFormatsCaption, "Date and Time")
RESOURCESTRING(sdxBtnDefault, "&Default...")
RESOURCESTRING(sdxAvailableDateFormats, "&Available Date Formats:")
RESOURCESTRING(sdxAvailableTimeFormats, "Available &Time Formats:")
RESOURCESTRING(sdxUpdateAutomatically, "&Update Automatically")
RESOURCESTRING(sdxDTFormatsChangeDefault,
               "Do you want to change the default date and time formats to match \"%s\"  - "
               "\"%s\" ?")
RESOURCESTRING(sdxPageNumberFormatCaption, "Page Number Format")
RESOURCESTRING(sdxNumberFormat, "Number &Format:")
RESOURCESTRING(sdxPageNumbering, "Page Numbering")
RESOURCESTRING(sdxContinueFromPrevSection, "&Continue from Previous Section")
RESOURCESTRING(sdxStartAt, "Start &At:")
RESOURCESTRING(sdxPNFormatsChangeDefault,
               "Do you want to change the default Page numbering format to match \"%s\" ?")

using dxpsdlg::Make;
using dxpsdlg::PlaceDialogButtons;

namespace {

// A label with its resource text, focusing Focus on its accelerator.
TLabel* MakeLabel(TWinControl* Parent, TComponent* Owner, const char* Name,
                  const TResStringRec* Text, int X, int Y, int W, TWinControl* Focus) {
  TLabel* l = dxpsdlg::MakeLabel(Parent, Owner, Name, LoadResString(Text), X, Y, W);
  // Headings such as lblPageNumbering pass nullptr, as they have no control to lead to.
  if (Focus) l->SetFocusControl(Focus);
  return l;
}

constexpr int ButtonHeight = 23;

} // namespace

// ---------------------------------------------------------------------------------------------
// Date and time formats

TdxfmDateTimeFormats::TdxfmDateTimeFormats(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  // The base constructor with the extra argument reads no stored description, so the controls must
  // all be created here in code.
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(282);
  SetClientHeight(337);
  SetCaption(LoadResString(&sdxDateTimeFormatsCaption));
  FDateFormats = std::make_unique<TStringList>();
  FTimeFormats = std::make_unique<TStringList>();

  gbxFormats = Make<TGroupBox>(this, this, "gbxFormats", 8, 6, 266, 290);
  gbxFormats->SetCaption("");
  // Each list is created before its label, because the label needs the list as its focus target.
  lbxDateFormats = Make<TListBox>(gbxFormats, this, "lbxDateFormats", 10, 34, 246, 122);
  lblAvailableDateFormats = MakeLabel(gbxFormats, this, "lblAvailableDateFormats",
                                      &sdxAvailableDateFormats, 10, 16, 246, lbxDateFormats);
  lbxTimeFormats = Make<TListBox>(gbxFormats, this, "lbxTimeFormats", 10, 182, 246, 70);
  lblAvailableTimeFormats = MakeLabel(gbxFormats, this, "lblAvailableTimeFormats",
                                      &sdxAvailableTimeFormats, 10, 164, 246, lbxTimeFormats);
  chbxAutoUpdate = Make<TCheckBox>(gbxFormats, this, "chbxAutoUpdate", 10, 262, 150, 17);
  chbxAutoUpdate->SetCaption(LoadResString(&sdxUpdateAutomatically));
  btnDefault = Make<TButton>(gbxFormats, this, "btnDefault", 170, 259, 86, ButtonHeight);
  btnDefault->SetCaption(LoadResString(&sdxBtnDefault));
  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, btnHelp);

  // Handlers are attached last, so nothing done to the controls above can run one on a half-built
  // form.
  lbxDateFormats->SetOnClick(MakeEvent<&TdxfmDateTimeFormats::DateClick>(this));
  lbxTimeFormats->SetOnClick(MakeEvent<&TdxfmDateTimeFormats::TimeClick>(this));
  lbxDateFormats->SetOnDblClick(MakeEvent<&TdxfmDateTimeFormats::ListDblClick>(this));
  lbxTimeFormats->SetOnDblClick(MakeEvent<&TdxfmDateTimeFormats::ListDblClick>(this));
  chbxAutoUpdate->SetOnClick(MakeEvent<&TdxfmDateTimeFormats::AutoUpdateClick>(this));
  btnDefault->SetOnClick(MakeEvent<&TdxfmDateTimeFormats::DefaultClick>(this));
  SetActiveControl(lbxDateFormats);
}

TdxfmDateTimeFormats::~TdxfmDateTimeFormats() = default;

void TdxfmDateTimeFormats::Initialize(const TdxDateTimeFormatDlgData& Data) {
  // The form works on its own copies of the lists, so the caller's are not touched while the
  // dialog is open. The indexes are taken unchecked here; ExecuteDateTimeFormatsDialog has already
  // tested them.
  FDateFormats->Assign(Data.DateFormats);
  FTimeFormats->Assign(Data.TimeFormats);
  FDateIndex = Data.DateFormatIndex;
  FTimeIndex = Data.TimeFormatIndex;
  FAutoUpdate = Data.AutoUpdateDateTime;
  FSetAsDefault = false;
  btnDefault->SetVisible(Data.ShowAsDefaultButton);
  if (Data.HelpContext != 0) SetHelpContext(Data.HelpContext);
  PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - 8, 306);
}

void TdxfmDateTimeFormats::Fill() {
  TdxPSLoadingScope filling(FFilling);
  // One reading of the clock serves both lists. Two readings around midnight could pair
  // yesterday's date with today's time.
  const TDateTime now = Now();
  lbxDateFormats->Items()->Clear();
  FormatDates(FDateFormats.get(), lbxDateFormats->Items(), now);
  lbxTimeFormats->Items()->Clear();
  FormatTimes(FTimeFormats.get(), lbxTimeFormats->Items(), now);
  // The format index is used directly as a row number, so the lists must show their lines in the
  // order of the format strings and must not be sorted.
  if (lbxDateFormats->Items()->Count() > 0) lbxDateFormats->SetItemIndex(FDateIndex);
  if (lbxTimeFormats->Items()->Count() > 0) lbxTimeFormats->SetItemIndex(FTimeIndex);
  chbxAutoUpdate->SetChecked(FAutoUpdate);
  UpdateDefaultButton();
}

bool TdxfmDateTimeFormats::Execute() {
  Fill();
  // The flag is cleared after filling, so only what happens while the dialog is open counts. OK
  // without a change returns false, just as Cancel does, and the caller's record stays as it was.
  FModified = false;
  return ShowModal() == mrOk && FModified;
}

void TdxfmDateTimeFormats::UpdateDefaultButton() {
  // The question in DefaultClick quotes one line from each list, so both need a selected row
  // before the button may be used.
  btnDefault->SetEnabled(lbxDateFormats->ItemIndex() >= 0 && lbxTimeFormats->ItemIndex() >= 0);
}

void TdxfmDateTimeFormats::SetModified() {
  FModified = true;
  UpdateDefaultButton();
}

void TdxfmDateTimeFormats::DateClick(TObject*) {
  // Selecting rows in Fill may raise this event; without the test the form would count as modified
  // before the user did anything.
  if (FFilling) return;
  FDateIndex = lbxDateFormats->ItemIndex();
  SetModified();
}

void TdxfmDateTimeFormats::TimeClick(TObject*) {
  if (FFilling) return;
  FTimeIndex = lbxTimeFormats->ItemIndex();
  SetModified();
}

// Only closes the dialog. The chosen row is recorded by DateClick or TimeClick, and Execute still
// returns false if no handler has set FModified.
void TdxfmDateTimeFormats::ListDblClick(TObject*) { SetModalResult(mrOk); }

void TdxfmDateTimeFormats::AutoUpdateClick(TObject*) {
  if (FFilling) return;
  FAutoUpdate = chbxAutoUpdate->Checked();
  SetModified();
}

void TdxfmDateTimeFormats::DefaultClick(TObject*) {
  try {
    const AnsiString date = lbxDateFormats->ItemText(lbxDateFormats->ItemIndex());
    const AnsiString time = lbxTimeFormats->ItemText(lbxTimeFormats->ItemIndex());
    if (MessageQuestion(Format(LoadResString(&sdxDTFormatsChangeDefault), {date, time}))) {
      // Nothing is changed here: the wish is passed on in SetDateTimeFormatAsDefault, and only if
      // the dialog ends with OK. Setting FModified makes Execute report it even when no other
      // choice changed.
      FSetAsDefault = true;
      FModified = true;
    }
  } catch (const Exception& E) {
    Application->ShowException(E);
  }
}

bool ExecuteDateTimeFormatsDialog(TdxDateTimeFormatDlgData& Data) {
  if (!Data.DateFormats || !Data.TimeFormats) return false;
  // An empty list is refused as well: with index 0 and a count of 0, the test 0 >= 0 returns
  // false. Past these checks both indexes name an existing row.
  if (Data.DateFormatIndex < 0 || Data.DateFormatIndex >= Data.DateFormats->Count()) return false;
  if (Data.TimeFormatIndex < 0 || Data.TimeFormatIndex >= Data.TimeFormats->Count()) return false;
  // The form has no owner component, so the unique_ptr alone destroys it, on the early return too.
  std::unique_ptr<TdxfmDateTimeFormats> form(NewForm<TdxfmDateTimeFormats>(nullptr));
  form->Initialize(Data);
  if (!form->Execute()) return false;
  Data.DateFormatIndex = form->DateFormatIndex();
  Data.TimeFormatIndex = form->TimeFormatIndex();
  Data.AutoUpdateDateTime = form->AutoUpdate();
  Data.SetDateTimeFormatAsDefault = form->SetAsDefault();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Page-number format

TdxfmPageNumberFormat::TdxfmPageNumberFormat(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(247);
  SetClientHeight(209);
  SetCaption(LoadResString(&sdxPageNumberFormatCaption));
  FFormats = std::make_unique<TStringList>();

  cbxPageNumberingFormat = Make<TComboBox>(this, this, "cbxPageNumberingFormat", 98, 10, 141, 21);
  cbxPageNumberingFormat->SetStyle(csDropDownList);
  lblPageNumberFormat = MakeLabel(this, this, "lblPageNumberFormat", &sdxNumberFormat, 8, 14, 88,
                                  cbxPageNumberingFormat);
  btnDefault = Make<TButton>(this, this, "btnDefault", 153, 40, 86, ButtonHeight);
  btnDefault->SetCaption(LoadResString(&sdxBtnDefault));
  lblPageNumbering =
      MakeLabel(this, this, "lblPageNumbering", &sdxPageNumbering, 8, 76, 84, nullptr);
  bvlPageNumbering = Make<TBevel>(this, this, "bvlPageNumbering", 94, 82, 145, 2);
  bvlPageNumbering->SetShape(bsTopLine);
  rbtnContinueFromPrevSection =
      Make<TRadioButton>(this, this, "rbtnContinueFromPrevSection", 16, 98, 223, 17);
  rbtnContinueFromPrevSection->SetCaption(LoadResString(&sdxContinueFromPrevSection));
  rbtnStartAt = Make<TRadioButton>(this, this, "rbtnStartAt", 16, 128, 76, 17);
  rbtnStartAt->SetCaption(LoadResString(&sdxStartAt));
  // The value box sits where the stored form keeps its place-holder, right after its radio
  // button in the tab order.
  sedStartAt = Make<TdxPSValueEdit>(this, this, "sedStartAt", 98, 126, 84, 21);
  sedStartAt->SetValueType(svtInteger);
  sedStartAt->SetMinValue(1);
  sedStartAt->SetMaxValue(10000);
  sedStartAt->SetValue(1);
  sedStartAt->SetTabOrder(rbtnStartAt->TabOrder() + 1);
  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, btnHelp);

  // Attached only now, because the SetValue(1) above could otherwise reach StartAtChange and mark
  // the form as modified.
  cbxPageNumberingFormat->SetOnChange(MakeEvent<&TdxfmPageNumberFormat::FormatChange>(this));
  lblPageNumberFormat->SetOnClick(MakeEvent<&TdxfmPageNumberFormat::FormatLabelClick>(this));
  sedStartAt->SetOnChange(MakeEvent<&TdxfmPageNumberFormat::StartAtChange>(this));
  sedStartAt->SetOnExit(MakeEvent<&TdxfmPageNumberFormat::StartAtExit>(this));
  rbtnStartAt->SetOnClick(MakeEvent<&TdxfmPageNumberFormat::StartAtClick>(this));
  rbtnContinueFromPrevSection->SetOnClick(MakeEvent<&TdxfmPageNumberFormat::ContinueClick>(this));
  btnDefault->SetOnClick(MakeEvent<&TdxfmPageNumberFormat::DefaultClick>(this));
}

TdxfmPageNumberFormat::~TdxfmPageNumberFormat() = default;

void TdxfmPageNumberFormat::Initialize(const TdxPageNumberFormatDlgData& Data) {
  // Copies the record into the form's fields; the controls get these values later, in Fill.
  FFormats->Assign(Data.PageNumberFormats);
  FFormat = Data.PageNumberFormat;
  FCanContinue = Data.ContinuousIndexesAvailable;
  FContinue = Data.ContinuousPageIndexes;
  FStartIndex = Data.StartPageIndex;
  FSetAsDefault = false;
  btnDefault->SetVisible(Data.ShowAsDefaultButton);
  if (Data.HelpContext != 0) SetHelpContext(Data.HelpContext);
  PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - 8, 178);
}

void TdxfmPageNumberFormat::Fill() {
  TdxPSLoadingScope filling(FFilling);
  cbxPageNumberingFormat->Items()->Assign(FFormats.get());
  cbxPageNumberingFormat->SetItemIndex(FFormat);
  rbtnContinueFromPrevSection->SetEnabled(FCanContinue);
  const bool continuing = FCanContinue && FContinue;
  rbtnContinueFromPrevSection->SetChecked(continuing);
  rbtnStartAt->SetChecked(!continuing);
  // The row number doubles as the number style, so the format list must follow the order of
  // TdxIntValueType. Clamping keeps the cast within the enumeration: -1 gives style 0, and a row
  // past the last style gives ivtCapitalRoman.
  sedStartAt->SetIntValueType(TdxIntValueType(std::clamp(FFormat, 0, int(ivtCapitalRoman))));
  // The box is blank while numbering continues, since no starting number applies then.
  if (continuing) sedStartAt->SetText("");
  else sedStartAt->SetAsInteger(FStartIndex);
}

bool TdxfmPageNumberFormat::Execute() {
  Fill();
  FModified = false;
  const bool confirmed = ShowModal() == mrOk;
  // A number typed and confirmed with Enter never left the box: it is taken here.
  if (confirmed && !FContinue) FStartIndex = sedStartAt->AsInteger();
  // A cancelled dialog gives false whatever was changed, so FStartIndex and the other fields are
  // then not read by the caller.
  return confirmed && FModified;
}

void TdxfmPageNumberFormat::SetModified() { FModified = true; }

void TdxfmPageNumberFormat::SetContinuePageIndexes(bool Value) {
  // Choosing the current mode again must not touch the box: with 7 typed under "Start At", another
  // click on that button keeps the 7 instead of resetting it to 1.
  if (FContinue == Value) return;
  FContinue = Value;
  // Writing to the box may raise StartAtChange. Unguarded, blanking it for continued numbering
  // would look like typing and switch FContinue straight back to false.
  TdxPSLoadingScope filling(FFilling);
  rbtnContinueFromPrevSection->SetChecked(Value);
  rbtnStartAt->SetChecked(!Value);
  if (Value) sedStartAt->SetText("");
  else sedStartAt->SetAsInteger(1);
}

void TdxfmPageNumberFormat::FormatChange(TObject*) {
  if (FFilling) return;
  FFormat = cbxPageNumberingFormat->ItemIndex();
  {
    // The box keeps its number and writes it in the new style.
    TdxPSLoadingScope filling(FFilling);
    // With no row selected the index is -1 and the box keeps its previous style. Only the upper
    // end needs limiting here, as negative values are already excluded.
    if (FFormat >= 0)
      sedStartAt->SetIntValueType(TdxIntValueType(std::min(FFormat, int(ivtCapitalRoman))));
  }
  SetModified();
}

void TdxfmPageNumberFormat::StartAtChange(TObject*) {
  if (FFilling) return;
  // Typing into the box chooses "Start At"; the box keeps what was typed.
  if (FContinue) {
    // The mode is switched by hand instead of through SetContinuePageIndexes, which would replace
    // the text just typed with 1.
    FContinue = false;
    TdxPSLoadingScope filling(FFilling);
    rbtnStartAt->SetChecked(true);
    rbtnContinueFromPrevSection->SetChecked(false);
  }
  // FStartIndex is not read here, since the number may be half typed; StartAtExit or Execute takes
  // it.
  SetModified();
}

void TdxfmPageNumberFormat::StartAtExit(TObject*) {
  if (FFilling) return;
  // While continuing, the box is blank and its value means nothing, so the earlier FStartIndex is
  // kept.
  if (!FContinue) FStartIndex = sedStartAt->AsInteger();
}

void TdxfmPageNumberFormat::StartAtClick(TObject*) {
  if (FFilling) return;
  // The mode must change before the number is read, because the change fills the box. Coming from
  // continued numbering the box becomes 1 and FStartIndex follows; if "Start At" was already
  // chosen with 7 in the box, the 7 is read back.
  SetContinuePageIndexes(false);
  // Focusing a control that is hidden or disabled raises an error in this kind of form library,
  // hence the test.
  if (sedStartAt->CanFocus()) sedStartAt->SetFocus();
  FStartIndex = sedStartAt->AsInteger();
  SetModified();
}

void TdxfmPageNumberFormat::ContinueClick(TObject*) {
  if (FFilling) return;
  // Blanks the box but leaves FStartIndex alone, so the caller gets the last number back together
  // with ContinuousPageIndexes set.
  SetContinuePageIndexes(true);
  SetModified();
}

void TdxfmPageNumberFormat::DefaultClick(TObject*) {
  try {
    const int i = cbxPageNumberingFormat->ItemIndex();
    // Without a selection the question quotes an empty text instead of asking the list for row -1.
    const AnsiString line = i >= 0 ? cbxPageNumberingFormat->Items()->Strings(i) : AnsiString();
    if (MessageQuestion(Format(LoadResString(&sdxPNFormatsChangeDefault), {line}))) {
      // As in the date dialog, this only records the wish; the caller acts on it after OK.
      FSetAsDefault = true;
      FModified = true;
    }
  } catch (const Exception& E) {
    Application->ShowException(E);
  }
}

void TdxfmPageNumberFormat::FormatLabelClick(TObject*) {
  // A click on the label opens the list as well as moving to it, so the box must be able to take
  // the focus first.
  if (!cbxPageNumberingFormat->CanFocus()) return;
  cbxPageNumberingFormat->SetFocus();
  cbxPageNumberingFormat->SetDroppedDown(true);
}

bool ExecutePageNumberFormatDialog(TdxPageNumberFormatDlgData& Data) {
  // The list is the one thing required, as Initialize copies it. The format index is not tested
  // here; Fill limits the number style derived from it.
  if (!Data.PageNumberFormats) return false;
  std::unique_ptr<TdxfmPageNumberFormat> form(NewForm<TdxfmPageNumberFormat>(nullptr));
  form->Initialize(Data);
  if (!form->Execute()) return false;
  // The fields are copied together after a successful run, so the record never holds a mix of old
  // and new choices from a cancelled dialog.
  Data.PageNumberFormat = form->PageNumberFormat();
  Data.ContinuousPageIndexes = form->ContinuePageIndexes();
  Data.StartPageIndex = form->StartPageIndex();
  Data.SetPageNumberFormatAsDefault = form->SetAsDefault();
  return true;
}

void RegisterFormatDialogs() {
  // The engine calls the dialogs through these function pointers and so needs no link to the form
  // classes. Registering twice just stores the same pointers again.
  dxPSDialogs().ExecuteDateTimeFormatsDialog = &ExecuteDateTimeFormatsDialog;
  dxPSDialogs().ExecutePageNumberFormatDialog = &ExecutePageNumberFormatDialog;
}
