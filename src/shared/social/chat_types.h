/*
 * Numbers the chat channels and message types and gives each value its text name through
 * EnumTraits, so a new value needs an enumerator, a row in its table and a larger array size.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

enum class ChatChannel : std::int32_t {
  Channel = 0,
  Nearby = 1,
  Guild = 2,
  Trade = 3,
  Private = 4,
  Custom = 5,
  Faction = 6,
  Party = 7,
  System = 8,
};

enum class ChatMessageType : std::int32_t {
  Normal = 0,
  System = 1,
  SystemInfo = 2,
};

template <>
struct EnumTraits<ChatChannel> {
  static std::span<const EnumMember<ChatChannel>> Members() {
    using enum ChatChannel;
    // Static storage, because the returned span only points at the rows and they must outlive the
    // call.
    static constexpr std::array<EnumMember<ChatChannel>, 9> kMembers{{
        {Channel, "Channel"},
        {Nearby, "Nearby"},
        {Guild, "Guild"},
        {Trade, "Trade"},
        {Private, "Private"},
        {Custom, "Custom"},
        {Faction, "Faction"},
        {Party, "Party"},
        {System, "System"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<ChatMessageType> {
  static std::span<const EnumMember<ChatMessageType>> Members() {
    using enum ChatMessageType;
    static constexpr std::array<EnumMember<ChatMessageType>, 3> kMembers{{
        {Normal, "Normal"},
        {System, "System"},
        {SystemInfo, "SystemInfo"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
