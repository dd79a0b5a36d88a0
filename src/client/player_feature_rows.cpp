/*
 * Adds feature controllers to players and lets the HUD find them again. AddTo hands the
 * composition numbered rows, each a function that builds one controller from a packet and adds it
 * to the player: spawn rows read the spawn packet, inspection rows the smaller set of data in the
 * player information packet. InstallHudControllers registers finders by interface type, which
 * search whichever entity the HUD passes in. The two halves share no state, so a new controller
 * that the HUD should read needs both a row and a finder.
 */
#include "client/player_feature_rows.h"

#include <memory>

#include "entities/network/network_entity.h"
#include "entities/players/player_social_sources.h"
#include "hud/actions/button_action_data.h"
#include "hud/hud_services.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/player_tasks_controller.h"
#include "meta/collections/collections_controllers.h"
#include "meta/points/player_eldrith_points_controller.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "meta/membership/player_membership_controller.h"
#include "quests/player_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"
#include "world/icamera_orbit.h"

namespace varnhold {

namespace {

// T is named by the caller and the remaining types are deduced, so a row's extra arguments must
// match T's constructor.
template <class T, class... Args>
void Add(PlayerEntity& player, Args&&... args) {
  player.AddController<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

template <class T>
void InstallFinder() {
  // Stores the lookup rather than a controller: each call searches the entity it is given, so
  // nothing here goes stale when a player is replaced.
  HudServices::SetController<T>([](INetworkEntity& entity) -> T* {
    // An entity that is not a NetworkEntity gives null, so HUD code has to test the result.
    const auto* networkEntity = dynamic_cast<const NetworkEntity*>(&entity);
    return networkEntity ? networkEntity->FindController<T>() : nullptr;
  });
}

}  // namespace

void PlayerFeatureRows::AddTo(PlayerComposition& composition) {
  using Spawn = const ServerSpawnPlayerPacket&;
  using Information = const ServerPlayerInformationPacket&;
  // The row numbers leave gaps, as at 6 and 11, because these rows are placed among others.
  composition.AddSpawnRow(
      5, [](PlayerEntity& p, Spawn m) { Add<PlayerMembershipController>(p, m.PlayerMembershipData); });
  composition.AddSpawnRow(
      7, [](PlayerEntity& p, Spawn m) { Add<PlayerGuildController>(p, m.Guild, m.GuildRequestsAndInvites); });
  composition.AddSpawnRow(
      8, [](PlayerEntity& p, Spawn m) { Add<PlayerEldrithPointsController>(p, m.PlayerEldrithPointsData); });
  composition.AddSpawnRow(9,
                          [](PlayerEntity& p, Spawn m) { Add<BagInventoryController>(p, m.BagInventory); });
  composition.AddSpawnRow(
      10, [](PlayerEntity& p, Spawn m) { Add<EquipmentInventoryController>(p, m.EquipmentItems); });
  composition.AddSpawnRow(12, [](PlayerEntity& p, Spawn m) { Add<PlayerPartyController>(p, m.Party); });
  // The packet goes unnamed in the rows for collections, bank and skins: those controllers are
  // made without any spawn data.
  composition.AddSpawnRow(14, [](PlayerEntity& p, Spawn) { Add<PlayerCollectionsController>(p); });
  // The local player only.
  composition.AddSpawnRow(16, [](PlayerEntity& p, Spawn m) { Add<PlayerTasksController>(p, m.PlayerTasks); });
  composition.AddSpawnRow(17,
                          [](PlayerEntity& p, Spawn m) { Add<PlayerFriendController>(p, m.PlayerFriends); });
  composition.AddSpawnRow(20, [](PlayerEntity& p, Spawn m) { Add<PlayerQuestController>(p, m.Quests); });
  composition.AddSpawnRow(21, [](PlayerEntity& p, Spawn) { Add<BankInventoryController>(p); });
  // Only the update flag is passed on from the packet, no listings.
  composition.AddSpawnRow(
      22, [](PlayerEntity& p, Spawn m) { Add<PlayerMarketplaceController>(p, m.HasMarketplaceUpdate); });
  composition.AddSpawnRow(24, [](PlayerEntity& p, Spawn) { Add<SkinController>(p); });
  composition.AddSpawnRow(
      25, [](PlayerEntity& p, Spawn m) { Add<PlayerTaskQuestController>(p, m.PlayerTaskQuests); });

  // Inspection rows are numbered separately from spawn rows: equipment is 2 here but 10 above, and
  // the bag 3 instead of 9. A number must not be copied from one set to the other.
  composition.AddInspectionRow(
      2, [](PlayerEntity& p, Information m) { Add<EquipmentInventoryController>(p, m.EquipmentItems); });
  composition.AddInspectionRow(
      3, [](PlayerEntity& p, Information m) { Add<BagInventoryController>(p, m.InventorySlots); });
  // Where the spawn row passes the guild's requests and invites, an inspected player gets an empty
  // list.
  composition.AddInspectionRow(7, [](PlayerEntity& p, Information m) {
    Add<PlayerGuildController>(p, m.Guild, PlayerGuildController::MemberList{});
  });
  composition.AddInspectionRow(8, [](PlayerEntity& p, Information m) {
    Add<PlayerEldrithPointsController>(p, m.PlayerEldrithPointsData);
  });
  composition.AddInspectionRow(
      10, [](PlayerEntity& p, Information m) { Add<PlayerPartyController>(p, m.Party); });
}

// Only functions are stored here; none of them touches a player until the HUD calls it with an
// entity.
void PlayerFeatureRows::InstallHudControllers() {
  InstallFinder<IBagInventoryController>();
  InstallFinder<IEquipmentInventoryController>();
  // Finders are registered per interface, so the guild is listed twice, once for each interface it
  // is asked for by.
  InstallFinder<IPlayerGuildSource>();
  InstallFinder<IPlayerGuildController>();
  InstallFinder<IPlayerFriendController>();
  InstallFinder<IPlayerPartyController>();
  InstallFinder<IPlayerMarketplaceController>();
  InstallFinder<IPlayerCollectionsController>();
  InstallFinder<IPlayerMembershipController>();
  InstallFinder<IPlayerQuestController>();
  InstallFinder<IPlayerTasksController>();
  // The orbit of the main camera, which the work bar turns to face the work.
  HudServices::SetService<ICameraOrbit>([] { return ICameraOrbit::OfMainCamera(); });
}

}  // namespace varnhold
