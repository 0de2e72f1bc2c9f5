#pragma once
// The texts the Communication page shows, exactly as the tool always showed them ("Waring"
// included).

namespace kestro {

inline constexpr const char* kComOpenSuccessText = "Com Open Success";
inline constexpr const char* kComOpenFailedText = "Com Open Failed";
inline constexpr const char* kPleaseFindKestroText = "Please Find Kestro";
inline constexpr const char* kReadConfigOkText = "Read Config OK";
inline constexpr const char* kReadConfigErrorText = "Read Config Error";
inline constexpr const char* kEchoCaption = "Echo";
inline constexpr const char* kWaringCaption = "Waring";

}  // namespace kestro
