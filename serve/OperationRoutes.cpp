// The download as an operation: started at once (202), run on its own thread with the link it
// claimed, watched through GET, its events or cancelled.
#include <chrono>
#include <memory>

#include "serve/DataFolder.h"
#include "serve/RequestBodies.h"
#include "serve/RouteHandlers.h"
#include "sign/DownloadRun.h"
#include "sign/DownloadTexts.h"

namespace kestro::serve {
namespace {

using Json = nlohmann::ordered_json;

// The most often a download's progress is reported (the event stream's pace is 50 ms).
constexpr auto kProgressPace = std::chrono::milliseconds(20);

// The download's reports as the operation's progress and events.
class OperationObserver : public DownloadObserver {
 public:
  explicit OperationObserver(Operation& operation) : operation_(operation) {}

  void OnFileStarted(const DownloadFile& file) override {
    stretch_ = 0;
    Progress(file, 0, 0);
  }
  void OnStretchWritten(const DownloadFile& file, std::uint32_t written, int percent) override {
    ++stretch_;
    // A report per stretch would cost the download more than anyone sees of it: the stream
    // goes out in batches and polls in turns. One a pace, and the file's last.
    if (percent < 100 && std::chrono::steady_clock::now() < nextReport_) return;
    Progress(file, written, percent);
  }
  void OnFileDone(const DownloadFile& file, const FileOutcome& outcome) override {
    operation_.Emit("file", {{"name", file.localName},
                             {"size", file.size},
                             {"outcome", FileEndName(outcome.end)},
                             {"savedAs", outcome.savedAs}});
  }
  void OnMessage(const DownloadMessage& message) override {
    operation_.Emit("message", {{"caption", CaptionOf(message)}, {"text", message.text}});
  }

 private:
  void Progress(const DownloadFile& file, std::uint32_t written, int percent) {
    nextReport_ = std::chrono::steady_clock::now() + kProgressPace;
    operation_.SetProgress({{"file", file.index + 1},
                            {"files", file.count},
                            {"name", file.localName},
                            {"size", file.size},
                            {"bytes", written},
                            {"percent", percent},
                            {"stretch", stretch_}});
  }

  Operation& operation_;
  int stretch_ = 0;
  std::chrono::steady_clock::time_point nextReport_;
};

OperationState EndOf(const DownloadRun& run) {
  if (run.outcome.end == DownloadEnd::kCancelled) return OperationState::kCancelled;
  const bool recorded = run.outcome.record && run.outcome.record->Written();
  return run.outcome.Complete() && recorded ? OperationState::kSucceeded : OperationState::kFailed;
}

}  // namespace

ApiResponse PostDownload(ServeState& state, const ApiRequest& request) {
  std::string error;
  const auto args = DecodeDownloadBody(request.body, error);
  if (!args) return ErrorAnswer(400, error);
  LinkRefusal refusal;
  auto claimed = state.link.Claim("download", refusal);
  if (!claimed) return ErrorAnswer(refusal.status, refusal.text);
  FolderRefusal folderRefusal;
  const auto folder = DataSubfolder(state.dataFolder, args->folder, true, folderRefusal);
  if (!folder) return ErrorAnswer(folderRefusal.status, folderRefusal.text);
  auto claim = std::make_shared<LinkClaim>(std::move(*claimed));
  DownloadJob job{*folder, args->keepOnSign, DownloadRecordLink(claim->Description()), {}};
  const auto operation =
      state.operations.Start("download", [claim, job](Operation& operation) mutable {
        OperationObserver observer(operation);
        job.cancelled = [&operation] { return operation.CancelRequested(); };
        const DownloadRun run = DownloadInto(claim->Sender(), job, observer);
        Json result = DownloadJson(run);
        // The link is free before anyone can see the end.
        claim.reset();
        operation.Finish(EndOf(run), std::move(result));
      });
  claim->Describe("download " + operation->Id());
  claim.reset();
  ApiResponse answer = JsonAnswer({{"operation", operation->Id()}}, 202);
  answer.headers.emplace_back("Location", "/api/operations/" + operation->Id());
  return answer;
}

ApiResponse GetOperation(ServeState& state, const ApiRequest& request) {
  const auto operation = state.operations.Find(request.params.at(0));
  if (!operation) return ErrorAnswer(404, "no such operation: " + request.params.at(0));
  operation->AwaitPollTurn();
  return JsonAnswer(operation->Json());
}

ApiResponse GetOperationEvents(ServeState& state, const ApiRequest& request) {
  const auto operation = state.operations.Find(request.params.at(0));
  if (!operation) return ErrorAnswer(404, "no such operation: " + request.params.at(0));
  ApiResponse answer;
  answer.events = operation;
  return answer;
}

ApiResponse PostOperationCancel(ServeState& state, const ApiRequest& request) {
  const auto operation = state.operations.Find(request.params.at(0));
  if (!operation) return ErrorAnswer(404, "no such operation: " + request.params.at(0));
  operation->RequestCancel();
  return JsonAnswer(operation->Json());
}

}  // namespace kestro::serve
