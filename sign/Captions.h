#pragma once
// The captions of the tool's message boxes after a procedure, exactly as it always wrote them:
// "Echo" over a report, and over a failure the warning caption, spelt "Waring" as the tool
// always spelt it. The pages show them as captions; kestro's JSON names them.

namespace kestro {

inline constexpr const char* kEchoCaption = "Echo";
inline constexpr const char* kWarningCaption = "Waring";

}  // namespace kestro
