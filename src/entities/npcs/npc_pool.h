#pragma once

#include <cstdint>
#include <memory>

#include "core/definitions/npc.h"
#include "core/scenes/loading_progress.h"
#include "entities/bodies/body_data.h"
#include "entities/bodies/definition_body_pool.h"
#include "entities/characters/npc_entity.h"

namespace varnhold {

// The bodies of a map's NPCs: enemies (placed and from enemy spawners), merchants, quest givers and the
// other service NPCs.
class NpcPool : public DefinitionBodyPool<Npc, NpcEntity, NpcBodyData, NpcPool> {
 public:
  static constexpr const char* PoolName = LoadingProgress::NpcPool;
  static std::shared_ptr<Npc> FindDefinition(std::int32_t npcId);
  static std::int32_t DefinitionIdOf(const NpcEntity& entity) { return entity.NpcId; }

  std::string PooledTypes() const override { return "NPCs"; }

 protected:
  Assets Select(std::int32_t mapId, std::int32_t configId, const TilePosition* near) override;
};

}  // namespace varnhold
