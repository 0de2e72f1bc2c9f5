#include "bluetooth/BluetoothSession.h"

#include "bluetooth/windows/WinBluetoothPlatform.h"

namespace kestro {
namespace {

class WinSession final : public BluetoothSession {
 public:
  BluetoothPlatform& Platform() override { return platform_; }
  // A Windows inquiry blocks for its length: it is the search.
  void Search(int seconds, const std::function<bool()>&) override { platform_.Inquire(seconds); }

 private:
  WinBluetoothPlatform platform_;
};

}  // namespace

std::unique_ptr<BluetoothSession> OpenBluetoothSession() {
  return std::make_unique<WinSession>();
}

}  // namespace kestro
