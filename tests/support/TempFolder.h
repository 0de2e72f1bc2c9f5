#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Tests write files, settings and simulator data there, never into the user's home.

#include <filesystem>
#include <string>
#include <string_view>

namespace kestro::test {

class TempFolder {
 public:
  // The folder is named PREFIX-XXXXXX; Path() is empty when it could not be made.
  explicit TempFolder(std::string_view prefix = "kestro-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Writes text to a file in the folder (binary, replacing it).
  void Write(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kestro::test
