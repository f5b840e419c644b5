#pragma once
// The skinned tab strip and tab control.
//
// TsuiTabControlTopPanel is the strip along the top of a TsuiTab: it draws the tabs from the
// look's tab pictures (key 39: active and inactive tab, each a three-part picture; key 40: the
// band under the row), cuts the tab that reaches the two scroll buttons (key 38) and scrolls
// the row with them, and selects a tab on a click (asking the owner's OnChanging first; a
// TabIndex set in code asks nobody). Per-tab widths and visibility grow with the tab list.

#include <memory>
#include <vector>

#include "controls/skin/SUIThemes.h"
#include "platform/forms/ExtCtrls.h"

class TBitmap;
class TStrings;
class TStringList;
class TsuiFileTheme;
class TsuiTab;

using TTabActiveNotify = TEvent<void(TObject* Sender, int TabIndex)>;
using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

class TsuiTabControlTopPanel : public TCustomPanel {
  DECLARE_CLASS(TsuiTabControlTopPanel, TCustomPanel)
public:
  TsuiTabControlTopPanel(TComponent* AOwner, TsuiTab* Tab);
  ~TsuiTabControlTopPanel() override;

  TStrings* Tabs() const;
  void SetTabs(TStrings* Value);
  // -1: no tab.
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);
  int LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int Value);
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TsuiUIStyle Value);
  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);

  // Per tab: the width of the last paint (-1 never drawn; 0 hidden) and the visibility flag.
  int TabWidth(int Index) const;
  bool TabVisible(int Index) const;
  void SetTabVisible(int Index, bool Value);
  // The first tab shown after scrolling (0: none scrolled away).
  int FirstShown() const { return FFirstShown; }
  bool Overflow() const { return FOverflow; }
  int StripHeight() const { return FStripHeight; }
  int ScrollButtonWidth() const { return FScrollW; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  void TabsChanged(TObject* Sender);
  void EnsureSlots();
  int DrawTabs(TCanvas* C);
  void DrawScrollButtons(TCanvas* C);
  TsuiTab* FTab;
  std::unique_ptr<TStringList> FTabs;
  int FTabIndex = 0, FLeftMargin = 10;
  TsuiUIStyle FUIStyle = DeepBlue;
  TsuiFileTheme* FFileTheme = nullptr;
  std::unique_ptr<TBitmap> FTabImage, FBarImage;
  std::vector<int> FWidths;
  std::vector<bool> FVisible;
  int FFirstShown = 0, FRowHeight = 0, FStripHeight = 0, FScrollW = 0, FScrollH = 0;
  bool FOverflow = false, FByMouse = false, FKeepActiveInView = false;
  int FScrollHot = 0; // -1 left, 1 right, 0 none
  TPoint FMouse{-1, -1};
};

class TsuiTab : public TCustomPanel {
  DECLARE_CLASS(TsuiTab, TCustomPanel)
public:
  explicit TsuiTab(TComponent* AOwner);
  ~TsuiTab() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void AdjustClientRect(TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TsuiTabControlTopPanel* TopPanel() const { return FTopPanel; }
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TsuiUIStyle Value);
  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);
  int LeftMargin() const { return FTopPanel->LeftMargin(); }
  void SetLeftMargin(int Value) { FTopPanel->SetLeftMargin(Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TFont* TabFont() const { return FTabFont.get(); }
  // The published Font: the control's own font of the tab captions (copied in; a change
  // repaints the strip).
  TFont* Font() const { return FTabFont.get(); }
  void SetFont(TFont* Value);

  TTabActiveNotify OnTabActive() const { return FOnTabActive; }
  void SetOnTabActive(TTabActiveNotify Value) { FOnTabActive = Value; }
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TTabChangingEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TTabChangingEvent Value) { FOnChanging = Value; }

  // The strip's selection reached the control (not while the form loads).
  virtual void TabActivated(int Index);

protected:
  void Paint() override;
  // A cursor change is handed to the strip, so the whole control shows the cursor.
  void Dispatch(TMessage& Message) override;
  virtual void BorderColorChanged() {}
  virtual void ThemeChildren(TsuiUIStyle Look, TsuiFileTheme* Theme);
  TsuiTabControlTopPanel* FTopPanel = nullptr;

private:
  void TabFontChanged(TObject* Sender);
  std::unique_ptr<TFont> FTabFont;
  TsuiUIStyle FUIStyle = DeepBlue;
  TComponentRef<TsuiFileTheme> FFileTheme{this};
  TColor FBorderColor = clBlack;
  TTabActiveNotify FOnTabActive;
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;
};

class TsuiTabControl : public TsuiTab {
  DECLARE_CLASS(TsuiTabControl, TsuiTab)
public:
  using FactoryArg = TComponent;
  explicit TsuiTabControl(TComponent* AOwner) : TsuiTab(AOwner) {}
  TStrings* Tabs() const { return FTopPanel->Tabs(); }
  void SetTabs(TStrings* Value) { FTopPanel->SetTabs(Value); }
  int TabIndex() const { return FTopPanel->TabIndex(); }
  void SetTabIndex(int Value) { FTopPanel->SetTabIndex(Value); }
};
