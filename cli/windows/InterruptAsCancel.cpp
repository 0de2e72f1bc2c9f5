#include "cli/InterruptAsCancel.h"

#include <windows.h>

#include <atomic>

// Ctrl-C and Ctrl-Break reach a console program through its control handler.

namespace kestro::cli {
namespace {

std::atomic<bool> gInterrupted{false};

// Runs on a thread of its own that the console starts; TRUE keeps the program running.
BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  gInterrupted = true;
  return TRUE;
}

}  // namespace

InterruptAsCancel::InterruptAsCancel() {
  gInterrupted = false;
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptAsCancel::~InterruptAsCancel() {
  ::SetConsoleCtrlHandler(OnControl, FALSE);
}

bool InterruptAsCancel::Interrupted() {
  return gInterrupted;
}

}  // namespace kestro::cli
