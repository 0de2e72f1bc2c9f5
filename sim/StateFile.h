#pragma once
// The sign's memory across restarts: a small JSON file in the data folder. Its name is longer
// than any name the sign's list can hold, so it never shows up as a data file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sim/SignState.h"

namespace kestro {

inline constexpr const char* kStateFileName = "sign-state.json";

// Ours is well under a kilobyte and one level deep; anything far beyond is not ours, and is
// refused before it can keep the parser busy.
inline constexpr std::uintmax_t kMaxStateFileSize = 64 * 1024;
inline constexpr int kMaxStateDepth = 8;

// The state kept in folder, a fresh sign when there is no state file yet, nothing (with one
// line in error) when the file is not a regular file, cannot be read, is too large or too
// deeply nested, is damaged or is not this simulator's.
std::optional<SignState> LoadSignState(const std::filesystem::path& folder, std::string& error);

// The state held in text, the contents of a state file; nothing (with the reason in error, no
// file name) when it is not a state file of this simulator.
std::optional<SignState> ParseSignState(std::string_view text, std::string& error);

// The text SaveSignState writes.
std::string SignStateText(const SignState& state);

// Writes the state file whole (temporary file, then rename). False with error on failure.
bool SaveSignState(const std::filesystem::path& folder, const SignState& state, std::string& error);

}  // namespace kestro
