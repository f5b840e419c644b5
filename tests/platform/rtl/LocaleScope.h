#pragma once
// Puts one locale in force for a test and restores the previous one afterwards, so that the
// tests do not depend on the LANG they run under.

#include "platform/rtl/Locale.h"

class LocaleScope {
public:
  explicit LocaleScope(LCID Locale) : FSaved(GetThreadLocale()) {
    SetThreadLocale(Locale);
    LocaleChanged();
  }
  ~LocaleScope() {
    SetThreadLocale(FSaved);
    LocaleChanged();
  }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

private:
  LCID FSaved;
};
