/*
 * Plays the opening of a reward pack as one tween sequence: the pack shakes and explodes, then the
 * rewards appear one by one and the continue button fades in. Play fills and sorts the reward
 * list, resets the widgets and queues the timed steps, whose callbacks call RevealReward and
 * ShowContinue. Skip kills that sequence and goes straight to the same end state through those two
 * methods. The playing flag blocks a second Play until the sequence ends, is skipped or the view
 * is disabled.
 */
#include "inventory/rewards/open_reward_result_view.h"

#include <algorithm>
#include <string>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/settings/player_pref_helpers.h"
#include "engine/engine.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/util/logger.h"
#include "ui/framework/name_value_item_view.h"

namespace varnhold {

namespace {

constexpr const char* kBuildSound = "ui_chest_open_build";
constexpr const char* kExplosionSound = "ui_chest_open_explosion";
constexpr const char* kEpicRevealSound = "ui_chest_open_reveal_epic";
constexpr const char* kNormalRevealSound = "ui_chest_open_reveal_normal";

void PlayRevealSound(const std::string& event) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(event);
}

// A slot whose item has no definition counts as Garbage, so it still gets a place in the order and
// a reveal.
ItemRarity RarityOfReward(InventorySlot& slot) {
  const std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(slot);
  return item ? item->ItemData().Rarity : ItemRarity::Garbage;
}

// The threshold is Rare, so Rare items already get the epic sound and the epic pause.
bool IsEpic(ItemRarity rarity) { return rarity >= ItemRarity::Rare; }

void PlayEffect(const engine::Ref<engine::ParticleSystem>& effect) {
  if (effect) effect->Play();
}

void StopEffect(const engine::Ref<engine::ParticleSystem>& effect) {
  if (effect) effect->Stop();
}

engine::Image* ButtonImage(engine::Button* button) {
  return button ? button->object().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// Adds a listener on each call, so a second call would make one press run the handler twice.
void OpenRewardResultView::BindButtons() {
  engine::Ref<OpenRewardResultView> self(this);
  if (_skip) {
    _skip->onClick += [self] {
      if (self) self->OnSkipButtonPressed();
    };
  }
}

// The flag must be cleared here because the callback that normally clears it dies with the
// sequence; otherwise Play would return early from then on.
void OpenRewardResultView::OnDisable() {
  _playing = false;
  if (_sequence) _sequence.Kill(false);
  _sequence = engine::Sequence();
}

// A rarity without its own entry falls back to the first one, so null means the list is empty. The
// pointer refers into the list and holds only while the list is unchanged.
const RewardViewData* OpenRewardResultView::GetRewardViewData(ItemRarity rarity) const {
  for (const RewardViewData& data : _rewardViewData)
    if (data.Rarity == rarity) return &data;
  return _rewardViewData.empty() ? nullptr : &_rewardViewData.front();
}

void OpenRewardResultView::SetButtonShown(engine::Button* button, bool shown) {
  if (button) button->object().SetActive(shown);
}

// Limits every loop that pairs rewards with places: 7 rewards and 5 places give 5, and 2 rewards
// and 5 places give 2.
std::size_t OpenRewardResultView::ShownCount() const {
  return std::min(_orderedRewardItems.size(), _rewardItemViews.size());
}

// The same index picks the place and the sorted reward. Skip runs this for places already revealed
// too, which just sets them again.
void OpenRewardResultView::RevealReward(std::size_t i) {
  if (i >= ShownCount()) return;
  const RewardHolder& holder = _rewardItemViews[i];
  const std::shared_ptr<InventorySlot>& reward = _orderedRewardItems[i];
  engine::SetActive(holder.Holder, true);
  if (holder.Slot) {
    holder.Slot->object().SetActive(true);
    holder.Slot->SetInventorySlot(reward, false, false, true, false, false);
  }
  if (holder.Name) holder.Name->Set(InventorySlotExtensions::GetNameInColour(*reward), "");
}

void OpenRewardResultView::ShowContinue(float fadeSeconds) {
  SetButtonShown(_skip.get(), false);
  SetButtonShown(Continue.get(), true);
  if (_continueButtonText) {
    _continueButtonText->color.a = 0;
    engine().tweens().Fade(*_continueButtonText, 1, fadeSeconds);
  }
}

void OpenRewardResultView::Play(const std::shared_ptr<InventorySlot>& packItem,
                                const std::vector<std::shared_ptr<InventorySlot>>& rewardItems) {
  if (!packItem || _playing || rewardItems.empty()) return;
  if (!_continueButtonText && Continue) {
    const auto labels = Continue->object().GetComponentsInChildren<engine::Label>(true);
    if (!labels.empty()) _continueButtonText = labels.front();
  }
  // Null rewards are dropped here because the sort, the reveal and Skip dereference the entries
  // unchecked.
  _orderedRewardItems.clear();
  for (const auto& reward : rewardItems)
    if (reward) _orderedRewardItems.push_back(reward);
  if (_orderedRewardItems.empty()) return;
  // Ascending by rarity, so the rarest come last; equal ones keep their given order. Rare A,
  // Garbage B, Rare C becomes B, A, C.
  std::stable_sort(_orderedRewardItems.begin(), _orderedRewardItems.end(),
                   [](const auto& a, const auto& b) { return RarityOfReward(*a) < RarityOfReward(*b); });
  if (_orderedRewardItems.size() > _rewardItemViews.size()) {
    // The layout holds a fixed number of places: the first rewards are shown, the rest are in the bag all
    // the same.
    Logger::Instance().LogError("The opened pack " + std::to_string(packItem->ItemId) + " gave " +
                                std::to_string(_orderedRewardItems.size()) + " rewards but only " +
                                std::to_string(_rewardItemViews.size()) + " can be shown");
  }
  // Set only after the last early return, since nothing would reset it if no sequence were
  // started.
  _playing = true;

  for (engine::Button* button : {Continue.get(), _skip.get()}) {
    SetButtonShown(button, false);
    if (engine::Image* image = ButtonImage(button)) image->color.a = 0;
  }
  if (_continueButtonText) _continueButtonText->color.a = 0;

  for (const RewardHolder& holder : _rewardItemViews) engine::SetActive(holder.Holder, false);
  if (_packItemView) {
    _packItemView->object().SetActive(true);
    _packItemView->InventorySlotDisplayType = InventorySlotDisplayType::None;
    _packItemView->SetInventorySlot(packItem, false, false, false, false, false);
  }
  // The holder is switched on while its slot stays hidden until RevealReward shows it.
  for (std::size_t i = 0; i < ShownCount(); ++i) {
    engine::SetActive(_rewardItemViews[i].Holder, true);
    if (_rewardItemViews[i].Slot) _rewardItemViews[i].Slot->object().SetActive(false);
  }

  // The pack's rarity chooses the shake, explosion and pauses; a reward's own rarity chooses its
  // reveal effect, sound and the pause before it. The empty entry supplies default values when the
  // list has none.
  const RewardViewData* pack = GetRewardViewData(RarityOfReward(*packItem));
  const RewardViewData none;
  const RewardViewData& d = pack ? *pack : none;
  engine::Tweens& tweens = engine().tweens();
  if (_sequence) _sequence.Kill(false);
  _sequence = tweens.NewSequence();
  engine::Ref<OpenRewardResultView> self(this);

  if (PlayerPrefHelpers::GetBoolPref(AllowSkipPrefName)) {
    engine::Ref<engine::Button> skip = _skip;
    _sequence.AppendCallback([skip] { SetButtonShown(skip.get(), true); });
    if (engine::Image* image = ButtonImage(_skip.get())) _sequence.Append(tweens.Fade(*image, 1, 0.25f));
  } else {
    // The very first opening plays through; every later one may be skipped.
    PlayerPrefHelpers::SaveBoolPref(AllowSkipPrefName, true);
  }
  _sequence.AppendCallback([] { PlayRevealSound(kBuildSound); });
  // The callbacks run after Play has returned, so they capture copies of these references and not
  // d, which may refer to a local.
  engine::Ref<engine::ParticleSystem> sparks = d.Sparks, explosion = d.Explosion;
  _sequence.AppendCallback([sparks] { PlayEffect(sparks); });
  if (_packItemView) {
    // Three equal parts of growing force: a total of 1.5 seconds gives 0.5 each.
    const float shake = d.TotalShakeTime / 3.f;
    engine::Transform& packTransform = _packItemView->transform();
    _sequence.Append(tweens.ShakePosition(packTransform, shake, 5, 10, 90, false, false));
    _sequence.Append(tweens.ShakePosition(packTransform, shake, 10, 10, 90, false, false));
    _sequence.Append(tweens.ShakePosition(packTransform, shake, 15, 30, 90, false, false));
  } else {
    // Without a pack view the sparks still run for the full shake time.
    _sequence.AppendInterval(d.TotalShakeTime);
  }
  _sequence.AppendCallback([sparks] { StopEffect(sparks); });
  engine::Ref<InventorySlotView> packView = _packItemView;
  _sequence.AppendCallback([packView, explosion] {
    if (packView) packView->object().SetActive(false);
    PlayEffect(explosion);
    PlayRevealSound(kExplosionSound);
  });
  _sequence.AppendInterval(d.PauseAfterShakeTime);
  for (std::size_t i = 0; i < ShownCount(); ++i) {
    const ItemRarity rarity = RarityOfReward(*_orderedRewardItems[i]);
    const RewardViewData* e = GetRewardViewData(rarity);
    engine::Ref<engine::ParticleSystem> reveal = e ? e->Reveal : engine::Ref<engine::ParticleSystem>();
    engine::Ref<engine::SceneObject> holder = _rewardItemViews[i].Holder;
    _sequence.AppendCallback([rarity, reveal, holder] {
      PlayRevealSound(IsEpic(rarity) ? kEpicRevealSound : kNormalRevealSound);
      if (reveal && holder) {
        // Rewards of equal rarity share one effect, so it is moved to the current holder before
        // each play.
        reveal->transform().SetParent(&holder->transform(), false);
        reveal->transform().SetLocalPosition({0, 0, 0});
        reveal->Play();
      }
    });
    _sequence.AppendInterval(IsEpic(rarity) ? kEpicRevealPause : kNormalRevealPause);
    _sequence.AppendCallback([self, i] {
      if (self) self->RevealReward(i);
    });
    _sequence.AppendInterval(d.PauseBetweenRevealsTime);
  }
  _sequence.AppendCallback([self] {
    if (self) self->ShowContinue(1.f);
  });
  // The fade started by ShowContinue is not part of this sequence, so this wait of equal length
  // keeps the flag set until it ends.
  _sequence.AppendInterval(1.f);
  _sequence.AppendCallback([self] {
    if (self) self->_playing = false;
  });
}

void OpenRewardResultView::StopAllParticleSystems() {
  for (const RewardViewData& data : _rewardViewData) {
    StopEffect(data.Sparks);
    StopEffect(data.Explosion);
    StopEffect(data.Reveal);
  }
}

// The sequence is killed first so that no queued reveal or sound follows. One sound, chosen by the
// highest rarity among all rewards, replaces the separate ones.
void OpenRewardResultView::Skip() {
  if (_sequence) _sequence.Kill(false);
  _sequence = engine::Sequence();
  StopAllParticleSystems();
  ItemRarity highest = ItemRarity::Garbage;
  for (const auto& reward : _orderedRewardItems) highest = std::max(highest, RarityOfReward(*reward));
  PlayRevealSound(IsEpic(highest) ? kEpicRevealSound : kNormalRevealSound);
  for (std::size_t i = 0; i < ShownCount(); ++i) RevealReward(i);
  if (_packItemView) _packItemView->object().SetActive(false);
  ShowContinue(0.5f);
  _playing = false;
}

}  // namespace varnhold
