// Where enhancement and transmutation requests are served: an enhancement NPC or an enhancement station
// the player stands close enough to. The game server does the rest against the bag.
#include <algorithm>

#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "shared/characters/player_constants.h"

namespace varnhold {

// The answer holds either a refusal or the recipes of the place. Static objects are tried first,
// and NPCs only when no static object has the id.
GameWorld::EnhancementPlace GameWorld::FindEnhancementPlace(std::uint32_t peer, const Guid& placeId) {
  EnhancementPlace place;
  auto player = _players.find(peer);
  if (player == _players.end()) {
    place.Refusal = InfoTypes::NpcDoesntExist;
    return place;
  }
  const ServerSpawnPlayerPacket& seen = *player->second.Seen;
  // Once the id names a static object, the outcome is settled in this block; a wrong map,
  // configuration or kind of object does not fall through to the NPC search.
  if (const Entity* object = FindStatic(placeId)) {
    const auto* station = dynamic_cast<const RecipeStaticObject*>(StaticDefinition(object->Placed.ServerId));
    if (object->Placed.MapId != seen.MapId || object->ConfigId != seen.MapConfigId || !station) {
      place.Refusal = InfoTypes::NpcDoesntExist;
      return place;
    }
    if (station->RecipeStaticObjectData.SubType != RecipeSubType::Enhancement) {
      place.Refusal = InfoTypes::NoRecipeForEntity;
      return place;
    }
    // The same reach rule as for crafting in CraftRecipe: a station distance of 10 adds 10 to the
    // default interaction distance.
    const std::int32_t reach = std::clamp(station->StaticObjectData().InteractDistance, 0, 64) +
                               PlayerConstants::DefaultInteractionDistance;
    const std::optional<TilePosition> at = ActingTile(peer);
    if (!at || !TilePosition::InProximity(*at, object->Placed.Position, reach)) {
      place.Refusal = InfoTypes::OutOfRange;
      return place;
    }
    place.Recipes = station->RecipeStaticObjectData.Recipes;
    return place;
  }
  // The NPC's own refusal is passed on unchanged, and it must be tested before Definition is read.
  const ServiceNpc npc = FindServiceNpc(peer, placeId, NpcTypes::Recipe);
  if (npc.Refusal) {
    place.Refusal = npc.Refusal;
    return place;
  }
  if (!npc.Definition->Recipe || npc.Definition->Recipe->SubType != RecipeSubType::Enhancement) {
    place.Refusal = InfoTypes::NoRecipeForEntity;
    return place;
  }
  place.Recipes = npc.Definition->Recipe->Recipes;
  return place;
}

}  // namespace varnhold
