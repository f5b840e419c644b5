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
// A missing file or key gives the built-in default: the relay simulator on the loopback address.

#include "platform/rtl/System.h"

struct TClientConfig {
  static constexpr const char* DefaultHost = "127.0.0.1";
  static constexpr Integer DefaultPort = 17817;

  AnsiString Host = DefaultHost;
  Integer Port = DefaultPort;
  AnsiString AlternateHost = DefaultHost;
  AnsiString AlternateAddress = DefaultHost;
};

// The INI file's path (Windows-1254, as the file classes take it).
AnsiString ClientConfigPath();
// Reads the values from FileName; a port outside 1..65535 or not a number keeps the default.
TClientConfig ReadClientConfig(const AnsiString& FileName);
