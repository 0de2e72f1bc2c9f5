#pragma once
// Files for download tests: a content in which a byte out of place, a stretch twice or a stretch
// missing shows, the names the sign gives its data files, and what landed on the disk.
//   sim.Put(DataFileName(1), ContentPattern(1200, 1));
//   EXPECT_EQ(ReadLocalFile(folder / DataFileName(1)), ContentPattern(1200, 1));

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "link/Bytes.h"

namespace kestro::test {

// size bytes from seed on; the steps do not repeat within a stretch or a file of the tests.
Bytes ContentPattern(std::size_t size, std::uint8_t seed);

// "DAT00007.CSV" for 7.
std::string DataFileName(int number);

// The whole file, as bytes or as text; empty when it cannot be read.
Bytes ReadLocalFile(const std::filesystem::path& path);
std::string ReadLocalText(const std::filesystem::path& path);

}  // namespace kestro::test
