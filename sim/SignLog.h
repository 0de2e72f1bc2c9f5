#pragma once
// The --log file: one line per frame received and per reply sent, so tests can check the exact
// bytes on the wire. Each line begins with its time (UTC, "2026-12-17T02:59:01.123Z"), then the
// fields, separated by one blank:
//   rx CMD HEX...              a frame with a good CRC: magic, payload and CRC (no trailing zeros)
//   rx-bad-crc CMD HEX...      a frame whose CRC did not match (the sign ignores it)
//   tx CMD HEX...              the reply bytes as sent
//   tx CMD+FAULTS HEX...       the same, with the wire faults applied (e.g. "RW+bad-crc")
//   silent CMD                 no reply, by the "silent" fault
//   hello                      the TCP greeting "hello" and its zero byte
//   connect / disconnect       a TCP client came or went
// CMD is the command's letters ("?" when the payload is too short to hold one).

#include <cstdio>
#include <string>

#include "link/Bytes.h"

namespace kestro {

class SignLog {
 public:
  SignLog() = default;
  ~SignLog();
  SignLog(const SignLog&) = delete;
  SignLog& operator=(const SignLog&) = delete;

  // Appends to path; false when it cannot be opened. Without Open the log writes nothing.
  bool Open(const std::string& path);
  // Also show lines on standard output: "connect" and "disconnect" always, with verbose every
  // line. A console nobody reads (a full pipe) loses lines rather than stopping the sign.
  void ShowOnConsole(bool verbose);

  void Line(const std::string& text);
  void Bytes(const std::string& tag, const std::string& command, const kestro::Bytes& bytes);

 private:
  std::FILE* file_ = nullptr;
  bool console_ = false;
  bool verbose_ = false;
};

// The time a log line begins with, for the moment now.
std::string LogTimestamp();

// The command letters of a payload, "?" when it has none.
std::string CommandName(const kestro::Bytes& payload);

}  // namespace kestro
