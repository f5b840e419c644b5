// Reads the master's view of the line through termios2, which carries arbitrary speeds. Kept
// apart from PtyLine.cpp because the kernel's termios2 header clashes with glibc's termios.h.
#include <asm/ioctls.h>
#include <asm/termios.h>
#include <stdexcept>

#include "tests/platform/comm/PtyLine.h"

extern "C" int ioctl(int Fd, unsigned long Request, ...) noexcept;

TLineView ViewLine(int MasterFd) {
  termios2 t{};
  if (ioctl(MasterFd, TCGETS2, &t) < 0) throw std::runtime_error("TCGETS2 failed");
  return DecodeLine(t.c_iflag, t.c_cflag, t.c_ospeed);
}

TLineView DecodeLine(unsigned IFlag, unsigned CFlag, unsigned Speed) {
  termios2 t{};
  t.c_iflag = IFlag;
  t.c_cflag = CFlag;
  TLineView v{};
  v.Speed = Speed;
  switch (t.c_cflag & CSIZE) {
  case CS5: v.DataBits = 5; break;
  case CS6: v.DataBits = 6; break;
  case CS7: v.DataBits = 7; break;
  default: v.DataBits = 8; break;
  }
  if (!(t.c_cflag & PARENB)) v.Parity = 'N';
  else if (t.c_cflag & CMSPAR) v.Parity = (t.c_cflag & PARODD) ? 'M' : 'S';
  else v.Parity = (t.c_cflag & PARODD) ? 'O' : 'E';
  v.TwoStop = t.c_cflag & CSTOPB;
  v.Crtscts = t.c_cflag & CRTSCTS;
  v.Ixon = t.c_iflag & IXON;
  v.Ixoff = t.c_iflag & IXOFF;
  v.Inpck = t.c_iflag & INPCK;
  v.Parmrk = t.c_iflag & PARMRK;
  return v;
}
