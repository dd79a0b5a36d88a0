#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "protocol/client/account_bodies_wire.h"
#include "protocol/client/map_file_codec.h"
#include "protocol/records/player_task_wire.h"
#include "protocol/wire/codec_type_list.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_serializer.h"
#include "shared/account/account_bodies.h"
#include "shared/map/jps_map_data.h"
#include "shared/map/map_config_data.h"

namespace varnhold {

// A leaderboard list handed to the codec by itself: one field 1 per row.
using LeaderboardItemList = std::vector<std::shared_ptr<LeaderboardItem>>;
// One category of SkillLeaderboard::Data handed to the codec by itself: the key at 1, the rows at 2.
using LeaderboardDataEntry = std::pair<std::string, std::optional<SkillLeaderboard::Rows>>;

// The account-body codec: request and answer bodies of the account service and the two map files, each
// written and read with no framing at all. Exact types only; anything else is refused with the
// type-not-expected error. Holds no state, so one instance serves every call.
class GeneralSerializer {
 public:
  using Records = CodecTypeList<MapConfigData, JpsMapData, LeaderboardResponse, LeaderboardRequest,
                                PlayerBindResponse, PlayerBindRequest, PlayerAuthResponse, PlayerAuthRequest,
                                RSAPacket, SkillLeaderboard, LeaderboardItem, IndividualRank,
                                PlayerAuthIdentifier, AuthToken, FactionInformation, ChannelInstance,
                                CharacterData, EquipmentInventorySlot, PlayerTask>;
  using Enums = CodecTypeList<InfoTypes, DeviceType, AuthType, LeaderboardItem::LeaderboardItemType,
                              ChannelInstanceType, UserLevel>;

  template <typename T>
  static constexpr bool Knows =
      Records::Contains<T> || Enums::Contains<T> || std::is_same_v<T, LeaderboardItemList> ||
      std::is_same_v<T, LeaderboardDataEntry>;

  // Appends the body of value (or of the object a shared_ptr holds). Throws WireException.
  template <typename T>
  void Serialize(WireBuffer& out, const T& value) const {
    if constexpr (IsSharedPtr<T>::value) {
      if (!value) ThrowNullValue();
      Serialize(out, *value);
    } else if constexpr (std::is_same_v<T, LeaderboardItemList>) {
      SerializeTo(ListBody{value}, out);
    } else if constexpr (std::is_same_v<T, LeaderboardDataEntry>) {
      SerializeTo(EntryBody{value.first, value.second}, out);
    } else if constexpr (Records::Contains<T> || Enums::Contains<T>) {
      SerializeTo(value, out);
    } else {
      ThrowTypeNotExpected(typeid(T));
    }
  }

  template <typename T>
  std::vector<std::uint8_t> Serialize(const T& value) const {
    return WriteToVector([&](WireBuffer& out) { Serialize(out, value); });
  }

  // Reads the whole input merged into `existing` (a record, a list or an entry); an enum read replaces it.
  // An empty input gives `existing` unchanged. Throws WireException.
  template <typename T>
  T Deserialize(std::span<const std::uint8_t> data, T existing = T{}) const {
    if constexpr (IsSharedPtr<T>::value) {
      using R = typename T::element_type;
      if (!existing) existing = std::make_shared<R>();
      *existing = Deserialize<R>(data, std::move(*existing));
      return existing;
    } else if constexpr (std::is_same_v<T, LeaderboardItemList>) {
      ListBody body{std::move(existing)};
      DeserializeInto(data, body);
      return std::move(body.Items);
    } else if constexpr (std::is_same_v<T, LeaderboardDataEntry>) {
      EntryBody body{std::move(existing.first), std::move(existing.second)};
      DeserializeInto(data, body);
      return {std::move(body.Key), std::move(body.Rows)};
    } else if constexpr (Enums::Contains<T>) {
      T value{};
      DeserializeInto(data, value);
      return value;
    } else if constexpr (Records::Contains<T>) {
      DeserializeInto(data, existing);
      return existing;
    } else {
      ThrowTypeNotExpected(typeid(T));
    }
  }

  // The bodies of the two standalone forms.
  struct ListBody {
    LeaderboardItemList Items;
  };
  struct EntryBody {
    std::string Key;
    std::optional<SkillLeaderboard::Rows> Rows;
  };
};

template <>
struct WireTable<GeneralSerializer::ListBody> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&GeneralSerializer::ListBody::Items, Wire::Message, When::NotNull)};
};

template <>
struct WireTable<GeneralSerializer::EntryBody> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&GeneralSerializer::EntryBody::Key, Wire::String, When::NotNull),
                 Field<2>(&GeneralSerializer::EntryBody::Rows, Wire::Message, When::NotNull)};
};

}  // namespace varnhold
