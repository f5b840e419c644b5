// The relay-server values from the INI file under the configuration folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/ClientConfig.h"
#include "platform/comm/Comm.h"
#include "tests/support/TestSupport.h"

TEST(ClientConfig, ValuesComeFromTheIniFileOrTheLoopbackDefault) {
  TempDir dir;
  const std::string path = dir.File("TavroGPRSSayac.ini");
  struct Case {
    const char* Name;
    const char* Text; // null: no file
    const char* Host;
    Integer Port;
    const char* AlternateHost;
    const char* AlternateAddress;
  };
  const Case cases[] = {
      {"no file", nullptr, "127.0.0.1", 17817, "127.0.0.1", "127.0.0.1"},
      {"a real server",
       "[RelayServer]\nHost = relay.example.com\nPort=18000\nAlternateHost=backup.example.com\n"
       "AlternateAddress=10.1.2.3\n",
       "relay.example.com", 18000, "backup.example.com", "10.1.2.3"},
      {"a port out of range keeps the default", "[RelayServer]\nPort=70000\n", "127.0.0.1", 17817,
       "127.0.0.1", "127.0.0.1"},
      {"a port that is no number", "[relayserver]\nhost=10.0.0.5\nPort=x\n", "10.0.0.5", 17817,
       "127.0.0.1", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::remove(path.c_str());
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    if (c.Text) std::ofstream(path) << c.Text;
    const TClientConfig cfg = ReadClientConfig(path);
    EXPECT_EQ(cfg.Host, c.Host);
    EXPECT_EQ(cfg.Port, c.Port);
    EXPECT_EQ(cfg.AlternateHost, c.AlternateHost);
    EXPECT_EQ(cfg.AlternateAddress, c.AlternateAddress);
  }
}

TEST(ClientConfig, SerialPortNamesMapToTheConfiguredDevices) {
  TempDir dir;
  const std::string path = dir.File("TavroGPRSSayac.ini");
  // Seven keys, two of them kept: com5 and COM12. 0 and 256 lie just outside the range, COMx has
  // no number, LPT1 is no COM name and COM7 has an empty path.
  std::ofstream(path) << "[SerialPorts]\ncom5 = /dev/ttyUSB0\nCOM0=/dev/x\nCOM256=/dev/y\n"
                         "COMx=/dev/z\nCOM7=\nLPT1=/dev/lp0\nCOM12=/dev/ttyACM1\n";
  const TClientConfig cfg = ReadClientConfig(path);
  ASSERT_EQ(cfg.SerialDevices.size(), 2u) << "only COM1..COM255 with a path count";
  ApplySerialDevices(cfg);
  EXPECT_EQ(CommDevicePath("COM5"), "/dev/ttyUSB0");
  EXPECT_EQ(CommDevicePath("COM12"), "/dev/ttyACM1");
  // The default path counts from zero, so COM7 is ttyS6.
  EXPECT_EQ(CommDevicePath("COM7"), "/dev/ttyS6") << "a key without a path keeps the default";
  // The device table outlives this test, so the mappings are cleared for the ones that follow.
  ResetCommDeviceTable();
}

TEST(ClientConfig, TheFileLivesInTheConfigurationFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards old only tells
  // whether the variable was set, so an unset one is removed again rather than left empty.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg-home", 1);
  EXPECT_EQ(ClientConfigPath(), "/tmp/cfg-home/TavroGPRSSayac.ini");
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}
