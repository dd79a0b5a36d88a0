// The HUD as the running client composes it, over the real client and the sandbox servers on loopback:
// who answers each of the HUD's slots for the local player and another player, the local health bar and
// an enemy's name plate over a fight's blows, a tap on the enemy and its action row, and the channel
// button of an invader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "client/console_view.h"
#include "client/fight_player.h"
#include "client/hud_scene.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/events/entity_event_system.h"
#include "core/settings/player_pref_helpers.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/input/camera_orbit.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_mount_controller.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/account/account_popup.h"
#include "hud/actions/button_action_data.h"
#include "hud/actions/screen_actions.h"
#include "hud/areas/hud_display_areas.h"
#include "hud/badges/local_badge_buttons.h"
#include "hud/channels/channel_select_ui.h"
#include "hud/combat/training_skills_view.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/local/local_player_views.h"
#include "hud/nameplates/character_ui_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/player_tasks_controller.h"
#include "meta/collections/collections_controllers.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "meta/membership/player_membership_controller.h"
#include "meta/news/news_manager.h"
#include "meta/rewards/reward_manager.h"
#include "quests/player_quest_controller.h"
#include "social/chat/chat_manager.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/toggle_view.h"

namespace varnhold {
namespace {

constexpr const char* kHudDevice = "device-hud";

using testing::InScene;

class HudEndToEnd : public SamplePackWorldTest {
 protected:
  HudEndToEnd() : SamplePackWorldTest(kHudDevice, "Wren") {}

  void EnterWorld() {
    SamplePackWorldTest::EnterWorld(nullptr, [] { return FightPlayer::NearestEnemy() != nullptr; });
  }
};

// A slot of the HUD and the owner that answers it, for the local player and for another player.
struct Slot {
  const char* name;
  std::function<const void*(INetworkEntity*)> asked;
  std::function<const void*(PlayerEntity&)> owner;
  bool remoteToo;
};

template <class Interface, class Owner>
Slot SlotOf(const char* name, bool remoteToo) {
  return {name,
          [](INetworkEntity* entity) -> const void* { return HudServices::ControllerOf<Interface>(entity); },
          [](PlayerEntity& player) -> const void* {
            return static_cast<const Interface*>(player.GetController<Owner>());
          },
          remoteToo};
}

TEST_F(HudEndToEnd, TheRunningClientsHudReadsItsOwnersAndFollowsTheFight) {
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(300);
  servers.Game(0).SetFightSettings(fights);
  EnterWorld();
  PlayerEntity* local = Local();
  ASSERT_NE(local, nullptr);

  // Every slot that an owner answers, for the local player and a player composed as another's.
  auto message = std::make_shared<ServerSpawnPlayerPacket>(*local->SpawnPlayerData);
  message->ServerInstanceId = Guid::NewGuid();
  PlayerEntity remote(message);
  PlayerManager::Instance()->Composition.Compose(remote, *message, false);
  const Slot slots[] = {
      SlotOf<IBagInventoryController, BagInventoryController>("bag", true),
      SlotOf<IEquipmentInventoryController, EquipmentInventoryController>("equipment", true),
      SlotOf<IPlayerGuildSource, PlayerGuildController>("guild of the name plate", true),
      SlotOf<IPlayerGuildController, PlayerGuildController>("guild badges", true),
      SlotOf<IPlayerPartyController, PlayerPartyController>("party", true),
      SlotOf<IPlayerMembershipController, PlayerMembershipController>("membership", true),
      SlotOf<IPlayerFriendController, PlayerFriendController>("friends", false),
      SlotOf<IPlayerMarketplaceController, PlayerMarketplaceController>("marketplace", false),
      SlotOf<IPlayerCollectionsController, PlayerCollectionsController>("collections", true),
      SlotOf<IPlayerQuestController, PlayerQuestController>("quests", false),
      SlotOf<IPlayerTasksController, PlayerTasksController>("tasks", false),
  };
  for (const Slot& slot : slots) {
    EXPECT_NE(slot.owner(*local), nullptr) << slot.name;
    EXPECT_EQ(slot.asked(local), slot.owner(*local)) << slot.name;
    EXPECT_EQ(slot.asked(&remote), slot.remoteToo ? slot.owner(remote) : nullptr) << slot.name;
  }
  // The worker list's taps open the scene's worker dialogs.
  EXPECT_NE(HudServices::Service<IWorkerDialogs>(), nullptr);
  // The mount button reads the player's own mount controller, which every composed player holds.
  EXPECT_NE(local->GetController<PlayerMountController>(), nullptr);
  EXPECT_NE(remote.GetController<PlayerMountController>(), nullptr);
  // The inventory manager names items in their rarity colours.
  EXPECT_EQ(HudServices::Service<IItemNameColours>(),
            static_cast<IItemNameColours*>(InventoryManager::Instance()));
  // The reward manager answers the horn badge, the shop's visible packs the shop button.
  EXPECT_EQ(HudServices::Service<IRewardManager>(), static_cast<IRewardManager*>(RewardManager::Instance()));
  EXPECT_NE(HudServices::Service<IShopView>(), nullptr);
  // The chat store answers the chat alert and the contacts' unread marks.
  EXPECT_EQ(HudServices::Service<IChatManager>(), static_cast<IChatManager*>(ChatManager::Instance()));
  // The news feed answers the HUD's news service.
  EXPECT_EQ(HudServices::Service<INewsManager>(), static_cast<INewsManager*>(NewsManager::Instance()));

  // The shortcut badges light as their owners say.
  auto* bagButton = InScene<LocalBagButtonView>(e, "HUD");
  ASSERT_NE(bagButton, nullptr);
  ASSERT_NE(bagButton->MarketplaceNotification, nullptr);
  EXPECT_EQ(bagButton->MarketplaceNotification->activeSelf(),
            local->GetController<PlayerMarketplaceController>()->HasMarketplaceUpdate());
  auto* guildButton = InScene<LocalGuildButtonView>(e, "HUD");
  ASSERT_NE(guildButton, nullptr);
  const auto* guild = local->GetController<PlayerGuildController>();
  EXPECT_EQ(guildButton->NewInvitesOrRequests->activeSelf(),
            guild->HasInvites() || guild->HasRequestsToManage());

  // The world scene's camera orbits the local player, and the work bar reaches it.
  ICameraOrbit* orbit = ICameraOrbit::OfMainCamera();
  ASSERT_NE(orbit, nullptr);
  EXPECT_EQ(HudServices::Service<ICameraOrbit>(), orbit);
  ASSERT_TRUE(Run([&] { return static_cast<CameraOrbit*>(orbit)->Target() != nullptr; }, 5));
  EXPECT_EQ(static_cast<CameraOrbit*>(orbit)->Target(), local->ActiveTransform());

  // The local health bar starts at the maximum the health controller answers.
  auto* health = local->GetController<HealthController>();
  ASSERT_NE(health, nullptr);
  auto* healthView = InScene<LocalHealthView>(e, "HUD");
  ASSERT_NE(healthView, nullptr);
  UiProgressBar* bar = healthView->Bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(Run([&] { return bar->Initialized; }, 5));
  EXPECT_GT(health->GetMaxHealth(), 0);
  EXPECT_EQ(bar->CurrentMaxValue, health->GetMaxHealth());
  EXPECT_EQ(bar->CurrentTargetValue, health->Health);

  // The mount button polls the local player's own mount controller: standing idle on a map that allows
  // riding, the player may mount.
  auto* mountButton = InScene<ToggleMountHUDView>(e, "HUD");
  ASSERT_NE(mountButton, nullptr);
  auto* mount = local->GetController<PlayerMountController>();
  ASSERT_TRUE(mount->CanMount());
  ASSERT_NE(mountButton->CoolDown(), nullptr);
  ASSERT_TRUE(Run([&] { return mountButton->CoolDown()->Button->interactable; }, 5));

  // A tap on the enemy targets it, and the row offers its buttons.
  NpcEntity* enemy = FightPlayer::NearestEnemy();
  ASSERT_NE(enemy, nullptr);
  ASSERT_TRUE(FightPlayer::TapEnemy(*enemy));
  EXPECT_EQ(InputManager::Instance()->Target->Target(), enemy->Body());
  EXPECT_NE(FightPlayer::RowButton(ActionTypes::Attack), nullptr);
  EXPECT_NE(FightPlayer::RowButton(ActionTypes::Info), nullptr);
  EXPECT_EQ(FightPlayer::RowButton(ActionTypes::OpenBank), nullptr);

  // Attack from the row: the blows reach the enemy's name plate and the local bar.
  auto* plate = enemy->Body()->GetComponentInChildren<CharacterUiView>(true);
  ASSERT_NE(plate, nullptr);
  ASSERT_NE(plate->HealthView(), nullptr);
  auto* enemyHealth = enemy->GetController<HealthController>();
  ASSERT_NE(enemyHealth, nullptr);
  const std::int32_t enemyMax = enemyHealth->GetMaxHealth();
  ASSERT_GT(enemyMax, 0);
  const std::int32_t full = health->Health;
  ASSERT_TRUE(FightPlayer::PressAttack(*enemy));
  ASSERT_TRUE(Run([&] { return enemyHealth->Health < enemyMax && health->Health < full; }, 60)) << Seen();
  EXPECT_FLOAT_EQ(plate->HealthView()->HealthBar->fillAmount(),
                  static_cast<float>(enemyHealth->Health) / static_cast<float>(enemyMax));
  EXPECT_EQ(bar->CurrentTargetValue, health->Health);
  EXPECT_LT(bar->CurrentTargetValue, bar->CurrentMaxValue);
  // Fighting, the player cannot mount, and the button says so.
  EXPECT_FALSE(mount->CanMount());
  EXPECT_TRUE(Run([&] { return !mountButton->CoolDown()->Button->interactable; }, 5));

  // The channel button hides for an invader.
  auto* channel = InScene<ChannelSelectUi>(e, "HUD");
  ASSERT_NE(channel, nullptr);
  ASSERT_GT(channel->object().childCount(), 0);
  EXPECT_TRUE(channel->object().GetChild(0)->activeSelf());
  local->GetController<PlayerPvpController>()->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
  EntityEventSystem::SendEvent(EventType::PlayerPvpDataUpdated, local);
  EXPECT_FALSE(channel->object().GetChild(0)->activeSelf());
}

// The account panel reads the local player's own account controller and the session's sign-in: a player
// signed in by device is a guest with nothing bound, so both providers offer to bind and the Apple row hides.
TEST_F(HudEndToEnd, TheHudsSettingsButtonOpensTheSettingsScreenWithTheAccountPanel) {
  EnterWorld();
  auto* open = InScene<OpenSettingsView>(e, "HUD");
  ASSERT_NE(open, nullptr);
  auto* button = open->object().GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *button));
  AccountPopup* account = nullptr;
  ASSERT_TRUE(Run([&] {
    account = InScene<AccountPopup>(e, ScreenKeys::SettingsWindow);
    return account && account->object().activeInHierarchy() && account->_currentLogin &&
           !account->_currentLogin->text.empty();
  }, 10)) << Seen();
  EXPECT_EQ(account->_currentLogin->text, AccountPopup::kGuest);
  ASSERT_NE(AccountPopup::LocalAuthController(), nullptr);
  EXPECT_TRUE(account->_googleBindToggle->IsEnabled());
  EXPECT_FALSE(account->_googleBindInfo->object().activeSelf());
  EXPECT_FALSE(account->_appleBindToggle->object().activeSelf());
}

TEST_F(HudEndToEnd, TheQuickActionAreaFoldsOutByItsTabsAndKeepsItsState) {
  EnterWorld();
  auto* area = InScene<QuickActionDisplayAreaUi>(e, "HUD");
  ASSERT_NE(area, nullptr);
  TabGroup& tabs = *area->_tabGroup;
  // A first launch starts folded on the chat tab; the training skills sit on their own page.
  EXPECT_FALSE(tabs.IsExpanded());
  EXPECT_EQ(tabs.ActiveTabIndex, 0);
  auto* training = InScene<TrainingSkillsView>(e, "HUD");
  ASSERT_NE(training, nullptr);
  EXPECT_EQ(training->object().parent(), tabs.Pages[1]);

  auto press = [&](const std::string& name) {
    for (engine::Button* button : area->object().GetComponentsInChildren<engine::Button>(true))
      if (button->object().name == name) {
        EXPECT_TRUE(vhtest::TapWhenReachable(e, *button));
      }
  };
  press("WorkersTab");
  EXPECT_EQ(tabs.ActiveTabIndex, 2);
  EXPECT_TRUE(tabs.IsExpanded());
  EXPECT_TRUE(tabs.Pages[2]->activeSelf());
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey));
  press("WorkersTab");  // the open tab again folds the area
  EXPECT_FALSE(tabs.IsExpanded());
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey));
  press("TrainingTab");
  EXPECT_TRUE(training->object().activeInHierarchy());
}

}  // namespace
}  // namespace varnhold
