/*
 * Declares the list box in two layers: TRzCustomListBox holds the state and the behaviour, and
 * TRzListBox adds nothing but the inherited constructors. Setters that affect the display are
 * virtual, while plain switches are stored inline and read at the next key or mouse event. Drawing
 * is split into virtual steps, so a descendant can replace the group test, the row indent or the
 * painting of one kind of row and leave the order in DrawItem alone.
 */
#pragma once
// The panel library's list box: group header rows marked by a text prefix ("//" by default) and
// painted as coloured or gradient bands, incremental search by typing (reset 1.5 s after the last
// key), colours that follow focus and enabled state, a custom frame in the non-client area with
// hot tracking, hints for items wider than the box, a horizontal extent fitted to the widest item
// and wheel scrolling by lines.

#include "controls/panels/RzCommon.h"
#include "platform/forms/StdCtrls.h"

class TFont;
class TTimer;
class THintWindow;
class TRzFrameController;

class TRzCustomListBox : public TCustomListBox {
  DECLARE_CLASS(TRzCustomListBox, TCustomListBox)
public:
  explicit TRzCustomListBox(TComponent* AOwner);
  ~TRzCustomListBox() override;

  bool ShowGroups() const { return FShowGroups; }
  virtual void SetShowGroups(bool Value);
  const AnsiString& GroupPrefix() const { return FGroupPrefix; }
  virtual void SetGroupPrefix(const AnsiString& Value);
  TColor GroupColor() const { return FGroupColor; }
  virtual void SetGroupColor(TColor Value);
  // Returns the live font, not a copy. Changing it in place works, because its change handler
  // repaints the box.
  TFont* GroupFont() const { return FGroupFont; }
  virtual void SetGroupFont(TFont* Value);
  bool UseGradients() const { return FUseGradients; }
  virtual void SetUseGradients(bool Value);
  bool IncrementalSearch() const { return FIncrementalSearch; }
  // Takes effect at the next key press; nothing on the screen depends on it, so nothing is
  // repainted.
  void SetIncrementalSearch(bool Value) { FIncrementalSearch = Value; }
  bool BeepOnInvalidKey() const { return FBeepOnInvalidKey; }
  void SetBeepOnInvalidKey(bool Value) { FBeepOnInvalidKey = Value; }
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  bool ShowItemHints() const { return FShowItemHints; }
  void SetShowItemHints(bool Value) { FShowItemHints = Value; }
  Integer OwnerDrawIndent() const { return FOwnerDrawIndent; }
  virtual void SetOwnerDrawIndent(Integer Value);
  bool HorzScrollBar() const { return FHorzScrollBar; }
  virtual void SetHorzScrollBar(bool Value);
  // The scrollable width (hides the list box's own accessors, which it sets).
  Word HorzExtent() const { return FHorzExtentValue; }
  // Being a Word, the width ranges from 0 to 65535. FitHorzExtent calls this with its result, so a
  // width set by hand is replaced whenever the extent is fitted again.
  virtual void SetHorzExtent(Word Value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  bool FrameVisible() const { return FFrame.Visible; }
  virtual void SetFrameVisible(bool Value);
  TFrameStyle FrameStyle() const { return FFrame.Style; }
  virtual void SetFrameStyle(TFrameStyle Value);
  TFrameStyle FrameHotStyle() const { return FFrame.HotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  TColor FrameColor() const { return FFrame.Color; }
  virtual void SetFrameColor(TColor Value);
  TColor FrameHotColor() const { return FFrame.HotColor; }
  virtual void SetFrameHotColor(TColor Value);
  bool FrameHotTrack() const { return FFrame.HotTrack; }
  virtual void SetFrameHotTrack(bool Value);
  TSides FrameSides() const { return FFrame.Sides; }
  virtual void SetFrameSides(TSides Value);
  TFramingPreference FramingPreference() const { return FFrame.Preference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);
  TNotifyEvent OnMatch() const { return FOnMatch; }
  void SetOnMatch(TNotifyEvent Value) { FOnMatch = Value; }
  TNotifyEvent OnDeleteItems() const { return FOnDeleteItems; }
  void SetOnDeleteItems(TNotifyEvent Value) { FOnDeleteItems = Value; }

  // Rows and groups.
  virtual bool IsGroupItem(Integer Index);
  // The nearest group header at or above Index; -1 when none.
  virtual Integer GroupIndexOf(Integer Index);
  // A header belongs to its own group, since the search starts at Index itself. With headers at 2
  // and 5, rows 0 and 1 have no group and row 2 has one.
  virtual bool ItemHasGroup(Integer Index) { return GroupIndexOf(Index) != -1; }
  // The first item that begins with Text, case ignored; -1 when none.
  virtual Integer FindPrefixItem(const AnsiString& Text);
  virtual void FitHorzExtent();
  virtual TStrings* ItemStrings() const { return Items(); }
  void SelectAll();

  // Run-time state.
  const AnsiString& SearchString() const { return FSearchString; }
  TTimer* SearchTimer() const { return FSearchTimer; }
  // The colour the box returns to when it is enabled and without focus. Color() can differ from
  // it, as it holds the colour shown at the moment.
  TColor NormalColor() const { return FNormalColor; }
  bool MouseOver() const { return FMouseOver; }
  THintWindow* ItemHintWindow() const { return FHintWindow; }
  virtual bool UsesThemedFrame() const;

  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  virtual void UpdateColors();
  virtual void UpdateFrameState(bool ChangeOver, bool Over);
  virtual void RedrawFrame();
  // Asked for each row that is not a header. It narrows the rectangle before OnDrawItem or the
  // default drawing sees it, so an override shifts both.
  virtual Integer RowIndent() { return FOwnerDrawIndent; }
  virtual void FitItemHeight();
  // An empty hook, called after each change of the group font and before the repaint, so a
  // descendant can adapt its measurements in time.
  virtual void GroupFontUpdated() {}
  virtual void DrawListItem(Integer Index, TRect Rect, TOwnerDrawState State);
  virtual void DrawGroupHeader(Integer Index, TRect Rect, TOwnerDrawState State);
  virtual void DefaultDrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  virtual void DoMatch();
  virtual void DoDeleteItems();
  virtual void UpdateItemHint(int X, int Y);
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DefineProperties(TFiler* Filer) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  bool IsColorStored() const;
  bool IsFocusColorStored() const;
  bool IsHorzExtentStored() const;
  bool IsDisabledColorStored() const;
  // The literal has to stay the same as the initial value of FGroupPrefix. If only one changed, a
  // saved form could come back with a different prefix.
  bool IsGroupPrefixStored() const { return FGroupPrefix != "//"; }

private:
  void ItemsChangedHere(TObject* Sender);
  void GroupFontChanged(TObject* Sender);
  void SearchTimerExpired(TObject* Sender);
  // S becomes the new FSearchString only when an item matches. Key is a copy, so what the
  // inherited handler does to it does not reach the caller.
  void MatchSearch(const AnsiString& S, char Key);
  void HideItemHint();
  void PaintFrame();

  bool FShowGroups = false;
  AnsiString FGroupPrefix = "//";
  TColor FGroupColor = clInactiveCaptionText;
  TFont* FGroupFont; // owned
  bool FGroupFontChanged = false;
  bool FUseGradients = true;
  bool FIncrementalSearch = true, FBeepOnInvalidKey = true, FTabOnEnter = false;
  bool FShowItemHints = true;
  Integer FOwnerDrawIndent = 0;
  bool FHorzScrollBar = false;
  Word FHorzExtentValue = 0;
  // The focus and normal colours start out equal, and as long as they are, a new Color changes
  // both. Setting FocusColor to another value ends that.
  TColor FDisabledColor = clBtnFace, FFocusColor = clWindow, FNormalColor = clWindow;
  TRzCustomFrame FFrame;
  TComponentRef<TRzFrameController> FFrameController{this};
  // True only while UpdateColors sets the colour, to tell the box's own changes from those made
  // outside.
  bool FUpdatingColor = false;
  AnsiString FSearchString;
  bool FKeyInProgress = false;
  TTimer* FSearchTimer = nullptr; // owned component
  // Kept up to date even without hot tracking, so the frame is right as soon as tracking is
  // switched on.
  bool FMouseOver = false;
  THintWindow* FHintWindow = nullptr; // owned component, made on first need
  // Where the hint was last shown, in screen coordinates; empty after it has been hidden.
  // UpdateItemHint compares against it.
  TRect FHintRect;
  // Either may be unset; DoMatch and DoDeleteItems test before calling.
  TNotifyEvent FOnMatch, FOnDeleteItems;
};

class TRzListBox : public TRzCustomListBox {
  DECLARE_CLASS(TRzListBox, TRzCustomListBox)
public:
  using TRzCustomListBox::TRzCustomListBox;
};
