// The notification-area host over the session bus: each icon is a StatusNotifierItem on a private
// connection of its own (object path /StatusNotifierItem), registered with the
// StatusNotifierWatcher. A worker thread serves the bus; what it learns (clicks, the watcher
// coming and going) is handed to the GUI thread before the notification area hears of it.
//
// Index of this file: the host class and its item table; the worker loop; the item's method
// handler (properties, Activate, ContextMenu); the watcher tracking; the factory.

#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/rtl/Threads.h"
#include "platform/shell/ShellNotifyIcon.h"

namespace {

// Shows notification icons on a desktop that speaks the StatusNotifierItem protocol. Calls from
// the GUI thread edit a table of items, open or close their bus connections and send change
// signals, while the worker polls those connections and answers the desktop's property reads from
// the same table. The table is shared under a mutex, and bus connections are closed outside it
// except during teardown and a failed registration. Clicks and watcher changes travel the other
// way, queued to the GUI thread with the host's serial so that late ones can be dropped.
constexpr const char* WatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* WatcherPath = "/StatusNotifierWatcher";
constexpr const char* ItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* ItemPath = "/StatusNotifierItem";
// Upper limit on how long AddIcon can block its caller while the watcher answers the registration.
constexpr int CallTimeoutMs = 2000;

// Has to agree with the code below: the property names with PropertyNames, their types with the
// signatures chosen in AppendProperty, and the methods with those HandleItem accepts.
const char* const IntrospectXml =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
    "<node><interface name=\"org.kde.StatusNotifierItem\">"
    "<property name=\"Category\" type=\"s\" access=\"read\"/>"
    "<property name=\"Id\" type=\"s\" access=\"read\"/>"
    "<property name=\"Title\" type=\"s\" access=\"read\"/>"
    "<property name=\"Status\" type=\"s\" access=\"read\"/>"
    "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
    "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
    "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
    "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
    "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
    "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
    "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
    "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>"
    "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/><signal name=\"NewToolTip\"/>"
    "<signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"
    "</interface>"
    "<interface name=\"org.freedesktop.DBus.Properties\">"
    "<method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
    "<arg type=\"v\" direction=\"out\"/></method>"
    "<method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/>"
    "<arg type=\"a{sv}\" direction=\"out\"/></method></interface>"
    "<interface name=\"org.freedesktop.DBus.Introspectable\">"
    "<method name=\"Introspect\"><arg type=\"s\" direction=\"out\"/></method></interface>"
    "</node>\n";

// Drives both IsProperty and GetAll. A name added here also needs a branch in AppendProperty;
// without one, its variant would be opened as a string and closed with nothing in it.
const char* const PropertyNames[] = {"Category", "Id",         "Title",   "Status",     "WindowId",
                                     "IconName", "IconPixmap", "ToolTip", "ItemIsMenu", "Menu"};

// Returns a connection the caller owns and must end with CloseBus, or null when there is no
// address, the connection cannot be opened or the bus refuses it.
DBusConnection* OpenSessionBus() {
  // Only the desktop's own bus: without its address libdbus would try to start one. The address
  // is read at each call (libdbus's own session-bus lookup reads it once per process).
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return nullptr;
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* c = dbus_connection_open_private(address, &err);
  // A privately opened connection has not yet greeted the bus. Registering does that and obtains
  // the unique name that RegisterWithWatcher later passes on.
  if (c && !dbus_bus_register(c, &err)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    c = nullptr;
  }
  dbus_error_free(&err);
  // With exit-on-disconnect set, libdbus would end the whole process when the bus goes away.
  if (c) dbus_connection_set_exit_on_disconnect(c, false);
  return c;
}

// A private connection must be closed explicitly before its last reference is dropped. Closing
// disconnects at once, while the memory lives on until other holders, such as a pass of the worker
// loop, release their own references.
void CloseBus(DBusConnection* C) {
  dbus_connection_close(C);
  dbus_connection_unref(C);
}

class TDBusNotifyIconHost;

// Hosts alive, with a serial per instance: a hand-over to the GUI thread that arrives after its
// host was freed finds no match and is dropped. Touched only on the GUI thread.
std::map<const TDBusNotifyIconHost*, uint64_t>& LiveHosts() {
  // Never freed: hosts owned by static objects are destroyed after any local static.
  static auto* m = new std::map<const TDBusNotifyIconHost*, uint64_t>;
  return *m;
}
uint64_t NextHostSerial = 1;

// ---------------------------------------------------------------------------------------------
class TDBusNotifyIconHost : public TNotifyIconHost {
public:
  explicit TDBusNotifyIconHost(DBusConnection* Bus) : FBus(Bus), FSerial(NextHostSerial++) {
    LiveHosts()[this] = FSerial;
    // If the pipe cannot be made, both ends stay at -1 and Wake does nothing. The worker then
    // notices changes when its 200 ms poll runs out.
    if (pipe(FWake) != 0) FWake[0] = FWake[1] = -1;
    // The arg0 condition makes the bus send ownership changes of the watcher's name alone. With a
    // null error argument libdbus does not wait for the bus to confirm the rule.
    dbus_bus_add_match(FBus,
                       "type='signal',sender='org.freedesktop.DBus',"
                       "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                       "arg0='org.kde.StatusNotifierWatcher'",
                       nullptr);
    dbus_connection_add_filter(FBus, &TDBusNotifyIconHost::BusFilter, this, nullptr);
    // Asked after the match and the filter are in place. A change that happens during this
    // blocking call is queued on the connection and dispatched later by the worker, so it corrects
    // the value stored here. A failed query counts as offline.
    FOnline = dbus_bus_name_has_owner(FBus, WatcherName, nullptr);
    // Started last, in the constructor body, because Run uses members declared after FWorker,
    // which are all initialised by now, and because the worker's later writes to FOnline must not
    // be overwritten by the query above.
    FWorker = std::thread([this] { Run(); });
  }

  ~TDBusNotifyIconHost() override {
    // Unlisting the host first turns events that are already queued, or that the worker still
    // queues before the join, into no-ops.
    LiveHosts().erase(this);
    FStop = true;
    Wake();
    // Nothing below may run before the join: the worker polls the pipe, dispatches these
    // connections and calls back into this object through the filter and the item contexts.
    FWorker.join();
    std::lock_guard lock(FMutex);
    for (auto& [key, item] : FItems) CloseBus(item.Conn);
    FItems.clear();
    dbus_connection_remove_filter(FBus, &TDBusNotifyIconHost::BusFilter, this);
    CloseBus(FBus);
    if (FWake[0] >= 0) {
      close(FWake[0]);
      close(FWake[1]);
    }
  }

  bool Online() override { return FOnline; }

  bool AddIcon(const TNotifyIconState& Icon) override {
    DBusConnection* conn = OpenSessionBus();
    if (!conn) return false;
    // Owned by the connection once registration succeeds: libdbus calls unregister_function when
    // the path is unregistered or the connection is finalised. When registration fails that
    // callback does not run, so the context is deleted by hand.
    auto* ctx = new TItemContext{this, Icon.Key};
    DBusObjectPathVTable vtable{};
    vtable.unregister_function = [](DBusConnection*, void* Data) {
      delete static_cast<TItemContext*>(Data);
    };
    vtable.message_function = &TDBusNotifyIconHost::ItemMessage;
    if (!dbus_connection_register_object_path(conn, ItemPath, &vtable, ctx)) {
      delete ctx;
      CloseBus(conn);
      return false;
    }
    {
      // The item enters the table before the watcher is told of it, because the desktop may read
      // the properties as soon as it learns of the item, and HandleItem answers for keys it finds
      // in the table.
      std::lock_guard lock(FMutex);
      FItems[Icon.Key] = {conn, Icon};
    }
    if (!RegisterWithWatcher(conn)) {
      std::lock_guard lock(FMutex);
      FItems.erase(Icon.Key);
      CloseBus(conn);
      return false;
    }
    // Makes the worker rebuild its poll set now instead of at the next timeout.
    Wake();
    return true;
  }

  // Stores the new state before signalling, since the signals carry no values and the desktop
  // reacts by reading the properties again. Returns false for a key that is not in the table,
  // which is also the case after the watcher changed and BusFilter emptied it.
  bool ModifyIcon(const TNotifyIconState& Icon) override {
    DBusConnection* conn;
    TNotifyIconState old;
    {
      std::lock_guard lock(FMutex);
      auto it = FItems.find(Icon.Key);
      if (it == FItems.end()) return false;
      old = it->second.State;
      it->second.State = Icon;
      // The extra reference keeps the connection object alive after the lock is released, even if
      // the worker handles a watcher change and closes the item meanwhile.
      conn = dbus_connection_ref(it->second.Conn);
    }
    if (!(old.Icon == Icon.Icon)) Signal(conn, "NewIcon");
    // The tip is served as both ToolTip and Title, so one change announces both.
    if (old.Tip != Icon.Tip) {
      Signal(conn, "NewToolTip");
      Signal(conn, "NewTitle");
    }
    dbus_connection_flush(conn);
    dbus_connection_unref(conn);
    return true;
  }

  void RemoveIcon(const TNotifyIconKey& Key) override {
    DBusConnection* conn;
    {
      std::lock_guard lock(FMutex);
      auto it = FItems.find(Key);
      if (it == FItems.end()) return;
      conn = it->second.Conn;
      FItems.erase(it);
    }
    // Leaving the bus takes the item's name away; the watcher drops the item then. Closed
    // outside the lock: the worker may be in this connection's method handler, which takes it.
    CloseBus(conn);
  }

private:
  // The table entry owns one reference to Conn. Whoever takes the entry out of the table must pass
  // Conn to CloseBus.
  struct TItem {
    DBusConnection* Conn = nullptr;
    TNotifyIconState State;
  };
  // Carries the key rather than a pointer to the item, so a call that arrives after the item was
  // removed fails the lookup in HandleItem instead of reaching a dead entry.
  struct TItemContext {
    TDBusNotifyIconHost* Host;
    TNotifyIconKey Key;
  };

  void Wake() {
    if (FWake[1] >= 0) {
      char b = 1;
      [[maybe_unused]] ssize_t n = write(FWake[1], &b, 1);
    }
  }

  // Any reply that is not an error counts as success; an error reply, a timeout or a lost
  // connection yields null and so false. The name passed is the connection's unique name, so the
  // registration refers to this one icon.
  bool RegisterWithWatcher(DBusConnection* Conn) {
    DBusMessage* call = dbus_message_new_method_call(WatcherName, WatcherPath, WatcherName,
                                                     "RegisterStatusNotifierItem");
    if (!call) return false;
    const char* service = dbus_bus_get_unique_name(Conn);
    dbus_message_append_args(call, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID);
    DBusError err;
    dbus_error_init(&err);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(Conn, call, CallTimeoutMs, &err);
    dbus_message_unref(call);
    bool ok = reply != nullptr;
    if (reply) dbus_message_unref(reply);
    dbus_error_free(&err);
    return ok;
  }

  static void Signal(DBusConnection* Conn, const char* Name) {
    if (DBusMessage* m = dbus_message_new_signal(ItemPath, ItemInterface, Name)) {
      dbus_connection_send(Conn, m, nullptr);
      dbus_message_unref(m);
    }
  }

  // ---- worker --------------------------------------------------------------------------------
  void Run() {
    // Each pass builds its connection list afresh, so added and removed items are picked up
    // without further signalling.
    while (!FStop) {
      std::vector<DBusConnection*> conns{dbus_connection_ref(FBus)};
      {
        std::lock_guard lock(FMutex);
        // The references let the pass work without the lock. GUI calls can then change the table
        // meanwhile, and the handlers run by dispatch can take the mutex themselves.
        for (auto& [key, item] : FItems) conns.push_back(dbus_connection_ref(item.Conn));
      }
      std::vector<pollfd> fds;
      for (DBusConnection* c : conns) {
        int fd = -1;
        if (dbus_connection_get_unix_fd(c, &fd) && fd >= 0) fds.push_back({fd, POLLIN, 0});
      }
      // Must stay the last entry, because the check after poll looks for the pipe in fds.back().
      if (FWake[0] >= 0) fds.push_back({FWake[0], POLLIN, 0});
      // The timeout is needed even with a working pipe. A blocking call on the GUI thread may
      // already have read messages from a socket into libdbus's queue, where poll cannot see them;
      // since each pass dispatches every connected connection whatever poll returned, they wait
      // about 200 ms at most.
      int rc = poll(fds.data(), fds.size(), 200);
      if (rc > 0 && FWake[0] >= 0 && (fds.back().revents & POLLIN)) {
        // Takes up to 64 wake-ups in one read. Leftover bytes merely make the next poll return at
        // once.
        char buf[64];
        [[maybe_unused]] ssize_t n = read(FWake[0], buf, sizeof buf);
      }
      for (DBusConnection* c : conns) {
        // An item's connection may have been closed since the list was made, by RemoveIcon or by
        // BusFilter, which runs when FBus is dispatched at the head of this list.
        if (dbus_connection_get_is_connected(c)) {
          dbus_connection_read_write(c, 0);
          // One call dispatches at most one message, so the loop runs until the queue is empty.
          // Running out of memory also ends it, leaving the message for a later pass.
          while (dbus_connection_dispatch(c) == DBUS_DISPATCH_DATA_REMAINS) {}
        }
        dbus_connection_unref(c);
      }
    }
  }

  // Hands an event to the GUI thread; dropped there when the host is gone by then.
  void ToGui(std::function<void(TNotifyIconArea*)> Fn) {
    const TDBusNotifyIconHost* self = this;
    uint64_t serial = FSerial;
    TThread::Queue(nullptr, [self, serial, Fn = std::move(Fn)] {
      // The pointer is just a lookup key until a match is found. The serial covers address reuse:
      // if host 1 is freed and host 2 is created at the same address, an event carrying serial 1
      // finds the entry but fails the comparison.
      auto it = LiveHosts().find(self);
      if (it == LiveHosts().end() || it->second != serial || !self->FArea) return;
      Fn(self->FArea);
    });
  }

  // ---- the watcher coming and going ----------------------------------------------------------
  static DBusHandlerResult BusFilter(DBusConnection*, DBusMessage* Msg, void* Data) {
    auto* host = static_cast<TDBusNotifyIconHost*>(Data);
    if (!dbus_message_is_signal(Msg, "org.freedesktop.DBus", "NameOwnerChanged"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (!dbus_message_get_args(Msg, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                               DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) ||
        std::string(name) != WatcherName)
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    // An empty new owner means the name was given up. An owner change from ":1.7" to "" is
    // offline, while "" to ":1.9" or ":1.7" straight to ":1.9" is online; the table is emptied in
    // each case.
    bool online = newOwner && *newOwner;
    // The items were registered with the watcher that went away: the new one does not know them.
    std::map<TNotifyIconKey, TItem> gone;
    {
      std::lock_guard lock(host->FMutex);
      // Swapping empties the table in one short locked step and leaves the closing to be done
      // without the lock.
      gone.swap(host->FItems);
    }
    for (auto& [key, item] : gone) CloseBus(item.Conn);
    // Set before the event is queued, so a GUI handler that asks Online sees this change or a
    // newer one.
    host->FOnline = online;
    if (online) host->ToGui([](TNotifyIconArea* A) { A->HostAppeared(); });
    else host->ToGui([](TNotifyIconArea* A) { A->HostVanished(); });
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  // ---- the item's methods ----------------------------------------------------------------------
  static DBusHandlerResult ItemMessage(DBusConnection* Conn, DBusMessage* Msg, void* Data) {
    auto* ctx = static_cast<TItemContext*>(Data);
    return ctx->Host->HandleItem(Conn, Msg, ctx->Key);
  }

  DBusHandlerResult HandleItem(DBusConnection* Conn, DBusMessage* Msg, const TNotifyIconKey& Key) {
    if (dbus_message_get_type(Msg) != DBUS_MESSAGE_TYPE_METHOD_CALL)
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    TNotifyIconState state;
    {
      std::lock_guard lock(FMutex);
      auto it = FItems.find(Key);
      if (it == FItems.end()) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
      // A copy, so that building the reply, including fetching the icon's pixels, does not hold up
      // GUI calls that need the lock.
      state = it->second.State;
    }
    DBusMessage* reply = nullptr;
    const char* iface = dbus_message_get_interface(Msg);
    const char* member = dbus_message_get_member(Msg);
    // The interface field is optional in a D-Bus method call. An absent one becomes an empty
    // string, which the branch for the item's own methods accepts.
    std::string i = iface ? iface : "", m = member ? member : "";
    if (i == "org.freedesktop.DBus.Introspectable" && m == "Introspect") {
      reply = dbus_message_new_method_return(Msg);
      dbus_message_append_args(reply, DBUS_TYPE_STRING, &IntrospectXml, DBUS_TYPE_INVALID);
    } else if (i == "org.freedesktop.DBus.Properties" && m == "Get") {
      const char *pi = nullptr, *pn = nullptr;
      if (dbus_message_get_args(Msg, nullptr, DBUS_TYPE_STRING, &pi, DBUS_TYPE_STRING, &pn,
                                DBUS_TYPE_INVALID) &&
          IsProperty(pn)) {
        reply = dbus_message_new_method_return(Msg);
        DBusMessageIter it;
        dbus_message_iter_init_append(reply, &it);
        AppendProperty(&it, pn, state);
      } else {
        reply = dbus_message_new_error(Msg, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
      }
    } else if (i == "org.freedesktop.DBus.Properties" && m == "GetAll") {
      reply = dbus_message_new_method_return(Msg);
      DBusMessageIter it, dict;
      dbus_message_iter_init_append(reply, &it);
      // The reply is a{sv}: each entry holds a string key followed by the variant that
      // AppendProperty writes. Inner containers must be closed before the outer one.
      dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
      for (const char* name : PropertyNames) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
        AppendProperty(&entry, name, state);
        dbus_message_iter_close_container(&dict, &entry);
      }
      dbus_message_iter_close_container(&it, &dict);
    } else if ((i == ItemInterface || i.empty()) && (m == "Activate" || m == "ContextMenu" ||
                                                     m == "SecondaryActivate" || m == "Scroll")) {
      // All four methods get an empty reply so the caller does not wait for a timeout, but
      // SecondaryActivate and Scroll raise no event. The coordinates in the call are not passed
      // on.
      reply = dbus_message_new_method_return(Msg);
      TNotifyIconKey key = Key;
      if (m == "Activate") {
        // The primary action of the desktop is a single click; the class library's icons act on a
        // double click, so the whole double-click sequence is reported.
        ToGui([key](TNotifyIconArea* A) {
          for (LPARAM l : {NotifyIconMouse::LButtonDown, NotifyIconMouse::LButtonUp,
                           NotifyIconMouse::LButtonDblClk, NotifyIconMouse::LButtonUp})
            A->HostClicked(key, l);
        });
      } else if (m == "ContextMenu") {
        ToGui([key](TNotifyIconArea* A) {
          A->HostClicked(key, NotifyIconMouse::RButtonDown);
          A->HostClicked(key, NotifyIconMouse::RButtonUp);
        });
      }
    } else {
      // Leaves unknown methods to libdbus, which answers them with an unknown-method error.
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    if (reply) {
      dbus_connection_send(Conn, reply, nullptr);
      dbus_message_unref(reply);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  static bool IsProperty(const char* Name) {
    if (!Name) return false;
    for (const char* p : PropertyNames)
      if (std::string(p) == Name) return true;
    return false;
  }

  static void AppendString(DBusMessageIter* It, const std::string& S) {
    const char* p = S.c_str();
    dbus_message_iter_append_basic(It, DBUS_TYPE_STRING, &p);
  }

  // a(iiay): one pixmap when the drawing layer supplies the icon's pixels, none otherwise.
  static void AppendPixmaps(DBusMessageIter* It, const TNotifyIconState& S) {
    DBusMessageIter arr;
    dbus_message_iter_open_container(It, DBUS_TYPE_ARRAY, "(iiay)", &arr);
    // The array is opened and closed whether or not pixels follow, since the variant's signature
    // requires one. A 16 by 16 icon must supply exactly 256 values, which become 1024 bytes.
    TIconPixels px;
    if (S.Icon.Id && GetIconPixels(S.Icon, px) && px.Width > 0 && px.Height > 0 &&
        px.Argb.size() == size_t(px.Width) * size_t(px.Height)) {
      // ARGB32 in network byte order.
      std::vector<unsigned char> bytes;
      bytes.reserve(px.Argb.size() * 4);
      for (uint32_t v : px.Argb)
        for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<unsigned char>(v >> shift));
      DBusMessageIter st, ay;
      dbus_message_iter_open_container(&arr, DBUS_TYPE_STRUCT, nullptr, &st);
      dbus_int32_t w = px.Width, h = px.Height;
      dbus_message_iter_append_basic(&st, DBUS_TYPE_INT32, &w);
      dbus_message_iter_append_basic(&st, DBUS_TYPE_INT32, &h);
      dbus_message_iter_open_container(&st, DBUS_TYPE_ARRAY, "y", &ay);
      const unsigned char* data = bytes.data();
      dbus_message_iter_append_fixed_array(&ay, DBUS_TYPE_BYTE, &data, int(bytes.size()));
      dbus_message_iter_close_container(&st, &ay);
      dbus_message_iter_close_container(&arr, &st);
    }
    dbus_message_iter_close_container(It, &arr);
  }

  static void AppendProperty(DBusMessageIter* It, const std::string& Name,
                             const TNotifyIconState& S) {
    // D-Bus strings must be valid UTF-8, so the tip is converted before it is appended.
    std::string tip = Cp1254ToUtf8(S.Tip);
    // The signature must describe exactly what the matching branch below appends. Names not listed
    // here are strings.
    const char* sig = Name == "WindowId"     ? "i"
                      : Name == "IconPixmap" ? "a(iiay)"
                      : Name == "ToolTip"    ? "(sa(iiay)ss)"
                      : Name == "ItemIsMenu" ? "b"
                      : Name == "Menu"       ? "o"
                                             : "s";
    DBusMessageIter v;
    dbus_message_iter_open_container(It, DBUS_TYPE_VARIANT, sig, &v);
    if (Name == "Category") AppendString(&v, "ApplicationStatus");
    else if (Name == "Id")
      AppendString(&v, std::string(program_invocation_short_name) + "-" + std::to_string(S.Key.ID));
    else if (Name == "Title") AppendString(&v, tip);
    else if (Name == "Status") AppendString(&v, "Active");
    else if (Name == "WindowId") {
      dbus_int32_t zero = 0;
      dbus_message_iter_append_basic(&v, DBUS_TYPE_INT32, &zero);
    } else if (Name == "IconName") {
      TIconPixels px;
      bool own = S.Icon.Id && GetIconPixels(S.Icon, px);
      // The name is left empty when the icon has pixels, because a desktop may prefer a name over
      // the pixmap. Otherwise a generic themed icon stands in.
      AppendString(&v, own ? "" : "application-x-executable");
    } else if (Name == "IconPixmap") AppendPixmaps(&v, S);
    else if (Name == "ToolTip") {
      // The four fields are icon name, pixmaps, title and description. The tip goes in as the
      // title and the rest stay empty.
      DBusMessageIter st, empty;
      dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &st);
      AppendString(&st, "");
      dbus_message_iter_open_container(&st, DBUS_TYPE_ARRAY, "(iiay)", &empty);
      dbus_message_iter_close_container(&st, &empty);
      AppendString(&st, tip);
      AppendString(&st, "");
      dbus_message_iter_close_container(&v, &st);
    } else if (Name == "ItemIsMenu") {
      dbus_bool_t no = false;
      dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &no);
    } else if (Name == "Menu") {
      // An object path may not be an empty string, so a placeholder path says that no menu is
      // exported. With ItemIsMenu false, the desktop is expected to call Activate and ContextMenu
      // instead.
      const char* none = "/NO_DBUSMENU";
      dbus_message_iter_append_basic(&v, DBUS_TYPE_OBJECT_PATH, &none);
    }
    dbus_message_iter_close_container(It, &v);
  }

  DBusConnection* FBus;
  uint64_t FSerial;
  int FWake[2] = {-1, -1};
  std::thread FWorker;
  std::atomic<bool> FStop{false};
  // Written by the worker in BusFilter and read through Online from other threads, hence atomic.
  std::atomic<bool> FOnline{false};
  std::mutex FMutex; // guards FItems
  std::map<TNotifyIconKey, TItem> FItems;
};

} // namespace

// Returns null without a session bus. A bus that has no watcher still yields a host, which starts
// offline and reports when one appears.
std::unique_ptr<TNotifyIconHost> CreateDBusNotifyIconHost() {
  static std::once_flag threadsOnce;
  // Has to come before the first connection is opened, because the GUI thread and the worker use
  // the same connections.
  std::call_once(threadsOnce, [] { dbus_threads_init_default(); });
  DBusConnection* bus = OpenSessionBus();
  if (!bus) return nullptr;
  return std::make_unique<TDBusNotifyIconHost>(bus);
}
