#pragma once
// Runs a program to its end and captures what it printed.

#include <string>
#include <vector>

namespace kestro::test {

struct ProgramRun {
  int exitCode = -1;  // -1 when it could not be run or was killed
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args);

}  // namespace kestro::test
