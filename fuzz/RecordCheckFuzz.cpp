// A download record as kestro verify reads it, any bytes at all: as a .json and as a .sha256.
// Either refused with one line, or read into files with plain names and well-formed SHA-256s;
// a .sha256 written back in sha256sum's form reads the same again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "sign/RecordCheck.h"
#include "sign/Sha256.h"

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
    CheckFiles(record->files);
    for (const std::string& part : record->partial) Check(IsPlainLocalName(part));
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
  for (const RecordedFile& file : *listed) {
    std::string name;
    bool escaped = false;
    for (const char c : file.localName) {
      escaped = escaped || c == '\\' || c == '\n';
      name += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    }
    again += (escaped ? "\\" : "") + file.sha256 + "  " + name + "\n";
  }
  const auto reread = ParseSha256List(again, error);
  Check(reread.has_value() && *reread == *listed);
  return 0;
}
