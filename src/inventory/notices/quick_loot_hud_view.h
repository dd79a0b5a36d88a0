#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "shared/map/tile_position.h"
#include "ui/framework/local_player_widget.h"

namespace engine {
class Animator;
}

namespace varnhold {

class ChestEntity;
class NetworkEntity;

// The HUD's quick-loot button: shown while a loot chest is near enough and in sight; a tap opens the
// nearest one (walking into reach first). The target follows the chests coming and going and the
// player's walks, never every frame.
class QuickLootHudView : public LocalPlayerWidget {
 public:
  // Squared tile distance within which a chest is offered: 200 x the default interaction distance.
  static constexpr std::int32_t kMaxDistanceSquared = 800;

  engine::SceneObject* _button = nullptr;
  engine::Animator* _animator = nullptr;

  void OnButtonPressed();
  void UpdateView();
  void UpdateTarget();
  static bool IsValidTarget(const NetworkEntity* entity);
  void OnEvent(const std::shared_ptr<IEventData>& data);

  // Squared tile distance, rounded to nearest, saturating at the largest 32-bit value.
  static std::int32_t DistanceSquared(TilePosition a, TilePosition b);
  ChestEntity* target() const { return _target.lock().get(); }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override { UpdateView(); }

 private:
  std::weak_ptr<ChestEntity> _target;
};

}  // namespace varnhold
