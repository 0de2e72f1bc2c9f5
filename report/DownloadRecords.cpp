#include "report/DownloadRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/FactoryBlock.h"
#include "config/FactoryFields.h"
#include "config/RecordFormat.h"
#include "config/RecordRead.h"
#include "config/ValueNames.h"
#include "link/Bytes.h"

namespace kestro {
namespace {

// "Led Panel, Two Color, Max Range 99 (Max 99), Radar Type 2 ...": each field as the system
// names it.
std::string SignText(const FactoryBlock& block) {
  std::string text;
  for (const FactoryField& field : FactoryFields()) {
    const int value = field.value(block);
    std::string item = std::string(field.label) + " " + std::to_string(value);
    if (field.names) {
      if (const auto name = ValueNameOf(*field.names, value))
        item += " (" + std::string(*name) + ")";
    }
    text += (text.empty() ? "" : ", ") + item;
  }
  return text;
}

}  // namespace

std::string ClockDifferenceText(double seconds) {
  char text[96];
  const double rounded = std::round(seconds);
  if (rounded == 0) return "0 s, in step with the computer's";
  std::snprintf(text, sizeof text, "%+.0f s, the sign's clock %s the computer's", rounded,
                rounded > 0 ? "ahead of" : "behind");
  return text;
}

DownloadRecordNote ReadDownloadRecordText(const std::string& name, std::string_view text) {
  DownloadRecordNote note;
  note.file = name;
  note.time = RecordTimeText(name);
  std::string error;
  const std::optional<RecordContents> record = ParseRecordJson(text, error);
  if (!record) {
    note.problem = error;
    return note;
  }
  if (record->factory) {
    FactoryBlock block;
    std::copy(record->factory->begin(), record->factory->end(), block.bytes.begin());
    note.sign = SignText(block);
    note.factoryHex = ToHex(*record->factory);
  } else if (record->factoryDamaged) {
    note.problem = "its factory block is not 22 bytes in hex";
  }
  note.clockDifferenceSeconds = record->clockDifferenceSeconds;
  return note;
}

DownloadRecordNote ReadDownloadRecord(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  std::string reason;
  const std::optional<std::string> text = ReadRecordFile(path, reason);
  if (!text) {
    DownloadRecordNote note;
    note.file = name;
    note.time = RecordTimeText(name);
    note.problem = reason;
    return note;
  }
  return ReadDownloadRecordText(name, *text);
}

}  // namespace kestro
