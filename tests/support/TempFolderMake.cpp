/*
 * Makes the temporary folder through POSIX mkdtemp.
 */
#include <stdlib.h>

#include "tests/support/TempFolder.h"

namespace kestro::test {

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in pattern itself, which then holds the real name.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

}  // namespace kestro::test
