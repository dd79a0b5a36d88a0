/*
 * Plays the reveal of a mount won from a horn, with a timed sequence and a model load running side
 * by side. Play starts both: the sequence shakes the horn, bursts it and ends in Reveal, while the
 * load fills _currentMount whenever it is done. The flag _revealed joins the two, so that
 * PlaceMount is called by Reveal for a model already there and by the load's callback for a late
 * one. The load handle owns the model, and ReleaseMount gives it up on a new Play, on disable and
 * on destroy.
 */
#include "inventory/rewards/use_horn_result_view.h"

#include <string>

#include "core/assets/async_operation_wrapper.h"
#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "entities/appearance/character_customisation_controller.h"
#include "entities/appearance/dissolve.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

void PlayHornSound(const char* event) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(event);
}

std::shared_ptr<IItem> HornItemOf(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  // Id 0 stands for no item and is not looked up.
  return items && itemId != 0 ? items->GetItemDefinition(itemId) : nullptr;
}

ItemRarity HornRarityOf(const std::shared_ptr<IItem>& item) {
  // An unknown horn counts as Garbage, for which the sparks and smoke lookups return null, so the
  // reveal runs without those effects.
  return item ? item->ItemData().Rarity : ItemRarity::Garbage;
}

// The effect's colour replaced, its alpha kept.
engine::Color WithAlphaOf(engine::Color color, float alpha) {
  color.a = alpha;
  return color;
}

}  // namespace

engine::ParticleSystem* UseHornResultView::GetSparksParticleSystem(ItemRarity rarity) const {
  switch (rarity) {
    case ItemRarity::Common: return _commonSparksOnHorn.get();
    case ItemRarity::Uncommon: return _uncommonSparksOnHorn.get();
    case ItemRarity::Rare: return _rareSparksOnHorn.get();
    case ItemRarity::Mythical: return _mythicalSparksOnHorn.get();
    default: return nullptr;
  }
}

engine::ParticleSystem* UseHornResultView::GetSmokeParticleSystem(ItemRarity rarity) const {
  switch (rarity) {
    case ItemRarity::Common: return _commonSmokeExplosionHorn.get();
    case ItemRarity::Uncommon: return _uncommonSmokeExplosionHorn.get();
    case ItemRarity::Rare: return _rareSmokeExplosionHorn.get();
    case ItemRarity::Mythical: return _mythicalSmokeExplosionHorn.get();
    default: return nullptr;
  }
}

void UseHornResultView::SetMountParticleSystemColors(ItemRarity rarity) {
  // The first entry of the rarity wins if _colorData holds several.
  const MountParticleSystemColorData* colors = nullptr;
  for (const MountParticleSystemColorData& entry : _colorData) {
    if (entry.Rarity == rarity) {
      colors = &entry;
      break;
    }
  }
  // Server data may name a rarity the view has no colours for: the effects keep theirs.
  if (!colors) return;
  // The alpha is read from the effect before its colour is replaced. A dark effect laid out with
  // alpha 0.8 and painted for Rare becomes {0.15, 0.25, 0.5, 0.8}.
  auto paint = [](const std::vector<engine::Ref<engine::ParticleSystem>>& list, engine::Color color) {
    for (const auto& effect : list)
      if (effect) effect->startColor = engine::ParticleStartColor::One(WithAlphaOf(color, effect->startColor.colorMin.a));
  };
  paint(_mountDarkColorParticleSystems, colors->DarkColor);
  paint(_mountLightColorParticleSystems, colors->LightColor);
  paint(_mountVeryLightColorParticleSystems, colors->VeryLightColor);
  for (const auto& effect : _mountRandomColorParticleSystems) {
    if (!effect) continue;
    // Each end of the range keeps its own alpha, as the two may differ.
    effect->startColor = engine::ParticleStartColor::Between(
        WithAlphaOf(colors->RandomColorOne, effect->startColor.colorMin.a),
        WithAlphaOf(colors->RandomColorTwo, effect->startColor.colorMax.a));
  }
  for (const auto& effect : _mountTrailParticleSystems)
    if (effect) effect->startColor = engine::ParticleStartColor::Over(colors->TrailGradient);
}

void UseHornResultView::ReleaseMount() {
  // The reference goes before the model does, and moving the handle out leaves _loadHandle null,
  // so a second call finds nothing to release.
  _currentMount = nullptr;
  std::shared_ptr<AsyncInstanceOperationWrapper> handle = std::move(_loadHandle);
  if (!handle) return;
  // Releasing the load destroys the model it made; one still loading is released when it arrives.
  if (handle->IsDone()) {
    handle->Release();
    return;
  }
  // The callback holds the load until then; the wrapper lets it go after the call.
  handle->OnCallback([handle](AsyncOperationWrapper<engine::SceneObject*>&) { handle->Release(); });
}

void UseHornResultView::OnDestroy() { ReleaseMount(); }

void UseHornResultView::OnDisable() {
  // Stopped before the mount is released, so that the pending Reveal does not run for a view that
  // is no longer shown.
  if (_sequence) _sequence.Kill(false);
  _sequence = engine::Sequence();
  _revealed = false;
  ReleaseMount();
}

void UseHornResultView::Play(std::int32_t usedItemId, const std::shared_ptr<InventorySlot>& reward) {
  ReleaseMount();
  _reward = reward;
  // Cleared before the load starts: a model that arrives during the shakes is just stored and
  // waits for Reveal to place it.
  _revealed = false;
  const std::shared_ptr<IItem> rewardItem = reward ? InventorySlotExtensions::GetItemDefinition(*reward) : nullptr;
  if (auto* model = dynamic_cast<const Item*>(rewardItem.get()); model && !model->TemplatePath.empty()) {
    engine::Transform* anchor = _mount ? &_mount->transform() : nullptr;
    _loadHandle = model->GetTemplateInstanceAsync(GenderType{}, anchor);
    if (_loadHandle) {
      engine::Ref<UseHornResultView> self(this);
      _loadHandle->OnCallback([self](AsyncOperationWrapper<engine::SceneObject*>& done) {
        if (!self) return;
        // A failed load ends here, and the sequence goes on to show the name and the continue
        // button without a model.
        if (done.State() != AsyncOperationState::Ready || !done.Result()) {
          Logger::Instance().LogError("The mount's model could not be loaded for the horn's reveal");
          return;
        }
        self->_currentMount = done.Result();
        // The reveal went ahead without it: the model is placed as it arrives.
        if (self->_revealed) self->PlaceMount();
      });
    }
  } else if (reward) {
    Logger::Instance().LogError("The horn's reward " + std::to_string(reward->ItemId) + " has no model to show");
  }

  engine::SetActive(_mount, false);
  engine::SetActive(_mountView, false);
  if (_continue) _continue->object().SetActive(false);
  if (_resultText) _resultText->object().SetActive(false);
  if (_characterCustomisationController) _characterCustomisationController->RotationEnabled = false;
  if (_hornSlotView) {
    // Play is given just the id of the used horn, so a stack of one is made up for the slot view
    // to draw.
    auto horn = std::make_shared<InventorySlot>();
    horn->ItemId = usedItemId;
    horn->ItemCount = 1;
    _hornSlotView->object().SetActive(true);
    _hornSlotView->SetInventorySlot(horn, false, false, false, false, false);
  }

  const ItemRarity hornRarity = HornRarityOf(HornItemOf(usedItemId));
  engine::Ref<engine::ParticleSystem> sparks(GetSparksParticleSystem(hornRarity));
  engine::Ref<engine::ParticleSystem> smoke(GetSmokeParticleSystem(hornRarity));
  // The mount's effects follow the rarity of the reward, while sparks and smoke follow that of the
  // horn. They are painted now, while the preview is still hidden.
  if (rewardItem) SetMountParticleSystemColors(rewardItem->ItemData().Rarity);

  engine::Tweens& tweens = engine().tweens();
  // A Play during an earlier reveal drops that one's remaining steps, which would otherwise mix
  // with the new ones.
  if (_sequence) _sequence.Kill(false);
  _sequence = tweens.NewSequence();
  _sequence.AppendCallback([sparks] {
    PlayHornSound("ui_chest_open_build");
    if (sparks) sparks->Play();
  });
  if (_hornSlotView) {
    engine::Transform& horn = _hornSlotView->transform();
    // Three shakes of one second, the last one the strongest.
    _sequence.Append(tweens.ShakePosition(horn, kShakeSeconds, 5, 10, 90, false, false));
    _sequence.Append(tweens.ShakePosition(horn, kShakeSeconds, 10, 10, 90, false, false));
    _sequence.Append(tweens.ShakePosition(horn, kShakeSeconds, 15, 30, 90, false, false));
  } else {
    // Takes as long as the three shakes, so the timing is the same with or without a slot view:
    // burst after 3 seconds, Reveal after 3 + 5.5 = 8.5.
    _sequence.AppendInterval(3 * kShakeSeconds);
  }
  engine::Ref<UseHornResultView> self(this);
  _sequence.AppendCallback([self, sparks, smoke] {
    // The effects are held by references of their own, so the looping sparks are stopped even if
    // the view has gone.
    if (sparks) sparks->Stop();
    if (!self) return;
    if (self->_hornSlotView) self->_hornSlotView->object().SetActive(false);
    if (smoke) smoke->Play();
    PlayHornSound("ui_chest_open_explosion");
    // The preview opens with the smoke, but the anchor _mount inside it stays off until Reveal.
    engine::SetActive(self->_mountView, true);
  });
  _sequence.AppendInterval(kWaitAfterSmokeSeconds);
  _sequence.AppendCallback([self] {
    if (self) self->Reveal();
  });
}

void UseHornResultView::PlaceMount() {
  engine::SceneObject* mount = _currentMount.get();
  // Reveal calls this whether or not the model has arrived; a late one is placed by the load's
  // callback.
  if (!mount) return;
  if (_mount) mount->transform().SetParent(&_mount->transform(), false);
  // Scale, position and turn are set outright, so the template's own values at its root do not
  // matter.
  mount->transform().SetLocalScale({1, 1, 1});
  mount->transform().SetLocalPosition({0, 0, 0});
  mount->transform().SetLocalRotation(engine::Quaternion::Euler(0, kRevealYawDegrees, 0));
  mount->SetActive(true);
  if (auto* animator = mount->GetComponentInChildren<engine::Animator>()) {
    animator->SetBool("Run", false);
    animator->SetBool("Idle", true);
  }
  const std::shared_ptr<IItem> item = _reward ? InventorySlotExtensions::GetItemDefinition(*_reward) : nullptr;
  if (auto* dissolve = mount->GetComponentInChildren<Dissolve>()) {
    InventoryManager* look = InventoryManager::Instance();
    // Stays empty without an inventory manager or an item definition, and the effect then gets no
    // colour.
    std::optional<engine::Color> color;
    if (look && item) color = look->GetRarityColor(item->ItemData().Rarity);
    dissolve->ReMaterialize({}, color, 0);
  }
}

void UseHornResultView::Reveal() {
  // Set first, so that a model arriving from now on is placed by the callback.
  _revealed = true;
  // The model is posed before its anchor is turned on, so it is not seen in its unplaced state.
  PlaceMount();
  engine::SetActive(_mount, true);
  if (_continue) _continue->object().SetActive(true);
  if (_resultText) {
    _resultText->object().SetActive(true);
    _resultText->SetText(_reward ? InventorySlotExtensions::GetNameInColour(*_reward) : "");
  }
  // Play turned this off; the player can turn the mount once it is on show.
  if (_characterCustomisationController) _characterCustomisationController->RotationEnabled = true;
}

}  // namespace varnhold
