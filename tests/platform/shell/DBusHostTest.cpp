// The session-bus host against a private bus daemon and a small notification watcher written
// here: registration, properties as a desktop reads them, clicks, and the watcher going away and
// coming back.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/rtl/Threads.h"
#include "platform/shell/ShellNotifyIcon.h"
#include "tests/support/Pump.h"

namespace {

// A session bus of the test's own, ended with the test.
class TBusDaemon {
public:
  // popen reads the daemon's standard output. With --fork the launching process exits once the
  // daemon runs in the background, so pclose does not wait for the daemon itself. The lines are
  // taken in order, address first and pid second; if one is missing, its field keeps its default
  // and Running() answers false.
  TBusDaemon() {
    FILE* p =
        popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!p) return;
    char line[512];
    // fgets keeps the line's newline, and strcspn cuts it off, as it would otherwise become part
    // of the address.
    if (std::fgets(line, sizeof line, p)) Address = std::string(line, std::strcspn(line, "\n"));
    if (std::fgets(line, sizeof line, p)) Pid = std::atoi(line);
    pclose(p);
  }
  ~TBusDaemon() {
    // Pid stays 0 when no daemon was started, and kill(0, ...) would signal the test's own process
    // group.
    if (Pid > 0) kill(Pid, SIGTERM);
  }
  bool Running() const { return !Address.empty() && Pid > 0; }
  std::string Address;
  int Pid = 0;
};

// Opens a connection that is not shared with other users of the same address, so the caller owns
// it and must close it before dropping the reference. Registering gives the connection its unique
// name on the bus. Null when either step fails.
DBusConnection* Connect(const std::string& Address) {
  DBusConnection* c = dbus_connection_open_private(Address.c_str(), nullptr);
  if (c && !dbus_bus_register(c, nullptr)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return nullptr;
  }
  return c;
}

// The desktop's side: owns the watcher name and records the items registered with it.
class TWatcher {
public:
  // The name is requested while no other thread uses the connection. A registration that arrives
  // before the filter is added waits in the queue, since messages are handed out only by the
  // dispatch loop.
  explicit TWatcher(const std::string& Address) : FConn(Connect(Address)) {
    if (!FConn) return;
    // Without queueing, a name that is already taken is refused at once instead of being granted
    // later.
    dbus_bus_request_name(FConn, "org.kde.StatusNotifierWatcher", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                          nullptr);
    dbus_connection_add_filter(FConn, &TWatcher::Filter, this, nullptr);
    FThread = std::thread([this] {
      // The 20 ms limit on a wait is what lets the loop notice FStop; the loop also ends when the
      // connection is lost.
      while (!FStop && dbus_connection_read_write_dispatch(FConn, 20)) {}
    });
  }
  ~TWatcher() {
    // The thread must have ended before the connection it dispatches is closed. Closing makes the
    // bus give up the watcher name, which is how the host learns that the watcher has gone.
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FConn) {
      dbus_connection_close(FConn);
      dbus_connection_unref(FConn);
    }
  }
  std::vector<std::string> Items() {
    // Hands out a copy, because the watcher's thread may append at the same time.
    std::lock_guard lock(FMutex);
    return FItems;
  }

private:
  // Runs on the watcher's thread. Other messages are passed on so that the library's own handling
  // still sees them.
  static DBusHandlerResult Filter(DBusConnection* C, DBusMessage* M, void* Data) {
    auto* self = static_cast<TWatcher*>(Data);
    if (!dbus_message_is_method_call(M, "org.kde.StatusNotifierWatcher",
                                     "RegisterStatusNotifierItem"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* service = nullptr;
    dbus_message_get_args(M, nullptr, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID);
    {
      // The item is recorded before the reply is sent, so a caller that has its reply finds the
      // item in Items().
      std::lock_guard lock(self->FMutex);
      self->FItems.push_back(service ? service : "");
    }
    DBusMessage* r = dbus_message_new_method_return(M);
    dbus_connection_send(C, r, nullptr);
    dbus_message_unref(r);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  DBusConnection* FConn;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::mutex FMutex;
  std::vector<std::string> FItems;
};

// Calls a method of the item and answers the reply (null on error).
DBusMessage* CallItem(DBusConnection* C, const std::string& Service, const char* Iface,
                      const char* Member, const std::function<void(DBusMessage*)>& Args) {
  // Blocks the calling thread for up to 5 seconds, so the item has to be served from another
  // thread. The request is released here; the reply belongs to the caller.
  DBusMessage* m =
      dbus_message_new_method_call(Service.c_str(), "/StatusNotifierItem", Iface, Member);
  Args(m);
  DBusMessage* r = dbus_connection_send_with_reply_and_block(C, m, 5000, nullptr);
  dbus_message_unref(m);
  return r;
}

DBusMessage* GetProperty(DBusConnection* C, const std::string& Service, const char* Name) {
  return CallItem(C, Service, "org.freedesktop.DBus.Properties", "Get", [&](DBusMessage* m) {
    const char* iface = "org.kde.StatusNotifierItem";
    dbus_message_append_args(m, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &Name,
                             DBUS_TYPE_INVALID);
  });
}

// The title inside the ToolTip property (s a(iiay) s s).
std::string ToolTipTitle(DBusMessage* Reply) {
  // The iterators go down one level at a time: the reply's variant, the structure inside it, then
  // its fields. The title's characters belong to the reply; the returned string is a copy and
  // outlives it.
  DBusMessageIter it, v, st;
  dbus_message_iter_init(Reply, &it);
  dbus_message_iter_recurse(&it, &v);
  dbus_message_iter_recurse(&v, &st);
  dbus_message_iter_next(&st); // icon name
  dbus_message_iter_next(&st); // pixmaps
  const char* title = "";
  dbus_message_iter_get_basic(&st, &title);
  return title;
}

TEST(DBusNotifyIconHost, ServesAnItemToTheWatcher) {
  TBusDaemon daemon;
  if (!daemon.Running()) GTEST_SKIP() << "dbus-daemon could not start a session bus here";
  const char* oldAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because setenv may invalidate the text getenv pointed to. Afterwards oldAddress serves
  // only to tell whether the variable was set.
  std::string saved = oldAddress ? oldAddress : "";
  // Set before the host is created, as CreateDBusNotifyIconHost is given no address.
  setenv("DBUS_SESSION_BUS_ADDRESS", daemon.Address.c_str(), 1);

  std::vector<std::string> broadcasts;
  std::vector<LPARAM> mouse;
  SetShellMessageSink(
      [&](HWND, UINT Msg, WPARAM W, LPARAM L) {
        EXPECT_EQ(Msg, 0x2422u);
        EXPECT_EQ(W, 3u);
        mouse.push_back(L);
      },
      [&](const char* Name) { broadcasts.push_back(Name); });
  // Two pixels with eight different byte values, so that a swapped byte or pixel shows in the
  // comparison below.
  SetIconPixelsProvider([](TNotifyIconHandle Icon, TIconPixels& Out) {
    if (Icon.Id != 7) return false;
    Out.Width = 2;
    Out.Height = 1;
    Out.Argb = {0xFF102030u, 0x80A0B0C0u};
    return true;
  });

  {
    // The block ends the area and its host before the sink, the pixel provider and the bus address
    // are put back.
    TNotifyIconArea area;
    area.SetHost(CreateDBusNotifyIconHost());
    ASSERT_NE(area.Host(), nullptr);
    NOTIFYICONDATA d;
    d.hWnd = reinterpret_cast<HWND>(uintptr_t(0x20));
    d.uID = 3;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = 0x2422;
    d.hIcon.Id = 7;
    std::strcpy(d.szTip, "Sayaç"_a.c_str());
    EXPECT_FALSE(area.NotifyIcon(NIM_ADD, &d)) << "no watcher yet";

    auto watcher = std::make_unique<TWatcher>(daemon.Address);
    ASSERT_TRUE(PumpUntil([&] { return !broadcasts.empty(); })) << "watcher's arrival not seen";
    EXPECT_EQ(broadcasts[0], "TaskbarCreated");
    ASSERT_TRUE(area.NotifyIcon(NIM_ADD, &d));
    ASSERT_EQ(watcher->Items().size(), 1u);
    std::string service = watcher->Items()[0];

    DBusConnection* desktop = Connect(daemon.Address);
    ASSERT_NE(desktop, nullptr);
    DBusMessage* r = GetProperty(desktop, service, "ToolTip");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ToolTipTitle(r), "Sayaç"); // UTF-8 on the bus
    dbus_message_unref(r);

    std::strcpy(d.szTip, "Alarm");
    d.uFlags = NIF_TIP;
    ASSERT_TRUE(area.NotifyIcon(NIM_MODIFY, &d));
    r = GetProperty(desktop, service, "ToolTip");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ToolTipTitle(r), "Alarm");
    dbus_message_unref(r);

    // The icon's pixels: width, height, then ARGB in network byte order.
    r = GetProperty(desktop, service, "IconPixmap");
    ASSERT_NE(r, nullptr);
    DBusMessageIter it, v, arr, st, ay;
    // Down through the variant and the array to its first structure. Two pixels of four bytes make
    // n = 8, and 0xFF102030 must arrive as FF 10 20 30 whatever the machine's byte order. The
    // bytes lie inside the reply, so they are compared before it is released.
    dbus_message_iter_init(r, &it);
    dbus_message_iter_recurse(&it, &v);
    dbus_message_iter_recurse(&v, &arr);
    dbus_message_iter_recurse(&arr, &st);
    dbus_int32_t w = 0, h = 0;
    dbus_message_iter_get_basic(&st, &w);
    dbus_message_iter_next(&st);
    dbus_message_iter_get_basic(&st, &h);
    dbus_message_iter_next(&st);
    dbus_message_iter_recurse(&st, &ay);
    const unsigned char* bytes = nullptr;
    int n = 0;
    dbus_message_iter_get_fixed_array(&ay, &bytes, &n);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    ASSERT_EQ(n, 8);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + n),
              (std::vector<unsigned char>{0xFF, 0x10, 0x20, 0x30, 0x80, 0xA0, 0xB0, 0xC0}));
    dbus_message_unref(r);

    // A reply shows that the call was answered, not that its mouse messages have reached the sink,
    // hence the pumping after each click.
    auto click = [&](const char* Member) {
      DBusMessage* reply =
          CallItem(desktop, service, "org.kde.StatusNotifierItem", Member, [](DBusMessage* m) {
            dbus_int32_t x = 10, y = 20;
            dbus_message_append_args(m, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                     DBUS_TYPE_INVALID);
          });
      ASSERT_NE(reply, nullptr);
      dbus_message_unref(reply);
    };
    click("Activate");
    // One Activate becomes a whole double click of four messages, and ContextMenu adds two for a
    // total of six. Waiting for the first four keeps the order fixed.
    ASSERT_TRUE(PumpUntil([&] { return mouse.size() >= 4; }));
    click("ContextMenu");
    ASSERT_TRUE(PumpUntil([&] { return mouse.size() >= 6; }));
    using namespace NotifyIconMouse;
    EXPECT_EQ(mouse, (std::vector<LPARAM>{LButtonDown, LButtonUp, LButtonDblClk, LButtonUp,
                                          RButtonDown, RButtonUp}));

    // Deleting the icon takes the item off the bus.
    EXPECT_TRUE(area.NotifyIcon(NIM_DELETE, &d));
    EXPECT_TRUE(
        PumpUntil([&] { return !dbus_bus_name_has_owner(desktop, service.c_str(), nullptr); }));

    // The watcher goes: calls fail; it comes back: the applications are asked to add again.
    watcher.reset();
    ASSERT_TRUE(PumpUntil([&] { return !area.Host()->Online(); }));
    // The record was cut down to NIF_TIP for the change above; a new add needs its message and
    // icon again.
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    EXPECT_FALSE(area.NotifyIcon(NIM_ADD, &d));
    watcher = std::make_unique<TWatcher>(daemon.Address);
    // The first broadcast came with the first watcher, the second with this one. The new watcher
    // starts with an empty list, so one item means one fresh registration.
    ASSERT_TRUE(PumpUntil([&] { return broadcasts.size() == 2; }));
    EXPECT_TRUE(area.NotifyIcon(NIM_ADD, &d));
    EXPECT_EQ(watcher->Items().size(), 1u);

    dbus_connection_close(desktop);
    dbus_connection_unref(desktop);
  }
  // The callbacks refer to this function's local vectors and must not outlive them.
  SetShellMessageSink(nullptr, nullptr);
  SetIconPixelsProvider(nullptr);
  if (oldAddress) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
