#pragma once
// --demo-files N: traffic-record files a sign could have collected, the same for the same N.
// N files DAT00001.CSV ... of varied sizes (a few hundred bytes to several 512-byte stretches),
// plus two files the tool must skip: a lower-case "data.csv" and "LOG.TXT".

#include <filesystem>
#include <string>
#include <vector>

#include "link/Bytes.h"

namespace kestro {

struct DemoFile {
  std::string name;
  Bytes content;
};

std::vector<DemoFile> MakeDemoFiles(int count);

// Writes them into folder (replacing files of the same names). False with error on failure.
bool SeedDemoFiles(const std::filesystem::path& folder, int count, std::string& error);

}  // namespace kestro
