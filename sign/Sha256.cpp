/*
 * Computes SHA-256 piece by piece over an OpenSSL digest context and applies it to whole files.
 * Each object owns one context, started in the constructor, fed by Update and released in the
 * destructor. Hex finishes a duplicate, so the running state survives it.
 */
#include "sign/Sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace kestro {
namespace {

constexpr std::size_t kFileReadSize = 1 << 16;

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();
  }
}

// The source keeps a null context, which EVP_MD_CTX_free accepts; a moved-from hash must not be
// given bytes or asked for Hex.
Sha256::Sha256(Sha256&& other) noexcept : context_(other.context_) {
  other.context_ = nullptr;
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(context_);
}

void Sha256::Update(const std::uint8_t* bytes, std::size_t length) {
  EVP_DigestUpdate(context_, bytes, length);
}

std::string Sha256::Hex() const {
  // Finishing a copy leaves this one open for more bytes.
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (copy == nullptr || EVP_MD_CTX_copy_ex(copy, context_) != 1 ||
      EVP_DigestFinal_ex(copy, digest, &length) != 1) {
    EVP_MD_CTX_free(copy);
    throw std::bad_alloc();
  }
  EVP_MD_CTX_free(copy);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xA7 gives "a" (10), then "7".
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0F];
  }
  return hex;
}

std::optional<std::string> FileSha256(const std::filesystem::path& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  Sha256 hash;
  std::vector<std::uint8_t> buffer(kFileReadSize);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the read before any byte arrived, so nothing is lost by repeating it.
      if (errno == EINTR) continue;
      // The reason is taken before close, which may change errno.
      reason = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    hash.Update(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return hash.Hex();
}

}  // namespace kestro
