/*
 * Compares the packet registry and the two packet catalogs with id tables written out by hand. A
 * row's class is looked up in PacketTypeUtil, its id and class in the catalog of its direction,
 * and the object built by the catalog entry must be of that class and report the same id. Tests
 * that read the process-wide PacketTypeUtil call IncludeAll first, so they work alone or in any
 * order. Tests that add their own registrations or subtypes use local objects and leave the shared
 * one unchanged.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/client/chest_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/packets/client/party_packets.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/packets/client/task_quest_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_catalog.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/guild_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/party_packets.h"
#include "shared/packets/server/quest_packets.h"
#include "shared/packets/server/task_quest_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/quests/player_quest.h"

namespace varnhold {
namespace {

// One row of a table: a packet class and the id it must have within its direction.
struct ExpectedId {
  // Points at a type_info, which lives until the program ends, so nothing has to own it. Compare
  // the objects and not the pointers, because the language doesn't promise one address per type.
  const std::type_info* Type;
  std::int32_t Id;
};

// The published id lists, written out independently of the catalog.
const ExpectedId kClientIds[] = {
    {&typeid(ClientDeviceAuthPacket), 100},
    {&typeid(ClientGoogleAuthPacket), 200},
    {&typeid(ClientAuthPacket), 300},
    {&typeid(ClientGoogleBindAccountPacket), 400},
    {&typeid(ClientBindAccountPacket), 450},
    {&typeid(ClientUnbindAccountPacket), 500},
    {&typeid(ClientBeginCreateAccountPacket), 700},
    {&typeid(ClientNewAccountAuthPacket), 710},
    {&typeid(ClientDeleteAccountPacket), 800},
    {&typeid(ClientDestroyBagItemPacket), 1100},
    {&typeid(ClientEquipBagItemPacket), 1200},
    {&typeid(ClientUseBagItemPacket), 1300},
    {&typeid(ClientUseChangeCharacterBagItemPacket), 1301},
    {&typeid(ClientUseNameChangeBagItemPacket), 1302},
    {&typeid(ClientUseFactionChangeBagItemPacket), 1303},
    {&typeid(ClientUnEquipBagItemPacket), 1400},
    {&typeid(ClientRepairBagItemPacket), 1500},
    {&typeid(ClientDismantleBagItemPacket), 1600},
    {&typeid(ClientSwitchPrimaryAndSecondaryPacket), 1700},
    {&typeid(ClientSocketItemPacket), 1800},
    {&typeid(ClientOpenBagItemPacket), 1900},
    {&typeid(ClientCollectChestItemPacket), 2200},
    {&typeid(ClientCollectAllChestItemsPacket), 2300},
    {&typeid(ClientOpenChestItemPacket), 2400},
    {&typeid(ClientCloseChestItemPacket), 2500},
    {&typeid(ClientCreatePlayerPacket), 4100},
    {&typeid(ClientTeleportPlayerPacket), 4200},
    {&typeid(ClientLoadingCompletePacket), 4300},
    {&typeid(ClientCheckCharacterNamePacket), 4400},
    {&typeid(ClientOpenNpcMerchantPacket), 5100},
    {&typeid(ClientBuyNpcMerchantItemPacket), 5200},
    {&typeid(ClientSellItemToNpcMerchantPacket), 5300},
    {&typeid(ClientOpenNpcBankPacket), 6100},
    {&typeid(ClientWithdrawNpcBankItemPacket), 6200},
    {&typeid(ClientDepositItemToNpcBankPacket), 6300},
    {&typeid(ClientMoveEntityPacket), 7100},
    {&typeid(ClientToggleMountPacket), 7101},
    {&typeid(ClientStopMoveEntityPacket), 7102},
    {&typeid(ClientAttackEntityPacket), 7200},
    {&typeid(ClientWorkEntityPacket), 7300},
    {&typeid(ClientHiredWorkEntityPacket), 7400},
    {&typeid(ClientCollectHiredWorkEntityPacket), 7500},
    {&typeid(ClientCancelHiredWorkEntityPacket), 7600},
    {&typeid(ClientSpeedupHiredWorkEntityPacket), 7601},
    {&typeid(ClientRecipeWorkEntityPacket), 7700},
    {&typeid(ClientEnhanceRecipeWorkEntityPacket), 7800},
    {&typeid(ClientNpcCombineRecipePacket), 7900},
    {&typeid(ClientUseBenefitEntityPacket), 7901},
    {&typeid(ClientDebugEnemyEntityPacket), 7902},
    {&typeid(ClientChatMessagePacket), 8100},
    {&typeid(ClientGetPrivateChatMessagesPacket), 8200},
    {&typeid(ClientPlayerInformationPacket), 9100},
    {&typeid(ClientSetAvatarPacket), 9200},
    {&typeid(ClientSetCombatStylePacket), 9300},
    {&typeid(ClientActionFinishedPacket), 9400},
    {&typeid(ClientSetShowHelmetPacket), 9500},
    {&typeid(ClientSetSelectedWeaponSkillPacket), 9501},
    {&typeid(ClientNameUpdatePacket), 9600},
    {&typeid(ClientHelpStuckPlayerPacket), 9700},
    {&typeid(ClientGetChannelListPacket), 9800},
    {&typeid(ClientSafeDisconnectPacket), 9900},
    {&typeid(ClientCancelDisconnectPacket), 9905},
    {&typeid(ClientGetRemoteConfigsPacket), 9910},
    {&typeid(ClientTriggerActivatedPacket), 9915},
    {&typeid(ClientEnteredZonePacket), 9920},
    {&typeid(ClientReturnHomePacket), 9925},
    {&typeid(ClientRequestPlayerFriendPacket), 10000},
    {&typeid(ClientAcceptPlayerFriendPacket), 10100},
    {&typeid(ClientDeclinePlayerFriendPacket), 10200},
    {&typeid(ClientCancelRequestPlayerFriendPacket), 10300},
    {&typeid(ClientDeletePlayerFriendPacket), 10400},
    {&typeid(ClientBlockPlayerPacket), 10500},
    {&typeid(ClientTalkNpcQuestPacket), 12000},
    {&typeid(ClientProgressQuestPacket), 12100},
    {&typeid(ClientInteractQuestControllersPacket), 12200},
    {&typeid(ClientSendEventQuestPacket), 12300},
    {&typeid(ClientGuildCreatePacket), 13000},
    {&typeid(ClientGuildDisbandPacket), 13100},
    {&typeid(ClientGuildInviteMemberPacket), 13200},
    {&typeid(ClientGuildAcceptMemberPacket), 13300},
    {&typeid(ClientGuildApplyOrAcceptInvitePacket), 13400},
    {&typeid(ClientGuildDeleteMemberPacket), 13500},
    {&typeid(ClientGuildMemberLeavePacket), 13600},
    {&typeid(ClientGuildSetMemberLevelPacket), 13700},
    {&typeid(ClientGuildInfoPacket), 13800},
    {&typeid(ClientGuildAllowRequestsUpdatePacket), 13900},
    {&typeid(ClientGuildNameUpdatePacket), 14000},
    {&typeid(ClientGuildPrefixUpdatePacket), 14100},
    {&typeid(ClientGuildDescriptionUpdatePacket), 14200},
    {&typeid(ClientGuildCancelRequestPacket), 14300},
    {&typeid(ClientGuildsSearchPacket), 14400},
    {&typeid(ClientGuildsDonateEldrithPointsPacket), 14500},
    {&typeid(ClientGuildStarSkillUpdatePacket), 14600},
    {&typeid(ClientFetchMarketplaceItemsPacket), 15000},
    {&typeid(ClientBuyMarketplaceItemPacket), 15100},
    {&typeid(ClientListMarketplaceItemPacket), 15200},
    {&typeid(ClientRelistMarketplaceItemPacket), 15300},
    {&typeid(ClientUnlistMarketplaceItemPacket), 15400},
    {&typeid(ClientCollectRewardMarketplaceItemPacket), 15500},
    {&typeid(ClientCollectUnlistedMarketplaceItemPacket), 15600},
    {&typeid(ClientOpenMarketplacePacket), 15700},
    {&typeid(ClientOpenNpcGemArtisanPacket), 15800},
    {&typeid(ClientNpcUnsocketItemPacket), 15900},
    {&typeid(ClientGetSkinsPacket), 16000},
    {&typeid(ClientUpdateItemSkinPacket), 16100},
    {&typeid(ClientCollectionGetItemsPacket), 16200},
    {&typeid(ClientCollectionItemAddPacket), 16210},
    {&typeid(ClientCollectionItemActionPacket), 16220},
    {&typeid(ClientOpenNpcTaskQuestPacket), 17000},
    {&typeid(ClientNpcAcceptTaskQuestPacket), 17100},
    {&typeid(ClientNpcCompleteTaskQuestPacket), 17200},
    {&typeid(ClientNpcAbandonTaskQuestPacket), 17300},
    {&typeid(ClientPartyInvitePacket), 18000},
    {&typeid(ClientPartyLeavePacket), 18100},
    {&typeid(ClientPartyKickPacket), 18200},
    {&typeid(ClientPartyMakeLeaderPacket), 18300},
    {&typeid(ClientPartyInviteResultPacket), 18400},
    {&typeid(ClientRSAPacket), 19000},
};

// Ids repeat across the two tables: 100 is ClientDeviceAuthPacket in one and
// ServerUserAuthenticatedPacket here. The array size comes from the rows, so a new message needs a
// row here, a catalog entry and higher totals in the count checks below. Row order has no effect,
// since rows are looked up one by one.
const ExpectedId kServerIds[] = {
    {&typeid(ServerUserAuthenticatedPacket), 100},
    {&typeid(ServerBoundAccountPacket), 200},
    {&typeid(ServerUnboundAccountPacket), 300},
    {&typeid(ServerBeginCreateAccountPacket), 400},
    {&typeid(ServerInvalidVersionPacket), 500},
    {&typeid(ServerDeleteAccountPacket), 600},
    {&typeid(ServerAddBagItemPacket), 1100},
    {&typeid(ServerDestroyBagItemPacket), 1200},
    {&typeid(ServerDestroyBagItemsPacket), 1201},
    {&typeid(ServerSetBagItemsPacket), 1300},
    {&typeid(ServerBagErrorPacket), 1400},
    {&typeid(ServerAddBagItemsPacket), 1700},
    {&typeid(ServerUsedBagItemPacket), 1800},
    {&typeid(ServerOpenedBagItemPacket), 1801},
    {&typeid(ServerUsedMountHornItemPacket), 1802},
    {&typeid(ServerUseBagItemCoolDownCompletePacket), 1900},
    {&typeid(ServerSwitchWeaponCoolDownCompletePacket), 1901},
    {&typeid(ServerSpawnChestObjectPacket), 2100},
    {&typeid(ServerSetChestItemsPacket), 2400},
    {&typeid(ServerForceCloseChestPacket), 2500},
    {&typeid(ServerDestroyChestItemPacket), 2600},
    {&typeid(ServerDestroyChestItemsPacket), 2700},
    {&typeid(ServerChangeEquipmentItemPacket), 3100},
    {&typeid(ServerUpdateBagItemPacket), 3200},
    {&typeid(ServerUpdateBagItemsPacket), 3300},
    {&typeid(ServerSpawnPlayerPacket), 4100},
    {&typeid(ServerSkillsUpdatePacket), 4200},
    {&typeid(ServerPlayerInformationPacket), 4300},
    {&typeid(ServerSetAvatarPacket), 4400},
    {&typeid(ServerSetCombatStylePacket), 4500},
    {&typeid(ServerShowHelmetPacket), 4600},
    {&typeid(ServerSelectedWeaponSkillsPacket), 4601},
    {&typeid(ServerUpdateNamePacket), 4700},
    {&typeid(ServerChannelListPacket), 4800},
    {&typeid(ServerDisconnectWaitPacket), 4900},
    {&typeid(ServerRemoteConfigsPacket), 4905},
    {&typeid(ServerTaskQuestsUpdatePacket), 5000},
    {&typeid(ServerUpdatePlayerPvpDataPacket), 5050},
    {&typeid(ServerProgressQuestPacket), 5060},
    {&typeid(ServerClearQuestsPacket), 5070},
    {&typeid(ServerStartQuestsPacket), 5080},
    {&typeid(ServerInfoPacket), 5100},
    {&typeid(ServerCreateCharacterPacket), 6100},
    {&typeid(ServerUpdateCharacterPacket), 6200},
    {&typeid(ServerCheckCharacterNameResultPacket), 6300},
    {&typeid(ServerSpawnNpcPacket), 7100},
    {&typeid(ServerNpcMerchantItemsPacket), 7300},
    {&typeid(ServerNpcMerchantSaleSuccessfulToPacket), 7500},
    {&typeid(ServerNpcMerchantBuySuccessfulToPacket), 7600},
    {&typeid(ServerNpcBankItemsPacket), 8100},
    {&typeid(ServerAddBankItemsPacket), 8200},
    {&typeid(ServerDestroyBankItemsPacket), 8300},
    {&typeid(ServerMoveEntityPacket), 9100},
    {&typeid(ServerUpdateMountPacket), 9101},
    {&typeid(ServerToggleMountCoolDownCompletePacket), 9102},
    {&typeid(ServerToggleMountCoolDownStartPacket), 9103},
    {&typeid(ServerDestroyEntityPacket), 9200},
    {&typeid(ServerStartAttackEntityPacket), 9300},
    {&typeid(ServerCancelAttackEntityPacket), 9400},
    {&typeid(ServerTeleportEntityPacket), 9500},
    {&typeid(ServerHealthEntityPacket), 9600},
    {&typeid(ServerSpawnStaticEntityPacket), 9700},
    {&typeid(ServerSpawnDepletableStaticEntityPacket), 9701},
    {&typeid(ServerUpdateDepletableStaticEntityPacket), 9702},
    {&typeid(ServerStartWorkEntityPacket), 9800},
    {&typeid(ServerCancelWorkEntityPacket), 9900},
    {&typeid(ServerRespawnEntityPacket), 9901},
    {&typeid(ServerDebugEnemyNpcPacket), 9902},
    {&typeid(ServerChatMessagePacket), 10100},
    {&typeid(ServerChatRoomPacket), 10200},
    {&typeid(ServerUpdatePlayerTaskPacket), 11100},
    {&typeid(ServerRemovePlayerTaskPacket), 11200},
    {&typeid(ServerUpdatePlayerBuffPacket), 11300},
    {&typeid(ServerRemovePlayerBuffPacket), 11400},
    {&typeid(ServerUpdatePlayerEldrithPointsPacket), 11500},
    {&typeid(ServerEnhanceResultRecipeWorkEntityPacket), 11600},
    {&typeid(ServerUpdatePlayerFriend), 12000},
    {&typeid(ServerMembershipUpdatePacket), 13200},
    {&typeid(ServerTalkNpcQuestPacket), 14000},
    {&typeid(ServerContinueQuestChainPacket), 14100},
    {&typeid(ServerGuildNameUpdatePacket), 15000},
    {&typeid(ServerGuildPrefixUpdatePacket), 15100},
    {&typeid(ServerGuildDescriptionUpdatePacket), 15200},
    {&typeid(ServerGuildAllowRequestsUpdatePacket), 15300},
    {&typeid(ServerGuildMemberUpdatePacket), 15400},
    {&typeid(ServerGuildInfoPacket), 15500},
    {&typeid(ServerGuildDeleteRequestOrinvitePacket), 15600},
    {&typeid(ServerGuildLeavePacket), 15700},
    {&typeid(ServerGuildsSearchPacket), 15800},
    {&typeid(ServerGuildJoinPacket), 15900},
    {&typeid(ServerGuildEpUpdatePacket), 16000},
    {&typeid(ServerGuildStarSkillUpdatePacket), 16100},
    {&typeid(ServerUpdateMarketplaceItemPacket), 17000},
    {&typeid(ServerMarketplaceFilterResultsPacket), 17100},
    {&typeid(ServerPurchasedMarketplaceItemPacket), 17200},
    {&typeid(ServerClearMarketplaceSlot), 17300},
    {&typeid(ServerNpcMarketplacePlayerItemsPacket), 17400},
    {&typeid(ServerNpcOpenGemArtisanPacket), 17500},
    {&typeid(ServerNpcCombineSuccessPacket), 17600},
    {&typeid(ServerGetSkinsPacket), 17700},
    {&typeid(ServerCollectionGetItemsPacket), 17800},
    {&typeid(ServerCollectionNewItemPacket), 17810},
    {&typeid(ServerNpcTaskQuestInventoryPacket), 18000},
    {&typeid(ServerAcceptTaskQuestPacket), 18100},
    {&typeid(ServerRemovedTaskQuestPacket), 18200},
    {&typeid(ServerCompletedTaskQuestPacket), 18300},
    {&typeid(ServerPartyJoinPacket), 19000},
    {&typeid(ServerPartyMemberUpdatePacket), 19100},
    {&typeid(ServerPartyDisbandPacket), 19200},
    {&typeid(ServerPartyMemberLeftPacket), 19300},
    {&typeid(ServerPartyMemberKickPacket), 19400},
    {&typeid(ServerPartyNewLeaderPacket), 19500},
    {&typeid(ServerPartyMemberDisconnectedPacket), 19600},
    {&typeid(ServerPartyMemberConnectedPacket), 19700},
    {&typeid(ServerPartyInvitePacket), 19800},
};

// Enumerators whose names differ from their classes.
static_assert(static_cast<int>(ClientPacketType::ClientUseChangeNameBagItemPacket) == 1302);
// The class is ClientUseFactionChangeBagItemPacket, with the two middle words the other way round.
static_assert(static_cast<int>(ClientPacketType::ClientUseChangeFactionBagItemPacket) == 1303);
// The class with id 9400 is ClientActionFinishedPacket, so a search for the enumerator's name
// doesn't lead to it.
static_assert(static_cast<int>(ClientPacketType::ClientAutomationDetectedPacket) == 9400);
// This enumerator and the next lack the "Npc" found in their class names.
static_assert(static_cast<int>(ClientPacketType::ClientCompleteTaskQuestPacket) == 17200);
static_assert(static_cast<int>(ClientPacketType::ClientAbandonTaskQuestPacket) == 17300);
// The class says Spawn where the enumerator says Create; both stand for 2100.
static_assert(static_cast<int>(ServerPacketType::ServerCreateChestObjectPacket) == 2100);
// The three progress numbers are enumerators but not messages. They have no row in the server
// table and serve as subtype tags of NodeProgressData, as the last test shows.
static_assert(static_cast<int>(ServerPacketType::KillEnemiesProgressData) == 100000);
static_assert(static_cast<int>(ServerPacketType::WaitForEventProgressData) == 100100);
static_assert(static_cast<int>(ServerPacketType::CollectStaticObjectsProgressData) == 100200);

// Fills the shared registry with both directions. Tests may call it repeatedly, which works
// because a repeated Include does nothing; registering a class again directly would throw.
void IncludeAll() {
  ClientIncludePacketTypes::Include(PacketTypeUtil::Instance());
  ServerIncludePacketTypes::Include(PacketTypeUtil::Instance());
}

// Runs through both tables and checks the links between class, id and catalog entry in each
// direction, so an id changed in one place but not the other is caught.
TEST(PacketRegistry, EveryClassOfBothDirectionsHasItsPublishedId) {
  IncludeAll();
  const auto& util = PacketTypeUtil::Instance();
  // These totals guard the tables themselves: a row lost by accident would otherwise just shrink
  // the loops below and pass unnoticed.
  ASSERT_EQ(std::size(kClientIds), 118u);
  ASSERT_EQ(std::size(kServerIds), 115u);
  // One map keyed by class holds both directions, so the total is 118 + 115 = 233. A test class
  // registered on the shared instance would raise it and break this check.
  EXPECT_EQ(util.Count(), 118u + 115u);
  EXPECT_EQ(ClientPacketCatalog().size(), 118u);
  EXPECT_EQ(ServerPacketCatalog().size(), 115u);

  for (const auto& e : kClientIds) {
    // Adds the class name to any failure in this round, since the checks inside print little more
    // than numbers.
    SCOPED_TRACE(TypeFullName(*e.Type));
    EXPECT_EQ(util.GetPacketType(*e.Type), e.Id);
    const ClientPacketInfo* info = FindClientPacket(e.Id);
    // Stops the test here on a failed lookup, because the next lines dereference info.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(*info->Type, *e.Type);
    // Both lookups must lead to the same entry, not just to equal ones, so the pointers are
    // compared.
    EXPECT_EQ(FindClientPacket(*e.Type), info);
    auto created = info->Create();
    // typeid on the dereferenced object gives its runtime class, which shows that the factory
    // builds the listed class and not its root.
    EXPECT_EQ(typeid(*created), *e.Type);
    EXPECT_EQ(static_cast<std::int32_t>(created->ClassPacketType()), e.Id);
    // The class knows its id, but the field of the same name as its enum starts as NotSet. A new
    // message is therefore unstamped until something sets the field.
    EXPECT_EQ(created->ClientPacketType, ClientPacketType::NotSet);
  }
  for (const auto& e : kServerIds) {
    SCOPED_TRACE(TypeFullName(*e.Type));
    EXPECT_EQ(util.GetPacketType(*e.Type), e.Id);
    const ServerPacketInfo* info = FindServerPacket(e.Id);
    // The server half repeats the client checks against its own catalog, since the same number can
    // mean a different message there.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(*info->Type, *e.Type);
    EXPECT_EQ(FindServerPacket(*e.Type), info);
    auto created = info->Create();
    EXPECT_EQ(typeid(*created), *e.Type);
    EXPECT_EQ(static_cast<std::int32_t>(created->ClassPacketType()), e.Id);
    // As on the client side, the stamp stays NotSet after creation, even though ClassPacketType
    // already gives the id.
    EXPECT_EQ(created->ServerPacketType, ServerPacketType::NotSet);
    // Server messages also carry an instance id, which the factory leaves empty.
    EXPECT_TRUE(created->ServerInstanceId.IsEmpty());
  }
}

TEST(PacketRegistry, IdsThatNameNoMessageFindNothing) {
  // The list mixes near misses such as 99 and 301, which lie right beside the real ids 100 and
  // 300, with the three progress tags. Those tags are server enumerators but must not be found as
  // messages.
  for (std::int32_t id : {0, 1, 99, 301, 19001, 100000, 100100, 100200, -1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(FindServerPacket(id), nullptr);
  }
  // 600 and 19800 are server messages, so finding them here would mean that the two directions had
  // been mixed up.
  for (std::int32_t id : {0, 1, 600, 19800, -100}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(FindClientPacket(id), nullptr);
  }
  // One number, two messages: the directions have separate id spaces.
  EXPECT_EQ(*FindClientPacket(9400)->Type, typeid(ClientActionFinishedPacket));
  // The same number on the server side cancels an attack, so a lookup by id makes sense only when
  // the direction is known.
  EXPECT_EQ(*FindServerPacket(9400)->Type, typeid(ServerCancelAttackEntityPacket));
}

// A repeated include has to be harmless, because several tests call it in one process and their
// order isn't fixed.
TEST(PacketRegistry, IncludeRunsOncePerProcess) {
  IncludeAll();
  // Taken after the first include, so the comparison holds whether or not an earlier test has
  // already filled the registry.
  const auto count = PacketTypeUtil::Instance().Count();
  // PacketTypeUtil throws on a class it already holds, so a second include that really registered
  // again would fail here.
  EXPECT_NO_THROW(IncludeAll());
  EXPECT_EQ(PacketTypeUtil::Instance().Count(), count);
}

// Its parent is registered with id 16000 but the class itself is not, which shows whether lookups
// fall back to a base class.
class DerivedSkinsPacket : public ClientGetSkinsPacket {};
// A direct child of the server root without an id, used where a message class must be unknown to
// the registry.
class UnregisteredServerPacket : public ServerPacket {};

// A lookup takes the class exactly as it is. A subclass doesn't inherit its parent's id, and the
// two root classes have none.
TEST(PacketRegistry, LookupIsByExactClassAndFailsWithTheMissingKeyError) {
  IncludeAll();
  const auto& util = PacketTypeUtil::Instance();
  // The lookup accepts an object, a template argument or a type_info; this line and the next two
  // use the first two forms.
  EXPECT_EQ(util.GetPacketType(ClientActionFinishedPacket()), 9400);
  EXPECT_EQ(util.GetPacketType<ClientRSAPacket>(), 19000);
  EXPECT_EQ(util.GetPacketType<ServerPartyInvitePacket>(), 19800);

  DerivedSkinsPacket derived;
  // Seen through the root type on purpose: typeid on a reference to a polymorphic object still
  // gives DerivedSkinsPacket, so the lookup must work from the runtime class.
  const ClientPacket& asRoot = derived;
  // The Try form reports an unknown class with an empty optional, where GetPacketType throws.
  EXPECT_FALSE(util.TryGetPacketType(typeid(asRoot)).has_value());
  // Written out instead of using EXPECT_THROW because the message is inspected as well.
  try {
    util.GetPacketType(asRoot);
    // Reached just when no exception came; without it, a call that returned normally would pass.
    FAIL() << "expected the missing-key error";
  } catch (const KeyNotFoundException& e) {
    // Searches for part of the text, so a namespace in front of the class name does no harm. The
    // name must be that of the derived class, not of the root the reference was declared with.
    EXPECT_NE(std::string(e.what()).find("DerivedSkinsPacket"), std::string::npos) << e.what();
  }
  // The template form names the root itself, which has no id in either direction.
  EXPECT_THROW(util.GetPacketType<ClientPacket>(), KeyNotFoundException);
  EXPECT_THROW(util.GetPacketType<ServerPacket>(), KeyNotFoundException);
  EXPECT_THROW(util.GetPacketType(UnregisteredServerPacket()), KeyNotFoundException);
}

TEST(PacketRegistry, RegisteringAClassTwiceFailsWithTheDuplicateKeyError) {
  // A local registry, so the failing calls below can't disturb the shared one or its count of 233.
  PacketTypeUtil util;
  util.AddClientPacketType(300, typeid(ClientAuthPacket));
  // The new id 301 makes no difference: the class is the key, and ClientAuthPacket already has an
  // entry.
  EXPECT_THROW(util.AddClientPacketType(301, typeid(ClientAuthPacket)), DuplicateKeyException);
  // The map is shared by both directions.
  EXPECT_THROW(util.AddServerPacketType(300, typeid(ClientAuthPacket)), DuplicateKeyException);
  // The two refused calls must leave the first entry as it was, so the id is still 300 and not
  // 301.
  EXPECT_EQ(util.GetPacketType<ClientAuthPacket>(), 300);
  // A new registry has no model. The subtype declaration accepts a null model for this reason, as
  // the last test shows.
  EXPECT_EQ(util.RuntimeTypeModel(), nullptr);
}

// ClassPacketType reports the id of a listed class and NotSet for others, including roots and
// subclasses of listed classes.
TEST(PacketRegistry, ClassPacketTypeSpeaksOnlyForTheExactClass) {
  EXPECT_EQ(ClientPacket().ClassPacketType(), ClientPacketType::NotSet);
  // The parent is ClientGetSkinsPacket with 16000; passing that on would let an unlisted class
  // pose as its parent.
  EXPECT_EQ(DerivedSkinsPacket().ClassPacketType(), ClientPacketType::NotSet);
  // Class and enumerator order the words differently, so this pins the link by number, 1302, and
  // not by spelling.
  EXPECT_EQ(ClientUseNameChangeBagItemPacket().ClassPacketType(),
            ClientPacketType::ClientUseChangeNameBagItemPacket);
  EXPECT_EQ(ServerSpawnChestObjectPacket().ClassPacketType(),
            ServerPacketType::ServerCreateChestObjectPacket);

  // Pairs a message with a stamp and says whether the stamp agrees with the id of the message's
  // own class.
  struct Case {
    // Held through the root type while the object keeps its real class, so the virtual behaviour
    // of different messages fits in one table.
    std::shared_ptr<ServerPacket> Message;
    ServerPacketType Stamped;
    bool Matches;
  };
  // A stamp matches when it equals ClassPacketType. The first message is 100 stamped 100 and
  // matches; the second is 600 stamped 100 and doesn't. A plain ServerPacket counts as NotSet, so
  // the stamp 500 fails and NotSet passes. The unlisted class also counts as NotSet, so a match
  // alone doesn't prove that a message is registered.
  const Case cases[] = {
      {std::make_shared<ServerUserAuthenticatedPacket>(), ServerPacketType::ServerUserAuthenticatedPacket,
       true},
      {std::make_shared<ServerDeleteAccountPacket>(), ServerPacketType::ServerUserAuthenticatedPacket, false},
      {std::make_shared<ServerPacket>(), ServerPacketType::ServerInvalidVersionPacket, false},
      {std::make_shared<ServerPacket>(), ServerPacketType::NotSet, true},
      {std::make_shared<UnregisteredServerPacket>(), ServerPacketType::NotSet, true},
  };
  for (const auto& c : cases) {
    // The row is const, but that protects just the pointer in it, so the message it points to can
    // still be stamped.
    c.Message->ServerPacketType = c.Stamped;
    EXPECT_EQ(c.Message->TypeMatchesClass(), c.Matches) << TypeFullName(typeid(*c.Message));
  }
}

TEST(PacketRegistry, ProgressSubtypesAreDeclaredOnlyOnAModel) {
  // A registry without a model passes null, which must be accepted as "nothing to declare".
  EXPECT_NO_THROW(ServerIncludePacketTypes::IncludeSubTypes(nullptr));

  // A fresh model for this test alone; since repeated declarations throw, a shared one would make
  // the result depend on what ran before.
  RuntimeTypeModel model;
  ServerIncludePacketTypes::IncludeSubTypes(&model);
  // The base must be known to the model too, not just the three classes derived from it.
  EXPECT_TRUE(model.Contains(typeid(NodeProgressData)));
  // An assertion that ends the test, because the loop below indexes three entries.
  ASSERT_EQ(model.SubTypes().size(), 3u);
  // Listed in the order of declaration, since the loop compares by position. The tags equal the
  // three progress enumerators checked near the id tables, so a change to a number has to be made
  // in both places.
  const std::pair<const std::type_info*, std::int32_t> expected[] = {
      {&typeid(KillEnemiesQuestProgress), 100000},
      {&typeid(WaitForEventProgress), 100100},
      {&typeid(CollectStaticObjectsQuestProgress), 100200},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    // The three subtypes hang directly under NodeProgressData, not under one another.
    EXPECT_EQ(model.SubTypes()[i].Base, std::type_index(typeid(NodeProgressData)));
    // type_index wraps the type_info so that it compares by type, whatever address the pointer in
    // the table holds.
    EXPECT_EQ(model.SubTypes()[i].Type, std::type_index(*expected[i].first));
    EXPECT_EQ(model.SubTypes()[i].Tag, expected[i].second);
  }
  // The same declarations again are refused.
  EXPECT_THROW(ServerIncludePacketTypes::IncludeSubTypes(&model), DuplicateKeyException);
}

}  // namespace
}  // namespace varnhold
