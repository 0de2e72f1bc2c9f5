/*
 * Makes, reads and compares the server's token. A token is either made from system random bytes or
 * taken from a file's first line, and SameToken checks what a client gives against it.
 */
#include "serve/Token.h"

#include <cstdint>
#include <fstream>

#include "serve/SystemRandom.h"

namespace kestro::serve {

std::optional<std::string> NewToken() {
  std::uint8_t bytes[24];
  if (!SystemRandomBytes(bytes, sizeof bytes)) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const std::uint8_t byte : bytes) {
    // The high half comes first: 0xA7 becomes "a7".
    token += kHex[byte >> 4];
    token += kHex[byte & 0x0F];
  }
  return token;
}

std::optional<std::string> ReadTokenFile(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "--token-file " + path.string() + ": cannot read it";
    return std::nullopt;
  }
  std::string line(512, '\0');
  in.read(line.data(), static_cast<std::streamsize>(line.size()));
  // A file shorter than the buffer is no error; only the bytes really read are kept.
  line.resize(static_cast<std::size_t>(in.gcount()));
  line = line.substr(0, line.find_first_of("\r\n"));
  const auto first = line.find_first_not_of(" \t");
  const auto last = line.find_last_not_of(" \t");
  // A line of blanks only becomes empty and then fails the length check.
  line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
  bool printable = true;
  // Bytes from 0x80 up fail whether char is signed (they are negative) or not.
  for (const char c : line) printable = printable && c > 0x20 && c < 0x7F;
  if (line.size() < kMinFileTokenLength || !printable) {
    error = "--token-file " + path.string() + ": its first line is not a token of at least " +
            std::to_string(kMinFileTokenLength) + " printable characters without blanks";
    return std::nullopt;
  }
  return line;
}

bool SameToken(std::string_view given, std::string_view token) {
  // Every byte of the token is looked at, whatever the given text; only the length shows.
  unsigned char differ = given.size() == token.size() ? 0 : 1;
  for (std::size_t i = 0; i < token.size(); ++i) {
    // Past the end of given a zero stands in, so the loop's length depends on the token alone.
    const char g = i < given.size() ? given[i] : '\0';
    differ |= static_cast<unsigned char>(g ^ token[i]);
  }
  return differ == 0;
}

}  // namespace kestro::serve
