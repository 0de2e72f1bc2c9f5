/*
 * Moves the calling thread to Linux's idle scheduling policy.
 */
#include "serve/ThreadPriority.h"

#include <sched.h>

namespace kestro::serve {

void LowerThisThread() {
  const sched_param none{};
  // The first 0 names the calling thread; SCHED_IDLE requires priority 0.
  sched_setscheduler(0, SCHED_IDLE, &none);
}

}  // namespace kestro::serve
