#include "sim/StateFile.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

namespace kestro {
namespace {

using nlohmann::json;

template <std::size_t N>
bool BlockFromHex(const json& value, std::array<std::uint8_t, N>& block) {
  Bytes bytes;
  if (!value.is_string() || !ParseHex(value.get<std::string>(), bytes) || bytes.size() != N) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return true;
}

template <std::size_t N>
std::string BlockHex(const std::array<std::uint8_t, N>& block) {
  return ToHex(block.data(), N);
}

}  // namespace

std::optional<SignState> LoadSignState(const std::filesystem::path& folder, std::string& error) {
  const auto path = folder / kStateFileName;
  std::ifstream in(path);
  if (!in) return FreshSignState();
  try {
    const json j = json::parse(in);
    SignState state;
    if (!BlockFromHex(j.at("factory"), state.factory) || !BlockFromHex(j.at("work"), state.work) ||
        !BlockFromHex(j.at("radar"), state.radar)) {
      error = path.string() + ": a block has the wrong size or is not hex";
      return std::nullopt;
    }
    state.clockOffset = j.at("clockOffset").get<std::int64_t>();
    state.nearDistance = j.at("nearDistance").get<std::uint16_t>();
    state.farDistance = j.at("farDistance").get<std::uint16_t>();
    state.recordMode = j.at("recordMode").get<std::uint8_t>();
    state.targetType = j.at("targetType").get<std::uint8_t>();
    state.displayTests = j.at("displayTests").get<std::uint32_t>();
    return state;
  } catch (const json::exception& e) {
    error = path.string() + ": damaged state file (" + e.what() + ")";
    return std::nullopt;
  }
}

bool SaveSignState(const std::filesystem::path& folder, const SignState& state,
                   std::string& error) {
  const json j = {
      {"factory", BlockHex(state.factory)}, {"work", BlockHex(state.work)},
      {"radar", BlockHex(state.radar)},     {"clockOffset", state.clockOffset},
      {"nearDistance", state.nearDistance}, {"farDistance", state.farDistance},
      {"recordMode", state.recordMode},     {"targetType", state.targetType},
      {"displayTests", state.displayTests},
  };
  const auto path = folder / kStateFileName;
  const auto temporary = folder / (std::string(kStateFileName) + ".new");
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << j.dump(2) << '\n';
    out.close();
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace kestro
