#pragma once
// The filter builder control: the row model shown as a tree of rows (each group with its bool
// operator, each condition as field, operator and values), laid out and painted by its view
// info and painter, worked with the keyboard and the mouse, with a drop-down list to choose a
// field, an operator or a bool operator, a row menu, and an in-place editor for values.
//
// The control owns its row model (TcxCustomFilterControlModel) and follows it: the model's
// layout and focus-visibility events relayout, scroll and repaint the control. Geometry is in
// pixels of the client area; the view info keeps one layout record per row of the model's flat
// row list, rebuilt by Calculate. Only the rows in the client area are laid out whole; every
// other row has its band, indent, button and width (the widest row sets the horizontal scroll
// range). Scrolling lays out the rows that come into view and keeps the others' widths.
//
// Painting goes through one off-screen bitmap per control copied in one transfer; rows outside
// the clip region are skipped and the loop stops at the first row below the client area.
//
// The classes are the GUI thread's.

#include <memory>
#include <vector>

#include "grid/editors/cxFormats.h"
#include "grid/filter/cxFilterControlModel.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxLookAndFeelPainters.h"

class TBitmap;
class TFont;
class TPopupMenu;
class TMenuItem;
class TStringList;
class TcxCanvas;
class TcxCustomEdit;
class TcxCustomEditData;
class TcxCustomEditStyle;
class TcxCustomEditViewInfo;
class TcxCustomEditProperties;
class TcxInplaceEditList;
class TcxCustomFilterControl;
class TcxFilterControlListBox;
class TcxFilterControlListPopup;

// What a point of the control shows.
struct TcxFilterControlHitInfo {
  TcxFilterControlHitTest HitTest = fhtNone;
  TPoint Mouse;
  TShiftState Shift; // of the click
  TcxCustomRowViewInfo* Row = nullptr;
  int ValueIndex = -1;
};

// Popup modes: what is open over the control.
enum TcxFilterControlPopupMode : Byte {
  fpmNone,
  fpmRowMenu,
  fpmFieldList,
  fpmBoolOperatorList,
  fpmOperatorList,
  fpmValueEdit
};

// The geometry of one row.
struct TcxFilterControlRowLayout {
  TRect RowRect, ButtonRect;
  TcxButtonState ButtonState = cxbsNormal;
  int Indent = 0, Width = 0;
  TRect BoolOperatorRect, CaptionRect;        // groups
  TRect ItemRect, OperatorRect, AddValueRect; // conditions
  TcxButtonState AddValueState = cxbsNormal;
  std::vector<TRect> ValueRects;
  std::vector<AnsiString> ValueTexts; // as shown; empty outside the client area
  std::vector<bool> ValueSelected;
  // Each value as its editor shows it, laid out in its rectangle (null outside the client
  // area); painted by the painter.
  std::vector<std::shared_ptr<TcxCustomEditViewInfo>> ValueViewInfos;
  // Laid out whole: a row in the client area, or one laid out again on its own. Any other row
  // has only RowRect, Indent, ButtonRect, ButtonState and Width.
  bool Whole = false;
};

// The value check of a filter value typed for Operator on an item of ValueType (nothing without
// one): an empty text becomes Null for a type that holds no text; a value other than Null and
// other than a pattern must convert to the type's variant kind and is kept converted. A value
// that fails focuses Edit (when given and focusable) and raises "Invalid value".
void cxFilterControlCheckValue(TcxCustomEdit* Edit, Variant& Value,
                               TcxFilterControlOperator Operator, TcxValueTypeClass ValueType);

class TcxFilterControlPainter : public TObject {
  DECLARE_CLASS(TcxFilterControlPainter, TObject)
public:
  explicit TcxFilterControlPainter(TcxCustomFilterControl* AControl) : FControl(AControl) {}
  virtual void PaintRow(TcxCanvas* ACanvas, int RowIndex);

private:
  void DrawText(TcxCanvas* ACanvas, const AnsiString& Text, int X, int Y, TFont* Font);
  void DrawLevelLines(TcxCanvas* ACanvas, int RowIndex);
  TcxCustomFilterControl* FControl;
};

class TcxFilterControlViewInfo : public TObject {
  DECLARE_CLASS(TcxFilterControlViewInfo, TObject)
public:
  using FactoryArg = TcxCustomFilterControl;
  explicit TcxFilterControlViewInfo(TcxCustomFilterControl* AControl);
  ~TcxFilterControlViewInfo() override;

  // Measures every row (its width), lays out the rows in the client area and the add-condition
  // button, then the focus rectangle.
  virtual void Calculate();
  // Calculate after a scroll alone (nothing the rows show changed): the rows that come into
  // view are laid out, the others keep their widths. A full Calculate when the rows changed.
  void CalculateScrolled();
  virtual void CalcFocusRect();
  virtual void HitTest(const TPoint& P, TShiftState Shift, TcxFilterControlHitInfo& Info);
  // Paints into the off-screen bitmap and copies it to ACanvas at (0, 0).
  void Paint(TCanvas* ACanvas);

  const TcxFilterControlRowLayout& RowLayout(int RowIndex) const; // EListError out of range
  const TcxFilterControlRowLayout& LayoutOf(TcxCustomRowViewInfo* Row) const;
  // The rectangle of an element of a row (value: with its index); empty when it has none.
  TRect ElementRect(TcxCustomRowViewInfo* Row, TcxFilterControlHitTest Element,
                    int ValueIndex) const;
  TcxFilterControlPainter* Painter() const { return FPainter.get(); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  bool Enabled() const { return FEnabled; }
  int RowHeight() const { return FRowHeight; }
  int MinValueWidth() const { return FMinValueWidth; }
  int MaxRowWidth() const { return FMaxRowWidth; }
  const TRect& AddConditionRect() const { return FAddConditionRect; }
  TcxButtonState AddConditionState() const { return FAddConditionState; }
  const AnsiString& AddConditionCaption() const { return FAddConditionCaption; }
  void SetAddConditionCaption(const AnsiString& Value) { FAddConditionCaption = Value; }
  const TRect& FocusRect() const { return FFocusRect; }
  // The add-condition button's state from the focus and hot element.
  TcxButtonState CalcAddConditionState() const;
  // Lays Row out again in its band (its hot or focused element changed), then the focus
  // rectangle; the widest row width follows.
  void RecalculateRow(TcxCustomRowViewInfo* Row);
  // The add-condition button takes its state anew; True when it changed.
  bool RefreshAddConditionState();
  // Rows laid out whole since construction (a calculation lays out the rows in the client
  // area).
  int RowLayoutCount() const { return FRowLayoutCount; }

private:
  void CalculateRows(bool AMeasureAll);
  // Lays Row out whole in L.
  void CalcRow(int RowIndex, const TRect& Band, TcxFilterControlRowLayout& L);
  // The layout of a row outside the client area: band, indent, button and AWidth.
  void CalcRowFrame(int RowIndex, const TRect& Band, int AWidth);
  void CalcValues(TcxConditionViewInfo* Condition, TcxFilterControlRowLayout& L, int Bottom);
  TcxButtonState ButtonState(TcxCustomRowViewInfo* Row, TcxFilterControlHitTest Element) const;
  TRect Centred(int Left, int Width, int Height, const TRect& Band) const;
  int TextWidth(TFont* Font, const AnsiString& Text);
  TSize TextSize(TFont* Font, const AnsiString& Text);
  // The size of an in-place editor of Properties showing Value in the edit style.
  TSize EditSize(TcxCustomEditProperties* Properties, const Variant& Value);

  TcxCustomFilterControl* FControl;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxFilterControlPainter> FPainter;
  std::unique_ptr<TcxCustomEditStyle> FEditStyle; // the values' style
  std::vector<TcxFilterControlRowLayout> FRows;
  TcxFilterControlRowLayout FMeasured; // a row outside the client area, while it is measured
  int FRowLayoutCount = 0;
  bool FEnabled = false;
  int FRowHeight = 0, FMinValueWidth = 0, FMaxRowWidth = 0;
  AnsiString FAddConditionCaption;
  TRect FAddConditionRect;
  TcxButtonState FAddConditionState = cxbsNormal;
  TRect FFocusRect;
};
using TcxFilterControlViewInfoClass = TClassRef<TcxFilterControlViewInfo, TcxCustomFilterControl>;

class TcxCustomFilterControl : public TcxControl,
                               public IcxFormatChangeObserver,
                               public IcxMouseTrackingCaller {
  DECLARE_CLASS(TcxCustomFilterControl, TcxControl)
public:
  explicit TcxCustomFilterControl(TComponent* AOwner);
  ~TcxCustomFilterControl() override;

  TcxCustomFilterControlModel* Model() const { return FModel.get(); }
  TcxFilterControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  // The client area inside the border and the scroll bars.
  TRect ContentRect();

  // An open value edit is ended accepting first.
  virtual void ApplyFilter();
  virtual TcxFilterControlViewInfoClass GetViewInfoClass();
  virtual void ShowRowMenu();
  virtual void ShowBoolOperatorList();
  virtual void ShowOperatorList();
  virtual void ShowFieldList();
  // Activation 0 plain, 1 by key (with Key), 2 by the focusing click.
  virtual void EditValue(int Activation, char Key);
  void Clear() { FModel->Clear(); }
  // Filter files (the row model's); an open value edit is ended accepting before saving.
  void LoadFromFile(const AnsiString& FileName) { FModel->LoadFromFile(FileName); }
  void LoadFromStream(TStream* Stream) { FModel->LoadFromStream(Stream); }
  void SaveToFile(const AnsiString& FileName);
  void SaveToStream(TStream* Stream);
  void LoadCaptions();
  void LayoutChanged();
  // Brings the focused element into view, then relayouts and repaints.
  void MakeFocusVisible();
  bool HasItems() { return FModel->HasItems(); }
  // Hot tracking: enabled, with items, and HotTrackOnUnfocused or the focus on the control or its
  // editor.
  bool AllowHotTrack();
  // The control, its list or its in-place editor has the focus.
  bool HasFocusInside() const;

  // Focus navigation (each recalculates and makes the focus visible).
  void FocusNext(bool Wrap);
  void FocusPrior(bool Wrap);
  void FocusRowDown(bool Wrap);
  void FocusRowUp(bool Wrap);

  // Ends a value edit: accepting validates and stores the value ("Invalid value" raised, the
  // editor kept, when the item's value type cannot hold it); answers whether it ended.
  bool EndEdit(bool Accept);
  // Closes an open list; Apply takes its selected entry.
  void CloseList(bool Apply);

  TcxFilterControlPopupMode PopupMode() const { return FPopupMode; }
  TcxCustomEdit* InplaceEdit() const { return FEdit; }
  TcxFilterControlListBox* ListBox() const { return FListBox; }
  // The window the list drops down in.
  TcxFilterControlListPopup* ListPopup() const { return FListPopup.get(); }
  TPopupMenu* RowMenu() const { return FRowMenu.get(); }
  const TcxFilterControlHitInfo& HotInfo() const { return FHotInfo; }

  TFont* FontBoolOperator() const { return FFonts[0].get(); }
  TFont* FontItem() const { return FFonts[1].get(); }
  TFont* FontCondition() const { return FFonts[2].get(); }
  TFont* FontValue() const { return FFonts[3].get(); }
  void SetFontBoolOperator(TFont* Value);
  void SetFontItem(TFont* Value);
  void SetFontCondition(TFont* Value);
  void SetFontValue(TFont* Value);
  // A font is stored when it differs from Font in name (any case), height or charset, or from
  // its own default colour or style.
  bool IsFontBoolOperatorStored() const { return IsFontStored(0); }
  bool IsFontItemStored() const { return IsFontStored(1); }
  bool IsFontConditionStored() const { return IsFontStored(2); }
  bool IsFontValueStored() const { return IsFontStored(3); }
  bool IsNullStringStored() const;
  bool HotTrackOnUnfocused() const { return FHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(bool Value) { FHotTrackOnUnfocused = Value; }
  const AnsiString& NullString() const { return FModel->NullString(); }
  void SetNullString(const AnsiString& Value);
  bool ShowLevelLines() const { return FShowLevelLines; }
  void SetShowLevelLines(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  TNotifyEvent OnApplyFilter() const { return FModel->OnApplyFilter(); }
  void SetOnApplyFilter(TNotifyEvent Value) { FModel->SetOnApplyFilter(Value); }

  void Loaded() override;
  void SetEnabled(bool Value) override;
  void FormatChanged() override { LayoutChanged(); }
  void MouseLeave() override;

protected:
  TcxCustomFilterControl(TComponent* AOwner, std::unique_ptr<TcxCustomFilterControlModel> AModel);
  int GetBorderSize() override;
  void InitControl() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void ControlFontChanged() override;
  void MouseEnterControl(TControl* AControl) override;
  void MouseLeaveControl(TControl* AControl) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  friend class TcxFilterControlListBox;
  void ModelLayoutChanged(TObject*) { LayoutChanged(); }
  void ModelFocusVisible(TObject*) { MakeFocusVisible(); }
  void FontValueChanged(TObject*) { LayoutChanged(); }
  void MenuItemClick(TObject* Sender);
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditExit(TObject* Sender);
  void ShowList(TcxFilterControlPopupMode Mode, TFont* Font, TStrings* Items,
                const AnsiString& Current);
  void ActivateElement(TcxFilterControlHitTest Element, int Activation, char Key);
  // LayoutChanged; after a scroll alone (AScrolled) the rows' widths are kept.
  void Relayout(bool AScrolled);
  void ScrollBack();
  void FocusRow(TcxCustomRowViewInfo* Row, bool Last, bool ButtonFirst);
  TcxConditionViewInfo* FocusedCondition() const;
  void CheckValue(TcxConditionViewInfo* Condition, Variant& Value);
  void RefreshHot(const TcxFilterControlHitInfo& Old);

  std::unique_ptr<TcxCustomFilterControlModel> FModel;
  std::unique_ptr<TcxFilterControlViewInfo> FViewInfo;
  std::unique_ptr<TFont> FFonts[4];
  std::unique_ptr<TPopupMenu> FRowMenu;
  TcxFilterControlListBox* FListBox = nullptr; // in the list popup; owned by the control
  std::unique_ptr<TcxFilterControlListPopup> FListPopup;
  std::unique_ptr<TcxInplaceEditList> FEditList;
  TcxCustomEditData* FEditData = nullptr; // the value editor's host data, owned, for one edit
  TcxCustomEdit* FEdit = nullptr;         // the open value editor, of FEditList
  TcxFilterControlPopupMode FPopupMode = fpmNone;
  TcxFilterControlHitInfo FHotInfo, FFocusInfo;
  bool IsFontStored(int Index) const;
  bool FHotTrackOnUnfocused = true;
  bool FFinishingLoad = false; // in Loaded
  bool FShowLevelLines = true;
  bool FWantTabs = false;
  bool FCalculating = false;
};

// The builder linked to a component (LinkComponent; the builder dialog sets it through
// IcxFilterBuilderLink). A freed linked component unlinks itself and the rows are cleared.
class TcxFilterControl : public TcxCustomFilterControl, public IcxFilterBuilderLink {
  DECLARE_CLASS(TcxFilterControl, TcxCustomFilterControl)
public:
  using FactoryArg = TComponent;
  explicit TcxFilterControl(TComponent* AOwner);
  TcxFilterControlModel* FilterModel() const;
  TComponent* LinkComponent() const;
  void SetLinkComponent(TComponent* Value);
  void LinkTo(TComponent* AComponent) override { SetLinkComponent(AComponent); }
};
