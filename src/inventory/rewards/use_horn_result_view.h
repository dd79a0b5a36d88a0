#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/fx/particle_system.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "hud/rewards/reward_result_views.h"
#include "inventory/rewards/reward_view_data.h"

namespace varnhold {

class AsyncInstanceOperationWrapper;
class CharacterCustomisationController;
class InventorySlotView;

// The used horn shakes, bursts into smoke, and the mount it gave appears in a turnable preview in the
// colours of its rarity, with its name.
class UseHornResultView : public IUseHornResultView {
 public:
  static constexpr float kShakeSeconds = 1.f;
  static constexpr float kWaitAfterSmokeSeconds = 5.5f;
  static constexpr float kRevealYawDegrees = 45.f;

  engine::Ref<engine::SceneObject> _mountView;
  engine::Ref<engine::SceneObject> _mount;
  engine::Ref<CharacterCustomisationController> _characterCustomisationController;
  engine::Ref<engine::ParticleSystem> _commonSparksOnHorn, _uncommonSparksOnHorn, _rareSparksOnHorn,
      _mythicalSparksOnHorn;
  engine::Ref<engine::ParticleSystem> _commonSmokeExplosionHorn, _uncommonSmokeExplosionHorn,
      _rareSmokeExplosionHorn, _mythicalSmokeExplosionHorn;
  std::vector<MountParticleSystemColorData> _colorData;
  std::vector<engine::Ref<engine::ParticleSystem>> _mountDarkColorParticleSystems,
      _mountLightColorParticleSystems, _mountVeryLightColorParticleSystems, _mountRandomColorParticleSystems,
      _mountTrailParticleSystems;
  engine::Ref<InventorySlotView> _hornSlotView;
  engine::Ref<engine::Button> _continue;
  engine::Ref<engine::Label> _resultText;

  void Play(std::int32_t usedItemId, const std::shared_ptr<InventorySlot>& reward) override;
  // Common to Mythical have their effects; any other rarity none.
  engine::ParticleSystem* GetSparksParticleSystem(ItemRarity rarity) const;
  engine::ParticleSystem* GetSmokeParticleSystem(ItemRarity rarity) const;
  void SetMountParticleSystemColors(ItemRarity rarity);

  engine::SceneObject* currentMount() const { return _currentMount.get(); }
  const std::shared_ptr<AsyncInstanceOperationWrapper>& loadHandle() const { return _loadHandle; }
  bool revealed() const { return _revealed; }
  const engine::Sequence& sequence() const { return _sequence; }

  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReleaseMount();
  void Reveal();
  // The model under the anchor, turned and re-materialised in the rarity's colour.
  void PlaceMount();

  std::shared_ptr<AsyncInstanceOperationWrapper> _loadHandle;
  engine::Ref<engine::SceneObject> _currentMount;
  std::shared_ptr<InventorySlot> _reward;
  engine::Sequence _sequence;
  bool _revealed = false;
};

}  // namespace varnhold
