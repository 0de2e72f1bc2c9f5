/*
 * Makes predictable file contents and names for a test and reads back what reached the disk, byte
 * for byte.
 */
#include "tests/support/FileContent.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace kestro::test {

Bytes ContentPattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The i / 97 term breaks the 256-byte cycle that i * 31 alone would have: with seed 1, byte 0
    // is 1 and byte 256 is 3 (1 + 7936 + 2, modulo 256).
    bytes[i] = static_cast<std::uint8_t>(seed + i * 31 + i / 97);
  }
  return bytes;
}

std::string DataFileName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "DAT%05d.CSV", number);
  return name;
}

Bytes ReadLocalFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadLocalText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kestro::test
