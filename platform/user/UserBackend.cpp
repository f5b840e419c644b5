// The backend registry and the headless backend: windows live only in memory, monitors come
// from a configurable layout, input arrives through the injection calls.

#include "platform/user/UserBackend.h"

#include "platform/user/WinUser_internal.h"

namespace detail {
std::vector<TMonitorDesc> HeadlessMonitors(); // WinUserSystem.cpp
}

namespace {
class THeadlessBackend : public TUserBackend {
public:
  const char* Name() const override { return "headless"; }
  std::vector<TMonitorDesc> Monitors() override { return detail::HeadlessMonitors(); }
};

std::unique_ptr<TUserBackend>& Current() {
  static std::unique_ptr<TUserBackend> b = std::make_unique<THeadlessBackend>();
  return b;
}
} // namespace

TUserBackend& UserBackend() { return *Current(); }

void SetUserBackend(std::unique_ptr<TUserBackend> Backend) {
  Current() = Backend ? std::move(Backend) : std::make_unique<THeadlessBackend>();
  // Announce the windows already shown.
  for (detail::TWnd* t : detail::State().TopLevel)
    if (!t->Utility && (t->Style & WS_VISIBLE)) Current()->WindowChanged(t->Handle);
}
