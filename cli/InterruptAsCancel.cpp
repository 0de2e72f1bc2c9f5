/*
 * Holds the one saved SIGINT action that the constructor fills and the destructor puts back; a
 * second live object would overwrite it.
 */
#include "cli/InterruptAsCancel.h"

#include <csignal>

namespace kestro::cli {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;
struct sigaction gPrevious {};  // one at a time

void OnInterrupt(int) {
  gInterrupted = 1;
}

}  // namespace

InterruptAsCancel::InterruptAsCancel() {
  // Cleared before the handler goes in, so a press right after that is kept.
  gInterrupted = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gPrevious);
}

InterruptAsCancel::~InterruptAsCancel() {
  sigaction(SIGINT, &gPrevious, nullptr);
}

bool InterruptAsCancel::Interrupted() {
  return gInterrupted != 0;
}

}  // namespace kestro::cli
