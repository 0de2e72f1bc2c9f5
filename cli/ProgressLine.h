#pragma once
// The download's progress line on a terminal, fitted to its width: a line that wraps leaves a
// trail of half lines behind every "\r".

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestro::cli {

struct ProgressLine {
  std::string file;  // the local name, UTF-8
  int percent = 0;
  std::uint64_t bytesPerSecond = 0;
  std::size_t filesLeft = 0;
};

// "DAT00001.CSV  42%  14468 bytes/s  2 files left" in at most width columns (one column per
// character). What matters least goes first: the files left, then the rate; then the name loses
// its middle to "~", keeping its start and its extension. The name and the percent always stay.
std::string FitProgressLine(const ProgressLine& line, std::size_t width);

}  // namespace kestro::cli
