#pragma once
// Small helpers shared by the simulator's pure tests.

#include <gtest/gtest.h>

#include <string_view>

#include "link/Bytes.h"
#include "link/CommandPayload.h"
#include "link/Crc16.h"
#include "sim/Handle.h"
#include "tests/support/HexBytes.h"

namespace kestro {

// A sign with its files and faults, asked one request at a time as the wire would.
class SignUnderTest {
 public:
  SignState state = FreshSignState();
  MemoryFiles files;
  FaultPlan faults;
  SignSeconds now = 1'700'000'000;  // 2023-11-14 22:13:20
  Bytes listFile;

  // The whole reply frame, CRC included (checked here).
  Bytes Ask(std::string_view command, const Bytes& data = {}, std::uint8_t kind = kKindSetting,
            std::optional<std::uint16_t> declared = std::nullopt) {
    const Bytes payload = MakeCommandPayload(command, data, kind, declared);
    return AskPayload(payload);
  }

  Bytes AskPayload(const Bytes& payload) {
    const auto fields = ParseCommandPayload(payload);
    EXPECT_TRUE(fields.has_value());
    if (!fields) return {};
    HandleContext context{files, faults, now, listFile};
    Bytes reply = Handle(state, *fields, context);
    listFile = context.listFile;
    const std::size_t n = reply.size() - 2;
    EXPECT_EQ(ReadLe16(reply.data()), n);
    EXPECT_EQ(Crc16(reply.data(), n), ReadBe16(reply.data() + n)) << ToHex(reply);
    return reply;
  }

  // "FR": the name, then offset and count, the data length counting the name only.
  Bytes ReadFile(const std::string& name, std::uint32_t offset, std::uint16_t count) {
    Bytes data(name.begin(), name.end());
    data.resize(name.size() + 6);
    WriteLe32(data.data() + name.size(), offset);
    WriteLe16(data.data() + name.size() + 4, count);
    return Ask("FR", data, kKindFile, static_cast<std::uint16_t>(name.size()));
  }

  Bytes DeleteFile(const std::string& name) {
    return Ask("FD", Bytes(name.begin(), name.end()), kKindFile);
  }
};

inline std::uint8_t Status(const Bytes& reply) {
  return reply.at(2);
}

// The body of a reply frame: after length and status, before the CRC.
inline Bytes Body(const Bytes& reply) {
  return Bytes(reply.begin() + 3, reply.end() - 2);
}

}  // namespace kestro
