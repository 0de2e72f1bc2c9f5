/*
 * Loads and saves the sign's state as a JSON object in one file of the given folder. Loading
 * checks the file's kind and size, then the nesting depth, then the JSON, then each field, and
 * stops at the first failure with a one-line reason. Blocks are stored as hex text and the other
 * fields as whole numbers. SignStateText and ParseSignState must agree on the keys: a field added
 * to one but not the other is either lost or makes saved files unreadable.
 */
#include "sim/StateFile.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "config/JsonNesting.h"
#include "link/SafeWrite.h"

namespace kestro {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Accepts only hex text that decodes to exactly N bytes; a factory block of 21 or 23 bytes is
// refused. The block is written only after that check, so a failure leaves it untouched.
template <std::size_t N>
bool BlockFromHex(const json& j, const char* key, std::array<std::uint8_t, N>& block) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  Bytes bytes;
  if (!ParseHex(it->get<std::string>(), bytes) || bytes.size() != N) return false;
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return true;
}

template <std::size_t N>
std::string BlockHex(const std::array<std::uint8_t, N>& block) {
  return ToHex(block.data(), N);
}

// A whole number that fits T; a fraction, a text or a number out of range does not.
template <typename T>
bool NumberField(const json& j, const char* key, T& out) {
  const auto it = j.find(key);
  if (it == j.end()) return false;
  // The unsigned case must come first, because is_number_integer is also true for unsigned
  // numbers. The parser stores non-negative whole numbers as unsigned, so values above the signed
  // 64-bit range are compared correctly here.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    // For an 8-bit field such as recordMode, 255 passes and 256 is refused, where a plain cast
    // would turn it into 0.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(value);
    return true;
  }
  if (it->is_number_integer()) {
    const auto value = it->get<std::int64_t>();
    // Negative numbers arrive here. For an unsigned T the minimum is 0, so -1 is refused, while a
    // clockOffset of -3600 passes.
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return false;
    // The sign is tested before the cast, since a negative value cast to unsigned would become
    // huge and look out of range.
    if (value > 0 && static_cast<std::uint64_t>(value) >
                         static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
      return false;
    }
    out = static_cast<T>(value);
    return true;
  }
  return false;
}

// Errors go out as one line whatever the file held.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

std::optional<SignState> ParseSignState(std::string_view text, std::string& error) {
  // The depth is measured on the raw text, so a text nested too deeply never reaches the parser.
  if (JsonNestingDepth(text) > kMaxStateDepth) {
    error = "nested deeper than " + std::to_string(kMaxStateDepth) +
            " levels: not a state file of kestro-sim";
    return std::nullopt;
  }
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    error = OneLine(std::string("damaged state file (") + e.what() + ")");
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "not a state file of kestro-sim (no JSON object)";
    return std::nullopt;
  }
  // Filled field by field but returned only when complete, so a caller never gets a half-read
  // state. Keys that are not asked for are ignored.
  SignState state;
  const auto missing = [&](const char* key) {
    error = std::string("not a state file of kestro-sim (\"") + key +
            "\" is missing, of the wrong kind or out of range)";
    return std::nullopt;
  };
  if (!BlockFromHex(j, "factory", state.factory)) return missing("factory");
  if (!BlockFromHex(j, "work", state.work)) return missing("work");
  if (!BlockFromHex(j, "radar", state.radar)) return missing("radar");
  if (!NumberField(j, "clockOffset", state.clockOffset)) return missing("clockOffset");
  if (!NumberField(j, "nearDistance", state.nearDistance)) return missing("nearDistance");
  if (!NumberField(j, "farDistance", state.farDistance)) return missing("farDistance");
  if (!NumberField(j, "recordMode", state.recordMode)) return missing("recordMode");
  if (!NumberField(j, "targetType", state.targetType)) return missing("targetType");
  if (!NumberField(j, "displayTests", state.displayTests)) return missing("displayTests");
  return state;
}

std::optional<SignState> LoadSignState(const fs::path& folder, std::string& error) {
  const auto path = folder / kStateFileName;
  const auto fail = [&](const std::string& why) {
    error = path.string() + ": " + why;
    return std::nullopt;
  };
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // A missing file means a new sign, not an error. This test must precede the one on ec, which may
  // be set for a missing file too. Other failures are reported and do not fall back to a fresh
  // state, so a damaged file is not mistaken for a new sign.
  if (status.type() == fs::file_type::not_found) return FreshSignState();
  if (ec) return fail(OneLine(ec.message()));
  // Refuses folders, pipes and devices, whose size means nothing and whose reading might block.
  if (!fs::is_regular_file(status)) return fail("not a regular file");
  const auto size = fs::file_size(path, ec);
  if (ec) return fail(OneLine(ec.message()));
  if (size > kMaxStateFileSize) {
    return fail("larger than " + std::to_string(kMaxStateFileSize / 1024) +
                " KiB: not a state file of kestro-sim");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be read");
  // Read no more than the limit even if the file grew since it was measured.
  std::string text(kMaxStateFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read with the eof and fail bits set, which is the
  // normal case; only bad means a real read error.
  if (in.bad()) return fail("cannot be read");
  text.resize(static_cast<std::size_t>(in.gcount()));
  // The buffer is one byte longer than the limit, so a full buffer shows that the file is too
  // large.
  if (text.size() > kMaxStateFileSize) {
    return fail("larger than " + std::to_string(kMaxStateFileSize / 1024) +
                " KiB: not a state file of kestro-sim");
  }
  std::string why;
  auto state = ParseSignState(text, why);
  if (!state) return fail(why);
  return state;
}

// The 8-bit fields are written as numbers, not characters: a targetType of 'F' is stored as 70,
// which NumberField reads back.
std::string SignStateText(const SignState& state) {
  const json j = {
      {"factory", BlockHex(state.factory)}, {"work", BlockHex(state.work)},
      {"radar", BlockHex(state.radar)},     {"clockOffset", state.clockOffset},
      {"nearDistance", state.nearDistance}, {"farDistance", state.farDistance},
      {"recordMode", state.recordMode},     {"targetType", state.targetType},
      {"displayTests", state.displayTests},
  };
  return j.dump(2) + '\n';
}

bool SaveSignState(const fs::path& folder, const SignState& state, std::string& error) {
  const auto path = folder / kStateFileName;
  FileWriteError failure;
  if (!WriteFileSafely(path, SignStateText(state), ExistingFile::kReplace, failure)) {
    error = "cannot write " + path.string() + ": " + failure.reason;
    return false;
  }
  return true;
}

}  // namespace kestro
