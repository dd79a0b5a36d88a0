/*
 * Gathers the message classes of both directions into two type lists that exist only at compile
 * time. The classes travel as template arguments: the catalog passes an empty object of each alias
 * to a function template, which deduces the pack and expands it into one table row per class. A
 * class's position here becomes its row there, so the order is part of the contract, and the
 * catalog's static_assert stops the build when an id is not greater than the one before it. All
 * the packet headers are included because that expansion needs complete types, so a change to one
 * of them recompiles whatever includes this list.
 */
#pragma once

#include <cstddef>

// Every message class of each direction, in ascending type id. The catalog, the registries and the codecs'
// type tables are all built from these two lists, so a class added here reaches every one of them.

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

namespace varnhold {

// An empty tag whose template arguments are its whole content. For a list of A with id 1 and B
// with id 2, the catalog gets the rows {1, A, factory of A} and {2, B, factory of B}. Each listed
// class must therefore have a constant kPacketType, be constructible without arguments and convert
// by pointer to the base of its direction. Insert a new class where its id falls, not at the end:
// id 4 goes between 3 and 5. Listing a class twice yields two equal ids, which the catalog's
// strict order check refuses.
template <typename... T>
struct PacketClassList {
  // Counts the listed classes, giving 0 for an empty list. It is a constant of the type, so it can
  // serve as an array bound without an object, and it equals the length of the catalog array built
  // from the same list, which takes its own sizeof...(T).
  static constexpr std::size_t Size = sizeof...(T);
};

using ClientPacketClasses = PacketClassList<
    ClientDeviceAuthPacket, ClientGoogleAuthPacket, ClientAuthPacket, ClientGoogleBindAccountPacket,
    ClientBindAccountPacket, ClientUnbindAccountPacket, ClientBeginCreateAccountPacket,
    ClientNewAccountAuthPacket, ClientDeleteAccountPacket, ClientDestroyBagItemPacket,
    ClientEquipBagItemPacket, ClientUseBagItemPacket, ClientUseChangeCharacterBagItemPacket,
    ClientUseNameChangeBagItemPacket, ClientUseFactionChangeBagItemPacket, ClientUnEquipBagItemPacket,
    ClientRepairBagItemPacket, ClientDismantleBagItemPacket, ClientSwitchPrimaryAndSecondaryPacket,
    ClientSocketItemPacket, ClientOpenBagItemPacket, ClientCollectChestItemPacket,
    ClientCollectAllChestItemsPacket, ClientOpenChestItemPacket, ClientCloseChestItemPacket,
    ClientCreatePlayerPacket, ClientTeleportPlayerPacket, ClientLoadingCompletePacket,
    ClientCheckCharacterNamePacket, ClientOpenNpcMerchantPacket, ClientBuyNpcMerchantItemPacket,
    ClientSellItemToNpcMerchantPacket, ClientOpenNpcBankPacket, ClientWithdrawNpcBankItemPacket,
    ClientDepositItemToNpcBankPacket, ClientMoveEntityPacket, ClientToggleMountPacket,
    ClientStopMoveEntityPacket, ClientAttackEntityPacket, ClientWorkEntityPacket, ClientHiredWorkEntityPacket,
    ClientCollectHiredWorkEntityPacket, ClientCancelHiredWorkEntityPacket, ClientSpeedupHiredWorkEntityPacket,
    ClientRecipeWorkEntityPacket, ClientEnhanceRecipeWorkEntityPacket, ClientNpcCombineRecipePacket,
    ClientUseBenefitEntityPacket, ClientDebugEnemyEntityPacket, ClientChatMessagePacket,
    ClientGetPrivateChatMessagesPacket, ClientPlayerInformationPacket, ClientSetAvatarPacket,
    ClientSetCombatStylePacket, ClientActionFinishedPacket, ClientSetShowHelmetPacket,
    ClientSetSelectedWeaponSkillPacket, ClientNameUpdatePacket, ClientHelpStuckPlayerPacket,
    ClientGetChannelListPacket, ClientSafeDisconnectPacket, ClientCancelDisconnectPacket,
    ClientGetRemoteConfigsPacket, ClientTriggerActivatedPacket, ClientEnteredZonePacket,
    ClientReturnHomePacket, ClientRequestPlayerFriendPacket, ClientAcceptPlayerFriendPacket,
    ClientDeclinePlayerFriendPacket, ClientCancelRequestPlayerFriendPacket, ClientDeletePlayerFriendPacket,
    ClientBlockPlayerPacket, ClientTalkNpcQuestPacket, ClientProgressQuestPacket,
    ClientInteractQuestControllersPacket, ClientSendEventQuestPacket, ClientGuildCreatePacket,
    ClientGuildDisbandPacket, ClientGuildInviteMemberPacket, ClientGuildAcceptMemberPacket,
    ClientGuildApplyOrAcceptInvitePacket, ClientGuildDeleteMemberPacket, ClientGuildMemberLeavePacket,
    ClientGuildSetMemberLevelPacket, ClientGuildInfoPacket, ClientGuildAllowRequestsUpdatePacket,
    ClientGuildNameUpdatePacket, ClientGuildPrefixUpdatePacket, ClientGuildDescriptionUpdatePacket,
    ClientGuildCancelRequestPacket, ClientGuildsSearchPacket, ClientGuildsDonateEldrithPointsPacket,
    ClientGuildStarSkillUpdatePacket, ClientFetchMarketplaceItemsPacket, ClientBuyMarketplaceItemPacket,
    ClientListMarketplaceItemPacket, ClientRelistMarketplaceItemPacket, ClientUnlistMarketplaceItemPacket,
    ClientCollectRewardMarketplaceItemPacket, ClientCollectUnlistedMarketplaceItemPacket,
    ClientOpenMarketplacePacket, ClientOpenNpcGemArtisanPacket, ClientNpcUnsocketItemPacket,
    ClientGetSkinsPacket, ClientUpdateItemSkinPacket, ClientCollectionGetItemsPacket,
    ClientCollectionItemAddPacket, ClientCollectionItemActionPacket, ClientOpenNpcTaskQuestPacket,
    ClientNpcAcceptTaskQuestPacket, ClientNpcCompleteTaskQuestPacket, ClientNpcAbandonTaskQuestPacket,
    ClientPartyInvitePacket, ClientPartyLeavePacket, ClientPartyKickPacket, ClientPartyMakeLeaderPacket,
    ClientPartyInviteResultPacket, ClientRSAPacket>;

using ServerPacketClasses = PacketClassList<
    ServerUserAuthenticatedPacket, ServerBoundAccountPacket, ServerUnboundAccountPacket,
    ServerBeginCreateAccountPacket, ServerInvalidVersionPacket, ServerDeleteAccountPacket,
    ServerAddBagItemPacket, ServerDestroyBagItemPacket, ServerDestroyBagItemsPacket, ServerSetBagItemsPacket,
    ServerBagErrorPacket, ServerAddBagItemsPacket, ServerUsedBagItemPacket, ServerOpenedBagItemPacket,
    ServerUsedMountHornItemPacket, ServerUseBagItemCoolDownCompletePacket,
    ServerSwitchWeaponCoolDownCompletePacket, ServerSpawnChestObjectPacket, ServerSetChestItemsPacket,
    ServerForceCloseChestPacket, ServerDestroyChestItemPacket, ServerDestroyChestItemsPacket,
    ServerChangeEquipmentItemPacket, ServerUpdateBagItemPacket, ServerUpdateBagItemsPacket,
    ServerSpawnPlayerPacket, ServerSkillsUpdatePacket, ServerPlayerInformationPacket, ServerSetAvatarPacket,
    ServerSetCombatStylePacket, ServerShowHelmetPacket, ServerSelectedWeaponSkillsPacket,
    ServerUpdateNamePacket, ServerChannelListPacket, ServerDisconnectWaitPacket, ServerRemoteConfigsPacket,
    ServerTaskQuestsUpdatePacket, ServerUpdatePlayerPvpDataPacket, ServerProgressQuestPacket,
    ServerClearQuestsPacket, ServerStartQuestsPacket, ServerInfoPacket, ServerCreateCharacterPacket,
    ServerUpdateCharacterPacket, ServerCheckCharacterNameResultPacket, ServerSpawnNpcPacket,
    ServerNpcMerchantItemsPacket, ServerNpcMerchantSaleSuccessfulToPacket,
    ServerNpcMerchantBuySuccessfulToPacket, ServerNpcBankItemsPacket, ServerAddBankItemsPacket,
    ServerDestroyBankItemsPacket, ServerMoveEntityPacket, ServerUpdateMountPacket,
    ServerToggleMountCoolDownCompletePacket, ServerToggleMountCoolDownStartPacket, ServerDestroyEntityPacket,
    ServerStartAttackEntityPacket, ServerCancelAttackEntityPacket, ServerTeleportEntityPacket,
    ServerHealthEntityPacket, ServerSpawnStaticEntityPacket, ServerSpawnDepletableStaticEntityPacket,
    ServerUpdateDepletableStaticEntityPacket, ServerStartWorkEntityPacket, ServerCancelWorkEntityPacket,
    ServerRespawnEntityPacket, ServerDebugEnemyNpcPacket, ServerChatMessagePacket, ServerChatRoomPacket,
    ServerUpdatePlayerTaskPacket, ServerRemovePlayerTaskPacket, ServerUpdatePlayerBuffPacket,
    ServerRemovePlayerBuffPacket, ServerUpdatePlayerEldrithPointsPacket,
    ServerEnhanceResultRecipeWorkEntityPacket, ServerUpdatePlayerFriend, ServerMembershipUpdatePacket,
    ServerTalkNpcQuestPacket, ServerContinueQuestChainPacket, ServerGuildNameUpdatePacket,
    ServerGuildPrefixUpdatePacket, ServerGuildDescriptionUpdatePacket, ServerGuildAllowRequestsUpdatePacket,
    ServerGuildMemberUpdatePacket, ServerGuildInfoPacket, ServerGuildDeleteRequestOrinvitePacket,
    ServerGuildLeavePacket, ServerGuildsSearchPacket, ServerGuildJoinPacket, ServerGuildEpUpdatePacket,
    ServerGuildStarSkillUpdatePacket, ServerUpdateMarketplaceItemPacket, ServerMarketplaceFilterResultsPacket,
    ServerPurchasedMarketplaceItemPacket, ServerClearMarketplaceSlot, ServerNpcMarketplacePlayerItemsPacket,
    ServerNpcOpenGemArtisanPacket, ServerNpcCombineSuccessPacket, ServerGetSkinsPacket,
    ServerCollectionGetItemsPacket, ServerCollectionNewItemPacket, ServerNpcTaskQuestInventoryPacket,
    ServerAcceptTaskQuestPacket, ServerRemovedTaskQuestPacket, ServerCompletedTaskQuestPacket,
    ServerPartyJoinPacket, ServerPartyMemberUpdatePacket, ServerPartyDisbandPacket,
    ServerPartyMemberLeftPacket, ServerPartyMemberKickPacket, ServerPartyNewLeaderPacket,
    ServerPartyMemberDisconnectedPacket, ServerPartyMemberConnectedPacket, ServerPartyInvitePacket>;

}  // namespace varnhold
