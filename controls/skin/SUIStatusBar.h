#pragma once
// The skinned status bar: the platform status bar in the look's form colour, with a size grip
// ("STATUSBAR_HANDLE") only when it sits in a form skin whose form had a sizeable border when
// the skin was made and is not maximised. Dragging that grip resizes the form so that its
// bottom-right corner follows the pointer (for an MDI child of an MDI main form, the pointer as
// the main form's client area places it, 40 up and 2 right).

#include "controls/skin/SUIThemes.h"
#include "platform/forms/ComCtrls.h"

class TsuiFileTheme;
class TsuiForm;

class TsuiStatusBar : public TCustomStatusBar {
  DECLARE_CLASS(TsuiStatusBar, TCustomStatusBar)
public:
  using FactoryArg = TComponent;
  static constexpr int GripPicture = 11;
  explicit TsuiStatusBar(TComponent* AOwner);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  // PanelColor from key 15; repaints.
  void SetUIStyle(TsuiUIStyle Value);
  TColor PanelColor() const { return Color(); }
  void SetPanelColor(TColor Value) { SetColor(Value); }

  // Kept for stored descriptions: this layer's status bar has no inner border and always uses
  // the control's own font.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { FBorderWidth = Value; }
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value) { FUseSystemFont = Value; }

  // The grip's rectangle as the last paint drew it (empty: no grip shown yet).
  TRect SkinGripRect() const { return FGripRect; }
  // The grip is drawn: in a form skin of a form created sizeable, not maximised.
  bool SkinGripShown() const;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  TsuiUIStyle FUIStyle = DeepBlue;
  TComponentRef<TsuiFileTheme> FFileTheme{this};
  TRect FGripRect;
  bool FMouseDown = false, FMouseOverGrip = false;
  int FBorderWidth = 0;
  bool FUseSystemFont = true;
};
