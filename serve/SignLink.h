#pragma once
// The server's one link to a sign, and the rule that one thing at a time runs on it. Every route
// that talks to the sign claims the link first; while a claim lives, another claim (or opening or
// closing the link) is refused with what holds it, so that no two requests ever interleave bytes
// on the wire. A claim is released when it goes, on whatever thread it went to (a download takes
// its claim along to its own thread).

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "link/LinkOpener.h"
#include "sign/LinkSender.h"
#include "sign/WatchingSender.h"

namespace kestro::serve {

class SignLink;

class LinkClaim {
 public:
  LinkClaim(LinkClaim&& other) noexcept;
  LinkClaim& operator=(LinkClaim&&) = delete;
  ~LinkClaim();

  RequestSender& Sender() { return *watching_; }
  // Nothing at all answered during this claim: the advice of what to check applies.
  bool SignWasSilent() const { return watching_->SignWasSilent(); }
  const LinkDescription& Description() const { return description_; }
  // What holds the link, as GET /api/link and a refusal name it ("download 3").
  void Describe(const std::string& what);

 private:
  friend class SignLink;
  LinkClaim(SignLink& owner, CMyConnect& link, const LinkDescription& description);

  SignLink* owner_;
  LinkDescription description_;
  std::unique_ptr<LinkSender> sender_;
  std::unique_ptr<WatchingSender> watching_;
};

// The link's turn without the link itself: for what needs no open link but must not run beside
// an operation on it (a Bluetooth search: a radio searching starves the link it carries).
class LinkTurn {
 public:
  LinkTurn(LinkTurn&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
  LinkTurn& operator=(LinkTurn&&) = delete;
  ~LinkTurn();

 private:
  friend class SignLink;
  explicit LinkTurn(SignLink& owner) : owner_(&owner) {}
  SignLink* owner_;
};

// Why a claim or a change of the link was refused: 409 and a text naming what holds it, or that
// there is no link.
struct LinkRefusal {
  int status = 409;
  std::string text;
};

class SignLink {
 public:
  SignLink() = default;
  SignLink(const SignLink&) = delete;
  SignLink& operator=(const SignLink&) = delete;

  // The link for what ("read config", "download 3"): nothing, with the refusal, when no link is
  // open or another claim holds it.
  std::optional<LinkClaim> Claim(const std::string& what, LinkRefusal& refusal);

  // The link's turn for what ("bluetooth search"), whether or not a link is open: nothing, with
  // the refusal, when another claim or turn holds it.
  std::optional<LinkTurn> TakeTurn(const std::string& what, LinkRefusal& refusal);

  // Opens the link the description names (target as the request gave it), closing an idle one
  // first. False with the refusal (409) when busy, or with failure (the opener's line) when it
  // cannot be opened.
  bool Open(const LinkDescription& description, const std::string& target, LinkRefusal& refusal,
            std::string& failure);

  // Closes the link; false with the refusal when busy. Closing no link is no failure.
  bool Close(LinkRefusal& refusal);

  // {"open": true, "kind": "tcp", "target": "127.0.0.1:8000", "delay": 50,
  //  "fixedSchedule": false, "busy": "download 3"} ("busy": null when idle).
  nlohmann::ordered_json State() const;

  // What the open link holds that a fleet run's sign could share (SharedResourceOf: a serial
  // device, the Bluetooth radio); "" without a link or on TCP, where each connection is its own.
  std::string SharedResource() const;

 private:
  friend class LinkClaim;
  friend class LinkTurn;
  void Release();
  void Rename(const std::string& what);

  mutable std::mutex mutex_;
  std::optional<OpenLink> open_;
  LinkDescription description_;
  std::string target_;
  std::string busy_;  // what holds the link; "" when idle
};

// "tcp", "serial", "bluetooth".
const char* LinkKindKey(LinkKind kind);

}  // namespace kestro::serve
