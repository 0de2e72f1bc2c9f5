#pragma once
// A configuration block made from the bytes a reply carried, the same way for every block type:
// the block's own size (Block::kSize) says how many bytes are taken, and fewer bytes leave the
// rest zero, since a new block replaces the old one whole.
//   FactoryBlock f = BlockFromBytes<FactoryBlock>(reply + 3, 22);
// To read a block from the sign, see ReadConfigBlock (sign/ConfigRead.h).

#include <algorithm>
#include <cstdint>

namespace kestro {

// At most Block::kSize bytes of data; a negative length or no data gives a zero block.
template <typename Block>
Block BlockFromBytes(const std::uint8_t* data, std::int32_t length) {
  Block block;
  if (data == nullptr) return block;
  const std::int32_t count = std::clamp<std::int32_t>(length, 0, Block::kSize);
  std::copy_n(data, count, block.bytes.begin());
  return block;
}

}  // namespace kestro
