#include "sim/SignLog.h"

#include "link/CommandPayload.h"

namespace kestro {

SignLog::~SignLog() {
  if (file_) std::fclose(file_);
}

bool SignLog::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void SignLog::Line(const std::string& text) {
  if (!file_) return;
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
  // Flushed at once: a test reads the line as soon as the reply has reached it.
  std::fflush(file_);
}

void SignLog::Bytes(const std::string& tag, const std::string& command,
                    const kestro::Bytes& bytes) {
  Line(tag + " " + command + " " + ToHex(bytes));
}

std::string CommandName(const kestro::Bytes& payload) {
  if (payload.size() < kPayloadHeaderSize) return "?";
  std::string name;
  for (std::size_t i = 3; i < 7 && payload[i] != 0; ++i) {
    const char c = static_cast<char>(payload[i]);
    name += (c > 0x20 && c < 0x7F) ? c : '?';
  }
  return name.empty() ? "?" : name;
}

}  // namespace kestro
