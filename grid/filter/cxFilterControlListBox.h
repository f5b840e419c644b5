#pragma once
// The drop-down list of the filter builder control.

#include <memory>

#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlView.h"
#include "platform/rtl/StringLists.h"

// The drop-down list of the control: an editor list box whose rows are the texts of its Items,
// each with its number attached. A click or Enter applies the row under the selection; Escape or
// leaving the list closes it.
class TcxFilterControlListBox : public TcxCustomEditListBox {
  DECLARE_CLASS(TcxFilterControlListBox, TcxCustomEditListBox)
public:
  explicit TcxFilterControlListBox(TcxCustomFilterControl* AControl)
      : TcxCustomEditListBox(AControl), FControl(AControl),
        FItems(std::make_unique<TStringList>()) {
    SetHotTrack(true);
  }
  TStringList* Entries() const { return FItems.get(); }
  void GetItemText(int AIndex, AnsiString& AText) override {
    AText = AIndex >= 0 && AIndex < FItems->Count() ? FItems->Strings(AIndex) : AnsiString();
  }
  // The number attached to the selected entry; -1 without one.
  int SelectedNumber() const {
    const int i = ItemIndex();
    if (i < 0 || i >= FItems->Count()) return -1;
    return int(cxFilterItemLinkOfObject(FItems->Objects(i)));
  }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (Key == VK_RETURN || Key == VK_SPACE) {
      Key = 0;
      FControl->CloseList(true);
      return;
    }
    if (Key == VK_ESCAPE) {
      Key = 0;
      FControl->CloseList(false);
      return;
    }
    TcxCustomEditListBox::KeyDown(Key, Shift);
  }
  void KeyPress(char& Key) override {
    if (Key == ' ' || Key == '\r' || Key == 27) Key = 0; // handled on key down
    TcxCustomEditListBox::KeyPress(Key);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && ItemAtPos(TPoint(X, Y), true) >= 0) FControl->CloseList(true);
  }
  void DoExit() override {
    TcxCustomEditListBox::DoExit();
    if (FControl->PopupMode() >= fpmFieldList && FControl->PopupMode() <= fpmOperatorList)
      FControl->CloseList(false);
  }

private:
  TcxCustomFilterControl* FControl;
  std::unique_ptr<TStringList> FItems;
};

// The window the list drops down in: a popup of its own below the element (above it when the
// screen has no room below), so that the list is never cut by the control's edges. Deactivated,
// it closes the list without applying it.
class TcxFilterControlListPopup : public TcxPopupWindow {
  DECLARE_CLASS(TcxFilterControlListPopup, TcxPopupWindow)
public:
  explicit TcxFilterControlListPopup(TcxCustomFilterControl* AControl) : FControl(AControl) {}
  void CloseUp() override {
    TcxPopupWindow::CloseUp();
    if (FControl->PopupMode() >= fpmFieldList && FControl->PopupMode() <= fpmOperatorList)
      FControl->CloseList(false);
  }

private:
  TcxCustomFilterControl* FControl;
};
