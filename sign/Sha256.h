#pragma once
// SHA-256 through libcrypto's EVP digests (a maintained implementation, never one of our own),
// as the lower-case hex that coreutils sha256sum prints.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "config/Sha256Hex.h"

struct evp_md_ctx_st;

namespace kestro {

class Sha256 {
 public:
  Sha256();
  Sha256(Sha256&& other) noexcept;
  Sha256& operator=(Sha256&&) = delete;
  ~Sha256();

  void Update(const std::uint8_t* bytes, std::size_t length);
  // The digest of everything given so far; the hash goes on taking bytes afterwards.
  std::string Hex() const;

 private:
  evp_md_ctx_st* context_;
};

// The SHA-256 of a whole file, read once in large pieces; none, with reason set, when it cannot
// be read.
std::optional<std::string> FileSha256(const std::filesystem::path& path, std::string& reason);

}  // namespace kestro
