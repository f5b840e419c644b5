// The grid suite's screen fixture itself: a grid shown on the private X server is drawn through
// the window's own X framebuffer, so that no GL driver is loaded into the test process. The GL
// drivers are loaded and unloaded with every SDL session and leave dynamic thread-local storage
// behind that the leak checker reads at exit; once enough sessions ran in one process it
// crashed there.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/ScopeExit.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/Xvfb.h"

namespace {

// The paths of the shared objects mapped into this process now whose name holds one of ANames.
std::vector<std::string> MappedObjects(const std::vector<std::string>& ANames) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    for (const std::string& n : ANames)
      if (line.find(n) != std::string::npos) {
        const std::string path = line.substr(line.find('/'));
        if (found.empty() || found.back() != path) found.push_back(path);
      }
  return found;
}

class GridScreenSupportTest : public GridXTest {};

TEST_F(GridScreenSupportTest, AShownGridLoadsNoGlDriver) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  NewView("View", {"alpha", "beta"});
  ShowForm();
  PumpPending();
  ExpectScreenMatches("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  EXPECT_EQ(MappedObjects({"/dri/", "libGLX_mesa", "libGL.so", "libEGL"}),
            std::vector<std::string>());
}

} // namespace
