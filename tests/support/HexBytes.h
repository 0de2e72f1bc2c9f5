#pragma once
// Bytes written as hex in a test ("09 00 10 52 46"); a text that is not hex fails the test.

#include <gtest/gtest.h>

#include <string_view>

#include "link/Bytes.h"

namespace kestro {

inline Bytes Hex(std::string_view text) {
  Bytes bytes;
  EXPECT_TRUE(ParseHex(text, bytes)) << text;
  return bytes;
}

}  // namespace kestro
