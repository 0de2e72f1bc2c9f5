/*
 * Makes the temporary folder on Windows by drawing random suffixes from 0 to 999999.
 */
#include <windows.h>

#include <random>

#include "tests/support/TempFolder.h"

namespace kestro::test {

TempFolder::TempFolder(std::string_view prefix) {
  std::random_device random;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        temp / (std::string(prefix) + "-" + std::to_string(random() % 1000000));
    // Only a successful creation sets path_, which ends the loop; a taken name costs one attempt.
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) path_ = candidate;
  }
}

}  // namespace kestro::test
