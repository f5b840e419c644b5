// The routing-table reader on arbitrary text, with a usable interface named after the first word
// of every line so that well-formed default routes are reached too.
#include <cstdlib>
#include <sstream>

#include "platform/shell/ShellAPI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TNetworkSnapshot snap;
  snap.RouteTable.assign(reinterpret_cast<const char*>(Data), Size);
  std::istringstream lines(snap.RouteTable);
  std::string line;
  while (std::getline(lines, line) && snap.Interfaces.size() < 64) {
    std::istringstream words(line);
    TNetworkInterface itf;
    if (!(words >> itf.Name)) continue;
    itf.Up = itf.Running = itf.HasAddress = true;
    snap.Interfaces.push_back(itf);
  }
  HasUsableDefaultRoute(snap);
  for (auto& i : snap.Interfaces) i.Running = false;
  if (HasUsableDefaultRoute(snap)) std::abort(); // no running interface, no route
  return 0;
}
