#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/fx/particle_system.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

class InventorySlot;
class InventorySlotView;
class ProgressBar;

// One step of an enhancement's effect chain.
struct ParticleEffectTransition {
  engine::Ref<engine::ParticleSystem> Particle;
  // 0 or less: the step ends at once.
  float TimeSeconds = 0;
  // At the end of this step the result is revealed.
  bool ShowResult = false;
  // Played when the step starts; empty for none.
  std::string AudioEvent;
};

// The answer to an enhancement: a chain of effects by the start item's rarity with a bar that fills up to
// the result, the verdict, and the continue button.
class EnhancementResultView : public engine::Component {
 public:
  static constexpr const char* kSuccessText = "<color=#00FF00FF>Success</color>";
  static constexpr const char* kFailedText = "<color=red>Failed</color>";
  static constexpr float kFadeSeconds = 1.f;

  engine::Ref<InventorySlotView> Item;
  engine::Ref<engine::Label> SuccessFailText;
  std::vector<ParticleEffectTransition> ToRare;
  std::vector<ParticleEffectTransition> ToMythical;
  engine::Ref<engine::ParticleSystem> FailToRare;
  engine::Ref<varnhold::ProgressBar> ProgressBar;
  engine::Ref<engine::Button> Continue;

  void Play(std::shared_ptr<InventorySlot> start, std::shared_ptr<InventorySlot> result, bool success);
  engine::Routine PlayerEffect(std::shared_ptr<InventorySlot> start, std::shared_ptr<InventorySlot> result,
                               bool success);
  engine::Routine ProgressBarUpdate(float timeSeconds);

  // The chain for a start item: the one to Mythical for a Rare item, the one to Rare for any other.
  const std::vector<ParticleEffectTransition>& ChainFor(const InventorySlot& start) const;
  // The bar's length: the steps up to and including the first that reveals the result (all without one).
  static float ProgressSeconds(const std::vector<ParticleEffectTransition>& chain);

  void OnDisable() override;

 private:
  engine::Label* ContinueText();
  void FadeContinue(float alpha, float duration, bool image);
  engine::Ref<engine::Label> _continueButtonText;
  engine::RoutineHandle _effect, _progress;
};

// The answer to a transmutation: five seconds of sparks, strikes, shakes and an aura, then the new item and
// the continue label.
class TransmuteResultView : public engine::Component {
 public:
  engine::Ref<InventorySlotView> Item;
  engine::Ref<engine::Button> Continue;
  engine::Ref<engine::ParticleSystem> _warmupSparks;
  engine::Ref<engine::ParticleSystem> _auraEffect;
  std::vector<engine::Ref<engine::ParticleSystem>> _strikeEffects;
  engine::Ref<engine::ParticleSystem> _endEffect;

  void Play(std::shared_ptr<InventorySlot> start, std::shared_ptr<InventorySlot> result);
  void HideContinueButton();
  void SetItem(std::shared_ptr<InventorySlot> slot);
  const engine::Sequence& sequence() const { return _sequence; }

  void OnDisable() override;

 private:
  engine::Label* ContinueText();
  engine::Ref<engine::Label> _continueButtonText;
  engine::Sequence _sequence;
};

// Shows a result item: no count area, not worn, no cooldown, no labels, not selectable.
void ShowResultItem(InventorySlotView* view, std::shared_ptr<InventorySlot> slot);

}  // namespace varnhold
