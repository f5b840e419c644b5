/*
 * Lays out, paints and runs a table view's filter bar and its buttons. The bar owns a button
 * collection, and the buttons hold raw pointers back, reaching the filter criteria through
 * collection and bar. Layout runs from CalculatePart to the collection's Calculate, which stores
 * Visible and Bounds in each button; hit testing and painting read those stored values, so a
 * layout must come first. The height and text area calculations ask IsButtonVisible afresh
 * instead. A click ends in the button's DoAction, which changes the criteria or opens the filter
 * dialog.
 */
#include "grid/views/cxGridFilterBar.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridCommon.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxGridTableView.h"

RESOURCESTRING(scxGridFilterIsEmpty, "<Filter is Empty>")
RESOURCESTRING(scxGridFilterCustomizeButtonCaption, "Customize...")

IMPLEMENT_CLASS_FACTORY(TcxGridFilterHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridFilterActivateButtonHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridFilterCloseButtonHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridFilterCustomizeButtonHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxCustomGridFilterButtonViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridFilterCloseButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
IMPLEMENT_CLASS(TcxGridFilterActivateButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridFilterButtonsViewInfo, TObject)
IMPLEMENT_CLASS_FACTORY(TcxGridFilterViewInfo, TcxCustomGridPartViewInfo)
IMPLEMENT_CLASS(TcxGridFilterPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridFilterCloseButtonPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridFilterActivateButtonPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonPainter, TcxCustomGridCellPainter)

namespace {
// Height() adds a literal 8, twice this value, so a change here needs one there to keep the
// vertical margins equal.
constexpr int cxButtonSpacing = 4; // between the buttons and from the bar's edges
}

// ---------------------------------------------------------------------------------------------
// Buttons

TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo(
    TcxGridFilterButtonsViewInfo* AButtons)
    : TcxCustomGridViewCellViewInfo(AButtons->FilterViewInfo()->GridViewInfo()),
      FButtons(AButtons) {}

TcxGridFilterViewInfo* TcxCustomGridFilterButtonViewInfo::FilterViewInfo() const {
  return FButtons->FilterViewInfo();
}

TcxFilterCriteria* TcxCustomGridFilterButtonViewInfo::Criteria() const {
  return FilterViewInfo()->Criteria();
}

// Asks about conditions, not about the active state, so a switched-off filter keeps the check
// button that can switch it on again.
bool TcxCustomGridFilterButtonViewInfo::IsButtonVisible() { return !Criteria()->HasNoConditions(); }

TcxCanvas* TcxCustomGridFilterButtonViewInfo::GetCanvas() { return FilterViewInfo()->GetCanvas(); }

void TcxCustomGridFilterButtonViewInfo::StateChanged() {
  // The colours follow the state.
  ResetParams();
  // Rebuilt before the inherited call, so anything that call draws already has the new state's
  // colours.
  EnsureParams();
  TcxCustomGridViewCellViewInfo::StateChanged();
  // Capture is taken on a press and given up on gcsNone; other states leave it as it is.
  if (State == gcsPressed) SetMouseCapture(true);
  else if (State == gcsNone) SetMouseCapture(false);
}

void TcxCustomGridFilterButtonViewInfo::Click() {
  TcxCustomGridViewCellViewInfo::Click();
  // The action comes last because it may clear the filter or open a dialog; nothing here touches
  // the button afterwards.
  DoAction();
}

int TcxGridFilterCloseButtonViewInfo::CalculateWidth() {
  return GridView()->GetLookAndFeelPainter()->FilterCloseButtonExtent().X;
}
int TcxGridFilterCloseButtonViewInfo::CalculateHeight() {
  return GridView()->GetLookAndFeelPainter()->FilterCloseButtonExtent().Y;
}
// Once no conditions are left, this button and the check button fail IsButtonVisible and disappear
// at the next layout.
void TcxGridFilterCloseButtonViewInfo::DoAction() { Criteria()->Clear(); }
std::unique_ptr<TcxCustomGridCellPainter>
TcxGridFilterCloseButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterCloseButtonPainter>(ACanvas, this);
}

int TcxGridFilterActivateButtonViewInfo::CalculateWidth() {
  return GridView()->GetLookAndFeelPainter()->FilterCheckSize().X;
}
int TcxGridFilterActivateButtonViewInfo::CalculateHeight() {
  return GridView()->GetLookAndFeelPainter()->FilterCheckSize().Y;
}
// The active flag is read through TcxDataFilterCriteria; a criteria object of another class, or a
// null one, counts as unticked.
bool TcxGridFilterActivateButtonViewInfo::IsChecked() {
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(Criteria());
  return criteria && criteria->Active();
}
// Flips only the active flag and leaves the conditions alone. With criteria of another class the
// click changes nothing.
void TcxGridFilterActivateButtonViewInfo::DoAction() {
  if (auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(Criteria()))
    criteria->SetActive(!criteria->Active());
}
std::unique_ptr<TcxCustomGridCellPainter>
TcxGridFilterActivateButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterActivateButtonPainter>(ACanvas, this);
}

// Unlike the other two it shows on an empty filter too: the builder starts one.
bool TcxGridFilterCustomizeButtonViewInfo::IsButtonVisible() {
  return FilterViewInfo()->TableView()->Filtering()->CustomizeDialog();
}
AnsiString TcxGridFilterCustomizeButtonViewInfo::GetText() {
  return GetResourceString(&scxGridFilterCustomizeButtonCaption);
}
// Reserves room for the frame that DrawButton paints; the side is ignored, so one width serves all
// four.
int TcxGridFilterCustomizeButtonViewInfo::GetBorderWidth(TcxBorder) {
  return GridView()->GetLookAndFeelPainter()->ButtonFrameWidth();
}
int TcxGridFilterCustomizeButtonViewInfo::CalculateHeight() {
  // The font must be known before the text is measured. With a frame of 2, text 13 high and a
  // caption offset of 1, the height is 4 + 13 + 4 + 2 = 23.
  EnsureParams();
  return 2 * GetBorderWidth(bTop) + GetTextHeight() + 4 +
         2 * GridView()->GetLookAndFeelPainter()->ButtonCaptionOffset();
}
int TcxGridFilterCustomizeButtonViewInfo::CalculateWidth() {
  EnsureParams();
  return 2 * GetBorderWidth(bLeft) + GetTextWidth() + 4 +
         2 * GridView()->GetLookAndFeelPainter()->ButtonCaptionOffset();
}
TRect TcxGridFilterCustomizeButtonViewInfo::GetTextAreaBounds() {
  TRect r = TcxCustomGridFilterButtonViewInfo::GetTextAreaBounds();
  // The painter's shift serves only as a yes or no: a value of 2 still moves the text by one
  // pixel.
  if (State == gcsPressed && GridView()->GetLookAndFeelPainter()->ButtonPressedShift() != 0)
    OffsetRect(r, 1, 1);
  return r;
}
void TcxGridFilterCustomizeButtonViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  const TcxCustomLookAndFeelPainterClass painter = GridView()->GetLookAndFeelPainter();
  const TcxButtonState state = GridCellStateToButtonState(State);
  // The bar's parameters must be filled in before its font is read below. The colours come from
  // the painter and depend on State, which is why StateChanged resets the parameters.
  FilterViewInfo()->EnsureParams();
  AParams.Color = painter->ButtonFaceColor(state);
  AParams.Font = FilterViewInfo()->Params.Font;
  AParams.TextColor = painter->ButtonGlyphColor(state);
  AParams.Bitmap = nullptr;
}
void TcxGridFilterCustomizeButtonViewInfo::DoAction() {
  FilterViewInfo()->TableView()->Filtering()->ShowFilterDialog(nullptr);
}
std::unique_ptr<TcxCustomGridCellPainter>
TcxGridFilterCustomizeButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterCustomizeButtonPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// The buttons

TcxGridFilterButtonsViewInfo::TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo)
    : FFilterViewInfo(AFilterViewInfo) {
  // FFilterViewInfo must already be set here, since each button's constructor reaches the grid's
  // view info through it.
  CreateItems();
}

TcxGridFilterButtonsViewInfo::~TcxGridFilterButtonsViewInfo() = default;

// The order decides the places: close is leftmost with the check button after it. Another
// right-aligned button added after customize would land to the left of it.
void TcxGridFilterButtonsViewInfo::CreateItems() {
  FItems.push_back(std::make_unique<TcxGridFilterCloseButtonViewInfo>(this));
  FItems.push_back(std::make_unique<TcxGridFilterActivateButtonViewInfo>(this));
  FItems.push_back(std::make_unique<TcxGridFilterCustomizeButtonViewInfo>(this));
}

// Two cursors close in from the edges, and each placed button moves the one on its side. In bounds
// from 0 to 400, a close button 16 wide takes 4 to 20 and the next left one starts at 24, while a
// customize button 70 wide takes 326 to 396.
void TcxGridFilterButtonsViewInfo::Calculate(const TRect& ABounds) {
  int left = ABounds.Left + cxButtonSpacing, right = ABounds.Right - cxButtonSpacing;
  for (auto& button : FItems) {
    // Drops the old parameters so that a button measuring text does so with the bar's current
    // font.
    button->ResetParams();
    button->Visible = button->IsButtonVisible();
    if (!button->Visible) {
      // An empty rectangle replaces the bounds of an earlier layout. A hidden button moves neither
      // cursor, so it leaves no gap.
      button->Calculate(0, 0, 0, 0);
      continue;
    }
    const int width = button->CalculateWidth(), height = button->CalculateHeight();
    // Midpoint less half the height: for a bar from 100 to 124 and a button 16 high, (100 + 124 -
    // 16) / 2 = 104.
    const int top = MulDiv(ABounds.Top + ABounds.Bottom - height, 1, 2);
    if (button->IsRightAligned()) {
      button->Calculate(right - width, top, width, height);
      right = button->Bounds.Left - cxButtonSpacing;
    } else {
      button->Calculate(left, top, width, height);
      left = button->Bounds.Right + cxButtonSpacing;
    }
  }
}

TcxCustomGridHitTest* TcxGridFilterButtonsViewInfo::GetHitTest(const TPoint& P) {
  for (auto& button : FItems)
    if (button->Visible)
      if (TcxCustomGridHitTest* h = button->GetHitTest(P)) return h;
  return nullptr;
}

// Asks IsButtonVisible rather than Visible, because the bar's height is needed before Calculate
// can store the flags.
int TcxGridFilterButtonsViewInfo::Height() {
  int height = 0;
  // Kept apart from the height, so a shown button of height 0 still yields the margins.
  bool any = false;
  for (auto& button : FItems)
    if (button->IsButtonVisible()) {
      any = true;
      height = std::max(height, button->CalculateHeight());
    }
  return any ? height + 8 : 0;
}

// Must agree with Calculate's spacing. Left buttons 16 and 12 wide give 20 + 16 + 4 = 40, exactly
// where Calculate's left cursor ends. Each shown button adds at least the spacing, so 0 means none
// is shown and the text gets the whole side.
int TcxGridFilterButtonsViewInfo::ButtonsWidth(bool ARight) {
  int width = 0;
  for (auto& button : FItems)
    if (button->IsRightAligned() == ARight && button->IsButtonVisible())
      width += button->CalculateWidth() + cxButtonSpacing;
  return width != 0 ? width + cxButtonSpacing : 0;
}

int TcxGridFilterButtonsViewInfo::LeftButtonsWidth() { return ButtonsWidth(false); }
int TcxGridFilterButtonsViewInfo::RightButtonsWidth() { return ButtonsWidth(true); }

// ---------------------------------------------------------------------------------------------
// The bar

TcxGridFilterViewInfo::TcxGridFilterViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridPartViewInfo(AGridViewInfo) {
  FButtons = GetButtonsViewInfoClass().Create(this);
}

// Destroys the buttons while the bar they point to is still whole.
TcxGridFilterViewInfo::~TcxGridFilterViewInfo() { FButtons.reset(); }

TcxGridFilterButtonsViewInfoClass TcxGridFilterViewInfo::GetButtonsViewInfoClass() {
  return TcxGridFilterButtonsViewInfoClass::Of<TcxGridFilterButtonsViewInfo>();
}

TcxGridTableView* TcxGridFilterViewInfo::TableView() const { return TableViewInfo()->GridView(); }

TcxFilterCriteria* TcxGridFilterViewInfo::Criteria() const {
  return TableView()->DataController()->Filter();
}

bool TcxGridFilterViewInfo::IsPartVisible() { return TableView()->Filtering()->IsFilterBoxShown(); }

// Each layout reads the filter's text and style anew: the bar outlives the filter's changes.
int TcxGridFilterViewInfo::CalculateHeight() {
  ResetParams();
  EnsureParams();
  // With a text line of 17 and a tallest button of 20 this is max(17 + 6, 20 + 8) = 28.
  return std::max(GetTextHeightWithMargins() + 6, FButtons->Height());
}

AnsiString TcxGridFilterViewInfo::GetText() {
  AnsiString text = Criteria()->GetFilterCaption();
  return text.empty() ? GetResourceString(&scxGridFilterIsEmpty) : text;
}

// Cuts the buttons' room from both ends, then 3 pixels more on each side. Content from 0 to 400
// with 40 taken on the left and 78 on the right leaves 43 to 319.
TRect TcxGridFilterViewInfo::GetTextAreaBounds() {
  TRect r = GetContentBounds();
  r.Left += FButtons->LeftButtonsWidth();
  r.Right -= FButtons->RightButtonsWidth();
  InflateRect(r, -3, 0);
  return r;
}

void TcxGridFilterViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetViewParams(TcxGridTableViewStyles::vsFilterBox, nullptr, nullptr,
                                       AParams);
  // A font set by the style wins; the site's font fills in when there is one. The customize button
  // takes its font from this result.
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridFilterViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(
      TableView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFilterBox));
}

TcxCustomGridHitTest* TcxGridFilterViewInfo::GetPartHitTest(const TPoint& P) {
  // The buttons lie inside the bar, so testing the bar first would hide them from the mouse.
  if (TcxCustomGridHitTest* h = FButtons->GetHitTest(P)) return h;
  return GetHitTest(P);
}

void TcxGridFilterViewInfo::CalculatePart() {
  // Has to come first, since GetButtonsAreaBounds returns the bar's own Bounds.
  TcxCustomGridPartViewInfo::CalculatePart();
  if (IsPartVisible()) FButtons->Calculate(GetButtonsAreaBounds());
  else
    for (int i = 0; i < FButtons->Count(); ++i) {
      // Without this, a hidden bar's buttons would keep their last flags and bounds, and
      // GetHitTest would go on finding them.
      FButtons->Items(i)->Visible = false;
      FButtons->Items(i)->Calculate(0, 0, 0, 0);
    }
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Painters

void TcxGridFilterPainter::DrawContent() {
  // The bar is drawn first so that the buttons end up on top of its background.
  TcxCustomGridCellPainter::DrawContent();
  // The cast relies on CreatePainter passing the bar itself as the view info.
  auto* bar = static_cast<TcxGridFilterViewInfo*>(ViewInfo());
  TcxGridFilterButtonsViewInfo* buttons = bar->ButtonsViewInfo();
  for (int i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Visible) buttons->Items(i)->Paint(Canvas());
}

void TcxGridFilterCloseButtonPainter::DrawContent() {
  TcxCustomGridCellViewInfo* button = ViewInfo();
  static_cast<TcxCustomGridViewCellViewInfo*>(button)
      ->GridView()
      ->GetLookAndFeelPainter()
      ->DrawFilterCloseButton(Canvas(), button->Bounds, GridCellStateToButtonState(button->State));
}

// The tick is read from the criteria at each paint, so no copy of it has to be kept in step.
void TcxGridFilterActivateButtonPainter::DrawContent() {
  auto* button = static_cast<TcxGridFilterActivateButtonViewInfo*>(ViewInfo());
  button->GridView()->GetLookAndFeelPainter()->DrawFilterCheck(
      Canvas(), button->Bounds, GridCellStateToButtonState(button->State), button->IsChecked());
}

void TcxGridFilterCustomizeButtonPainter::DrawContent() {
  auto* button = static_cast<TcxGridFilterCustomizeButtonViewInfo*>(ViewInfo());
  // The caption passed is empty because DrawText writes it afterwards, over the finished face; in
  // the other order the face would cover it.
  button->GridView()->GetLookAndFeelPainter()->DrawButton(
      Canvas(), button->Bounds, "", GridCellStateToButtonState(button->State), true,
      button->Params.Color, button->Params.TextColor);
  DrawText();
}

// Ties the table's view info to this bar class; the class reference's second argument is the type
// the bar's constructor takes.
TClassRef<TcxGridFilterViewInfo, TcxGridTableViewInfo>
TcxGridTableViewInfo::GetFilterViewInfoClass() {
  return TcxGridFilterViewInfoClass::Of<TcxGridFilterViewInfo>();
}
