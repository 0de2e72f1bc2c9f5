#pragma once
// A link for shell tests that need no sign: records each Transact and answers from a script.
// Page tests talk to kestro-sim over a real link instead.

#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "link/Bytes.h"
#include "link/CMyConnect.h"

namespace kestro {

class RecordingLink : public CMyConnect {
 public:
  struct Answer {
    LinkResult result = kLinkOk;
    Bytes reply;  // copied into the caller's reply on success
  };
  struct Call {
    Bytes payload;
    std::int32_t n = 0;
    std::thread::id thread;
  };

  explicit RecordingLink(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~RecordingLink() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }

  LinkResult Transact(const std::uint8_t* payload, std::int32_t length, std::uint8_t* reply,
                      std::int32_t n) override {
    calls.push_back({Bytes(payload, payload + length), n, std::this_thread::get_id()});
    if (duringTransact) duringTransact();
    Answer answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (answer.result == kLinkOk && !answer.reply.empty()) {
      std::memcpy(reply, answer.reply.data(), answer.reply.size());
    }
    return answer.result;
  }

  void SetSocket(SocketHandle) override {}
  void SetHandle(SerialIo*) override {}
  void SetDelay(std::int32_t) override {}
  LinkResult Send(const std::uint8_t*, std::int32_t) override { return kLinkOk; }
  LinkResult ReadReply(std::uint8_t*, std::int32_t, std::int32_t&, std::int32_t) override {
    return kLinkNoReply;
  }
  std::int32_t Receive(std::uint8_t*, std::int32_t) override { return 0; }
  LinkResult ReadFullReply(std::uint8_t*, std::int32_t, std::int32_t&, std::int32_t) override {
    return kLinkNoReply;
  }
  LinkResult WaitOk(std::int32_t) override { return kLinkNoReply; }

  // Touched by the worker thread during a request, by the test before and after it.
  std::vector<Call> calls;
  std::deque<Answer> answers;
  std::function<void()> duringTransact;  // runs on the worker, inside Transact

 private:
  bool* destroyed_;
};

}  // namespace kestro
