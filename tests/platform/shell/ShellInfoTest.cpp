/*
 * Checks what the platform layer reports about the machine: whether it is online, the user and
 * computer names, the shell version and whether an address is local. The connection test feeds
 * made-up routing tables and interface lists through a replaceable snapshot source, so its result
 * does not depend on the real network. The name test compares with what getpwuid and gethostname
 * return on the running system. The other two use fixed expected values.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "platform/rtl/Threads.h"
#include "platform/shell/ShellNotifyIcon.h"

namespace {

// Laid out like Linux's /proc/net/route. It precedes the rows of each case, so the "empty table"
// case still has this line.
const char* const RouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TNetworkInterface Itf(const char* Name, bool Up, bool Running, bool Loopback, bool Address) {
  TNetworkInterface i;
  i.Name = Name;
  i.Up = Up;
  i.Running = Running;
  i.Loopback = Loopback;
  i.HasAddress = Address;
  return i;
}

TEST(ConnectionState, DefaultRouteOverAUsableInterface) {
  // Destination and mask of zero make a default route. In the flags, 1 means up and 2 means
  // gateway: 0003 is a usable route and 0002 one that is not up. Addresses are hex with the bytes
  // reversed, so 0101A8C0 is 192.168.1.1.
  const std::string defaultEth0 = "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string lanOnly = "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  const std::string defaultDown = "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string defaultLo = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
  struct Case {
    const char* Name;
    std::string Routes;
    std::vector<TNetworkInterface> Interfaces;
    bool Expected;
  };
  auto eth0 = Itf("eth0", true, true, false, true);
  // Each false row spoils one condition of the first: the route, its up flag, or the interface's
  // state, address, name or kind. Junk lines before a good route must be skipped and not end the
  // search.
  const Case cases[] = {
      {"default route on eth0", defaultEth0, {eth0}, true},
      {"after junk lines", "garbage\neth0 zz\n\n" + defaultEth0, {eth0}, true},
      {"no default route", lanOnly, {eth0}, false},
      {"route not up", defaultDown, {eth0}, false},
      {"interface down", defaultEth0, {Itf("eth0", false, false, false, true)}, false},
      {"cable out", defaultEth0, {Itf("eth0", true, false, false, true)}, false},
      {"no address", defaultEth0, {Itf("eth0", true, true, false, false)}, false},
      {"interface unknown", defaultEth0, {Itf("wlan0", true, true, false, true)}, false},
      {"loopback only", defaultLo, {Itf("lo", true, true, true, true)}, false},
      {"empty table", "", {eth0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TNetworkSnapshot snap{RouteHeader + c.Routes, c.Interfaces};
    EXPECT_EQ(HasUsableDefaultRoute(snap), c.Expected);

    // The source refers to the local snap, so it has to be replaced again before snap goes out of
    // scope at the end of the pass.
    auto previous = SetNetworkSnapshotSource([&] { return snap; });
    // Starts with a value that no case expects, so the check below fails if the call leaves the
    // flags alone.
    DWORD flags = 7;
    BOOL online = InternetGetConnectedState(&flags, 0);
    SetNetworkSnapshotSource(std::move(previous));
    EXPECT_EQ(online != 0, c.Expected);
    EXPECT_EQ(flags, c.Expected ? INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_CONFIGURED
                                : INTERNET_CONNECTION_OFFLINE);
  }
}

TEST(Names, BufferSizesFollowTheSystemRules) {
  passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  std::string user = pw->pw_name;
  // Zeroed and filled to one byte less than its size, so the name is terminated even if
  // gethostname cuts it off.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);

  // Holds one letter and the terminator, too little for a user name of two letters or more.
  char small[2];
  DWORD n = sizeof small;
  EXPECT_FALSE(GetUserName(small, &n));
  EXPECT_EQ(n, user.size() + 1); // the size needed, with the terminator
  char buf[300];
  n = sizeof buf;
  ASSERT_TRUE(GetUserName(buf, &n));
  EXPECT_EQ(std::string(buf), user);
  EXPECT_EQ(n, user.size() + 1); // counts the terminator

  n = 1;
  EXPECT_FALSE(GetComputerName(small, &n));
  EXPECT_EQ(n, std::string(host).size() + 1);
  n = sizeof buf;
  ASSERT_TRUE(GetComputerName(buf, &n));
  EXPECT_EQ(std::string(buf), host);
  // The two calls count differently on success. For the name "box", GetUserName would give 4 and
  // GetComputerName 3, though both ask for 4 when the buffer is too small.
  EXPECT_EQ(n, std::string(host).size()); // without the terminator
}

TEST(ShellVersion, IsSixWithTheTwentyByteRecord) {
  DLLVERSIONINFO v;
  EXPECT_EQ(DllGetVersion(&v), 0);
  EXPECT_EQ(v.dwMajorVersion, 6u);
  // A size the call does not know is answered with E_INVALIDARG, as is a null record.
  v.cbSize = 32;
  EXPECT_EQ(DllGetVersion(&v), int32_t(0x80070057u));
  EXPECT_EQ(DllGetVersion(nullptr), int32_t(0x80070057u));

  // As the icon's callers reach it: by name from the shell library.
  HMODULE lib = LoadLibrary("shell32.dll");
  ASSERT_NE(lib, nullptr);
  auto proc = reinterpret_cast<HRESULT (*)(DLLVERSIONINFO*)>(GetProcAddress(lib, "DllGetVersion"));
  ASSERT_NE(proc, nullptr);
  DLLVERSIONINFO w;
  EXPECT_EQ(proc(&w), 0);
  EXPECT_EQ(w.dwMajorVersion, 6u);
  FreeLibrary(lib);
}

} // namespace

TEST(LocalNetworkAddress, LoopbackAndPrivateAddressesNeedNoRouteOutside) {
  // The rows sit on both sides of the range limits: 172.16 to 172.31 is private, 172.15 and 172.32
  // are not. Spaces and case around "localhost" do not matter, and an address with three or five
  // parts is not local even if it starts with 127.
  const struct {
    const char* Host;
    bool Local;
  } cases[] = {
      {"127.0.0.1", true},
      {"127.8.9.10", true},
      {" localhost ", true},
      {"LOCALHOST", true},
      {"10.1.2.3", true},
      {"172.16.0.1", true},
      {"172.31.255.255", true},
      {"172.32.0.1", false},
      {"172.15.0.1", false},
      {"192.168.1.20", true},
      {"192.169.1.20", false},
      {"169.254.3.4", true},
      {"::1", true},
      {"fd12::5", true},
      {"fe80::1", true},
      {"2001:db8::1", false},
      {"8.8.8.8", false},
      {"relay.example.com", false},
      {"", false},
      {"127.0.0", false},
      {"1.2.3.4.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Host);
    EXPECT_EQ(IsLocalNetworkAddress(c.Host), c.Local);
  }
}
