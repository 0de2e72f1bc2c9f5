#include "tests/support/TempFolder.h"

#include <fstream>
#include <system_error>

// The folder is made where the platform makes temporary folders (TempFolderMake.cpp).
namespace kestro::test {

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(std::string_view name, std::string_view text) const {
  std::ofstream(path_ / name, std::ios::binary) << text;
}

}  // namespace kestro::test
