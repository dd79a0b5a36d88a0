#include "shared/sign_in_records.h"

#include "shared/hash_utils.h"

namespace varnhold {

std::string AuthToken::ToString() const { return "[Type:" + EnumName(Type) + "]"; }

std::int32_t PlayerAuthIdentifier::GetHashCode() const {
  if (Identifier.empty()) return HashOf(AuthType);
  // Ordinal: the hash of the text's bytes, folded to 32 bits.
  return HashCombine(HashOf(static_cast<std::uint64_t>(std::hash<std::string>{}(Identifier))),
                     HashOf(AuthType));
}

std::string PlayerAuthIdentifier::ToString() const { return "[AuthType:" + EnumName(AuthType) + "]"; }

std::int32_t ChannelIdentifier::GetHashCode() const {
  return HashMembers(ChannelInstanceType, ChannelId, FactionId);
}

// Only the members that equality compares, so that a channel hashes like its identifier.
std::int32_t ChannelInstance::GetHashCode() const {
  return HashMembers(ChannelInstanceType, ChannelId, FactionId);
}

}  // namespace varnhold
