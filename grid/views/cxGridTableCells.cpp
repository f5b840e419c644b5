// The data cell's answers to the mouse that do not open the editor: hot tracking of the
// editor's look (hot buttons, a hot check box), the hint that shows a clipped text in full, and
// the incremental-search match handed to the edit view info that paints the cell's text.

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxControls.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridRows.h"
#include "platform/forms/Forms.h"

// ---------------------------------------------------------------------------------------------
// Hot tracking

void TcxGridTableDataCellViewInfo::UpdateHotTrackState(const TPoint& P) {
  if (!FProperties || !FEditViewInfo || FDestroying || !Calculated) return;
  std::unique_ptr<TcxCustomEditViewInfo> previous = std::move(FEditViewInfo);
  FEditViewInfo = FProperties->GetViewInfoClass().Create();
  CalculateEditViewInfo(P);
  // The new look is kept either way; only what differs from the old one is repainted.
  if (auto* site = dynamic_cast<TWinControl*>(GetControl()))
    if (site->HandleAllocated()) FEditViewInfo->Repaint(site, previous.get(), nullptr);
}

bool TcxGridTableDataCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  const bool result = TcxGridTableCellViewInfo::MouseMove(AHitTest, AShift);
  if (GetHotTrack() && AHitTest) UpdateHotTrackState(AHitTest->Pos);
  return result;
}

void TcxGridTableDataCellViewInfo::MouseLeave() {
  TcxGridTableCellViewInfo::MouseLeave();
  // The far corner lies just outside the cell: nothing of it is hot any more. An edit view info
  // with nothing hot or pressed already looks as the mouse outside leaves it (a scroll offsets
  // every cell of the page, each one leaving the mouse).
  if (!FEditViewInfo || !HasMouseState(*FEditViewInfo)) return;
  if (GetHotTrack()) UpdateHotTrackState(TPoint(Bounds.Right, Bounds.Bottom));
}

bool TcxGridTableDataCellViewInfo::HasMouseState(const TcxCustomEditViewInfo& AViewInfo) {
  return (AViewInfo.ContainerState & evsHot) || AViewInfo.HotButton >= 0 ||
         AViewInfo.PressedButton >= 0 || AViewInfo.HasPressedButton || AViewInfo.IsHotTrack();
}

// ---------------------------------------------------------------------------------------------
// Hints

bool TcxGridTableDataCellViewInfo::HasHint() { return TableView()->OptionsBehavior()->CellHints(); }

TRect TcxGridTableDataCellViewInfo::GetHintBounds() {
  TRect r = Bounds;
  if (TcxCustomGridRecordsViewInfo* records = RecordViewInfo()->RecordsViewInfo())
    IntersectRect(r, r, records->Bounds);
  return r;
}

bool TcxGridTableDataCellViewInfo::NeedShowHint(const TPoint& P, AnsiString& AText,
                                                TRect& ATextArea, bool& AMultiLine) {
  if (!FEditViewInfo || !GetCanvas()) return false;
  // No hint over a grid on a form in the background.
  if (TcxCustomGrid* grid = TableView()->Grid())
    if (TCustomForm* form = GetParentForm(grid))
      if (!form->Active()) return false;
  return FEditViewInfo->NeedShowHintEx(GetCanvas(), P, ATextArea, AMultiLine, AText,
                                       GetHintBounds());
}

// ---------------------------------------------------------------------------------------------
// The incremental-search match

int TcxGridTableDataCellViewInfo::IncSearchLength() {
  if (!IsIncSearchCell()) return 0;
  const int length = int(TableView()->TableController()->IncSearchingText().size());
  return std::min(length, int(GetText().size()));
}

void TcxGridTableDataCellViewInfo::GetIncSearchParams(TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsIncSearch, GridRecord(),
                                       nullptr, AParams);
  if (AParams.Color == clDefault) AParams.Color = clHighlight;
  if (AParams.TextColor == clDefault) AParams.TextColor = clHighlightText;
}

void TcxGridTableDataCellViewInfo::InitIncSearchParams() {
  auto* text = ClassCast<TcxCustomTextEditViewInfo>(FEditViewInfo.get());
  if (!text) return;
  text->SelStart = 0;
  text->SelLength = IncSearchLength();
  if (text->SelLength == 0) return;
  TcxViewStyleParams params;
  GetIncSearchParams(params);
  text->SelBackgroundColor = params.Color;
  text->SelTextColor = params.TextColor;
}
