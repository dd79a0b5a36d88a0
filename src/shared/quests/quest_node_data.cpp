/*
 * Moves a lone enemy id into the empty list, and hashes nodes over the members equality compares.
 */
#include "shared/quests/quest_node_data.h"

#include "shared/text/hash_utils.h"

namespace varnhold {

void EnemyQuantityQuestData::AfterRead() {
  if (EnemyIds.empty() && EnemyId != 0) {
    EnemyIds.push_back(EnemyId);
    EnemyId = 0;
  }
}

std::int32_t QuestNodeData::GetHashCode() const { return HashMembers(Id, Type); }

}  // namespace varnhold
