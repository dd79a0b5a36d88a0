#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/quests/player_quest.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

template <>
struct WireTable<EnemyQuantityQuestData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&EnemyQuantityQuestData::EnemyId, Wire::Int32, When::Always),
      Field<2>(&EnemyQuantityQuestData::Quantity, Wire::Int32, When::NotZero),
      Field<3>(&EnemyQuantityQuestData::EnemyIds, Wire::Int32, When::NotNull),
  };
  static void AfterRead(EnemyQuantityQuestData& value) { value.AfterRead(); }
};

template <>
struct WireTable<StaticObjectQuantityQuestData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&StaticObjectQuantityQuestData::StaticObjectId, Wire::Int32, When::Always),
      Field<2>(&StaticObjectQuantityQuestData::Quantity, Wire::Int32, When::NotZero),
      Field<3>(&StaticObjectQuantityQuestData::Progress, Wire::Int32, When::NotZero),
  };
};

// The subtype numbers are those of the progress values in the server message type ids.
template <>
struct WireTable<NodeProgressData> {
  using Subtypes =
      SubtypeList<Subtype<100000, KillEnemiesQuestProgress>, Subtype<100100, WaitForEventProgress>,
                  Subtype<100200, CollectStaticObjectsQuestProgress>>;
};

template <>
struct WireTable<KillEnemiesQuestProgress> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&KillEnemiesQuestProgress::KilledEnemiesProgress, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<WaitForEventProgress> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&WaitForEventProgress::EventReceived, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<CollectStaticObjectsQuestProgress> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&CollectStaticObjectsQuestProgress::CollectedObjectsProgress, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<QuestData> {
  static constexpr auto Fields = std::tuple{
      // The node id is written even when empty; a node listed twice fails the read.
      Field<1>(&QuestData::NodeProgressData,
               Wire::AddingMap(Wire::Guid, When::Always, Wire::Message, When::NotNull), When::NotNull),
  };
};

template <>
struct WireTable<PlayerQuest> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerQuest::QuestId, Wire::String, When::NotNull),
      Field<2>(&PlayerQuest::CurrentProgress, Wire::Guid, When::NotZero),
      Field<3>(&PlayerQuest::Complete, Wire::Bool, When::True),
      Field<4>(&PlayerQuest::Data, Wire::Message, When::NotNull),
      Field<5>(&PlayerQuest::StartDate, Wire::DateTime, When::Always),
      Field<6>(&PlayerQuest::FinishDate, Wire::DateTime, When::Always),
  };
};

}  // namespace varnhold
