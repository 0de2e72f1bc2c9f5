#include "cli/InterruptAsCancel.h"

namespace kestro::cli {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
  gInterrupted = 1;
}

}  // namespace

InterruptAsCancel::InterruptAsCancel() {
  gInterrupted = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_);
}

InterruptAsCancel::~InterruptAsCancel() {
  sigaction(SIGINT, &previous_, nullptr);
}

bool InterruptAsCancel::Interrupted() {
  return gInterrupted != 0;
}

}  // namespace kestro::cli
