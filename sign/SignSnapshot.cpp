#include "sign/SignSnapshot.h"

#include <algorithm>

#include "sign/ConfigRead.h"

namespace kestro {
namespace {

class SnapshotCollector : public ConfigReadObserver {
 public:
  explicit SnapshotCollector(SignSnapshot& snapshot) : snapshot_(snapshot) {}
  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override {
    switch (type) {
      case ConfigBlockType::Factory:
        Copy(data, length, snapshot_.factory.bytes);
        break;
      case ConfigBlockType::Work:
        Copy(data, length, snapshot_.work.bytes);
        break;
      case ConfigBlockType::Radar:
        Copy(data, length, snapshot_.radar.bytes);
        break;
    }
  }

 private:
  template <std::size_t N>
  static void Copy(const std::uint8_t* data, std::int32_t length, std::array<std::uint8_t, N>& to) {
    std::copy_n(data, std::min<std::size_t>(static_cast<std::size_t>(length), N), to.begin());
  }
  SignSnapshot& snapshot_;
};

}  // namespace

SnapshotRead ReadSignSnapshot(RequestSender& sender) {
  SnapshotRead read;
  SnapshotCollector collector(read.snapshot);
  read.result = ReadConfiguration(sender, collector).result;
  return read;
}

SettingsFile SettingsFileOf(const SignSnapshot& snapshot, const std::string& link,
                            std::time_t time) {
  return {UtcTimeText(time), link, snapshot.factory, snapshot.Settings()};
}

}  // namespace kestro
