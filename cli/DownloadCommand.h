#pragma once
// kestro download --out DIR [--keep-on-sign] [--json]: copies every data file of the sign
// (name ending in "CSV") into DIR, each deleted on the sign once its copy is on the disk.
// On a terminal one progress line (file, percent, bytes/s, files left), otherwise one line per
// file; then a summary (files, bytes, time, names changed), or with --json one JSON object.
// Ctrl-C stops after the stretch in flight. Exit 0 only when every file was copied and deleted
// (or kept on request); 1 otherwise, with the reason.

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

Command AddDownloadCommand(CLI::App& app, const ConnectionOptions& connection);

}  // namespace kestro::cli
