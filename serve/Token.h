#pragma once
// The server's token: what a browser or a script shows to be let in. Made fresh at every start
// from the system's random source, or read from a file (never from the command line, where other
// users of the machine can read it). It is compared in constant time and never logged.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::serve {

// 24 random bytes (192 bits) as 48 lower-case hex digits; nothing when the system's source fails.
std::optional<std::string> NewToken();

// The shortest token a file may hold.
inline constexpr std::size_t kMinFileTokenLength = 32;

// The token in path: its first line without blanks around it, at least kMinFileTokenLength
// printable ASCII characters. Nothing, with error set to one line, otherwise.
std::optional<std::string> ReadTokenFile(const std::filesystem::path& path, std::string& error);

// a == b, taking the same time for every a of the same length as b.
bool SameToken(std::string_view given, std::string_view token);

}  // namespace kestro::serve
