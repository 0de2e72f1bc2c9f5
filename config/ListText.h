#pragma once
// The texts of the Base page's value lists and how a selected text is read back into the value
// that travels, for the page and for kestro alike.
//   time lists   "0.4 S" .. "4.9 S": tenths of a second, "%d.%d S"
//   mode lists   "1:Static", "2:Flash": the number before the colon

#include <cstdint>
#include <string>
#include <string_view>

namespace kestro {

// "0.6 S" for 6: tenths divided by 10, a point, tenths modulo 10, a blank and S.
std::string OutputTimeText(int tenths);

// The value of a time list's text: the number before the point times ten plus the number
// between the point and the first blank after it, low 8 bits. Without a point the whole text
// stands after it ("5 S" gives 5); without a blank after the point that part gives 0 ("1.5"
// gives 10). An empty text gives 0.
std::uint8_t OutputTimeFromText(std::string_view text);

// "1:Static" for mode 1, "2:Flash" for mode 2: the number, a colon and the mode's name.
std::string OutputModeText(int mode, std::string_view name);

// The number before the first colon, low 8 bits; 0 for an empty text or one without a colon.
std::uint8_t OutputModeFromText(std::string_view text);

}  // namespace kestro
