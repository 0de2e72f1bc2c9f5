/*
 * Compares two factory blocks through the shared field table and writes a line for each field of
 * kKindFields whose values differ.
 */
#include "config/SignKind.h"

#include "config/FactoryFields.h"

namespace kestro {
namespace {

// Each entry must equal a FactoryField key letter for letter, or that field is never compared.
constexpr std::string_view kKindFields[] = {"deviceType", "deviceColor", "maxRange", "radarType"};

// The number leads, so a value without a name still shows, as a bare number.
std::string ValueText(const FactoryField& field, int value) {
  std::string text = std::to_string(value);
  if (field.names) {
    if (const auto name = ValueNameOf(*field.names, value)) text += " (" + std::string(*name) + ")";
  }
  return text;
}

}  // namespace

std::vector<std::string> SignKindDifferences(const FactoryBlock& sign, const FactoryBlock& file) {
  std::vector<std::string> lines;
  for (const FactoryField& field : FactoryFields()) {
    bool kind = false;
    for (std::string_view key : kKindFields) kind = kind || key == field.key;
    const int held = field.value(sign);
    const int wanted = field.value(file);
    if (!kind || held == wanted) continue;
    lines.push_back(std::string(field.key) + ": the sign " + ValueText(field, held) +
                    ", the file " + ValueText(field, wanted));
  }
  return lines;
}

}  // namespace kestro
