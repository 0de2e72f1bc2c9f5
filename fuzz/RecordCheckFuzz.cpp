// A download record as kestro verify and the report read it, any bytes at all: as a .json and as a
// .sha256. Either refused with one line, or read into files with plain names and well-formed
// SHA-256s; a .sha256 written back in sha256sum's form reads the same again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/RecordFormat.h"
#include "config/RecordRead.h"
#include "config/Sha256Hex.h"
#include "fuzz/FuzzCheck.h"
#include "link/LocalNameRules.h"

using kestro::fuzz::Check;

namespace {

void CheckFiles(const std::vector<kestro::RecordedFile>& files) {
  for (const kestro::RecordedFile& file : files) {
    Check(kestro::IsPlainLocalName(file.localName));
    Check(kestro::IsSha256Hex(file.sha256));
  }
}

bool OneLine(const std::string& error) {
  return !error.empty() && error.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const auto record = ParseRecordJson(text, error)) {
    if (record->files)
      CheckFiles(*record->files);
    else
      Check(OneLine(record->filesProblem));
    for (const std::string& part : record->partial) Check(IsPlainLocalName(part));
    Check(!record->factory || record->factory->size() == 22);
    Check(!(record->factory && record->factoryDamaged));
  } else {
    Check(OneLine(error));
  }
  error.clear();
  const auto listed = ParseSha256List(text, error);
  if (!listed) {
    Check(OneLine(error));
    return 0;
  }
  CheckFiles(*listed);
  std::string again;
  for (const RecordedFile& file : *listed) again += Sha256ListLine(file.sha256, file.localName);
  const auto reread = ParseSha256List(again, error);
  Check(reread.has_value() && *reread == *listed);
  return 0;
}
