#include "cli/BluetoothSession.h"

#include "bluetooth/windows/WinBluetoothPlatform.h"

namespace kestro::cli {
namespace {

class WinSession final : public BluetoothSession {
 public:
  BluetoothPlatform& Platform() override { return platform_; }
  // A Windows inquiry blocks for its length: it is the search.
  void Search(int seconds) override { platform_.Inquire(seconds); }

 private:
  WinBluetoothPlatform platform_;
};

}  // namespace

std::unique_ptr<BluetoothSession> OpenBluetoothSession() {
  return std::make_unique<WinSession>();
}

}  // namespace kestro::cli
