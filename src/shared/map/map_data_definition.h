#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shared/text/enum_traits.h"
#include "shared/map/map_entity_asset.h"

namespace varnhold {

enum class MapInstanceType : std::int32_t {
  Global = 0,
  Player = 2,
  Party = 4,
  Guild = 8,
};

// What happens when a player reconnects into an instance that no longer exists.
enum class MapLoginType : std::int32_t {
  KickOut = 0,
  Recreate = 1,
};

template <>
struct EnumTraits<MapInstanceType> {
  static std::span<const EnumMember<MapInstanceType>> Members() {
    using enum MapInstanceType;
    static constexpr std::array<EnumMember<MapInstanceType>, 4> kMembers{{
        {Global, "Global"},
        {Player, "Player"},
        {Party, "Party"},
        {Guild, "Guild"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<MapLoginType> {
  static std::span<const EnumMember<MapLoginType>> Members() {
    using enum MapLoginType;
    static constexpr std::array<EnumMember<MapLoginType>, 2> kMembers{{
        {KickOut, "KickOut"},
        {Recreate, "Recreate"},
    }};
    return kMembers;
  }
};

using MapEntityAssetList = std::vector<MapEntityAsset>;

// One configuration for instances of a map.
struct InstanceMapConfigData {
  std::string InstanceMapConfigGuid;
  varnhold::MapInstanceType MapInstanceType = varnhold::MapInstanceType::Global;
  std::int32_t MapId = 0;
  std::int32_t ConfigId = 0;
  varnhold::MapLoginType MapLoginType = varnhold::MapLoginType::KickOut;
  // Destroy the instance as soon as no player is left inside.
  bool DestroyImmediately = false;
  // The exit point; it must lie outside any instance.
  std::string InstanceExitPointGuid;
  // Shared so that equality can ask for the same list object, as the server does.
  std::shared_ptr<MapEntityAssetList> MapEntities = std::make_shared<MapEntityAssetList>();

  bool IsInstanced() const { return MapInstanceType != varnhold::MapInstanceType::Global; }

  // InstanceMapConfigGuid is not compared; MapEntities must be the same list object (or both missing).
  friend bool operator==(const InstanceMapConfigData& a, const InstanceMapConfigData& b);
  std::int32_t GetHashCode() const;
};

// One map's server settings.
struct MapDataDefinition {
  std::int32_t MapId = 0;
  // Whether players may use mounts on this map.
  bool AllowMounting = false;
  std::vector<std::shared_ptr<varnhold::InstanceMapConfigData>> InstanceMapConfigData;
  MapEntityAssetList CommonMapEntities;
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::InstanceMapConfigData> {
  std::size_t operator()(const varnhold::InstanceMapConfigData& c) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(c.GetHashCode()));
  }
};
