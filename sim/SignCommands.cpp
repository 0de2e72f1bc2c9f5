/*
 * Keeps the fixed command table and finds its rows by name or by position. The rows are static, so
 * the pointers and references handed out stay valid for the whole run. The count is taken from the
 * array itself and follows when a row is added.
 */
#include "sim/SignCommands.h"

#include "link/CommandPayload.h"

namespace kestro {
namespace {

constexpr SignCommand kCommands[] = {
    {"RF", kKindSetting, 0, 25},         {"RW", kKindSetting, 0, 85},
    {"RR", kKindSetting, 0, 13},         {"WBS", kKindSetting, 35, 3},
    {"WBD", kKindSetting, 8, 3},         {"WBB", kKindSetting, 2, 3},
    {"WBM", kKindSetting, 6, 3},         {"RBT", kKindSetting, 0, 10},
    {"WBT", kKindSetting, 7, 3},         {"WAC", kKindSetting, 1, 3},
    {"WAL", kKindSetting, 1, 3},         {"WAR", kKindSetting, 1, 3},
    {"WAD", kKindSetting, 4, 3},         {"OTD", kKindSetting, 0, 3},
    {"OTP", kKindSetting, 0, 5},         {"WrR", kKindSetting, 1, 3},
    {"WrT", kKindSetting, 1, 3},         {"WrH", kKindSetting, 1, 3},
    {"WrS", kKindSetting, 1, 3},         {"WrD", kKindSetting, 1, 3},
    {"WrV", kKindSetting, 1, 3},         {"FLA", kKindFile, 1, 7},
    {"FR", kKindFile, kVariableData, 0}, {"FD", kKindFile, kVariableData, 3},
};

}  // namespace

// Compares whole names, case included: "RR" and "WrR" are different commands.
const SignCommand* FindSignCommand(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::size_t SignCommandCount() {
  return std::size(kCommands);
}

// The index is not checked; it must be below SignCommandCount().
const SignCommand& SignCommandAt(std::size_t index) {
  return kCommands[index];
}

}  // namespace kestro
