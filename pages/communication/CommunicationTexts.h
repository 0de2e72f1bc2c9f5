#pragma once
// The texts the Communication page shows, exactly as the tool always showed them ("Waring"
// included).

namespace kestro {

inline constexpr const char* kComOpenSuccessText = "Com Open Success";
inline constexpr const char* kComOpenFailedText = "Com Open Failed";
inline constexpr const char* kPleaseFindKestroText = "Please Find Kestro";
inline constexpr const char* kReadConfigOkText = "Read Config OK";
inline constexpr const char* kReadConfigErrorText = "Read Config Error";
// UTF-8.
inline constexpr const char* kFindLocalFirstText = "请先查找本机蓝牙设备";
inline constexpr const char* kSelectDevicesInfoText = "我现在正在搜索周边的蓝牙设备，您别打扰我";

}  // namespace kestro
