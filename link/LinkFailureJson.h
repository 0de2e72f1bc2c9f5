#pragma once
// A link failure for scripts, in every --json output and the fleet's results:
// {"code": 66, "text": "Error 0X42", "meaning": "..."}, with "status": 5 when the sign refused.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "link/LinkResult.h"

namespace kestro {

nlohmann::ordered_json LinkFailureJson(LinkResult result,
                                       std::optional<std::uint8_t> status = std::nullopt);

}  // namespace kestro
