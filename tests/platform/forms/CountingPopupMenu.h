#pragma once
// A popup menu that counts the times it is asked to show instead of tracking, for the tests that
// only check who shows which menu.

#include "platform/forms/Menus.h"

class TCountingPopupMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  int Shown = 0;
  void Popup(int, int) override { ++Shown; }
};
