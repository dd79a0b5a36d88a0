/*
 * Drives the local player's own HUD pieces: portrait, health bar, mount button and zone banner. In
 * the avatar, health and mount views the spawn hook stores the player or its controllers, event
 * handlers redraw from them, and the destroy hook clears them so that later calls meet null rather
 * than a dead player. SimpleLocalAvatarView instead looks the player up at each enable. Equipment
 * and party data come through HudServices, while health, mount and character data are read from
 * the entity's own controllers.
 */
#include "hud/local/local_player_views.h"

#include "core/definitions/character_data_manager.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_mount_controller.h"
#include "hud/badges/badge.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/local/hud_items.h"
#include "net/network_manager.h"
#include "shared/characters/player_constants.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

std::shared_ptr<engine::Sprite> AvatarSpriteOf(const CharacterData& data) {
  return AvatarSpriteOf(data.ClassType, data.AvatarId);
}

// Null when the creation data is not there or the class has no avatar definitions, so a caller
// that assigns the result directly clears its image.
std::shared_ptr<engine::Sprite> AvatarSpriteOf(std::uint8_t classType, std::int32_t avatar) {
  CharacterCreationData* creation = CharacterCreationData::Instance();
  if (!creation) return nullptr;
  const auto& avatars = creation->GetClassCharacterData(classType).AvatarDefinitions;
  return avatars ? avatars->Get(avatar) : nullptr;
}

// ---- avatar -----------------------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> LocalAvatarView::LocalPlayerSubscriptions() {
  // One action serves the three party events, since each of them only calls for the leader mark to
  // be read again.
  const EventAction<IEventData> party(this, &LocalAvatarView::OnPartyChanged);
  return {{EventType::AvatarModified, EventAction<IEventData>(this, &LocalAvatarView::OnAvatarModified)},
          {EventType::PartyLeft, party},
          {EventType::PartyJoined, party},
          {EventType::PartyMemberUpdated, party}};
}

void LocalAvatarView::OnLocalPlayerSpawned(INetworkEntity& player) {
  // Both pointers are set before the calls below, because SetAvatar reads _player and
  // UpdatePartyLeader reads _party.
  _player = &player;
  _party = HudServices::ControllerOf<IPlayerPartyController>(&player);
  SetAvatar();
  UpdatePartyLeader();
  SetBadge(NewRequestsIcon, false);
}

void LocalAvatarView::OnLocalPlayerDestroyed(INetworkEntity&) {
  _player = nullptr;
  _party = nullptr;
}

void LocalAvatarView::SetAvatar() {
  const auto* data = EntityControllerOf<CharacterDataController>(_player);
  // Without character data the image keeps the sprite it had.
  if (AvatarImage && data && data->CharacterData())
    AvatarImage->sprite = AvatarSpriteOf(*data->CharacterData());
}

// A null party controller counts as not leading, so the mark is hidden.
void LocalAvatarView::UpdatePartyLeader() { SetBadge(_partyLeader, _party && _party->IsLocalPartyLeader()); }

void LocalAvatarView::OpenPlayerProfile() {
  const PlayerEntity* player = EntityPlayerOf(LocalPlayer());
  if (PlayerManager* players = PlayerManager::Instance(); player && players)
    players->GetPlayerInformation(player->PlayerGuid);
}

void SimpleLocalAvatarView::OnEnable() {
  // Looked up each time: a cached controller would outlive a respawned player.
  INetworkEntity* player = nullptr;
  // This runs outside the spawn and destroy hooks, so the player may be absent; EntityControllerOf
  // takes the null and the image is then left unchanged.
  if (IPlayerManager* players = IPlayerManager::Instance()) player = players->LocalPlayerEntity();
  const auto* data = EntityControllerOf<CharacterDataController>(player);
  if (AvatarImage && data && data->CharacterData())
    AvatarImage->sprite = AvatarSpriteOf(*data->CharacterData());
}

// ---- health -----------------------------------------------------------------------------------------

void LocalHealthView::Start() {
  // The spawn hook fills the bar through this pointer, so it is fetched before the base class
  // starts.
  _bar = GetComponent<UiProgressBar>();
  LocalPlayerWidget::Start();
}

std::vector<LocalPlayerWidget::Subscription> LocalHealthView::LocalPlayerSubscriptions() {
  return {{EventType::HealthModified, EventAction<IEventData>(this, &LocalHealthView::OnHealthModified)},
          {EventType::StatsModified, EventAction<IEventData>(this, &LocalHealthView::OnStatsModified)}};
}

void LocalHealthView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _player = &player;
  const auto* health = EntityControllerOf<HealthController>(_player);
  // This call sets the bar up with its first values. Show does nothing until the bar reports
  // itself initialized, so health events that come earlier are dropped.
  if (_bar && health) _bar->Initialize(health->Health, 0, health->GetMaxHealth());
}

void LocalHealthView::OnLocalPlayerDestroyed(INetworkEntity&) { _player = nullptr; }

// The maximum is read afresh on each call, so a stats change alone moves the bar: with health at
// 80, a maximum going from 100 to 120 redraws it as 80 of 120.
void LocalHealthView::Show(std::int32_t health) {
  const auto* controller = EntityControllerOf<HealthController>(_player);
  if (!_bar || !_bar->Initialized || !controller) return;
  _bar->UpdateDisplay(health, 0, controller->GetMaxHealth(), false, 1);
}

void LocalHealthView::OnHealthModified(const std::shared_ptr<IEventData>& data) {
  // The value comes from the event itself, while the stats handler below has none in its event and
  // reads the controller.
  if (auto* health = dynamic_cast<HealthModifiedEventData*>(data.get())) Show(health->Health);
}

void LocalHealthView::OnStatsModified(const std::shared_ptr<IEventData>&) {
  if (const auto* health = EntityControllerOf<HealthController>(_player)) Show(health->Health);
}

// ---- mount ------------------------------------------------------------------------------------------

void ToggleMountHUDView::Start() {
  _coolDown = GetComponent<ButtonCoolDownView>();
  LocalPlayerWidget::Start();
}

std::vector<LocalPlayerWidget::Subscription> ToggleMountHUDView::LocalPlayerSubscriptions() {
  return {{EventType::ToggleMountCoolDownStart,
           EventAction<IEventData>(this, &ToggleMountHUDView::OnCoolDownStart)},
          {EventType::ToggleMountCoolDownComplete,
           EventAction<IEventData>(this, &ToggleMountHUDView::OnCoolDownComplete)},
          {EventType::EquipmentInventoryModified,
           EventAction<IEventData>(this, &ToggleMountHUDView::OnEquipmentModified)}};
}

void ToggleMountHUDView::OnLocalPlayerSpawned(INetworkEntity& player) {
  // The equipped mount item and the mount state have different owners: the first comes through an
  // installed resolver, the second straight from the entity. Either can be null without the other.
  _equipment = HudServices::ControllerOf<IEquipmentInventoryController>(&player);
  _mount = EntityControllerOf<PlayerMountController>(&player);
}

void ToggleMountHUDView::OnLocalPlayerDestroyed(INetworkEntity&) {
  _equipment = nullptr;
  _mount = nullptr;
}

void ToggleMountHUDView::Refresh() {
  const std::shared_ptr<EquipmentInventorySlot> slot =
      _equipment ? _equipment->GetEquippedSlot(ItemTypes::MountItem) : nullptr;
  std::shared_ptr<Item> item = slot ? HudItemOf(slot->ItemId) : nullptr;
  // The image's enabled flag doubles as the record that a mount item is equipped, and ToggleMount
  // refuses a press while it is off. Changing how the empty slot is drawn therefore changes when
  // the button works.
  if (item) {
    SetBadge(Placeholder, false);
    if (Image) {
      Image->SetEnabled(true);
      Image->sprite = item->Icon();
      Image->CrossFadeAlpha(1, 0.5f, true);
    }
    return;
  }
  SetBadge(Placeholder, true);
  if (Image) {
    Image->sprite = nullptr;
    Image->SetEnabled(false);
  }
}

void ToggleMountHUDView::ToggleMount() {
  if (!Image || !Image->enabled() || !_coolDown || _coolDown->IsCoolingDown || !_mount) return;
  // A toggle that the controller turns down returns false and costs no cooldown.
  if (_mount->ToggleMount()) StartMountCooldown();
}

void ToggleMountHUDView::StartMountCooldown() {
  // A press and a start event without its own duration both end up here; the check keeps the
  // second of them from restarting a wait already running. A player still reported as mounted gets
  // ToggleMountWaitSeconds, and one on foot gets ToggleDismountWaitSeconds.
  if (!_coolDown || _coolDown->IsCoolingDown) return;
  // The toggle only asks the server, so the reported state is still the one before the press.
  _coolDown->StartCoolDown(_mount && _mount->IsMounted() ? PlayerConstants::ToggleMountWaitSeconds
                                                         : PlayerConstants::ToggleDismountWaitSeconds);
}

// Unlike StartMountCooldown, this does not look at a running cooldown, so the given seconds are
// passed on even in the middle of one.
void ToggleMountHUDView::StartCustomCooldown(float seconds) {
  if (_coolDown) _coolDown->StartCoolDown(seconds);
}

void ToggleMountHUDView::OnCoolDownStart(const std::shared_ptr<IEventData>& data) {
  // An event that carries seconds decides the length; other data, null included, falls back to the
  // standard mount wait.
  if (auto* cooldown = dynamic_cast<CooldownEventData*>(data.get())) {
    StartCustomCooldown(cooldown->CooldownSeconds);
  } else {
    StartMountCooldown();
  }
}

void ToggleMountHUDView::OnCoolDownComplete(const std::shared_ptr<IEventData>&) {
  if (_coolDown) _coolDown->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Normal, true);
}

void ToggleMountHUDView::Update() {
  if (!_mount || !_coolDown) return;
  const bool canMount = _mount->CanMount();
  // CanMount is polled, but the button is touched only when the answer differs from the last one
  // applied.
  if (canMount == _enabledState) return;
  _coolDown->EnableButton(canMount);
  _enabledState = canMount;
}

// ---- zone banner ------------------------------------------------------------------------------------

namespace {

// The name of the realm whose server the player is on; empty before the session knows it.
std::string ZoneBannerFactionName() {
  NetworkManager* network = NetworkManager::Instance();
  const std::shared_ptr<FactionInformation> faction = network ? network->CurrentFaction : nullptr;
  // The name can be unset even when the faction is known, so it is tested before it is read.
  return faction && faction->FactionName ? *faction->FactionName : std::string();
}

}  // namespace

void ZoneEnteredView::Start() {
  _animator = GetComponent<engine::Animator>();
  LocalPlayerWidget::Start();
}

std::vector<LocalPlayerWidget::Subscription> ZoneEnteredView::LocalPlayerSubscriptions() {
  return {{EventType::ZoneEntered, EventAction<IEventData>(this, &ZoneEnteredView::OnZoneEntered)}};
}

void ZoneEnteredView::OnZoneEntered(const std::shared_ptr<IEventData>& data) {
  auto* zone = dynamic_cast<ZoneEnteredEventData*>(data.get());
  // A zone not meant to be announced leaves both the texts and the animation untouched.
  if (!zone || !zone->ShouldAnnounce) return;
  if (ZoneName) ZoneName->SetText(zone->ZoneDisplayName);
  if (ZoneLevel) {
    ZoneLevel->object().SetActive(zone->HasLevelRange);
    // Levels 5 and 10 give "Level 5 - 10". Away from home, the realm's name is added to this same
    // label after a blank line, so it is shown or hidden together with the level range.
    std::string text = DotNetFormat("Level {0} - {1}", zone->MinLevel, zone->MaxLevel);
    const PlayerEntity* player = EntityPlayerOf(LocalPlayer());
    // Away from home the realm's name follows; a realm not known yet adds no empty line.
    if (player && !player->IsHome()) {
      if (const std::string faction = ZoneBannerFactionName(); !faction.empty()) text += "\n\n" + faction;
    }
    ZoneLevel->SetText(std::move(text));
  }
  // Played last, so the banner appears with the new zone's texts already in place.
  if (_animator) _animator->Play(ZoneEnteredState, -1, 0);
}

}  // namespace varnhold
