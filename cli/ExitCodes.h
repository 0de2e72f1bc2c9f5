#pragma once
// What kestro's exit status means to a script.

namespace kestro::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitLinkFailure = 1;  // the sign did not answer as expected
inline constexpr int kExitUsage = 2;    // bad arguments, or a port or host that cannot be opened
inline constexpr int kExitDiffers = 3;  // kestro config diff: the sign differs from the file

}  // namespace kestro::cli
