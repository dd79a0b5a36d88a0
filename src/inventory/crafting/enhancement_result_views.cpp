/*
 * Plays the answers to an enhancement and a transmutation in the side panel: the start piece is
 * shown first, then effects and sounds, then the result and a continue button. The enhancement
 * runs as two routines side by side, one stepping through a chain of timed effects and one filling
 * the progress bar. The transmutation is a tween sequence of callbacks, intervals and shakes.
 * Starting either one again cancels its earlier run, and so does disabling its view.
 */
#include "inventory/crafting/enhancement_result_views.h"

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "engine/engine.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {
namespace {

void PlayResultSound(const std::string& event) {
  if (event.empty()) return;
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(event);
}

// The label is looked up once and kept in the caller's cache. A failed lookup leaves the cache
// empty, so the next call searches again.
engine::Label* FindButtonLabel(engine::Button* button, engine::Ref<engine::Label>& cache) {
  if (!cache && button) cache = button->object().GetComponentInChildren<engine::Label>(true);
  return cache.get();
}

engine::Image* ButtonImage(engine::Button* button) {
  return button ? button->object().GetComponent<engine::Image>() : nullptr;
}

// Null is accepted, so callers can pass the result of a lookup without testing it.
void SetAlphaNow(engine::Graphic* graphic, float alpha) {
  if (graphic) graphic->color.a = alpha;
}

}  // namespace

void ShowResultItem(InventorySlotView* view, std::shared_ptr<InventorySlot> slot) {
  if (!view) return;
  view->InventorySlotDisplayType = InventorySlotDisplayType::None;
  view->SetInventorySlot(std::move(slot), false, false, false, false, false);
}

// ---- enhancement ---------------------------------------------------------------------------------------

engine::Label* EnhancementResultView::ContinueText() { return FindButtonLabel(Continue.get(), _continueButtonText); }

// A duration of zero or less writes the alpha at once instead of starting a tween. With image
// false only the label is changed.
void EnhancementResultView::FadeContinue(float alpha, float duration, bool image) {
  engine::Tweens& tweens = engine().tweens();
  engine::Image* picture = image ? ButtonImage(Continue.get()) : nullptr;
  engine::Label* label = ContinueText();
  if (duration <= 0) {
    SetAlphaNow(picture, alpha);
    SetAlphaNow(label, alpha);
    return;
  }
  if (picture) tweens.Fade(*picture, alpha, duration);
  if (label) tweens.Fade(*label, alpha, duration);
}

// The start piece's rarity picks the chain: Rare plays ToMythical, and any other rarity or a
// missing definition plays ToRare.
const std::vector<ParticleEffectTransition>& EnhancementResultView::ChainFor(const InventorySlot& start) const {
  const std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(const_cast<InventorySlot&>(start));
  return item && item->ItemData().Rarity == ItemRarity::Rare ? ToMythical : ToRare;
}

// Adds up step times through the first step that reveals the result, so the bar is full when the
// result appears. Steps of 1, 2 (revealing) and 4 seconds give 3, not 7. If no step reveals, the
// sum covers the whole chain.
float EnhancementResultView::ProgressSeconds(const std::vector<ParticleEffectTransition>& chain) {
  float total = 0;
  for (const ParticleEffectTransition& step : chain) {
    total += step.TimeSeconds;
    if (step.ShowResult) break;
  }
  return total;
}

void EnhancementResultView::Play(std::shared_ptr<InventorySlot> start, std::shared_ptr<InventorySlot> result,
                                 bool success) {
  // Both routines must stop before the reset below, or an earlier run could go on changing the
  // item, text and bar.
  StopRoutine(_effect);
  StopRoutine(_progress);
  if (FailToRare) FailToRare->StopAndClear(true);
  for (const auto* chain : {&ToRare, &ToMythical})
    for (const ParticleEffectTransition& step : *chain)
      if (step.Particle) step.Particle->StopAndClear(true);
  if (SuccessFailText) SuccessFailText->SetText("");
  if (ProgressBar) {
    ProgressBar->object().SetActive(true);
    ProgressBar->Set(0);
  }
  if (Continue) Continue->object().SetActive(false);
  FadeContinue(0, 0, true);
  ShowResultItem(Item.get(), start);
  // ChainFor needs a real start piece, so without one no routine is started.
  if (!start) return;
  _effect = StartRoutine(PlayerEffect(std::move(start), std::move(result), success));
}

engine::Routine EnhancementResultView::PlayerEffect(std::shared_ptr<InventorySlot> start,
                                                    std::shared_ptr<InventorySlot> result, bool success) {
  // A copy, because the routine keeps references to its steps across waits and must not depend on
  // the view's list staying unchanged.
  const std::vector<ParticleEffectTransition> chain = ChainFor(*start);
  _progress = StartRoutine(ProgressBarUpdate(ProgressSeconds(chain)));
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const ParticleEffectTransition& step = chain[i];
    // On failure only the last step swaps its particle for FailToRare. In a chain of three, steps
    // 0 and 1 look the same either way and step 2 differs.
    engine::Ref<engine::ParticleSystem> effect = i + 1 == chain.size() && !success ? FailToRare : step.Particle;
    if (effect) effect->Play(true);
    PlayResultSound(step.AudioEvent);
    // A step without time does not wait, so its effect is started and stopped in the same pass.
    if (step.TimeSeconds > 0) co_yield engine::WaitSeconds{step.TimeSeconds};
    if (effect) effect->Stop(true);
    // The reveal comes after the step's wait, which is why ProgressSeconds counts the revealing
    // step's own time.
    if (step.ShowResult) {
      ShowResultItem(Item.get(), result);
      if (SuccessFailText) {
        SuccessFailText->object().SetActive(true);
        SuccessFailText->SetText(success ? kSuccessText : kFailedText);
        SuccessFailText->color.a = 0;
        engine().tweens().Fade(*SuccessFailText, 1, kFadeSeconds);
      }
      if (ProgressBar) ProgressBar->object().SetActive(false);
      PlayResultSound(success ? "ui_enhance_success" : "ui_enhance_fail");
    }
  }
  // Reached only after the whole chain, including steps that follow the reveal. An empty chain
  // gets here at once.
  if (Continue) Continue->object().SetActive(true);
  FadeContinue(1, kFadeSeconds, true);
}

engine::Routine EnhancementResultView::ProgressBarUpdate(float timeSeconds) {
  float progress = 0;
  if (ProgressBar) ProgressBar->Set(0);
  // A time of zero skips the loop, so the division below never sees it.
  while (progress < timeSeconds) {
    co_yield engine::EndOfFrame{};
    progress += engine().time().deltaTime;
    // The last frame usually overshoots: 2.1 of 2 seconds would give 1.05, so the value is capped
    // at 1.
    if (ProgressBar) ProgressBar->Set(std::min(progress / timeSeconds, 1.f));
  }
}

// Particles are left as they are here; the next Play clears them.
void EnhancementResultView::OnDisable() {
  StopRoutine(_effect);
  StopRoutine(_progress);
}

// ---- transmutation -------------------------------------------------------------------------------------

engine::Label* TransmuteResultView::ContinueText() { return FindButtonLabel(Continue.get(), _continueButtonText); }

void TransmuteResultView::HideContinueButton() {
  if (Continue) Continue->object().SetActive(false);
  SetAlphaNow(ButtonImage(Continue.get()), 0);
  SetAlphaNow(ContinueText(), 0);
}

void TransmuteResultView::SetItem(std::shared_ptr<InventorySlot> slot) { ShowResultItem(Item.get(), std::move(slot)); }

// Timeline in seconds: sparks at 0, strikes and the first shake at 1, aura and a stronger shake at
// 2, strikes off and the strongest shake at 3, result and end effect at 4, continue button at 5.
void TransmuteResultView::Play(std::shared_ptr<InventorySlot> start, std::shared_ptr<InventorySlot> result) {
  HideContinueButton();
  SetItem(std::move(start));
  engine::Tweens& tweens = engine().tweens();
  if (_sequence) _sequence.Kill(false);
  _sequence = tweens.NewSequence();
  // Callbacks run later, so they hold this reference and test it before touching the view.
  engine::Ref<TransmuteResultView> self(this);
  _sequence.AppendCallback([self] {
    PlayResultSound("ui_enhance_pre_beam");
    if (self && self->_warmupSparks) self->_warmupSparks->Play(true);
  });
  _sequence.AppendInterval(1);
  _sequence.AppendCallback([self] {
    if (!self) return;
    if (self->_warmupSparks) self->_warmupSparks->Stop(true);
    for (const auto& strike : self->_strikeEffects)
      if (strike) strike->Play(true);
    PlayResultSound("ui_chest_open_build");
  });
  // Without an item to shake, an interval of the same second keeps the later callbacks on time.
  auto shake = [&](float strength, int vibrato) {
    if (Item) _sequence.Append(tweens.ShakePosition(Item->transform(), 1, strength, vibrato, 90, false, false));
    else _sequence.AppendInterval(1);
  };
  shake(5, 10);
  _sequence.AppendCallback([self] {
    if (self && self->_auraEffect) self->_auraEffect->Play(true);
  });
  shake(10, 10);
  _sequence.AppendCallback([self] {
    if (!self) return;
    for (const auto& strike : self->_strikeEffects)
      if (strike) strike->Stop(true);
  });
  shake(20, 30);
  _sequence.AppendCallback([self, result] {
    if (!self) return;
    self->SetItem(result);
    if (self->_auraEffect) self->_auraEffect->Stop(true);
    if (self->_endEffect) self->_endEffect->Play(true);
    PlayResultSound("ui_chest_open_explosion");
  });
  _sequence.AppendInterval(1);
  _sequence.AppendCallback([self] {
    if (!self) return;
    if (self->_endEffect) self->_endEffect->Stop(true);
    if (self->Continue) self->Continue->object().SetActive(true);
    // The image keeps the alpha of the start: only the label comes back.
    if (engine::Label* label = self->ContinueText()) self->engine().tweens().Fade(*label, 1, 1);
  });
}

void TransmuteResultView::OnDisable() {
  if (_sequence) _sequence.Kill(false);
  // The handle is emptied so that the next Play finds no old sequence to kill.
  _sequence = engine::Sequence();
}

}  // namespace varnhold
