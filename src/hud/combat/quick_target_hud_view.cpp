/*
 * Picks the next enemy each time the quick-target button is pressed. QuickTarget asks
 * GetNextTarget for an enemy, hands its actions component to the input manager and remembers it as
 * the previous target. GetNextTarget steps through a stored list of handles and calls
 * UpdateTargets to rebuild it when it is empty or out of date. A rebuild also forgets the previous
 * target, so the cycle starts again from the nearest enemy.
 */
#include "hud/combat/quick_target_hud_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <typeinfo>

#include "core/definitions/npc.h"
#include "core/services/iplayer_manager.h"
#include "engine/physics/collider.h"
#include "entities/characters/icharacter_actions_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/input/input_manager.h"
#include "entities/input/iworld_object_actions.h"
#include "entities/npcs/npc_manager.h"
#include "world/path_manager.h"

namespace varnhold {

namespace {

// A character's tile as its body's actions component knows it, else the entity's own record.
TilePosition TileOf(INetworkEntity& entity) {
  if (engine::SceneObject* body = entity.Body())
    if (auto* actions = body->GetComponent<ICharacterActionsController>()) return actions->Position();
  if (auto* network = dynamic_cast<NetworkEntity*>(&entity)) return network->Position();
  return {};
}

}  // namespace

std::int32_t QuickTargetHudView::RoundedSquaredDistance(TilePosition a, TilePosition b) {
  const float dx = static_cast<float>(a.X - b.X);
  const float dz = static_cast<float>(a.Z - b.Z);
  const float squared = dx * dx + dz * dz;
  // The cap is tested before the cast, because converting a float that does not fit the integer
  // type is undefined. Offsets of 3 and 4 tiles give 25; an offset of 50000 on one axis gives
  // about 2.5 billion and is capped.
  if (squared >= 2147483648.0f) return 2147483647;
  return static_cast<std::int32_t>(std::nearbyint(squared));
}

void QuickTargetHudView::Order(std::vector<Candidate>& candidates, TilePosition player,
                               const std::function<bool(TilePosition)>& hasLineOfSight) {
  // Keys are stored by Candidate::Index, not by position, so they stay right while the sorts move
  // the candidates. The indexes must therefore be distinct and lie below candidates.size().
  std::vector<std::pair<std::int32_t, bool>> keys(candidates.size());
  for (const Candidate& c : candidates) keys[c.Index].first = RoundedSquaredDistance(c.Tile, player);
  std::stable_sort(candidates.begin(), candidates.end(), [&keys](const Candidate& a, const Candidate& b) {
    return keys[a.Index].first < keys[b.Index].first;
  });
  // Sight matters only among equal distances: test those runs alone.
  for (std::size_t i = 0; i < candidates.size();) {
    // The range from i up to but not including j is one run of equal distances. With distances 4,
    // 9, 9, 16 only the two nines are tested for sight.
    std::size_t j = i + 1;
    while (j < candidates.size() && keys[candidates[j].Index].first == keys[candidates[i].Index].first) ++j;
    if (j - i > 1) {
      for (std::size_t k = i; k < j; ++k)
        keys[candidates[k].Index].second = hasLineOfSight && hasLineOfSight(candidates[k].Tile);
      std::stable_sort(candidates.begin() + static_cast<std::ptrdiff_t>(i),
                       candidates.begin() + static_cast<std::ptrdiff_t>(j),
                       [&keys](const Candidate& a, const Candidate& b) {
                         // True when a is out of sight and b is in sight, which puts hidden
                         // enemies first. Equal sight gives false both ways, so the stable sort
                         // keeps their order.
                         return !keys[a.Index].second && keys[b.Index].second;
                       });
    }
    i = j;
  }
}

bool QuickTargetHudView::IsValidEntity(INetworkEntity* entity) {
  if (!entity || !entity->Body() || !entity->Initialized() || entity->IsDestroyed()) return false;
  NpcManager* npcs = NpcManager::Instance();
  return npcs && npcs->GetNpc(entity->ServerGuid()) != nullptr;
}

bool QuickTargetHudView::IsValidTarget(INetworkEntity* entity) {
  if (!IsValidEntity(entity)) return false;
  auto* collider = entity->Body()->GetComponentInChildren<engine::Collider>();
  return collider && collider->enabled();
}

void QuickTargetHudView::UpdateTargets() {
  // Both are cleared before the first early return: without a local player or NPC manager the list
  // ends up empty, not stale.
  _nearbyEntities.clear();
  _previousTarget.Reset();
  IPlayerManager* players = IPlayerManager::Instance();
  INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  NpcManager* npcs = NpcManager::Instance();
  if (!local || !npcs) return;
  const TilePosition playerTile = TileOf(*local);
  std::int32_t mapId = 0;
  if (engine::SceneObject* body = local->Body())
    if (auto* actions = body->GetComponent<ICharacterActionsController>()) mapId = actions->MapId();

  // This local list shares ownership of the NPCs, so the raw pointers in enemies stay valid until
  // the handles are made from them.
  std::vector<std::shared_ptr<NpcEntity>> spawned = npcs->Spawned();
  std::vector<NpcEntity*> enemies;
  _candidates.clear();
  for (const auto& npc : spawned) {
    if (!npc || !npc->NpcData || typeid(*npc->NpcData) != typeid(EnemyNpc) || !IsValidTarget(npc.get())) continue;
    // The index is taken before the push, so it is the place this NPC gets in enemies; the last
    // loop uses it to find the NPC again after sorting.
    _candidates.push_back({TileOf(*npc), enemies.size()});
    enemies.push_back(npc.get());
  }
  PathManager* paths = PathManager::Instance();
  Order(_candidates, playerTile, [paths, playerTile, mapId](TilePosition npcTile) {
    return paths && paths->HasLineOfSight(npcTile, playerTile, mapId);
  });
  _nearbyEntities.reserve(_candidates.size());
  for (const Candidate& c : _candidates) _nearbyEntities.emplace_back(enemies[c.Index]);
}

INetworkEntity* QuickTargetHudView::GetNextTarget() {
  int start = -1;
  // One entity gone anywhere in the list forces a rebuild, even beyond the entries the cycle
  // visits. An enemy whose collider is merely disabled does not count as gone; it is skipped
  // below.
  const bool anyGone = std::any_of(_nearbyEntities.begin(), _nearbyEntities.end(),
                                   [](const EntityHandle& h) { return !IsValidEntity(h.Get()); });
  if (_nearbyEntities.empty() || anyGone) {
    UpdateTargets();
  } else if (INetworkEntity* previous = _previousTarget.Get(); previous && IsValidTarget(previous)) {
    // Only a previous target found in the list moves start off -1. Every path that rebuilds keeps
    // -1, so the search begins at index 0.
    auto it = std::find_if(_nearbyEntities.begin(), _nearbyEntities.end(),
                           [previous](const EntityHandle& h) { return h.Is(previous); });
    if (it == _nearbyEntities.end())
      UpdateTargets();
    else
      start = static_cast<int>(it - _nearbyEntities.begin());
  } else {
    UpdateTargets();
  }
  if (_nearbyEntities.empty()) return nullptr;

  const int index = NextIndex(start, static_cast<int>(_nearbyEntities.size()), [this](int i) {
    return IsValidTarget(_nearbyEntities[static_cast<std::size_t>(i)].Get());
  });
  return index < 0 ? nullptr : _nearbyEntities[static_cast<std::size_t>(index)].Get();
}

int QuickTargetHudView::NextIndex(int start, int count, const std::function<bool(int)>& isValid) {
  if (count <= 0) return -1;
  // With 10 entries last is 3, and with 2 entries it is 1.
  const int last = std::min(count - 1, MAX_TARGET_LOOP);
  int index = start;
  // At most one full round: a start outside the cycle never comes back by itself.
  for (int step = 0; step <= last; ++step) {
    // From start 3 with last 3 the walk tries 0, 1, 2 and then 3, so a lone valid enemy can be
    // chosen again. From -1 it also begins at 0, and there the step limit ends it.
    index = index + 1 > last ? 0 : index + 1;
    if (isValid(index)) return index;
    if (index == start) break;
  }
  return -1;
}

void QuickTargetHudView::QuickTarget() {
  INetworkEntity* target = GetNextTarget();
  if (!target || !target->Body()) return;
  auto* actions = target->Body()->GetComponent<IWorldObjectActions>();
  if (!actions) return;
  if (InputManager* input = InputManager::Instance()) input->SetWorldObjectTarget(actions, false);
  // Stored after GetNextTarget, which may reset it during a rebuild. A press that returns early
  // above does not advance the cycle.
  _previousTarget = EntityHandle(target);
}

}  // namespace varnhold
