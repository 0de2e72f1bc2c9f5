/*
 * Computes SHA-256 through the Windows CNG API, for runs of bytes and for whole files. One
 * algorithm provider serves the whole process, while each Sha256 owns a heap-allocated context
 * with its own hash handle. Update feeds that handle, Hex finishes a duplicate of it, and
 * FileSha256 drives both from a file read in pieces.
 */
#include "sign/Sha256.h"

#include <windows.h>
// After windows.h:
#include <bcrypt.h>

#include <algorithm>
#include <new>
#include <vector>

#include "link/windows/WinText.h"

// The Windows twin hashes with the system's CNG (bcrypt), a maintained implementation as
// libcrypto is on Linux. The header's context type is this file's own here: the hash object.

struct evp_md_ctx_st {
  BCRYPT_HASH_HANDLE hash = nullptr;
};

namespace kestro {
namespace {

constexpr std::size_t kFileReadSize = 1 << 16;
constexpr ULONG kDigestSize = 32;

// The SHA-256 provider, opened once for the whole program.
BCRYPT_ALG_HANDLE Provider() {
  // A local static is initialised once even when threads race for it. A failed open is remembered
  // as null, so later calls do not retry and NewHash throws each time.
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    return BCRYPT_SUCCESS(
               ::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
               ? opened
               : nullptr;
  }();
  return provider;
}

BCRYPT_HASH_HANDLE NewHash() {
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (Provider() == nullptr ||
      !BCRYPT_SUCCESS(::BCryptCreateHash(Provider(), &hash, nullptr, 0, nullptr, 0, 0))) {
    throw std::bad_alloc();
  }
  return hash;
}

}  // namespace

Sha256::Sha256() : context_(new evp_md_ctx_st{NewHash()}) {}

Sha256::Sha256(Sha256&& other) noexcept : context_(other.context_) {
  other.context_ = nullptr;
}

Sha256::~Sha256() {
  // A moved-from object has no context, and reading its hash handle would dereference null.
  if (context_ == nullptr) return;
  ::BCryptDestroyHash(context_->hash);
  delete context_;
}

void Sha256::Update(const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    // CNG takes a 32-bit length, so long input goes in pieces of at most 1 GiB: 2.5 GiB becomes 1,
    // 1 and 0.5.
    const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(length, 1 << 30));
    ::BCryptHashData(context_->hash, const_cast<PUCHAR>(bytes), chunk, 0);
    bytes += chunk;
    length -= chunk;
  }
}

std::string Sha256::Hex() const {
  // Finishing a copy leaves this one open for more bytes.
  BCRYPT_HASH_HANDLE copy = nullptr;
  UCHAR digest[kDigestSize];
  if (!BCRYPT_SUCCESS(::BCryptDuplicateHash(context_->hash, &copy, nullptr, 0, 0)) ||
      !BCRYPT_SUCCESS(::BCryptFinishHash(copy, digest, kDigestSize, 0))) {
    // copy is still null when the duplication failed; when only the finish failed, it must be
    // destroyed before throwing.
    if (copy != nullptr) ::BCryptDestroyHash(copy);
    throw std::bad_alloc();
  }
  ::BCryptDestroyHash(copy);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(kDigestSize * 2);
  for (const UCHAR byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::optional<std::string> FileSha256(const std::filesystem::path& path, std::string& reason) {
  // Without FILE_SHARE_WRITE the open would fail while another handle has the file open for
  // writing.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = SystemErrorText(::GetLastError());
    return std::nullopt;
  }
  Sha256 hash;
  std::vector<std::uint8_t> buffer(kFileReadSize);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      reason = SystemErrorText(::GetLastError());
      ::CloseHandle(file);
      return std::nullopt;
    }
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) break;
    hash.Update(buffer.data(), got);
  }
  ::CloseHandle(file);
  return hash.Hex();
}

}  // namespace kestro
