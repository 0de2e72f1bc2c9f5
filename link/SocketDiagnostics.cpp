/*
 * Prints the socket failure lines to a stream that can be switched while the program runs. The
 * pointer is atomic, so one thread may redirect the output while another prints, and each print
 * loads it once so that text and flush go to the same stream.
 */
#include <atomic>
#include <cstdio>

#include "link/ConnectWithin.h"

namespace kestro {

namespace {
std::atomic<std::FILE*> gDiagnostics{nullptr};  // nullptr: standard output

std::FILE* DiagnosticsStream() {
  std::FILE* to = gDiagnostics.load();
  return to != nullptr ? to : stdout;
}
}  // namespace

// The stream is not owned and must stay open while it is set; nullptr goes back to standard
// output.
void SendDiagnosticsTo(std::FILE* stream) {
  gDiagnostics = stream;
}

void PrintSocketCallFailed(int error) {
  std::FILE* to = DiagnosticsStream();
  std::fprintf(to, "=CRITICAL= | socket() call failed. WSAGetLastError = [%d]\n", error);
  std::fflush(to);
}

void PrintCloseSocketFailed(unsigned socket, int error) {
  std::FILE* to = DiagnosticsStream();
  std::fprintf(to,
               "=CRITICAL= | closesocket() call failed w/socket = [0x%X]. WSAGetLastError=[%d]\n",
               socket, error);
  std::fflush(to);
}

}  // namespace kestro
