#include "link/SerialPort.h"

#include <windows.h>

#include "link/windows/WinText.h"

// The Win32 twin of the termios port: the same settings through a DCB, and the read and write
// time-outs of SerialIo as the port's own COMMTIMEOUTS, so ReadFile and WriteFile keep them.

namespace kestro {
namespace {

HANDLE PortHandle(int fd) {
  return IntToHandle<HANDLE>(fd);
}

// "COM7" is opened as "\\.\COM7" (COM10 and above need it); "\\.\COM12" as it is.
std::wstring DeviceName(const std::string& path) {
  const std::wstring wide = Utf16Of(path);
  return wide.starts_with(L"\\\\") ? wide : L"\\\\.\\" + wide;
}

std::string OpenFailureText(DWORD error) {
  std::string text = SystemErrorText(error);
  // A COM port opens for one program at a time: a refusal almost always means another has it.
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
    text += " (is another program using the port?)";
  }
  return text;
}

}  // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& path, std::string* reason) {
  // No sharing: the port is this program's alone while it is open.
  const HANDLE handle = ::CreateFileW(DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (reason) *reason = OpenFailureText(::GetLastError());
    return nullptr;
  }
  std::unique_ptr<SerialPort> port(new SerialPort(HandleToInt(handle), path));
  if (::GetFileType(handle) != FILE_TYPE_CHAR) {
    if (reason) *reason = "not a serial device";
    return nullptr;
  }
  if (!port->Configure(reason)) return nullptr;
  return port;
}

bool SerialPort::Configure(std::string* reason) {
  const HANDLE handle = PortHandle(fd_);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(handle, &dcb)) {
    if (reason) *reason = "not a serial device (" + SystemErrorText(::GetLastError()) + ")";
    return false;
  }
  dcb.BaudRate = kSerialBaud;
  dcb.ByteSize = 8;
  dcb.Parity = EVENPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fAbortOnError = FALSE;
  if (!::SetCommState(handle, &dcb)) {
    // A pseudo-terminal that wine maps to a COM port refuses parity: keep the rest, as on Linux.
    dcb.Parity = NOPARITY;
    dcb.fParity = FALSE;
    if (!::SetCommState(handle, &dcb)) {
      if (reason) *reason = SystemErrorText(::GetLastError());
      return false;
    }
  }
  DCB set{};
  set.DCBlength = sizeof set;
  if (::GetCommState(handle, &set)) {
    hasParity_ = set.Parity == EVENPARITY;
    if (set.BaudRate != static_cast<DWORD>(kSerialBaud) || set.ByteSize != 8 ||
        set.StopBits != ONESTOPBIT || set.fOutX || set.fInX) {
      if (reason) *reason = "the port does not take 57600 baud 8E1 raw";
      return false;
    }
  }
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = static_cast<DWORD>(kReadIntervalTimeout.count());
  timeouts.ReadTotalTimeoutMultiplier = static_cast<DWORD>(kReadTotalPerByte.count());
  timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(kReadTotalConstant.count());
  timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(kWriteTotalPerByte.count());
  timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(kWriteTotalConstant.count());
  if (!::SetCommTimeouts(handle, &timeouts)) {
    if (reason) *reason = SystemErrorText(::GetLastError());
    return false;
  }
  ::PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
  return true;
}

SerialPort::~SerialPort() {
  if (fd_ != -1) ::CloseHandle(PortHandle(fd_));
}

long SerialPort::Write(const std::uint8_t* bytes, std::size_t length) {
  DWORD written = 0;
  if (!::WriteFile(PortHandle(fd_), bytes, static_cast<DWORD>(length), &written, nullptr)) {
    // An unplugged adapter fails every call from then on.
    hungUp_ = true;
    return written > 0 ? static_cast<long>(written) : -1;
  }
  return static_cast<long>(written);
}

long SerialPort::Read(std::uint8_t* bytes, std::size_t length) {
  if (length == 0) return 0;
  DWORD got = 0;
  if (!::ReadFile(PortHandle(fd_), bytes, static_cast<DWORD>(length), &got, nullptr)) {
    hungUp_ = true;
    return got > 0 ? static_cast<long>(got) : -1;
  }
  return static_cast<long>(got);
}

void SerialPort::DiscardInput() {
  ::PurgeComm(PortHandle(fd_), PURGE_RXCLEAR | PURGE_RXABORT);
}

}  // namespace kestro
