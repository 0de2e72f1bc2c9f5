/*
 * Puts "-" and the number before a name's last extension: "a.tar.gz" with 2 becomes "a.tar-2.gz";
 * 0 returns the name unchanged.
 */
#include "sign/DownloadFolder.h"

namespace kestro {

std::string NumberedName(const std::string& name, int number) {
  if (number == 0) return name;
  const std::string suffix = "-" + std::to_string(number);
  const auto dot = name.rfind('.');
  // A leading dot starts no extension: ".cfg" with 1 becomes ".cfg-1".
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace kestro
