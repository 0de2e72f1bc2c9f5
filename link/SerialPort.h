#pragma once
// A serial device on termios, with the port settings the Communication page gives the line:
// 57600 baud, 8 data bits, even parity, 1 stop bit, raw, DTR raised, and the read and write
// time-outs that the serial link's schedule assumes.

#include <chrono>
#include <memory>
#include <string>

#include "link/SerialIo.h"

namespace kestro {

inline constexpr int kSerialBaud = 57600;
inline constexpr int kSerialBitsPerByte = 11;  // 8E1: start, 8 data, parity, stop
// Read time-outs: 3 ms after the last byte, or 1 ms per requested byte plus 50 ms in all.
inline constexpr std::chrono::milliseconds kReadIntervalTimeout{3};
inline constexpr std::chrono::milliseconds kReadTotalPerByte{1};
inline constexpr std::chrono::milliseconds kReadTotalConstant{50};
// Write time-out: 2 ms per byte plus 100 ms.
inline constexpr std::chrono::milliseconds kWriteTotalPerByte{2};
inline constexpr std::chrono::milliseconds kWriteTotalConstant{100};

class SerialPort final : public SerialIo {
 public:
  // Opens the device for reading and writing, exclusively (TIOCEXCL; root is not kept out), and
  // applies the settings above. A pseudo-terminal refuses parity and DTR; it is opened anyway
  // with what it takes. A real port that does not take 57600 8E1 is refused. Nothing, with
  // reason set (e.g. "No such file or directory"), when the port cannot be opened; a refused
  // permission carries SerialPermissionAdvice (link/SerialPermission.h).
  static std::unique_ptr<SerialPort> Open(const std::string& path, std::string* reason = nullptr);

  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Write: loops over partial writes until all is written or the write time-out passes;
  // returns what was written by then (-1 when nothing could be written because of an error).
  long Write(const std::uint8_t* bytes, std::size_t length) override;
  // Read: the time-out semantics of SerialIo. -1 when the peer has hung up and nothing came.
  long Read(std::uint8_t* bytes, std::size_t length) override;
  void DiscardInput() override;
  bool HungUp() const override { return hungUp_; }

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Whether the line really carries even parity (a pseudo-terminal does not).
  bool HasParity() const { return hasParity_; }

 private:
  SerialPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool Configure(std::string* reason);

  int fd_ = -1;
  std::string path_;
  bool hasParity_ = false;
  bool hungUp_ = false;
};

}  // namespace kestro
