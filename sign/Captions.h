#pragma once
// The captions of the tool's message boxes after a procedure, exactly as it always wrote them
// ("Waring" included): "Echo" over a report, "Waring" over a failure. The pages show them as
// captions; kestro's JSON names them.

namespace kestro {

inline constexpr const char* kEchoCaption = "Echo";
inline constexpr const char* kWaringCaption = "Waring";

}  // namespace kestro
