#pragma once

#include <tuple>

#include "protocol/client/validated_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/work_packets.h"

namespace varnhold {

// Bodies of the work, recipe, worker, benefit, buff, points and static-entity messages, client to server. A
// class without fields has an empty body.

template <>
struct WireTable<ClientWorkEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientWorkEntityPacket::TargetGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientHiredWorkEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientHiredWorkEntityPacket::TargetGuid, Wire::Guid, When::Always),
      Field<2>(&ClientHiredWorkEntityPacket::ItemCount, Wire::Int32, When::NotZero),
      Field<3>(&ClientHiredWorkEntityPacket::EliteWorker, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ClientCollectHiredWorkEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCollectHiredWorkEntityPacket::TaskSlotType, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ClientCancelHiredWorkEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCancelHiredWorkEntityPacket::TaskSlotType, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ClientSpeedupHiredWorkEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSpeedupHiredWorkEntityPacket::TaskSlotType, Wire::Enum, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientSpeedupHiredWorkEntityPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientRecipeWorkEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientRecipeWorkEntityPacket::TargetGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientRecipeWorkEntityPacket::RecipeItem>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientEnhanceRecipeWorkEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientEnhanceRecipeWorkEntityPacket::TargetGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientEnhanceRecipeWorkEntityPacket::RecipeItem>(), Wire::Message,
               When::NotNull),
      Field<3>(ValidatedSlotAccessor<&ClientEnhanceRecipeWorkEntityPacket::TargetInventorySlot>(),
               Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientNpcCombineRecipePacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientNpcCombineRecipePacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientNpcCombineRecipePacket::RecipeItem>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientUseBenefitEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientUseBenefitEntityPacket::TargetGuid, Wire::Guid, When::Always),
  };
};

}  // namespace varnhold
