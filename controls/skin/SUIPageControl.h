#pragma once
// The skinned page control: one tab per TsuiTabSheet page, the active page shown, page order,
// captions and tab visibility kept in step with the strip. The page order is stored as "Pages"
// (page component names) and each page stores its page control as "PageControl"; once every
// page of the list has been read the pages are sorted by that list.

#include <vector>

#include "controls/skin/SUITabControl.h"

class TsuiPageControl;

class TsuiTabSheet : public TCustomPanel {
  DECLARE_CLASS(TsuiTabSheet, TCustomPanel)
public:
  using FactoryArg = TComponent;
  explicit TsuiTabSheet(TComponent* AOwner);
  ~TsuiTabSheet() override;
  void SetParent(TWinControl* AParent) override;

  TsuiPageControl* PageControl() const { return FPageControl; }
  // Position in the page control's page list; -1 outside one.
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int Value);
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  TNotifyEvent OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = Value; }

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  friend class TsuiPageControl;
  TsuiPageControl* FPageControl = nullptr;
  int FPageIndex = -1;
  AnsiString FCaption;
  bool FTabVisible = true;
  TNotifyEvent FOnShow;
};

class TsuiPageControl : public TsuiTab {
  DECLARE_CLASS(TsuiPageControl, TsuiTab)
public:
  using FactoryArg = TComponent;
  explicit TsuiPageControl(TComponent* AOwner);
  ~TsuiPageControl() override;
  void Dispatch(TMessage& Message) override;
  void ShowControl(TControl* AControl) override;

  TsuiTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TsuiTabSheet* Value) { ShowSheet(Value); }
  int PageCount() const { return int(FPages.size()); }
  TsuiTabSheet* Pages(int Index) const { return FPages.at(size_t(Index)); }
  void TabActivated(int Index) override;
  void ShowSheet(TsuiTabSheet* Sheet);
  void ActivatePageIndex(int Index);

protected:
  void DefineProperties(TFiler* Filer) override;
  void BorderColorChanged() override;
  void ThemeChildren(TsuiUIStyle Look, TsuiFileTheme* Theme) override;

private:
  friend class TsuiTabSheet;
  void InsertSheet(TsuiTabSheet* Sheet);
  void RemoveSheet(TsuiTabSheet* Sheet);
  void Renumber();
  void RebuildTabs();
  void SortByStoredNames();
  void Activate(TsuiTabSheet* Sheet);
  std::vector<TsuiTabSheet*> FPages;
  std::vector<AnsiString> FPageNames;
  TsuiTabSheet* FActivePage = nullptr;
};
