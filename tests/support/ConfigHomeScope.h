#pragma once
// Points XDG_CONFIG_HOME at a folder for the life of the scope (the registry store and the INI
// files of a test land there) and restores the previous value, or its absence, afterwards.

#include <cstdlib>
#include <string>

class ConfigHomeScope {
public:
  explicit ConfigHomeScope(const std::string& Folder) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
      FHad = true;
      FOld = old;
    }
    ::setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
  }
  ~ConfigHomeScope() {
    if (FHad) ::setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
  }
  ConfigHomeScope(const ConfigHomeScope&) = delete;
  ConfigHomeScope& operator=(const ConfigHomeScope&) = delete;

private:
  bool FHad = false;
  std::string FOld;
};
