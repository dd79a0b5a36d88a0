/*
 * Draws the PvP skull on the local player's HUD and on a player character's body. Both views read
 * the current level from PlayerPvpController and hide the skull when that level has no icon. The
 * HUD view gets its event through LocalPlayerWidget, while the body view follows its
 * NetworkEntityComponent and subscribes to the linked entity's observer itself. Linking and
 * enabling can come in either order, so Subscribe and Unsubscribe do nothing when their work is
 * already done.
 */
#include "hud/pvp/pvp_skull_views.h"

#include "core/definitions/constant_definitions.h"
#include "core/services/network_entity_component.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/entity_reads.h"
#include "hud/pvp/pvp_info_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Compares the object's own flag, not its parents', so SetActive is called only on a real change.
void SetShown(engine::SceneObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

bool HasIcon(const PvpSkullLevelDefinitionObject* level) { return level && level->Icon.IsSet(); }

}  // namespace

// ---- the HUD's skull ------------------------------------------------------------------------------

void LocalPvpSkullView::Start() {
  // Hidden before the base start, so that a refresh made there is not undone.
  SetShown(_pvpSkullObject, false);
  LocalPlayerWidget::Start();
}

std::vector<LocalPlayerWidget::Subscription> LocalPvpSkullView::LocalPlayerSubscriptions() {
  return {
      {EventType::PlayerPvpDataUpdated, EventAction<IEventData>(this, &LocalPvpSkullView::OnPvpDataUpdated)}};
}

void LocalPvpSkullView::Refresh() {
  const auto* pvp = EntityControllerOf<PlayerPvpController>(LocalPlayer());
  if (!pvp) return;
  const std::shared_ptr<PvpSkullLevelDefinitionObject> level = pvp->CurrentPvpSkullDefinition();
  if (_skullImage) _skullImage->sprite = level ? level->Icon.Icon() : nullptr;
  // Without a level the tint stays as it was; the skull object is hidden then anyway.
  if (_indicator && level) _indicator->color = level->IndicatorColor;
  SetShown(_pvpSkullObject, HasIcon(level.get()));
}

void LocalPvpSkullView::ShowPvpInfo() {
  PopupManager* popups = PopupManager::Instance();
  PvpInfoView* info = popups ? popups->GetPopup<PvpInfoView>() : nullptr;
  if (!info) return;
  info->Initialize(nullptr);
  info->Show();
}

// ---- a body's skull -------------------------------------------------------------------------------

void CharacterPvpSkullUiView::Awake() {
  if (_skull) SetShown(&_skull->object(), false);
  _entityLink = object().GetComponentInParent<NetworkEntityComponent>(true);
  if (_entityLink) {
    _entityLink->OnNetworkEntitySet +=
        engine::Delegate<void()>(this, &CharacterPvpSkullUiView::OnNetworkEntitySet);
    // Remembers that the delegate was added, so that OnDestroy takes off only what Awake put on.
    _listening = true;
  }
}

void CharacterPvpSkullUiView::OnDestroy() {
  Unsubscribe();
  if (_listening && _entityLink)
    _entityLink->OnNetworkEntitySet -=
        engine::Delegate<void()>(this, &CharacterPvpSkullUiView::OnNetworkEntitySet);
  _listening = false;
}

void CharacterPvpSkullUiView::OnNetworkEntitySet() {
  // Must come before the new entity is taken: while _subscribed is set, Subscribe returns at once
  // and the view would keep listening to the old entity.
  Unsubscribe();
  _entity = EntityHandle(_entityLink ? _entityLink->NetworkEntity() : nullptr);
  // The refresh waits for the body to be enabled.
  if (_entity.Get()) Subscribe();
}

void CharacterPvpSkullUiView::OnEnable() {
  // A body linked before this view first woke missed the link's event: take its entity now.
  if (!_entity.Get() && _entityLink && _entityLink->NetworkEntity())
    _entity = EntityHandle(_entityLink->NetworkEntity());
  // Does nothing if OnNetworkEntitySet has already subscribed.
  if (_entity.Get()) Subscribe();
  Refresh();
}

// Only the events are dropped. The handle stays, so OnEnable can subscribe again while the entity
// still exists.
void CharacterPvpSkullUiView::OnDisable() { Unsubscribe(); }

void CharacterPvpSkullUiView::Subscribe() {
  if (_subscribed) return;
  auto* entity = dynamic_cast<NetworkEntity*>(_entity.Get());
  // Leaves _subscribed false, so a later link or enable tries again.
  if (!entity || entity->IsDestroyed() || !entity->EventInstanceObserver()) return;
  const auto& observer = entity->EventInstanceObserver();
  const EventAction<IEventData> changed(this, &CharacterPvpSkullUiView::OnChanged);
  observer->Subscribe(EventType::PlayerPvpDataUpdated, changed);
  // Guild changes matter because the friendly icon depends on sharing a guild.
  observer->Subscribe(EventType::GlobalGuildMembersModified, changed);
  // Held weakly, so the view does not keep the observer alive, yet can unsubscribe without going
  // through the entity.
  _observer = observer;
  _subscribed = true;
}

void CharacterPvpSkullUiView::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  if (auto observer = _observer.lock()) {
    // Names the same object, method and event types as Subscribe; an event added there needs its
    // counterpart here.
    const EventAction<IEventData> changed(this, &CharacterPvpSkullUiView::OnChanged);
    observer->Unsubscribe(EventType::PlayerPvpDataUpdated, changed);
    observer->Unsubscribe(EventType::GlobalGuildMembersModified, changed);
  }
  _observer.reset();
}

void CharacterPvpSkullUiView::Refresh() {
  auto* player = dynamic_cast<PlayerEntity*>(_entity.Get());
  const auto* pvp = player && !player->IsDestroyed() ? player->GetController<PlayerPvpController>() : nullptr;
  if (!pvp) return;
  const std::shared_ptr<PvpSkullLevelDefinitionObject> level = pvp->CurrentPvpSkullDefinition();
  const bool home = player->IsHome();
  if (_skull) {
    _skull->sprite = level ? level->Icon.Icon() : nullptr;
    // At home the skull is hidden whatever the level. The friendly icon below follows the same
    // rule, but the retaliation and attacker icons do not.
    SetShown(&_skull->object(), !home && HasIcon(level.get()));
  }

  PlayerManager* players = PlayerManager::Instance();
  const PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  const auto* localPvp = local ? local->GetController<PlayerPvpController>() : nullptr;
  // Without a local player's PvP state the relations stay as they were.
  if (!localPvp) return;
  // The player's own body has no relation to show, and icons left from an earlier entity of the
  // pooled body are cleared.
  if (local == player) {
    SetShown(_retaliationIcon, false);
    SetShown(_attackerIcon, false);
    SetShown(_friendlyIcon, false);
    return;
  }
  // Party membership plays no part on the body.
  const PlayerPvpController::FriendlyInfo relation = PlayerPvpController::IsFriendly(*player);
  const bool friendly = relation.IsInSameFaction || relation.IsInSameGuild;
  // The two icons look in opposite directions: retaliation asks whether this player may take
  // revenge on the local one, attacker whether the local player may on this one. Both can show at
  // once, and a shared faction or guild hides both.
  SetShown(_retaliationIcon, !friendly && pvp->HasLocalPlayerAsRevengeTarget());
  SetShown(_attackerIcon, !friendly && localPvp->HasRevengeTarget(player));
  SetShown(_friendlyIcon, friendly && !home);
}

}  // namespace varnhold
