/*
 * Edits the page settings of a print style through a modal form with tabs, and keeps the registry
 * that pairs style classes with their own options dialogs. Both entry points build a settings
 * record and pass it to RunPageSetupForm, which initializes a fresh form, runs it and assigns the
 * edited copy back after OK with a change. Handlers write many choices straight into the copy
 * FStyle, while margins stay in their spin edits until the form closes or the page turns. FLoading
 * and FCheckRunning keep values set by code from passing as user edits. Page lengths are
 * thousandths of the current unit, the preview's are tenths of a millimetre.
 */
#include "printing/ui/dxPgsDlg.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSPublishedEvents.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/engine/dxPrnPg.h"
#include "printing/ui/dxPSColorPalette.h"
#include "printing/ui/dxPSDlgBuilders.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"
#include "printing/ui/dxPreVw.h"

// The title is stored only when it is not the resource text.
BEGIN_PUBLISHED(TdxPageSetupDialog, TComponent)
  PUBLISH_PROPERTY_DEFAULT(ActivePageIndex, 0)
  PUBLISH_PROPERTY_DEFAULT(ButtonsEnabled, dxDefaultPageSetupDlgButtons())
  PUBLISH_PROPERTY_DEFAULT(ButtonsVisible, dxDefaultPageSetupDlgButtons())
  PUBLISH_PROPERTY_DEFAULT(HFMode, hfmThreeSections)
  PUBLISH_PROPERTY_DEFAULT(HelpContext, 0)
  PUBLISH_PROPERTY_DEFAULT(OptionsEnabled, dxAllPageSetupDlgOptions())
  PUBLISH_PROPERTY_DEFAULT(OptionsVisible, dxAllPageSetupDlgOptions())
  PUBLISH_PROPERTY(PrintStyle)
  PUBLISH_PROPERTY_STORED(Title, IsTitleStored)
  PUBLISH_EVENT_FIELD(OnClose)
  PUBLISH_EVENT_FIELD(OnCustomDrawPreview)
  PUBLISH_EVENT_FIELD(OnShow)
END_PUBLISHED(TdxPageSetupDialog, TComponent)
BEGIN_PUBLISHED(TdxfmPageSetupDialog, TCustomdxPSForm)
  PUBLISH_FIELD(edStyleName)
  PUBLISH_FIELD(btnOptions)
  PUBLISH_FIELD(btnPrint)
  PUBLISH_FIELD(btnPreview)
  PUBLISH_FIELD(btnOK)
  PUBLISH_FIELD(btnCancel)
  PUBLISH_FIELD(btnHelp)
  PUBLISH_FIELD(btnFix)
  PUBLISH_FIELD(btnRestoreOriginalMargins)
  PUBLISH_FIELD(pgctrlMain)
  PUBLISH_FIELD(tshPage)
  PUBLISH_FIELD(tshMargins)
  PUBLISH_FIELD(tshHeaderFooter)
  PUBLISH_FIELD(tshScaling)
  PUBLISH_FIELD(lbxPaperType)
  PUBLISH_FIELD(cbxPaperSource)
  PUBLISH_FIELD(rBtnPortrait)
  PUBLISH_FIELD(rBtnLandscape)
  PUBLISH_FIELD(rbtnDownThenOver)
  PUBLISH_FIELD(rbtnOverThenDown)
  PUBLISH_FIELD(rbtnAdjustTo)
  PUBLISH_FIELD(rbtnFitTo)
  PUBLISH_FIELD(pbxPageOrder)
  PUBLISH_FIELD(chbxShading)
  PUBLISH_FIELD(chbxCenterHorz)
  PUBLISH_FIELD(chbxCenterVert)
  PUBLISH_FIELD(chbxReverseOnEvenPages)
  PUBLISH_FIELD(gbxPaper)
  PUBLISH_FIELD(gbxOrientation)
  PUBLISH_FIELD(gbxPrintOrder)
  PUBLISH_FIELD(gbxShading)
  PUBLISH_FIELD(gbxMargins)
  PUBLISH_FIELD(gbxFunctions)
  PUBLISH_FIELD(gbxVertAlignment)
  PUBLISH_FIELD(tbPredefined)
  PUBLISH_FIELD(tbTAVert)
  PUBLISH_FIELD(btnHeaderFont)
  PUBLISH_FIELD(btnFooterFont)
  PUBLISH_FIELD(btnHeaderBackground)
  PUBLISH_FIELD(btnFooterBackground)
  PUBLISH_FIELD(edHeaderFontInfo)
  PUBLISH_FIELD(edFooterFontInfo)
  PUBLISH_FIELD(sePaperWidth)
  PUBLISH_FIELD(sePaperHeight)
  PUBLISH_FIELD(seScaleFactor)
  PUBLISH_FIELD(sePagesWide)
  PUBLISH_FIELD(sePagesTall)
  PUBLISH_FIELD(prvOrientation)
  PUBLISH_FIELD(prvMargins)
  PUBLISH_FIELD(wpMargins)
  PUBLISH_METHOD(StyleNameChange)
  PUBLISH_METHOD(StyleNameExit)
  PUBLISH_METHOD(OptionsClick)
  PUBLISH_METHOD(PageChanging)
  PUBLISH_METHOD(PageChange)
  PUBLISH_METHOD(PrintClick)
  PUBLISH_METHOD(PreviewClick)
  PUBLISH_METHOD(PaperClick)
  PUBLISH_METHOD(DrawPaperItem)
  PUBLISH_METHOD(ScaleEditChange)
  PUBLISH_METHOD(PaperSizeChanged)
  PUBLISH_METHOD(PaperSizeButton)
  PUBLISH_METHOD(PaperSourceChange)
  PUBLISH_METHOD(CalcPageCount)
  PUBLISH_METHOD(OrientationClick)
  PUBLISH_METHOD(RadioDblClick)
  PUBLISH_METHOD(PageOrderClick)
  PUBLISH_METHOD(PageOrderPaint)
  PUBLISH_METHOD(PageOrderDblClick)
  PUBLISH_METHOD(ShadingClick)
  PUBLISH_METHOD(MarginChange)
  PUBLISH_METHOD(MarginExit)
  PUBLISH_METHOD(MarginButton)
  PUBLISH_METHOD(FixClick)
  PUBLISH_METHOD(RestoreClick)
  PUBLISH_METHOD(CenterClick)
  PUBLISH_METHOD(DrawSample)
  PUBLISH_METHOD(AfterDragMargin)
  PUBLISH_METHOD(FontClick)
  PUBLISH_METHOD(BackgroundClick)
  PUBLISH_METHOD(MemoChange)
  PUBLISH_METHOD(MemoEnter)
  PUBLISH_METHOD(MemoExit)
  PUBLISH_METHOD(MemoKeyDown)
  PUBLISH_METHOD(AlignmentClick)
  PUBLISH_METHOD(ReverseClick)
  PUBLISH_METHOD(ScaleEditExit)
  PUBLISH_METHOD(ScaleModeClick)
END_PUBLISHED(TdxfmPageSetupDialog, TCustomdxPSForm)

USE_FORM_RESOURCE(TdxfmPageSetupDialog)

TdxPageSetupDlgButtons dxDefaultPageSetupDlgButtons() {
  // This set is also the declared default of ButtonsEnabled and ButtonsVisible above, so a change
  // here changes what counts as a default value for both properties.
  return {psbStyleOptions, psbPreview, psbPrint};
}

TdxPageSetupDlgOptions dxAllPageSetupDlgOptions() {
  TdxPageSetupDlgOptions all;
  // Runs over the enumerators from psoCenterOnPage to psoHFVertAlignment, so an option declared
  // outside that range would be missing from the set, and with it from the published defaults.
  for (int i = psoCenterOnPage; i <= psoHFVertAlignment; ++i) all.Include(TdxPageSetupDlgOption(i));
  return all;
}

// ---------------------------------------------------------------------------------------------
// The registry of print-style classes and their options dialogs

namespace {

// One registration. The pair as a whole is the key: a style class may stand in several pairs with
// different dialogs.
struct TStyleClassPair {
  TClass Style, Dialog;
};
// Returns the pointer itself by reference, so that registration can create the list and
// UnregisterPrintStyleClasses can delete and null it. The pointer is null until the first
// registration, which readers have to test for.
std::vector<TStyleClassPair>*& StyleClasses() {
  static std::vector<TStyleClassPair>* list = nullptr;
  return list;
}

// The buttons read what the question's text tells the user to choose.
TModalResult DefaultQuestion(int Kind, const AnsiString& Text) {
  // Kind 0 asks about invalid margins and offers to fix, to restore or to close; any other kind
  // asks about margins outside the printable area and offers to fix or to ignore. The callers act
  // on mrYes and mrNo, and any other answer leaves the margins as they are.
  const AnsiString fix = LoadResString(&sdxFix);
  if (Kind != 0) return MessageDlg(Text, mtWarning, {mbYes, mbIgnore}, {{mbYes, fix}});
  return MessageDlg(Text, mtWarning, {mbYes, mbNo, mbCancel},
                    {{mbYes, fix},
                     {mbNo, LoadResString(&sdxRestoreOriginal)},
                     {mbCancel, LoadResString(&sdxCloseQuestion)}});
}
// Not null at any time: it starts with the default, and SetPageSetupQuestionHook puts the default
// back for a null hook. The callers therefore invoke it without a test.
TdxPageSetupQuestion GQuestion = &DefaultQuestion;

} // namespace

void SetPageSetupQuestionHook(TdxPageSetupQuestion Hook) {
  GQuestion = Hook ? Hook : &DefaultQuestion;
}

// Registering the same pair twice leaves one entry. Another dialog for a known style is appended
// and wins from then on, because the lookup searches from the end.
void RegisterPrintStyleClass(TClass StyleClass, TClass DialogClass) {
  auto*& list = StyleClasses();
  if (!list) list = new std::vector<TStyleClassPair>;
  for (const auto& p : *list)
    if (p.Style == StyleClass && p.Dialog == DialogClass) return;
  list->push_back({StyleClass, DialogClass});
}

// Removes this exact pair. An earlier pair for the same style stays in the list, and its dialog
// becomes the answer of the lookup again.
void UnregisterPrintStyleClass(TClass StyleClass, TClass DialogClass) {
  auto* list = StyleClasses();
  if (!list) return;
  std::erase_if(*list, [&](const TStyleClassPair& p) {
    return p.Style == StyleClass && p.Dialog == DialogClass;
  });
}

void UnregisterPrintStyleClasses() {
  delete StyleClasses();
  // Nulled after the delete, so that lookups answer null and a later registration starts a new
  // list.
  StyleClasses() = nullptr;
}

// The latest registration wins: after (S, D1) and (S, D2) the answer for S is D2, and D1 again
// once the second pair is unregistered. The class has to match exactly, so a class derived from a
// registered style gets null unless it is registered itself.
TClass GetPrintStyleOptionsDialogClass(TClass StyleClass) {
  auto* list = StyleClasses();
  if (!list) return nullptr;
  for (auto p = list->rbegin(); p != list->rend(); ++p)
    if (p->Style == StyleClass) return p->Dialog;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The component

TdxPageSetupDialog::TdxPageSetupDialog(TComponent* AOwner)
    : TComponent(AOwner), FTitle(LoadResString(&sdxPageSetupCaption)) {}

TdxPageSetupDialog::~TdxPageSetupDialog() = default;

void TdxPageSetupDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The style reference has to hear of removed components as well, since Execute relies on it
  // being null when there is no style to edit.
  FPrintStyle.Notification(AComponent, Operation);
}

bool TdxPageSetupDialog::IsTitleStored() const {
  return FTitle != LoadResString(&sdxPageSetupCaption);
}

// Gathers the component's properties into one record for a run on Style, which may be null. The
// record is a value of its own, so ExecutePageSetupDialog can narrow it for one run without
// touching the component.
TdxPageSetupDlgSettings TdxPageSetupDialog::MakeSettings(TBasedxPrintStyle* Style) const {
  TdxPageSetupDlgSettings s;
  s.ActivePageIndex = FActivePageIndex;
  s.HelpContext = FHelpContext;
  s.Title = FTitle;
  if (Style && Style->Manager()) {
    // With the title "Page Setup" a caption "Draft" gives "Page Setup: Draft". An empty caption
    // gives "Page Setup: ", from which the next test removes the colon. UpdateCaption builds the
    // same two forms while the user edits the name.
    s.Title += ": " + Style->StyleCaption();
    if (s.Title.size() >= 2 && s.Title.compare(s.Title.size() - 2, 2, ": ") == 0)
      s.Title.erase(s.Title.size() - 2, 1); // an empty caption: the blank stays
  }
  s.ButtonsEnabled = FButtonsEnabled;
  s.ButtonsVisible = FButtonsVisible;
  // The options button needs a registered dialog for the style's class, whatever ButtonsVisible
  // says.
  if (!Style || !GetPrintStyleOptionsDialogClass(Style->ClassType()))
    s.ButtonsVisible.Exclude(psbStyleOptions);
  s.OptionsEnabled = FOptionsEnabled;
  s.OptionsVisible = FOptionsVisible;
  s.HFMode = FHFMode;
  s.OnClose = OnClose;
  s.OnCustomDrawPreview = OnCustomDrawPreview;
  s.OnShow = OnShow;
  return s;
}

namespace {

// One run of the form on Style; the answer and the two buttons.
bool RunPageSetupForm(TBasedxPrintStyle* Style, const TdxPageSetupDlgSettings& Settings,
                      int& ActivePageIndex, bool& PreviewClicked, bool& PrintClicked) {
  std::unique_ptr<TdxfmPageSetupDialog> form(new TdxfmPageSetupDialog(nullptr));
  // Initialize has to come first: it makes the copy that Execute loads, and Execute returns false
  // when there is none.
  form->Initialize(Style, Settings);
  const bool result = form->Execute();
  // Confirmed: the style takes the copy only when something changed, but the answer is the
  // confirmation itself, so that callers keep what the user accepted unchanged.
  if (result) {
    if (form->Modified()) Style->Assign(form->EditedStyle());
    // Print and Preview end the form like OK, with a flag set. The style becomes the current one
    // after it has taken the edited settings.
    if (form->PreviewBtnClicked() || form->PrintBtnClicked()) Style->SetIsCurrentStyle(true);
  }
  // Read after a cancel too, so that ExecutePageSetupDialog hands back the tab last shown and a
  // caller can reopen the form there.
  ActivePageIndex = form->pgctrlMain->ActivePageIndex();
  PreviewClicked = form->PreviewBtnClicked();
  PrintClicked = form->PrintBtnClicked();
  return result;
}

} // namespace

bool TdxPageSetupDialog::Execute() {
  TBasedxPrintStyle* style = FPrintStyle.Get();
  if (!style) return false;
  int page = 0; // the component keeps its own ActivePageIndex
  return RunPageSetupForm(style, MakeSettings(style), page, FPreviewBtnClicked, FPrintBtnClicked);
}

// The settings come from Data's dialog when that is a TdxPageSetupDialog, otherwise from a
// temporary one with its defaults. The Show flags can only take the two buttons and the name row
// away; they do not bring back what the component hides. Data receives the last tab and the
// clicked flags, except when it has no style.
bool ExecutePageSetupDialog(TdxPageSetupDlgData& Data) {
  if (!Data.PrintStyle) return false;
  std::unique_ptr<TdxPageSetupDialog> temporary;
  auto* dialog = dynamic_cast<TdxPageSetupDialog*>(Data.Dialog);
  if (!dialog) {
    temporary = std::make_unique<TdxPageSetupDialog>(nullptr);
    dialog = temporary.get();
  }
  TdxPageSetupDlgSettings settings = dialog->MakeSettings(Data.PrintStyle);
  settings.ActivePageIndex = Data.ActivePageIndex;
  if (!Data.ShowPreviewButton) settings.ButtonsVisible.Exclude(psbPreview);
  if (!Data.ShowPrintButton) settings.ButtonsVisible.Exclude(psbPrint);
  if (!Data.ShowStyleCaption) settings.OptionsVisible.Exclude(psoStyleCaption);
  return RunPageSetupForm(Data.PrintStyle, settings, Data.ActivePageIndex, Data.PreviewClicked,
                          Data.PrintClicked);
}

IMPLEMENT_CLASS(TdxPSPrintStyleOptionsDialog, TCustomdxPSForm)

void TdxPSPrintStyleOptionsDialog::SetPrintStyle(TBasedxPrintStyle* Value) {
  FPrintStyle = Value;
  if (Value) LoadValues();
  // Cleared after LoadValues, so that anything the loading itself did to the flag does not count
  // as an edit.
  FModified = false;
}

namespace {
// A new style of Style's own class holding Style's settings.
std::unique_ptr<TBasedxPrintStyle> CopyOfStyle(TBasedxPrintStyle* Style) {
  // Created through the style's own class rather than the base, so that settings added by a
  // derived style have a place in the copy. The copy has no owner and belongs to the caller.
  std::unique_ptr<TBasedxPrintStyle> copy(static_cast<TBasedxPrintStyle*>(
      TdxPrintStyleClass(Style->ClassType()).Create(nullptr).release()));
  copy->Assign(Style);
  return copy;
}
} // namespace

// Runs the registered options dialog on a copy and returns true for OK after a change; only then
// does Style take the copy. A null style or a class without a registered dialog gives false, and
// nothing is shown.
bool ExecutePrintStyleOptionsDialog(TBasedxPrintStyle* Style) {
  if (!Style) return false;
  const TdxPSPrintStyleOptionsDialogClass cls = GetPrintStyleOptionsDialogClass(Style->ClassType());
  if (!cls) return false;
  std::unique_ptr<TBasedxPrintStyle> copy = CopyOfStyle(Style);
  std::unique_ptr<TdxPSPrintStyleOptionsDialog> dialog = cls.Create(nullptr);
  dialog->SetPrintStyle(copy.get());
  // Modified is read here, while the dialog still exists; it is destroyed before Style takes the
  // copy.
  const bool confirmed = dialog->ShowModal() == mrOk && dialog->Modified();
  dialog.reset();
  if (confirmed) Style->Assign(copy.get());
  return confirmed;
}

// Has to run before the first page setup form is made: CreateControls reads the form's
// description, which finds the control classes by their registered names. The engine side calls
// the two dialogs through the function pointers set here.
void RegisterPageSetupDialog() {
  dxPSDialogs().ExecutePageSetupDialog = &ExecutePageSetupDialog;
  dxPSDialogs().ExecutePrintStyleOptionsDialog = &ExecutePrintStyleOptionsDialog;
  RegisterClass(TdxPageSetupDialog::StaticClass());
  // The form's description names the printing dialogs' own controls.
  RegisterClasses(
      {TdxPSWarningPane::StaticClass(), TdxPSSpinEdit::StaticClass(), TdxPreview::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// The form: construction and layout

namespace {

// The text of a string list ends with a line break. It is cut off, so that "Page 1" plus a break
// loads as "Page 1" and the text box does not gain an empty line.
AnsiString TitleText(TStrings* Title) {
  AnsiString t = Title->Text();
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

void SetEditColor(TWinControl* C, bool Editable) { C->SetColor(Editable ? clWindow : clBtnFace); }

} // namespace

// Sets FLoading for a scope and puts the former value back instead of clearing it, so that scopes
// can nest. LoadValues holds one while LoadMargins opens and closes its own; were that one to
// clear the flag, the rest of the loading would count as the user's edits.
class TdxfmPageSetupDialog::TLoading {
public:
  explicit TLoading(TdxfmPageSetupDialog* F) : FForm(F), FSaved(F->FLoading) { F->FLoading = true; }
  ~TLoading() { FForm->FLoading = FSaved; }

private:
  TdxfmPageSetupDialog* FForm;
  bool FSaved;
};

TdxfmPageSetupDialog::TdxfmPageSetupDialog(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(LoadResString(&sdxPageSetupCaption));
  FFunctions = std::make_unique<TStringList>();
  // A string's index in this list is the Tag by which FunctionClick finds it, so the order must
  // not change once the toolbar is built.
  GetStandardHFFunctions(FFunctions.get());
  FFunctionImages = std::make_unique<TCustomImageList>(16, 16);
  FHeaderGlyph = std::make_unique<TBitmap>();
  FFooterGlyph = std::make_unique<TBitmap>();
  CreateControls();
}

TdxfmPageSetupDialog::~TdxfmPageSetupDialog() {
  // The toolbar drops its reference to the image list before the list goes.
  if (tbPredefined) tbPredefined->SetImages(nullptr);
}

// The controls and their places come from the form's stored description (dxPgsDlg.dfm); their
// texts are the resource strings, set here, with what the description cannot hold: the
// orientation picture's empty margins, the sample's drawing and the dragging of its margins.
void TdxfmPageSetupDialog::CreateControls() {
  // The description names the forms layer's classes and the printing dialogs' own, registered
  // at start-up (RegisterFormsClasses, RegisterPageSetupDialog).
  ReadComponentRes(ClassName(), this);
  // These controls are not in the published field list, so they are looked up by the names they
  // bear in the description. Renaming one there means renaming it here.
  FStyleRow = static_cast<TPanel*>(FindComponent("pnlStyleName"));
  // In the order of TdxMarginEdit, whose values index FMarginEdits. The text boxes below run left,
  // centre, right for the header and then for the footer, so for box i the section is i % 3, and i
  // < 3 means the header.
  static const char* const marginEdits[6] = {"seTop",   "seBottom", "seLeft",
                                             "seRight", "seHeader", "seFooter"};
  static const char* const memos[6] = {"memHeaderLeft", "memHeaderCenter", "memHeaderRight",
                                       "memFooterLeft", "memFooterCenter", "memFooterRight"};
  for (int i = 0; i < 6; ++i) {
    FMarginEdits[i] = static_cast<TdxPSSpinEdit*>(FindComponent(marginEdits[i]));
    memHF[i] = static_cast<TMemo*>(FindComponent(memos[i]));
  }

  const struct {
    TControl* Control;
    const TResStringRec* Text;
  } captions[] = {{btnOptions, &sdxBtnOptions},
                  {tshPage, &sdxPageTab},
                  {tshMargins, &sdxMarginsTab},
                  {tshHeaderFooter, &sdxHeaderFooterTab},
                  {tshScaling, &sdxScalingTab},
                  {gbxPaper, &sdxPaper},
                  {gbxOrientation, &sdxOrientation},
                  {rBtnPortrait, &sdxPortrait},
                  {rBtnLandscape, &sdxLandscape},
                  {gbxPrintOrder, &sdxPrintOrder},
                  {rbtnDownThenOver, &sdxDownThenOver},
                  {rbtnOverThenDown, &sdxOverThenDown},
                  {gbxShading, &sdxShading},
                  {chbxShading, &sdxPrintUsingGrayShading},
                  {btnFix, &sdxFix},
                  {btnRestoreOriginalMargins, &sdxRestoreOriginal},
                  {chbxCenterHorz, &sdxHorizontally},
                  {chbxCenterVert, &sdxVertically},
                  {btnHeaderFont, &sdxHeaderFont},
                  {btnHeaderBackground, &sdxHeaderBackground},
                  {btnFooterFont, &sdxFooterFont},
                  {btnFooterBackground, &sdxFooterBackground},
                  {gbxFunctions, &sdxPredefinedFunctions},
                  {gbxVertAlignment, &sdxVertAlignment},
                  {chbxReverseOnEvenPages, &sdxReverseOnEvenPages},
                  {rbtnAdjustTo, &sdxAdjustTo},
                  {rbtnFitTo, &sdxFitTo},
                  {btnPrint, &sdxBtnPrint},
                  {btnPreview, &sdxBtnPreview},
                  {btnOK, &sdxBtnOK},
                  {btnCancel, &sdxBtnCancel},
                  {btnHelp, &sdxBtnHelp}};
  // Each control in the table is used without a test, so each has to exist in the description.
  for (const auto& c : captions) c.Control->SetCaption(LoadResString(c.Text));
  // The labels are unnamed: each parent's in their order.
  const struct {
    TWinControl* Parent;
    std::initializer_list<const TResStringRec*> Texts;
  } labels[] = {
      {FStyleRow, {&sdxStyleName}},
      {gbxPaper,
       {&sdxPaperType, &sdxPaperDimension, &sdxPaperWidth, &sdxPaperHeight, &sdxPaperSource}},
      {gbxMargins,
       {&sdxTopMarginLabel, &sdxBottomMarginLabel, &sdxLeftMarginLabel, &sdxRightMarginLabel,
        &sdxHeaderMarginLabel, &sdxFooterMarginLabel}},
      {tshMargins, {&sdxCenterOnPage, &sdxPreviewLabel}},
      {tshHeaderFooter, {&sdxHeaderLabel, &sdxFooterLabel}},
      {tshScaling, {&sdxPercentOfNormalSize, &sdxPagesWideBy, &sdxTall}}};
  for (const auto& l : labels) {
    // The texts go to the unnamed labels in child order. Adding or moving an unnamed label in the
    // description therefore shifts the texts of the labels after it; a named label is passed over
    // and keeps its caption.
    auto text = l.Texts.begin();
    for (int i = 0; i < l.Parent->ControlCount() && text != l.Texts.end(); ++i)
      if (auto* label = dynamic_cast<TLabel*>(l.Parent->Controls(i));
          label && label->Name().empty())
        label->SetCaption(LoadResString(*text++));
  }
  // The sample's heading is the last label of the margins tab: without its accelerator.
  for (int i = tshMargins->ControlCount() - 1; i >= 0; --i)
    if (auto* label = dynamic_cast<TLabel*>(tshMargins->Controls(i))) {
      label->SetCaption(RemoveAccelChars(label->Caption()));
      break;
    }
  // The vertical alignment buttons: the first letter of each alignment, the whole as the hint.
  const TResStringRec* alignments[3] = {&sdxAlignTop, &sdxAlignCenter, &sdxAlignBottom};
  for (int i = 0; i < 3; ++i) {
    TControl* button = tbTAVert->Controls(i);
    button->SetCaption(LoadResString(alignments[i]).substr(0, 1));
    button->SetHint(LoadResString(alignments[i]));
  }

  // The orientation picture: a bare page.
  for (int k = pmLeft; k <= pmFooter; ++k)
    prvOrientation->Margins()->Margin(TdxPreviewMarginType(k))->SetValue(0);
  prvOrientation->SetMinUsefulSize(Point(0, 0));
  // The sample: its margins without the gutter (its description binds its drawing and the end of
  // a margin drag to DrawSample and AfterDragMargin).
  prvMargins->Margins()->Gutter()->SetVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Initialize and loading

bool TdxfmPageSetupDialog::Inches() const {
  return FStyle->PrinterPage()->GetEffectiveUnits() == muInches;
}

// Size of the page as it is turned, in thousandths of its unit: an 8.5 by 11 inch sheet in
// landscape gives 11000 by 8500.
TPoint TdxfmPageSetupDialog::OrientedSize() const {
  return FStyle->PrinterPage()->GetOrientedPageSize();
}

// Prepares the form for a run on a copy of Style. Style must not be null and has to outlive the
// run, since its name, its built-in state and its original margins are read from it later. The
// manager may be null; the code that needs it tests for that.
void TdxfmPageSetupDialog::Initialize(TBasedxPrintStyle* Style,
                                      const TdxPageSetupDlgSettings& Settings) {
  TLoading loading(this);
  FSourceStyle = Style;
  FManager = Style->Manager();
  FStyle = CopyOfStyle(Style);
  FSettings = Settings;
  SetCaption(Settings.Title.empty() ? LoadResString(&sdxPageSetupCaption) : Settings.Title);
  if (Settings.HelpContext != 0) SetHelpContext(Settings.HelpContext);
  // Needs the copy and the settings stored above: it asks the copy what the style allows to be
  // changed.
  ApplyOptions();
  // A style its manager just made starts modified: confirming it keeps it.
  if (Style->Cloning()) FModified = true;
}

// Turns the settings, and what the style permits, into visible, enabled and read-only states.
// OptionsVisible decides whether a group is shown; OptionsEnabled decides whether it works, and
// for margins and header texts the style has to allow the change as well.
void TdxfmPageSetupDialog::ApplyOptions() {
  const TdxPageSetupDlgOptions vis = FSettings.OptionsVisible, en = FSettings.OptionsEnabled;
  TBasedxPrintStyle* s = FStyle.get();

  // Buttons: Print and Preview by the settings; Preview takes Print's place when Print is
  // hidden; the options button only with a registered options dialog.
  btnOptions->SetVisible(FSettings.ButtonsVisible.Contains(psbStyleOptions));
  btnOptions->SetEnabled(FSettings.ButtonsEnabled.Contains(psbStyleOptions));
  btnPrint->SetVisible(FSettings.ButtonsVisible.Contains(psbPrint));
  btnPrint->SetEnabled(FSettings.ButtonsEnabled.Contains(psbPrint));
  btnPreview->SetVisible(FSettings.ButtonsVisible.Contains(psbPreview));
  btnPreview->SetEnabled(FSettings.ButtonsEnabled.Contains(psbPreview));
  btnPreview->SetLeft(btnPrint->Visible() ? 96 : 8);

  // The name row.
  const bool nameRow = vis.Contains(psoStyleCaption);
  FStyleRow->SetVisible(nameRow);
  // Without the name row everything below it moves up by its height. A row 30 high would put the
  // tabs at 10, the lower buttons at 374 and the client height at 410, which keeps the gaps as
  // they were.
  const int shift = nameRow ? 0 : FStyleRow->Height();
  pgctrlMain->SetTop(40 - shift);
  for (TButton* b : {btnPrint, btnPreview}) b->SetTop(404 - shift);
  SetClientHeight(440 - shift);
  const bool userStyle = !FSourceStyle->BuiltInStyle();
  // The enabled and read-only states have to agree: StyleNameExit tests the first, while
  // ValidateValues and CloseQuery test the second before they check or take the name.
  edStyleName->SetEnabled(userStyle);
  edStyleName->SetReadOnly(!userStyle);
  edStyleName->SetTabStop(userStyle);

  // Margins tab.
  gbxMargins->SetVisible(vis.Contains(psoMargins));
  const bool marginsEnabled = en.Contains(psoMargins) && s->AllowChangeMargins();
  gbxMargins->SetEnabled(marginsEnabled);
  for (int i = meTop; i <= meRight; ++i) FMarginEdits[i]->SetReadOnly(!marginsEnabled);
  prvMargins->SetOptionsView(vis.Contains(psoMargins) ? TdxPreviewOptionsView{povMargins}
                                                      : TdxPreviewOptionsView{});
  TdxPreviewOptionsBehavior behavior = prvMargins->OptionsBehavior();
  if (marginsEnabled && vis.Contains(psoMargins)) behavior.Include(pobAllowDragMargins);
  else behavior.Exclude(pobAllowDragMargins);
  prvMargins->SetOptionsBehavior(behavior);
  // The header and footer distances sit inside the margins group, so they show only together with
  // it, and they can be edited only when the sides can.
  const bool hfRow = vis.Contains(psoHFMargins) && vis.Contains(psoMargins);
  const bool hfEnabled = hfRow && en.Contains(psoHFMargins) && marginsEnabled;
  for (int i = meHeader; i <= meFooter; ++i) {
    FMarginEdits[i]->SetVisible(hfRow);
    FMarginEdits[i]->SetReadOnly(!hfEnabled);
  }
  for (int i = 0; i < gbxMargins->ControlCount(); ++i)
    if (auto* l = dynamic_cast<TLabel*>(gbxMargins->Controls(i)))
      if (l->FocusControl()) {
        // A label follows the edit it names as its focus control. The header and footer labels
        // thus disappear with their edits without being listed here.
        l->SetVisible(l->FocusControl()->Visible());
        l->SetEnabled(marginsEnabled);
      }
  if (!hfRow) {
    // These moves start from the current places, so running ApplyOptions twice on one form would
    // shift the buttons and shrink the group twice. Initialize calls it once.
    btnFix->SetTop(btnFix->Top() - 38);
    btnRestoreOriginalMargins->SetTop(btnFix->Top());
    gbxMargins->SetHeight(gbxMargins->Height() - 38);
  }
  for (TdxPreviewMarginType k : {pmHeader, pmFooter}) {
    prvMargins->Margins()->Margin(k)->SetVisible(hfRow);
    prvMargins->Margins()->Margin(k)->SetEnabled(hfEnabled);
  }
  for (int i = meTop; i <= meFooter; ++i)
    SetEditColor(FMarginEdits[i], !FMarginEdits[i]->ReadOnly());
  chbxCenterHorz->SetVisible(vis.Contains(psoCenterOnPage));
  chbxCenterVert->SetVisible(vis.Contains(psoCenterOnPage));
  chbxCenterHorz->SetEnabled(en.Contains(psoCenterOnPage));
  chbxCenterVert->SetEnabled(en.Contains(psoCenterOnPage));
  tshMargins->SetTabVisible(vis.Contains(psoMargins) || vis.Contains(psoCenterOnPage));

  // Page tab.
  gbxPrintOrder->SetVisible(vis.Contains(psoPageOrder));
  gbxPrintOrder->SetEnabled(en.Contains(psoPageOrder));
  gbxShading->SetVisible(vis.Contains(psoShading));
  gbxShading->SetEnabled(en.Contains(psoShading));
  lbxPaperType->SetEnabled(s->AllowChangePaper());
  rBtnPortrait->SetEnabled(s->AllowChangeOrientation());
  rBtnLandscape->SetEnabled(s->AllowChangeOrientation());
  // Width and height stay visible and show the size of the chosen paper even when the style allows
  // no custom size.
  sePaperWidth->SetReadOnly(!s->AllowCustomPaperSizes());
  sePaperHeight->SetReadOnly(!s->AllowCustomPaperSizes());
  SetEditColor(lbxPaperType, lbxPaperType->Enabled());
  SetEditColor(sePaperWidth, !sePaperWidth->ReadOnly());
  SetEditColor(sePaperHeight, !sePaperHeight->ReadOnly());

  // Header and footer tab.
  const bool fonts = vis.Contains(psoHFFont), backgrounds = vis.Contains(psoHFBackground);
  const bool texts = vis.Contains(psoHFText);
  for (TButton* b : {btnHeaderFont, btnFooterFont}) {
    b->SetVisible(fonts);
    b->SetEnabled(en.Contains(psoHFFont));
  }
  edHeaderFontInfo->SetVisible(fonts);
  edFooterFontInfo->SetVisible(fonts);
  for (TButton* b : {btnHeaderBackground, btnFooterBackground}) {
    b->SetVisible(backgrounds);
    b->SetEnabled(en.Contains(psoHFBackground));
    if (!fonts) b->SetLeft(58);
  }
  const bool oneSection = FSettings.HFMode == hfmOneSection;
  const bool textsEnabled = en.Contains(psoHFText) && s->AllowChangeHFText();
  for (int i = 0; i < 6; ++i) {
    // With one section only boxes 0 and 3 stay, the left ones of header and footer, and they are
    // widened below to take the row.
    memHF[i]->SetVisible(texts && (!oneSection || i % 3 == 0));
    memHF[i]->SetEnabled(textsEnabled);
    memHF[i]->SetReadOnly(!textsEnabled);
    SetEditColor(memHF[i], textsEnabled);
    if (oneSection) memHF[i]->SetWidth(416);
  }
  gbxFunctions->SetVisible(vis.Contains(psoHFFunctions));
  tbPredefined->SetEnabled(en.Contains(psoHFFunctions));
  gbxVertAlignment->SetVisible(vis.Contains(psoHFVertAlignment));
  gbxVertAlignment->SetEnabled(en.Contains(psoHFVertAlignment));
  chbxReverseOnEvenPages->SetVisible(vis.Contains(psoHFReverse));
  chbxReverseOnEvenPages->SetEnabled(en.Contains(psoHFReverse));
  tshHeaderFooter->SetTabVisible(fonts || backgrounds || texts || vis.Contains(psoHFFunctions) ||
                                 vis.Contains(psoHFVertAlignment) || vis.Contains(psoHFReverse));
  if (vis.Contains(psoHFFunctions)) {
    // The automatic texts belong to the style manager, so without a manager the toolbar is built
    // without them.
    const bool autoText = FManager && vis.Contains(psoHFAutoText);
    TdxPSHFToolBarBuilder::Build(tbPredefined, FFunctionImages.get(), true,
                                 MakeEvent<&TdxfmPageSetupDialog::AutoTextClick>(this),
                                 MakeEvent<&TdxfmPageSetupDialog::FunctionClick>(this),
                                 FManager ? FManager->AutoHFTextEntries() : nullptr,
                                 FFunctions.get(), autoText);
  }

  // Scaling tab.
  tshScaling->SetTabVisible(s->AllowChangeScale());

  // Units: the legends and the paper's bounds.
  const bool inches = Inches();
  const AnsiString legend = inches ? AnsiString("\"") : AnsiString("mm");
  // The device gives its extents in tenths of a millimetre, 254 to the inch: 2970 becomes 297 mm
  // or about 11.69 inches.
  const double div = inches ? 254.0 : 10.0;
  for (auto* e : FMarginEdits) e->SetLegendText(legend);
  for (auto* e : {sePaperWidth, sePaperHeight}) e->SetLegendText(legend);
  TdxPrintDevice* device = GetPrintDevice();
  // The flag serves as the axis number of the upright sheet, 0 for its width and 1 for its length.
  // A landscape page takes its width limits from axis 1 and its height limits from axis 0;
  // OrientationClick swaps the same limits when the page is turned.
  const bool landscape = s->PrinterPage()->Orientation() == poLandscape;
  sePaperWidth->SetMinValue(device->GetMinExtent(landscape) / div);
  sePaperWidth->SetMaxValue(device->GetMaxExtent(landscape) / div);
  sePaperHeight->SetMinValue(device->GetMinExtent(!landscape) / div);
  sePaperHeight->SetMaxValue(device->GetMaxExtent(!landscape) / div);

  // The tab to open: clamped; a hidden one gives the first visible.
  int index = std::clamp(FSettings.ActivePageIndex, 0, pgctrlMain->PageCount() - 1);
  TTabSheet* page = pgctrlMain->Pages(index);
  if (!page->TabVisible()) page = pgctrlMain->FindNextPage(nullptr, true, true);
  pgctrlMain->SetActivePage(page);

  // Without a help context the help button goes and OK and Cancel move one place right.
  dxpsdlg::PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - 8, 404 - shift);
}

void TdxfmPageSetupDialog::LoadValues() {
  {
    // Covers the whole filling, so that the handlers raised by it return early and the form does
    // not open as modified.
    TLoading loading(this);
    TdxPrinterPage* page = FStyle->PrinterPage();
    FillPapers();
    // Plays the click on the row FillPapers selected, which sizes both samples and fills width,
    // height and margin limits. If FillPapers fell back to another row, the copy's page takes that
    // paper; FLoading keeps this from marking the form as modified.
    if (lbxPaperType->Items()->Count() > 0) PaperClick(nullptr);
    FillPaperSources();
    DrawBackgroundGlyph(page->PageHeader()->Background(), btnHeaderBackground);
    DrawBackgroundGlyph(page->PageFooter()->Background(), btnFooterBackground);
    edStyleName->SetText(FSourceStyle->StyleCaption().substr(0, 31));
    chbxShading->SetChecked(page->GrayShading());
    chbxCenterHorz->SetChecked(page->CenterOnPageH());
    chbxCenterVert->SetChecked(page->CenterOnPageV());
    rbtnDownThenOver->SetChecked(page->PageOrder() == poDownThenOver);
    rbtnOverThenDown->SetChecked(page->PageOrder() == poOverThenDown);
    for (int i = 0; i < 6; ++i) {
      TCustomdxPageObject* part = i < 3 ? static_cast<TCustomdxPageObject*>(page->PageHeader())
                                        : static_cast<TCustomdxPageObject*>(page->PageFooter());
      memHF[i]->SetText(TitleText(part->GetTitle(i % 3)));
    }
    edHeaderFontInfo->SetText(FormatFontInfo(page->PageHeader()->Font()));
    edFooterFontInfo->SetText(FormatFontInfo(page->PageFooter()->Font()));
    rbtnAdjustTo->SetChecked(page->ScaleMode() == smAdjust);
    rbtnFitTo->SetChecked(page->ScaleMode() == smFit);
    seScaleFactor->SetValue(page->ScaleFactor());
    sePagesWide->SetValue(page->FitToPagesByWide());
    sePagesTall->SetValue(page->FitToPagesByTall());
    chbxReverseOnEvenPages->SetChecked(page->ReverseTitlesOnEvenPages());
    rBtnPortrait->SetChecked(page->Orientation() == poPortrait);
    rBtnLandscape->SetChecked(page->Orientation() == poLandscape);
    EnableHFToolbars(false);
    // The sample pages.
    const TdxPreviewMeasurementUnits units = Inches() ? pmuInches : pmuMillimeters;
    const TdxPreviewPaperOrientation orientation =
        page->Orientation() == poLandscape ? ppoLandscape : ppoPortrait;
    prvOrientation->SetMeasurementUnits(units);
    prvOrientation->SetOrientation(orientation);
    prvMargins->SetMeasurementUnits(units);
    prvMargins->SetMinUsefulSize(
        Point(TdxPrinterPage::GetMinPageSizeLoMetric(), TdxPrinterPage::GetMinPageSizeLoMetric()));
    prvMargins->SetOrientation(orientation);
    LoadPreviewMargins();
    LoadMargins();
  }
  // LoadMargins leaves its check out while FLoading is set, so the check runs here, once the edits
  // and the sample hold their values.
  CheckMargins();
  UpdateControlsState();
  // The first case that fits gets the focus: the name box for a managed style with a visible name
  // row, then the paper list on the page tab, then the top margin on the margins tab.
  if (FManager && edStyleName->CanFocus() && FStyleRow->Visible()) SetActiveControl(edStyleName);
  else if (pgctrlMain->ActivePage() == tshPage && lbxPaperType->CanFocus())
    SetActiveControl(lbxPaperType);
  else if (pgctrlMain->ActivePage() == tshMargins && !FMarginEdits[meTop]->ReadOnly())
    SetActiveControl(FMarginEdits[meTop]);
}

// Copies the page's margins into the sample in its own unit, tenths of a millimetre. Header and
// footer go before the sides, for the reason given in CheckMargins.
void TdxfmPageSetupDialog::LoadPreviewMargins() {
  TdxPrinterPage* page = FStyle->PrinterPage();
  TdxPreviewMargins* m = prvMargins->Margins();
  m->Header()->SetValue(page->GetHeaderLoMetric());
  m->Footer()->SetValue(page->GetFooterLoMetric());
  const TRect r = page->GetMarginsLoMetric();
  m->Left()->SetValue(r.Left);
  m->Top()->SetValue(r.Top);
  m->Right()->SetValue(r.Right);
  m->Bottom()->SetValue(r.Bottom);
}

bool TdxfmPageSetupDialog::Execute() {
  if (!FStyle) return false;
  LoadValues();
  return ShowModal() == mrOk;
}

void TdxfmPageSetupDialog::DoShow() {
  TCustomdxPSForm::DoShow();
  if (FSettings.OnShow) FSettings.OnShow(this);
}

void TdxfmPageSetupDialog::DoHide() {
  TCustomdxPSForm::DoHide();
  if (FSettings.OnClose) FSettings.OnClose(this);
}

void TdxfmPageSetupDialog::SetModified() {
  // Nothing in this form clears the flag, so an edit taken back by hand still counts as a change
  // and the style is assigned on OK.
  FModified = true;
  UpdateControlsState();
}

void TdxfmPageSetupDialog::UpdateControlsState() {
  btnOptions->SetEnabled(GetPrintStyleOptionsDialogClass(FStyle->ClassType()) != nullptr);
  btnFix->SetEnabled(FMarginsInvalid || FMarginsOutside);
  // FMarginsChanged is set by MarginChange and, where that is held off, by AfterDragMargin. It
  // stays set after a restore, so the button remains usable.
  btnRestoreOriginalMargins->SetEnabled(gbxMargins->Enabled() && FMarginsChanged);
}

void TdxfmPageSetupDialog::UpdateCaption() {
  AnsiString title = FManager && dynamic_cast<TdxPageSetupDialog*>(FManager->PageSetupDialog())
                         ? static_cast<TdxPageSetupDialog*>(FManager->PageSetupDialog())->Title()
                         : LoadResString(&sdxPageSetupCaption);
  const AnsiString name = edStyleName->Text();
  SetCaption(name.empty() ? title + " " : title + ": " + name);
}

// ---------------------------------------------------------------------------------------------
// Page tab

void TdxfmPageSetupDialog::FillPapers() {
  TStrings* items = lbxPaperType->Items();
  items->BeginUpdate();
  items->Clear();
  FStyle->GetFilteredPapers(items);
  // Numbers from DMPAPER_USER, 256, upwards are not standard papers, and they go when the style
  // allows no custom size. The loop runs backwards because a deletion moves the later rows up.
  if (!FStyle->AllowCustomPaperSizes())
    for (int i = items->Count() - 1; i >= 0; --i)
      if (static_cast<TdxPaperInfo*>(items->Objects(i))->DMPaper() > 255) items->Delete(i);
  const int dmPaper = FStyle->PrinterPage()->DMPaper();
  // The paper the page uses stays offered when the printer lists no such paper, ahead of the
  // custom size, so that it is not shown as a custom one.
  bool listed = false;
  for (int i = 0; i < items->Count() && !listed; ++i)
    listed = static_cast<TdxPaperInfo*>(items->Objects(i))->DMPaper() == dmPaper;
  // Only a standard number is looked up in the table of known papers; a custom size has no row
  // there and is left to the selection below.
  const int row = dmPaper < DMPAPER_USER ? GetPapers()->IndexOfDMPaper(dmPaper) : -1;
  if (!listed && row >= 0) {
    const TdxPaper* paper = GetPapers()->Items(row);
    // The list holds just a pointer to the entry, so the form keeps the object alive in
    // FPagePaper. The list was cleared above, so no row points at an earlier entry when this one
    // replaces it.
    FPagePaper =
        std::make_unique<TdxPaperInfo>(GetPrintDevice(), dmPaper, paper->Name(), paper->Size());
    int at = 0;
    while (at < items->Count() && !static_cast<TdxPaperInfo*>(items->Objects(at))->IsCustom()) ++at;
    items->InsertObject(at, paper->Name(), FPagePaper.get());
  }
  items->EndUpdate();
  // Picks the row with the page's paper number; failing that, and if custom sizes are allowed, a
  // row with "Custom" in its name; failing that, the first row. An empty list keeps -1, on which
  // PaperClick does nothing.
  int index = -1;
  for (int i = 0; i < items->Count() && index < 0; ++i)
    if (static_cast<TdxPaperInfo*>(items->Objects(i))->DMPaper() == dmPaper) index = i;
  if (index < 0 && FStyle->AllowCustomPaperSizes())
    for (int i = 0; i < items->Count() && index < 0; ++i)
      if (items->Strings(i).find("Custom") != AnsiString::npos) index = i;
  if (index < 0 && items->Count() > 0) index = 0;
  lbxPaperType->SetItemIndex(index);
  // This can only switch the list off. A style that forbids a paper change has already disabled it
  // in ApplyOptions, and it must not come back because papers exist.
  if (lbxPaperType->Enabled()) lbxPaperType->SetEnabled(items->Count() > 0);
}

void TdxfmPageSetupDialog::FillPaperSources() {
  TStringList* bins = GetPrintDevice()->GetBins();
  TStrings* items = cbxPaperSource->Items();
  items->Clear();
  // The first bin is shown when the page's source is not among the printer's bins; the page itself
  // keeps its source until the user picks one.
  int index = 0;
  for (int i = 0; bins && i < bins->Count(); ++i) {
    // The object slot carries the bin's number, not an object. PaperSourceChange reads it back
    // with the same cast.
    items->AddObject(bins->Strings(i), bins->Objects(i));
    if (int(reinterpret_cast<intptr_t>(bins->Objects(i))) == FStyle->PrinterPage()->PaperSource())
      index = i;
  }
  cbxPaperSource->SetEnabled(items->Count() > 0);
  cbxPaperSource->SetItemIndex(items->Count() > 0 ? index : -1);
}

void TdxfmPageSetupDialog::DrawPaperItem(TWinControl* Control, int Index, TRect Rect,
                                         TOwnerDrawState State) {
  // The paper list and the paper source box share this handler, so the control decides which
  // canvas, text and icon are used.
  const bool list = Control == lbxPaperType;
  TCanvas* c = list ? lbxPaperType->Canvas() : cbxPaperSource->Canvas();
  const AnsiString text =
      list ? lbxPaperType->Items()->Strings(Index) : cbxPaperSource->Items()->Strings(Index);
  const bool selected = State.Contains(odSelected);
  c->Brush()->SetColor(selected ? clHighlight : clWindow);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(Rect);
  InflateRect(Rect, -2, -1);
  // The icon: a sheet, or an envelope (papers) and a tray, or an automatic tray (bins).
  // A paper is asked about by its place in the printer's list, which the filtered list and the
  // page's own paper do not keep.
  bool special = false;
  if (list) {
    TStringList* papers = GetPrintDevice()->GetPapers();
    const int at = papers ? papers->IndexOfObject(lbxPaperType->Items()->Objects(Index)) : -1;
    special = at >= 0 && GetPrintDevice()->IsEnvelopePaper(at);
  } else {
    special = GetPrintDevice()->IsAutoBin(Index);
  }
  const TColor ink = (list && !Control->Enabled()) ? clGrayText : c->Font()->Color();
  // For a row 18 high the inset leaves 16, so h is 14 and w is 10 for a paper. A sheet is drawn 10
  // wide and 14 high, an envelope 14 wide and 10 high, and a bin as a square of 14.
  const int h = Rect.Height() - 2, w = list ? h * 3 / 4 : h;
  const TRect icon(Rect.Left, Rect.Top + 1, Rect.Left + (special && list ? h : w),
                   Rect.Top + 1 + (special && list ? w : h));
  c->Brush()->SetColor(clWindow);
  c->Pen()->SetColor(ink);
  c->Rectangle(icon);
  if (special) {
    c->MoveTo(icon.Left, icon.Top);
    c->LineTo((icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2);
    c->LineTo(icon.Right - 1, icon.Top);
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(selected ? clHighlightText : ink);
  // Measured from h rather than from the icon's own width, so that the texts line up whether a
  // sheet or an envelope stands before them.
  const int x = Rect.Left + h + 4;
  c->TextOut(x, Rect.Top + (Rect.Height() - c->TextHeight(text)) / 2, text);
}

namespace {
// What the preview's page layout keeps around a page that fills its box: the gaps and the
// page's shadow (pixels).
constexpr int SampleFrame = 12;
} // namespace

void TdxfmPageSetupDialog::SetSamplePageSize(TPoint PortraitLoMetric) {
  prvMargins->SetOriginalPageSize(PortraitLoMetric);
  // The orientation sample shows the shape of the page. A page too large for its box even at
  // the preview's smallest zoom (Letter is) is shown smaller with the same proportions, so that
  // the whole page is seen whichever way it is turned.
  const int room = std::min(prvOrientation->ClientWidth(), prvOrientation->ClientHeight());
  // The room left by the frame is divided by the smallest zoom to find the longest side that still
  // fits. At a smallest zoom of 10 percent, 100 pixels of room stand for 1000 pixels of page.
  const int longest = TCustomdxPreview::PixelsToLoMetric(
      MulDiv(room - SampleFrame, 100, prvOrientation->MinZoomFactor()));
  const int side = std::max(PortraitLoMetric.X, PortraitLoMetric.Y);
  // Both sides shrink by the same ratio. With a limit of 2000, Letter at 2159 by 2794 tenths of a
  // millimetre becomes 1545 by 2000.
  if (side > longest)
    PortraitLoMetric =
        Point(MulDiv(PortraitLoMetric.X, longest, side), MulDiv(PortraitLoMetric.Y, longest, side));
  prvOrientation->SetOriginalPageSize(PortraitLoMetric);
}

void TdxfmPageSetupDialog::PaperClick(TObject*) {
  // Set while PaperSizeChanged moves the selection to suit a typed size; without this test the
  // row's own size would replace what the user typed.
  if (FPaperSync) return;
  const int index = lbxPaperType->ItemIndex();
  if (index < 0) return;
  auto* paper = static_cast<TdxPaperInfo*>(lbxPaperType->Items()->Objects(index));
  TdxPrinterPage* page = FStyle->PrinterPage();
  SetSamplePageSize(Point(paper->GetDimension(0), paper->GetDimension(1)));
  // Has to precede the reading of OrientedSize below, which asks the page for its new size.
  page->SetDMPaper(paper->DMPaper());
  {
    // Keeps PaperSizeChanged out while the two edits change one after the other; in between they
    // would show the new width with the old height, and the page would be given that mixture.
    TLoading loading(this);
    sePaperWidth->SetValue(OrientedSize().X / 1000.0);
    sePaperHeight->SetValue(OrientedSize().Y / 1000.0);
  }
  UpdateMarginBounds();
  // The inner scope has put FLoading back to what it was on entry, so a user's click marks the
  // form as modified while the call from LoadValues does not.
  if (!FLoading) SetModified();
}

void TdxfmPageSetupDialog::PaperSizeChanged(TObject*) {
  if (FLoading) return;
  TdxPrinterPage* page = FStyle->PrinterPage();
  // The edits hold whole units and the page whole thousandths, so 8.5 becomes 8500. Rounding to
  // nearest keeps a product that falls just short of the whole number from losing a thousandth.
  const TPoint size(int(std::nearbyint(sePaperWidth->Value() * 1000)),
                    int(std::nearbyint(sePaperHeight->Value() * 1000)));
  // Nothing to do for an unchanged size, so the change event and the spin button event may both
  // arrive for one step.
  if (size == OrientedSize()) return;
  page->SetOrientedPageSize(size);
  SetSamplePageSize(page->GetPageSizeLoMetric());
  UpdateMarginBounds();
  FPaperSync = true;
  TScopeExit done([this] { FPaperSync = false; });
  TStrings* items = lbxPaperType->Items();
  // Setting the size may have changed the page's paper number, so the row with the current number
  // is selected. Without such a row the selection stays.
  for (int i = 0; i < items->Count(); ++i)
    if (static_cast<TdxPaperInfo*>(items->Objects(i))->DMPaper() == page->DMPaper()) {
      lbxPaperType->SetItemIndex(i);
      break;
    }
  SetModified();
}

void TdxfmPageSetupDialog::PaperSizeButton(TObject* Sender, TdxButtonType, TUDBtnType) {
  PaperSizeChanged(Sender);
}

void TdxfmPageSetupDialog::PaperSourceChange(TObject*) {
  if (FLoading) return;
  const int index = cbxPaperSource->ItemIndex();
  if (index < 0) return;
  FStyle->PrinterPage()->SetPaperSource(
      int(reinterpret_cast<intptr_t>(cbxPaperSource->Items()->Objects(index))));
  SetModified();
}

// Tag 1 stands for landscape. A click on the orientation already in use returns early, since the
// swap of width and height below must happen once per turn.
void TdxfmPageSetupDialog::OrientationClick(TObject* Sender) {
  if (FLoading) return;
  const bool landscape = static_cast<TComponent*>(Sender)->Tag() == 1;
  TdxPrinterPage* page = FStyle->PrinterPage();
  if ((page->Orientation() == poLandscape) == landscape) return;
  const TdxPreviewPaperOrientation o = landscape ? ppoLandscape : ppoPortrait;
  prvOrientation->SetOrientation(o);
  prvMargins->SetOrientation(o);
  // The margins in the edits have to reach the page before it turns: LoadMargins below fills the
  // edits from the page again, and typed values not yet stored would be lost.
  ApplyMargins();
  page->SetOrientation(landscape ? poLandscape : poPortrait);
  {
    TLoading loading(this);
    // The values and the old width limits are saved before any limit changes, because a new limit
    // could cut a value that does not fit it. The values go in last, so 210 by 297 becomes 297 by
    // 210 within limits that already suit.
    const Extended w = sePaperWidth->Value(), h = sePaperHeight->Value();
    const Extended wMin = sePaperWidth->MinValue(), wMax = sePaperWidth->MaxValue();
    sePaperWidth->SetMinValue(sePaperHeight->MinValue());
    sePaperWidth->SetMaxValue(sePaperHeight->MaxValue());
    sePaperHeight->SetMinValue(wMin);
    sePaperHeight->SetMaxValue(wMax);
    sePaperWidth->SetValue(h);
    sePaperHeight->SetValue(w);
  }
  LoadPreviewMargins();
  LoadMargins();
  CheckMargins();
  SetModified();
}

// A double-click on a choice confirms the form. CloseQuery still validates and can keep it open.
void TdxfmPageSetupDialog::RadioDblClick(TObject*) { SetModalResult(mrOk); }

void TdxfmPageSetupDialog::PageOrderClick(TObject* Sender) {
  if (FLoading) return;
  FStyle->PrinterPage()->SetPageOrder(
      static_cast<TComponent*>(Sender)->Tag() == 1 ? poDownThenOver : poOverThenDown);
  pbxPageOrder->Invalidate();
  SetModified();
}

void TdxfmPageSetupDialog::PageOrderPaint(TObject*) {
  // Four numbered sheets with the arrow of the order between them.
  TCanvas* c = pbxPageOrder->Canvas();
  const bool down = rbtnDownThenOver->Checked();
  const TColor ink = gbxPrintOrder->Enabled() ? clWindowText : clGrayText;
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(pbxPageOrder->ClientRect());
  const int w = 18, h = 24;
  // Sheets 1 and 4 keep their corners, and the order decides only where 2 and 3 go. Down then over
  // puts 2 below 1 at (2, 32) and 3 at the top right; over then down swaps the two.
  const TPoint cells[4] = {Point(2, 2), down ? Point(2, 32) : Point(26, 2),
                           down ? Point(26, 2) : Point(2, 32), Point(26, 32)};
  c->Font()->SetSize(7);
  for (int i = 0; i < 4; ++i) {
    c->Brush()->SetColor(clWindow);
    c->Pen()->SetColor(ink);
    c->Rectangle(Rect(cells[i].X, cells[i].Y, cells[i].X + w, cells[i].Y + h));
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(ink);
    const AnsiString n = IntToStr(i + 1);
    c->TextOut(cells[i].X + (w - c->TextWidth(n)) / 2, cells[i].Y + (h - c->TextHeight(n)) / 2, n);
  }
  c->Pen()->SetColor(clHighlight);
  // The line joins the centres of sheets 1 and 2, from (11, 14) to (11, 44) for down then over and
  // to (35, 14) for the other order.
  const TPoint from(cells[0].X + w / 2, cells[0].Y + h / 2),
      to(cells[1].X + w / 2, cells[1].Y + h / 2);
  c->MoveTo(from.X, from.Y);
  c->LineTo(to.X, to.Y);
}

void TdxfmPageSetupDialog::PageOrderDblClick(TObject*) {
  if (!gbxPrintOrder->Enabled()) return;
  (rbtnDownThenOver->Checked() ? rbtnOverThenDown : rbtnDownThenOver)->SetChecked(true);
  // Called with the button that is checked now, because the handler reads the order from the
  // sender's Tag. If the check has already raised a click, the same order is stored again.
  PageOrderClick(rbtnDownThenOver->Checked() ? rbtnDownThenOver : rbtnOverThenDown);
}

void TdxfmPageSetupDialog::ShadingClick(TObject*) {
  if (FLoading) return;
  FStyle->PrinterPage()->SetGrayShading(chbxShading->Checked());
  SetModified();
}

void TdxfmPageSetupDialog::CenterClick(TObject* Sender) {
  if (FLoading) return;
  if (static_cast<TComponent*>(Sender)->Tag() == 0)
    FStyle->PrinterPage()->SetCenterOnPageH(chbxCenterHorz->Checked());
  else FStyle->PrinterPage()->SetCenterOnPageV(chbxCenterVert->Checked());
  SetModified();
  prvMargins->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Margins tab

TdxMarginValues TdxfmPageSetupDialog::MarginValues() const {
  // Read from the edits, not from the page, which gets its margins only in ApplyMargins. The
  // checks therefore judge what the user sees.
  TdxMarginValues v;
  for (int i = meTop; i <= meFooter; ++i) v[TdxMarginEdit(i)] = FMarginEdits[i]->Value();
  return v;
}

void TdxfmPageSetupDialog::SetMarginValues(const TdxMarginValues& V) {
  for (int i = meTop; i <= meFooter; ++i) FMarginEdits[i]->SetValue(V[TdxMarginEdit(i)]);
}

TdxMarginPage TdxfmPageSetupDialog::MarginPage() const {
  const TPoint size = OrientedSize();
  return {size.X / 1000.0, size.Y / 1000.0, FStyle->PrinterPage()->GetMinPageSize() / 1000.0};
}

TdxMarginSides TdxfmPageSetupDialog::PrinterMinMargins() const {
  int l = 0, r = 0, t = 0, b = 0;
  GetPrinterMinMargins(FStyle->PrinterPage(), l, r, t, b);
  // The call fills left, right, top, bottom, while the result takes left, top, right, bottom.
  return {l / 1000.0, t / 1000.0, r / 1000.0, b / 1000.0};
}

void TdxfmPageSetupDialog::UpdateMarginBounds() {
  // Moving a limit can cut an edit's value and so raise its change event; that must not count as a
  // margin typed by the user.
  TLoading loading(this);
  const TdxRectWrapper* min = FStyle->PrinterPage()->MinMargins();
  const TdxMarginSides sides{min->Left() / 1000.0, min->Top() / 1000.0, min->Right() / 1000.0,
                             min->Bottom() / 1000.0};
  for (int i = meTop; i <= meFooter; ++i) {
    double low = 0, high = 0;
    GetMarginBounds(TdxMarginEdit(i), MarginPage(), sides, low, high);
    FMarginEdits[i]->SetMinValue(low);
    // On a very small page the upper limit can come out below the lower one. The larger of the two
    // is used, so that the range is never inverted.
    FMarginEdits[i]->SetMaxValue(std::max(low, high));
  }
}

void TdxfmPageSetupDialog::LoadMargins() {
  UpdateMarginBounds();
  {
    TLoading loading(this);
    TdxPrinterPage* page = FStyle->PrinterPage();
    TdxMarginValues v;
    v.Header = page->Header() / 1000.0;
    v.Footer = page->Footer() / 1000.0;
    v.Top = page->Margins()->Top() / 1000.0;
    v.Bottom = page->Margins()->Bottom() / 1000.0;
    v.Left = page->Margins()->Left() / 1000.0;
    v.Right = page->Margins()->Right() / 1000.0;
    SetMarginValues(v);
  }
  if (!FLoading) CheckMargins();
}

bool TdxfmPageSetupDialog::AreMarginsValid(TdxMarginEdit* Offending) const {
  return ::AreMarginsValid(MarginValues(), MarginPage(), Offending);
}

bool TdxfmPageSetupDialog::AreMarginsInPrintableArea(TdxMarginEdit* Offending) const {
  double x = 0, y = 0;
  TdxPrintDevice* device = GetPrintDevice();
  // Without a printer both offsets stay 0, so no unprintable border is demanded of the margins.
  if (IsPrinterAvailable(false) && device->GetPrinters()->Count() > 0) {
    HDC dc = device->GetHandle();
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // The offset is in device dots, so dividing by the dots per inch gives inches: 150 dots at 600
    // per inch are 0.25 inch, or 6.35 mm after the conversion below.
    if (dpiX > 0) x = double(device->GetPhysicalOffset(0)) / dpiX;
    if (dpiY > 0) y = double(device->GetPhysicalOffset(1)) / dpiY;
    if (!Inches()) {
      x *= 25.4;
      y *= 25.4;
    }
  }
  return ::AreMarginsInPrintableArea(MarginValues(), x, y, Offending);
}

// Derives both margin states from the edits and, when the margins are valid, copies them to the
// sample; otherwise the sample keeps its last ones. FCheckRunning stops events raised on the way
// from entering again. The fix and restore routines hold the same flag while the edits are half
// changed and call here when they are done.
void TdxfmPageSetupDialog::CheckMargins() {
  if (FCheckRunning) return;
  {
    FCheckRunning = true;
    TScopeExit done([this] { FCheckRunning = false; });
    SetMarginsInvalid(!AreMarginsValid());
    SetMarginsOutside(!AreMarginsInPrintableArea());
    // Each distance before its side: the sample keeps a side from crossing its header or
    // footer line, so a side lowered together with its distance is set once that has moved.
    if (!FMarginsInvalid)
      for (TdxMarginEdit e : {meHeader, meTop, meFooter, meBottom, meLeft, meRight})
        SetPreviewMargin(e, FMarginEdits[e]->Value());
  }
  UpdateControlsState();
}

void TdxfmPageSetupDialog::UpdateWarningPane() {
  // One pane serves two states, and invalid margins take precedence over margins outside the
  // printable area.
  if (FMarginsInvalid) wpMargins->SetStateAndText(true, LoadResString(&sdxInvalidMargins));
  else if (FMarginsOutside) wpMargins->SetStateAndText(true, LoadResString(&sdxOutOfPrintableArea));
  else wpMargins->SetState(false);
}

// Acts on a change of state only. Clearing the state shows the sample's lines only if the edits
// really are valid, because FixInvalidMargins and RestoreOriginalMargins clear it before
// CheckMargins has judged the new values.
void TdxfmPageSetupDialog::SetMarginsInvalid(bool Value) {
  if (FMarginsInvalid == Value) return;
  FMarginsInvalid = Value;
  UpdateWarningPane();
  // The lines change before the repaint, so that the repaint draws the sample as it now is.
  ShowSampleMarginLines(!Value && AreMarginsValid());
  prvMargins->Invalidate();
}

void TdxfmPageSetupDialog::ShowSampleMarginLines(bool Valid) {
  TdxPreviewOptionsView view = prvMargins->OptionsView();
  if (FSettings.OptionsVisible.Contains(psoMargins) && Valid) view.Include(povMargins);
  else view.Exclude(povMargins);
  // DrawSample calls this while painting, so the options are set only when they differ; setting
  // them each time could ask for another paint.
  if (view != prvMargins->OptionsView()) prvMargins->SetOptionsView(view);
}

void TdxfmPageSetupDialog::SetMarginsOutside(bool Value) {
  if (FMarginsOutside == Value) return;
  FMarginsOutside = Value;
  UpdateWarningPane();
}

void TdxfmPageSetupDialog::SetPreviewMargin(TdxMarginEdit Edit, double Value) {
  // In the order of TdxMarginEdit, which is the index; the preview numbers its margins
  // differently.
  static const TdxPreviewMarginType kinds[6] = {pmTop,   pmBottom, pmLeft,
                                                pmRight, pmHeader, pmFooter};
  prvMargins->Margins()->Margin(kinds[Edit])->SetValue(MarginToLoMetric(Value, Inches()));
}

// Typing only records the change. The check waits until MarginExit, so a half-typed number brings
// up no warning, while a step of the spin buttons is checked at once.
void TdxfmPageSetupDialog::MarginChange(TObject*) {
  if (FLoading || FCheckRunning) return;
  FMarginsChanged = true;
  SetModified();
}

void TdxfmPageSetupDialog::MarginExit(TObject*) { CheckMargins(); }

void TdxfmPageSetupDialog::MarginButton(TObject*, TdxButtonType, TUDBtnType) {
  CheckMargins();
  SetModified();
}

void TdxfmPageSetupDialog::FixMarginsToPrintableArea() {
  {
    FCheckRunning = true;
    TScopeExit done([this] { FCheckRunning = false; });
    // The adjustment is worked out on a record and written to the edits in one go under the flag,
    // so that no check judges a mixture of old and new margins.
    TdxMarginValues v = MarginValues();
    ::FixMarginsToPrintableArea(v, PrinterMinMargins());
    SetMarginValues(v);
    for (int i = meTop; i <= meFooter; ++i) SetPreviewMargin(TdxMarginEdit(i), v[TdxMarginEdit(i)]);
  }
  // Raising a margin can leave too small a page: the states are checked anew rather than
  // cleared, so that the pane and the close never call such margins valid.
  CheckMargins();
  SetModified();
}

void TdxfmPageSetupDialog::FixInvalidMargins() {
  {
    FCheckRunning = true;
    TScopeExit done([this] { FCheckRunning = false; });
    TdxMarginValues v = MarginValues();
    ::FixInvalidMargins(v, MarginPage(), PrinterMinMargins());
    SetMarginValues(v);
    // The sample's footer, bottom and right go to 0 first, because their old values could hold
    // back the new top, header and left; the loop below then sets them.
    for (TdxPreviewMarginType k : {pmFooter, pmBottom, pmRight})
      prvMargins->Margins()->Margin(k)->SetValue(0);
    for (TdxMarginEdit e : {meTop, meHeader, meBottom, meFooter, meLeft, meRight})
      SetPreviewMargin(e, v[e]);
  }
  SetMarginsInvalid(false);
  CheckMargins();
  SetModified();
}

void TdxfmPageSetupDialog::RestoreOriginalMargins() {
  {
    FCheckRunning = true;
    TScopeExit done([this] { FCheckRunning = false; });
    TdxPrinterPage* source = FSourceStyle->PrinterPage();
    // The source page in the copy's orientation: the copy may have been turned since.
    std::unique_ptr<TdxPrinterPage> original(new TdxPrinterPage);
    // Turning a copy leaves the caller's page as it was, and the page object exchanges the margins
    // for the new orientation by its own rules.
    original->Assign(source);
    original->SetOrientation(FStyle->PrinterPage()->Orientation());
    TdxMarginValues v;
    v.Header = original->Header() / 1000.0;
    v.Footer = original->Footer() / 1000.0;
    v.Left = original->Margins()->Left() / 1000.0;
    v.Top = original->Margins()->Top() / 1000.0;
    v.Right = original->Margins()->Right() / 1000.0;
    v.Bottom = original->Margins()->Bottom() / 1000.0;
    SetMarginValues(v);
    TdxPreviewMargins* m = prvMargins->Margins();
    m->Header()->SetValue(original->GetHeaderLoMetric());
    m->Footer()->SetValue(original->GetFooterLoMetric());
    const TRect r = original->GetMarginsLoMetric();
    m->Left()->SetValue(r.Left);
    m->Top()->SetValue(r.Top);
    m->Right()->SetValue(r.Right);
    m->Bottom()->SetValue(r.Bottom);
  }
  // Both states are cleared and then judged again from the restored values. The original margins
  // may themselves lie outside the printable area, and the pane then has to say so.
  SetMarginsInvalid(false);
  SetMarginsOutside(false);
  CheckMargins();
  SetModified();
}

// Writes the edits into the copy's page; OrientationClick calls it before a turn and CloseQuery on
// OK. The update bracket lets header, footer and sides reach the page as one change.
void TdxfmPageSetupDialog::ApplyMargins() {
  TdxPrinterPage* page = FStyle->PrinterPage();
  const TdxMarginValues v = MarginValues();
  // Whole units become whole thousandths: 0.75 inch is stored as 750 and 12.7 mm as 12700.
  auto round = [](double Value) { return int(std::nearbyint(Value * 1000)); };
  page->BeginUpdate();
  TScopeExit done([page] { page->EndUpdate(); });
  page->SetHeader(round(v.Header));
  page->SetFooter(round(v.Footer));
  // The four numbers are distances from their own page edges, not the corners of a rectangle on
  // the page.
  page->Margins()->SetRect(Rect(round(v.Left), round(v.Top), round(v.Right), round(v.Bottom)));
}

void TdxfmPageSetupDialog::FixClick(TObject*) {
  // Margins outside the printable area are fixed first, although the pane names invalid ones
  // first. If that fix leaves too small a page, CheckMargins keeps the invalid state, the button
  // stays enabled and the next click takes the other branch.
  if (FMarginsOutside) FixMarginsToPrintableArea();
  else if (FMarginsInvalid) FixInvalidMargins();
}

void TdxfmPageSetupDialog::RestoreClick(TObject*) { RestoreOriginalMargins(); }

void TdxfmPageSetupDialog::DrawSample(TObject*, TCanvas* Canvas, const TRect& R, int) {
  TdxPreviewMargins* m = prvMargins->Margins();
  auto px = [this](TdxPreviewMargin* Margin) {
    return prvMargins->ZoomedMarginPixels(Margin->Value());
  };
  // Left and top are measured from the near edges, right and bottom from the far ones. On a page
  // from (0, 0) to (200, 260) with four sides of 20 pixels the content runs from (20, 20) to (180,
  // 240).
  const TRect content(R.Left + px(m->Left()), R.Top + px(m->Top()), R.Right - px(m->Right()),
                      R.Bottom - px(m->Bottom()));
  const TRect header(R.Left + px(m->Left()), R.Top + px(m->Header()), R.Right - px(m->Right()),
                     R.Top + px(m->Top()));
  const TRect footer(R.Left + px(m->Left()), R.Bottom - px(m->Footer()), R.Right - px(m->Right()),
                     R.Bottom - px(m->Bottom()));
  const bool valid = AreMarginsValid();
  ShowSampleMarginLines(valid);
  m->Gutter()->SetVisible(false);
  // Invalid margins could give a content area without size, so the page is left empty.
  if (!valid) return;
  // A handler replaces the built-in grid altogether. It is given the working copy, so it sees
  // changes not yet confirmed.
  if (FSettings.OnCustomDrawPreview)
    FSettings.OnCustomDrawPreview(FStyle.get(), Canvas, R, content, header, footer);
  else DrawStylePreviewGrid(FStyle.get(), Canvas, content);
}

void TdxfmPageSetupDialog::AfterDragMargin(TObject*, TdxPreviewMargin* Margin) {
  // The sample measures in tenths of a millimetre: a line dragged to 508 stands for 2 inches or
  // 50.8 mm.
  const double f = Inches() ? 1 / 254.0 : 1 / 10.0;
  const double d = Margin->Value() * f;
  auto edit = [this](TdxMarginEdit E) { return FMarginEdits[E]; };
  switch (Margin->Kind()) {
  case pmLeft: edit(meLeft)->SetValue(d); break;
  case pmTop: edit(meTop)->SetValue(d); break;
  case pmRight: edit(meRight)->SetValue(d); break;
  case pmBottom: edit(meBottom)->SetValue(d); break;
  case pmGutter: return;
  case pmHeader:
  case pmFooter: {
    const bool header = Margin->Kind() == pmHeader;
    {
      FCheckRunning = true;
      TScopeExit done([this] { FCheckRunning = false; });
      TdxPSSpinEdit* distance = edit(header ? meHeader : meFooter);
      TdxPSSpinEdit* side = edit(header ? meTop : meBottom);
      distance->SetValue(d);
      // A distance dragged past its side takes the side along: a header pulled to 1.2 with the top
      // margin at 1 raises the top to 1.2. Otherwise the header would reach into the page's
      // content.
      if (distance->Value() > side->Value()) side->SetValue(distance->Value());
      // Both flags are set by hand, because MarginChange returns early while FCheckRunning is set.
      FMarginsChanged = true;
      FModified = true;
    }
    break;
  }
  }
  CheckMargins();
}

void TdxfmPageSetupDialog::CalcPageCount(TObject* Sender) {
  static_cast<TCustomdxPreview*>(Sender)->SetPageCount(1);
}

bool TdxfmPageSetupDialog::ShowInvalidMarginsQuestion() {
  MessageBeep(0);
  // Yes fixes and No restores, as DefaultQuestion labels its buttons; a hook has to answer in the
  // same terms.
  switch (GQuestion(0, LoadResString(&sdxInvalidMarginsMessage))) {
  case mrYes: FixInvalidMargins(); return true;
  case mrNo: RestoreOriginalMargins(); return true;
  default: return false;
  }
}

void TdxfmPageSetupDialog::PageChanging(TObject*, bool& AllowChange) {
  EnableHFToolbars(false);
  if (pgctrlMain->ActivePage() != tshMargins) return;
  TdxMarginEdit offending = meNone;
  if (AreMarginsValid(&offending)) return;
  ShowInvalidMarginsQuestion();
  // The change of tab is refused even when the answer has just repaired the margins, so the user
  // stays and sees the result. The next attempt passes if the margins are now valid.
  AllowChange = false;
  if (offending != meNone && FMarginEdits[offending]->CanFocus())
    SetActiveControl(FMarginEdits[offending]);
}

void TdxfmPageSetupDialog::PageChange(TObject*) { EnableHFToolbars(false); }

// Only a duplicate name stops the close and sets Offending. The margin questions let it go on with
// any answer, the margins being fixed, restored or left alone.
bool TdxfmPageSetupDialog::ValidateValues(TWinControl*& Offending) {
  Offending = nullptr;
  if (FManager && !edStyleName->ReadOnly()) {
    const AnsiString name = edStyleName->Text();
    for (int i = 0; i < FManager->Count(); ++i) {
      TBasedxPrintStyle* other = FManager->Styles(i);
      // The style being edited is skipped, so keeping its own name is no duplicate. The names have
      // to match exactly.
      if (other != FSourceStyle && other->StyleCaption() == name) {
        MessageBeep(0);
        MessageDlg(Format(LoadResString(&sdxDuplicateStyleName), {name}), mtWarning, {mbOK});
        Offending = edStyleName;
        return false;
      }
    }
  }
  TdxMarginEdit offending = meNone;
  if (!AreMarginsInPrintableArea(&offending)) {
    MessageBeep(0);
    if (GQuestion(1, LoadResString(&sdxOutOfPrintableAreaMessage)) == mrYes) {
      FixMarginsToPrintableArea();
      // A fix that leaves too small a page goes on to the validity question.
      if (AreMarginsValid()) return true;
    }
  }
  if (AreMarginsValid(&offending)) return true;
  ShowInvalidMarginsQuestion();
  return true;
}

bool TdxfmPageSetupDialog::CloseQuery() {
  // While a margin line is being dragged the form refuses to close, for Cancel as well as for OK.
  if (prvMargins->DraggingMargin()) return false;
  if (ModalResult() == mrOk) {
    // The focused spin edit writes its value first.
    if (auto* spin = dynamic_cast<TdxPSSpinEdit*>(ActiveControl())) spin->Perform(CM_EXIT, 0, 0);
    TWinControl* offending = nullptr;
    if (!ValidateValues(offending)) {
      // The form stays open, so a later OK or Cancel must not be reported as Print or Preview.
      FPreviewBtnClicked = FPrintBtnClicked = false;
      if (offending) {
        // The tab that holds the control has to come to the front first, since a control on a
        // hidden tab cannot take the focus. The name box lies on no tab and changes nothing here.
        for (TWinControl* p = offending->Parent(); p; p = p->Parent())
          if (auto* tab = dynamic_cast<TTabSheet*>(p)) pgctrlMain->SetActivePage(tab);
        if (offending->CanFocus()) SetActiveControl(offending);
      }
      return false;
    }
    // The name and the margins enter the copy here, before RunPageSetupForm assigns it to the
    // caller's style. A cancelled form skips this whole block.
    if (!edStyleName->ReadOnly()) FStyle->SetStyleCaption(edStyleName->Text());
    ApplyMargins();
  }
  return TCustomdxPSForm::CloseQuery();
}

// ---------------------------------------------------------------------------------------------
// Header and footer tab

TMemo* TdxfmPageSetupDialog::ActiveMemo() const {
  for (TMemo* m : memHF)
    if (m == ActiveControl()) return m;
  return nullptr;
}

// The toolbars work only while a text box is being edited: MemoEnter switches them on, and
// MemoExit, a change of tab and the loading switch them off. A toolbar the settings disable stays
// off whatever Value is.
void TdxfmPageSetupDialog::EnableHFToolbars(bool Value) {
  tbPredefined->SetEnabled(Value && FSettings.OptionsEnabled.Contains(psoHFFunctions));
  for (int i = 0; i < tbPredefined->ControlCount(); ++i)
    tbPredefined->Controls(i)->SetEnabled(tbPredefined->Enabled());
  tbTAVert->SetEnabled(Value && FSettings.OptionsEnabled.Contains(psoHFVertAlignment));
  for (int i = 0; i < tbTAVert->ControlCount(); ++i)
    tbTAVert->Controls(i)->SetEnabled(tbTAVert->Enabled());
}

namespace {
// Tags 0 to 2 are the header's left, centre and right boxes and 3 to 5 the footer's, so Tag 4 is
// the footer's centre. Callers that want only the part pass 0 or 3.
TCustomdxPageObject* PartOf(TdxPrinterPage* Page, int Tag) {
  return Tag < 3 ? static_cast<TCustomdxPageObject*>(Page->PageHeader())
                 : static_cast<TCustomdxPageObject*>(Page->PageFooter());
}
} // namespace

void TdxfmPageSetupDialog::MemoChange(TObject*) {
  // Only the change is noted here; MemoExit stores the text in the page.
  if (!FLoading) SetModified();
}

void TdxfmPageSetupDialog::MemoEnter(TObject* Sender) {
  auto* memo = static_cast<TMemo*>(Sender);
  // Remembered for AutoTextClick, whose menu can take the focus from the box before the text is
  // inserted.
  FLastMemo = memo;
  EnableHFToolbars(true);
  const TdxTextAlignY align =
      PartOf(FStyle->PrinterPage(), memo->Tag())->GetTextAlignY(memo->Tag() % 3);
  for (int i = 0; i < tbTAVert->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(tbTAVert->Controls(i)))
      b->SetDown(b->Tag() == int(align));
}

void TdxfmPageSetupDialog::MemoExit(TObject* Sender) {
  auto* memo = static_cast<TMemo*>(Sender);
  PartOf(FStyle->PrinterPage(), memo->Tag())->GetTitle(memo->Tag() % 3)->SetText(memo->Text());
  // The toolbars stay while the focus goes to another text box or to a toolbar button (which
  // takes no focus).
  const TWinControl* next = Screen->ActiveControl();
  if (!dynamic_cast<const TMemo*>(next)) EnableHFToolbars(false);
}

void TdxfmPageSetupDialog::MemoKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && Shift.Empty()) SetModalResult(mrCancel);
}

void TdxfmPageSetupDialog::AlignmentClick(TObject* Sender) {
  // The toolbar buttons take no focus, so the box being edited is still the active control here.
  TMemo* memo = ActiveMemo();
  if (!memo) return;
  PartOf(FStyle->PrinterPage(), memo->Tag())
      ->SetTextAlignY(memo->Tag() % 3, TdxTextAlignY(static_cast<TComponent*>(Sender)->Tag()));
  SetModified();
}

void TdxfmPageSetupDialog::FunctionClick(TObject* Sender) {
  TMemo* memo = ActiveMemo();
  if (!memo) return;
  const int index = static_cast<TComponent*>(Sender)->Tag();
  if (index < 0 || index >= FFunctions->Count()) return;
  // Replaces the selection or inserts at the caret. The page receives the result with the rest of
  // the text in MemoExit.
  memo->SetSelText(FFunctions->Strings(index));
  SetModified();
}

void TdxfmPageSetupDialog::AutoTextClick(TObject* Sender) {
  if (!FManager) return;
  TStrings* entries = FManager->AutoHFTextEntries();
  const int index = static_cast<TComponent*>(Sender)->Tag();
  if (index < 0 || index >= entries->Count()) return;
  AnsiString left, center, right;
  SplitAutoTextEntry(entries->Strings(index), left, center, right);
  // The menu took the focus away for a moment: the box that had it gets the text.
  TMemo* memo = ActiveMemo() ? ActiveMemo() : FLastMemo;
  if (!memo) return;
  // An entry with only a left part goes into the current box at the caret, whichever section that
  // is. An entry with more parts is spread over the three boxes of the same header or footer: from
  // box 4 the base is 3, and boxes 3, 4 and 5 are filled.
  if (center.empty() && right.empty()) {
    memo->SetSelText(left);
  } else {
    const int base = memo->Tag() >= 3 ? 3 : 0;
    const AnsiString parts[3] = {left, center, right};
    for (int i = 0; i < 3; ++i) {
      // An empty part leaves its box as it is, including text already there.
      if (parts[i].empty()) continue;
      memHF[base + i]->SetSelText(parts[i]);
      // Stored at once, because a box that does not have the focus gets no exit event that would
      // carry its text to the page.
      PartOf(FStyle->PrinterPage(), base + i)->GetTitle(i)->SetText(memHF[base + i]->Text());
    }
  }
  SetModified();
}

void TdxfmPageSetupDialog::FontClick(TObject* Sender) {
  const bool footer = static_cast<TComponent*>(Sender)->Tag() == 1;
  TCustomdxPageObject* part = PartOf(FStyle->PrinterPage(), footer ? 3 : 0);
  std::unique_ptr<TFontDialog> dialog(new TFontDialog(nullptr));
  TFontDialogOptions options = dialog->Options();
  options.Include(fdScalableOnly);
  dialog->SetOptions(options);
  dialog->SetDevice(IsPrinterAvailable(false) ? fdPrinter : fdScreen);
  // The dialog works on its own font object, so a cancel leaves the header or footer font as it
  // was.
  dialog->Font()->Assign(part->Font());
  if (!dialog->Execute()) return;
  part->SetFont(dialog->Font());
  (footer ? edFooterFontInfo : edHeaderFontInfo)->SetText(FormatFontInfo(part->Font()));
  SetModified();
}

void TdxfmPageSetupDialog::DrawBackgroundGlyph(TdxBackground* Background, TBitBtn* Button) {
  // Header and footer each keep a bitmap, so redrawing one button does not alter the other's
  // picture.
  TBitmap* Glyph = Button == btnFooterBackground ? FFooterGlyph.get() : FHeaderGlyph.get();
  // The height of the header's button serves both glyphs; the lower bound keeps the bitmap from
  // being empty on a very low button.
  const int h = std::max(1, btnHeaderBackground->Height() - 10);
  Glyph->SetWidth(50);
  Glyph->SetHeight(h);
  TCanvas* c = Glyph->Canvas();
  TRect r(0, 0, 50, h);
  c->Brush()->SetColor(clBtnFace);
  c->FrameRect(r);
  InflateRect(r, -1, -1);
  auto text = [&](const AnsiString& T) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    c->Font()->Assign(Font());
    c->TextRect(r, 1, 1, T);
  };
  switch (Background->Mode()) {
  case bmNone: text("[" + RemoveAccelChars(LoadResString(&sdxNoFill)) + "]"); break;
  case bmPicture: text("(" + RemoveAccelChars(LoadResString(&sdxPicture)) + ")"); break;
  default:
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(r);
    InflateRect(r, -1, -1);
    // A brush bitmap shows its pattern, as it prints; a brush its colour.
    if (Background->Mode() == bmBrushBitmap && !Background->Picture()->Empty()) {
      c->Brush()->SetBitmap(Background->Picture());
      c->FillRect(r);
      // The brush was lent the background's own picture for this one fill; it is detached so that
      // the glyph's canvas keeps no link to it.
      c->Brush()->SetBitmap(nullptr);
    } else {
      // Also reached for a brush bitmap whose picture is empty, which then shows the plain brush
      // colour.
      c->Brush()->SetColor(Background->Brush()->Color());
      c->FillRect(r);
    }
    break;
  }
  Button->SetGlyph(Glyph);
}

void TdxfmPageSetupDialog::BackgroundClick(TObject* Sender) {
  // The colour palette drops down under the button: no fill, a colour, More Colors or Fill
  // Effects.
  auto* button = static_cast<TBitBtn*>(Sender);
  const bool footer = button->Tag() == 1;
  TdxBackground* background = PartOf(FStyle->PrinterPage(), footer ? 3 : 0)->Background();
  TdxBackgroundDlgData data;
  data.BorderStyle = bsNone;
  data.Caption = "";
  data.NoFillCaption = LoadResString(&sdxNoFill);
  data.NoFillColor = 0;
  data.ShowMoreColors = true;
  data.ShowFillEffects = true;
  TPoint where = button->ClientToScreen(Point(0, 0));
  where.Y += button->Height();
  // The palette is given the copy's own background object. Only when it reports a choice are the
  // button's picture and the modified flag brought up to date.
  if (!ShowColorPalette(background, where, &data)) return;
  DrawBackgroundGlyph(background, button);
  SetModified();
}

void TdxfmPageSetupDialog::ReverseClick(TObject*) {
  if (FLoading) return;
  FStyle->PrinterPage()->SetReverseTitlesOnEvenPages(chbxReverseOnEvenPages->Checked());
  SetModified();
}

// ---------------------------------------------------------------------------------------------
// Scaling, style name and the buttons

void TdxfmPageSetupDialog::ScaleModeClick(TObject* Sender) {
  if (FLoading) return;
  const bool fit = static_cast<TComponent*>(Sender)->Tag() == 1;
  FStyle->PrinterPage()->SetScaleMode(fit ? smFit : smAdjust);
  // Adjusting leads to the scale factor; fitting leads to the pages wide, or to the pages tall
  // when the first is disabled.
  TWinControl* focus = !fit ? seScaleFactor : sePagesWide->Enabled() ? sePagesWide : sePagesTall;
  if (focus->CanFocus()) SetActiveControl(focus);
  SetModified();
}

void TdxfmPageSetupDialog::ScaleEditChange(TObject* Sender) {
  if (FLoading) return;
  // A change to a number selects the mode it belongs to, so the user need not click the radio
  // button first. The number itself reaches the page in ScaleEditExit.
  if (Sender == seScaleFactor) rbtnAdjustTo->SetChecked(true);
  else if (Sender == sePagesWide || Sender == sePagesTall) rbtnFitTo->SetChecked(true);
  SetModified();
}

void TdxfmPageSetupDialog::ScaleEditExit(TObject* Sender) {
  if (FLoading) return;
  TdxPrinterPage* page = FStyle->PrinterPage();
  if (Sender == seScaleFactor) {
    page->SetScaleFactor(seScaleFactor->AsInteger());
    rbtnAdjustTo->SetChecked(true);
  } else if (Sender == sePagesWide) page->SetFitToPagesByWide(sePagesWide->AsInteger());
  else if (Sender == sePagesTall) page->SetFitToPagesByTall(sePagesTall->AsInteger());
}

void TdxfmPageSetupDialog::StyleNameChange(TObject*) {
  if (!FLoading) SetModified();
}

void TdxfmPageSetupDialog::StyleNameExit(TObject*) {
  if (!edStyleName->Enabled()) return;
  // Stored as soon as the box is left, so that the caption below shows the new name. CloseQuery
  // stores it once more, which covers an OK given while the box still has the focus.
  FStyle->SetStyleCaption(edStyleName->Text());
  UpdateCaption();
}

void TdxfmPageSetupDialog::OptionsClick(TObject*) {
  // The options act on the working copy, so a cancel of this form drops them together with the
  // other changes.
  if (FStyle->ExecuteOptionsDialog()) SetModified();
}

void TdxfmPageSetupDialog::PrintClick(TObject*) {
  // Counts as a change even without an edit, so the style takes the copy before it becomes the
  // current one. If CloseQuery refuses to close, it clears the button flags again, but this one
  // stays set.
  FModified = true;
  FPrintBtnClicked = true;
  SetModalResult(mrOk);
}

void TdxfmPageSetupDialog::PreviewClick(TObject*) {
  // Handled as in PrintClick; the separate flag tells the caller which of the two to do after the
  // form has closed.
  FModified = true;
  FPreviewBtnClicked = true;
  SetModalResult(mrOk);
}
