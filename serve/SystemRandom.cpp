/*
 * Fills a buffer from getrandom, calling it again until all the bytes are there.
 */
#include "serve/SystemRandom.h"

#include <sys/random.h>

#include <cerrno>

namespace kestro::serve {

bool SystemRandomBytes(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = getrandom(out + done, count - done, 0);
    if (got < 0) {
      // A signal interrupted the call before it gave any bytes: try again.
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace kestro::serve
