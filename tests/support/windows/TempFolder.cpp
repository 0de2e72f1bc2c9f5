/*
 * Gives a test a folder of its own on Windows: random names are tried until one can be created,
 * and the destructor deletes the tree.
 */
#include "tests/support/TempFolder.h"

#include <windows.h>

#include <fstream>
#include <random>
#include <system_error>

namespace kestro::test {

TempFolder::TempFolder(std::string_view prefix) {
  std::random_device random;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        temp / (std::string(prefix) + "-" + std::to_string(random() % 1000000));
    // Creation fails for a name that exists, so an existing folder is not taken over; after 100
    // failures path_ stays empty.
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) path_ = candidate;
  }
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing from the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(std::string_view name, std::string_view text) const {
  std::ofstream(path_ / name, std::ios::binary) << text;
}

}  // namespace kestro::test
