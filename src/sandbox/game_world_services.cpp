// The service NPCs' side of the world: which NPC a merchant's or the marketplace's request names, and
// whether the player stands close enough to be served.
#include <algorithm>

#include "sandbox/game_world.h"
#include "shared/characters/reach_rules.h"

namespace varnhold {

GameWorld::ServiceNpc GameWorld::FindServiceNpc(std::uint32_t peer, const Guid& npcId, NpcTypes kind) {
  ServiceNpc found;
  found.Refusal = InfoTypes::NpcDoesntExist;
  auto player = _players.find(peer);
  Entity* npc = FindEntity(npcId);
  if (player == _players.end() || !npc || npc->RespawnAt) return found;
  const ServerSpawnPlayerPacket& seen = *player->second.Seen;
  const WorldNpcDefinition* definition = DefinitionOf(*npc);
  if (!definition || definition->Npc.Type != kind || npc->Placed.MapId != seen.MapId ||
      npc->ConfigId != seen.MapConfigId)
    return found;
  const TilePosition at = Advance(peer, player->second);
  const TilePosition npcAt = AdvanceNpc(*npc);
  const std::int32_t reach = ReachRules::ServiceReach(std::clamp(definition->Npc.InteractDistance, 0, 64));
  found.Refusal = TilePosition::InProximity(at, npcAt, reach)
                      ? std::nullopt
                      : std::optional<InfoTypes>(InfoTypes::OutOfRange);
  found.Definition = definition;
  return found;
}

}  // namespace varnhold
