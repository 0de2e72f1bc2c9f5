/*
 * Runs the configuration read and gathers its blocks into one SignSnapshot. The collector writes
 * each block it is handed straight into the snapshot being returned, so a failed read can leave
 * some blocks filled and others not. Callers must therefore check result first.
 */
#include "sign/SignSnapshot.h"

#include "config/BlockBytes.h"
#include "sign/ConfigRead.h"

namespace kestro {
namespace {

class SnapshotCollector : public ConfigReadObserver {
 public:
  explicit SnapshotCollector(SignSnapshot& snapshot) : snapshot_(snapshot) {}
  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override {
    switch (type) {
      case ConfigBlockType::Factory:
        snapshot_.factory = BlockFromBytes<FactoryBlock>(data, length);
        break;
      case ConfigBlockType::Work:
        snapshot_.work = BlockFromBytes<WorkBlock>(data, length);
        break;
      case ConfigBlockType::Radar:
        snapshot_.radar = BlockFromBytes<RadarBlock>(data, length);
        break;
    }
  }

 private:
  // Refers into the SnapshotRead that ReadSignSnapshot is still building, so the collector must
  // not outlive it.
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
