#pragma once
// What the Advanced Setup page tells the user about its distance input, as the tool always
// said it.

namespace kestro {

// Near has more than 2 characters or far more than 4.
inline constexpr const char* kDistanceTooLongText = "TOO lONG,Please Check Input!";
// Near is not smaller than far.
inline constexpr const char* kDistanceOrderText = "Input Error,Please Check!";

}  // namespace kestro
