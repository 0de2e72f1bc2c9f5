#pragma once
// What kestro's exit status means to a script; a fleet's results carry each sign's.

namespace kestro {

inline constexpr int kExitOk = 0;
inline constexpr int kExitLinkFailure = 1;  // the sign did not answer as expected
inline constexpr int kExitUsage = 2;  // bad arguments, or a port or host that cannot be opened
// Checked and found different: config diff's sign differs from the file, verify's folder from
// its records.
inline constexpr int kExitDiffers = 3;

}  // namespace kestro
