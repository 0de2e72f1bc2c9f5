#pragma once
// Ctrl-C taken as a request to stop: while one of these lives, SIGINT only raises a flag that
// the running procedure polls between its steps (a download between stretches, a fleet between
// requests), so the summary or the table still prints. The handler before it comes back when it
// goes. One at a time. On Windows (cli/windows/InterruptAsCancel.cpp) through the console's
// control handler.

namespace kestro::cli {

class InterruptAsCancel {
 public:
  InterruptAsCancel();
  ~InterruptAsCancel();
  InterruptAsCancel(const InterruptAsCancel&) = delete;
  InterruptAsCancel& operator=(const InterruptAsCancel&) = delete;

  // True once Ctrl-C was pressed while this one lived.
  static bool Interrupted();
};

}  // namespace kestro::cli
