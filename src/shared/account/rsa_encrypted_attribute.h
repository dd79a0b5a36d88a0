#pragma once

#include <type_traits>

namespace varnhold {

// Marks a class whose serialized form never travels in the clear: it goes out RSA-encrypted inside a
// wrapper (ClientRSAPacket on the game transport, RSAPacket over HTTP). Specialize next to the class:
//   template <> struct RSAEncryptedAttribute<ClientAuthPacket> : std::true_type {};
// Classes derived from a marked class are marked too; the game-message send path also asks the runtime
// class (IsRSAEncrypted in shared/packets/client/account_packets.h), so a marked message sent through a
// base-typed call is still wrapped.
template <typename T>
struct RSAEncryptedAttribute : std::false_type {};

template <typename T>
inline constexpr bool kRSAEncrypted = RSAEncryptedAttribute<std::remove_cvref_t<T>>::value;

}  // namespace varnhold
