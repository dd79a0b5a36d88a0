/*
 * Runs the plate above a character: name, faction, tier, badges, health bar and floating texts.
 * Awake gathers the views, and OnNetworkEntitySet stores the entity, whose events Subscribe then
 * ties to the handlers while the component is enabled. The handlers change the views as events
 * come in, and Update fades the health bar and applies the name setting every frame. _showNames
 * holds the state last applied to the canvases, which can differ from the setting while the
 * character is targeted.
 */
#include "hud/nameplates/character_ui_view.h"

#include <algorithm>

#include "core/events/entity_event_data.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "core/services/network_entity_component.h"
#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "hud/badges/badge.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

namespace {

INetworkEntity* LocalPlayerEntity() {
  IPlayerManager* players = IPlayerManager::Instance();
  return players ? players->LocalPlayerEntity() : nullptr;
}

// The fallback answers while no settings manager exists: Awake passes true, so names start out
// shown, and ApplyShowNames passes its present state, so nothing changes.
bool SettingShowNames(bool fallback) {
  SettingsManager* settings = SettingsManager::Instance();
  return settings ? settings->ShowNames : fallback;
}

// Takes a null canvas, so callers need no check, and skips the call when the state already
// matches, which matters for callers that run every frame.
void SetCanvasEnabled(engine::Canvas* canvas, bool enabled) {
  if (canvas && canvas->enabled() != enabled) canvas->SetEnabled(enabled);
}

}  // namespace

void CharacterUiView::Awake() {
  engine::SceneObject& self = object();
  _nameView = self.GetComponentInChildren<CharacterNameView>(true);
  _factionView = self.GetComponentInChildren<CharacterFactionView>(true);
  _healthView = self.GetComponentInChildren<CharacterHealthView>(true);
  _tierView = self.GetComponentInChildren<TierView>();
  _healthCanvasGroup = _healthView ? _healthView->GetComponent<engine::CanvasGroup>() : nullptr;
  _canvasGroup = GetComponent<engine::CanvasGroup>();
  _canvas = self.GetComponentInParent<engine::Canvas>(true);
  _character = self.parent();
  _entityLink = _character ? _character->GetComponentInParent<NetworkEntityComponent>(true) : nullptr;
  _faceCamera = GetComponent<UiFaceCamera>();

  // The bar stays off until SetHealth switches it on at the first change of health.
  if (_healthView) _healthView->object().SetActive(false);
  engine::Camera* main = engine::Camera::Main();
  if (_canvas) _canvas->worldCamera = main;
  _showNames = SettingShowNames(true);
  SetCanvasEnabled(_canvas, _showNames);
  if (HideName && _nameView) _nameView->object().SetActive(false);
  if (PvpOnlyCanvas) {
    // This canvas stands in for the main one and shows while names are hidden. The entity is not
    // looked at yet; Subscribe switches the canvas off again for the local player's own plate.
    SetCanvasEnabled(PvpOnlyCanvas, !_showNames);
    PvpOnlyCanvas->worldCamera = main;
  }
  if (_entityLink) {
    _entityLink->OnNetworkEntitySet += engine::Delegate<void()>(this, &CharacterUiView::OnNetworkEntitySet);
    // Remembers that the link's event was hooked, so that OnDestroy removes the handler only if it
    // was added.
    _listening = true;
  }
}

void CharacterUiView::OnDestroy() {
  Unsubscribe();
  if (_listening && _entityLink) {
    _entityLink->OnNetworkEntitySet -= engine::Delegate<void()>(this, &CharacterUiView::OnNetworkEntitySet);
  }
  _listening = false;
}

void CharacterUiView::OnEnable() {
  if (_faceCamera) _faceCamera->SetEnabled(true);
  if (_canvasGroup) {
    // Starting from zero makes a plate taken back from the pool fade in again, whatever alpha it
    // was left with.
    _canvasGroup->alpha = 0;
    engine().tweens().Fade(*_canvasGroup, 1, 1);
    if (_character) {
      if (auto* dissolve = _character->GetComponent<IDissolve>()) dissolve->Show();
    }
  }
  // Back from the pool still linked to the same entity: listen again.
  if (_networkEntity.Get() && _entityLink && _entityLink->NetworkEntity() == _networkEntity.Get())
    Subscribe();
}

void CharacterUiView::OnDisable() {
  Unsubscribe();
  if (_faceCamera) _faceCamera->SetEnabled(false);
}

// Lets go of the earlier entity's events before the handle changes. While the component is
// disabled only the handle is stored, and OnEnable subscribes later if the link still names the
// same entity.
void CharacterUiView::OnNetworkEntitySet() {
  Unsubscribe();
  _networkEntity = EntityHandle(_entityLink ? _entityLink->NetworkEntity() : nullptr);
  if (isActiveAndEnabled()) Subscribe();
}

// Needs the entity, the local player and the entity's observer; without one of them it returns
// with nothing subscribed. The Unsubscribe at the start keeps a second call from adding every
// handler twice.
void CharacterUiView::Subscribe() {
  Unsubscribe();
  INetworkEntity* local = LocalPlayerEntity();
  INetworkEntity* entity = _networkEntity.Get();
  if (!entity || !local) return;
  const auto& observer = entity->EventInstanceObserver();
  if (!observer) return;
  _isLocalPlayer = entity == local;
  using Action = EventAction<IEventData>;
  // Kept as a list so that Unsubscribe removes exactly the pairs added here, including the two
  // that only the local player's plate gets.
  _subscriptions = {
      {EventType::StatsModified, Action(this, &CharacterUiView::OnStatsModified)},
      {EventType::HealthModified, Action(this, &CharacterUiView::OnHealthModified)},
      {EventType::CharacterStateUpdated, Action(this, &CharacterUiView::OnCharacterStateUpdated)},
      {EventType::NearbyChatMessage, Action(this, &CharacterUiView::OnNearbyChat)},
      {EventType::PartyChatMessage, Action(this, &CharacterUiView::OnPartyChat)}};
  if (_isLocalPlayer) {
    _subscriptions.push_back({EventType::AddXp, Action(this, &CharacterUiView::OnAddXp)});
    _subscriptions.push_back(
        {EventType::PlayerEldrithPointsUpdate, Action(this, &CharacterUiView::OnPointsUpdate)});
    SetCanvasEnabled(PvpOnlyCanvas, false);
  }
  for (const auto& [type, action] : _subscriptions) observer->Subscribe(type, action);
  // Held weakly, so the plate does not keep the observer alive; Unsubscribe locks it and skips an
  // observer that is already gone.
  _characterObserver = observer;
  // Levels are coloured against the local player's, so its level-ups recolour every plate.
  if (const auto& localObserver = local->EventInstanceObserver()) {
    // On the local player's own plate this is the same observer as above, which then carries two
    // handlers for StatsModified. It is therefore kept apart from _subscriptions and removed on
    // its own.
    localObserver->Subscribe(EventType::StatsModified, Action(this, &CharacterUiView::OnLocalStatsModified));
    _localObserver = localObserver;
  }
  _subscribed = true;
}

// May be called at any time and more than once, as when OnDisable is followed by OnDestroy: the
// flag lets only the first call after a Subscribe do the work.
void CharacterUiView::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  if (auto observer = _characterObserver.lock()) {
    for (const auto& [type, action] : _subscriptions) observer->Unsubscribe(type, action);
  }
  // The local player's observer only while the player is still there.
  if (auto local = _localObserver.lock(); local && LocalPlayerEntity()) {
    local->Unsubscribe(EventType::StatsModified,
                       EventAction<IEventData>(this, &CharacterUiView::OnLocalStatsModified));
  }
  _subscriptions.clear();
  _characterObserver.reset();
  _localObserver.reset();
}

// The first test is needed because a plate without an entity and a game without a local player
// would both give null and compare as equal.
bool CharacterUiView::IsLocalPlayer() const {
  return _networkEntity.Get() && _networkEntity.Get() == LocalPlayerEntity();
}

// Compares scene objects, not entities: the input's target must be the parent object that Awake
// stored as the character.
bool CharacterUiView::IsCurrentTarget() const {
  const InputManager* input = InputManager::Instance();
  return input && input->Target && _character && input->Target->Target() == _character;
}

std::int32_t CharacterUiView::MaxHealth() const { return EntityMaxHealthOf(_networkEntity.Get()); }

// Does nothing until the entity has a stats controller, so level, tier and bar keep what they show
// until there are stats to read.
void CharacterUiView::RefreshLevel() {
  if (!EntityControllerOf<StatsController>(_networkEntity.Get())) return;
  if (_nameView) _nameView->SetLevel(EntityStatOf(_networkEntity.Get(), StatType::CombatLevel));
  // An enemy's tier is its definition's.
  if (const auto* npc = dynamic_cast<const NpcEntity*>(_networkEntity.Get()); npc && _tierView) {
    if (const auto* enemy = dynamic_cast<const EnemyNpc*>(npc->NpcData.get()))
      _tierView->SetTier(enemy->EnemyNpcData.Tier);
  }
  // The maximum may have changed: move the bar without a floating number.
  if (_healthView) _healthView->SetHealth(_currentHealth, _currentHealth, MaxHealth());
}

void CharacterUiView::OnHealthModified(const std::shared_ptr<IEventData>& data) {
  if (auto* health = dynamic_cast<HealthModifiedEventData*>(data.get()))
    SetHealth(health->Health, health->PreviousHealth);
}

void CharacterUiView::SetHealth(std::int32_t health, std::int32_t previousHealth) {
  // A revive shows neither bar nor number.
  if (health > 0 && previousHealth <= 0) return;
  _currentHealth = health;
  // Every change of health restarts the countdown and brings the bar back to full alpha, so a hit
  // during the fade undoes it.
  _showHealthTimeSec = ShowHealthSeconds;
  if (_healthCanvasGroup) _healthCanvasGroup->alpha = 1;
  if (!_healthView) return;
  _healthView->object().SetActive(true);
  _healthView->SetHealth(health, previousHealth, MaxHealth());
}

// Makes the bar invisible at once but leaves its object's active state alone; FadeHealth switches
// the object off on a later frame if it is still on.
void CharacterUiView::HideHealth() {
  _showHealthTimeSec = 0;
  if (_healthCanvasGroup) _healthCanvasGroup->alpha = 0;
}

// Counts the time down first and starts to fade once it reaches FadeStartSeconds. The bar's object
// is switched off at the end, which also stops Update from calling this until the next SetHealth.
void CharacterUiView::FadeHealth(float deltaTime) {
  if (!_healthView || !_healthView->object().activeSelf()) return;
  _showHealthTimeSec -= deltaTime;
  if (_showHealthTimeSec > FadeStartSeconds) return;
  // Without a canvas group the alpha stays 0, so the bar goes off in one step when the fade would
  // begin.
  float alpha = 0;
  if (_healthCanvasGroup) {
    // Takes a share of what is left, so the fade slows as it goes: frames of 0.1 s give 1, 0.8,
    // 0.64. The cap keeps a frame longer than half a second from making the alpha negative.
    _healthCanvasGroup->alpha -= _healthCanvasGroup->alpha * std::min(1.f, 2 * deltaTime);
    alpha = _healthCanvasGroup->alpha;
  }
  // Shrinking by a share comes near zero without reaching it, so a small threshold ends the fade.
  if (alpha <= 0.01f) {
    _healthView->object().SetActive(false);
    _showHealthTimeSec = 0;
  }
}

// Only two states matter here: Dead hides every child of the plate and Idle brings them back.
// Other states leave it as it is.
void CharacterUiView::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data) {
  auto* state = dynamic_cast<CharacterStateUpdatedEventData*>(data.get());
  if (!state) return;
  if (state->CharacterState == CharacterState::Dead) {
    for (const auto& child : object().children()) {
      if (child) child->SetActive(false);
    }
    HideHealth();
  } else if (state->CharacterState == CharacterState::Idle) {
    for (const auto& child : object().children()) {
      if (child && !child->activeSelf()) child->SetActive(true);
    }
    // Active children do not settle which canvas draws, so both are set again from _showNames, and
    // the local player's plate never gets the second one.
    SetCanvasEnabled(_canvas, _showNames);
    SetCanvasEnabled(PvpOnlyCanvas, !IsLocalPlayer() && !_showNames);
  }
}

void CharacterUiView::OnNearbyChat(const std::shared_ptr<IEventData>& data) {
  auto* chat = dynamic_cast<ChatMessageEventData*>(data.get());
  // Other players wrote it: shown as text, never as markup.
  if (chat && ChatMessageTransform) {
    engine().floatingText().Show(engine::EscapeRichText(chat->Message), ChatKind, *ChatMessageTransform, 0,
                                 true);
  }
}

void CharacterUiView::OnPartyChat(const std::shared_ptr<IEventData>& data) {
  auto* chat = dynamic_cast<ChatMessageEventData*>(data.get());
  if (chat && ChatMessageTransform) {
    engine().floatingText().Show(engine::EscapeRichText(chat->Message), PartyChatKind, *ChatMessageTransform,
                                 0, true);
  }
}

void CharacterUiView::OnAddXp(const std::shared_ptr<IEventData>& data) {
  auto* xp = dynamic_cast<AddXpEventData*>(data.get());
  // A difference of zero shows no text; a gain of 250 reads "+250 XP".
  if (xp && xp->TotalDifferenceInXp != 0 && XpTransform) {
    engine().floatingText().Show(DotNetFormat("+{0} XP", xp->TotalDifferenceInXp), ExperienceKind,
                                 *XpTransform);
  }
}

void CharacterUiView::OnPointsUpdate(const std::shared_ptr<IEventData>& data) {
  auto* points = dynamic_cast<UpdateEldrithPointsEventData*>(data.get());
  // Only added points float up; an update that adds none, or takes some away, shows nothing.
  if (points && points->AddedEp > 0 && XpTransform) {
    engine().floatingText().Show(DotNetFormat("+{0} EP", points->AddedEp), PointsKind, *XpTransform, 500);
  }
}

// Badges are read from the linked entity, so they change only when it has a membership controller;
// otherwise they stay as they were. An empty faction name hides the faction view.
void CharacterUiView::SetName(const std::string& characterName, const std::string& factionName,
                              bool isMyFaction, bool alignNameToCenter) {
  if (_nameView) {
    if (alignNameToCenter) _nameView->AlignNameToCenter();
    if (_nameView->NameText) _nameView->NameText->SetText(characterName);
  }
  if (auto* membership = HudServices::ControllerOf<IPlayerMembershipController>(_networkEntity.Get())) {
    const MembershipType type = membership->GetMembershipType();
    // All three badges are set from the same type, so at most one is on and a change of membership
    // clears the earlier one.
    SetBadge(MembershipBadge, type == MembershipType::Membership);
    SetBadge(SubscriptionSilverBadge, type == MembershipType::SubscriptionSilver);
    SetBadge(SubscriptionGoldBadge, type == MembershipType::SubscriptionGold);
  }
  if (_factionView) {
    _factionView->object().SetActive(!factionName.empty());
    if (!factionName.empty()) _factionView->SetFaction(factionName, isMyFaction);
  }
}

void CharacterUiView::FadeOut() {
  if (!_canvasGroup) return;
  // Starts from full alpha, so the fade runs its whole range even if the fade-in had not finished.
  _canvasGroup->alpha = 1;
  engine().tweens().Fade(*_canvasGroup, 0, 1);
}

void CharacterUiView::SetPvpCanvas(bool enabled) { SetCanvasEnabled(PvpOnlyCanvas, enabled); }

// Brings the canvases in line with the setting and the current target. With the setting off,
// targeting the character switches the main canvas on and makes _showNames true. The next frames
// then see setting and state differ but wait, since the character is still targeted. Once the
// target moves away the first branch sets _showNames back to false and hides the name again.
void CharacterUiView::ApplyShowNames() {
  const bool setting = SettingShowNames(_showNames);
  // The setting holds, and the names show or no switched-off canvas waits for a target: being targeted
  // changes nothing, so the target is not looked up.
  if (setting == _showNames && (_showNames || !_canvas || _canvas->enabled())) return;
  // Looked up once, after the early return, and used by both branches, so they decide on the same
  // answer.
  const bool targeted = IsCurrentTarget();
  // While targeted a change of the setting waits until the target moves away.
  if (setting != _showNames && !targeted) {
    _showNames = setting;
    SetCanvasEnabled(_canvas, _showNames);
    SetPvpCanvas(!IsLocalPlayer() && !_showNames);
  }
  // A targeted character's name always shows.
  if (!_showNames && _canvas && !_canvas->enabled() && targeted) {
    SetCanvasEnabled(_canvas, true);
    // Marking the names as shown is what makes the state differ from the setting, and that
    // difference hides them again after targeting ends.
    _showNames = true;
    SetPvpCanvas(false);
  }
}

void CharacterUiView::Update() {
  // A hidden bar has nothing to fade.
  if (_healthView && _healthView->object().activeSelf()) FadeHealth(engine().time().deltaTime);
  ApplyShowNames();
}

}  // namespace varnhold
