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
#include "core/events/entity_event_system.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/input/camera_orbit.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/actions/button_action_data.h"
#include "hud/badges/local_badge_buttons.h"
#include "hud/channels/channel_select_ui.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "inventory/controllers/inventory_manager.h"
#include "hud/local/local_player_views.h"
#include "hud/nameplates/character_ui_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "meta/collections/collections_controllers.h"
#include "meta/news/news_manager.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "meta/membership/player_membership_controller.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"
#include "support/scene_lookup.h"

namespace varnhold {
namespace {

constexpr const char* kHudDevice = "device-hud";

using testing::InScene;

class HudEndToEnd : public ::testing::Test {
 protected:
  HudEndToEnd() : e(SamplePackClient::EngineOptions()) {}

  void SetUp() override {
    if (SamplePackClient::Pack().empty()) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kHudDevice, "Wren");
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
    ASSERT_TRUE(SamplePackClient::Prepare(e, servers, kHudDevice, view));
  }
  void TearDown() override { SamplePackClient::TearDown(); }

  bool Run(const std::function<bool()>& pred, double seconds = 30) {
    return vhtest::RunFramesUntil(e, pred, seconds);
  }
  bool Has(const std::string& fragment) const {
    for (const auto& line : view->Lines)
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }
  std::string Seen() { return SamplePackClient::Seen(e, *view); }

  void EnterWorld() {
    ClientScenes::Start(e);
    ASSERT_TRUE(Run([&] {
      auto* game = ConsoleView::FindLoadingGame(e);
      if (game && game->_loginMenuView && game->_loginMenuView->Shown() && Has("screen: login menu"))
        game->Login();
      return Has("map: entered") && FightPlayer::NearestEnemy() != nullptr;
    })) << Seen();
  }

  PlayerEntity* Local() const { return PlayerManager::Instance()->LocalPlayerEntity(); }

  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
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
  };
  for (const Slot& slot : slots) {
    EXPECT_NE(slot.owner(*local), nullptr) << slot.name;
    EXPECT_EQ(slot.asked(local), slot.owner(*local)) << slot.name;
    EXPECT_EQ(slot.asked(&remote), slot.remoteToo ? slot.owner(remote) : nullptr) << slot.name;
  }
  // The slots whose owners are not built yet answer nothing.
  const std::vector<std::pair<const char*, const void*>> unbuilt = {
      {"mount", HudServices::ControllerOf<IPlayerMountController>(local)},
      {"player info", HudServices::ControllerOf<IPlayerEntityInfo>(local)},
      {"tasks", HudServices::ControllerOf<IPlayerTasksController>(local)},
      {"quests", HudServices::ControllerOf<IPlayerQuestController>(local)},
      {"chat", HudServices::Service<IChatManager>()},
      {"rewards", HudServices::Service<IRewardManager>()},
      {"shop", HudServices::Service<IShopView>()},
      {"worker dialogs", HudServices::Service<IWorkerDialogs>()},
      {"player directory", HudServices::Service<IPlayerDirectory>()},
  };
  for (const auto& [name, answer] : unbuilt) EXPECT_EQ(answer, nullptr) << name;
  // The inventory manager names items in their rarity colours.
  EXPECT_EQ(HudServices::Service<IItemNameColours>(),
            static_cast<IItemNameColours*>(InventoryManager::Instance()));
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

  // The channel button hides for an invader.
  auto* channel = InScene<ChannelSelectUi>(e, "HUD");
  ASSERT_NE(channel, nullptr);
  ASSERT_GT(channel->object().childCount(), 0);
  EXPECT_TRUE(channel->object().GetChild(0)->activeSelf());
  local->GetController<PlayerPvpController>()->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
  EntityEventSystem::SendEvent(EventType::PlayerPvpDataUpdated, local);
  EXPECT_FALSE(channel->object().GetChild(0)->activeSelf());
}

}  // namespace
}  // namespace varnhold
