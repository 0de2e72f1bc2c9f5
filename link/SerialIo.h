#pragma once
// The serial port as the serial link uses it. The real port (SerialPort) and test ports
// implement it; the link never opens, configures or closes it.

#include <cstddef>
#include <cstdint>

namespace kestro {

class SerialIo {
 public:
  virtual ~SerialIo() = default;

  // Writes within the port's write time-out. Returns the number of bytes written, which may
  // be fewer than asked, or -1 on an error.
  virtual long Write(const std::uint8_t* bytes, std::size_t length) = 0;

  // Reads up to length bytes with the port's read time-outs: returns as soon as length bytes
  // have arrived, 3 ms after the last byte, or after 1 ms per byte plus 50 ms in all, with
  // whatever has arrived (0 when nothing did). -1 on an error or when the peer is gone.
  virtual long Read(std::uint8_t* bytes, std::size_t length) = 0;

  // Throws away bytes that arrived and were not read (a late reply to an earlier request).
  virtual void DiscardInput() = 0;

  // Whether the device has gone away (a hang-up, an unplugged adapter): every later write and
  // read fails.
  virtual bool HungUp() const { return false; }
};

}  // namespace kestro
