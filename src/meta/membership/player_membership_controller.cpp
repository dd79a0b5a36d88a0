/*
 * Holds one membership record and answers questions about it against the server's clock, or the
 * device's as a fallback. The constructor and the update packet both set the record through
 * SetPlayerMembershipData, which never leaves it null, so the query methods read it unchecked.
 * Activate subscribes to the update packet and finds out whether this entity is the local player,
 * after which UpdateMembershipBuffStatus brings the boosts into line. Each update packet replaces
 * the record, announces it, and refreshes the name display and the boosts.
 */
#include "meta/membership/player_membership_controller.h"

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_buff_controller.h"
#include "shared/packets/server/party_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {
constexpr std::int32_t kXpBoostPercent = 25;
constexpr std::int32_t kLootBoostPercent = 10;
}  // namespace

PlayerMembershipController::PlayerMembershipController(std::shared_ptr<varnhold::PlayerMembershipData> data) {
  SetPlayerMembershipData(std::move(data));
}

void PlayerMembershipController::SetPlayerMembershipData(
    std::shared_ptr<varnhold::PlayerMembershipData> data) {
  // A null argument gives an empty record in place of null; the methods below dereference the
  // pointer without a check.
  _playerMembershipData = data ? std::move(data) : std::make_shared<varnhold::PlayerMembershipData>();
}

bool PlayerMembershipController::HasOldMembership() const {
  // The date is tested first because it is optional. The comparison is strict: at the exact end
  // time the membership is already over.
  return _playerMembershipData->MembershipUntilDate &&
         *_playerMembershipData->MembershipUntilDate > INetworkManager::ServerUtcNowOrDevice();
}

bool PlayerMembershipController::IsMembershipActive() const {
  return _playerMembershipData->IsActiveAt(INetworkManager::ServerUtcNowOrDevice());
}

// The dated membership outranks the stored type. A SubscriptionGold record with its date still
// ahead gives Membership; once that date has passed, the same record gives SubscriptionGold.
MembershipType PlayerMembershipController::GetMembershipType() const {
  if (HasOldMembership()) return MembershipType::Membership;
  const MembershipType type = _playerMembershipData->MembershipType;
  if (type == MembershipType::SubscriptionSilver || type == MembershipType::SubscriptionGold) return type;
  return MembershipType::None;
}

void PlayerMembershipController::Activate() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerMembershipUpdatePacket>(
        PacketAction(this, &PlayerMembershipController::OnMembershipUpdatePacket));
  }
  // Both fields must be set before UpdateMembershipBuffStatus, which returns at once while
  // _isLocalPlayer is false.
  _playerEntity = dynamic_cast<PlayerEntity*>(NetworkEntity());
  _isLocalPlayer = _playerEntity && _playerEntity->IsLocalPlayer();
  UpdateMembershipBuffStatus();
}

void PlayerMembershipController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerMembershipUpdatePacket>(
      PacketAction(this, &PlayerMembershipController::OnMembershipUpdatePacket));
  _packetInstanceObserver.reset();
}

void PlayerMembershipController::OnMembershipUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerMembershipUpdatePacket>(packet);
  if (!message) return;
  // The record is replaced first, because the event's listeners, the name controller and the
  // boosts all have to see the new membership.
  SetPlayerMembershipData(message->PlayerMembershipData);
  EntityEventSystem::SendEvent(EventType::PlayerMembershipUpdate, NetworkEntity());
  if (auto* names = NetworkEntity()->GetController<NameController>())
    names->UpdateMembership(IsMembershipActive());
  UpdateMembershipBuffStatus();
}

void PlayerMembershipController::UpdateMembershipBuffStatus() {
  if (!_isLocalPlayer || !_playerEntity) return;
  auto* buffs = _playerEntity->GetController<PlayerBuffController>();
  if (!buffs) return;
  // Both boosts are removed together, as they are added together below.
  if (!IsMembershipActive()) {
    buffs->RemoveBuff(BuffType::MembershipXpBoost);
    buffs->RemoveBuff(BuffType::MembershipLootDropBoost);
    return;
  }
  // Only the experience boost is looked at: with it present both are taken as given.
  if (buffs->IsBuffActive(BuffType::MembershipXpBoost)) return;
  PlayerBuffData xp;
  xp.BuffType = BuffType::MembershipXpBoost;
  xp.BuffPercent = kXpBoostPercent;
  buffs->AddBuff(xp);
  PlayerBuffData loot;
  loot.BuffType = BuffType::MembershipLootDropBoost;
  loot.BuffPercent = kLootBoostPercent;
  buffs->AddBuff(loot);
}

}  // namespace varnhold
