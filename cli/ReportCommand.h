#pragma once
// kestro report PATH... [--out FILE.html] [--json] [--csv DIR] [options]: the traffic report of
// downloaded files (a folder gives its files whose names end in "CSV"). On the terminal a short
// summary: the figures of all vehicles and of each direction, the lines that could not be read,
// the sign from the download records; --json the figures as one JSON object instead
// (report/ReportJson.h); --out a self-contained HTML page; --csv the tables as CSV files.
// Opens no connection. Exit 0 with a report (lines that could not be read are counted and
// shown, not fatal); 2 when there is none: a file without a speed column, a path that is not
// there, no data files, bad options, an output that cannot be written.

#include "cli/Command.h"

namespace kestro::cli {

Command AddReportCommand(CLI::App& app);

}  // namespace kestro::cli
