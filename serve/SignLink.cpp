/*
 * Keeps the link to one user at a time through busy_, a text guarded by mutex_ that is empty when
 * the link is idle. Claim and TakeTurn set it and hand out an object whose destructor clears it;
 * Open and Close set and clear it themselves. The mutex is not held while a link opens, closes or
 * carries traffic, so State and refusals can answer meanwhile.
 */
#include "serve/SignLink.h"

#include "fleet/SignPool.h"

namespace kestro::serve {

LinkClaim::LinkClaim(SignLink& owner, CMyConnect& link, const LinkDescription& description)
    : owner_(&owner),
      description_(description),
      sender_(std::make_unique<LinkSender>(link)),
      watching_(std::make_unique<WatchingSender>(*sender_)) {}

// The senders live on the heap, so their addresses, and with them what watching_ was given,
// survive the move.
LinkClaim::LinkClaim(LinkClaim&& other) noexcept
    : owner_(other.owner_),
      description_(std::move(other.description_)),
      sender_(std::move(other.sender_)),
      watching_(std::move(other.watching_)) {
  // Without this the object moved from would release a link that its successor still holds. Claim
  // relies on it: its temporary dies while mutex_ is locked, and a Release there would lock the
  // same mutex twice.
  other.owner_ = nullptr;
}

LinkClaim::~LinkClaim() {
  if (owner_ != nullptr) owner_->Release();
}

void LinkClaim::Describe(const std::string& what) {
  if (owner_ != nullptr) owner_->Rename(what);
}

const char* LinkKindKey(LinkKind kind) {
  switch (kind) {
    case LinkKind::Tcp:
      return "tcp";
    case LinkKind::Serial:
      return "serial";
    case LinkKind::Bluetooth:
      return "bluetooth";
  }
  return "tcp";
}

std::optional<LinkClaim> SignLink::Claim(const std::string& what, LinkRefusal& refusal) {
  const std::lock_guard lock(mutex_);
  // Busy is tested before open: while Open works, open_ is empty, and "connect" is the truer
  // answer than "no link".
  if (!busy_.empty()) {
    refusal = {409, "the link is busy: " + busy_ + " runs on it"};
    return std::nullopt;
  }
  if (!open_) {
    refusal = {409, "no link: open one first (POST /api/link)"};
    return std::nullopt;
  }
  // The text must not be empty, since an empty busy_ means idle.
  busy_ = what;
  return LinkClaim(*this, *open_->link, description_);
}

LinkTurn::~LinkTurn() {
  if (owner_ != nullptr) owner_->Release();
}

std::optional<LinkTurn> SignLink::TakeTurn(const std::string& what, LinkRefusal& refusal) {
  const std::lock_guard lock(mutex_);
  if (!busy_.empty()) {
    refusal = {409, "the link is busy: " + busy_ + " runs on it"};
    return std::nullopt;
  }
  busy_ = what;
  return LinkTurn(*this);
}

void SignLink::Rename(const std::string& what) {
  const std::lock_guard lock(mutex_);
  // An idle link stays idle: a name set here would have no claim to clear it.
  if (!busy_.empty()) busy_ = what;
}

void SignLink::Release() {
  const std::lock_guard lock(mutex_);
  busy_.clear();
}

bool SignLink::Open(const LinkDescription& description, const std::string& target,
                    LinkRefusal& refusal, std::string& failure) {
  std::optional<OpenLink> old;
  {
    const std::lock_guard lock(mutex_);
    if (!busy_.empty()) {
      refusal = {409, "the link is busy: " + busy_ + " runs on it"};
      return false;
    }
    busy_ = "connect";
    old = std::move(open_);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    open_.reset();
  }
  // The old link settles what it still owes and closes before the new one opens: the same
  // device may be opened again.
  old.reset();
  std::optional<OpenLink> opened = OpenLinkTo(description, failure);
  const std::lock_guard lock(mutex_);
  busy_.clear();
  // After a failure there is no link at all, as the old one is already closed. The old
  // description_ stays but is not shown while open_ is empty.
  if (!opened) return false;
  open_ = std::move(opened);
  description_ = description;
  target_ = target;
  return true;
}

bool SignLink::Close(LinkRefusal& refusal) {
  std::optional<OpenLink> old;
  {
    const std::lock_guard lock(mutex_);
    if (!busy_.empty()) {
      refusal = {409, "the link is busy: " + busy_ + " runs on it"};
      return false;
    }
    busy_ = "disconnect";
    old = std::move(open_);
    open_.reset();
  }
  // Closes the link outside the lock, with busy_ still keeping others out.
  old.reset();
  const std::lock_guard lock(mutex_);
  busy_.clear();
  return true;
}

nlohmann::ordered_json SignLink::State() const {
  const std::lock_guard lock(mutex_);
  nlohmann::ordered_json json;
  json["open"] = open_.has_value();
  if (open_) {
    json["kind"] = LinkKindKey(description_.kind);
    json["target"] = target_;
    // The delay is shown for a serial link only, fixedSchedule for the other kinds only.
    if (description_.kind == LinkKind::Serial) json["delay"] = description_.delayMs;
    if (description_.kind != LinkKind::Serial) json["fixedSchedule"] = description_.fixedSchedule;
  }
  json["busy"] = busy_.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(busy_);
  return json;
}

std::string SignLink::SharedResource() const {
  const std::lock_guard lock(mutex_);
  return open_ ? SharedResourceOf(description_) : std::string();
}

}  // namespace kestro::serve
