#include "fleet/SignWorker.h"

#include "link/Socket.h"

namespace kestro {
namespace {

class SlotContext : public SignContext {
 public:
  SlotContext(SignSlot& slot, SignPoolShared& shared) : slot_(slot), shared_(shared) {}
  bool Cancelled() const override { return slot_.cancelled.load(); }
  void SetStep(const std::string& step) override {
    const std::lock_guard<std::mutex> lock(shared_.mutex);
    slot_.step = step;
  }

 private:
  SignSlot& slot_;
  SignPoolShared& shared_;
};

// Once the sign is cancelled no request goes out: the task's next step fails at once with
// kLinkRequestRefused, as a request the link cannot carry does.
class CancellableSender : public RequestSender {
 public:
  CancellableSender(CMyConnect& link, const SignContext& context)
      : link_(link), context_(context) {}
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    if (context_.Cancelled()) return kLinkRequestRefused;
    return link_.Transact(request.payload.data(), static_cast<std::int32_t>(request.payload.size()),
                          reply, request.replyLength);
  }

 private:
  CMyConnect& link_;
  const SignContext& context_;
};

SignTaskEnd OpenAndRun(const InventorySign& sign, const SignTask& task, SignSlot& slot,
                       SignPoolShared& shared) {
  LinkDescription link = sign.link;
  SignTaskEnd end;
  if (!sign.host.empty() && !ResolveIpv4(sign.host, link.address, end.error)) return end;
  if (slot.cancelled) return end;
  auto open = OpenLinkTo(link, end.error);
  if (!open) return end;
  {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    slot.opened = true;
    slot.step = "connected";
    slot.socket = open->socket.Get();
    // The time ran out while it connected: stop at once.
    if (slot.timedOut && slot.socket != kInvalidSocket) SocketShutdown(slot.socket);
  }
  SlotContext context(slot, shared);
  CancellableSender sender(*open->link, context);
  end = task(slot.index, sender, context);
  {
    // From here on the pool must not touch the socket: it closes with the link.
    const std::lock_guard<std::mutex> lock(shared.mutex);
    slot.socket = kInvalidSocket;
  }
  open.reset();
  return end;
}

}  // namespace

void RunSignWorker(const InventorySign& sign, const SignTask& task, SignSlot& slot,
                   SignPoolShared& shared) {
  SignTaskEnd end = OpenAndRun(sign, task, slot, shared);
  {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    slot.taskEnd = std::move(end);
    slot.finished = true;
  }
  shared.changed.notify_all();
}

void StopSignLocked(SignSlot& slot) {
  slot.cancelled = true;
  if (slot.socket != kInvalidSocket) SocketShutdown(slot.socket);
}

}  // namespace kestro
