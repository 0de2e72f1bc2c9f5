// The three configuration blocks as the sign may send them, any bytes at all, through their
// field views and kestro's text and JSON renderings. The renderings must have the same shape
// whatever the values (same lines, same keys), valid UTF-8 JSON, and bytes that read back.
// Input: the factory block's 22 bytes, the work block's 82, the radar block's 10 (zero-padded).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BlockText.h"
#include "fuzz/FuzzCheck.h"
#include "link/Bytes.h"
#include "sign/BlockJson.h"

using kestro::fuzz::Check;

namespace {

using namespace kestro;
using Json = nlohmann::ordered_json;

template <typename Block>
Block BlockAt(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  Block block;
  for (std::size_t i = 0; i < block.bytes.size() && at < size; ++i) block.bytes[i] = data[at++];
  return block;
}

std::size_t Lines(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

// The hex of the "bytes" lines, read back.
Bytes HexOfText(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::string hex;
  bool inBytes = false;
  while (std::getline(in, line)) {
    if (line.rfind("  bytes", 0) == 0) inBytes = true;
    if (inBytes) hex += line.substr(2 + 18) + " ";
  }
  Bytes bytes;
  Check(ParseHex(hex, bytes));
  return bytes;
}

template <typename Block>
void CheckBlock(const Block& block) {
  // The shape of an all-zero block, taken once.
  static const std::string zeroText = [] {
    std::ostringstream out;
    cli::PrintBlock(out, Block{});
    return out.str();
  }();
  std::ostringstream text;
  cli::PrintBlock(text, block);
  Check(Lines(text.str()) == Lines(zeroText));
  Check(!text.str().empty() && text.str().back() == '\n');
  Check(HexOfText(text.str()) == Bytes(block.bytes.begin(), block.bytes.end()));

  const Json json = BlockJson(block);
  const std::string dumped = json.dump();  // throws on a text that is not UTF-8
  Check(Json::parse(dumped) == json);
  Bytes hex;
  Check(ParseHex(json.at("hex").get<std::string>(), hex));
  Check(hex == Bytes(block.bytes.begin(), block.bytes.end()));
  // The same fields whatever the values; only the "<field>Name" keys come and go.
  static const auto fields = [](const Json& j) {
    std::vector<std::string> keys;
    for (const auto& [key, unused] : j.items()) {
      if (key.size() < 4 || key.compare(key.size() - 4, 4, "Name") != 0) keys.push_back(key);
    }
    return keys;
  };
  static const std::vector<std::string> zeroFields = fields(BlockJson(Block{}));
  Check(fields(json) == zeroFields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  const auto factory = BlockAt<FactoryBlock>(data, size, at);
  const auto work = BlockAt<WorkBlock>(data, size, at);
  const auto radar = BlockAt<RadarBlock>(data, size, at);
  CheckBlock(factory);
  CheckBlock(work);
  CheckBlock(radar);
  return 0;
}
