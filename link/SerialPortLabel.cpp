/*
 * Adds the dash only before a description, so no label trails one.
 */
#include "link/SerialPortEntry.h"

namespace kestro {

std::string SerialPortLabel(const SerialPortEntry& entry) {
  return entry.description.empty() ? entry.path : entry.path + " \u2014 " + entry.description;
}

}  // namespace kestro
