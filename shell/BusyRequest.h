#pragma once
// One request to the sign without freezing the window: the work runs on a worker thread while
// the window ignores input and shows a busy cursor; the caller's code waits in a local event
// loop, so the window keeps repainting (progress bars move) and the caller still reads top to
// bottom.

#include <functional>

#include "link/LinkResult.h"

class QWidget;

namespace kestro {

// Runs work on a worker thread and returns its result once it finished. While it runs, user
// input to every window of the tool is dropped (clicks, keys, close requests).
LinkResult RunWhileBusy(const std::function<LinkResult()>& work);

// What a long run (the download) still lets through: input to one control (its Cancel) and to
// the other windows it opens meanwhile (its message boxes); a request to close window calls
// onClose instead of closing it.
struct BusyExceptions {
  QWidget* window = nullptr;
  QWidget* open = nullptr;
  std::function<void()> onClose;
};
LinkResult RunWhileBusy(const std::function<LinkResult()>& work, const BusyExceptions& except);

}  // namespace kestro
