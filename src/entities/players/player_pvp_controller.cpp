/*
 * Holds one player's PvP data and zone type and answers who may attack whom. A server update
 * replaces the data, runs the enter effects of the current skull level and then announces the
 * change for this player and for remote players on the old or new revenge list. Zone type and
 * skull level feed each other: the zone helps to pick the level, whose effects may set the zone.
 * The static target test joins the state of the local player and the target with their faction,
 * guild and party, and leaves the verdict to PvpUtils.
 */
#include "entities/players/player_pvp_controller.h"

#include <algorithm>
#include <utility>

#include "core/definitions/definition_hooks.h"
#include "core/definitions/pvp_skull_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "core/services/network_entity_component.h"
#include "core/settings/remote_config_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/effect_strategy.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "net/network_manager.h"
#include "shared/combat/pvp_utils.h"
#include "shared/packets/server/quest_packets.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {


bool ListsPlayer(const std::vector<PvpRevengeTarget>& targets, const Guid& playerGuid) {
  return std::any_of(targets.begin(), targets.end(), [&playerGuid](const PvpRevengeTarget& t) {
    return t.RevengeTargetPlayerGuid == playerGuid;
  });
}

// A guild without data counts as none.
const GuildData* GuildDataOf(const PlayerEntity& player, std::shared_ptr<Guild>& holder) {
  const auto* source = player.FindController<const IPlayerGuildSource>();
  holder = source ? source->Guild() : nullptr;
  // The returned pointer reaches into the guild that holder keeps alive, so it may be used only
  // while the caller's holder lives.
  return holder ? holder->GuildData.get() : nullptr;
}

// Equal faction ids are enough; otherwise the faction groups are asked. With groups {1, 2}, {3, 4}
// and {3, 5}, a local 3 matches 4 but not 5, since the walk ends at {3, 4}. Without character data
// on both sides the answer is false.
bool SameFaction(const PlayerEntity& local, const PlayerEntity& target) {
  const std::shared_ptr<CharacterData> localData = local.CharacterData();
  const std::shared_ptr<CharacterData> targetData = target.CharacterData();
  if (!localData || !targetData) return false;
  if (localData->FactionId == targetData->FactionId) return true;
  NetworkManager* network = NetworkManager::Instance();
  if (!network || !network->Factions) return false;
  const FactionList* groups = network->Factions->Find(ChannelInstanceType::FactionGroup);
  if (!groups) return false;
  // Only the first group that holds the local faction decides.
  for (const auto& group : *groups) {
    if (!group) continue;
    const std::vector<std::int32_t>& ids = group->GroupedFactionIds;
    if (std::find(ids.begin(), ids.end(), localData->FactionId) == ids.end()) continue;
    return std::find(ids.begin(), ids.end(), targetData->FactionId) != ids.end();
  }
  return false;
}

// 0 for a player without stats (an inspected copy); a clean table is only looked up.
std::int32_t CombatLevelOf(const PlayerEntity& player) {
  auto* stats = player.GetController<StatsController>();
  if (!stats) return 0;
  const StatTable& table = stats->Stats();
  const auto it = table.find(StatType::CombatLevel);
  return it == table.end() ? 0 : it->second;
}

PlayerPvpZoneType ZoneTypeOf(const PlayerPvpController* pvp) {
  return pvp ? pvp->PlayerPvpZoneType : PlayerPvpZoneType::None;
}

}  // namespace

std::shared_ptr<PvpSkullLevelDefinitionObject> PlayerPvpController::CurrentPvpSkullDefinition() const {
  PvpSkullDefinitionManager* skulls = PvpSkullDefinitionManager::Instance();
  if (!skulls) return nullptr;
  return IsInvader() ? skulls->InvaderSkull : skulls->GetDefinition(PlayerPvpData.Threat);
}

void PlayerPvpController::Activate() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerUpdatePlayerPvpDataPacket>(
        PacketAction(this, &PlayerPvpController::OnUpdatePlayerPvpDataPacket));
  }
  // Runs even without an observer, so the data given at construction gets the effects of its level
  // too.
  RunEnterEffects();
}

void PlayerPvpController::Deactivate() {
  if (!_packetInstanceObserver) return;
  // Names the same object and method as the subscription made in Activate; the two must stay in
  // step.
  _packetInstanceObserver->Unsubscribe<ServerUpdatePlayerPvpDataPacket>(
      PacketAction(this, &PlayerPvpController::OnUpdatePlayerPvpDataPacket));
  _packetInstanceObserver.reset();
}

void PlayerPvpController::RunBenefits(const std::vector<std::shared_ptr<EffectDefinition>>& effects,
                                      const IEffectData* effectData) {
  for (const auto& effect : effects) {
    if (!effect) continue;
    // Checked right before each effect is applied, so a check sees what the earlier effects in the
    // list have changed.
    if (EffectStrategy::ValidateCanApply(*effect, *NetworkEntity(), effectData)) {
      EffectStrategy::Apply(*effect, *NetworkEntity(), effectData);
    }
  }
}

void PlayerPvpController::RunEnterEffects() {
  // Held here: an effect may change the zone type and with it the current level.
  const std::shared_ptr<PvpSkullLevelDefinitionObject> level = CurrentPvpSkullDefinition();
  if (level) RunBenefits(level->PvpSkullLevelDefinitionData.EffectsOnEnter, nullptr);
}

void PlayerPvpController::OnUpdatePlayerPvpDataPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdatePlayerPvpDataPacket>(packet);
  if (!message) return;
  if (!message->PlayerPvpData) {
    Logger::Instance().LogError("A PvP update without PvP data was ignored");
    return;
  }
  // The old data is kept because its revenge list is still needed below.
  const varnhold::PlayerPvpData previous = std::exchange(PlayerPvpData, *message->PlayerPvpData);
  // Runs before the event, so listeners already find the zone type the effects have set.
  RunEnterEffects();
  EntityEventSystem::SendEvent(EventType::PlayerPvpDataUpdated, NetworkEntity());
  PlayerManager* players = PlayerManager::Instance();
  if (!players) return;
  // Players who joined or left the list show another skull to this one: their plates refresh too.
  std::vector<std::shared_ptr<PlayerEntity>> listed;
  for (const auto& [id, remote] : players->RemotePlayers()) {
    // With {A, B} before and {B, C} now, A, B and C are all refreshed, B too although its place on
    // the list has not changed.
    if (remote && (ListsPlayer(PlayerPvpData.RevengeTargets, remote->PlayerGuid) ||
                   ListsPlayer(previous.RevengeTargets, remote->PlayerGuid))) {
      // The shared pointer keeps the entity alive until its event is sent, even if a handler
      // removes it from the table.
      listed.push_back(remote);
    }
  }
  // Sent after the walk: a handler may change the table.
  for (const auto& remote : listed)
    EntityEventSystem::SendEvent(EventType::PlayerPvpDataUpdated, remote.get());
}

void PlayerPvpController::SetWorldSkull(varnhold::PlayerPvpZoneType playerPvpZoneType) {
  // An unknown value is logged but still stored; IsInvader is then false, so the threat picks the
  // skull level.
  if (!FindEnumMember(playerPvpZoneType)) {
    Logger::Instance().LogError("Unknown PvP zone type " + EnumName(playerPvpZoneType) + " received");
  }
  PlayerPvpZoneType = playerPvpZoneType;
  EntityEventSystem::SendEvent(EventType::PlayerPvpDataUpdated, NetworkEntity());
}

bool PlayerPvpController::HasLocalPlayerAsRevengeTarget() const {
  const PlayerEntity* local = PlayerManager::LocalPlayer();
  return local && ListsPlayer(PlayerPvpData.RevengeTargets, local->PlayerGuid);
}

bool PlayerPvpController::HasRevengeTarget(const PlayerEntity* target) const {
  return target && ListsPlayer(PlayerPvpData.RevengeTargets, target->PlayerGuid);
}

PlayerPvpController::FriendlyInfo PlayerPvpController::IsFriendly(const PlayerEntity& target) {
  FriendlyInfo info;
  const PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local) return info;
  info.IsInSameFaction = SameFaction(*local, target);
  // These own the guilds that the two data pointers below reach into, so they must stay in scope
  // until the comparison is done.
  std::shared_ptr<Guild> localGuild, targetGuild;
  const GuildData* localData = GuildDataOf(*local, localGuild);
  const GuildData* targetData = GuildDataOf(target, targetGuild);
  // Both sides need guild data, so two players without a guild do not count as members of the same
  // one.
  info.IsInSameGuild = localData && targetData && localData->GuildGuid == targetData->GuildGuid;
  const auto* party = local->FindController<const IPlayerPartySource>();
  info.IsInSameParty = party && party->IsPlayerInSamePartyAndFullMember(target);
  return info;
}

bool PlayerPvpController::IsValidPvpTarget(const engine::SceneObject& target) {
  const auto* link = target.GetComponent<NetworkEntityComponent>();
  const auto* targetPlayer = link ? dynamic_cast<const PlayerEntity*>(link->NetworkEntity()) : nullptr;
  const auto* targetActions = target.GetComponent<CharacterActionsController>();
  if (!targetPlayer || !targetActions) return false;
  const PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* localActions =
      local ? dynamic_cast<const CharacterActionsController*>(local->CharacterActionsController) : nullptr;
  // Without a local player in the world there is nobody to attack with.
  if (!localActions) return false;

  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  // With the feature off, or without a config, both zones count as None, while levels, tiles,
  // revenge lists and relations are still passed on.
  const bool pvpSystem = config && config->GetValue<bool>(RemoteConfigKey::FtPvpSystem);
  const auto* localPvp = local->GetController<PlayerPvpController>();
  const auto* targetPvp = targetPlayer->GetController<PlayerPvpController>();
  const varnhold::PlayerPvpZoneType localZone = pvpSystem ? ZoneTypeOf(localPvp) : PlayerPvpZoneType::None;
  const varnhold::PlayerPvpZoneType targetZone = pvpSystem ? ZoneTypeOf(targetPvp) : PlayerPvpZoneType::None;
  // Two opposite questions: this one looks for the target on the local player's list, the next for
  // the local player on the target's list.
  const bool targetIsRevengeTarget = localPvp && localPvp->HasRevengeTarget(targetPlayer);
  const bool playerIsRevengeTarget = targetPvp && targetPvp->HasRevengeTarget(local);
  const FriendlyInfo friendly = IsFriendly(*targetPlayer);
  // CanAttackTarget returns an optional that is empty when the attack is allowed, hence the
  // negation. For levels, zones and tiles the local player's value comes before the target's; both
  // of a pair share a type, so a swap would still compile.
  return !PvpUtils::CanAttackTarget(CombatLevelOf(*local), CombatLevelOf(*targetPlayer), localZone,
                                    targetZone, localActions->TileType, targetActions->TileType,
                                    targetIsRevengeTarget, playerIsRevengeTarget, friendly.IsInSameGuild,
                                    friendly.IsInSameParty, friendly.IsInSameFaction, false)
              .has_value();
}

void PlayerPvpController::InstallLocalPlayerZoneHook() {
  // Captures nothing and looks the local player up on each call, so it stays valid when that
  // player changes. An empty result means there is no local player or controller, which differs
  // from a zone type of None.
  DefinitionHooks::Instance().LocalPlayerPvpZoneType = []() -> std::optional<varnhold::PlayerPvpZoneType> {
    IPlayerManager* players = IPlayerManager::Instance();
    auto* local = players ? dynamic_cast<varnhold::NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
    const PlayerPvpController* pvp = local ? local->GetController<PlayerPvpController>() : nullptr;
    if (!pvp) return std::nullopt;
    return pvp->PlayerPvpZoneType;
  };
}

}  // namespace varnhold
