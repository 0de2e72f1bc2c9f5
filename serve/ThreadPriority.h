#pragma once
// While something runs on the link, the HTTP workers answer below the process's own priority
// (HttpServer.cpp): on a machine of two cores, a hundred clients polling as fast as they can would
// otherwise take the processor from the thread that downloads. On Linux the idle policy
// (SCHED_IDLE): any other thread that wakes takes the processor from it at once, where a lower
// nice value would still hold it for the rest of its slice at every exchange; on Windows
// (windows/ThreadPriority.cpp) the lowest thread priority. A thread cannot take its priority
// back, so only those workers lower themselves, and threads that must not be low are started by
// threads that are not (Foreground.h).

namespace kestro::serve {

// Lowers the calling thread; calling it again changes nothing. A failure is ignored: the thread
// answers at the priority it has.
void LowerThisThread();

}  // namespace kestro::serve
