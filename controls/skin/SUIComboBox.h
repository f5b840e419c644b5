#pragma once
// The skinned combo box: the platform combo box with a frame in the look's border colour and a
// skinned drop-down button painted over it after every paint (not for csSimple, which keeps the
// platform's look).

#include "controls/skin/SUIThemes.h"
#include "platform/forms/StdCtrls.h"

class TsuiFileTheme;

class TsuiCustomComboBox : public TCustomComboBox {
  DECLARE_CLASS(TsuiCustomComboBox, TCustomComboBox)
public:
  using FactoryArg = TComponent;
  explicit TsuiCustomComboBox(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor ArrowColor() const { return FArrowColor; }
  void SetArrowColor(TColor Value);
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  // Arrow black, border from key 25, button from key 15; repaints.
  void SetUIStyle(TsuiUIStyle Value);
  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);

  // The skin over the platform's drawing, on DC (client coordinates).
  void PaintSkin(HDC DC);

protected:
  void PaintWindow(HDC DC) override;
  void CloseUp() override;

private:
  TColor FBorderColor = clBlack, FArrowColor = clBlack, FButtonColor = clBtnFace;
  TsuiUIStyle FUIStyle = DeepBlue;
  TComponentRef<TsuiFileTheme> FFileTheme{this};
};

class TsuiComboBox : public TsuiCustomComboBox {
  DECLARE_CLASS(TsuiComboBox, TsuiCustomComboBox)
public:
  explicit TsuiComboBox(TComponent* AOwner) : TsuiCustomComboBox(AOwner) {}
};
