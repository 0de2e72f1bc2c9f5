#include "link/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/SerialPermission.h"
#include "link/WaitClock.h"

namespace kestro {
namespace {

bool IsPseudoTerminal(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && IsPseudoTerminalDevice(st.st_rdev);
}

// The errors of a device that has gone: a closed pseudo-terminal master, an unplugged adapter.
bool IsHangUpError(int error) {
  return error == EIO || error == ENODEV || error == ENXIO || error == EPIPE;
}

// The rest of a long reply is on its way: let it gather for the line time of what is missing,
// at most the interval time-out, instead of waking for every piece the driver hands over (a
// 512-byte reply at 57600 baud would wake the read about once per millisecond). The interval
// rule still holds: a read finding nothing new after the pause returns.
void GatherPause(std::size_t missing, const Deadline& total) {
  const auto line = std::chrono::microseconds(static_cast<long>(missing) * kSerialBitsPerByte *
                                              1000000 / kSerialBaud);
  const auto pause =
      std::min<Deadline::Clock::duration>({line, kReadIntervalTimeout, total.Remaining()});
  const timespec ts = Deadline::ToTimespec(pause);
  ::nanosleep(&ts, nullptr);  // an interrupted pause only shortens the gathering
}

std::string ErrnoText() {
  return std::strerror(errno);
}

}  // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& path, std::string* reason) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (reason) {
      *reason = ErrnoText();
      if (error == EACCES || error == EPERM) {
        if (const auto access = DeviceAccessOf(path))
          *reason += "; " + SerialPermissionAdvice(*access);
      }
    }
    return nullptr;
  }
  std::unique_ptr<SerialPort> port(new SerialPort(fd, path));
  if (!::isatty(fd)) {
    if (reason) *reason = "not a serial device";
    return nullptr;
  }
  if (::ioctl(fd, TIOCEXCL) != 0) {
    if (reason) *reason = ErrnoText();
    return nullptr;
  }
  if (!port->Configure(reason)) return nullptr;
  return port;
}

bool SerialPort::Configure(std::string* reason) {
  termios t{};
  // A state that cannot be read is left as it is.
  if (::tcgetattr(fd_, &t) != 0) return true;
  cfmakeraw(&t);
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cflag &= ~(CSIZE | CSTOPB | PARODD);
  t.c_cflag |= CS8 | PARENB | CREAD | CLOCAL;
  t.c_cc[VMIN] = 0;  // never block in read(); waits are poll()'s
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B57600);
  cfsetospeed(&t, B57600);
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    // A pseudo-terminal refuses parity: keep the rest.
    t.c_cflag &= ~PARENB;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
      if (reason) *reason = ErrnoText();
      return false;
    }
  }
  termios set{};
  if (::tcgetattr(fd_, &set) == 0) {
    hasParity_ = (set.c_cflag & PARENB) != 0;
    const bool raw = (set.c_lflag & (ICANON | ECHO | ISIG)) == 0 &&
                     (set.c_iflag & (IXON | IXOFF | ICRNL)) == 0 && (set.c_cflag & CSIZE) == CS8;
    if (!raw || (!hasParity_ && !IsPseudoTerminal(fd_))) {
      if (reason) *reason = "the port does not take 57600 baud 8E1 raw";
      return false;
    }
  }
  // A pseudo-terminal or an adapter without modem lines refuses DTR; that does not stop the line.
  int dtr = TIOCM_DTR;
  ::ioctl(fd_, TIOCMBIS, &dtr);
  return true;
}

SerialPort::~SerialPort() {
  if (fd_ < 0) return;
  // A pseudo-terminal another descriptor keeps open would otherwise stay exclusive.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
}

long SerialPort::Write(const std::uint8_t* bytes, std::size_t length) {
  const Deadline deadline(kWriteTotalPerByte * static_cast<long>(length) + kWriteTotalConstant);
  std::size_t written = 0;
  bool failed = false;
  while (written < length) {
    const ssize_t r = ::write(fd_, bytes + written, length - written);
    if (r > 0) {
      written += static_cast<std::size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      hungUp_ = hungUp_ || IsHangUpError(errno);
      failed = true;
      break;
    }
    if (deadline.Passed()) break;
    pollfd p{fd_, POLLOUT, 0};
    const timespec left = deadline.Left();
    const int w = ::ppoll(&p, 1, &left, nullptr);
    if ((w < 0 && errno != EINTR) || (w > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))) {
      hungUp_ = hungUp_ || (w > 0 && (p.revents & POLLHUP));
      failed = true;
      break;
    }
  }
  return failed && written == 0 ? -1 : static_cast<long>(written);
}

long SerialPort::Read(std::uint8_t* bytes, std::size_t length) {
  if (length == 0) return 0;
  const Deadline total(kReadTotalPerByte * static_cast<long>(length) + kReadTotalConstant);
  std::size_t got = 0;
  Deadline interval(kReadIntervalTimeout);
  for (;;) {
    // Before the first byte only the total time-out runs; after it the interval one too.
    const auto left =
        got > 0 ? std::min(total.Remaining(), interval.Remaining()) : total.Remaining();
    pollfd p{fd_, POLLIN, 0};
    const timespec ts = Deadline::ToTimespec(left);
    const int w = ::ppoll(&p, 1, &ts, nullptr);
    if (w < 0) {
      if (errno == EINTR) continue;
      return got > 0 ? static_cast<long>(got) : -1;
    }
    if (w == 0) return static_cast<long>(got);
    if (p.revents & POLLIN) {
      const ssize_t r = ::read(fd_, bytes + got, length - got);
      if (r > 0) {
        got += static_cast<std::size_t>(r);
        if (got == length) return static_cast<long>(got);
        interval.Extend(kReadIntervalTimeout);
        GatherPause(length - got, total);
        continue;
      }
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (r == 0 || IsHangUpError(errno)) hungUp_ = true;
    }
    if (p.revents & POLLHUP) hungUp_ = true;
    // Hang-up, error, or a read that found the peer gone.
    return got > 0 ? static_cast<long>(got) : -1;
  }
}

void SerialPort::DiscardInput() {
  ::tcflush(fd_, TCIFLUSH);
}

}  // namespace kestro
