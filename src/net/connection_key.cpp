/*
 * Keeps the package identifier as one process-wide setting behind a mutex and derives the
 * connection key from it as MD5 text. The key is not cached, so a changed identifier affects the
 * next key built but not strings already returned.
 */
#include "net/connection_key.h"

#include <openssl/evp.h>

#include <mutex>
#include <stdexcept>

namespace varnhold {
namespace {

struct Setting {
  std::mutex Lock;
  std::string PackageIdentifier{ConnectionKeySettings::DefaultPackageIdentifier};
};

// The setting is built on the first call, which C++ makes thread-safe, so static initialisers
// elsewhere can use it too.
Setting& State() {
  static Setting setting;
  return setting;
}

}  // namespace

std::string CreateMD5(std::string_view input) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 is not available");
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0x3A gives '3', then 'A'.
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0F]);
  }
  return out;
}

void ConnectionKeySettings::SetPackageIdentifier(std::string packageIdentifier) {
  Setting& state = State();
  std::lock_guard lock(state.Lock);
  state.PackageIdentifier = std::move(packageIdentifier);
}

std::string ConnectionKeySettings::PackageIdentifier() {
  Setting& state = State();
  std::lock_guard lock(state.Lock);
  return state.PackageIdentifier;
}

std::string ConnectionKeySettings::ConnectionKey() { return CreateMD5(PackageIdentifier()); }

}  // namespace varnhold
