#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

enum class AuthType : std::int32_t {
  Device = 0,
  Google = 1,
  Facebook = 2,
  Apple = 3,
  Recovery = 4,
};

enum class DeviceType : std::int32_t {
  Android = 0,
  IOS = 1,
};

enum class ChannelInstanceType : std::int32_t {
  Faction = 0,
  Open = 1,
  FactionGroup = 2,
};

template <>
struct EnumTraits<AuthType> {
  static std::span<const EnumMember<AuthType>> Members() {
    using enum AuthType;
    static constexpr std::array<EnumMember<AuthType>, 5> kMembers{{
        {Device, "Device"},
        {Google, "Google"},
        {Facebook, "Facebook"},
        {Apple, "Apple"},
        {Recovery, "Recovery"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<DeviceType> {
  static std::span<const EnumMember<DeviceType>> Members() {
    using enum DeviceType;
    static constexpr std::array<EnumMember<DeviceType>, 2> kMembers{{{Android, "Android"}, {IOS, "IOS"}}};
    return kMembers;
  }
};

template <>
struct EnumTraits<ChannelInstanceType> {
  static std::span<const EnumMember<ChannelInstanceType>> Members() {
    using enum ChannelInstanceType;
    static constexpr std::array<EnumMember<ChannelInstanceType>, 3> kMembers{{
        {Faction, "Faction"},
        {Open, "Open"},
        {FactionGroup, "FactionGroup"},
    }};
    return kMembers;
  }
};

// The credential of a login or binding.
class AuthToken {
 public:
  // The device identifier for Device, otherwise the provider's identity token. Null until set, and then
  // left off the wire.
  std::optional<std::string> Token;
  AuthType Type = AuthType::Device;

  // Names the provider only: the token is a credential and stays out of every log line.
  std::string ToString() const;
};

// One login of an account, as the server reports it after binding or unbinding.
class PlayerAuthIdentifier {
 public:
  // The provider's identifier of the user: for a device login the credential itself.
  std::optional<std::string> Identifier;
  ::varnhold::AuthType AuthType = ::varnhold::AuthType::Device;

  // Identifier compared ordinally; two absent identifiers are equal, an absent and an empty one are not.
  friend bool operator==(const PlayerAuthIdentifier&, const PlayerAuthIdentifier&) = default;
  // Null-safe: two nulls are equal, one null is unequal.
  static bool Equals(const PlayerAuthIdentifier* a, const PlayerAuthIdentifier* b);
  std::int32_t GetHashCode() const;
  // Names the provider only; the identifier stays out of every log line.
  std::string ToString() const;
};

// A login bound to the account, as the client keeps it.
class ClientPlayerAuthData {
 public:
  std::shared_ptr<PlayerAuthIdentifier> AuthIdentifier;
  // Shown as the current login in the account popup.
  std::optional<std::string> Email;
};

// The key of a channel, carried in friend and guild-member entries to say where that player is online.
class ChannelIdentifier {
 public:
  ::varnhold::ChannelInstanceType ChannelInstanceType = ::varnhold::ChannelInstanceType::Faction;
  std::int32_t ChannelId = 0;
  std::int32_t FactionId = 0;

  friend bool operator==(const ChannelIdentifier&, const ChannelIdentifier&) = default;
  std::int32_t GetHashCode() const;
};

// One channel (a running game-server instance) of a realm. Two channels are the same channel when realm,
// kind and number agree; address, ports, name and population take no part.
class ChannelInstance {
 public:
  std::optional<std::string> Address;
  std::int32_t UdpPort = 0;
  ::varnhold::ChannelInstanceType ChannelInstanceType = ::varnhold::ChannelInstanceType::Faction;
  std::int32_t ChannelId = 0;
  std::optional<std::string> ChannelName;
  std::int32_t OnlineCount = 0;
  std::int32_t FactionId = 0;
  std::int32_t TcpPort = 0;

  friend bool operator==(const ChannelInstance& a, const ChannelInstance& b) {
    return a.ChannelInstanceType == b.ChannelInstanceType && a.ChannelId == b.ChannelId &&
           a.FactionId == b.FactionId;
  }
  // Marks the channels in which a friend or guild member is online.
  friend bool operator==(const ChannelInstance& a, const ChannelIdentifier& b) {
    return a.ChannelInstanceType == b.ChannelInstanceType && a.ChannelId == b.ChannelId &&
           a.FactionId == b.FactionId;
  }
  std::int32_t GetHashCode() const;
};

// One realm (a game-server world) of the sign-in answer.
class FactionInformation {
 public:
  std::int32_t FactionId = 0;
  std::optional<std::string> FactionName;
  ChannelInstanceType InstanceType = ChannelInstanceType::Faction;
  // Day before month; see ParseLaunchDate.
  std::optional<std::string> LaunchDate;
  // Kept by the server; the client does not use it.
  std::int32_t MinChannelCount = 0;
  // Players of the realm (population text of the server list).
  std::int32_t FactionCount = 0;
  // Recently active players (activity text, filtering and realm suggestion).
  std::int32_t ActiveFactionCount = 0;
  // Realms grouped with this one: their players count as at home here.
  std::vector<std::int32_t> GroupedFactionIds;
  // When the counts were taken; kept by the server and never on the wire.
  std::string CountsUpdatedAt;

  // The counts and CountsUpdatedAt take no part.
  friend bool operator==(const FactionInformation& a, const FactionInformation& b) {
    return a.FactionId == b.FactionId && a.FactionName == b.FactionName && a.InstanceType == b.InstanceType &&
           a.LaunchDate == b.LaunchDate && a.MinChannelCount == b.MinChannelCount &&
           a.GroupedFactionIds == b.GroupedFactionIds;
  }
  std::int32_t GetHashCode() const;

  // The launch date in one of the fixed-width forms "dd/MM/yyyy", "dd/MM/yyyy hh:mm:ss" and
  // "yyyy-dd-MMThh:mm:ss.fffffffZ" (day before month in both; hh is the 12-hour clock without a mark,
  // 00 to 12, 12 reading as hour 0). None for any other text. The result counts as UTC.
  static std::optional<DateTime> TryParseLaunchDate(std::string_view text);
  // LaunchDate parsed; an unreadable text is logged and stands for serverUtcNow.
  DateTime ParseLaunchDate(DateTime serverUtcNow) const;
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::ChannelIdentifier> {
  std::size_t operator()(const varnhold::ChannelIdentifier& channel) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(channel.GetHashCode()));
  }
};

template <>
struct std::hash<varnhold::ChannelInstance> {
  std::size_t operator()(const varnhold::ChannelInstance& channel) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(channel.GetHashCode()));
  }
};

template <>
struct std::hash<varnhold::PlayerAuthIdentifier> {
  std::size_t operator()(const varnhold::PlayerAuthIdentifier& identifier) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(identifier.GetHashCode()));
  }
};

template <>
struct std::hash<varnhold::FactionInformation> {
  std::size_t operator()(const varnhold::FactionInformation& faction) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(faction.GetHashCode()));
  }
};
