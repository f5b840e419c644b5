/*
 * Lays out, paints and drives an interactive filter builder whose rows are groups and conditions
 * held in a model. The model also keeps the focused element, the hot element and the scroll
 * position; the view info turns these into rectangles per row, and painting, hit testing, popups
 * and the in-place editor all read those rectangles back. Input handlers first move the model's
 * focus, then scroll it into view and then activate it, so a list, menu or editor works on
 * whatever the model has focused. A relayout is refused while the model is locked, a list is open
 * or another relayout is running, so code that ends such a state has to ask for one afterwards.
 */
#include "grid/filter/cxFilterControlView.h"

#include "grid/filter/cxFilterControlListBox.h"

#include <algorithm>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlStrs.h"
#include "grid/filter/cxFilterControlUtils.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TcxFilterControlPainter, TObject)
IMPLEMENT_CLASS_FACTORY(TcxFilterControlViewInfo, TObject)
// The builder's own settings; the dataset control publishes them without LinkComponent.
BEGIN_PUBLISHED(TcxCustomFilterControl, TcxControl)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, TColor(clBtnFace), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, false)
  PUBLISH_PROPERTY_STORED(FontBoolOperator, IsFontBoolOperatorStored)
  PUBLISH_PROPERTY_STORED(FontCondition, IsFontConditionStored)
  PUBLISH_PROPERTY_STORED(FontItem, IsFontItemStored)
  PUBLISH_PROPERTY_STORED(FontValue, IsFontValueStored)
  PUBLISH_PROPERTY_DEFAULT(HotTrackOnUnfocused, true)
  PUBLISH_PROPERTY_READONLY(LookAndFeel)
  PUBLISH_PROPERTY_STORED(NullString, IsNullStringStored)
  PUBLISH_PROPERTY_DEFAULT(ShowLevelLines, true)
  PUBLISH_PROPERTY_DEFAULT(WantTabs, false)
  PUBLISH_PROPERTY(OnApplyFilter)
END_PUBLISHED(TcxCustomFilterControl, TcxControl)
IMPLEMENT_CLASS(TcxFilterControlListBox, TcxCustomEditListBox)
IMPLEMENT_CLASS(TcxFilterControlListPopup, TcxPopupWindow)
BEGIN_PUBLISHED(TcxFilterControl, TcxCustomFilterControl)
  PUBLISH_PROPERTY(LinkComponent)
END_PUBLISHED(TcxFilterControl, TcxCustomFilterControl)

namespace {

// Range and list operators are the ones that get a separator between their values, and so a wider
// gap in CalcValues.
bool IsRangeOperator(TcxFilterControlOperator Op) {
  return Op == fcoBetween || Op == fcoNotBetween;
}
bool IsListOperator(TcxFilterControlOperator Op) { return Op == fcoInList || Op == fcoNotInList; }

// Gives null both for a missing row and for a group, so callers need a single test before they use
// condition members.
TcxConditionViewInfo* AsCondition(TcxCustomRowViewInfo* Row) {
  return Row && !Row->IsGroup() ? static_cast<TcxConditionViewInfo*>(Row) : nullptr;
}

// The 8 x 8 dotted pattern of the level lines: pixels whose x and y have the same parity take
// the background, the others the dark shadow. Made per call site's colour, kept for the process.
TBitmap* LevelLinePattern(TColor Background) {
  // One bitmap is cached at a time. A call with another background destroys the previous bitmap,
  // so the returned pointer is for immediate use and must not be kept or deleted.
  static std::unique_ptr<TBitmap> pattern;
  static TColor madeFor = clNone;
  if (!pattern || madeFor != Background) {
    pattern = std::make_unique<TBitmap>();
    pattern->SetWidth(8);
    pattern->SetHeight(8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        pattern->Canvas()->SetPixels(x, y, (x % 2) == (y % 2) ? Background : cl3DDkShadow);
    madeFor = Background;
  }
  return pattern.get();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list of fields, operators and bool operators

// ---------------------------------------------------------------------------------------------
// View info

TcxFilterControlViewInfo::TcxFilterControlViewInfo(TcxCustomFilterControl* AControl)
    : FControl(AControl), FBitmap(std::make_unique<TBitmap>()),
      FPainter(std::make_unique<TcxFilterControlPainter>(AControl)),
      FAddConditionCaption(cxFilterControlText(cxSFilterFooterAddCondition)) {
  // Created in the body because it needs the bitmap's canvas to exist. Text is measured on the
  // same bitmap that Paint later draws on, so measured and drawn sizes come from one device.
  FCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FEditStyle = std::make_unique<TcxEditStyle>(nullptr);
}

TcxFilterControlViewInfo::~TcxFilterControlViewInfo() = default;

int TcxFilterControlViewInfo::TextWidth(TFont* Font, const AnsiString& Text) {
  return TextSize(Font, Text).cx;
}

// Leaves Font selected on the shared canvas; code that draws or measures afterwards has to select
// its own font.
TSize TcxFilterControlViewInfo::TextSize(TFont* Font, const AnsiString& Text) {
  FCanvas->SetFont(Font);
  return FCanvas->TextExtent(Text);
}

namespace {

// Measuring and laying a value out must neither notify the properties' owners nor consult the
// item's default-values provider: changes are locked and the provider detached meanwhile.
class TPropertiesQuiet {
public:
  // The previous lock state is remembered instead of assumed false, so a nested instance on the
  // same properties leaves the outer lock in force. The inner one finds no provider and therefore
  // restores none.
  explicit TPropertiesQuiet(TcxCustomEditProperties* P)
      : FProperties(P), FLocked(P->IsChangedLocked()), FProvider(P->GetIDefaultValuesProvider()) {
    // Locked before the provider is detached, so that the detaching itself already happens under
    // the lock. The destructor undoes the two in reverse.
    P->SetChangedLocked(true);
    if (FProvider) {
      FProvider->_AddRef(); // the properties may hold the only reference
      P->SetIDefaultValuesProvider(nullptr);
    }
  }
  ~TPropertiesQuiet() {
    if (FProvider) {
      // The provider is handed back before the constructor's reference is released; the other
      // order could destroy it while it is being reattached.
      FProperties->SetIDefaultValuesProvider(FProvider);
      FProvider->_Release();
    }
    FProperties->SetChangedLocked(FLocked);
  }
  // A copy would restore the state and release the provider a second time.
  TPropertiesQuiet(const TPropertiesQuiet&) = delete;
  TPropertiesQuiet& operator=(const TPropertiesQuiet&) = delete;

private:
  TcxCustomEditProperties* FProperties;
  bool FLocked;
  IcxEditDefaultValuesProvider* FProvider;
};

} // namespace

// Measures with whatever font and colours FEditStyle holds at the moment, so the caller sets the
// style first. The properties are quieted for the duration of the call.
TSize TcxFilterControlViewInfo::EditSize(TcxCustomEditProperties* Properties,
                                         const Variant& Value) {
  TPropertiesQuiet quiet(Properties);
  TSize size{0, 0};
  Properties->GetEditSize(FCanvas.get(), FEditStyle.get(), true, Value, TcxEditSizeLimits(), size);
  return size;
}

TRect TcxFilterControlViewInfo::Centred(int Left, int Width, int Height, const TRect& Band) const {
  // Moved down by half the height difference, rounded toward minus infinity.
  const int diff = Band.Height() - Height;
  // Plain division would round toward zero. With a Height 3 larger than the band, diff is -3 and
  // the second branch gives -((3 + 1) / 2) = -2, so the rectangle starts 2 above the band. A diff
  // of 5 takes the first branch and gives 2.
  const int top = Band.Top + (diff >= 0 ? diff / 2 : -((-diff + 1) / 2));
  return TRect(Left, top, Left + Width, top + Height);
}

// The tests run in order of precedence: disabled hides focus, and focus hides hot. Focus and hot
// state must match in both row and element, since other rows have the same kind of button.
TcxButtonState TcxFilterControlViewInfo::ButtonState(TcxCustomRowViewInfo* Row,
                                                     TcxFilterControlHitTest Element) const {
  TcxCustomFilterControlModel* m = FControl->Model();
  if (!FEnabled) return cxbsDisabled;
  if (m->FocusedRow() == Row && m->FocusedElement() == Element) return cxbsDefault;
  if (FControl->AllowHotTrack() && m->HotRow() == Row && m->HotElement() == Element) return cxbsHot;
  return cxbsNormal;
}

TcxButtonState TcxFilterControlViewInfo::CalcAddConditionState() const {
  TcxCustomFilterControlModel* m = FControl->Model();
  if (!FEnabled) return cxbsDisabled;
  // The row is not compared here. The add button belongs to no row, and FocusRowDown leaves the
  // last focused row in the model when focus moves to this button.
  if (m->FocusedElement() == fhtAddCondition) return cxbsDefault;
  if (FControl->AllowHotTrack() && m->HotElement() == fhtAddCondition) return cxbsHot;
  return cxbsNormal;
}

void TcxFilterControlViewInfo::Calculate() { CalculateRows(true); }

void TcxFilterControlViewInfo::CalculateScrolled() {
  // Scrolling moves the rows without changing their contents, so widths measured earlier are
  // reused for rows outside the client area. A row count that differs from the stored layouts
  // forces a full measuring.
  CalculateRows(int(FRows.size()) != FControl->Model()->RowCount());
}

// Rows that touch the client area get a full layout; the others get a frame and a width. With
// AMeasureAll the width of such a row is measured again, otherwise the stored one is kept. Order
// matters: the metrics come first, then the rows, then the add button below them and last the
// focus rectangle.
void TcxFilterControlViewInfo::CalculateRows(bool AMeasureAll) {
  TcxCustomFilterControlModel* m = FControl->Model();
  const int oldRowHeight = FRowHeight, oldMinValueWidth = FMinValueWidth;
  const bool oldEnabled = FEnabled;
  // Measuring goes through this bitmap's canvas, so it keeps at least one pixel each way even when
  // the control has no size.
  FBitmap->SetWidth(std::max(1, FControl->Width()));
  FBitmap->SetHeight(std::max(1, FControl->Height()));
  // Set before any row is laid out, because ButtonState and the value editors' view data read it.
  FEnabled = FControl->HasItems() && FControl->Enabled();
  int h = std::max({FCanvas->GetFontHeight(FControl->Font()),
                    FCanvas->GetFontHeight(FControl->FontBoolOperator()),
                    FCanvas->GetFontHeight(FControl->FontItem()),
                    FCanvas->GetFontHeight(FControl->FontCondition())});
  // The height an in-place value editor needs for a line of text in FontValue.
  FEditStyle->SetFont(FControl->FontValue());
  h = std::max(h, EditSize(m->GetDefaultProperties(), Variant("Yy")).cy);
  // A row is one and a half times as high as its tallest content: 16 gives 24, and 15 gives 22.5,
  // which MulDiv rounds to 23.
  FRowHeight = MulDiv(h, 3, 2);
  // This is an exact multiple of 12, which lets CalcRowFrame get the width of one "0" back by
  // division instead of measuring it for each row.
  FMinValueWidth = 12 * TextWidth(FControl->Font(), "0");
  // Widths kept from the last measuring hold for the same metrics only.
  if (FRowHeight != oldRowHeight || FMinValueWidth != oldMinValueWidth || FEnabled != oldEnabled)
    AMeasureAll = true;
  const TRect client = FControl->ContentRect();
  // The band is the slot of row 0 and moves down one row height per turn. With a row height of 24,
  // a top row index of 2 and a client top of 0, row 0 starts at -48 and row 2 at 0. The left edge
  // moves by the horizontal offset in the same way.
  TRect band(client.Left - m->LeftOffset(), client.Top, client.Right, client.Top + FRowHeight);
  band.Top -= m->TopRowIndex() * FRowHeight;
  band.Bottom -= m->TopRowIndex() * FRowHeight;
  // Resizing keeps the layouts already there, and with them the widths that a scroll reuses.
  FRows.resize(size_t(m->RowCount()));
  FMaxRowWidth = 0;
  for (int i = 0; i < m->RowCount(); ++i) {
    TcxFilterControlRowLayout& L = FRows[size_t(i)];
    if (band.Bottom > client.Top && band.Top < client.Bottom) CalcRow(i, band, L);
    else {
      int width = L.Width;
      if (AMeasureAll) {
        // The scratch layout takes the result, so the rectangles and texts of a row that is not
        // visible are not kept; its width is all that goes on to CalcRowFrame.
        CalcRow(i, band, FMeasured);
        width = FMeasured.Width;
      }
      CalcRowFrame(i, band, width);
    }
    FMaxRowWidth = std::max(FMaxRowWidth, L.Width);
    band.Top += FRowHeight;
    band.Bottom += FRowHeight;
  }
  // After the loop the band is the free slot below the last row. The add button goes there,
  // indented like that last row.
  const int lastIndent = FRows.empty() ? 0 : FRows.back().Indent;
  const int width = TextWidth(FControl->Font(), FAddConditionCaption + "00");
  FAddConditionRect = Centred(band.Left + lastIndent + 4, width, FRowHeight - 4, band);
  FMaxRowWidth = std::max(FMaxRowWidth, width + lastIndent + 4);
  FAddConditionState = CalcAddConditionState();
  CalcFocusRect();
}

// Lays out one row again in place, for a change of its hot state that moves no other row. A row
// the model does not know, or one without a stored layout, is ignored.
void TcxFilterControlViewInfo::RecalculateRow(TcxCustomRowViewInfo* Row) {
  const int index = FControl->Model()->IndexOfRow(Row);
  if (index < 0 || index >= int(FRows.size())) return;
  // Has to be a copy. CalcRow resets the layout before it reads the band, so a reference to this
  // RowRect would be cleared along with it.
  const TRect band = FRows[size_t(index)].RowRect;
  CalcRow(index, band, FRows[size_t(index)]);
  const int lastIndent = FRows.back().Indent;
  // The maximum is built up again from the add button and all rows, since the row may have been
  // the widest and may have become narrower. Raising the old maximum could not show that.
  FMaxRowWidth = FAddConditionRect.Width() + lastIndent + 4;
  for (const TcxFilterControlRowLayout& row : FRows)
    FMaxRowWidth = std::max(FMaxRowWidth, row.Width);
  CalcFocusRect();
}

// Returns true only when the state changed, which tells the caller that the button needs
// repainting.
bool TcxFilterControlViewInfo::RefreshAddConditionState() {
  const TcxButtonState state = CalcAddConditionState();
  if (state == FAddConditionState) return false;
  FAddConditionState = state;
  return true;
}

// Gives a row outside the client area the little that others need from it: its band, its button
// for the level lines of rows below, and its width for the horizontal scroll range.
void TcxFilterControlViewInfo::CalcRowFrame(int RowIndex, const TRect& Band, int AWidth) {
  TcxCustomRowViewInfo* row = FControl->Model()->Rows(RowIndex);
  TcxFilterControlRowLayout& L = FRows[size_t(RowIndex)];
  // A row that has scrolled out gives up its full layout, including the view infos of its values.
  // AWidth is passed by value and read beforehand, so the reset does not lose it.
  if (L.Whole) L = TcxFilterControlRowLayout();
  L.RowRect = Band;
  // The indent is one row height per level; level 2 with rows of 24 starts 48 to the right.
  L.Indent = row->Level() * FRowHeight;
  // The button as CalcRow places it: the level lines of the rows below start at it.
  const int buttonWidth = row == FControl->Model()->Root()
                              ? TextWidth(FControl->Font(), row->ButtonText() + "00")
                              : FMinValueWidth / 12 * int(row->ButtonText().size()); // "0"s
  L.ButtonRect = Centred(Band.Left + L.Indent + 4, buttonWidth, FRowHeight - 4, Band);
  L.ButtonState = ButtonState(row, fhtButton);
  L.Width = AWidth;
}

// Places the elements from left to right, each one 8 pixels after the right edge of the one
// before, so the order of the steps is the order on screen. L may be a stored layout or the
// scratch one.
void TcxFilterControlViewInfo::CalcRow(int RowIndex, const TRect& Band,
                                       TcxFilterControlRowLayout& L) {
  // Counts the layouts made for stored rows; measuring into the scratch layout is left out.
  if (&L != &FMeasured) ++FRowLayoutCount;
  TcxCustomRowViewInfo* row = FControl->Model()->Rows(RowIndex);
  L = TcxFilterControlRowLayout();
  L.Whole = true;
  L.RowRect = Band;
  L.Indent = row->Level() * FRowHeight;
  const bool root = row == FControl->Model()->Root();
  const AnsiString text = row->ButtonText();
  // The root's button is as wide as its text plus two digits. Other buttons are as wide as that
  // many "0"s, one per character, so their width depends on the length of the text and not on its
  // letters. CalcRowFrame must use the same rule.
  const int buttonWidth = root ? TextWidth(FControl->Font(), text + "00")
                               : TextWidth(FControl->Font(), "0") * int(text.size());
  L.ButtonRect = Centred(Band.Left + L.Indent + 4, buttonWidth, FRowHeight - 4, Band);
  L.ButtonState = ButtonState(row, fhtButton);
  if (row->IsGroup()) {
    auto* group = static_cast<TcxGroupViewInfo*>(row);
    const TSize op = TextSize(FControl->FontBoolOperator(), group->BoolOperatorText());
    // The 2 extra pixels leave a margin of one on each side of the text, and PaintRow draws the
    // text one pixel in to match.
    L.BoolOperatorRect = Centred(L.ButtonRect.Right + 8, op.cx + 2, op.cy + 2, Band);
    const TSize caption = TextSize(FControl->Font(), group->Caption());
    L.CaptionRect = Centred(L.BoolOperatorRect.Right + 8, caption.cx + 2, caption.cy + 2, Band);
    // The constants cover the gaps: 4 before the button, two gaps of 8 between elements and one
    // spare pixel, 21 in all. The sum is thus one more than the distance from the band's left edge
    // to the caption's right edge.
    L.Width = buttonWidth + L.Indent + 5 + L.BoolOperatorRect.Width() + L.CaptionRect.Width() + 16;
    return;
  }
  auto* condition = static_cast<TcxConditionViewInfo*>(row);
  const TSize item = TextSize(FControl->FontItem(), condition->ItemText());
  L.ItemRect = Centred(L.ButtonRect.Right + 8, item.cx + 2, item.cy + 2, Band);
  const TSize op = TextSize(FControl->FontCondition(), condition->OperatorText());
  L.OperatorRect = Centred(L.ItemRect.Right + 8, op.cx + 2, op.cy + 2, Band);
  CalcValues(condition, L, Band.Bottom);
  // Measured from the operator's right edge to the right edge of the last element, so the gaps,
  // brackets and separators in between are included. For a list operator the last element is the
  // add button, which follows the closing bracket.
  int valuesWidth = 0;
  if (condition->HasValues()) {
    if (IsListOperator(condition->Operator()))
      valuesWidth = L.AddValueRect.Right - L.OperatorRect.Right;
    else if (!L.ValueRects.empty()) valuesWidth = L.ValueRects.back().Right - L.OperatorRect.Right;
  }
  L.Width =
      buttonWidth + L.Indent + 5 + L.ItemRect.Width() + L.OperatorRect.Width() + valuesWidth + 16;
}

// Needs OperatorRect and RowRect to be set already. Walks x along the values: each is measured,
// placed, given a view info if the row is visible, and then x moves past it and its separator.
void TcxFilterControlViewInfo::CalcValues(TcxConditionViewInfo* Condition,
                                          TcxFilterControlRowLayout& L, int Bottom) {
  TcxCustomFilterControlModel* m = FControl->Model();
  TcxValuesViewInfo* values = Condition->Values();
  const int count = values->Count();
  // Sized before the early return, so an operator without values still has one empty rectangle per
  // stored value. ValueViewInfos stays empty in that case, and PaintRow leaves on the same
  // HasValues test before it reads it.
  L.ValueRects.assign(count, TRect());
  L.ValueTexts.assign(count, AnsiString());
  L.ValueSelected.assign(count, false);
  if (!Condition->HasValues()) return;
  const TRect band(L.RowRect.Left, Bottom - FRowHeight, L.RowRect.Right, Bottom);
  const TRect client = FControl->ContentRect();
  const bool visible = band.Bottom > client.Top && band.Top < client.Bottom;
  const TcxFilterControlOperator op = Condition->Operator();
  int x = L.OperatorRect.Right + 8;
  // Leaves room for the opening bracket, which PaintRow draws 4 pixels after the operator.
  if (IsListOperator(op)) x += TextWidth(FControl->FontValue(), "(");
  const int separatorWidth = TextWidth(FControl->FontValue(), values->Separator());
  const bool hot = FControl->AllowHotTrack();
  TcxCustomEditProperties* own = m->GetItemProperties(Condition->ItemIndex());
  const bool showsText = cxFilterEditHelperFor(own)->DisplaysValueText();
  TcxCustomEditProperties* plain = m->GetDefaultProperties();
  L.ValueViewInfos.assign(count, nullptr);
  FEditStyle->SetFont(FControl->FontValue());
  for (int i = 0; i < count; ++i) {
    TcxValueInfo* v = values->Items(i);
    // Null shows the null text; a value whose stored text stands for it (a check state, a radio
    // item) that text; any other the item's editor formats.
    TcxCustomEditProperties* properties = own;
    Variant shown = v->Value;
    if (v->Value.IsNull()) {
      properties = plain;
      shown = Variant(m->NullString());
    } else if (showsText) {
      properties = plain;
      shown = Variant(v->ValueText);
    }
    // A selected value looks like an open editor. It is either under the mouse with no popup open,
    // or focused while the control has the focus. The outer test does not exclude the focused one,
    // because AllowHotTrack holds when an enabled control with items has the focus inside.
    const bool selected = hot && ((m->HotRow() == Condition && m->HotElement() == fhtValue &&
                                   m->HotValueIndex() == i && FControl->PopupMode() == fpmNone) ||
                                  (FControl->HasFocusInside() && m->FocusedRow() == Condition &&
                                   m->FocusedElement() == fhtValue && m->FocusedValueIndex() == i));
    // The style object is shared by all values and used both by EditSize and by the view data
    // below, so it is set for this value before either of them runs.
    FEditStyle->SetColor(selected ? clWindow : FControl->Color());
    FEditStyle->SetButtonTransparency(selected ? ebtNone : ebtHideInactive);
    const TSize size = EditSize(properties, shown);
    // A selected value gets at least the width of twelve digits. If that is 72 and the value needs
    // 20, it takes 72 when selected and 20 otherwise, and the values after it move along.
    const int width = selected ? std::max(size.cx, FMinValueWidth) : size.cx;
    L.ValueRects[i] = Centred(x, width, size.cy, band);
    L.ValueSelected[i] = selected;
    // Rows outside the client area are measured only: their view infos are made when they
    // scroll in (every scroll recalculates).
    if (visible) {
      // Keeps the properties quiet until the view info is finished; the lock taken inside EditSize
      // ended when that call returned.
      TPropertiesQuiet quiet(properties);
      std::shared_ptr<TcxCustomEditViewInfo> vi(properties->GetViewInfoClass().Create());
      std::unique_ptr<TcxCustomEditViewData> vd =
          properties->CreateViewData(FEditStyle.get(), true);
      vd->Enabled = FEnabled;
      vd->Calculate(FCanvas.get(), L.ValueRects[i], false, vi.get(), {}, 0, TPoint(-1, -1));
      vd->CalculateDisplayValue(FCanvas.get(), shown, vi.get());
      // Text editors report the text they formatted; for other kinds the plain conversion of the
      // shown value is kept.
      if (auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(vi.get()))
        L.ValueTexts[i] = text->Text;
      else L.ValueTexts[i] = VarToStr(shown);
      L.ValueViewInfos[i] = std::move(vi);
    }
    // Range and list values leave room for the separator and 8 pixels. With x at 100, a width of
    // 30 and a separator of 10, the next value starts at 148; other operators would put it at 134.
    x += IsRangeOperator(op) || IsListOperator(op) ? width + separatorWidth + 8 : width + 4;
  }
  if (IsListOperator(op)) {
    // The ")0" reserves the width of the closing bracket and one digit as a gap before the add
    // button.
    const int left = L.ValueRects.back().Right + TextWidth(FControl->FontValue(), ")0");
    L.AddValueRect = Centred(left, TextWidth(FControl->FontValue(), "000"), FRowHeight - 4, band);
    L.AddValueState = ButtonState(Condition, fhtAddValue);
  }
}

// Depends on the finished row layouts, so it runs at the end of each calculation. Without items
// there is no element to mark, and the frame goes round the whole content area.
void TcxFilterControlViewInfo::CalcFocusRect() {
  TcxCustomFilterControlModel* m = FControl->Model();
  if (!FControl->HasItems()) {
    FFocusRect = FControl->ContentRect();
    InflateRect(&FFocusRect, -2, -2);
    return;
  }
  FFocusRect = TRect();
  switch (m->FocusedElement()) {
  case fhtBoolOperator:
  case fhtItem:
  case fhtOperator:
  case fhtValue:
    FFocusRect = ElementRect(m->FocusedRow(), m->FocusedElement(), m->FocusedValueIndex());
    // An empty rectangle has to stay empty, since Paint takes that as no focus frame. Inflating
    // (0, 0, 0, 0) by one would give (-1, -1, 1, 1), which would be drawn.
    if (!FFocusRect.IsEmpty()) InflateRect(&FFocusRect, 1, 1);
    break;
  default: break; // buttons show the default state instead
  }
}

// Throws for a bad index, unlike ElementRect, which returns an empty rectangle. The reference
// points into the stored layouts and must not be held across a recalculation.
const TcxFilterControlRowLayout& TcxFilterControlViewInfo::RowLayout(int RowIndex) const {
  if (RowIndex < 0 || RowIndex >= int(FRows.size()))
    throw EListError("List index out of bounds (" + IntToStr(RowIndex) + ")");
  return FRows[RowIndex];
}

const TcxFilterControlRowLayout&
TcxFilterControlViewInfo::LayoutOf(TcxCustomRowViewInfo* Row) const {
  // A row the model cannot find gets a negative index and therefore raises the list error; callers
  // that may hold a removed row check IndexOfRow first.
  return RowLayout(FControl->Model()->IndexOfRow(Row));
}

// Returns an empty rectangle for unknown rows, for elements the row lacks and for value indexes
// out of range. A row outside the client area has just its button placed, so its other elements
// come back empty until it is scrolled in.
TRect TcxFilterControlViewInfo::ElementRect(TcxCustomRowViewInfo* Row,
                                            TcxFilterControlHitTest Element, int ValueIndex) const {
  // Answered before the row is looked up, because the add button has a place whatever row is
  // passed.
  if (Element == fhtAddCondition) return FAddConditionRect;
  const int index = FControl->Model()->IndexOfRow(Row);
  if (index < 0 || index >= int(FRows.size())) return TRect();
  const TcxFilterControlRowLayout& L = FRows[index];
  switch (Element) {
  case fhtButton: return L.ButtonRect;
  case fhtBoolOperator: return L.BoolOperatorRect;
  case fhtItem: return L.ItemRect;
  case fhtOperator: return L.OperatorRect;
  case fhtAddValue: return L.AddValueRect;
  case fhtValue:
    return ValueIndex >= 0 && ValueIndex < int(L.ValueRects.size()) ? L.ValueRects[ValueIndex]
                                                                    : TRect();
  default: return TRect();
  }
}

// Fills Info anew on each call. The first matching element wins, and a point inside a row but
// beside its elements reports that row with no element.
void TcxFilterControlViewInfo::HitTest(const TPoint& P, TShiftState Shift,
                                       TcxFilterControlHitInfo& Info) {
  TcxCustomFilterControlModel* m = FControl->Model();
  Info = TcxFilterControlHitInfo();
  Info.Mouse = P;
  Info.Shift = Shift;
  // The row is set even when nothing is hit, so a caller has to look at HitTest before it treats
  // Row as the row under the mouse.
  Info.Row = m->FocusedRow() ? m->FocusedRow() : m->Root();
  if (!PtInRect(FControl->ContentRect(), P)) return;
  if (PtInRect(FAddConditionRect, P)) {
    Info.HitTest = fhtAddCondition;
    return;
  }
  // Starts at the first scrolled row and stops at the first row that begins below the point, which
  // works because the rows are stored from top to bottom.
  for (int i = std::max(0, m->TopRowIndex()); i < int(FRows.size()); ++i) {
    const TcxFilterControlRowLayout& L = FRows[i];
    if (L.RowRect.Top > P.Y) break;
    if (!PtInRect(L.RowRect, P)) continue;
    TcxCustomRowViewInfo* row = m->Rows(i);
    Info.Row = row;
    if (PtInRect(L.ButtonRect, P)) {
      Info.HitTest = fhtButton;
    } else if (row->IsGroup()) {
      if (PtInRect(L.BoolOperatorRect, P)) Info.HitTest = fhtBoolOperator;
    } else if (PtInRect(L.ItemRect, P)) {
      Info.HitTest = fhtItem;
    } else if (PtInRect(L.OperatorRect, P)) {
      Info.HitTest = fhtOperator;
    } else if (PtInRect(L.AddValueRect, P)) {
      Info.HitTest = fhtAddValue;
    } else {
      for (int v = 0; v < int(L.ValueRects.size()); ++v)
        if (PtInRect(L.ValueRects[v], P)) {
          Info.HitTest = fhtValue;
          Info.ValueIndex = v;
        }
    }
    return;
  }
}

// Composes the control on the off-screen bitmap and copies it over in one step, which avoids
// flicker. It relies on the rectangles of the last calculation and lays nothing out itself.
void TcxFilterControlViewInfo::Paint(TCanvas* ACanvas) {
  TcxCustomFilterControlModel* m = FControl->Model();
  const TRect client = FControl->ContentRect();
  FCanvas->SetBrushColor(FControl->Color());
  FCanvas->FillRect(TRect(0, 0, FControl->Width(), FControl->Height()));
  const TRect clip = ACanvas->ClipRect();
  for (int i = std::max(0, m->TopRowIndex()); i < int(FRows.size()); ++i) {
    const TRect& r = FRows[i].RowRect;
    if (r.Top >= client.Bottom) break;
    TRect common;
    // Rows outside the clip rectangle stay blank in the bitmap. The final copy covers them too,
    // but the target canvas does not draw outside its clip.
    if (!IntersectRect(common, r, clip)) continue;
    FPainter->PaintRow(FCanvas.get(), i);
  }
  FCanvas->SetFont(FControl->Font());
  FCanvas->SetBrushColor(FControl->Color());
  FControl->LookAndFeel()->GetPainter()->DrawButton(FCanvas.get(), FAddConditionRect,
                                                    FAddConditionCaption, FAddConditionState);
  if (!FFocusRect.IsEmpty() && FControl->HasFocusInside()) FCanvas->DrawFocusRect(FFocusRect);
  const TRect bounds(0, 0, FControl->Width(), FControl->Height());
  // The border comes after the rows and the button, so that content reaching the edge does not
  // cover it.
  if (FControl->BorderStyle() != cxcbsNone)
    FControl->LookAndFeel()->GetPainter()->DrawControlBorder(FCanvas.get(), bounds);
  ACanvas->CopyRect(bounds, FBitmap->Canvas(), bounds);
}

// ---------------------------------------------------------------------------------------------
// Painter

void TcxFilterControlPainter::DrawText(TcxCanvas* ACanvas, const AnsiString& Text, int X, int Y,
                                       TFont* Font) {
  ACanvas->SetFont(Font);
  // A clear brush keeps the text from erasing the background behind it, which matters when the
  // second copy of disabled text is drawn over the first.
  ACanvas->Brush()->SetStyle(bsClear);
  // Disabled text is embossed: a light copy one pixel down and right, then the shadow-coloured one
  // on top. The colours are set after SetFont, which would otherwise replace them.
  if (!FControl->ViewInfo()->Enabled()) {
    ACanvas->Font()->SetColor(clBtnHighlight);
    ACanvas->Canvas()->TextOut(X + 1, Y + 1, Text);
    ACanvas->Font()->SetColor(clBtnShadow);
  }
  ACanvas->Canvas()->TextOut(X, Y, Text);
  // Puts the solid style back for the fills that follow on this shared canvas.
  ACanvas->Brush()->SetStyle(bsSolid);
}

// Draws the elbow that joins a row to its parent, then the vertical lines of higher levels that
// pass through the row. It reads button rectangles of ancestors, which may be scrolled out; this
// is why CalcRowFrame places buttons for such rows too.
void TcxFilterControlPainter::DrawLevelLines(TcxCanvas* ACanvas, int RowIndex) {
  TcxCustomFilterControlModel* m = FControl->Model();
  TcxFilterControlViewInfo* vi = FControl->ViewInfo();
  TcxCustomRowViewInfo* row = m->Rows(RowIndex);
  TcxGroupViewInfo* parent = row->Parent();
  if (!parent) return;
  const TcxFilterControlRowLayout& L = vi->RowLayout(RowIndex);
  TBitmap* pattern = LevelLinePattern(FControl->Color());
  const int h = vi->RowHeight() / 2;
  // The line hangs below the parent's button, at half the width of this row's own button from its
  // left edge.
  const int x = vi->LayoutOf(parent).ButtonRect.Left + L.ButtonRect.Width() / 2;
  const int top = L.RowRect.Top;
  auto fill = [&](int Left, int Top, int Right, int Bottom) {
    ACanvas->FillRectWithBitmap(TRect(Left, Top, Right, Bottom), pattern);
  };
  fill(x, top, x + 1, top + h);
  const bool last = parent->Rows(parent->Count() - 1) == row;
  // A row with a later sibling carries the line on to its lower edge. The extra pixel makes up for
  // halving an odd height: 23 gives h = 11, and 11 + 11 + 1 covers all 23.
  if (!last) fill(x, top + h, x + 1, top + h + h + 1);
  fill(x, top + h, L.ButtonRect.Left - 3, top + h + 1);
  for (TcxCustomRowViewInfo* a = parent; a->Parent(); a = a->Parent()) {
    TcxGroupViewInfo* ap = a->Parent();
    // The last child of a group has no sibling further down, so its level needs no line past it.
    // Otherwise the line runs through the full height of this row.
    if (ap->Rows(ap->Count() - 1) == a) continue;
    const int ax = vi->LayoutOf(ap).ButtonRect.Left + vi->LayoutOf(a).ButtonRect.Width() / 2;
    fill(ax, top, ax + 1, L.RowRect.Bottom);
  }
}

// Draws a row from its stored layout, back to front: background, level lines, button, then texts
// and values. The row must have a full layout for the texts to land in their places.
void TcxFilterControlPainter::PaintRow(TcxCanvas* ACanvas, int RowIndex) {
  TcxCustomFilterControlModel* m = FControl->Model();
  TcxFilterControlViewInfo* vi = FControl->ViewInfo();
  const TcxFilterControlRowLayout& L = vi->RowLayout(RowIndex);
  TcxCustomRowViewInfo* row = m->Rows(RowIndex);
  ACanvas->SetBrushColor(FControl->Color());
  ACanvas->FillRect(L.RowRect);
  if (FControl->ShowLevelLines()) DrawLevelLines(ACanvas, RowIndex);
  TcxCustomLookAndFeelPainterClass painter = FControl->LookAndFeel()->GetPainter();
  ACanvas->SetFont(FControl->Font());
  painter->DrawButton(ACanvas, L.ButtonRect, row->ButtonText(), L.ButtonState);
  if (row->IsGroup()) {
    auto* group = static_cast<TcxGroupViewInfo*>(row);
    DrawText(ACanvas, group->Caption(), L.CaptionRect.Left, L.CaptionRect.Top + 1,
             FControl->Font());
    DrawText(ACanvas, group->BoolOperatorText(), L.BoolOperatorRect.Left + 1,
             L.BoolOperatorRect.Top + 1, FControl->FontBoolOperator());
    return;
  }
  auto* condition = static_cast<TcxConditionViewInfo*>(row);
  DrawText(ACanvas, condition->ItemText(), L.ItemRect.Left + 1, L.ItemRect.Top + 1,
           FControl->FontItem());
  DrawText(ACanvas, condition->OperatorText(), L.OperatorRect.Left + 1, L.OperatorRect.Top + 1,
           FControl->FontCondition());
  if (!condition->HasValues()) return;
  const TcxFilterControlOperator op = condition->Operator();
  const AnsiString separator = condition->Values()->Separator();
  for (int i = 0; i < int(L.ValueRects.size()); ++i) {
    // The pointer is empty for values that were measured without being visible.
    if (L.ValueViewInfos[i]) L.ValueViewInfos[i]->Paint(ACanvas);
    // Each separator belongs to the gap before its value and is placed from the previous value's
    // right edge, so the first value has none.
    if (i == 0) continue;
    const TRect& prev = L.ValueRects[i - 1];
    if (IsRangeOperator(op))
      DrawText(ACanvas, separator, prev.Right + 4, prev.Top + 1, FControl->FontCondition());
    else if (IsListOperator(op))
      DrawText(ACanvas, separator, prev.Right + 2, prev.Top + 1, FControl->FontValue());
  }
  // The brackets and the add button need a last value to be placed against, hence the test for an
  // empty list.
  if (IsListOperator(op) && !L.ValueRects.empty()) {
    DrawText(ACanvas, "(", L.OperatorRect.Right + 4, L.OperatorRect.Top, FControl->FontValue());
    const TRect& lastValue = L.ValueRects.back();
    DrawText(ACanvas, ")", lastValue.Right + 3, lastValue.Top + 1, FControl->FontValue());
    ACanvas->SetFont(FControl->Font());
    painter->DrawButton(ACanvas, L.AddValueRect, "+", L.AddValueState);
  }
}

// ---------------------------------------------------------------------------------------------
// The control

namespace {
// The four fonts' own colours and styles: bool operator, item, condition, value.
const TColor FilterFontColors[4] = {clRed, clGreen, clMaroon, clBlue};
// Index follows the colour table above, so the value font at 3 is the one without an underline.
// IsFontStored compares with the same two sources to recognise a default font.
TFontStyles FilterFontStyle(int Index) {
  return Index < 3 ? TFontStyles{fsUnderline} : TFontStyles{};
}
} // namespace

TcxCustomFilterControl::TcxCustomFilterControl(TComponent* AOwner)
    : TcxCustomFilterControl(AOwner, std::make_unique<TcxCustomFilterControlModel>(nullptr)) {}

TcxCustomFilterControl::TcxCustomFilterControl(TComponent* AOwner,
                                               std::unique_ptr<TcxCustomFilterControlModel> AModel)
    : TcxControl(AOwner), FModel(std::move(AModel)) {
  // The model reports its changes through these two events, so they are connected before anything
  // here alters the model. The destructor disconnects them.
  FModel->SetOnLayoutChanged(MakeEvent<&TcxCustomFilterControl::ModelLayoutChanged>(this));
  FModel->SetOnMakeFocusVisible(MakeEvent<&TcxCustomFilterControl::ModelFocusVisible>(this));
  FViewInfo = GetViewInfoClass().Create(this);
  for (int i = 0; i < 4; ++i) {
    FFonts[i] = std::make_unique<TFont>();
    FFonts[i]->Assign(Font());
    FFonts[i]->SetColor(FilterFontColors[i]);
    FFonts[i]->SetStyle(FilterFontStyle(i));
    // Connected after the font has its colour and style, so that this setup does not raise the
    // handler.
    FFonts[i]->SetOnChange(MakeEvent<&TcxCustomFilterControl::FontValueChanged>(this));
  }
  // The row menu: add condition, add group, a separator, remove row / clear all.
  FRowMenu = std::make_unique<TPopupMenu>(nullptr);
  for (int i = 0; i < 4; ++i) {
    auto* item = new TMenuItem(FRowMenu.get());
    // MenuItemClick tells the items apart by this tag. Number 2 is the separator and gets no
    // image.
    item->SetTag(i);
    if (i != 2) item->SetImageIndex(i);
    item->SetOnClick(MakeEvent<&TcxCustomFilterControl::MenuItemClick>(this));
    FRowMenu->Items()->Add(item);
  }
  FListBox = new TcxFilterControlListBox(this);
  FListBox->SetVisible(false);
  FListPopup = std::make_unique<TcxFilterControlListPopup>(this);
  FListPopup->SetAnchorParent(this);
  FListPopup->SetPopupBorderStyle(pbsSingle);
  FEditList = std::make_unique<TcxInplaceEditList>();
  SetBounds(Left(), Top(), 300, 200);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(false);
  SetKeys(TcxControlKeys{cxkArrows, cxkChars});
  // Gives the model a focused row from the start; key handling and the popups work from it without
  // testing for null.
  FModel->SetFocus(FModel->Root(), fhtBoolOperator);
  GetFormatController()->AddListener(this);
}

TcxCustomFilterControl::~TcxCustomFilterControl() {
  GetFormatController()->RemoveListener(this);
  EndMouseTracking(this);
  // The editor belongs to the edit list, so the pointer is dropped first and never refers to a
  // destroyed editor.
  FEdit = nullptr;
  FEditList.reset();
  delete FEditData;
  // The list goes with its popup, the popup before the control.
  delete FListBox;
  FListBox = nullptr;
  FListPopup.reset();
  // The model is a member and goes after this body has run. With the events removed it cannot call
  // back into a control that is being destroyed.
  FModel->SetOnLayoutChanged(nullptr);
  FModel->SetOnMakeFocusVisible(nullptr);
}

void TcxCustomFilterControl::ApplyFilter() {
  // Commits an open value editor first, so the filter includes what was just typed. If the editor
  // refuses its value nothing is applied, and an invalid value leaves through the exception from
  // CheckValue.
  if (!EndEdit(true)) return;
  FModel->ApplyFilter();
}

void TcxCustomFilterControl::SaveToFile(const AnsiString& FileName) {
  // Saving follows the same rule: a value still open in the editor is committed, or nothing is
  // written.
  if (EndEdit(true)) FModel->SaveToFile(FileName);
}

void TcxCustomFilterControl::SaveToStream(TStream* Stream) {
  if (EndEdit(true)) FModel->SaveToStream(Stream);
}

TcxFilterControlViewInfoClass TcxCustomFilterControl::GetViewInfoClass() {
  return TcxFilterControlViewInfoClass::Of<TcxFilterControlViewInfo>();
}

TRect TcxCustomFilterControl::ContentRect() {
  TRect r;
  GetClientBounds(r);
  return r;
}

int TcxCustomFilterControl::GetBorderSize() {
  return BorderStyle() == cxcbsNone ? 0 : GetPainter()->BorderWidth();
}

void TcxCustomFilterControl::InitControl() {
  TcxControl::InitControl();
  FListBox->SetParent(FListPopup.get());
  LoadCaptions();
}

void TcxCustomFilterControl::LoadCaptions() {
  FRowMenu->Items()->Items(0)->SetCaption(cxFilterControlText(cxSFilterAddCondition));
  FRowMenu->Items()->Items(1)->SetCaption(cxFilterControlText(cxSFilterAddGroup));
  FRowMenu->Items()->Items(2)->SetCaption("-");
  // The width of the add button comes from this caption, so it is replaced before the layout is
  // calculated. The caption of menu item 3 is not set here because ShowRowMenu chooses it for the
  // row each time.
  FViewInfo->SetAddConditionCaption(cxFilterControlText(cxSFilterFooterAddCondition));
  FModel->LoadCaptions(); // the tables; NullString follows only while it is the default
  LayoutChanged();
}

// A font counts as default while it shares name, height and charset with the control's font and
// has the colour and style given to its index. ControlFontChanged copies those same three
// properties, so following the control's font does not make it stored.
bool TcxCustomFilterControl::IsFontStored(int Index) const {
  const TFont* f = FFonts[size_t(Index)].get();
  const TFont* base = const_cast<TcxCustomFilterControl*>(this)->Font();
  return !SameText(f->Name(), base->Name()) || f->Height() != base->Height() ||
         f->Charset() != base->Charset() || f->Color() != FilterFontColors[Index] ||
         f->Style() != FilterFontStyle(Index);
}

bool TcxCustomFilterControl::IsNullStringStored() const {
  return NullString() != FModel->DefaultNullString();
}

// Assign copies Value into the control's own font object, so the caller keeps its font. The three
// setters below do the same.
void TcxCustomFilterControl::SetFontBoolOperator(TFont* Value) { FFonts[0]->Assign(Value); }
void TcxCustomFilterControl::SetFontItem(TFont* Value) { FFonts[1]->Assign(Value); }
void TcxCustomFilterControl::SetFontCondition(TFont* Value) { FFonts[2]->Assign(Value); }
void TcxCustomFilterControl::SetFontValue(TFont* Value) { FFonts[3]->Assign(Value); }

void TcxCustomFilterControl::SetNullString(const AnsiString& Value) {
  if (Value == FModel->NullString()) return;
  FModel->SetNullString(Value);
  LayoutChanged();
}

void TcxCustomFilterControl::SetShowLevelLines(bool Value) {
  if (!SetIfChanged(FShowLevelLines, Value)) return;
  // Repainting is enough, because the lines use the indent that is reserved whether they are shown
  // or not.
  Invalidate();
}

void TcxCustomFilterControl::SetWantTabs(bool Value) {
  if (!SetIfChanged(FWantTabs, Value)) return;
  // Tab reaches KeyDown only while it is among the requested keys; otherwise it moves the focus to
  // another control.
  SetKeys(Value ? TcxControlKeys{cxkArrows, cxkChars, cxkTab}
                : TcxControlKeys{cxkArrows, cxkChars});
}

void TcxCustomFilterControl::ControlFontChanged() {
  TcxControl::ControlFontChanged();
  // Name, height and charset follow the control's font while colour and style stay as they are.
  // During loading nothing is copied, which would overwrite fonts that were just read.
  if (!IsLoading() && !FFinishingLoad)
    for (auto& f : FFonts) {
      f->SetName(Font()->Name());
      f->SetHeight(Font()->Height());
      f->SetCharset(Font()->Charset());
    }
  LayoutChanged();
}

void TcxCustomFilterControl::Loaded() {
  {
    // The control takes its parent's font again once loaded: the four fonts read keep theirs.
    FFinishingLoad = true;
    // Clears the flag even if loading throws; left set, it would stop the four fonts from
    // following later font changes.
    TScopeExit done([this] { FFinishingLoad = false; });
    TcxControl::Loaded();
  }
  // Relayout ignores requests made while loading, so one is made here when loading is over.
  LayoutChanged();
}

void TcxCustomFilterControl::SetEnabled(bool Value) {
  TcxControl::SetEnabled(Value);
  // A repaint alone would not do: button states and the value editors' view infos store the
  // enabled state when they are calculated.
  LayoutChanged();
}

void TcxCustomFilterControl::LookAndFeelChanged(TcxLookAndFeel* Sender,
                                                TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  LayoutChanged();
}

void TcxCustomFilterControl::BoundsChanged() {
  TcxControl::BoundsChanged();
  if (HandleAllocated()) LayoutChanged();
}

// Gaining or losing focus can switch hot tracking on or off while the mouse stands still, so the
// element under the cursor is looked up here instead of waiting for a mouse move.
void TcxCustomFilterControl::FocusChanged() {
  TcxControl::FocusChanged();
  if (AllowHotTrack() && HandleAllocated()) {
    TPoint p;
    GetCursorPos(&p);
    FViewInfo->HitTest(ScreenToClient(p), TShiftState(), FHotInfo);
    // HitTest fills in a row even when nothing is hit, so the row is passed on only together with
    // an element.
    FModel->SetHot(FHotInfo.HitTest == fhtNone ? nullptr : FHotInfo.Row, FHotInfo.HitTest,
                   FHotInfo.ValueIndex);
  }
  LayoutChanged();
}

// Needs an enabled control with items; without focus inside it also depends on the
// HotTrackOnUnfocused setting.
bool TcxCustomFilterControl::AllowHotTrack() {
  return Enabled() && HasItems() && (FHotTrackOnUnfocused || HasFocusInside());
}

// The list and the value editor are windows of their own, and the control counts as focused while
// either has the focus. The null tests cover the time before they are made and after they are
// gone.
bool TcxCustomFilterControl::HasFocusInside() const {
  return Focused() || (FListBox && FListBox->Focused()) || (FEdit && FEdit->IsFocused());
}

void TcxCustomFilterControl::LayoutChanged() { Relayout(false); }

void TcxCustomFilterControl::Relayout(bool AScrolled) {
  // FCalculating stops a request that arrives from within the steps below from starting a second
  // pass over half-finished layouts.
  if (FModel->LockCount() > 0 || FCalculating) return;
  if (IsDestroying() || IsLoading() || !HandleAllocated()) return;
  // The layout stays as it is under an open list. CloseList hides the list before it asks for a
  // new layout, otherwise that request would end here.
  if (FListBox->Visible()) return;
  // The guard stores the old value when it is constructed, so it has to come before the
  // assignment.
  TRestoreOnExit<bool> calculating(FCalculating);
  FCalculating = true;
  if (AScrolled) FViewInfo->CalculateScrolled();
  else FViewInfo->Calculate();
  ScrollBack();
  UpdateScrollBars();
  Invalidate();
}

// Takes back scrolling that is no longer needed after rows were removed or the control grew, so
// that no empty space stays below or to the right while content is hidden on the other side.
void TcxCustomFilterControl::ScrollBack() {
  const int rowHeight = FViewInfo->RowHeight();
  const TRect client = ContentRect();
  // With a client bottom of 200, a row height of 24 and the add button ending at 150, the gap of
  // 50 scrolls back one row. The button then ends at 174, the gap of 26 just allows another, and
  // the remaining gap of 2 stops the loop. The layout is recalculated in each turn because the
  // test reads the button's new position.
  while (FModel->TopRowIndex() > 0 &&
         client.Bottom - FViewInfo->AddConditionRect().Bottom >= rowHeight + 2) {
    FModel->SetTopRowIndex(FModel->TopRowIndex() - 1);
    FViewInfo->CalculateScrolled();
  }
  // With a client width of 300, an offset of 60 and a widest row of 340, the gap is 300 - (340 -
  // 60) = 20 and the offset falls to 40. The lower bound of 0 serves gaps larger than the offset.
  const int rightGap =
      client.Right - (client.Left - FModel->LeftOffset() + FViewInfo->MaxRowWidth());
  if (FModel->LeftOffset() > 0 && rightGap > 2) {
    FModel->SetLeftOffset(std::max(0, FModel->LeftOffset() - rightGap));
    FViewInfo->CalculateScrolled();
  }
}

// Scrolls the least needed to show the focused element, first by rows and then sideways. It begins
// with a full calculation, because callers have often just changed the model.
void TcxCustomFilterControl::MakeFocusVisible() {
  if (IsDestroying() || !HandleAllocated() || FModel->LockCount() > 0) return;
  FViewInfo->Calculate();
  const int rowHeight = FViewInfo->RowHeight();
  if (rowHeight <= 0) return;
  const TRect client = ContentRect();
  const int focused = FModel->IndexOfRow(FModel->FocusedRow());
  if (FModel->FocusedElement() != fhtAddCondition && focused >= 0 &&
      focused < FModel->TopRowIndex()) {
    // A focused row above the view becomes the top row at once; one below it is reached step by
    // step in the other branch.
    FModel->SetTopRowIndex(focused);
  } else {
    auto bottom = [&] {
      return FModel->FocusedElement() == fhtAddCondition
                 ? FViewInfo->AddConditionRect().Bottom
                 : FViewInfo->LayoutOf(FModel->FocusedRow()).RowRect.Bottom;
    };
    // The second condition ends the loop when the client area is lower than a single row and the
    // focused row can never fit.
    while (bottom() > client.Bottom && FModel->TopRowIndex() < FModel->RowCount()) {
      FModel->SetTopRowIndex(FModel->TopRowIndex() + 1);
      FViewInfo->CalculateScrolled();
    }
  }
  // Read after the vertical scrolling, because a row outside the client area has no rectangles for
  // its texts and values yet.
  TRect r = FViewInfo->ElementRect(FModel->FocusedRow(), FModel->FocusedElement(),
                                   FModel->FocusedValueIndex());
  // Includes the 4 pixels before the root's button, so that focusing it scrolls back to the very
  // left. With an offset of 30 the button starts at -26, the result is -30 and the offset becomes
  // 0.
  if (FModel->FocusedRow() == FModel->Root() && FModel->FocusedElement() == fhtButton) r.Left -= 4;
  int shift = 0;
  if (r.Right > client.Right - 2) shift = r.Right - (client.Right - 2);
  // Checked second so that the left edge wins for an element wider than the view. With a client
  // from 0 to 200 and an element from 150 to 400, the first test gives 202, which would hide the
  // start, and this one sets 150.
  if (r.Left - shift < client.Left) shift = r.Left - client.Left;
  if (shift != 0) FModel->SetLeftOffset(std::max(0, FModel->LeftOffset() + shift));
  FViewInfo->CalculateScrolled();
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomFilterControl::InitScrollBarsParameters() {
  const int rowHeight = FViewInfo->RowHeight();
  // The row height is 0 until the first calculation; leaving here also avoids a division by zero.
  if (rowHeight == 0) return;
  const TRect client = ContentRect();
  const int visibleRows = client.Height() / rowHeight;
  SetScrollBarInfo(sbVertical, 0, FModel->RowCount() - 1, 1, std::max(1, visibleRows - 1),
                   FModel->TopRowIndex(), true, true);
  SetScrollBarInfo(sbHorizontal, 0, FViewInfo->MaxRowWidth(), 8, client.Width(),
                   FModel->LeftOffset(), true, true);
}

// Turns a scroll request into a new top row or left offset. Position is written back, so the
// scroll bar shows the limited value and not the requested one.
void TcxCustomFilterControl::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  const int rowHeight = FViewInfo->RowHeight();
  if (rowHeight == 0) return;
  const TRect client = ContentRect();
  const bool vertical = Kind == sbVertical;
  const int visibleRows = client.Height() / rowHeight;
  int value = vertical ? FModel->TopRowIndex() : FModel->LeftOffset();
  const int line = vertical ? 1 : 8;
  const int page = vertical ? std::max(1, visibleRows - 1) : client.Width();
  switch (Code) {
  case scLineUp: value -= line; break;
  case scLineDown: value += line; break;
  case scPageUp: value -= page; break;
  case scPageDown: value += page; break;
  case scTrack: value = Position; break;
  default: return;
  }
  // The extra row leaves space for the add button: 20 rows with 8 visible allow a top index of 13,
  // which shows rows 13 to 19 and the button below them.
  const int limit = vertical ? FModel->RowCount() - visibleRows + 1
                             : FViewInfo->MaxRowWidth() - client.Width() + 1;
  // The inner lower bound covers content smaller than the view, where the limit would be negative.
  value = std::max(0, std::min(value, std::max(0, limit)));
  Position = value;
  if (value == (vertical ? FModel->TopRowIndex() : FModel->LeftOffset())) return;
  if (vertical) FModel->SetTopRowIndex(value);
  else FModel->SetLeftOffset(value);
  // Nothing but the position has changed, so the kept widths are used instead of measuring each
  // row again.
  Relayout(true);
}

void TcxCustomFilterControl::Paint() { FViewInfo->Paint(Canvas()->Canvas()); }

// ---------------------------------------------------------------------------------------------
// Mouse

void TcxCustomFilterControl::MouseEnterControl(TControl* AControl) {
  TcxControl::MouseEnterControl(AControl);
  BeginMouseTracking(this, ContentRect(), this);
}

void TcxCustomFilterControl::MouseLeaveControl(TControl* AControl) {
  TcxControl::MouseLeaveControl(AControl);
  MouseLeave();
}

void TcxCustomFilterControl::MouseLeave() {
  EndMouseTracking(this);
  // Forgets the last hit, so that the next mouse move is compared with an empty one and sets the
  // hot element again.
  FHotInfo = TcxFilterControlHitInfo();
  FModel->SetHot(nullptr, fhtNone);
  LayoutChanged();
}

void TcxCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!HasItems()) return;
  FViewInfo->HitTest(TPoint(X, Y), Shift, FHotInfo);
  // While a list, the row menu or an editor is open a click starts nothing new. The hot
  // information has already been updated by then, also for the other mouse buttons.
  if (FHotInfo.HitTest == fhtNone || FPopupMode != fpmNone || Button != mbLeft) return;
  // EditValue passes this mouse position and shift state to the editor, while FHotInfo may change
  // with later mouse moves.
  FFocusInfo = FHotInfo;
  FModel->SetFocus(FHotInfo.Row, FHotInfo.HitTest, FHotInfo.ValueIndex);
  // Scrolls before activating, so that the popup or editor opens at the element's final place.
  MakeFocusVisible();
  ActivateElement(FHotInfo.HitTest, 2, 0);
}

// Acts on the focused row, so the caller sets the focus first. Activation matters for values
// alone: 1 opens the editor with Key, 2 with the stored mouse press, and anything else opens it
// plainly.
void TcxCustomFilterControl::ActivateElement(TcxFilterControlHitTest Element, int Activation,
                                             char Key) {
  switch (Element) {
  case fhtButton: ShowRowMenu(); break;
  case fhtBoolOperator: ShowBoolOperatorList(); break;
  case fhtItem: ShowFieldList(); break;
  case fhtOperator: ShowOperatorList(); break;
  case fhtValue: EditValue(Activation, Key); break;
  case fhtAddCondition: FModel->AddCondition(nullptr); break;
  case fhtAddValue: FModel->AddValue(); break;
  default: break;
  }
}

void TcxCustomFilterControl::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  BeginMouseTracking(this, ContentRect(), this);
  // Has to be a copy, because the hit test on the next line overwrites FHotInfo and RefreshHot
  // compares the two.
  const TcxFilterControlHitInfo old = FHotInfo;
  FViewInfo->HitTest(TPoint(X, Y), Shift, FHotInfo);
  SetCursor(AllowHotTrack() && FHotInfo.HitTest != fhtNone ? crHandPoint : crDefault);
  RefreshHot(old);
}

// Repaints as little as possible when the mouse moves. From a value in one row to a field in
// another only the old row is laid out again; from one value to the next in the same row, that row
// once.
void TcxCustomFilterControl::RefreshHot(const TcxFilterControlHitInfo& Old) {
  const TcxFilterControlHitInfo& now = FHotInfo;
  if (now.Row == Old.Row && now.HitTest == Old.HitTest && now.ValueIndex == Old.ValueIndex) return;
  // The model is told first, since RecalculateRow reads the hot element from it.
  FModel->SetHot(now.HitTest == fhtNone ? nullptr : now.Row, now.HitTest, now.ValueIndex);
  // Plain texts (bool operator, field, operator) look the same hot or not.
  auto plain = [](TcxFilterControlHitTest K) {
    // Depends on the order of the enumeration: the plain texts lie between fhtNone and
    // fhtOperator, with the button as the exception.
    return K >= fhtNone && K <= fhtOperator && K != fhtButton;
  };
  if (plain(Old.HitTest) && plain(now.HitTest)) return;
  // Only the rows whose state changed are laid out again and repainted.
  auto refreshRow = [&](TcxCustomRowViewInfo* Row) {
    // The old row may have left the model since the last mouse move, and LayoutOf would throw for
    // it.
    if (!Row || FModel->IndexOfRow(Row) < 0) return;
    FViewInfo->RecalculateRow(Row);
    InvalidateRect(FViewInfo->LayoutOf(Row).RowRect, false);
  };
  auto refreshAddCondition = [&] {
    if (FViewInfo->RefreshAddConditionState()) InvalidateRect(FViewInfo->AddConditionRect(), true);
  };
  if (now.Row != Old.Row) {
    if (!plain(Old.HitTest)) refreshRow(Old.Row);
    if (plain(now.HitTest)) {
      refreshAddCondition();
      return;
    }
  }
  refreshRow(now.Row);
  refreshAddCondition();
}

// ---------------------------------------------------------------------------------------------
// Keys and focus navigation

TcxConditionViewInfo* TcxCustomFilterControl::FocusedCondition() const {
  return AsCondition(FModel->FocusedRow());
}

// Tab steps through the elements and on into the next or previous row, while the left and right
// arrows stop at the ends of a row. Setting Key to 0 marks the key as handled.
void TcxCustomFilterControl::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  switch (Key) {
  case VK_TAB:
    if (ctrl) {
      // Ctrl+Tab leaves the control even when WantTabs has Tab moving inside it.
      if (Parent()) Parent()->SelectNext(this, !shift, true);
    } else if (shift) {
      FocusPrior(true);
    } else {
      FocusNext(true);
    }
    Key = 0;
    break;
  case VK_LEFT: FocusPrior(false); break;
  case VK_RIGHT: FocusNext(false); break;
  case VK_UP: FocusRowUp(false); break;
  case VK_DOWN: FocusRowDown(false); break;
  case VK_INSERT: FModel->AddCondition(FModel->FocusedRow()); break;
  case VK_DELETE:
    if (ctrl) FModel->RemoveFocused();
    break;
  default: break;
  }
}

void TcxCustomFilterControl::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  if (Key == '\r' || Key == ' ') {
    ActivateElement(FModel->FocusedElement(), 0, 0);
    Key = 0;
  } else if (Key != 27 && Key != 0 && FModel->FocusedElement() == fhtValue) {
    EditValue(1, Key);
    Key = 0;
  }
}

// ButtonFirst takes precedence over Last. Last picks the rightmost element, for moving backwards
// into a row: the last value, the add button of a list operator, or the operator if it takes no
// values. Otherwise focus lands on the row's first text.
void TcxCustomFilterControl::FocusRow(TcxCustomRowViewInfo* Row, bool Last, bool ButtonFirst) {
  TcxFilterControlHitTest element = Row->IsGroup() ? fhtBoolOperator : fhtItem;
  int valueIndex = -1;
  if (ButtonFirst) {
    element = fhtButton;
  } else if (Last && !Row->IsGroup()) {
    auto* c = static_cast<TcxConditionViewInfo*>(Row);
    if (!c->HasValues()) {
      element = fhtOperator;
    } else if (IsListOperator(c->Operator())) {
      element = fhtAddValue;
    } else {
      element = fhtValue;
      valueIndex = c->Values()->Count() - 1;
    }
  }
  FModel->SetFocus(Row, element, valueIndex);
  MakeFocusVisible();
}

void TcxCustomFilterControl::FocusNext(bool Wrap) {
  TcxCustomRowViewInfo* row = FModel->FocusedRow();
  TcxConditionViewInfo* c = FocusedCondition();
  switch (FModel->FocusedElement()) {
  case fhtButton: FModel->SetFocus(row, row->IsGroup() ? fhtBoolOperator : fhtItem); break;
  case fhtItem: FModel->SetFocus(row, fhtOperator); break;
  case fhtOperator:
    if (c && c->HasValues()) {
      FModel->SetFocus(row, fhtValue, 0);
      break;
    }
    // An operator without values is the end of its row and is treated like the other last
    // elements.
    [[fallthrough]];
  case fhtBoolOperator:
  case fhtAddValue:
    if (Wrap) FocusRowDown(true);
    // Returns without MakeFocusVisible, which FocusRow and FocusRowDown call themselves.
    return;
  case fhtValue:
    if (c && FModel->FocusedValueIndex() + 1 < c->Values()->Count()) {
      // With three values the focus goes through indexes 0, 1 and 2; after that a list operator
      // offers its add button, and other operators end the row.
      FModel->SetFocus(row, fhtValue, FModel->FocusedValueIndex() + 1);
    } else if (c && IsListOperator(c->Operator())) {
      FModel->SetFocus(row, fhtAddValue);
    } else {
      if (Wrap) FocusRowDown(true);
      return;
    }
    break;
  case fhtAddCondition:
    // Tab stays on the add button, while the right arrow goes round to the first text of the last
    // row.
    if (Wrap) return;
    FocusRow(FModel->Rows(FModel->RowCount() - 1), false, false);
    return;
  default: return;
  }
  MakeFocusVisible();
}

// Mirrors FocusNext: add button, values from last to first, operator, field, row button. From the
// row button only Tab goes on, into the last element of the row above.
void TcxCustomFilterControl::FocusPrior(bool Wrap) {
  TcxCustomRowViewInfo* row = FModel->FocusedRow();
  TcxConditionViewInfo* c = FocusedCondition();
  switch (FModel->FocusedElement()) {
  case fhtButton:
    if (Wrap) FocusRowUp(true);
    return;
  case fhtAddCondition: FocusRowUp(Wrap); return;
  case fhtBoolOperator:
  case fhtItem: FModel->SetFocus(row, fhtButton); break;
  case fhtOperator: FModel->SetFocus(row, fhtItem); break;
  case fhtValue:
    if (FModel->FocusedValueIndex() > 0)
      FModel->SetFocus(row, fhtValue, FModel->FocusedValueIndex() - 1);
    else FModel->SetFocus(row, fhtOperator);
    break;
  case fhtAddValue: FModel->SetFocus(row, fhtValue, c ? c->Values()->Count() - 1 : -1); break;
  default: return;
  }
  MakeFocusVisible();
}

void TcxCustomFilterControl::FocusRowDown(bool Wrap) {
  if (FModel->FocusedElement() == fhtAddCondition) return;
  const int index = FModel->IndexOfRow(FModel->FocusedRow());
  if (index >= FModel->RowCount() - 1) {
    // The focused row is kept while the add button has the focus, so the model still has a valid
    // row. FocusRowUp therefore tests the element and not the row.
    FModel->SetFocus(FModel->FocusedRow(), fhtAddCondition);
    MakeFocusVisible();
    return;
  }
  // Wrap becomes ButtonFirst: Tab enters the next row at its button, the down arrow at its first
  // text.
  FocusRow(FModel->Rows(index + 1), false, Wrap);
}

void TcxCustomFilterControl::FocusRowUp(bool Wrap) {
  TcxCustomRowViewInfo* target;
  if (FModel->FocusedElement() == fhtAddCondition) {
    target = FModel->Rows(FModel->RowCount() - 1);
  } else {
    const int index = FModel->IndexOfRow(FModel->FocusedRow());
    if (index <= 0) return;
    target = FModel->Rows(index - 1);
  }
  // Wrap becomes Last: Shift+Tab enters the row above at its end, the up arrow at its first text.
  FocusRow(target, Wrap, false);
}

// ---------------------------------------------------------------------------------------------
// Row menu and lists

void TcxCustomFilterControl::ShowRowMenu() {
  TcxCustomRowViewInfo* row = FModel->FocusedRow();
  const bool root = row == FModel->Root();
  // The root itself cannot be removed. Its entry clears all conditions instead and is hidden, with
  // the separator, while there is nothing to clear.
  const bool removable = !root || FModel->Root()->Count() > 0;
  FRowMenu->Items()->Items(2)->SetVisible(removable);
  FRowMenu->Items()->Items(3)->SetVisible(removable);
  FRowMenu->Items()->Items(3)->SetCaption(
      cxFilterControlText(root ? cxSFilterClearAll : cxSFilterRemoveRow));
  const bool hasItems = HasItems();
  FRowMenu->Items()->Items(0)->SetEnabled(hasItems);
  FRowMenu->Items()->Items(1)->SetEnabled(hasItems);
  const TRect r = FViewInfo->LayoutOf(row).ButtonRect;
  const TPoint p = ClientToScreen(TPoint(r.Left, r.Bottom));
  FPopupMode = fpmRowMenu;
  // Resets the mode also when the menu is dismissed without a choice, in which case MenuItemClick
  // does not run.
  TScopeExit reset([this] { FPopupMode = fpmNone; });
  FRowMenu->SetPopupComponent(this);
  FRowMenu->Popup(p.X, p.Y);
}

void TcxCustomFilterControl::MenuItemClick(TObject* Sender) {
  // Cleared before the model changes, because a layout calculated with a popup mode set shows no
  // value as hot.
  FPopupMode = fpmNone;
  switch (static_cast<TMenuItem*>(Sender)->Tag()) {
  case 0: FModel->AddCondition(FModel->FocusedRow()); break;
  case 1: FModel->AddGroup(); break;
  case 3:
    if (FModel->FocusedRow() == FModel->Root()) FModel->Clear();
    else FModel->RemoveRow();
    break;
  default: break;
  }
}

// Shared by the three lists. Mode is what CloseList later uses to interpret the chosen number, and
// the choice applies to the focused row, so the focus must not move while the list is open.
void TcxCustomFilterControl::ShowList(TcxFilterControlPopupMode Mode, TFont* Font, TStrings* Items,
                                      const AnsiString& Current) {
  const TRect element = FViewInfo->ElementRect(FModel->FocusedRow(), FModel->FocusedElement(), -1);
  FPopupMode = Mode;
  FListBox->SetParent(FListPopup.get());
  FListBox->Font()->Assign(Font);
  FListBox->Font()->SetStyle(TFontStyles());
  TStringList* entries = FListBox->Entries();
  entries->Assign(Items);
  FListBox->SetItemCount(entries->Count());
  // The list is at least as wide as the element it drops from, and wider if its longest entry plus
  // 8 pixels needs more.
  int width = element.Width();
  FViewInfo->Canvas()->SetFont(FListBox->Font());
  for (int i = 0; i < entries->Count(); ++i)
    width = std::max(width, FViewInfo->Canvas()->TextWidth(entries->Strings(i)) + 8);
  // Shows between 1 and 12 rows: 30 entries give 12, and an empty list still gets the height of
  // one.
  const int rows = std::min(12, std::max(1, entries->Count()));
  const int height = FListBox->GetHeight(rows, 0) + 4;
  // Below the element in a window of its own (the popup flips it above when the screen ends).
  FListBox->SetBounds(0, 0, width, height);
  FListBox->SetItemIndex(entries->IndexOf(Current));
  // From here until CloseList hides it, the visible list blocks Relayout, so the element it hangs
  // from stays in place.
  FListBox->Show();
  FListPopup->SetAnchorBounds(element);
  FListPopup->Popup();
  FListBox->SetFocus();
}

void TcxCustomFilterControl::ShowFieldList() {
  if (!HasItems() || !FocusedCondition()) return;
  auto items = std::make_unique<TStringList>();
  FModel->FillFieldList(items.get());
  ShowList(fpmFieldList, FontItem(), items.get(), FocusedCondition()->ItemText());
}

void TcxCustomFilterControl::ShowOperatorList() {
  if (!HasItems() || !FocusedCondition()) return;
  auto items = std::make_unique<TStringList>();
  FModel->FillOperatorList(items.get());
  ShowList(fpmOperatorList, FontCondition(), items.get(), FocusedCondition()->OperatorText());
}

void TcxCustomFilterControl::ShowBoolOperatorList() {
  auto* group = dynamic_cast<TcxGroupViewInfo*>(FModel->FocusedRow());
  if (!HasItems() || !group) return;
  auto items = std::make_unique<TStringList>();
  // Relies on the kinds being consecutive from fboAnd to fboNotOr. Each entry carries its number,
  // which CloseList casts back to the enumeration.
  for (int k = fboAnd; k <= fboNotOr; ++k)
    items->AddObject(cxFilterControlBoolOperatorCaption(TcxFilterBoolOperatorKind(k)),
                     cxFilterItemLinkToObject(k));
  ShowList(fpmBoolOperatorList, FontBoolOperator(), items.get(), group->BoolOperatorText());
}

// Closes the list and, with Apply, hands the chosen entry to the model. A number of -1, for a
// cancelled list, changes nothing.
void TcxCustomFilterControl::CloseList(bool Apply) {
  // The mode is read before it is reset below, and the selection before the list is hidden.
  const TcxFilterControlPopupMode mode = FPopupMode;
  const int number = Apply ? FListBox->SelectedNumber() : -1;
  FPopupMode = fpmNone;
  FListBox->Hide();
  FListPopup->Hide();
  if (number >= 0) {
    TcxCustomRowViewInfo* row = FModel->FocusedRow();
    if (mode == fpmFieldList && AsCondition(row)) FModel->ChangeItem(AsCondition(row), number);
    else if (mode == fpmOperatorList && AsCondition(row))
      FModel->ChangeOperator(AsCondition(row), TcxFilterControlOperator(number));
    else if (mode == fpmBoolOperatorList && row->IsGroup())
      FModel->ChangeBoolOperator(static_cast<TcxGroupViewInfo*>(row),
                                 TcxFilterBoolOperatorKind(number));
  }
  if (CanFocus()) SetFocus();
  // Comes after the list is hidden, since Relayout refuses to run while it is visible. This also
  // catches up on changes the model reported in the meantime.
  LayoutChanged();
  MakeFocusVisible();
}

// ---------------------------------------------------------------------------------------------
// Value editing

void TcxCustomFilterControl::EditValue(int Activation, char Key) {
  TcxConditionViewInfo* c = FocusedCondition();
  if (!HasItems() || !c || FModel->FocusedElement() != fhtValue) return;
  const int index = FModel->FocusedValueIndex();
  if (index < 0 || index >= c->Values()->Count()) return;
  TcxCustomEditProperties* source = FModel->GetItemProperties(c->ItemIndex());
  TcxCustomFilterEditHelperClass helper = cxFilterEditHelperFor(source);
  if (!helper->GetEditPropertiesClass()) return; // the item's editor kind is not available
  // Besides showing the value, this gives its row a full layout, from which the editor's bounds
  // are taken below.
  MakeFocusVisible();
  FPopupMode = fpmValueEdit;
  // The edit list owns the editor; FEdit borrows it until EndEdit.
  FEdit = FEditList->GetEditByPropertiesClass(helper->GetEditPropertiesClass());
  helper->InitEdit(FEdit, source);
  // The item's properties map the value to the editor (a check state to an entry, for one).
  helper->WriteValue(FEdit, source, c->Values()->Items(index)->Value);
  // Wildcards are typed only into patterns.
  if (auto* text = dynamic_cast<TcxCustomTextEditProperties*>(FEdit->ActiveProperties())) {
    const bool pattern = c->Operator() == fcoLike || c->Operator() == fcoNotLike;
    const char wildcards[2] = {FModel->Criteria()->PercentWildcard(),
                               FModel->Criteria()->UnderscoreWildcard()};
    for (char w : wildcards) text->SetValidChar(w, pattern);
    // Takes out wildcards left from an earlier pattern: with '%' as a wildcard, "50%" is edited as
    // "50" once the operator is no longer a pattern one.
    if (!pattern && VarIsStr(FEdit->EditValue())) {
      AnsiString s = VarToStr(FEdit->EditValue());
      s.erase(std::remove_if(s.begin(), s.end(),
                             [&](char ch) { return ch == wildcards[0] || ch == wildcards[1]; }),
              s.end());
      FEdit->SetEditValue(Variant(s));
    }
  }
  FEdit->SetParent(this);
  FEdit->HandleNeeded();
  FEdit->SendToBack();
  FEdit->Style()->Font()->Assign(FontValue());
  FEdit->Style()->SetColor(clWindow);
  FEdit->SetBoundsRect(FViewInfo->LayoutOf(c).ValueRects[index]);
  FEdit->SetOnKeyDown(MakeEvent<&TcxCustomFilterControl::EditKeyDown>(this));
  FEdit->SetOnExit(MakeEvent<&TcxCustomFilterControl::EditExit>(this));
  if (Activation == 1) FEdit->ActivateByKey(Key, FEditData);
  else if (Activation == 2)
    FEdit->ActivateByMouse(FFocusInfo.Shift, FFocusInfo.Mouse.X, FFocusInfo.Mouse.Y, FEditData);
  else FEdit->Activate(FEditData);
}

// Brings Value into the item's type or throws. An empty text becomes Null unless the type holds
// text, and Null and patterns pass without conversion. Without a value type nothing is checked.
void cxFilterControlCheckValue(TcxCustomEdit* Edit, Variant& Value,
                               TcxFilterControlOperator Operator, TcxValueTypeClass ValueType) {
  if (!ValueType) return;
  if (VarIsStr(Value) && VarToStr(Value).empty() && !ValueType->HoldsText()) Value = Null();
  if (Value.IsNull() || Operator == fcoLike || Operator == fcoNotLike) return;
  // A value the item's type holds is kept in that type, so that the criteria compares and
  // writes it as the item's values (a number, not its text).
  bool valid;
  try {
    const TVarType kind = ValueType->VariantKind();
    if (kind != varVariant) {
      // The text "12" for an integer item becomes the number 12 here. Value is replaced only after
      // the conversion has succeeded, so a failure leaves it as entered.
      const Variant converted = VarAsType(Value, kind);
      valid = !converted.IsNull();
      if (valid) Value = converted;
    } else {
      valid = true;
    }
  } catch (const Exception&) {
    // A failed conversion is turned into the same message as a Null result, and the user does not
    // see the conversion's own error.
    valid = false;
  }
  if (!valid) {
    // The focus goes back to the editor before the throw, so that the entry can be corrected
    // there.
    if (Edit && Edit->CanFocus()) Edit->SetFocus();
    throw Exception(cxFilterControlText(cxSFilterInvalidValue));
  }
}

void TcxCustomFilterControl::CheckValue(TcxConditionViewInfo* Condition, Variant& Value) {
  cxFilterControlCheckValue(FEdit, Value, Condition->Operator(), Condition->ValueType());
}

// Closes the value editor, storing its value if Accept is set. True means that no editor is open
// any more. False means the editor refused, and a failed check throws instead; callers go on only
// after true.
bool TcxCustomFilterControl::EndEdit(bool Accept) {
  if (!FEdit) {
    if (FPopupMode == fpmValueEdit) FPopupMode = fpmNone;
    return true;
  }
  TcxConditionViewInfo* c = FocusedCondition();
  const int index = FModel->FocusedValueIndex();
  // While the editor refuses its value or the check fails, the edit stays open (popup mode 5).
  if (Accept && c && index >= 0 && index < c->Values()->Count()) {
    // Deactivating lets the editor take over what was typed, so it comes before the value is read.
    if (!FEdit->Deactivate()) return false;
    TcxCustomEditProperties* source = FModel->GetItemProperties(c->ItemIndex());
    AnsiString text;
    Variant value;
    cxFilterEditHelperFor(source)->ReadValue(FEdit, source, text, value);
    CheckValue(c, value);
    // Written after the check, so a rejected entry leaves the old value in the condition. The text
    // is stored beside it because CalcValues shows it for editors whose text stands for the value.
    c->Values()->Items(index)->Value = value;
    c->Values()->Items(index)->ValueText = value.IsNull() ? AnsiString() : text;
  }
  FPopupMode = fpmNone;
  TcxCustomEdit* edit = FEdit;
  // FEdit is cleared and the handlers are removed before the editor loses its parent. That can
  // take its focus away, and an exit event would otherwise enter EndEdit again.
  FEdit = nullptr;
  edit->SetOnKeyDown(nullptr);
  edit->SetOnExit(nullptr);
  edit->SetModifiedAfterEnter(false);
  edit->SetEditModified(false);
  edit->SetParent(nullptr);
  // Created by the activation and owned by the control, so it ends with each edit.
  delete FEditData;
  FEditData = nullptr;
  MakeFocusVisible();
  return true;
}

void TcxCustomFilterControl::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  const bool ctrlOnly = Shift == TShiftState{ssCtrl};
  // Closes the editor and moves the focus to the control. If the editor stays open the callers
  // leave Key alone, and the editor handles the key itself.
  auto finish = [&](bool Accept) {
    if (!EndEdit(Accept)) return false;
    if (CanFocus()) SetFocus();
    return true;
  };
  switch (Key) {
  case VK_UP:
  case VK_DOWN: {
    if (!finish(true)) return;
    // KeyDown works on a copy and moves the focus to the other row; clearing the original then
    // keeps the editor from seeing the arrow as well.
    Word k = Key;
    KeyDown(k, Shift);
    Key = 0;
    break;
  }
  case VK_TAB:
    if (!FWantTabs || !finish(true)) return;
    if (Shift.Contains(ssShift)) FocusPrior(true);
    else FocusNext(true);
    Key = 0;
    break;
  case VK_RETURN:
    if (finish(true)) Key = 0;
    break;
  case VK_ESCAPE:
    if (finish(false)) Key = 0;
    break;
  case VK_INSERT:
    if (!ctrlOnly || !finish(true)) return;
    FModel->AddCondition(FModel->FocusedRow());
    Key = 0;
    break;
  case VK_DELETE:
    // The value is about to be removed, so its edit is dropped without a check. An invalid entry
    // can thus be deleted too.
    if (!ctrlOnly || !finish(false)) return;
    FModel->RemoveFocused();
    Key = 0;
    break;
  default: break;
  }
}

void TcxCustomFilterControl::EditExit(TObject*) {
  // Leaving the editor by any route accepts its value. During EndEdit itself FEdit is already null
  // and this does nothing.
  if (FEdit) EndEdit(true);
}

// ---------------------------------------------------------------------------------------------
// The linked control

TcxFilterControl::TcxFilterControl(TComponent* AOwner)
    : TcxCustomFilterControl(AOwner, std::make_unique<TcxFilterControlModel>(nullptr)) {}

TcxFilterControlModel* TcxFilterControl::FilterModel() const {
  // The cast holds because the constructor installs a TcxFilterControlModel.
  return static_cast<TcxFilterControlModel*>(Model());
}

TComponent* TcxFilterControl::LinkComponent() const { return FilterModel()->LinkComponent(); }

void TcxFilterControl::SetLinkComponent(TComponent* Value) {
  FilterModel()->SetLinkComponent(Value);
  // Another link can bring other items and thereby change captions, values and the enabled state,
  // so the whole layout is made again.
  LayoutChanged();
}

// Registers the class by name, which is how a form that is read from a stream finds it.
void RegisterFilterControl() { RegisterClass(TcxFilterControl::StaticClass()); }
