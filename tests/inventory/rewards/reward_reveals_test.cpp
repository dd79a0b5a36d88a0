// The reveals of an opened pack and a used horn, on the manual clock: what is shown, what sounds, and
// when, as a timeline recorded frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/settings/player_pref_helpers.h"
#include "engine/anim/animator.h"
#include "engine/asset_system.h"
#include "entities/appearance/character_customisation_controller.h"
#include "inventory/rewards/open_reward_result_view.h"
#include "inventory/rewards/reward_result_layouts.h"
#include "inventory/rewards/use_horn_result_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "ui/framework/name_value_item_view.h"
#include "../views/item_views_world.h"

namespace varnhold {
namespace {

using namespace views_items;

// The sounds handed to RecordSounds, whose names then appear in the timelines.
const char* const kRevealSounds[] = {"ui_chest_open_build", "ui_chest_open_explosion", "ui_chest_open_reveal_epic",
                                     "ui_chest_open_reveal_normal"};

// Runs the two reveal views frame by frame and writes a line to the log whenever a sound starts or
// the visible state changes, so a whole sequence can be compared as a list of strings.
class RewardRevealsTest : public ItemViewsWorld {
 protected:
  RewardRevealsTest() {
    RecordSounds(kRevealSounds);
    engine::Engine& e = world.Engine();

    // Stands in for the mount's asset. Each model made is also kept as a Ref, which turns false
    // once the object is destroyed, and ModelsGone relies on that.
    e.assets().RegisterPrefab(kViewMountModel, [this](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
      engine::SceneObject& model = scene.CreateObject("Strider", parent);
      model.AddComponent<engine::Animator>();
      models.emplace_back(&model);
      return model;
    });
    const RewardResultLayout layout = RewardResultLayouts::Build(*canvas);
    open = layout.OpenReward;
    horn = layout.UseHorn;
    // Every rarity gets the same timings, so the expected stamps do not depend on which entry the
    // view picks.
    for (RewardViewData& data : open->_rewardViewData) {
      data.TotalShakeTime = 0.9f;
      data.PauseAfterShakeTime = 0.5f;
      data.PauseBetweenRevealsTime = 0.3f;
    }
    world.Pump();
  }

  // Frames until the time has passed, logging every change of what is shown or heard.
  void RunFor(float seconds) {
    engine::Engine& e = world.Engine();
    const float end = e.time().time + seconds;
    // The small tolerance keeps float rounding from adding one more frame at the end.
    while (e.time().time + 1e-4f < end) {
      e.Frame();
      Record();
    }
  }
  // Rounds to the nearest tenth, so 0.6 s after the start becomes "6:" and a frame's worth of
  // drift does not change the text.
  std::string Stamp() {
    const float t = world.Engine().time().time - _start;
    return std::to_string(static_cast<int>(std::lround(t * 10))) + ":";  // tenths of a second
  }
  // Sounds are logged ahead of the state, so a frame that brings both lists the sound first.
  // _heard remembers how many plays were already written, which keeps one from being logged twice.
  void Record() {
    const auto& plays = world.Engine().audio().plays();
    for (; _heard < plays.size(); ++_heard) log.push_back(Stamp() + "sound " + plays[_heard].group);
    // Collects the indices of the visible rewards, so "02" would mean the first and third are
    // showing.
    std::string shown;
    for (std::size_t i = 0; i < open->_rewardItemViews.size(); ++i) {
      const auto& holder = open->_rewardItemViews[i];
      if (holder.Slot && holder.Slot->object().activeInHierarchy()) shown += std::to_string(i);
    }
    // A reference that is unset or whose object is gone reads as hidden.
    auto active = [](const auto& ref) { return ref && ref->object().activeInHierarchy(); };
    const std::string state = "rewards[" + shown + "] pack=" + std::to_string(active(open->_packItemView)) +
                              " skip=" + std::to_string(active(open->_skip)) +
                              " continue=" + std::to_string(active(open->Continue)) +
                              " playing=" + std::to_string(open->Playing());
    if (state != _lastState) log.push_back(Stamp() + state);
    _lastState = state;
  }
  // The view must be active before Play. Afterwards the log, the last state and the count of heard
  // sounds are reset, so the timeline starts with one full state line at 0 and leaves out sounds
  // of earlier openings.
  void StartOpening(std::vector<std::shared_ptr<InventorySlot>> rewards) {
    open->object().SetActive(true);
    _start = world.Engine().time().time;
    open->Play(ViewStack(kViewBoots, 1), rewards);
    log.clear();
    _lastState.clear();
    _heard = world.Engine().audio().plays().size();
    Record();
  }
  // Gives an empty text if the place has no name view, so a failed search reports a mismatch
  // instead of crashing.
  std::string NameOf(std::size_t i) const {
    const auto& name = open->_rewardItemViews[i].Name;
    return name && name->Name ? name->Name->text : "";
  }

  OpenRewardResultView* open = nullptr;
  UseHornResultView* horn = nullptr;
  std::vector<std::string> log;
  std::vector<engine::Ref<engine::SceneObject>> models;
  bool ModelsGone() const {
    for (const auto& model : models)
      if (model) return false;
    return true;
  }

 private:
  float _start = 0;
  std::size_t _heard = 0;
  std::string _lastState;
};

TEST_F(RewardRevealsTest, TheFirstOpeningPlaysThroughRevealingTheLowestRarityFirst) {
  Spawn({});
  // The skip depends on a stored preference, so the test first makes sure that no earlier opening
  // has set it.
  ASSERT_FALSE(PlayerPrefHelpers::GetBoolPref(OpenRewardResultView::AllowSkipPrefName));
  // Rare, Common, Uncommon, and a second Common that keeps its place behind the first.
  StartOpening({ViewStack(kViewSword, 1), ViewStack(kViewEel, 3), ViewStack(kViewFreeGem, 2), ViewStack(kViewCoins, 9)});
  // The sequence ends at 6.9 s; eight seconds leave room to catch anything logged after that.
  RunFor(8);
  // The stamps add up from the fixture's timings: burst at 0.9 s, 0.5 s of pause to 1.4, the first
  // reward at 2.0, the next sound at 2.3. The rare reward takes 1.5 s from sound to showing, 4.1
  // to 5.6, and Continue appears 0.3 s later, a second before playing ends.
  const std::vector<std::string> expected = {
      "0:rewards[] pack=1 skip=0 continue=0 playing=1",
      "0:sound ui_chest_open_build",
      // Three shakes of 0.3 s, the burst, 0.5 s of pause.
      "9:sound ui_chest_open_explosion",
      "9:rewards[] pack=0 skip=0 continue=0 playing=1",
      // Each reward's sound, 0.6 s to its showing, 0.3 s to the next.
      "14:sound ui_chest_open_reveal_normal",
      "20:rewards[0] pack=0 skip=0 continue=0 playing=1",
      "23:sound ui_chest_open_reveal_normal",
      "29:rewards[01] pack=0 skip=0 continue=0 playing=1",
      "32:sound ui_chest_open_reveal_normal",
      "38:rewards[012] pack=0 skip=0 continue=0 playing=1",
      // The rare one last, with the epic sound and the longer pause.
      "41:sound ui_chest_open_reveal_epic",
      "56:rewards[0123] pack=0 skip=0 continue=0 playing=1",
      "59:rewards[0123] pack=0 skip=0 continue=1 playing=1",
      "69:rewards[0123] pack=0 skip=0 continue=1 playing=0",
  };
  EXPECT_EQ(log, expected);
  // Eel and coins are both Common and keep the order they were given in, so the sort has to be
  // stable.
  EXPECT_EQ(open->orderedRewardItems()[0]->ItemId, kViewEel);
  EXPECT_EQ(open->orderedRewardItems()[1]->ItemId, kViewCoins);
  EXPECT_EQ(open->orderedRewardItems()[3]->ItemId, kViewSword);
  EXPECT_NE(NameOf(3).find("Item 12"), std::string::npos);
  // The opening itself stores the permission, which is what lets the next one offer the skip.
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(OpenRewardResultView::AllowSkipPrefName));
}

TEST_F(RewardRevealsTest, LaterOpeningsOfferTheSkipWhichShowsEverythingAtOnce) {
  Spawn({});
  PlayerPrefHelpers::SaveBoolPref(OpenRewardResultView::AllowSkipPrefName, true);
  StartOpening({ViewStack(kViewEel, 3), ViewStack(kViewSword, 1)});
  RunFor(0.1f);
  EXPECT_TRUE(open->_skip->object().activeSelf());
  // Pressed part-way through the shakes: the rest is shown at once with one sound by the highest rarity.
  RunFor(0.5f);
  // The sparks checked are Mythical although the rewards are Common and Rare, so they do not
  // follow the rewards' rarities.
  const RewardViewData* mythical = open->GetRewardViewData(ItemRarity::Mythical);
  ASSERT_NE(mythical, nullptr);
  EXPECT_TRUE(mythical->Sparks->isPlaying());
  log.clear();
  open->_skip->onClick.Invoke();
  // No frame has run since the press, so the state is recorded by hand. The stamp is 6 because 0.1
  // s and 0.5 s have passed.
  Record();
  EXPECT_FALSE(mythical->Sparks->isPlaying());
  EXPECT_FALSE(open->Playing());
  EXPECT_EQ(log, (std::vector<std::string>{"6:sound ui_chest_open_reveal_epic",
                                           "6:rewards[01] pack=0 skip=0 continue=1 playing=0"}));
  EXPECT_NE(NameOf(0).find("Item 11"), std::string::npos);
  // Nothing of the killed sequence runs later.
  log.clear();
  RunFor(6);
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

// A refused Play must leave the view as it was, without starting or replacing a sequence.
TEST_F(RewardRevealsTest, AnOpeningIsRefusedWithoutAPackOrRewardsOrWhilePlaying) {
  Spawn({});
  open->object().SetActive(true);
  open->Play(nullptr, {ViewStack(kViewEel, 1)});
  EXPECT_FALSE(open->Playing());
  open->Play(ViewStack(kViewBoots, 1), {});
  EXPECT_FALSE(open->Playing());
  open->Play(ViewStack(kViewBoots, 1), {ViewStack(kViewEel, 1)});
  ASSERT_TRUE(open->Playing());
  open->Play(ViewStack(kViewBoots, 1), {ViewStack(kViewSword, 1), ViewStack(kViewCoins, 1)});
  // One reward, not two: the second call did not overwrite the list of the opening in progress.
  EXPECT_EQ(open->orderedRewardItems().size(), 1u);
  // Hidden mid-way: the sequence is killed without completing and the view is free again.
  open->object().SetActive(false);
  EXPECT_FALSE(open->Playing());
  EXPECT_FALSE(open->sequence().IsActive());
}

TEST_F(RewardRevealsTest, MoreRewardsThanPlacesShowTheFirstOnesAndLogTheRest) {
  Spawn({});
  std::vector<std::shared_ptr<InventorySlot>> many;
  // Two more than there are places, with differing counts.
  for (int i = 0; i < RewardResultLayouts::kRewardHolders + 2; ++i) many.push_back(ViewStack(kViewEel, i + 1));
  PlayerPrefHelpers::SaveBoolPref(OpenRewardResultView::AllowSkipPrefName, true);
  StartOpening(many);
  EXPECT_TRUE(world.Engine().log().Contains("can be shown"));
  open->Skip();
  Record();
  // The eight places are filled and the two extra rewards are left out. The stamp is 0 because the
  // skip comes before any frame has run.
  EXPECT_EQ(log.back(), "0:rewards[01234567] pack=0 skip=0 continue=1 playing=0");
}

// Follows one reveal from the shaking horn to the placed mount, then hides the view and checks
// that the loaded model is released with it.
TEST_F(RewardRevealsTest, TheHornShakesBurstsAndRevealsTheMountInItsRarityColours) {
  Spawn({});
  horn->object().SetActive(true);
  const float start = world.Engine().time().time;
  auto reward = ViewStack(kViewMount, 1);
  // The horn is passed as an id and the mount as a slot. Rotation and Continue stay off until the
  // reveal is complete.
  horn->Play(kViewHorn, reward);
  EXPECT_TRUE(horn->_hornSlotView->object().activeSelf());
  EXPECT_FALSE(horn->_continue->object().activeSelf());
  EXPECT_FALSE(horn->_characterCustomisationController->RotationEnabled);
  // The uncommon horn's sparks; the rare mount's colours, alphas kept.
  const engine::ParticleStartColor& dark = horn->_mountDarkColorParticleSystems[0]->startColor;
  EXPECT_EQ(dark.mode, engine::ParticleStartColor::Mode::Color);
  EXPECT_FLOAT_EQ(dark.colorMin.a, 0.8f);
  EXPECT_FLOAT_EQ(dark.colorMin.b, 0.5f);
  EXPECT_EQ(horn->_mountRandomColorParticleSystems[0]->startColor.mode, engine::ParticleStartColor::Mode::TwoColors);
  EXPECT_EQ(horn->_mountTrailParticleSystems[0]->startColor.mode, engine::ParticleStartColor::Mode::Gradient);
  RunFor(0.1f);
  EXPECT_TRUE(horn->_uncommonSparksOnHorn->isPlaying());
  ASSERT_NE(horn->currentMount(), nullptr);  // loaded, not yet placed
  RunFor(3.f);
  EXPECT_FALSE(horn->_hornSlotView->object().activeSelf());
  // A burst may have stopped playing while its particles are still in the air, so either sign is
  // accepted.
  EXPECT_TRUE(horn->_uncommonSmokeExplosionHorn->isPlaying() || horn->_uncommonSmokeExplosionHorn->particleCount() > 0);
  EXPECT_TRUE(horn->_mountView->activeSelf());
  EXPECT_FALSE(horn->_mount->activeSelf());
  // The second argument bounds the wait, so a reveal that does not come fails the time check below
  // instead of hanging the test.
  world.Engine().RunUntil([&] { return horn->revealed(); }, 600);
  EXPECT_NEAR(world.Engine().time().time - start, 8.5f, 0.05f);
  engine::SceneObject* mount = horn->currentMount();
  ASSERT_NE(mount, nullptr);
  EXPECT_EQ(mount->transform().parent(), &horn->_mount->transform());
  // The mount is turned 45 degrees about the vertical axis relative to its holder.
  EXPECT_TRUE(engine::Approximately(mount->transform().localRotation(), engine::Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(horn->_continue->object().activeSelf());
  EXPECT_NE(horn->_resultText->text.find("Item 22"), std::string::npos);
  EXPECT_TRUE(horn->_characterCustomisationController->RotationEnabled);
  // Hidden: the model goes with its load.
  horn->object().SetActive(false);
  // Lets the release finish before the handle, the mount and the models are checked.
  world.Pump();
  EXPECT_EQ(horn->loadHandle(), nullptr);
  EXPECT_EQ(horn->currentMount(), nullptr);
  EXPECT_TRUE(ModelsGone());
}

TEST_F(RewardRevealsTest, AMountModelLateForTheRevealIsPlacedWhenItArrivesOrReleasedWhenHidden) {
  Spawn({});
  // The load is made so slow that the reveal gets there first, the reverse of the test above.
  world.Engine().assets().SetLoadFrames(1000);
  horn->object().SetActive(true);
  horn->Play(kViewHorn, ViewStack(kViewMount, 1));
  world.Engine().RunUntil([&] { return horn->revealed(); }, 900);
  ASSERT_TRUE(horn->revealed());
  // The reveal does not wait for the model, and Continue is offered all the same, so a slow load
  // cannot trap the player on this view.
  EXPECT_EQ(horn->currentMount(), nullptr);
  EXPECT_TRUE(horn->_continue->object().activeSelf());
  world.Engine().RunUntil([&] { return horn->currentMount() != nullptr; }, 1200);
  ASSERT_NE(horn->currentMount(), nullptr);
  EXPECT_EQ(horn->currentMount()->transform().parent(), &horn->_mount->transform());

  // Again, but hidden while the model still loads: it is released when it comes.
  horn->Play(kViewHorn, ViewStack(kViewMount, 1));
  world.Pump();
  horn->object().SetActive(false);
  // Counted while the second load is still running, so a larger count later means that this model
  // has arrived.
  const std::size_t made = models.size();
  // Both conditions are needed: with ModelsGone alone the wait could end before the late model was
  // created, and the test would prove nothing about its release.
  world.Engine().RunUntil([&] { return models.size() > made && ModelsGone(); }, 1200);
  EXPECT_GT(models.size(), made);
  EXPECT_TRUE(ModelsGone());
  EXPECT_FALSE(world.Engine().log().Contains("not Released"));
}

}  // namespace
}  // namespace varnhold
