#pragma once
// The commands the sign understands: the kind byte each must carry, its data length and the
// length of its reply (the n of the ReplyFrame; 0 where it depends on the request).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestro {

inline constexpr int kVariableData = -1;

struct SignCommand {
  std::string_view name;
  std::uint8_t kind;
  int dataLength;           // kVariableData for "FR" and "FD" (a file name)
  std::size_t replyLength;  // 0 for "FR": the stretch plus 3
};

// Nothing for a command the sign does not know.
const SignCommand* FindSignCommand(std::string_view name);

// Every command, in the order of the tool's command table.
std::size_t SignCommandCount();
const SignCommand& SignCommandAt(std::size_t index);

}  // namespace kestro
