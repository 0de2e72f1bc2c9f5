#pragma once
// Requests as the tool builds them, for the end-to-end tests of kestro-sim.

#include <gtest/gtest.h>

#include <string>

#include "link/Bytes.h"
#include "link/CMyConnect.h"
#include "link/CommandPayload.h"

namespace kestro::test {

// One request of the tool's command table with well-formed data and its expected reply length.
struct ToolRequest {
  std::string command;
  Bytes payload;
  std::int32_t n;
};

inline Bytes HexBytes(const char* text) {
  Bytes bytes;
  EXPECT_TRUE(ParseHex(text, bytes)) << text;
  return bytes;
}

inline Bytes FileRead(const std::string& name, std::uint32_t offset, std::uint16_t count) {
  Bytes data(name.begin(), name.end());
  data.resize(name.size() + 6);
  WriteLe32(data.data() + name.size(), offset);
  WriteLe16(data.data() + name.size() + 4, count);
  return MakeCommandPayload("FR", data, kKindFile, static_cast<std::uint16_t>(name.size()));
}

inline Bytes FileDelete(const std::string& name) {
  return MakeCommandPayload("FD", Bytes(name.begin(), name.end()), kKindFile);
}

// Every command of the tool's table; "FR" and "FD" work on the demo file DAT00001.CSV.
inline std::vector<ToolRequest> ToolCommandTable() {
  auto setting = [](const char* command, const char* data, std::int32_t n) {
    return ToolRequest{command, MakeCommandPayload(command, HexBytes(data)), n};
  };
  return {
      setting("RF", "", 25),
      setting("RW", "", 85),
      setting("RR", "", 13),
      {"WBS", MakeCommandPayload("WBS", Bytes(35, 0)), 3},
      setting("WBD", "00 01 01 01 01 01 00 00", 3),
      setting("WBB", "01 55", 3),
      setting("WBM", "02 0F 01 04 00 31", 3),
      setting("RBT", "", 10),
      setting("WBT", "07 E8 03 0F 0E 05 09", 3),
      setting("WAC", "A5", 3),
      setting("WAL", "01", 3),
      setting("WAR", "01", 3),
      setting("WAD", "00 05 00 78", 3),
      setting("OTD", "", 3),
      setting("OTP", "", 5),
      setting("WrR", "08", 3),
      setting("WrT", "46", 3),
      setting("WrH", "19", 3),
      setting("WrS", "4B", 3),
      setting("WrD", "4F", 3),
      setting("WrV", "19", 3),
      {"FLA", MakeCommandPayload("FLA", HexBytes("2F"), kKindFile), 7},
      {"FR", FileRead("DAT00001.CSV", 0, 100), 103},
      {"FD", FileDelete("DAT00001.CSV"), 3},
  };
}

// Transact into a fresh 600-byte reply buffer.
inline LinkResult Transact(CMyConnect& link, const Bytes& payload, std::int32_t n, Bytes& reply) {
  reply.assign(600, 0);
  return link.Transact(payload.data(), static_cast<std::int32_t>(payload.size()), reply.data(), n);
}

}  // namespace kestro::test
