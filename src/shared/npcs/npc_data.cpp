/*
 * Defines SupportedTypes for the NPC blocks through one macro, each returning a list with its
 * single kind.
 */
#include "shared/npcs/npc_data.h"

namespace varnhold {

// The list is built on the first call and then reused, so the returned reference stays valid for
// later callers.
#define VH_NPC_SUPPORTED_TYPES(Block, Kind)                    \
  const std::vector<NpcTypes>& Block::SupportedTypes() {       \
    static const std::vector<NpcTypes> kTypes{NpcTypes::Kind}; \
    return kTypes;                                             \
  }

VH_NPC_SUPPORTED_TYPES(MerchantNpcData, Merchant)
VH_NPC_SUPPORTED_TYPES(EnemyNpcData, Enemy)
VH_NPC_SUPPORTED_TYPES(BankNpcData, Bank)
VH_NPC_SUPPORTED_TYPES(RecipeNpcData, Recipe)
VH_NPC_SUPPORTED_TYPES(QuestNpcData, Quest)
VH_NPC_SUPPORTED_TYPES(MarketplaceNpcData, Marketplace)
VH_NPC_SUPPORTED_TYPES(GemArtisanNpcData, GemArtisan)
VH_NPC_SUPPORTED_TYPES(TaskQuestNpcData, TaskQuest)
VH_NPC_SUPPORTED_TYPES(BackgroundNpcData, Background)

#undef VH_NPC_SUPPORTED_TYPES

}  // namespace varnhold
