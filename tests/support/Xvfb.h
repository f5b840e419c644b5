#pragma once
// A private X server for the tests that show windows on a real display.

#include <string>

// An Xvfb on a free display number of its own choosing (800x600 unless told, 24 bits), stopped
// with the object. Not running when Xvfb is absent or did not come up.
class TXvfb {
public:
  TXvfb() : TXvfb(800, 600) {}
  TXvfb(int Width, int Height);
  ~TXvfb();
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  bool Running() const { return FPid > 0; }
  const std::string& Display() const { return FDisplay; }
  // Kills the server at once (SIGKILL), as a display that is lost under its clients, and waits
  // for it to end; Running() is false afterwards.
  void Kill();
  // A new server of the same size in place of this one (on a display number of its own);
  // whether it runs.
  bool Restart();

private:
  void Start();
  int FWidth, FHeight;
  int FPid = -1;
  std::string FDisplay;
};

// Points DISPLAY at a display for the object's life, then restores it.
class TDisplayScope {
public:
  explicit TDisplayScope(const std::string& Display);
  ~TDisplayScope();
  TDisplayScope(const TDisplayScope&) = delete;
  TDisplayScope& operator=(const TDisplayScope&) = delete;

private:
  bool FHad = false;
  std::string FOld;
};

// What a shell command printed on its standard output.
std::string RunCommand(const std::string& Cmd);

// Moves X's pointer to the screen point (X, Y) with xdotool, waits 0.2 s for the move to
// arrive, then runs Then (xdotool commands such as "click 1"; "" for none).
void XdotoolMouse(const TXvfb& X, int ScreenX, int ScreenY, const std::string& Then = "");
