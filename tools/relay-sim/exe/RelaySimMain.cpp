// relay-sim: a relay-server simulator to try the client without a real server.
//   relay-sim [--port N] [--scenario FILE]
// It listens on the loopback address and serves every client that connects until it is ended.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/relay-sim/RelaySimulator.h"

namespace {

// Turns the command line into a port and a scenario text, then runs one simulator on the main
// thread. In the text a device line must precede the lines naming its serial, or loading fails;
// the four readout lines here are answered as two records of two.
const char* const BuiltInScenario = R"(# The scenario used when no file is given.
user operator secret
rights 3 255 255 255 255 255 255
device 0000012001 KVR418 1 MERKEZ Reaktif Güç Rölesi
register 0000012001 0 230.5
register 0000012001 1 229.75
register 0000012001 2 231.25
register 0000012001 35 62465
energy 0000012001 1000 1100 50 64 10 18
device 0000012002 MTN734 2 MERKEZ Sayaç
readout 0000012002 0.0.0(12345678)
readout 0000012002 1.8.0(000123.45*kWh)
readout 0000012002 5.8.0(000010.00*kvarh)
readout 0000012002 8.8.0(000002.00*kvarh)
message 1 Hoş geldiniz.
)";

// Status 2 marks a bad command line; an unreadable file or a caught exception gives 1.
int Usage() {
  std::fprintf(stderr, "usage: relay-sim [--port N] [--scenario FILE]\n");
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  long Port = 17817;
  std::string ScenarioText = BuiltInScenario;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      char* End = nullptr;
      Port = std::strtol(argv[++i], &End, 10);
      // "80x" stops at the x and fails the first test; an empty value yields 0 and an overflow
      // LONG_MAX, which the range refuses.
      if (*End != '\0' || Port < 1 || Port > 65535) return Usage();
    } else if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc) {
      std::ifstream In(argv[++i], std::ios::binary);
      if (!In) {
        std::fprintf(stderr, "relay-sim: cannot read %s\n", argv[i]);
        return 1;
      }
      std::ostringstream Text;
      Text << In.rdbuf();
      // The file replaces the built-in scenario whole; nothing is merged.
      ScenarioText = Text.str();
    } else {
      return Usage();
    }
  }
  try {
    // A faulty scenario throws here, before the port is opened.
    TRelaySimulator Sim(LoadRelayScenario(ScenarioText));
    Sim.Start(Word(Port));
    std::fprintf(stderr, "relay-sim: listening on 127.0.0.1:%u\n", unsigned(Sim.Port()));
    while (true) Sim.Poll(DeadlineAfter(1000));
  } catch (const Exception& E) {
    std::fprintf(stderr, "relay-sim: %s\n", E.what());
    return 1;
  }
}
