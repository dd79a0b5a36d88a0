/*
 * Picks the chest that the quick-loot button points at and decides whether the button shows. Three
 * kinds of event lead to UpdateView, which has UpdateTarget choose the nearest chest passing
 * IsValidTarget and then switches the button to match. The choice is kept as a weak pointer, so a
 * press locks it again and does nothing if the chest has gone in the meantime.
 */
#include "inventory/notices/quick_loot_hud_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/events/event_data.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "entities/bodies/spawn_rules.h"
#include "entities/chests/chest_entity.h"
#include "entities/chests/chest_object_manager.h"
#include "entities/chests/ichest_inventory.h"
#include "entities/network/network_entity.h"
#include "world/path_manager.h"

namespace varnhold {

namespace {

IChestInventory* QuickLootInventoryOf(const NetworkEntity& entity) {
  engine::SceneObject* body = entity.Body();
  return body ? body->GetComponent<IChestInventory>() : nullptr;
}

}  // namespace

std::vector<LocalPlayerWidget::Subscription> QuickLootHudView::LocalPlayerSubscriptions() {
  return {{EventType::LootBagsUpdated, EventAction<IEventData>(this, &QuickLootHudView::OnEvent)},
          {EventType::PlayerTargetPositionReached, EventAction<IEventData>(this, &QuickLootHudView::OnEvent)},
          {EventType::PlayerIsMoving, EventAction<IEventData>(this, &QuickLootHudView::OnEvent)}};
}

void QuickLootHudView::OnEvent(const std::shared_ptr<IEventData>&) { UpdateView(); }

// The arithmetic runs in doubles because squares soon outgrow 32 bits: a difference of 46340 on
// one axis gives 2147395600 and still fits, while 46341 gives 2147488281 and saturates.
std::int32_t QuickLootHudView::DistanceSquared(TilePosition a, TilePosition b) {
  const double dx = static_cast<double>(a.X) - b.X;
  const double dz = static_cast<double>(a.Z) - b.Z;
  const double d = std::nearbyint(dx * dx + dz * dz);
  // Written as a negation so that NaN, which fails every comparison, also saturates instead of
  // reaching an undefined conversion to integer.
  if (!(d < 2147483648.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(d);
}

bool QuickLootHudView::IsValidTarget(const NetworkEntity* entity) {
  if (!entity || !entity->Body() || !entity->Initialized() || entity->IsDestroyed()) return false;
  if (!QuickLootInventoryOf(*entity)) return false;
  auto* player = dynamic_cast<NetworkEntity*>(IPlayerManager::LocalPlayer());
  if (!player) return false;
  const std::optional<std::int32_t> loaded = SpawnRules::ActiveMapId();
  // Sharing the player's map is not enough: that map must also be the loaded one, and having no
  // loaded map rejects the chest.
  if (entity->MapId() != player->MapId() || !loaded || entity->MapId() != *loaded) return false;
  auto* collider = entity->Body()->GetComponent<engine::Collider>();
  if (!collider || !collider->enabled()) return false;
  PathManager* paths = PathManager::Instance();
  if (!paths || !paths->HasLineOfSight(entity->Position(), player->Position(), entity->MapId())) return false;
  // The limit is inclusive: an offset of 20 by 20 tiles gives 800 and passes, 21 by 20 gives 841
  // and fails.
  return DistanceSquared(player->Position(), entity->Position()) <= kMaxDistanceSquared;
}

void QuickLootHudView::UpdateTarget() {
  // Cleared first, so that the early return without a player or chest manager leaves no target
  // from the previous run.
  _target.reset();
  auto* player = dynamic_cast<NetworkEntity*>(IPlayerManager::LocalPlayer());
  ChestObjectManager* chests = ChestObjectManager::Instance();
  if (!player || !chests) return;
  const TilePosition at = player->Position();
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  bool found = false;
  // The first listed of equally near chests wins: only a strictly nearer one replaces it.
  for (const std::shared_ptr<ChestEntity>& chest : chests->Spawned()) {
    if (!IsValidTarget(chest.get())) continue;
    const std::int32_t d = DistanceSquared(at, chest->Position());
    if (!found || d < best) {
      best = d;
      found = true;
      _target = chest;
    }
  }
}

void QuickLootHudView::UpdateView() {
  // Read before SetActive changes it; the animation is meant for the step from hidden to shown,
  // not for each refresh while the button stays up.
  const bool wasActive = _button && _button->activeInHierarchy();
  UpdateTarget();
  const bool show = _target.lock() != nullptr;
  if (_button) _button->SetActive(show);
  if (show && !wasActive && _animator) _animator->Play("ActionButtonAnimation");
}

void QuickLootHudView::OnButtonPressed() {
  std::shared_ptr<ChestEntity> chest = _target.lock();
  if (!chest || !chest->Body()) return;
  if (IChestInventory* inventory = QuickLootInventoryOf(*chest)) inventory->OpenChest();
}

}  // namespace varnhold
