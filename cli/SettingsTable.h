#pragma once
// How kestro prints settings: aligned columns, "-" for a value that does not travel.

#include <iosfwd>
#include <string>
#include <vector>

#include "config/SettingsCompare.h"
#include "config/SettingsFile.h"
#include "sign/SettingsApply.h"

namespace kestro::cli {

// "saved 2026-12-17T09:30:00Z over tcp 127.0.0.1:8000 from a sign: Led Panel, Two Color, ..."
void PrintFileHeader(std::ostream& out, const SettingsFile& file);

// Setting and value, one a line.
void PrintSettings(std::ostream& out, const SignSettings& settings);

// Setting, the sign's value and the file's, one a line, under a heading.
void PrintDifferences(std::ostream& out, const std::vector<SettingDifference>& differences);

// What did not take: setting, what happened, and the file's value.
void PrintNotTaken(std::ostream& out, const std::vector<NotTakenRow>& rows);

// The requests a dry run would send: group, command and the payload's bytes.
void PrintPlan(std::ostream& out, const std::vector<SettingGroup>& planned,
               const SignSettings& settings);

}  // namespace kestro::cli
