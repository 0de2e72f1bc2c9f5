/*
 * Checks that ReadConfiguration asks for three blocks in a fixed order, hands each body to the
 * observer without the reply's three leading bytes, and stops when one request fails. The scripted
 * sender logs each payload with its expected reply length and builds a reply from that length,
 * while the observer keeps what it was given. The tests then compare the two logs with the
 * outcome.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/Bytes.h"
#include "link/ReplyFrame.h"
#include "sign/ConfigRead.h"

namespace kestro {
namespace {

// Answers each request from a script: a result per request, and a reply whose body bytes
// count up from the block type so the test can tell the blocks apart.
class ScriptedSender : public RequestSender {
 public:
  explicit ScriptedSender(std::vector<LinkResult> results) : results_(std::move(results)) {}
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    // Logged before the result is looked up, so sent.size() - 1 is this request's index. A request
    // beyond the script makes at() throw.
    sent.push_back(ToHex(request.payload) + " /" + std::to_string(request.replyLength));
    const LinkResult result = results_.at(sent.size() - 1);
    if (result == kLinkOk) {
      // Three bytes precede the body, so a length of 25 gives 22 body bytes; replyLength must be
      // at least 3.
      Bytes body(static_cast<std::size_t>(request.replyLength) - 3);
      for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<std::uint8_t>(sent.size() * 16 + i);
      }
      const Bytes frame = MakeReplyFrame(0x07, body);
      // The frame's last two bytes are left out, as replyLength does not count them.
      std::copy(frame.begin(), frame.end() - 2, reply);
    }
    return result;
  }
  std::vector<std::string> sent;

 private:
  std::vector<LinkResult> results_;
};

class RecordingObserver : public ConfigReadObserver {
 public:
  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override {
    blocks.push_back({static_cast<int>(type), Bytes(data, data + length)});
  }
  std::vector<std::pair<int, Bytes>> blocks;
};

TEST(ConfigRead, ReadsTheThreeBlocksInOrder) {
  ScriptedSender sender({kLinkOk, kLinkOk, kLinkOk});
  RecordingObserver observer;
  const ConfigReadOutcome outcome = ReadConfiguration(sender, observer);
  EXPECT_EQ(outcome.result, kLinkOk);
  EXPECT_EQ(outcome.blocksRead, 3);
  EXPECT_EQ(sender.sent, (std::vector<std::string>{"09 00 10 52 46 00 00 00 00 /25",
                                                   "09 00 10 52 57 00 00 00 00 /85",
                                                   "09 00 10 52 52 00 00 00 00 /13"}));
  ASSERT_EQ(observer.blocks.size(), 3u);
  EXPECT_EQ(observer.blocks[0].first, 1);
  EXPECT_EQ(observer.blocks[0].second.size(), 22u);
  EXPECT_EQ(observer.blocks[0].second.front(), 0x10);  // reply byte 3, not the status byte
  EXPECT_EQ(observer.blocks[1].second.size(), 82u);
  EXPECT_EQ(observer.blocks[2].first, 3);
  EXPECT_EQ(observer.blocks[2].second.size(), 10u);
}

TEST(ConfigRead, StopsAtTheFirstFailure) {
  // The third result is a success on purpose: a reader that carried on after the failure would
  // show up as a third request and a second block.
  ScriptedSender sender({kLinkOk, kLinkNoReply, kLinkOk});
  RecordingObserver observer;
  const ConfigReadOutcome outcome = ReadConfiguration(sender, observer);
  EXPECT_EQ(outcome.result, kLinkNoReply);
  EXPECT_EQ(outcome.blocksRead, 1);
  EXPECT_EQ(sender.sent.size(), 2u);  // "RR" never sent
  ASSERT_EQ(observer.blocks.size(), 1u);
  EXPECT_EQ(observer.blocks[0].first, 1);
}

}  // namespace
}  // namespace kestro
