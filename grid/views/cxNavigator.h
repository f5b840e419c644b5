#pragma once
// The record navigator's model: its 15 buttons with their published settings, the interface of
// what it navigates (IcxNavigator, which record views implement) and of what hosts it
// (IcxNavigatorOwner, a view's navigator site), and the notifier that asks every host to
// refresh its buttons when the navigated state may have changed.
//
// Ownership: the buttons object owns its buttons; it references its host (IcxNavigatorOwner,
// nil until a host is set) and its navigator without owning them, and links its image list as
// a component of its holder (TComponentRef), so a freed image list is forgotten. A button's
// index is its place among the buttons and its image in the default images. Clicks happen on
// the GUI thread.

#include <array>
#include <memory>
#include <vector>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/classes/Classes.h"
#include "platform/gdi/GdiTypes.h"

class TCanvas;
class TcxCanvas;
class THintWindow;
class TTimer;
class TCustomImageList;
class TChangeLink;
class TcxCustomNavigatorButtons;
class TcxLookAndFeel;
class TcxNavigatorControlButtons;
class TcxNavigatorControlNotifier;
class TWinControl;

// The buttons by index.
enum : int {
  NBDI_FIRST = 0,
  NBDI_PRIORPAGE,
  NBDI_PRIOR,
  NBDI_NEXT,
  NBDI_NEXTPAGE,
  NBDI_LAST,
  NBDI_INSERT,
  NBDI_DELETE,
  NBDI_EDIT,
  NBDI_POST,
  NBDI_CANCEL,
  NBDI_REFRESH,
  NBDI_SAVEBOOKMARK,
  NBDI_GOTOBOOKMARK,
  NBDI_FILTER,
  NavigatorButtonCount
};

// What a navigator navigates.
class IcxNavigator : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxNavigator, "{A15F80CA-DE56-47CB-B0EB-035D0BF90E9D}")
public:
  virtual bool DeleteAllowed() = 0;
  virtual bool EditAllowed() = 0;
  virtual bool InsertAllowed() = 0;
  virtual bool AtFirstRecord() = 0;
  virtual bool HasSavedBookmark() = 0;
  virtual bool InEditMode() = 0;
  virtual bool AtLastRecord() = 0;
  virtual void DropSavedBookmark() = 0;
  // The action of button AButtonIndex (NBDI_...).
  virtual void PerformButtonAction(int AButtonIndex) = 0;
  virtual TcxNavigatorControlNotifier* GetChangeNotifier() = 0;
  virtual bool IsNavigatorActive() = 0;

protected:
  ~IcxNavigator() = default;
};

// What hosts a navigator.
class IcxNavigatorOwner : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxNavigatorOwner, "{504B7F43-8847-46C5-B84A-C24F8E5E61A6}")
public:
  virtual void GetNavigatorRect(TRect& ARect) = 0;
  virtual TcxNavigatorControlButtons* GetNavigatorButtons() = 0;
  virtual TCanvas* GetNavigatorCanvas() = 0;
  virtual TWinControl* GetNavigatorControl() = 0;
  virtual bool IsNavigatorFocused() = 0;
  virtual TcxLookAndFeel* GetNavigatorLookAndFeel() = 0;
  virtual TPersistent* GetNavigatorOwner() = 0;
  virtual bool GetNavigatorShowHints() = 0;
  virtual bool GetNavigatorShowFocus() = 0;
  virtual void RefreshNavigatorButtons() = 0;
  virtual void NavigatorLayoutChanged() = 0;

protected:
  ~IcxNavigatorOwner() = default;
};

class TcxNavigatorButton : public TPersistent {
  DECLARE_CLASS(TcxNavigatorButton, TPersistent)
public:
  TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, int AIndex)
      : FButtons(AButtons), FIndex(AIndex) {}
  // The four settings and the click handler.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TcxCustomNavigatorButtons* Buttons() const { return FButtons; }
  int Index() const { return FIndex; }

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  AnsiString Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  // -1: the default image of the button's index.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Not published; when set, a click runs only this.
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }

  // Enabled and allowed by the buttons object now.
  bool GetInternalEnabled() const;
  // Hint, else the default hint of the index.
  AnsiString GetInternalHint() const;
  void Click();

private:
  TcxCustomNavigatorButtons* FButtons;
  int FIndex;
  bool FEnabled = true;
  AnsiString FHint;
  int FImageIndex = -1;
  bool FVisible = true;
  TNotifyEvent FOnClick;
};

// Sender: the buttons object; ADone stops the default action.
using TcxNavigatorButtonClickEvent = TEvent<void(TObject* Sender, int AButtonIndex, bool& ADone)>;

class TcxCustomNavigatorButtons : public TPersistent {
  DECLARE_CLASS(TcxCustomNavigatorButtons, TPersistent)
public:
  using FactoryArg = TComponent;
  // AHolder: the component that owns the buttons object for streaming and holds the image
  // list's free notification; it passes its notifications on (Notification).
  explicit TcxCustomNavigatorButtons(TComponent* AHolder);
  ~TcxCustomNavigatorButtons() override;
  // The buttons, Images, ConfirmDelete and OnButtonClick.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FHolder; }
  void Notification(TComponent* AComponent, TOperation Operation);

  // Nil until a host shows the navigator.
  IcxNavigatorOwner* NavigatorOwner() const { return FNavigatorOwner; }
  void SetNavigatorOwner(IcxNavigatorOwner* Value) { FNavigatorOwner = Value; }

  int ButtonCount() const { return NavigatorButtonCount; }
  TcxNavigatorButton* Buttons(int Index) const; // EListError outside 0..14
  TcxNavigatorButton* First() const { return Buttons(NBDI_FIRST); }
  TcxNavigatorButton* PriorPage() const { return Buttons(NBDI_PRIORPAGE); }
  TcxNavigatorButton* Prior() const { return Buttons(NBDI_PRIOR); }
  TcxNavigatorButton* Next() const { return Buttons(NBDI_NEXT); }
  TcxNavigatorButton* NextPage() const { return Buttons(NBDI_NEXTPAGE); }
  TcxNavigatorButton* Last() const { return Buttons(NBDI_LAST); }
  TcxNavigatorButton* Insert() const { return Buttons(NBDI_INSERT); }
  TcxNavigatorButton* Delete() const { return Buttons(NBDI_DELETE); }
  TcxNavigatorButton* Edit() const { return Buttons(NBDI_EDIT); }
  TcxNavigatorButton* Post() const { return Buttons(NBDI_POST); }
  TcxNavigatorButton* Cancel() const { return Buttons(NBDI_CANCEL); }
  TcxNavigatorButton* Refresh() const { return Buttons(NBDI_REFRESH); }
  TcxNavigatorButton* SaveBookmark() const { return Buttons(NBDI_SAVEBOOKMARK); }
  TcxNavigatorButton* GotoBookmark() const { return Buttons(NBDI_GOTOBOOKMARK); }
  TcxNavigatorButton* Filter() const { return Buttons(NBDI_FILTER); }

  TCustomImageList* Images() const { return FImages.Get(); }
  void SetImages(TCustomImageList* Value);
  // Stored and copied; the navigator itself does not read it.
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  // A holder that makes its buttons with another value (a grid view's have False) sets it as
  // the buttons' own default: only a value other than it is stored.
  void SetDefaultConfirmDelete(bool Value) { FConfirmDelete = FDefaultConfirmDelete = Value; }
  bool IsConfirmDeleteStored() const { return FConfirmDelete != FDefaultConfirmDelete; }
  TcxNavigatorButtonClickEvent OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TcxNavigatorButtonClickEvent Value) { FOnButtonClick = Value; }

  // OnButtonClick, then DoButtonClick unless the handler is done.
  void ButtonClick(int AIndex);
  // The host's layout follows a change of what the buttons show.
  void LayoutChanged();

  virtual void DoButtonClick(int AIndex) { (void)AIndex; }
  // Here: the host's control is enabled (True without a host).
  virtual bool IsButtonEnabled(int AIndex) const;
  // The resource text of the button's index.
  virtual AnsiString GetButtonHint(int AIndex) const;
  virtual void ReleaseBookmark() {}

private:
  void ImageListChanged(TObject*) { LayoutChanged(); }
  TComponent* FHolder;
  IcxNavigatorOwner* FNavigatorOwner = nullptr;
  std::array<std::unique_ptr<TcxNavigatorButton>, NavigatorButtonCount> FButtons;
  TComponentRef<TCustomImageList> FImages;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  bool FConfirmDelete = true;
  bool FDefaultConfirmDelete = true;
  TcxNavigatorButtonClickEvent FOnButtonClick;
};

using TcxNavigatorControlButtonsClass = TClassRef<TcxNavigatorControlButtons, TComponent>;

// The buttons of a navigator that navigates an IcxNavigator: without one every button is
// disabled and clicks do nothing.
class TcxNavigatorControlButtons : public TcxCustomNavigatorButtons {
  DECLARE_CLASS(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
public:
  using FactoryArg = TComponent;
  using TcxCustomNavigatorButtons::TcxCustomNavigatorButtons;
  // Not owned; set by the holder.
  IcxNavigator* Navigator() const { return FNavigator; }
  void SetNavigator(IcxNavigator* Value) { FNavigator = Value; }

  // The navigator performs the button's action, then the host refreshes its buttons.
  void DoButtonClick(int AIndex) override;
  bool IsButtonEnabled(int AIndex) const override;
  // Drops the navigator's saved bookmark when there is one.
  void ReleaseBookmark() override;

private:
  IcxNavigator* FNavigator = nullptr;
};

// The hosts to tell when the navigated state may have changed. Not owned.
class TcxNavigatorControlNotifier : public TObject {
  DECLARE_CLASS(TcxNavigatorControlNotifier, TObject)
public:
  void AddNavigator(IcxNavigatorOwner* ANavigator);
  void RemoveNavigator(IcxNavigatorOwner* ANavigator);
  int NavigatorCount() const { return int(FNavigators.size()); }
  // Every host refreshes its buttons.
  void RefreshNavigatorButtons();

private:
  std::vector<IcxNavigatorOwner*> FNavigators;
};

// ---------------------------------------------------------------------------------------------
// The navigator's layout, painting and mouse handling in its host's window.

// One shown button: where it lies, and its enabled state and hint when last laid out.
struct TcxNavigatorButtonViewInfo {
  TcxNavigatorButton* Button = nullptr;
  TRect Bounds;
  bool Enabled = false;
  AnsiString Hint;
};

// The buttons of a navigator laid out left to right in the host's navigator rectangle. A held
// button presses again after 400 ms and then every 100 ms (Prior and Next only); the hint of
// the button under the resting mouse shows after 500 ms. Both timers run on the GUI thread's
// clock. A button clicks when the mouse is released over it after being pressed on it; a
// release elsewhere clicks nothing, as with every other button of the system.
class TcxNavigatorViewInfo : public TObject {
  DECLARE_CLASS(TcxNavigatorViewInfo, TObject)
public:
  explicit TcxNavigatorViewInfo(IcxNavigatorOwner* AOwner);
  ~TcxNavigatorViewInfo() override;
  IcxNavigatorOwner* Owner() const { return FOwner; }
  // Set by a grid, whose site shows the navigator in its own window.
  bool InPlace = false;

  // AWidth and AHeight start as the size of the host's navigator rectangle and become the
  // navigator's: at least the buttons' total width (the rest of a wider rectangle shared
  // evenly among the buttons) and the tallest button's height.
  void CalcLayout(int& AWidth, int& AHeight);
  // Lays out again first when dirty.
  void Paint();
  void MouseDown(int X, int Y);
  void MouseMove(int X, int Y);
  // The mouse released at X, Y: the pressed button clicks only when the point is over it.
  void MouseUp(int X, int Y);
  // Repaints the buttons whose enabled state or hint no longer matches their button.
  void UpdateEnabledStates();
  void MakeDirty() { FDirty = true; }
  // The pressed entry is forgotten (after the host's own layout).
  void ForgetPressed() { FPressedIndex = -1; }
  // The hint hides and its timer stops (the mouse left the host).
  void HideHint();

  int ButtonCount() const { return int(FButtons.size()); }
  const TcxNavigatorButtonViewInfo& ButtonInfo(int AIndex) const;
  // The entry under P; -1 where no button lies.
  int GetButtonAt(const TPoint& P) const;
  int HotIndex() const { return FHotIndex; }
  int PressedIndex() const { return FPressedIndex; }
  int FocusedIndex() const { return FFocusedIndex; }
  TcxButtonState GetButtonState(int AIndex) const;
  // The image list and image a button shows: its own images at its ImageIndex when both are
  // set, else the default images at its index.
  TCustomImageList* GetButtonImages(const TcxNavigatorButton* AButton, int& AImageIndex) const;
  // The hint shown now (its part before "|"); empty when none shows.
  AnsiString ShownHint() const { return FShownHint; }
  THintWindow* HintWindow() const { return FHintWindow.get(); }
  // The navigator's extent of the last layout: the buttons' union.
  TRect NavigatorBounds() const { return FNavigatorBounds; }

private:
  void CheckLayout();
  void InvalidateButton(int AIndex);
  void InvalidateRect(const TRect& R);
  void PressTimerTick(TObject*);
  void HintTimerTick(TObject*);
  void ShowHint();
  void UpdateSelected();
  TcxCustomLookAndFeelPainterClass Painter() const;

  IcxNavigatorOwner* FOwner;
  bool FDirty = true;
  std::vector<TcxNavigatorButtonViewInfo> FButtons;
  int FHotIndex = -1;
  int FPressedIndex = -1;
  int FFocusedIndex = -1;
  std::unique_ptr<TTimer> FPressTimer;
  std::unique_ptr<TTimer> FHintTimer;
  std::unique_ptr<THintWindow> FHintWindow;
  AnsiString FShownHint;
  std::unique_ptr<TcxCanvas> FCanvas;
  bool FSelected = false;
  TRect FNavigatorBounds;
};

// The process-wide default images of the buttons, 12 by 11, one per button index, made on first
// use from the bitmap resource "CXNAVIGATORBUTTONS" (olive is transparent).
TCustomImageList* NavigatorImages();

// Default hints of the buttons, read through the grid family's resource-text loader.
extern const TResStringRec cxNavigatorHint_First;            // "First record"
extern const TResStringRec cxNavigatorHint_PriorPage;        // "Prior page"
extern const TResStringRec cxNavigatorHint_Prior;            // "Prior record"
extern const TResStringRec cxNavigatorHint_Next;             // "Next record"
extern const TResStringRec cxNavigatorHint_NextPage;         // "Next page"
extern const TResStringRec cxNavigatorHint_Last;             // "Last record"
extern const TResStringRec cxNavigatorHint_Insert;           // "Insert record"
extern const TResStringRec cxNavigatorHint_Delete;           // "Delete record"
extern const TResStringRec cxNavigatorHint_Edit;             // "Edit record"
extern const TResStringRec cxNavigatorHint_Post;             // "Post edit"
extern const TResStringRec cxNavigatorHint_Cancel;           // "Cancel edit"
extern const TResStringRec cxNavigatorHint_Refresh;          // "Refresh data"
extern const TResStringRec cxNavigatorHint_SaveBookmark;     // "Save Bookmark"
extern const TResStringRec cxNavigatorHint_GotoBookmark;     // "Goto Bookmark"
extern const TResStringRec cxNavigatorHint_Filter;           // "Filter data"
extern const TResStringRec cxNavigator_DeleteRecordQuestion; // "Delete record?"
