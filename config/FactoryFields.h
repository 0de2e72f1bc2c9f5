#pragma once
// The factory block's named fields as the system shows them: a key for scripts (the accessor's
// name), the display name ("Devict Type", sic) and the group it belongs to ("Display" for the
// first four, "Photosensitive" for the two photosensor levels; the radar type stands alone).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "config/FactoryBlock.h"
#include "config/ValueNames.h"

namespace kestro {

inline constexpr std::string_view kFactoryDisplayGroup = "Display";
inline constexpr std::string_view kFactoryPhotoGroup = "Photosensitive";

struct FactoryField {
  std::string_view key;    // "deviceType"
  std::string_view label;  // "Devict Type"
  std::string_view group;  // "" for a field in no group
  std::uint16_t (*value)(const FactoryBlock&);
  std::optional<NamedField> names;  // where the system names the values
};

// The fields in block order.
std::span<const FactoryField> FactoryFields();

}  // namespace kestro
