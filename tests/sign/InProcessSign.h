#pragma once
// The simulated sign's heart behind a RequestSender, in this process: each request goes through
// Handle as the wire would carry it, and the reply is delivered only when it has the length the
// request expects (as Transact would). Records what was asked; a test may make the link fail a
// request or make the sign refuse one.

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/CommandPayload.h"
#include "link/ReplyFrame.h"
#include "sign/SignRequest.h"
#include "sim/Handle.h"

namespace kestro::test {

struct AskedRequest {
  std::string command;  // "FLA", "FR", "FD"
  std::string name;     // the file name's bytes (FR, FD)
  std::uint32_t offset = 0;
  std::uint16_t count = 0;
};

class InProcessSign : public RequestSender {
 public:
  SignState state = FreshSignState();
  MemoryFiles files;
  FaultPlan faults;
  Bytes listFile;
  std::vector<AskedRequest> asked;
  // Nonzero: the link gives up on this request (nothing reaches the sign).
  std::function<LinkResult(const AskedRequest&)> linkFails;
  // A value: the sign answers with this status and a body of zeros, doing nothing.
  std::function<std::optional<std::uint8_t>(const AskedRequest&)> refuses;
  // A value: "FLA" reports this size instead of the list's.
  std::optional<std::uint32_t> listSize;

  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    const auto fields = ParseCommandPayload(request.payload);
    if (!fields) return kLinkRequestRefused;
    AskedRequest seen;
    seen.command = fields->command;
    if (fields->command == "FR" || fields->command == "FD") {
      seen.name.assign(fields->data.begin(), fields->data.begin() + fields->dataLength);
    }
    if (fields->command == "FR") {
      seen.offset = ReadLe32(fields->data.data() + fields->dataLength);
      seen.count = ReadLe16(fields->data.data() + fields->dataLength + 4);
    }
    asked.push_back(seen);
    if (linkFails) {
      if (const LinkResult failure = linkFails(seen); failure != kLinkOk) return failure;
    }
    Bytes frame;
    if (const auto status = refuses ? refuses(seen) : std::nullopt) {
      frame = MakeReplyFrame(*status, Bytes(request.replyLength - kReplyHeaderSize, 0));
    } else {
      HandleContext context{files, faults, 0, listFile};
      frame = Handle(state, *fields, context);
      listFile = context.listFile;
      if (seen.command == "FLA" && listSize) {
        Bytes size(4);
        WriteLe32(size.data(), *listSize);
        frame = MakeReplyFrame(0, size);
      }
    }
    if (frame.size() != static_cast<std::size_t>(request.replyLength) + 2) return kLinkBadLength;
    std::memcpy(reply, frame.data(), frame.size() - 2);
    return kLinkOk;
  }

  // The requests of one command, in order.
  std::vector<AskedRequest> Asked(const std::string& command) const {
    std::vector<AskedRequest> out;
    for (const auto& a : asked) {
      if (a.command == command) out.push_back(a);
    }
    return out;
  }
};

}  // namespace kestro::test
