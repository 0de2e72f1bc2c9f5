/*
 * Gives a folder check as JSON, with each problem kind as a fixed phrase. The object is ordered,
 * so keys are printed in the order written here.
 */
#include "sign/RecordCheckJson.h"

namespace kestro {

const char* RecordProblemKindName(RecordProblemKind kind) {
  switch (kind) {
    case RecordProblemKind::kMissing:
      return "missing";
    case RecordProblemKind::kChanged:
      return "changed";
    case RecordProblemKind::kPartialLeft:
      return "partial copy left behind";
    case RecordProblemKind::kDamagedRecord:
      return "damaged record";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

nlohmann::ordered_json FolderCheckJson(const FolderCheck& check) {
  // Made an array explicitly, so a check without problems gives [] and not null.
  nlohmann::ordered_json problems = nlohmann::ordered_json::array();
  for (const RecordProblem& p : check.problems) {
    // A list of pairs that each begin with a string becomes an object.
    problems.push_back({{"kind", RecordProblemKindName(p.kind)},
                        {"name", p.name},
                        {"record", p.record},
                        {"detail", p.detail}});
  }
  return {{"holds", check.Holds()},
          {"records", check.records},
          {"filesChecked", check.filesChecked},
          {"filesHolding", check.filesHolding},
          {"problems", problems}};
}

}  // namespace kestro
