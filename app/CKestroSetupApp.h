#pragma once
// The application object: the start-up steps around the main dialog.
//  1. KeepRegistration, before any window system exists: a removal switch removes the
//     registration, a registration switch writes it, both end the program here without a
//     window; an ordinary start writes it too and goes on; automation leaves it alone.
//  2. InitInstance: in automation mode take the bus name and attach the automation proxy, then
//     run the main dialog; when it ends, the program ends.

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "shell/StartupOptions.h"

namespace kestro {

class CKestroSetupApp {
 public:
  // An exit code when the program ends here, none to go on. Problems go to errors; on an
  // ordinary start they do not stop the tool.
  static std::optional<int> KeepRegistration(const StartupOptions& options,
                                             const std::filesystem::path& executable,
                                             std::ostream& errors);

  // Needs the QApplication. Runs the main dialog and returns the program's exit code.
  int InitInstance(const StartupOptions& options, const std::filesystem::path& executable);
};

// The running program's own file, read from the process (no window system needed).
std::filesystem::path OwnExecutablePath();

}  // namespace kestro
