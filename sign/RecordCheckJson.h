#pragma once
// A folder's check against its download records for scripts, as kestro verify --json prints it
// and the server answers: {"holds", "records", "filesChecked", "filesHolding", "problems":
// [{"kind", "name", "record", "detail"}]}.

#include <nlohmann/json.hpp>

#include "sign/RecordCheck.h"

namespace kestro {

// "missing", "changed", "partial copy left behind", "damaged record".
const char* RecordProblemKindName(RecordProblemKind kind);

nlohmann::ordered_json FolderCheckJson(const FolderCheck& check);

}  // namespace kestro
