#include "report/DownloadRecords.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "config/FactoryBlock.h"
#include "config/FactoryFields.h"
#include "config/ValueNames.h"
#include "link/Bytes.h"

namespace kestro {
namespace {

// "kestro-download-20261217T025901Z.json" -> "2026-12-17 02:59:01 UTC"; the name otherwise.
std::string TimeOfName(const std::string& name) {
  constexpr std::size_t kAt = sizeof("kestro-download-") - 1;
  if (name.size() < kAt + 16 || name[kAt + 8] != 'T' || name[kAt + 15] != 'Z') return {};
  const std::string stamp = name.substr(kAt, 16);
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2) + " UTC";
}

// "Led Panel, Two Color, Max Range 99 (Max 99), Radar Type 2 ...": each field as the system
// names it.
std::string SignText(const FactoryBlock& block) {
  std::string text;
  for (const FactoryField& field : FactoryFields()) {
    const int value = field.value(block);
    std::string item = std::string(field.label) + " " + std::to_string(value);
    if (field.names) {
      if (const auto name = ValueNameOf(*field.names, value))
        item += " (" + std::string(*name) + ")";
    }
    text += (text.empty() ? "" : ", ") + item;
  }
  return text;
}

void ReadFactory(const nlohmann::json& factory, DownloadRecordNote& note) {
  if (factory.is_null()) return;
  const auto hex = factory.is_object() ? factory.find("hex") : factory.end();
  Bytes bytes;
  if (hex == factory.end() || !hex->is_string() ||
      !ParseHex(hex->get_ref<const std::string&>(), bytes) ||
      bytes.size() != static_cast<std::size_t>(FactoryBlock::kSize)) {
    note.problem = "its factory block is not 22 bytes in hex";
    return;
  }
  FactoryBlock block;
  std::copy(bytes.begin(), bytes.end(), block.bytes.begin());
  note.sign = SignText(block);
  note.factoryHex = ToHex(bytes);
}

}  // namespace

std::string ClockDifferenceText(double seconds) {
  char text[96];
  const double rounded = std::round(seconds);
  if (rounded == 0) return "0 s, in step with the computer's";
  std::snprintf(text, sizeof text, "%+.0f s, the sign's clock %s the computer's", rounded,
                rounded > 0 ? "ahead of" : "behind");
  return text;
}

DownloadRecordNote ReadDownloadRecordText(const std::string& name, std::string_view text) {
  DownloadRecordNote note;
  note.file = name;
  note.time = TimeOfName(name);
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    note.problem = "not a JSON object";
    return note;
  }
  if (const auto factory = json.find("factory"); factory != json.end()) ReadFactory(*factory, note);
  if (const auto clock = json.find("clockDifferenceSeconds");
      clock != json.end() && clock->is_number()) {
    note.clockDifferenceSeconds = clock->get<double>();
  }
  return note;
}

DownloadRecordNote ReadDownloadRecord(const std::filesystem::path& path) {
  std::error_code ec;
  const std::string name = path.filename().string();
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || size > kMaxRecordBytes || !in) {
    DownloadRecordNote note;
    note.file = name;
    note.time = TimeOfName(name);
    note.problem = ec || !in ? "cannot be read" : "larger than a record";
    return note;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ReadDownloadRecordText(name, text.str());
}

}  // namespace kestro
