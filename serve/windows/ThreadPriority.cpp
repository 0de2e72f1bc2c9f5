/*
 * Gives the calling thread, and no other, the lowest priority above idle.
 */
#include "serve/ThreadPriority.h"

#include <windows.h>

namespace kestro::serve {

void LowerThisThread() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
}

}  // namespace kestro::serve
