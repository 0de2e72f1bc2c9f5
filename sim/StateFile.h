#pragma once
// The sign's memory across restarts: a small JSON file in the data folder. Its name is longer
// than any name the sign's list can hold, so it never shows up as a data file.

#include <filesystem>
#include <optional>
#include <string>

#include "sim/SignState.h"

namespace kestro {

inline constexpr const char* kStateFileName = "sign-state.json";

// The state kept in folder, a fresh sign when there is no state file yet, nothing (with one
// line in error) when the file cannot be read or is damaged.
std::optional<SignState> LoadSignState(const std::filesystem::path& folder, std::string& error);

// Writes the state file whole (temporary file, then rename). False with error on failure.
bool SaveSignState(const std::filesystem::path& folder, const SignState& state, std::string& error);

}  // namespace kestro
