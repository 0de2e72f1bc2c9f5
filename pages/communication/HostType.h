#pragma once
// Which link the Communication page uses; the value is also what the settings file stores
// under "Type".

#include <cstdint>

namespace kestro {

enum class HostType : std::int32_t { BlueTooth = 1, Rs232 = 2, NetWork = 3 };

}  // namespace kestro
