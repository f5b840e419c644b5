#pragma once
// The zoom box of the standard preview form's toolbar: an edit with its own frame and drop-down
// button in the non-client area, and a list of zoom entries, each of which may carry a picture
// and be disabled. The text is free; the preview window interprets what was typed or picked.
//
// TdxZoomFactorComboEdit owns its item list (TdxComboEditStrings, one entry record per string:
// enabled, picture index) and its drop-down (TdxPopupBox, a top-most tool window that never takes
// the focus). Keys act on key-down only: a typed character is always text, so "s" is a letter
// and not F4, "&" and "(" are characters and not arrows.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "platform/forms/StdCtrls.h"

class TCustomImageList;
class TChangeLink;
class TdxZoomFactorComboEdit;

using TdxCloseUpEvent = TEvent<void(TObject* Sender, bool Accept)>;

// The items of a zoom box: adding, inserting and deleting strings keeps the box's entry records
// in step; an update turns the box's redrawing off until it ends.
class TdxComboEditStrings : public TStringList {
  DECLARE_CLASS(TdxComboEditStrings, TStringList)
public:
  explicit TdxComboEditStrings(TdxZoomFactorComboEdit* Edit) : FEdit(Edit) {}
  int AddObject(const AnsiString& S, TObject* AObject) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;

protected:
  void SetUpdateState(bool Updating) override;

private:
  TdxZoomFactorComboEdit* FEdit;
};

// The drop-down list of a zoom box.
class TdxPopupBox : public TCustomListBox {
  DECLARE_CLASS(TdxPopupBox, TCustomListBox)
public:
  explicit TdxPopupBox(TdxZoomFactorComboEdit* Edit);
  void Dispatch(TMessage& Message) override;
  // Selects Index when it is an enabled entry; -1 and disabled entries are refused.
  void SelectEntry(int Index);
  using TCustomListBox::KeyDown;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TdxZoomFactorComboEdit* FEdit;
};

class TdxZoomFactorComboEdit : public TCustomEdit {
  DECLARE_CLASS(TdxZoomFactorComboEdit, TCustomEdit)
public:
  // AOwner must be a window control: it becomes the parent.
  explicit TdxZoomFactorComboEdit(TComponent* AOwner);
  ~TdxZoomFactorComboEdit() override;

  TCustomImageList* DisabledImages() const { return FDisabledImages.Get(); }
  void SetDisabledImages(TCustomImageList* Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = std::max(1, Value); }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TCustomImageList* Images() const { return FImages.Get(); }
  void SetImages(TCustomImageList* Value);
  int ItemIndex() const { return FItemIndex; }
  // Clamped to -1 .. count - 1; the text becomes the entry's string ("" for -1) on a change.
  void SetItemIndex(int Value);
  TStrings* Items() const;
  void SetItems(TStrings* Value);

  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Value);
  int ItemImageIndex(int Index) const;
  void SetItemImageIndex(int Index, int Value);

  void DropDown();
  void CloseUp(bool Accept);
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  TdxPopupBox* ListBox() const { return FListBox; }

  // The client area and the drop-down button, in window coordinates.
  TRect ClientRectInWindow() const;
  TRect ButtonRect() const;
  int ButtonWidth() const { return FButtonWidth; }

  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  TdxCloseUpEvent OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(TdxCloseUpEvent Value) { FOnCloseUp = Value; }
  TNotifyEvent OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TNotifyEvent Value) { FOnDropDown = Value; }

  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

private:
  friend class TdxComboEditStrings;
  friend class TdxPopupBox;
  struct TEntry {
    bool Enabled = true;
    int ImageIndex = -1;
  };
  void ImagesChanged(TObject* Sender);
  // The entry's text is taken into the edit without a change notification.
  void TakeListText(int Index);
  void DrawFrame();
  void DrawButton(HDC DC);
  bool FrameHot();
  // Handles one key of a key-down message; true when it was consumed.
  bool HandleKey(Word Key, bool Alt);
  void SetButtonPressed(bool Value);
  // A mouse message while the box holds the mouse for its open list: handed to the list over
  // it, closing the list for a press elsewhere. True when it was taken.
  bool RouteCapturedMouse(TMessage& Message);

  TComponentRef<TCustomImageList> FDisabledImages{this};
  TComponentRef<TCustomImageList> FImages{this};
  std::unique_ptr<TChangeLink> FDisabledImagesLink, FImagesLink;
  std::unique_ptr<TdxComboEditStrings> FItems;
  std::vector<TEntry> FEntries;    // one per item, same index
  TdxPopupBox* FListBox = nullptr; // owned as a component
  int FDropDownCount = 8;
  bool FFlat = false;
  int FItemIndex = -1; // -1: no entry chosen
  int FFrameWidth = 3;
  int FButtonWidth = 16;
  bool FDroppedDown = false;
  bool FTextFromList = false; // the text is being taken from the list
  AnsiString FFocusText;      // the text when the box received the focus
  bool FButtonPressed = false;
  bool FMouseInside = false;
  TNotifyEvent FOnClick, FOnDropDown;
  TdxCloseUpEvent FOnCloseUp;
};
