#pragma once
// Text at the Windows API's edge: the core's strings are UTF-8, the wide calls take UTF-16, and
// the system words its errors itself (FormatMessage).

#include <cstdint>
#include <string>
#include <type_traits>

namespace kestro {

std::wstring Utf16Of(const std::string& utf8);
std::string Utf8Of(const std::wstring& utf16);

// The system's text for a Win32 or Winsock error code, one line without its final full stop.
std::string SystemErrorText(unsigned long code);

// Windows keeps handles and sockets within 32 bits, so 32- and 64-bit programs can share them;
// the core's int handles carry them, INVALID_HANDLE_VALUE and INVALID_SOCKET as -1.
template <typename Handle>
int HandleToInt(Handle handle) {
  if constexpr (std::is_pointer_v<Handle>) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  } else {
    return static_cast<int>(handle);
  }
}
template <typename Handle>
Handle IntToHandle(int value) {
  if constexpr (std::is_pointer_v<Handle>) {
    return reinterpret_cast<Handle>(static_cast<std::intptr_t>(value));
  } else {
    return static_cast<Handle>(static_cast<std::intptr_t>(value));  // -1 becomes INVALID_SOCKET
  }
}

}  // namespace kestro
