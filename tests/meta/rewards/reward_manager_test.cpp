/*
 * Tests how the reward manager reacts to player events: it times the daily mount horn, announces
 * the tutorial chest and offers shop packs after a level-up. The fixture replaces the horn check,
 * the bag lookup and the chest popup with functions it controls, then spawns a local player and
 * sends events to that entity. Timer time is advanced by hand, while work handed to the main
 * thread needs the world to be pumped. Much of what is checked is therefore the state before and
 * after a pump.
 */
#include "meta/rewards/reward_manager.h"

#include <gtest/gtest.h>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/player_pref_helpers.h"
#include "meta/membership/membership_world.h"
#include "meta/shop/store_offer_popup_view.h"

namespace varnhold {
namespace {

struct HornEventCounter {
  void OnEvent(const std::shared_ptr<IEventData>&) { ++count; }
  int count = 0;
};

class RewardManagerTest : public MetaWorld {
 protected:
  // Adds the manager to an inactive object, so the replaced functions are in place before
  // activation lets it run.
  RewardManagerTest() {
    savedRewardGuid = DefinitionHooks::Instance().LocalPlayerGuid;
    // This hook is global and captures the fixture, so the previous one is saved and put back in
    // the destructor.
    DefinitionHooks::Instance().LocalPlayerGuid = [this]() -> std::optional<Guid> { return world.LocalPlayerId(); };
    auto& object = world.Engine().CreateObject("RewardManager", &world.Common());
    object.SetActive(false);
    rewards = &object.AddComponent<RewardManager>();
    rewards->HornCheck = [this](const std::string& id) {
      checkedIds.push_back(id);
      return horn;
    };
    rewards->BagHoldsItem = [this](std::int32_t id) { return id == RewardManager::TutorialChestId && chestInBag; };
    rewards->ShowCollectRewardPopup = [this] { ++collectPopups; };
    object.SetActive(true);
  }
  ~RewardManagerTest() override { DefinitionHooks::Instance().LocalPlayerGuid = savedRewardGuid; }

  // Describes a horn that was found but isn't free yet. A negative time means the moment has
  // already passed.
  void HornDueIn(TimeSpan remaining) {
    horn = {true, true, remaining};
  }

  // The horn must be set beforehand, because the timer is armed from it while the player spawns.
  void Spawn() {
    local = MakeLocal();
    world.Pump();
  }

  RewardManager* rewards = nullptr;
  DailyMountHornCheck horn{true, false, std::nullopt};
  std::vector<std::string> checkedIds;
  bool chestInBag = false;
  int collectPopups = 0;
  Player local;
  std::function<std::optional<Guid>()> savedRewardGuid;
};

// Ten minutes are 600,000 ms, and the extra second makes 601,000. The timer is advanced to 600,999
// first, where nothing may happen, and then by the last millisecond.
TEST_F(RewardManagerTest, HornTimerArmsForTheDueTimePlusASecondAndAnnouncesOnTheMainThread) {
  HornDueIn(TimeSpan::FromMinutes(10));
  Spawn();
  ASSERT_EQ(rewards->HornTimerIntervalMs(), 601'000.0);
  EXPECT_EQ(checkedIds.front(), "Mounts_DailyReward");
  HornEventCounter announced;
  local.entity->EventInstanceObserver()->Subscribe(EventType::UpdateDailyMountHorn,
                                                   EventAction<IEventData>(&announced, &HornEventCounter::OnEvent));
  world.Engine().timers().AdvanceMs(600'999);
  world.Pump();
  EXPECT_EQ(announced.count, 0);
  world.Engine().timers().AdvanceMs(1);
  EXPECT_EQ(announced.count, 0);  // handed to the main thread, not run on the worker
  ASSERT_TRUE(world.PumpUntil([&] { return announced.count == 1; }, 10));
  EXPECT_FALSE(rewards->HornTimerArmed());
  // Longer than the whole interval, so a repeating timer would have fired a second time here.
  world.Engine().timers().AdvanceMs(700'000);
  world.Pump(3);
  EXPECT_EQ(announced.count, 1);  // stopped until the next quest completion
}

// Three minutes give 180,000 + 1,000 = 181,000 ms in place of the earlier 601,000. The interval is
// read straight after sending, without a pump, so the event has to be handled within the call.
TEST_F(RewardManagerTest, ACompletedQuestReplacesTheInterval) {
  HornDueIn(TimeSpan::FromMinutes(10));
  Spawn();
  HornDueIn(TimeSpan::FromMinutes(3));
  EntityEventSystem::SendEvent(EventType::QuestCompleted, local.entity.get());
  EXPECT_EQ(rewards->HornTimerIntervalMs(), 181'000.0);
  horn = {true, false, std::nullopt};  // collected elsewhere and now free again
  EntityEventSystem::SendEvent(EventType::QuestCompleted, local.entity.get());
  EXPECT_FALSE(rewards->HornTimerArmed());
}

// With the extra second, a horn due in 1 s gives 2,000 ms and a timer, while one overdue by 1 s
// gives exactly 0 and none. Where no timer is armed the horn counts as collectable, even when the
// check found nothing.
TEST_F(RewardManagerTest, OverdueOrMissingHornIsCollectableWithoutATimer) {
  struct Case {
    const char* name;
    DailyMountHornCheck check;
    bool armed;
  };
  const Case cases[] = {
      {"collectable", {true, false, std::nullopt}, false},
      {"due in 1 s", {true, true, TimeSpan::FromSeconds(1)}, true},
      {"overdue by a second", {true, true, TimeSpan::FromSeconds(-1)}, false},
      {"overdue by an hour", {true, true, TimeSpan::FromHours(-1)}, false},
      {"no time node", {true, true, std::nullopt}, false},
      {"no graph", {false, false, std::nullopt}, false},
  };
  Spawn();
  for (const Case& c : cases) {
    horn = c.check;
    rewards->SetDailyMountHornTimer();
    EXPECT_EQ(rewards->HornTimerArmed(), c.armed) << c.name;
    EXPECT_EQ(rewards->CanCollectDailyMountHorn(), !c.armed) << c.name;
    // An interval may be absent; if there is one it must be at least 1 ms, so zero and negative
    // times never reach the timer.
    if (auto interval = rewards->HornTimerIntervalMs()) {
      EXPECT_GE(*interval, 1.0) << c.name;
    }
  }
}

// Three bag changes during a load collapse into one pending announcement, which is held until the
// loading screen is gone. A later bag change announces again as long as the chest is still there.
TEST_F(RewardManagerTest, TheChestPopupComesBackWhileTheChestStaysWithOneAnnouncementPending) {
  auto& scenes = world.Common().AddComponent<SceneManager>();
  Spawn();
  EXPECT_EQ(collectPopups, 0);
  chestInBag = true;
  // Bag changes during a load wait for it; only one announcement waits.
  scenes.PendingLoadingScreen = true;
  for (int i = 0; i < 3; ++i) EntityEventSystem::SendEvent(EventType::BagInventoryModified, local.entity.get());
  EXPECT_TRUE(rewards->NewPlayerRewardPending());
  world.Pump(3);
  EXPECT_EQ(collectPopups, 0);
  scenes.PendingLoadingScreen = false;
  ASSERT_TRUE(world.PumpUntil([&] { return collectPopups > 0; }, 10));
  // The wait above stops at the first popup; the extra pumps give a second one the chance to
  // appear before the count is checked.
  world.Pump(3);
  EXPECT_EQ(collectPopups, 1);
  EntityEventSystem::SendEvent(EventType::BagInventoryModified, local.entity.get());
  ASSERT_TRUE(world.PumpUntil([&] { return collectPopups == 2; }, 10));
  chestInBag = false;
  EntityEventSystem::SendEvent(EventType::BagInventoryModified, local.entity.get());
  world.Pump(3);
  EXPECT_EQ(collectPopups, 2);
}

// The offer waits after the level-up: ten pumps must not show it, and up to 2,000 are allowed for
// it to appear.
TEST_F(RewardManagerTest, ALevelUpOffersTheFirstUnshownPackFiveSecondsLater) {
  auto& items = world.Common().AddComponent<ItemDefinitionManager>();
  BundleGroupData_Items group;
  auto offered = std::make_shared<ShopPackItem>();
  offered->ServerData().ServerId = 700;
  offered->ItemData().Type = ItemTypes::ShopPackItem;
  offered->ShopPackData->PackName = "Rider";
  offered->ShopPackData->ProductId = "pack.rider";
  offered->ShopPackData->ProductEnabled = true;
  offered->ShowOfferPopupWhenAvailable = true;
  group.Objects.push_back(offered);
  items.BuildTables(group);
  auto& popupObject = world.Engine().CreateObject("Offer", &popups->object());
  // Starts hidden, so the object becoming active proves that the offer was shown.
  popupObject.SetActive(false);
  auto& popup = popupObject.AddComponent<StoreOfferPopupView>();
  popup._popupTitle = &world.Engine().CreateObject("Title", &popupObject).AddComponent<engine::Label>();
  popups->AddPopups({engine::Ref<PopupWindow>(&popup)}, {});
  Spawn();
  EntityEventSystem::SendEvent(EventType::CombatLevelUp, local.entity.get());
  EXPECT_EQ(rewards->PendingOffers(), 1);
  world.Pump(10);
  EXPECT_FALSE(popup.object().activeSelf());
  ASSERT_TRUE(world.PumpUntil([&] { return popup.object().activeSelf(); }, 2000));
  EXPECT_EQ(popup._popupTitle->text, "Rider");
  // The key joins the player's id and the pack's product id, so the mark belongs to one player and
  // one pack.
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(world.LocalPlayerId().ToString() + "_StoreOfferPopupShown_pack.rider"));
  // The stored flag ends the offers.
  EntityEventSystem::SendEvent(EventType::GeneralSkillLevelUp, local.entity.get());
  EXPECT_EQ(rewards->PendingOffers(), 0);
}

}  // namespace
}  // namespace varnhold
