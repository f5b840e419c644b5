/*
 * Builds the client's settings from an INI file and passes its serial port mappings to the comm
 * layer. The path is found from the environment, ReadClientConfig starts from the struct's
 * defaults and overwrites them with what the file holds, and ApplySerialDevices then works on the
 * result.
 */
#include "app/ClientConfig.h"

#include <cstdlib>

#include "platform/comm/Comm.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {
const char* const Section = "RelayServer";
}

std::string XdgBaseFolder(const char* Variable, const char* Fallback) {
  const char* xdg = std::getenv(Variable);
  // A relative or empty value is passed over, and an empty HOME counts as unset, with /tmp
  // standing in.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/" + Fallback;
}

AnsiString ClientConfigPath() {
  return Utf8ToCp1254(XdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/TavroGPRSSayac.ini");
}

TClientConfig ReadClientConfig(const AnsiString& FileName) {
  TClientConfig c;
  TIniFile ini(FileName);
  c.Host = Trim(ini.ReadString(Section, "Host", c.Host));
  c.AlternateHost = Trim(ini.ReadString(Section, "AlternateHost", c.AlternateHost));
  c.AlternateAddress = Trim(ini.ReadString(Section, "AlternateAddress", c.AlternateAddress));
  Integer port = ini.ReadInteger(Section, "Port", c.Port);
  if (port >= 1 && port <= 65535) c.Port = port;
  TStringList names;
  ini.ReadSection("SerialPorts", &names);
  for (int i = 0; i < names.Count(); ++i) {
    const AnsiString name = Trim(names[i]);
    // "COM5" gives n = 5; "COMx" gives 0 from StrToIntDef and fails the range check below, as
    // "COM300" does.
    if (name.size() < 4 || UpperCase(name.substr(0, 3)) != "COM") continue;
    const Integer n = StrToIntDef(name.substr(3), 0);
    const AnsiString path = Trim(ini.ReadString("SerialPorts", names[i], ""));
    if (n >= 1 && n <= 255 && !path.empty()) c.SerialDevices.emplace_back(n, path);
  }
  c.ReportConnectionString = Trim(ini.ReadString("ReportDatabase", "ConnectionString", ""));
  return c;
}

void ApplySerialDevices(const TClientConfig& Config) {
  for (const auto& [n, path] : Config.SerialDevices) SetCommDevicePath(n, Cp1254ToUtf8(path));
}
