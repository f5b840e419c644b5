#pragma once
// The deployment values of the relay-server connection, read from the INI file
// $XDG_CONFIG_HOME/TavroGPRSSayac.ini (~/.config when the variable is unset):
//
//   [RelayServer]
//   Host=127.0.0.1            the server the login form connects to
//   Port=17817                its TCP port
//   AlternateHost=            put into the host field by F5 on the login form
//   AlternateAddress=         the alternate address line that F5 shows
//
//   [SerialPorts]
//   COM5=/dev/ttyUSB0         the device a port name stands for (the local device screen opens
//                             "COM5"); without a key COMn is /dev/ttyS<n-1>
//
//   [ReportDatabase]
//   ConnectionString=         the report tab's database as an ADO-style connection string
//                             (see app/ReportDatabase.h); without it the embedded SQLite
//                             database
//
// A missing file or key gives the built-in default: the relay simulator on the loopback address.

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"

struct TClientConfig {
  static constexpr const char* DefaultHost = "127.0.0.1";
  static constexpr Integer DefaultPort = 17817;

  AnsiString Host = DefaultHost;
  Integer Port = DefaultPort;
  AnsiString AlternateHost = DefaultHost;
  AnsiString AlternateAddress = DefaultHost;
  // (n, path) for every "COMn=path" key of [SerialPorts] with n in 1..255 and a path.
  std::vector<std::pair<Integer, AnsiString>> SerialDevices;
  // The report tab's database; empty for the embedded one.
  AnsiString ReportConnectionString;
};

// A base folder of the user's: $Variable when it holds an absolute path, else $HOME/Fallback
// (UTF-8).
std::string XdgBaseFolder(const char* Variable, const char* Fallback);
// The INI file's path (Windows-1254, as the file classes take it).
AnsiString ClientConfigPath();
// Reads the values from FileName; a port outside 1..65535 or not a number keeps the default.
TClientConfig ReadClientConfig(const AnsiString& FileName);
// Enters the configured serial devices into the comm layer's device table.
void ApplySerialDevices(const TClientConfig& Config);
