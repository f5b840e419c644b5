#include "app/ClientConfig.h"

#include <cstdlib>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {
const char* const Section = "RelayServer";
}

AnsiString ClientConfigPath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') base = xdg;
  else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return Utf8ToCp1254(base + "/TavroGPRSSayac.ini");
}

TClientConfig ReadClientConfig(const AnsiString& FileName) {
  TClientConfig c;
  TIniFile ini(FileName);
  c.Host = Trim(ini.ReadString(Section, "Host", c.Host));
  c.AlternateHost = Trim(ini.ReadString(Section, "AlternateHost", c.AlternateHost));
  c.AlternateAddress = Trim(ini.ReadString(Section, "AlternateAddress", c.AlternateAddress));
  Integer port = ini.ReadInteger(Section, "Port", c.Port);
  if (port >= 1 && port <= 65535) c.Port = port;
  return c;
}
