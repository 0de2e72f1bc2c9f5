// The settings file's reader on any text at all: it refuses with one line or gives settings that
// write back to a file that reads as the same settings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/SettingEntries.h"
#include "config/SettingsFile.h"
#include "fuzz/FuzzCheck.h"

using kestro::fuzz::Check;

namespace {

using namespace kestro;

std::string Texts(const SignSettings& settings) {
  std::string texts;
  for (const SettingEntry& entry : SettingEntries(settings))
    texts += entry.key + "=" + entry.text + "\n";
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto file = ParseSettingsFile(text, error);
  if (!file) {
    Check(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  Check(error.empty());
  const std::string written = SettingsFileText(*file);
  const auto again = ParseSettingsFile(written, error);
  Check(again.has_value());
  Check(again->saved == file->saved && again->link == file->link);
  Check(again->factory.bytes == file->factory.bytes);
  Check(Texts(again->settings) == Texts(file->settings));
  Check(SettingsFileText(*again) == written);
  return 0;
}
