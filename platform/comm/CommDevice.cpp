#include "platform/comm/CommDevice.h"
#include "platform/comm/CommDevice_internal.h"

// termios2 (arbitrary speeds through BOTHER) comes from the kernel's headers, which clash with
// glibc's <termios.h>; this file therefore uses the ioctl interface alone.
#include <asm/ioctls.h>
#include <asm/termios.h> // termios2, TIOCM_* (not glibc's termios.h, see above)
#include <linux/serial.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int ioctl(int Fd, unsigned long Request, ...) noexcept;

namespace {

int Errno(int Result) { return Result < 0 ? errno : 0; }

// Flags of the state that the line driver does carry out; the rest is stored by the port.
void DcbToTermios(const DCB& D, termios2& T) {
  T.c_iflag = PARMRK; // errors and breaks arrive marked in the data stream
  if (D.Flags & DCB_fParity) T.c_iflag |= INPCK;
  if (D.Flags & DCB_fOutX) T.c_iflag |= IXON;
  if (D.Flags & DCB_fInX) T.c_iflag |= IXOFF;
  T.c_oflag = 0;
  T.c_lflag = 0;
  T.c_cflag = CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
  switch (D.ByteSize) {
  case 5: T.c_cflag |= CS5; break;
  case 6: T.c_cflag |= CS6; break;
  case 7: T.c_cflag |= CS7; break;
  default: T.c_cflag |= CS8; break;
  }
  switch (D.Parity) {
  case ODDPARITY: T.c_cflag |= PARENB | PARODD; break;
  case EVENPARITY: T.c_cflag |= PARENB; break;
  case MARKPARITY: T.c_cflag |= PARENB | PARODD | CMSPAR; break;
  case SPACEPARITY: T.c_cflag |= PARENB | CMSPAR; break;
  default: break;
  }
  // With five data bits the second stop bit is one and a half bit times long.
  if (D.StopBits != ONESTOPBIT) T.c_cflag |= CSTOPB;
  if ((D.Flags & DCB_fOutxCtsFlow) && (D.Flags & DCB_fRtsControlMask) == RTS_CONTROL_HANDSHAKE)
    T.c_cflag |= CRTSCTS;
  T.c_ispeed = D.BaudRate;
  T.c_ospeed = D.BaudRate;
  for (auto& c : T.c_cc) c = 0;
  T.c_cc[VMIN] = 1;
  T.c_cc[VTIME] = 0;
  T.c_cc[VSTART] = static_cast<cc_t>(D.XonChar);
  T.c_cc[VSTOP] = static_cast<cc_t>(D.XoffChar);
}

class TTermiosDevice : public TCommDevice {
public:
  explicit TTermiosDevice(int Fd) : FFd(Fd) {}
  ~TTermiosDevice() override {
    ioctl(FFd, TIOCNXCL); // the next opener, privileged or not, may have the line
    ::close(FFd);
  }

  int Fd() const override { return FFd; }

  int ApplyState(const DCB& Dcb) override {
    termios2 t{};
    if (int e = Errno(ioctl(FFd, TCGETS2, &t))) return e;
    DcbToTermios(Dcb, t);
    return Errno(ioctl(FFd, TCSETS2, &t));
  }

  int ReadState(DCB& D) override {
    termios2 t{};
    if (int e = Errno(ioctl(FFd, TCGETS2, &t))) return e;
    D.BaudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5: D.ByteSize = 5; break;
    case CS6: D.ByteSize = 6; break;
    case CS7: D.ByteSize = 7; break;
    default: D.ByteSize = 8; break;
    }
    if (!(t.c_cflag & PARENB)) D.Parity = NOPARITY;
    else if (t.c_cflag & CMSPAR) D.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else D.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    D.StopBits = (t.c_cflag & CSTOPB) ? (D.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS) : ONESTOPBIT;
    D.Flags = DCB_fBinary;
    if (t.c_iflag & INPCK) D.Flags |= DCB_fParity;
    if (t.c_iflag & IXON) D.Flags |= DCB_fOutX;
    if (t.c_iflag & IXOFF) D.Flags |= DCB_fInX;
    if (t.c_cflag & CRTSCTS) D.Flags |= DCB_fOutxCtsFlow | RTS_CONTROL_HANDSHAKE;
    D.XonChar = static_cast<char>(t.c_cc[VSTART]);
    D.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
    return 0;
  }

  int ModemStatus(DWORD& Status) override {
    int bits = 0;
    if (int e = Errno(ioctl(FFd, TIOCMGET, &bits))) return e;
    Status = 0;
    if (bits & TIOCM_CTS) Status |= MS_CTS_ON;
    if (bits & TIOCM_DSR) Status |= MS_DSR_ON;
    if (bits & TIOCM_RNG) Status |= MS_RING_ON;
    if (bits & TIOCM_CAR) Status |= MS_RLSD_ON;
    return 0;
  }

  int SetDtr(bool On) override { return SetLine(TIOCM_DTR, On); }
  int SetRts(bool On) override { return SetLine(TIOCM_RTS, On); }
  int SetBreak(bool On) override { return Errno(ioctl(FFd, On ? TIOCSBRK : TIOCCBRK)); }

  int Counters(TCommCounters& C) override {
    serial_icounter_struct ic{};
    if (int e = Errno(ioctl(FFd, TIOCGICOUNT, &ic))) return e;
    C.Cts = DWORD(ic.cts);
    C.Dsr = DWORD(ic.dsr);
    C.Ring = DWORD(ic.rng);
    C.Rlsd = DWORD(ic.dcd);
    C.Frame = DWORD(ic.frame);
    C.Parity = DWORD(ic.parity);
    C.Overrun = DWORD(ic.overrun) + DWORD(ic.buf_overrun);
    C.Break = DWORD(ic.brk);
    return 0;
  }

  int OutputQueue(DWORD& Bytes) override {
    int n = 0;
    if (int e = Errno(ioctl(FFd, TIOCOUTQ, &n))) return e;
    Bytes = n > 0 ? DWORD(n) : 0;
    return 0;
  }

  int Flush(bool Input, bool Output) override {
    if (!Input && !Output) return 0;
    int how = Input && Output ? TCIOFLUSH : Input ? TCIFLUSH : TCOFLUSH;
    return Errno(ioctl(FFd, TCFLSH, how));
  }

  int SetOutputFlow(bool On) override { return Errno(ioctl(FFd, TCXONC, On ? TCOON : TCOOFF)); }

private:
  int SetLine(int Bit, bool On) { return Errno(ioctl(FFd, On ? TIOCMBIS : TIOCMBIC, &Bit)); }

  int FFd;
};

} // namespace

detail::TTermiosBits detail::TermiosFromDcb(const DCB& Dcb) {
  termios2 t{};
  DcbToTermios(Dcb, t);
  TTermiosBits b;
  b.IFlag = t.c_iflag;
  b.CFlag = t.c_cflag;
  b.Speed = t.c_ospeed;
  b.Start = t.c_cc[VSTART];
  b.Stop = t.c_cc[VSTOP];
  return b;
}

std::unique_ptr<TCommDevice> OpenTermiosDevice(const std::string& Path, DWORD& Error) {
  int fd = ::open(Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Error = (errno == ENOENT || errno == ENOTDIR || errno == ENXIO || errno == ENODEV)
                ? ERROR_FILE_NOT_FOUND
                : ERROR_ACCESS_DENIED;
    return nullptr;
  }
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) < 0) {
    ::close(fd);
    Error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  // TIOCEXCL keeps other (unprivileged) openers out at the driver; the lock is what makes a
  // second open in this or any cooperating process fail, privileged or not.
  if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
    ::close(fd);
    Error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  ioctl(fd, TIOCEXCL);
  Error = ERROR_SUCCESS;
  return std::make_unique<TTermiosDevice>(fd);
}
