#pragma once
// The group bar: a vertically scrolling bar (TRzGroupBar) stacking collapsible groups (TRzGroup),
// each owning an ordered collection of clickable text items (TRzGroupItem), in three styles:
// category view (groups open and close on their own, or one at a time in exclusive mode), task
// list (every group open, flat) and outlook (one group open, filling the height the other
// captions leave). A group controller (TRzGroupController) pushes one set of appearance settings
// into every group linked to it.
//
// Items store data; hit testing, hot and pressed states and the click dispatch belong to the
// group, which records each item's hit rectangles while it paints. Layout is batched: a change of
// an item marks the bar's layout as pending and invalidates; the bar lays out once, when the
// posted layout message arrives or before it or a group next paints (FlushLayout forces it).
//
// Sections: items and their collection; the group; the bar; the controller.

#include <memory>
#include <vector>

#include "controls/panels/RzCommon.h"
#include "platform/classes/Actions.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"

class TChangeLink;
class TCustomImageList;
class TFont;
class TPopupMenu;
class TRzGroup;
class TRzGroupBar;
class TRzGroupController;
class TRzRapidFireButton;

enum TRzCaptionState { csNormal, csHot, csDown };
DECLARE_ENUM_TYPEINFO(TRzCaptionState, csNormal, csHot, csDown)
enum TRzCaptionStyle { csSmall, csLarge };
DECLARE_ENUM_TYPEINFO(TRzCaptionStyle, csSmall, csLarge)
enum TRzItemStyle { isSmall, isLarge };
DECLARE_ENUM_TYPEINFO(TRzItemStyle, isSmall, isLarge)
enum TRzItemSelectionStyle { issImage, issCaption };
DECLARE_ENUM_TYPEINFO(TRzItemSelectionStyle, issImage, issCaption)
enum TRzGroupBarStyle { gbsCategoryView, gbsTaskList, gbsOutlook };
DECLARE_ENUM_TYPEINFO(TRzGroupBarStyle, gbsCategoryView, gbsTaskList, gbsOutlook)

// The exception class of the group bar family; it carries only its message.
DECLARE_EXCEPTION(ERzGroupBarError, Exception)

using TRzCanOpenEvent = TEvent<void(TObject* Sender, bool& CanOpen)>;
using TRzCanCloseEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
class TRzGroupItem;
using TRzMouseOverItemEvent = TEvent<void(TObject* Sender, TRzGroupItem* Item)>;
using TRzGroupItemPopupMenuEvent = TEvent<void(TObject* Sender, TRzGroupItem* Item)>;

// The text colour of a group's item-down and caption-down states: a blend of clBtnShadow and the
// hot colour.
TColor GroupDownColor(TColor HotColor);
// An item caption as displayed: each "&" that is not the last character is dropped unless the
// next is also "&" (one remains); the last character always remains.
AnsiString StripAccelerators(const AnsiString& Caption);

// =============================================================================================
// Items

class TRzGroupItemActionLink;

class TRzGroupItem : public TCollectionItem {
  DECLARE_CLASS(TRzGroupItem, TCollectionItem)
public:
  // Added to Collection first; in the designer (not loading) the caption is "Item<Index+1>".
  explicit TRzGroupItem(TCollection* Collection);
  // Tells the group the item at its index goes away, then leaves the collection.
  ~TRzGroupItem() override;

  TBasicAction* Action() const;
  virtual void SetAction(TBasicAction* Value);
  const AnsiString& Caption() const { return FCaption; }
  virtual void SetCaption(const AnsiString& Value);
  Integer DisabledIndex() const { return FDisabledIndex; }
  virtual void SetDisabledIndex(Integer Value);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TColor FontColor() const { return FFontColor; }
  virtual void SetFontColor(TColor Value);
  TFontStyles FontStyle() const { return FFontStyle; }
  virtual void SetFontStyle(TFontStyles Value);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  virtual void SetImageIndex(Integer Value);
  Byte IndentLevel() const { return FIndentLevel; }
  virtual void SetIndentLevel(Byte Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  // Setting True makes this the only selected item of its group (once the group is in a bar
  // with a parent) and the group's active item.
  bool Selected() const { return FSelected; }
  virtual void SetSelected(bool Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  TNotifyEvent OnClick() const { return FOnClick; }
  // An item that becomes clickable or static is measured in another font: reported as a change.
  void SetOnClick(TNotifyEvent Value);

  // The owning group (null outside a group's collection).
  virtual TRzGroup* GetGroup() const;
  TRzGroup* Group() const { return GetGroup(); }
  // OnClick assigned or an action set; other items are static.
  bool Clickable() const;
  bool CaptionChanged() const { return FCaptionChanged; }
  TRzGroupItemActionLink* ActionLink() const { return FActionLink.get(); }
  virtual void InitiateAction();
  virtual void Click();
  void Assign(TPersistent* Source) override;
  AnsiString DisplayName() const override;
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);

  // State kept by the group.
  TRzCaptionState ItemState() const { return FItemState; }
  void SetItemState(TRzCaptionState Value) { FItemState = Value; }
  bool MouseDownFlag() const { return FMouseDown; }
  void SetMouseDownFlag(bool Value) { FMouseDown = Value; }
  const TRect& TextRect() const { return FTextRect; }
  void SetTextRect(const TRect& Value) { FTextRect = Value; }
  const TRect& ImageRect() const { return FImageRect; }
  void SetImageRect(const TRect& Value) { FImageRect = Value; }

protected:
  void AssignTo(TPersistent* Dest) override;
  bool IsCaptionStored() const;
  bool IsEnabledStored() const;
  bool IsHintStored() const;
  bool IsImageIndexStored() const;
  bool IsOnClickStored() const;

private:
  friend class TRzGroupItemActionLink;
  friend class TRzGroupItems;
  void NameForDesigner();
  void DoActionChange(TObject* Sender);
  void ChangedAll() { Changed(true); }
  AnsiString FCaption;
  bool FCaptionChanged = false;
  Integer FDisabledIndex = -1;
  bool FEnabled = true;
  TColor FFontColor = clNone;
  TFontStyles FFontStyle;
  AnsiString FHint;
  Integer FImageIndex = -1;
  Byte FIndentLevel = 0;
  bool FVisible = true;
  bool FSelected = false;
  Integer FTag = 0;
  TNotifyEvent FOnClick;
  std::unique_ptr<TRzGroupItemActionLink> FActionLink;
  bool FMouseDown = false;
  TRzCaptionState FItemState = csNormal;
  TRect FTextRect;
  TRect FImageRect{-1, -1, -1, -1};
};

class TRzGroupItems : public TOwnedCollection {
  DECLARE_CLASS(TRzGroupItems, TOwnedCollection)
public:
  explicit TRzGroupItems(TRzGroup* Group);
  TRzGroupItem* Items(int Index) const { return ItemAs<TRzGroupItem>(Index); }
  TRzGroupItem* Add() { return AddAs<TRzGroupItem>(); }
  // The active-item index of the group follows the items it shifts.
  TRzGroupItem* Insert(int Index);
  TRzGroup* Group() const { return FGroup; }

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TRzGroup* FGroup;
};

// Keeps an item in step with its action. Assigning a client other than an item raises
// EInvalidCast.
class TRzGroupItemActionLink : public TActionLink {
  DECLARE_CLASS(TRzGroupItemActionLink, TActionLink)
public:
  explicit TRzGroupItemActionLink(TObject* AClient);
  void SetCaption(const AnsiString& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const AnsiString& Value) override;
  void SetImageIndex(int Value) override;
  void SetVisible(bool Value) override;
  // The action's OnExecute changed: the item's OnClick follows.
  void SetOnExecute(TNotifyEvent Value);
  // The hint with the action's shortcut appended; always True.
  virtual bool DoShowHint(AnsiString& HintStr);

private:
  TRzGroupItem* FClient;
};

// =============================================================================================
// The group

class TRzGroup : public TCustomControl {
  DECLARE_CLASS(TRzGroup, TCustomControl)
public:
  explicit TRzGroup(TComponent* AOwner);
  ~TRzGroup() override;

  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  bool CanClose() const { return FCanClose; }
  virtual void SetCanClose(bool Value);
  TColor CaptionColor() const { return FCaptionColor; }
  virtual void SetCaptionColor(TColor Value);
  bool CaptionColorDefault() const { return FCaptionColorDefault; }
  virtual void SetCaptionColorDefault(bool Value);
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  virtual void SetCaptionFont(TFont* Value);
  Integer CaptionHeight() const { return FCaptionHeight; }
  virtual void SetCaptionHeight(Integer Value);
  TColor CaptionHotColor() const { return FCaptionHotColor; }
  virtual void SetCaptionHotColor(TColor Value);
  Integer CaptionImageIndex() const { return FCaptionImageIndex; }
  virtual void SetCaptionImageIndex(Integer Value);
  TRzCaptionStyle CaptionStyle() const { return FCaptionStyle; }
  virtual void SetCaptionStyle(TRzCaptionStyle Value);
  // The control's colour; assigning clears ColorDefault.
  TColor Color() const { return TCustomControl::Color(); }
  virtual void SetColor(TColor Value);
  bool ColorDefault() const { return FColorDefault; }
  virtual void SetColorDefault(bool Value);
  TColor DividerColor() const { return FDividerColor; }
  virtual void SetDividerColor(TColor Value);
  bool DividerVisible() const { return FDividerVisible; }
  virtual void SetDividerVisible(bool Value);
  TRzGroupController* GroupController() const { return FGroupController; }
  virtual void SetGroupController(TRzGroupController* Value);
  // Position in the bar's list; -1 without a bar.
  virtual Integer GroupIndex() const;
  virtual void SetGroupIndex(Integer Value);
  TRzGroupItems* Items() const { return FItems.get(); }
  virtual void SetItems(TRzGroupItems* Value);
  Integer ItemHeight() const { return FItemHeight; }
  virtual void SetItemHeight(Integer Value);
  TColor ItemHotColor() const { return FItemHotColor; }
  virtual void SetItemHotColor(TColor Value);
  Byte ItemIndent() const { return FItemIndent; }
  virtual void SetItemIndent(Byte Value);
  TPopupMenu* ItemPopupMenu() const { return FItemPopupMenu; }
  virtual void SetItemPopupMenu(TPopupMenu* Value);
  TRzItemSelectionStyle ItemSelectionStyle() const { return FItemSelectionStyle; }
  virtual void SetItemSelectionStyle(TRzItemSelectionStyle Value);
  TFont* ItemStaticFont() const { return FItemStaticFont.get(); }
  virtual void SetItemStaticFont(TFont* Value);
  TRzItemStyle ItemStyle() const { return FItemStyle; }
  virtual void SetItemStyle(TRzItemStyle Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  virtual void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  virtual void SetSmallImages(TCustomImageList* Value);
  bool Opened() const { return FOpened; }
  virtual void SetOpened(bool Value);
  Integer OpenedHeight() const { return FOpenedHeight; }
  virtual void SetOpenedHeight(Integer Value);
  TColor SelectionColor() const { return FSelectionColor; }
  virtual void SetSelectionColor(TColor Value);
  TColor SelectionShadowColor() const { return FSelectionShadowColor; }
  virtual void SetSelectionShadowColor(TColor Value);
  TColor SelectionFrameColor() const { return FSelectionFrameColor; }
  virtual void SetSelectionFrameColor(TColor Value);
  bool ShowItemSelection() const { return FShowItemSelection; }
  virtual void SetShowItemSelection(bool Value);
  bool Special() const { return FSpecial; }
  virtual void SetSpecial(bool Value);
  bool UseGradients() const { return FUseGradients; }
  virtual void SetUseGradients(bool Value);

  TRzCanOpenEvent OnCanOpen() const { return FOnCanOpen; }
  void SetOnCanOpen(TRzCanOpenEvent Value) { FOnCanOpen = Value; }
  TRzCanCloseEvent OnCanClose() const { return FOnCanClose; }
  void SetOnCanClose(TRzCanCloseEvent Value) { FOnCanClose = Value; }
  TNotifyEvent OnOpen() const { return FOnOpen; }
  void SetOnOpen(TNotifyEvent Value) { FOnOpen = Value; }
  TNotifyEvent OnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent Value) { FOnClose = Value; }
  TRzMouseOverItemEvent OnMouseOverItem() const { return FOnMouseOverItem; }
  void SetOnMouseOverItem(TRzMouseOverItemEvent Value) { FOnMouseOverItem = Value; }
  TRzGroupItemPopupMenuEvent OnItemPopupMenu() const { return FOnItemPopupMenu; }
  void SetOnItemPopupMenu(TRzGroupItemPopupMenuEvent Value) { FOnItemPopupMenu = Value; }

  TRzGroupBar* GroupBar() const { return FGroupBar; }
  // Removes the group from its old bar, then adds it to Bar (which becomes its parent).
  virtual void SetGroupBar(TRzGroupBar* Bar);
  virtual void ToggleOpened();
  // The item at the active index, null when none.
  virtual TRzGroupItem* GetActiveItem() const;
  Integer ActiveItemIndex() const { return FActiveItemIndex; }
  Integer TopItemIndex() const { return FTopItemIndex; }
  void SetTopItemIndex(Integer Value);
  // An item at Index goes away: the active index follows it.
  virtual void ItemDeleted(Integer Index);
  // An item was inserted at Index: the active index follows the item it named.
  void ItemInserted(Integer Index);
  // Records Style and applies its defaults (colours, fonts, divider, closing, opening).
  virtual void ApplyBarStyle(TRzGroupBarStyle Style);
  TRzGroupBarStyle AppliedBarStyle() const { return FAppliedBarStyle; }
  // Asks the bar to lay out again (batched); repaints.
  void UpdateLayout();
  // The own lists, or the bar's when unset.
  TCustomImageList* EffectiveSmallImages() const;
  TCustomImageList* EffectiveLargeImages() const;
  TCustomImageList* CaptionImages() const;
  Integer CaptionImageHeight() const;
  Integer CaptionImageOverhang() const;
  TRect CaptionRect() const { return TRect(0, 0, ClientWidth(), FCaptionHeight); }
  // The height an open group needs for its items at Width. Measured once per width until an
  // item, font, image list or geometry setting changes (MeasureChanged).
  Integer ContentHeight(Integer Width);
  void MeasureChanged() { FMeasuredWidth = -1; }
  virtual Integer ItemTextLeft() const;
  // Draws the caption image on the bar's canvas where it stands above the group.
  void DrawCaptionImageOverhang(TCanvas* BarCanvas);
  // Is the small item at Index a separator that takes no room?
  bool IsRedundantSeparator(Integer Index) const;
  // The first item from TopItemIndex hit at P (client coordinates); -1 when none.
  Integer ItemAtPoint(TPoint P) const;
  TRzCaptionState CaptionState() const { return FCaptionState; }
  TColor CaptionDownColor() const { return FCaptionDownColor; }
  TColor ItemDownColor() const { return FItemDownColor; }
  TRzGroupItem* PopupItem() const { return FPopupItem; }
  TRzRapidFireButton* ScrollUpButton() const { return FScrollUpButton; }
  TRzRapidFireButton* ScrollDownButton() const { return FScrollDownButton; }
  bool Themed() const;
  bool GradientsAllowed() const;
  bool FontChangedByUser() const { return FFontChanged; }
  bool CaptionFontChanged() const { return FCaptionFontChanged; }
  bool ItemStaticFontChanged() const { return FItemStaticFontChanged; }
  void UpdateScrollButtons();

  void SetParent(TWinControl* AParent) override;
  void SetParentComponent(TComponent* Value) override;
  TComponent* GetParentComponent() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  // Children stand below the caption (inside the border lines in the category view).
  void AdjustClientRect(TRect& Rect) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Runs every item's InitiateAction.
  void InitiateAction();
  void ActionClientAdded() { ++FActionClientCount; }
  void ActionClientRemoved() { --FActionClientCount; }
  Integer ActionClientCount() const { return FActionClientCount; }

protected:
  void Paint() override;
  virtual void DrawItems();
  virtual void DrawCaptionButton(bool IsOpened, Integer X, TColor ChevronColor, TColor RingColor,
                                 Integer Y);
  // Draws the caption image; answers where the caption text starts.
  virtual Integer DrawCaptionImage();
  virtual void PaintCategoryView();
  virtual void PaintThemedCategoryView();
  virtual void PaintOutlook();
  virtual void PaintTaskList();
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void FontChanged(TObject* Sender) override;
  void ChangeScale(int M, int D) override;
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  virtual void MouseOverItem(TRzGroupItem* Item);
  bool IsCaptionColorStored() const;
  bool IsColorStored() const;
  bool IsCaptionFontStored() const;
  bool IsItemStaticFontStored() const;
  bool NotControlled() const { return FGroupController == nullptr; }

private:
  friend class TRzGroupBar;
  friend class TRzGroupItem;
  void CaptionFontChange(TObject* Sender);
  void ItemStaticFontChange(TObject* Sender);
  void ImageListChange(TObject* Sender);
  void ScrollUpClick(TObject* Sender);
  void ScrollDownClick(TObject* Sender);
  void PlaceScrollButtons();
  void SetItemFont(TRzGroupItem* Item, bool Measuring);
  void DrawSelectionFrame(const TRect& R, TRzGroupItem* Item);
  void DrawSmallItems(bool Draw, Integer W, Integer& Result);
  void DrawLargeItems(bool Draw, Integer W, Integer& Result);
  bool RowInView(Integer Top, Integer Bottom) const;
  bool HasOnlyScrollButtons() const;
  void DefaultColors(TColor& CaptionDefault, TColor& ColorDefaultValue) const;
  bool WantsHandCursor(TPoint P) const;
  bool HitsItem(const TRzGroupItem* Item, TPoint P) const;
  TRzGroupBar* FGroupBar = nullptr;
  TRzGroupBarStyle FAppliedBarStyle = gbsCategoryView;
  TColor FBorderColor = clBtnHighlight;
  bool FCanClose = true;
  TColor FCaptionColor = clHighlightText;
  bool FCaptionColorDefault = true;
  std::unique_ptr<TFont> FCaptionFont;
  Integer FCaptionHeight = 20;
  TColor FCaptionHotColor = clHotLight;
  Integer FCaptionImageIndex = -1;
  TRzCaptionStyle FCaptionStyle = csSmall;
  bool FColorDefault = true;
  TColor FDividerColor = clHighlight;
  bool FDividerVisible = false;
  TComponentRef<TRzGroupController> FGroupController{this};
  std::unique_ptr<TRzGroupItems> FItems;
  Integer FItemHeight = 20;
  TColor FItemHotColor = clHotLight;
  Byte FItemIndent = 20;
  TComponentRef<TPopupMenu> FItemPopupMenu{this};
  TRzItemSelectionStyle FItemSelectionStyle = issImage;
  std::unique_ptr<TFont> FItemStaticFont;
  TRzItemStyle FItemStyle = isSmall;
  TComponentRef<TCustomImageList> FLargeImages{this};
  TComponentRef<TCustomImageList> FSmallImages{this};
  bool FOpened = true;
  Integer FOpenedHeight = 50;
  TColor FSelectionColor = clBtnFace, FSelectionShadowColor = clBtnShadow,
         FSelectionFrameColor = cl3DDkShadow;
  bool FShowItemSelection = false;
  bool FSpecial = false;
  bool FUseGradients = true;
  TColor FCaptionDownColor, FItemDownColor;
  bool FFontChanged = false, FCaptionFontChanged = false, FItemStaticFontChanged = false;
  bool FApplyingStyle = false; // font changes meanwhile are not the user's
  TRzCaptionState FCaptionState = csNormal;
  bool FCaptionPressed = false;
  Integer FTopItemIndex = 0;
  Integer FActionClientCount = 0;
  Integer FActiveItemIndex = -1;
  TRzRapidFireButton* FScrollUpButton = nullptr;   // owned component
  TRzRapidFireButton* FScrollDownButton = nullptr; // owned component
  TRzGroupItem* FPopupItem = nullptr;
  Integer FMeasuredWidth = -1, FMeasuredHeight = 0; // ContentHeight's last answer
  TRect FPaintArea; // what DrawItems may draw into (group client coordinates)
  std::unique_ptr<TChangeLink> FSmallImagesLink, FLargeImagesLink;
  TRzCanOpenEvent FOnCanOpen;
  TRzCanCloseEvent FOnCanClose;
  TNotifyEvent FOnOpen, FOnClose;
  TRzMouseOverItemEvent FOnMouseOverItem;
  TRzGroupItemPopupMenuEvent FOnItemPopupMenu;
};

// =============================================================================================
// The bar

class TRzGroupBar : public TCustomControl {
  DECLARE_CLASS(TRzGroupBar, TCustomControl)
public:
  explicit TRzGroupBar(TComponent* AOwner);
  ~TRzGroupBar() override;

  TRzGroupBarStyle Style() const { return FStyle; }
  virtual void SetStyle(TRzGroupBarStyle Value);
  Integer GroupBorderSize() const { return FGroupBorderSize; }
  virtual void SetGroupBorderSize(Integer Value);
  bool ExclusiveMode() const { return FExclusiveMode; }
  virtual void SetExclusiveMode(bool Value);
  bool UseGradients() const { return FUseGradients; }
  virtual void SetUseGradients(bool Value);
  TRzGroupBarGradientPath GradientPath() const { return FGradientPath; }
  virtual void SetGradientPath(TRzGroupBarGradientPath Value);
  Integer ColorAdjustment() const { return FColorAdjustment; }
  virtual void SetColorAdjustment(Integer Value);
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  virtual void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  virtual void SetLargeImages(TCustomImageList* Value);
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  virtual void SetBorderInner(TFrameStyleEx Value);
  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx Value);
  TSides BorderSides() const { return FBorderSides; }
  virtual void SetBorderSides(TSides Value);
  Integer BevelWidth() const { return FBevelWidth; }
  virtual void SetBevelWidth(Integer Value);
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  TColor BorderHighlight() const { return FBorderHighlight; }
  virtual void SetBorderHighlight(TColor Value);
  TColor BorderShadow() const { return FBorderShadow; }
  virtual void SetBorderShadow(TColor Value);
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor Value);
  Integer FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(Integer Value);

  // Appends Group, makes the bar its parent and bar, applies the style, re-aligns.
  void AddGroup(TRzGroup* Group);
  // Takes Group out (its destructor and SetGroupBar call this); may open another group.
  void RemoveGroup(TRzGroup* Group);
  // EListError out of range.
  virtual TRzGroup* GetGroup(Integer Index) const;
  virtual Integer GetGroupCount() const;
  virtual TClass GroupClass() const;
  Integer ScrollPosition() const { return FScrollPos; }
  virtual void SetScrollPosition(Integer Value);
  virtual void UpdateScrollBar();
  // Moves every group by Dy and the scroll position by -Dy.
  void ScrollGroupsBy(Integer Dy);
  // Content height: the scroll range.
  Integer ContentHeight() const;
  // Arranges the groups now.
  void ArrangeGroups();
  // Marks the layout as pending (one posted layout message per burst) and invalidates.
  void LayoutChanged();
  // Runs a pending layout now.
  void FlushLayout();
  bool LayoutPending() const { return FLayoutPending; }
  // Full alignment passes run so far (batching is visible through it).
  Integer LayoutPassCount() const { return FLayoutPassCount; }
  // Re-aligns the groups as if Asking had asked (category view: exclusive closing, scrolling
  // it into view).
  void RealignFor(TControl* Asking);
  void InvalidateGroups();
  // Every group measures its items afresh (an image list of the bar changed).
  void GroupsMeasureChanged();

  void AlignControls(TControl* AControl, TRect& Rect) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Always handled: ten pixels per notch.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void RedrawFrame();

private:
  friend class TRzGroup;
  void ImageListChange(TObject* Sender);
  void CloseBottomGap();
  void BringIntoView(TRzGroup* Group);
  bool ScrollBarNeeded() const;
  void PaintFrame();
  std::vector<TRzGroup*> FGroups; // not owned
  TRzGroupBarStyle FStyle = gbsCategoryView;
  Integer FGroupBorderSize = 8;
  bool FExclusiveMode = false;
  bool FUseGradients = true;
  TRzGroupBarGradientPath FGradientPath = gpTopToBottom;
  Integer FColorAdjustment = 30;
  bool FThemeAware = true;
  TComponentRef<TCustomImageList> FSmallImages{this};
  TComponentRef<TCustomImageList> FLargeImages{this};
  TFrameStyleEx FBorderInner = fsNone, FBorderOuter = fsNone;
  TSides FBorderSides = sdAllSides();
  Integer FBevelWidth = 1;
  TColor FBorderColor = clBtnFace, FBorderHighlight = clBtnHighlight, FBorderShadow = clBtnShadow;
  TColor FFlatColor = clBtnShadow;
  Integer FFlatColorAdjustment = 30;
  Integer FScrollPos = 0;
  bool FAligning = false;   // the alignment guard: set while the bar scrolls its children
  bool FReordering = false; // the reorder guard
  bool FInAlign = false;    // an alignment pass runs
  bool FLayoutPending = false, FLayoutPosted = false;
  Integer FLayoutPassCount = 0;
  std::unique_ptr<TChangeLink> FSmallImagesLink, FLargeImagesLink;
};

// =============================================================================================
// The controller

class TRzGroupController : public TComponent {
  DECLARE_CLASS(TRzGroupController, TComponent)
public:
  explicit TRzGroupController(TComponent* AOwner);
  ~TRzGroupController() override;

  virtual void UpdateGroup(TRzGroup* Group, Integer Code);
  virtual void UpdateGroups(Integer Code);
  void Link(TRzGroup* Group);
  void Unlink(TRzGroup* Group);
  Integer LinkedCount() const { return FGroups ? Integer(FGroups->size()) : 0; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  TColor CaptionColor() const { return FCaptionColor; }
  virtual void SetCaptionColor(TColor Value);
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  virtual void SetCaptionFont(TFont* Value);
  Integer CaptionHeight() const { return FCaptionHeight; }
  virtual void SetCaptionHeight(Integer Value);
  TColor CaptionHotColor() const { return FCaptionHotColor; }
  virtual void SetCaptionHotColor(TColor Value);
  TFont* Font() const { return FFont.get(); }
  virtual void SetFont(TFont* Value);
  TColor ItemHotColor() const { return FItemHotColor; }
  virtual void SetItemHotColor(TColor Value);
  TFont* ItemStaticFont() const { return FItemStaticFont.get(); }
  virtual void SetItemStaticFont(TFont* Value);
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  TColor SelectionColor() const { return FSelectionColor; }
  virtual void SetSelectionColor(TColor Value);
  TColor SelectionShadowColor() const { return FSelectionShadowColor; }
  virtual void SetSelectionShadowColor(TColor Value);
  TColor SelectionFrameColor() const { return FSelectionFrameColor; }
  virtual void SetSelectionFrameColor(TColor Value);
  bool ShowItemSelection() const { return FShowItemSelection; }
  virtual void SetShowItemSelection(bool Value);
  TRzItemSelectionStyle ItemSelectionStyle() const { return FItemSelectionStyle; }
  virtual void SetItemSelectionStyle(TRzItemSelectionStyle Value);
  Integer ItemHeight() const { return FItemHeight; }
  virtual void SetItemHeight(Integer Value);
  Byte ItemIndent() const { return FItemIndent; }
  virtual void SetItemIndent(Byte Value);
  bool DividerVisible() const { return FDividerVisible; }
  virtual void SetDividerVisible(bool Value);
  TColor DividerColor() const { return FDividerColor; }
  virtual void SetDividerColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  virtual void SetParentColor(bool Value);
  bool ParentFont() const { return FParentFont; }
  virtual void SetParentFont(bool Value);
  bool UseGradients() const { return FUseGradients; }
  virtual void SetUseGradients(bool Value);
  TRzRegIniFile* RegIniFile() const { return FRegIniFile; }
  virtual void SetRegIniFile(TRzRegIniFile* Value);

protected:
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsCaptionFontStored() const { return FCaptionFontChanged; }
  bool IsItemStaticFontStored() const { return FItemStaticFontChanged; }

private:
  void FontChange(TObject* Sender);
  void CaptionFontChange(TObject* Sender);
  void ItemStaticFontChange(TObject* Sender);
  TColor FBorderColor = clBtnHighlight;
  TColor FCaptionColor = clHighlightText;
  std::unique_ptr<TFont> FFont, FCaptionFont, FItemStaticFont;
  Integer FCaptionHeight = 20;
  TColor FCaptionHotColor = clHotLight;
  TColor FColor = clBtnFace;
  TColor FDividerColor = clHighlight;
  bool FDividerVisible = false;
  Integer FItemHeight = 20;
  TColor FItemHotColor = clHotLight;
  Byte FItemIndent = 20;
  bool FParentColor = false, FParentFont = true;
  TColor FSelectionColor = clBtnFace, FSelectionShadowColor = clBtnShadow,
         FSelectionFrameColor = cl3DDkShadow;
  bool FShowItemSelection = false;
  TRzItemSelectionStyle FItemSelectionStyle = issImage;
  bool FUseGradients = true;
  TComponentRef<TRzRegIniFile> FRegIniFile{this};
  Integer FUpdateCount = 0;
  bool FCaptionFontChanged = false, FItemStaticFontChanged = false;
  bool FFollowingFont = false; // the caption and static fonts follow Font meanwhile
  // Linked groups, not owned; exists while at least one group is linked.
  std::unique_ptr<std::vector<TRzGroup*>> FGroups;
};
