#pragma once

#include <string>
#include <string_view>

namespace varnhold {

// The MD5 digest of the text's bytes as 32 upper-case hexadecimal digits, two per byte in digest order.
// Throws std::runtime_error when the digest is not available.
std::string CreateMD5(std::string_view input);

// The key that the game server requires in every connection request: the MD5 form of the app's package
// identifier. The identifier is a setting with the server's value; neither it nor the key is logged.
class ConnectionKeySettings {
 public:
  static constexpr std::string_view DefaultPackageIdentifier = "com.lumenfold.adventure";

  static void SetPackageIdentifier(std::string packageIdentifier);
  static std::string PackageIdentifier();
  // Built when asked, from the identifier set at that moment.
  static std::string ConnectionKey();
};

}  // namespace varnhold
