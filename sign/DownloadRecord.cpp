/*
 * Turns the outcome of a download into its written proof: a checksum list of the copied files and
 * a JSON account of the run. WriteRecord drives the work: it takes the stem from the start time,
 * builds the sums and then the JSON from the same outcome, and saves both through DownloadFolder
 * under one free stem. The helpers read outcome.files and outcome.outcomes side by side by index,
 * so the two lists must stay in the same order. ClosingDetail comes after that, since it reports
 * the record the outcome carries by then.
 */
#include "sign/DownloadRecord.h"

#include <algorithm>

#include "config/FactoryJson.h"
#include "config/RecordFormat.h"
#include "kestro/Version.h"
#include "link/Bytes.h"
#include "sign/FileList.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

// Stems tried before giving up: far more runs in one second than can happen.
constexpr int kMaxStems = 1000;

// Bytes outside 20 to 7E call for the hex as well: a control byte 01 is shown as the four
// characters \x01, which a name could also hold literally, and the hex tells the two apart. An
// empty name counts as plain.
bool PlainAscii(const Bytes& name) {
  return std::all_of(name.begin(), name.end(),
                     [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; });
}

// The name as text, and its bytes in hex when the text alone does not say them.
Json NameOnSign(const Bytes& name) {
  Json json;
  json["nameOnSign"] = ShownNameOf(name);
  if (!PlainAscii(name)) json["nameOnSignHex"] = ToHex(name.data(), name.size());
  return json;
}

std::string DeleteText(const FileOutcome& done) {
  switch (done.end) {
    case FileEnd::kDeleted:
      return "deleted";
    case FileEnd::kKept:
      return "kept on request";
    case FileEnd::kDeleteFailed:
      // The reason is made from a link result and a status: a failed delete passes its link result
      // with status 0, a refused one passes kLinkOk with the status it kept.
      return "failed: " + ReadFailureReason({done.result, 0});
    case FileEnd::kDeleteRefused:
      return "refused: " + ReadFailureReason({kLinkOk, done.status});
    default:
      return "not sent";
  }
}

Json FilesJson(const DownloadOutcome& outcome) {
  Json files = Json::array();
  for (std::size_t i = 0; i < outcome.outcomes.size(); ++i) {
    const FileOutcome& done = outcome.outcomes[i];
    // Files that were not copied leave no placeholder, so a position in this array is not a
    // position in the sign's list.
    if (!IsCopied(done.end)) continue;
    Json file = NameOnSign(outcome.files[i].signName);
    file[kRecordLocalNameKey] = done.savedAs;
    file[kRecordSizeKey] = outcome.files[i].size;
    file[kRecordSha256Key] = done.sha256;
    // Kept, failed and refused all give false here; the text in the next key says which it was.
    file["deletedOnSign"] = done.end == FileEnd::kDeleted;
    file["delete"] = DeleteText(done);
    files.push_back(file);
  }
  return files;
}

Json PartialJson(const DownloadOutcome& outcome) {
  Json partial = Json::array();
  for (std::size_t i = 0; i < outcome.outcomes.size(); ++i) {
    const FileOutcome& done = outcome.outcomes[i];
    if (!LeftPartial(done)) continue;
    Json file = NameOnSign(outcome.files[i].signName);
    file[kRecordLocalNameKey] = done.savedAs;
    file[kRecordSizeKey] = outcome.files[i].size;
    // Next to the listed size this shows how far the copy got before it stopped.
    file["bytesWritten"] = done.bytesWritten;
    partial.push_back(file);
  }
  return partial;
}

Json SkippedJson(const DownloadOutcome& outcome) {
  Json skipped = Json::array();
  const auto add = [&skipped](const Bytes& name, const char* reason) {
    Json entry = NameOnSign(name);
    entry["reason"] = reason;
    skipped.push_back(entry);
  };
  // The entries are grouped by reason, so their order is not that of the sign's list.
  for (const Bytes& name : outcome.skippedNames) add(name, "not a plain file name");
  for (const Bytes& name : outcome.otherNames) add(name, "not a data file (no \"CSV\" at the end)");
  return skipped;
}

void AddIdentity(Json& json, const SignIdentity& identity) {
  // The factory block and the sign's clock each have a NotRead partner: one of the two is null and
  // the other filled. The keys are written in both cases, so a script can look them up without
  // testing for them first.
  json[kRecordFactoryKey] = identity.factory ? FactoryJson(*identity.factory) : Json(nullptr);
  json["factoryNotRead"] =
      identity.factory ? Json(nullptr) : Json(ReadFailureReason(identity.factoryFailure));
  // One reading of the computer's clock serves the difference and both computerClock texts, so the
  // three agree.
  const SystemTime at = identity.clockReadAt;
  if (identity.signClock) {
    json["signClock"] = ClockTimeText(*identity.signClock);
    json["signClockNotRead"] = nullptr;
    // The difference can lack a value although the sign's clock was read; its key is then null
    // while signClock still shows the reading.
    const auto difference = ClockDifferenceSeconds(*identity.signClock, at);
    json[kRecordClockKey] = difference ? Json(*difference) : Json(nullptr);
  } else {
    json["signClock"] = nullptr;
    json["signClockNotRead"] = ReadFailureReason(identity.clockFailure);
    json[kRecordClockKey] = nullptr;
  }
  json["computerClockUtc"] = UtcText(at);
  json["computerClockLocal"] = LocalText(at);
}

std::string ReasonText(const DownloadOutcome& outcome) {
  std::string reason;
  for (const DownloadMessage& message : outcome.closing) {
    // The line break goes between messages, not after the last; with no closing messages the text
    // is empty.
    if (!reason.empty()) reason += "\n";
    reason += message.text;
  }
  return reason;
}

}  // namespace

std::string RecordStem(SystemTime started) {
  return kRecordPrefix + CompactUtcText(started);
}

RecordLink RecordLinkOf(const LinkDescription& description) {
  switch (description.kind) {
    case LinkKind::Serial:
      return {"serial", description.device};
    case LinkKind::Bluetooth:
      return {"bluetooth", FormatBthAddress(description.bluetooth)};
    case LinkKind::Tcp:
      break;
  }
  // Tcp breaks out of the switch to get here, which also gives a kind without a case a return
  // value.
  return {"tcp", FormatIpv4(description.address) + ":" + std::to_string(description.port)};
}

const char* RecordOutcomeText(const DownloadOutcome& outcome) {
  // Complete() is asked first, so "cancelled" is said only of a run that is not complete.
  if (outcome.Complete()) return "complete";
  if (outcome.end == DownloadEnd::kCancelled) return "cancelled";
  return "failed";
}

std::string RecordSha256Text(const DownloadOutcome& outcome) {
  std::string text;
  for (const FileOutcome& done : outcome.outcomes) {
    // The same IsCopied test as in FilesJson, so both files of the record list the same copies.
    // With nothing copied the text is empty, and WriteRecord saves it all the same.
    if (!IsCopied(done.end)) continue;
    text += Sha256ListLine(done.sha256, done.savedAs);
  }
  return text;
}

// Builds everything but the checksum file's name, which WriteRecord adds once it has a stem. The
// ordered JSON type keeps keys as inserted, so moving a line here moves its key in the file.
Json RecordJson(const DownloadOutcome& outcome, const DownloadOptions& options) {
  Json json;
  json["program"] = options.program;
  json["version"] = kVersion;
  json["link"] = {{"kind", options.link.kind}, {"address", options.link.address}};
  json["started"] = UtcText(outcome.started);
  json["ended"] = UtcText(outcome.ended);
  json["outcome"] = RecordOutcomeText(outcome);
  json["reason"] = outcome.Complete() ? Json(nullptr) : Json(ReasonText(outcome));
  json["error"] = nullptr;
  // A link error goes before a local one. The first gives code, text and meaning, the second path
  // and reason, so a reader must look at which keys are there.
  if (outcome.result != kLinkOk) {
    json["error"] = {{"code", outcome.result},
                     {"text", LinkErrorText(outcome.result)},
                     {"meaning", LinkResultMeaning(outcome.result)}};
  } else if (outcome.localError) {
    json["error"] = {{"path", outcome.localError->path}, {"reason", outcome.localError->reason}};
  }
  AddIdentity(json, outcome.identity);
  json[kRecordFilesKey] = FilesJson(outcome);
  json[kRecordPartialKey] = PartialJson(outcome);
  json["skipped"] = SkippedJson(outcome);
  json["listCut"] = outcome.listCut;
  return json;
}

RecordFiles WriteRecord(DownloadFolder& folder, const DownloadOutcome& outcome,
                        const DownloadOptions& options) {
  const std::string stem = RecordStem(outcome.started);
  const std::string sums = RecordSha256Text(outcome);
  for (int number = 0; number < kMaxStems; ++number) {
    // Number 0 is the plain stem, 1 adds "-1", and the last try adds "-999".
    const std::string base = number == 0 ? stem : stem + "-" + std::to_string(number);
    RecordFiles files{base + kRecordSha256Extension, base + kRecordJsonExtension, std::nullopt};
    // Both names must be free, so that the pair shares one stem and is not mixed with a file of
    // another run.
    if (folder.Holds(files.sha256Name) || folder.Holds(files.jsonName)) continue;
    Json json = RecordJson(outcome, options);
    json[kRecordSha256FileKey] = files.sha256Name;
    LocalFileError error;
    bool taken = false;
    // The checksum list goes first, so the .json is saved only once the file it names is in place.
    // A name taken since the check above moves on to the next number; any other failure ends the
    // attempt with its error.
    if (!folder.SaveNew(files.sha256Name, sums, error, taken)) {
      if (taken) continue;
      files.error = error;
      return files;
    }
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8, as a path may hold;
    // dump's default handler would throw instead and the .json would not be written.
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (!folder.SaveNew(files.jsonName, text, error, taken)) files.error = error;
    return files;
  }
  return {"", "", LocalFileError{(folder.Path() / stem).string(), "no free file name"}};
}

std::string ClosingDetail(const DownloadOutcome& outcome) {
  std::string detail;
  for (const std::string& part : outcome.PartialCopies()) {
    detail += "A partial copy stays in " + part + " (the file is still on the sign).\n";
  }
  // Partial copies are reported even when the outcome carries no record.
  if (!outcome.record) return detail;
  const RecordFiles& record = *outcome.record;
  if (record.Written()) {
    detail += "Record: " + record.jsonName + ", " + kRecordSha256Extension;
  } else if (record.error) {
    detail += "The download record could not be written: cannot write " + record.error->path +
              ": " + record.error->reason;
  }
  return detail;
}

}  // namespace kestro
