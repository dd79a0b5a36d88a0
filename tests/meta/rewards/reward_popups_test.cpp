/*
 * Tests the popups that present rewards: collecting the tutorial chest, the results of an opened
 * chest or a used horn, and the achievement toast. Result events travel from the player entity
 * through the reward manager to views that the HUD's populate component has linked, and those
 * views are replaced here by recorders. The toast tests go through the popup manager and compare
 * the planned animation steps with what appears as the world is pumped. The last test uses the
 * real built layout to check its icons.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/events/entity_event_system.h"
#include "entities/network/controller.h"
#include "entities/players/stats_inputs.h"
#include "hud/bag/bag_screen_data.h"
#include "meta/membership/membership_world.h"
#include "meta/rewards/achievement_popup_view.h"
#include "meta/rewards/collect_reward_popup_view.h"
#include "meta/rewards/reward_manager.h"
#include "meta/rewards/reward_popups_builder.h"
#include "meta/rewards/populate_reward_manager.h"
#include "shared/combat/skills.h"
#include "shared/text/enum_traits.h"

namespace varnhold {
namespace {

// A bag that holds the tutorial chest or not and records what it was asked to open.
class ChestBag : public Controller, public IBagItemLookup, public IBagInventoryController {
 public:
  // Answers for the tutorial chest's id alone, and with null once the test has taken the chest
  // away.
  std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t, bool) const override {
    return itemId == RewardManager::TutorialChestId ? chest : nullptr;
  }
  void Activate() override {}
  void Deactivate() override {}
  bool IsOnCooldown() const override { return false; }
  std::shared_ptr<InventorySlot> GetItem(std::int16_t) const override { return nullptr; }
  void EquipItem(const std::shared_ptr<InventorySlot>&, bool) override {}
  void UnEquipItem(const std::shared_ptr<InventorySlot>&) override {}
  void UseItem(const std::shared_ptr<InventorySlot>&) override {}
  // Keeps the slots in the order they were opened, so a test can check both how many there were
  // and which.
  void OpenItem(const std::shared_ptr<InventorySlot>& slot) override { opened.push_back(slot); }
  void DestroyItem(const std::shared_ptr<InventorySlot>&) override {}
  void UseTeleportItem(const std::shared_ptr<InventorySlot>&) override {}

  std::shared_ptr<InventorySlot> chest;
  std::vector<std::shared_ptr<InventorySlot>> opened;
};

// Reports itself as playing from the first Play until a test clears the flag, since no animation
// runs that could end it.
class RecordingChestView : public IOpenRewardResultView {
 public:
  bool Playing() const override { return playing; }
  void Play(const std::shared_ptr<InventorySlot>& pack,
            const std::vector<std::shared_ptr<InventorySlot>>& rewards) override {
    // Of the rewards just the number is kept; the pack itself is stored, to be compared by
    // pointer.
    plays.push_back({pack, rewards.size()});
    playing = true;
  }
  bool playing = false;
  std::vector<std::pair<std::shared_ptr<InventorySlot>, std::size_t>> plays;
};

class RecordingHornView : public IUseHornResultView {
 public:
  void Play(std::int32_t id, const std::shared_ptr<InventorySlot>& reward) override {
    plays.push_back({id, reward});
  }
  std::vector<std::pair<std::int32_t, std::shared_ptr<InventorySlot>>> plays;
};

class RewardPopupsTest : public MetaWorld {
 protected:
  // Pumps once so that the manager has started before a test adds its popups and its player.
  RewardPopupsTest() {
    auto& object = world.Engine().CreateObject("PopupRewards", &world.Common());
    rewards = &object.AddComponent<RewardManager>();
    world.Pump();
  }
  // The bag is added in the function that MakeLocal runs on the new player, so tests get a player
  // that already has it. The bag member points at the latest one.
  Player SpawnWithBag() {
    return MakeLocal(
        [this](PlayerEntity& player) { bag = player.AddController(std::make_shared<ChestBag>()); });
  }
  RewardManager* rewards = nullptr;
  ChestBag* bag = nullptr;
};

TEST_F(RewardPopupsTest, TheCollectPopupOpensTheChestAndOnlyItsButtonClosesIt) {
  auto& object = world.Engine().CreateObject("CollectReward");
  object.SetActive(false);
  auto& popup = object.AddComponent<CollectRewardPopupView>();
  // Registered with the popup manager so that CloseAllPopups reaches it; the check below would
  // prove nothing otherwise.
  popups->RegisterPopup(&popup);
  SpawnWithBag();
  bag->chest = std::make_shared<InventorySlot>();
  bag->chest->ItemId = RewardManager::TutorialChestId;

  popup.Initialize(nullptr)->Show();
  world.Pump();
  EXPECT_TRUE(object.activeSelf());
  // Neither a close request nor closing all popups may hide it, so the player can't lose sight of
  // the chest before pressing the button.
  EXPECT_FALSE(popup.CheckAndClose(true));
  popups->CloseAllPopups();
  EXPECT_TRUE(object.activeSelf());

  // One press does both steps: it passes the chest's slot to the bag to be opened, then hides the
  // popup.
  popup.CollectReward();
  ASSERT_EQ(bag->opened.size(), 1u);
  EXPECT_EQ(bag->opened[0], bag->chest);
  EXPECT_FALSE(object.activeSelf());
  // Without the chest the button only closes the popup.
  bag->chest = nullptr;
  popup.Show();
  popup.CollectReward();
  EXPECT_EQ(bag->opened.size(), 1u);
  EXPECT_FALSE(object.activeSelf());
}

// Follows a result from the event to its view and on to completion. The views are hidden once
// linked, shown while they play and hidden again when the completion method is called.
TEST_F(RewardPopupsTest, ChestAndHornResultsPlayOnTheirViewsAndAChestIsNotRestartedWhilePlaying) {
  auto& chestObject = world.Engine().CreateObject("ChestResult");
  auto& chestView = chestObject.AddComponent<RecordingChestView>();
  auto& hornObject = world.Engine().CreateObject("HornResult");
  auto& hornView = hornObject.AddComponent<RecordingHornView>();
  auto& hud = world.Engine().CreateObject("HudRewards");
  auto& populate = hud.AddComponent<PopulateRewardManager>();
  // The links are set before the pump that starts the component, which then hides both views.
  populate._rewardResultView = &chestView;
  populate._useHornResultView = &hornView;
  world.Pump();
  EXPECT_FALSE(chestObject.activeSelf());
  EXPECT_FALSE(hornObject.activeSelf());
  Player local = SpawnWithBag();

  auto opened = std::make_shared<OpenedBagItemEventData>();
  opened->OpenedItem = std::make_shared<InventorySlot>();
  opened->Contents = {std::make_shared<InventorySlot>(), std::make_shared<InventorySlot>()};
  EntityEventSystem::SendEvent(EventType::OpenedBagItem, local.entity.get(), opened);
  // The same event again: the view still reports that it is playing, so the second one must not
  // start it anew, and one play with two rewards remains.
  EntityEventSystem::SendEvent(EventType::OpenedBagItem, local.entity.get(), opened);
  ASSERT_EQ(chestView.plays.size(), 1u);
  EXPECT_EQ(chestView.plays[0].first, opened->OpenedItem);
  EXPECT_EQ(chestView.plays[0].second, 2u);
  EXPECT_TRUE(chestObject.activeSelf());
  int completed = 0;
  struct Counter {
    void On(const std::shared_ptr<IEventData>&) { ++*count; }
    int* count;
  } counter{&completed};
  // Listens on the player's own observer, where the end of the chest opening is announced for
  // others to react to.
  local.entity->EventInstanceObserver()->Subscribe(EventType::CompletedOpenBagItem,
                                                   EventAction<IEventData>(&counter, &Counter::On));
  populate.OpeningChestCompleted();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(chestObject.activeSelf());

  auto used = std::make_shared<UsedMountHornItemEventData>();
  // The id has to arrive unchanged at the view, together with the same reward pointer.
  used->UsedItemId = 260;
  used->Reward = std::make_shared<InventorySlot>();
  EntityEventSystem::SendEvent(EventType::UsedMountHornItem, local.entity.get(), used);
  ASSERT_EQ(hornView.plays.size(), 1u);
  EXPECT_EQ(hornView.plays[0].first, 260);
  EXPECT_EQ(hornView.plays[0].second, used->Reward);
  populate.UseHornCompleted();
  EXPECT_FALSE(hornObject.activeSelf());

  // Once the HUD scene goes, chests open without their view.
  world.Engine().Destroy(&hud);
  world.Pump();
  // Clears the flag so that a busy view can't be the reason for the missing play; what is left is
  // that the HUD is gone.
  chestView.playing = false;
  EntityEventSystem::SendEvent(EventType::OpenedBagItem, local.entity.get(), opened);
  EXPECT_EQ(chestView.plays.size(), 1u);
}

// Builds a toast by hand with known sizes and icons. The content's 400 by 90 become the targets of
// the widening steps, and an icon exists for quests and for Strength but for no other skill.
class AchievementToastTest : public MetaWorld {
 protected:
  AchievementToastTest() {
    root = &world.Engine().CreateObject("Toast");
    root->AddComponent<engine::CanvasGroup>();
    toast = &root->AddComponent<AchievementPopupView>();
    toast->_header = &world.Engine().CreateObject("Header", root).AddComponent<engine::Label>();
    toast->_message = &world.Engine().CreateObject("Message", root).AddComponent<engine::Label>();
    toast->_messageLayoutElement = &toast->_message->object().AddComponent<engine::LayoutElement>();
    auto& content = world.Engine().CreateObject("Content", root);
    toast->_contentTransform = &content.AddComponent<engine::RectTransform>();
    toast->_contentTransform->SetSizeDelta({400, 90});
    toast->_typeIcon = &world.Engine().CreateObject("Icon", root);
    toast->_typeIcon->AddComponent<engine::CanvasGroup>();
    toast->_typeIconImage = &toast->_typeIcon->AddComponent<engine::Image>();
    questIcon = std::make_shared<engine::Sprite>("Quest", engine::Vector2{32, 32});
    strengthIcon = std::make_shared<engine::Sprite>("Strength", engine::Vector2{32, 32});
    toast->_typeData = {{AchievementPopupData::Type::Quest, SkillType::None, questIcon},
                        {AchievementPopupData::Type::Skill, SkillType::Strength, strengthIcon}};
    popups->SetAchievementPopup(toast);
  }
  // Goes through the popup manager instead of the view, so the link made in the constructor is
  // tested as well. The texts are the same for all types; the type and skill pick the icon.
  void ShowToast(AchievementPopupView::Type type, SkillType skill) {
    auto data = std::make_shared<AchievementPopupData>();
    data->Type = type;
    data->SkillType = skill;
    data->Header = "Strength Level Up";
    data->Message = "Level 12";
    popups->ShowAchievementPopup(data);
  }
  engine::SceneObject* root = nullptr;
  AchievementPopupView* toast = nullptr;
  std::shared_ptr<engine::Sprite> questIcon, strengthIcon;
};

// The steps overlap: the toast fades in until 0.25 s while the message widens until 0.5 s, and the
// icon fades in between those two times. All stands still until 2 s, then the toast and icon fade
// out together and end at 2.25 s.
TEST_F(AchievementToastTest, FadesInWidensHoldsAndHidesAfterItsSequence) {
  // Hidden first, so the check that it is active shows that the call itself brought it up.
  root->SetActive(false);
  ShowToast(AchievementPopupData::Type::Skill, SkillType::Strength);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(toast->IsSkillType());
  EXPECT_EQ(toast->_header->text, "Strength Level Up");
  EXPECT_EQ(toast->_message->text, "Level 12");
  EXPECT_EQ(toast->_typeIconImage->sprite, strengthIcon);
  EXPECT_FLOAT_EQ(toast->_messageLayoutElement->minWidth, 0);
  using Step = AchievementPopupView::Step;
  // A step is its name, start time, duration and target value, as in {"icon alpha", 0.25, 0.25,
  // 1}, which runs from 0.25 s to 0.5 s.
  const std::vector<Step> want = {{"toast alpha", 0, 0.25f, 1},    {"message width", 0, 0.5f, 400},
                                  {"message height", 0, 0.5f, 90}, {"icon alpha", 0.25f, 0.25f, 1},
                                  {"toast alpha", 2.f, 0.25f, 0},  {"icon alpha", 2.f, 0.25f, 0}};
  const auto& got = toast->LastSequence();
  // Must stop the test on a mismatch, as the loop indexes both lists by the length of the expected
  // one.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].what, want[i].what) << i;
    EXPECT_FLOAT_EQ(got[i].at, want[i].at) << i;
    EXPECT_FLOAT_EQ(got[i].duration, want[i].duration) << i;
    EXPECT_FLOAT_EQ(got[i].to, want[i].to) << i;
  }
  // 2.25 s in all: shown at the hold, hidden once it has played.
  ASSERT_TRUE(world.PumpUntil([&] { return toast->_messageLayoutElement->minWidth >= 400; }, 60));
  // The width is complete at 0.5 s, and the fade-in ended at 0.25 s, so alpha has to be 1 by now.
  EXPECT_FLOAT_EQ(root->GetComponent<engine::CanvasGroup>()->alpha, 1);
  EXPECT_TRUE(root->activeSelf());
  ASSERT_TRUE(world.PumpUntil([&] { return !root->activeSelf(); }, 200));
}

// The order of the cases matters: Fishing follows Strength on the same toast, so its missing icon
// also shows that the previous sprite is cleared and the icon object hidden.
TEST_F(AchievementToastTest, IconsByTypeAndSkill) {
  struct Case {
    const char* name;
    AchievementPopupView::Type type;
    SkillType skill;
    bool icon;
  };
  const Case cases[] = {
      {"quest", AchievementPopupData::Type::Quest, SkillType::None, true},
      {"skill with its icon", AchievementPopupData::Type::Skill, SkillType::Strength, true},
      {"skill without an icon", AchievementPopupData::Type::Skill, SkillType::Fishing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowToast(c.type, c.skill);
    EXPECT_EQ(toast->_typeIcon->activeSelf(), c.icon);
    EXPECT_EQ(toast->_typeIconImage->sprite != nullptr, c.icon);
  }
}

// The authored toast: a quest toast and every general skill's toast show their own icon, without an error.
TEST_F(MetaWorld, TheAuthoredToastHasAnIconPerQuestAndGeneralSkill) {
  auto& parent = world.Engine().CreateObject("Popups");
  const RewardPopupsLayout layout = RewardPopupsLayout::Build(parent);
  AchievementPopupView& toast = *layout.toast;
  popups->SetAchievementPopup(&toast);
  // SkillType::None stands for the quest toast here, so one list covers the quest and the general
  // skills.
  std::vector<SkillType> kinds{SkillType::None};
  for (SkillType skill : Skills::GeneralSkills()) kinds.push_back(skill);
  std::set<const engine::Sprite*> icons;
  // Cleared after the layout is built, so the errors counted at the end come from showing the
  // toasts.
  world.Engine().log().Clear();
  for (SkillType skill : kinds) {
    SCOPED_TRACE(EnumName(skill));
    auto data = std::make_shared<AchievementPopupData>();
    data->Type =
        skill == SkillType::None ? AchievementPopupData::Type::Quest : AchievementPopupData::Type::Skill;
    data->SkillType = skill;
    data->Header = "Header";
    data->Message = "Message";
    popups->ShowAchievementPopup(data);
    EXPECT_TRUE(toast._typeIcon->activeSelf());
    ASSERT_NE(toast._typeIconImage->sprite, nullptr);
    icons.insert(toast._typeIconImage->sprite.get());
  }
  // The set keeps distinct sprite pointers, so two kinds sharing one sprite would make it smaller
  // than the list.
  EXPECT_EQ(icons.size(), kinds.size()) << "each kind has its own icon";
  // Gathers the error messages into one string, so a failure prints them all instead of just a
  // count.
  std::string errors;
  for (const auto& entry : world.Engine().log().Entries())
    if (entry.type == engine::LogType::Error) errors += entry.message + "\n";
  EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace varnhold
