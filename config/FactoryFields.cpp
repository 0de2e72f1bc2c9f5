/*
 * Holds one constant table that pairs each named field of the factory block with its texts, its
 * group and a function that reads it. The functions capture nothing, so they convert to plain
 * function pointers, and one-byte fields are widened to 16 bits so that all share one signature. A
 * new field needs a row here and a larger array size.
 */
#include "config/FactoryFields.h"

#include <array>

namespace kestro {
namespace {

// The key of each field is its accessor's name, so scripts see the names the code uses.
constexpr std::array<FactoryField, 7> kFields{{
    {"deviceType", "Devict Type", kFactoryDisplayGroup,
     [](const FactoryBlock& b) -> std::uint16_t { return b.deviceType(); }, NamedField::DeviceType},
    {"deviceColor", "Device Color", kFactoryDisplayGroup,
     [](const FactoryBlock& b) -> std::uint16_t { return b.deviceColor(); },
     NamedField::DeviceColor},
    {"maxRange", "Max Range", kFactoryDisplayGroup,
     [](const FactoryBlock& b) -> std::uint16_t { return b.maxRange(); }, NamedField::MaxRange},
    {"symbol", "Symbol", kFactoryDisplayGroup,
     [](const FactoryBlock& b) -> std::uint16_t { return b.symbol(); }, NamedField::Symbol},
    {"radarType", "Radar Type", "",
     [](const FactoryBlock& b) -> std::uint16_t { return b.radarType(); }, std::nullopt},
    {"enviLow", "ENVI Low", kFactoryPhotoGroup,
     [](const FactoryBlock& b) -> std::uint16_t { return b.enviLow(); }, std::nullopt},
    {"enviHigh", "ENVI High", kFactoryPhotoGroup,
     [](const FactoryBlock& b) -> std::uint16_t { return b.enviHigh(); }, std::nullopt},
}};

}  // namespace

// The span points into the constant table, which lasts as long as the program, so callers may keep
// it.
std::span<const FactoryField> FactoryFields() {
  return kFields;
}

}  // namespace kestro
