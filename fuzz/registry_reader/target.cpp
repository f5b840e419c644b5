// Registry store text in: either refused with ERegistryException, or read into a tree whose
// written form reads back to the same written form.
#include <cstdlib>
#include <string>

#include "platform/rtl/Registry_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view text(reinterpret_cast<const char*>(Data), Size);
  detail::TRegTree tree;
  try {
    tree = detail::ParseRegistryStore(text, "fuzz input");
  } catch (const ERegistryException&) {
    return 0;
  }
  std::string written = detail::SerializeRegistryStore(tree);
  std::string again;
  try {
    again = detail::SerializeRegistryStore(detail::ParseRegistryStore(written, "rewritten"));
  } catch (const ERegistryException&) {
    std::abort(); // the writer produced what the reader refuses
  }
  if (again != written) std::abort();
  return 0;
}
