/*
 * Drives the party HUD: a component listens to the local player's party events and passes them to
 * a column of member frames and an invitation toast. The column compares the party with the frames
 * on show and queues remove, move-up and add actions, which run one after another as timed slides.
 * Frames come from a pool made at wake and move between an unused and an active list. Each frame
 * follows its member's remote entity for health and turns grey while that entity is not spawned.
 * The toast's buttons just send the answer; it closes when the party events arrive.
 */
#include "social/party/party_hud_views.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/services/inetwork_manager.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_manager.h"
#include "hud/local/local_player_views.h"
#include "shared/packets/client/party_packets.h"
#include "social/party/player_party_controller.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {

namespace {

// Accepts null, so a frame works without some of its marks wired.
void ShowPartyObject(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

float PartyX(engine::SceneObject& o) { return engine::RectOf(o).anchoredPosition().x; }
float PartyY(engine::SceneObject& o) { return engine::RectOf(o).anchoredPosition().y; }
// Writes x and keeps the current y, so a sideways slide and a move-up can run on the same frame
// without undoing each other.
void SetPartyX(engine::SceneObject& o, float x) {
  auto& rect = engine::RectOf(o);
  rect.SetAnchoredPosition({x, rect.anchoredPosition().y});
}
void SetPartyY(engine::SceneObject& o, float y) {
  auto& rect = engine::RectOf(o);
  rect.SetAnchoredPosition({rect.anchoredPosition().x, y});
}

constexpr const char* kPartyUnknownName = "Unknown";

// Null both for no party and for a player who is not in it.
std::shared_ptr<PartyMember> PartyEntryOf(const std::shared_ptr<Party>& party, const Guid& playerGuid) {
  std::shared_ptr<PartyMember> found;
  if (party) party->TryGetPartyMember(playerGuid, found);
  return found;
}

// The tolerance grows with the values: at 80 it is about 0.00008, so 80 and 80.00005 count as
// equal. The tiny floor is needed for 0 against 0, where a strict comparison with a zero tolerance
// would fail.
bool PartyApproximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

// ---- one frame
// ---------------------------------------------------------------------------------------------

void PartyMemberHudView::Awake() { Clear(); }

void PartyMemberHudView::OnEnable() {
  if (PlayerManager* players = PlayerManager::Instance()) {
    players->OnRemotePlayerSpawned += engine::Delegate<void(const RemotePlayerSpawnedEventData&)>(
        this, &PartyMemberHudView::OnRemoteSpawned);
    players->OnRemotePlayerDestroyed += engine::Delegate<void(const RemotePlayerDestroyedEventData&)>(
        this, &PartyMemberHudView::OnRemoteDestroyed);
    // Set only if the handlers were really attached, so OnDisable knows whether there is anything
    // to take off.
    _listening = true;
  }
}

void PartyMemberHudView::OnDisable() {
  if (!_listening) return;
  _listening = false;
  if (PlayerManager* players = PlayerManager::Instance()) {
    players->OnRemotePlayerSpawned -= engine::Delegate<void(const RemotePlayerSpawnedEventData&)>(
        this, &PartyMemberHudView::OnRemoteSpawned);
    players->OnRemotePlayerDestroyed -= engine::Delegate<void(const RemotePlayerDestroyedEventData&)>(
        this, &PartyMemberHudView::OnRemoteDestroyed);
  }
}

void PartyMemberHudView::OnDestroy() {
  StopDeathRoutine();
  Unwatch();
}

// The observer is held weakly because it can disappear with the player's entity; in that case
// there is nothing left to unsubscribe. Calling this on a frame that watches nobody has no effect.
void PartyMemberHudView::Unwatch() {
  if (auto events = _watchedEvents.lock()) {
    events->Unsubscribe(EventType::HealthModified,
                        EventAction<IEventData>(this, &PartyMemberHudView::OnHealthEvent));
    events->Unsubscribe(EventType::StatsModified,
                        EventAction<IEventData>(this, &PartyMemberHudView::OnHealthEvent));
  }
  _watchedEvents.reset();
  _partner.Reset();
}

void PartyMemberHudView::StopDeathRoutine() {
  _deathRoutine.Kill();
  _deathRoutine = {};
}

// Returns the frame to a blank state for the pool. The subscriptions and the death timer go first,
// so neither can act on the frame once it shows someone else.
void PartyMemberHudView::Clear() {
  Unwatch();
  StopDeathRoutine();
  // The plain label takes precedence; the rich one is used only when there is no plain label.
  if (_name)
    _name->SetText(kPartyUnknownName);
  else if (_nameRichText)
    _nameRichText->SetText(kPartyUnknownName);
  _partyMember.reset();
  if (_profileImage) _profileImage->sprite.reset();
  ShowPartyObject(_leader, false);
  ShowPartyObject(_death, false);
  ShowPartyObject(_greyFillBar, false);
  ShowPartyObject(_avatarFadeOut, false);
  _playerGuid = Guid();
  _playerSpawned = false;
}

void PartyMemberHudView::Set(std::shared_ptr<varnhold::PartyMember> partyMember) {
  _partyMember = std::move(partyMember);
  // Name, rank and marks are drawn before the entity is looked up, so a member who is not spawned
  // nearby still gets a complete, grey frame with an empty bar.
  UpdateView();
  if (_healthBar) _healthBar->Initialize(0, 0, 100);
  if (_partyMember) Initialize(_partyMember->PlayerGuid);
}

void PartyMemberHudView::Initialize(const Guid& playerGuid) {
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* partner = players ? players->TryGetRemotePlayerByPlayerGuid(playerGuid) : nullptr;
  // No remote entity yet: the frame stays as it is and OnRemoteSpawned calls this again when the
  // player appears.
  if (!partner) return;
  // Drops the previous entity first, so a repeated call does not leave two subscriptions behind.
  Unwatch();
  _playerGuid = playerGuid;
  _partner = EntityHandle(partner);
  if (const auto& events = partner->EventInstanceObserver()) {
    events->Subscribe(EventType::HealthModified,
                      EventAction<IEventData>(this, &PartyMemberHudView::OnHealthEvent));
    events->Subscribe(EventType::StatsModified,
                      EventAction<IEventData>(this, &PartyMemberHudView::OnHealthEvent));
    _watchedEvents = events;
  }
  ShowPartyObject(_greyFillBar, false);
  ShowPartyObject(_avatarFadeOut, false);
  // Must be set before UpdateHealth, whose UpdateView would otherwise turn the frame grey again.
  _playerSpawned = true;
  UpdateHealth(true);
}

void PartyMemberHudView::OnHealthEvent(const std::shared_ptr<IEventData>&) { UpdateHealth(false); }

void PartyMemberHudView::UpdateHealth(bool immediate) {
  auto* partner = dynamic_cast<PlayerEntity*>(_partner.Get());
  auto* healthController = partner ? partner->GetController<HealthController>() : nullptr;
  auto* statsController = partner ? partner->GetController<StatsController>() : nullptr;
  // Both controllers have to exist before the bar is touched, although the health values come from
  // the first one alone.
  if (!healthController || !statsController) return;
  const std::int32_t maximum = healthController->GetMaxHealth();
  const std::int32_t health = healthController->Health;
  // Health is limited to the bar's range: 130 of 100 shows 100, and -5 shows 0. A negative maximum
  // is raised to 0 for the clamp, which needs its upper bound to be no less than its lower one.
  if (_healthBar)
    _healthBar->UpdateDisplay(std::clamp(health, 0, std::max(maximum, 0)), 0, maximum, immediate);
  if (health <= 0) {
    ShowPartyObject(_death, true);
    // Each event at zero health restarts the wait, so the mark is hidden WaitSecondsForDeath after
    // the latest one.
    StopDeathRoutine();
    engine::Ref<PartyMemberHudView> self(this);
    _deathRoutine =
        engine().tweens().NewSequence().AppendInterval(WaitSecondsForDeath).AppendCallback([self] {
          if (!self) return;
          ShowPartyObject(self->_death, false);
          self->PlayerNotVisible();
        });
    _deathRoutine.SetLink(&object());
  }
  // Runs after the death mark is set, because UpdateView reads that mark to decide whether the
  // avatar fades.
  UpdateView();
}

void PartyMemberHudView::PlayerNotVisible() {
  // The end of the death wait also leads here. A player who is still spawned keeps the normal
  // look.
  if (_playerSpawned) return;
  if (_healthBar) _healthBar->UpdateDisplay(0, 0, 100, true);
  ShowPartyObject(_greyFillBar, true);
  ShowPartyObject(_avatarFadeOut, true);
}

void PartyMemberHudView::OnRemoteSpawned(const RemotePlayerSpawnedEventData& data) {
  // Each enabled frame hears every remote spawn, so the guid picks out the one concerned.
  if (!_partyMember || data.PlayerGuid != _partyMember->PlayerGuid) return;
  StopDeathRoutine();
  Initialize(data.PlayerGuid);
}

void PartyMemberHudView::OnRemoteDestroyed(const RemotePlayerDestroyedEventData& data) {
  if (!_partyMember || data.PlayerGuid != _partyMember->PlayerGuid) return;
  Unwatch();
  // Cleared before the call below, which does nothing while the flag is set. The member stays, so
  // a later spawn can bring the frame back to life.
  _playerSpawned = false;
  PlayerNotVisible();
}

void PartyMemberHudView::UpdateView() {
  if (!_partyMember) return;
  const varnhold::PartyMember& member = *_partyMember;
  ShowPartyObject(_leader, member.Rank == PartyMemberRank::Leader);
  const std::string name = member.Name.value_or(kPartyUnknownName);
  if (_name)
    _name->SetText(name);
  else if (_nameRichText)
    _nameRichText->SetText(name);
  if (_profileImage) _profileImage->sprite = AvatarSpriteOf(member.ClassType, member.Avatar);
  ShowPartyObject(_disconnected, member.Disconnected);
  const bool invited = member.Rank == PartyMemberRank::Invited;
  ShowPartyObject(_invited, invited);
  // An invited player is grey even when spawned nearby, since the invitation has not been
  // accepted.
  const bool grey = !_playerSpawned || invited;
  ShowPartyObject(_greyFillBar, grey);
  // The death mark itself serves as the record of a recent death; there is no separate flag. The
  // avatar therefore fades for a dead, disconnected, absent or invited member.
  const bool dead = _death && _death->activeSelf();
  ShowPartyObject(_avatarFadeOut, dead || member.Disconnected || grey);
}

void PartyMemberHudView::Hide() {
  Clear();
  object().SetActive(false);
}

void PartyMemberHudView::OnProfileButtonPressed() {
  if (!_partyMember) return;
  if (PlayerManager* players = PlayerManager::Instance())
    players->GetPlayerInformation(_partyMember->PlayerGuid);
}

// ---- the column
// --------------------------------------------------------------------------------------------

void PartyMembersHudView::Awake() {
  // Without a template the pool stays empty, and PerformAdd then has no frame to give to anyone.
  if (!_partyMemberHudView) return;
  for (int i = 0; i < FrameCount; ++i) {
    PartyMemberHudView& frame = _partyMemberHudView(object());
    engine::RectOf(frame.object()).SetAnchoredPosition({0, 0});
    // The same factor is part of CalculateYPos, so rows stay evenly spaced at any scale.
    frame.object().transform().SetLocalScale({_scale, _scale, _scale});
    // The template's marks were wired after the frame woke: it starts clear and free.
    frame.Hide();
    _unusedPartyMemberHudViews.push_back(&frame);
  }
}

// Rows go downwards from 0. With height 70, spacing 10 and scale 0.5, row 2 lies at (70 + 10) *
// 0.5 * -2 = -80.
float PartyMembersHudView::CalculateYPos(int row) const {
  return (_partyMemberHeight + _spacing) * _scale * static_cast<float>(-row);
}

// Brings the column in line with the party. It can be called as often as wanted: differences are
// queued, and the queue starts only if no action is running.
void PartyMembersHudView::UpdatePartyMembers() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* party = local ? local->GetController<PlayerPartyController>() : nullptr;
  if (!party || !party->IsLocalPartyMember()) {
    HideAll();
    return;
  }
  // Members who stay get their rank, name and marks redrawn here; the queue deals only with
  // arrivals and departures.
  for (PartyMemberHudView* frame : _activePartyMemberHudViews) frame->UpdateView();
  const auto* members = party->GetPartyMembers();
  if (members && !members->empty()) {
    std::vector<std::shared_ptr<PartyMember>> current;
    // The local player is left out, so the column shows the others only.
    for (const auto& member : *members)
      if (member && member->PlayerGuid != local->PlayerGuid) current.push_back(member);
    // Removals are queued ahead of additions, so frames are freed and gaps closed before new
    // members take the rows at the bottom.
    RemoveOldMembers(current);
    AddNewMembers(current);
  }
  ProcessNextAction();
}

void PartyMembersHudView::RemoveOldMembers(const std::vector<std::shared_ptr<PartyMember>>& current) {
  std::vector<std::shared_ptr<PartyMember>> gone;
  for (PartyMemberHudView* frame : _activePartyMemberHudViews) {
    const auto& shown = frame->PartyMember();
    if (!shown) continue;
    // Compared by guid, because the party may hold a new object for the same player.
    const bool kept = std::any_of(current.begin(), current.end(),
                                  [&](const auto& m) { return m->PlayerGuid == shown->PlayerGuid; });
    if (!kept) gone.push_back(shown);
  }
  if (gone.empty()) return;
  _hudActionQueue.push_back({HudActionType::Remove, std::move(gone)});
  // Each removal is followed by a move-up that closes the gaps. It carries no members, as it works
  // on whichever frames are active by then.
  _hudActionQueue.push_back({HudActionType::MoveUp, {}});
}

// A member whose Add is still waiting in the queue has no active frame yet and is listed again
// here. The merge in ProcessNextAction and the check in PerformAdd discard the repeat.
void PartyMembersHudView::AddNewMembers(const std::vector<std::shared_ptr<PartyMember>>& current) {
  std::vector<std::shared_ptr<PartyMember>> added;
  for (const auto& member : current)
    if (!ActiveFor(member->PlayerGuid)) added.push_back(member);
  if (!added.empty()) _hudActionQueue.push_back({HudActionType::Add, std::move(added)});
}

void PartyMembersHudView::HideAll() {
  // Waiting additions would bring frames back after the column was emptied, so they are dropped.
  _hudActionQueue.clear();
  if (_activePartyMemberHudViews.empty()) return;
  std::vector<std::shared_ptr<PartyMember>> all;
  for (PartyMemberHudView* frame : _activePartyMemberHudViews)
    if (frame->PartyMember()) all.push_back(frame->PartyMember());
  _hudActionQueue.push_back({HudActionType::Remove, std::move(all)});
  // Interrupts the running action instead of waiting for it. Its completion timer is killed as
  // well, or it would report the new removal as finished too early.
  _performingAction = false;
  _completion.Kill();
  ProcessNextAction();
}

PartyMemberHudView* PartyMembersHudView::ActiveFor(const Guid& playerGuid) const {
  for (PartyMemberHudView* frame : _activePartyMemberHudViews)
    if (frame->PartyMember() && frame->PartyMember()->PlayerGuid == playerGuid) return frame;
  return nullptr;
}

void PartyMembersHudView::ProcessNextAction() {
  // An action that moves nothing ends at once, so the actions behind it never wait for a later redraw.
  while (!_hudActionQueue.empty() && !_performingAction) {
    PartyHudAction action = std::move(_hudActionQueue.front());
    _hudActionQueue.pop_front();
    if (action.HudActionType == HudActionType::MoveUp) {
      PerformMoveUp();
      continue;
    }
    // Back-to-back actions of one kind run as one, each member once.
    std::vector<std::shared_ptr<PartyMember>> merged;
    std::set<Guid> seen;
    const auto take = [&](const PartyHudAction& a) {
      for (const auto& m : a.PartyMembers)
        if (m && seen.insert(m->PlayerGuid).second) merged.push_back(m);
    };
    take(action);
    // Add {A, B} followed by Add {B, C} runs as a single Add of A, B, C. Only neighbours in the
    // queue merge, so a removal between two additions keeps its place.
    while (!_hudActionQueue.empty() && _hudActionQueue.front().HudActionType == action.HudActionType) {
      take(_hudActionQueue.front());
      _hudActionQueue.pop_front();
    }
    if (action.HudActionType == HudActionType::Add) {
      PerformAdd(merged);
    } else {
      PerformRemove(merged);
    }
  }
}

// Moves one coordinate, 'x' or otherwise y, and announces the slide to OnSlide listeners before it
// starts. The accessors check the object each time, so a tween that outlives it reads 0 and writes
// nothing. SetTarget is what lets PerformAdd find and stop the slide by its object.
engine::Tween PartyMembersHudView::Slide(PartyMemberHudView& frame, char axis, float to, float delay,
                                         float duration, engine::Ease curve) {
  engine::SceneObject* o = &frame.object();
  OnSlide.Invoke(PartyHudSlide{o, axis, axis == 'x' ? PartyX(*o) : PartyY(*o), to, delay, duration, curve});
  engine::Ref<engine::SceneObject> target(o);
  auto get = [target, axis] { return !target ? 0.f : axis == 'x' ? PartyX(*target) : PartyY(*target); };
  auto set = [target, axis](float v) {
    if (!target) return;
    if (axis == 'x')
      SetPartyX(*target, v);
    else
      SetPartyY(*target, v);
  };
  return engine().tweens().To(get, set, to, duration).SetDelay(delay).SetEase(curve).SetTarget(o).SetLink(o);
}

bool PartyMembersHudView::PerformAdd(const std::vector<std::shared_ptr<PartyMember>>& members) {
  float stagger = 0;
  bool any = false;
  const float fromX = _fromTransform ? PartyX(*_fromTransform) : 0;
  for (const auto& member : members) {
    // The pool is the limit: once it is empty, further members are left out.
    if (ActiveFor(member->PlayerGuid) || _unusedPartyMemberHudViews.empty()) continue;
    // Taken from the front while removed frames are returned at the back, so the frame that has
    // rested longest is used first.
    PartyMemberHudView* frame = _unusedPartyMemberHudViews.front();
    _unusedPartyMemberHudViews.pop_front();
    // A frame still sliding out from an earlier removal would be hidden by that slide's end.
    engine().tweens().KillTarget(&frame->object());
    _activePartyMemberHudViews.push_back(frame);
    // The frame is already in the list, so its row is the size less one: the first frame gets row
    // 0.
    const int row = static_cast<int>(_activePartyMemberHudViews.size()) - 1;
    // Placed at its starting point before it is activated, so it does not flash up at its old
    // position.
    engine::RectOf(frame->object()).SetAnchoredPosition({fromX, CalculateYPos(row)});
    frame->Set(member);
    frame->object().SetActive(true);
    Slide(*frame, 'x', 0, stagger, _moveInDuration, _moveInEaseType);
    stagger += _moveInOutDelay;
    any = true;
  }
  // The last step is taken back because stagger already points past the final frame. Three frames
  // with delay 0.1 and duration 0.3 start at 0, 0.1 and 0.2, and end at 0.3 - 0.1 + 0.3 = 0.5.
  if (any) CompleteAfter(stagger - _moveInOutDelay + _moveInDuration);
  return any;
}

bool PartyMembersHudView::PerformRemove(const std::vector<std::shared_ptr<PartyMember>>& members) {
  float stagger = 0;
  bool any = false;
  const float fromX = _fromTransform ? PartyX(*_fromTransform) : 0;
  for (const auto& member : members) {
    PartyMemberHudView* frame = ActiveFor(member->PlayerGuid);
    if (!frame) continue;
    // The frame changes lists at once, not at the end of its slide, so the move-up that follows
    // counts rows without it.
    std::erase(_activePartyMemberHudViews, frame);
    _unusedPartyMemberHudViews.push_back(frame);
    engine::Ref<PartyMemberHudView> ref(frame);
    // Hiding waits for the end of the slide, so the name and avatar stay visible on the way out.
    Slide(*frame, 'x', fromX, stagger, _moveOutDuration, _moveOutEaseType).OnComplete([ref] {
      if (ref) ref->Hide();
    });
    stagger += _moveInOutDelay;
    any = true;
  }
  if (any) CompleteAfter(stagger - _moveInOutDelay + _moveOutDuration);
  return any;
}

// A frame's row is its index in the active list. If B leaves A, B, C, then A is already in place
// and C moves from row 2 to row 1.
bool PartyMembersHudView::PerformMoveUp() {
  float stagger = 0;
  bool any = false;
  for (std::size_t row = 0; row < _activePartyMemberHudViews.size(); ++row) {
    PartyMemberHudView& frame = *_activePartyMemberHudViews[row];
    const float y = CalculateYPos(static_cast<int>(row));
    // Frames already in place take no share of the stagger, so the first one that moves starts
    // without delay.
    if (PartyApproximately(PartyY(frame.object()), y)) continue;
    Slide(frame, 'y', y, stagger, _moveUpDuration, _moveUpEaseType);
    stagger += _moveUpDelay;
    any = true;
  }
  if (any) CompleteAfter(stagger - _moveUpDelay + _moveUpDuration);
  return any;
}

// One timer covers the whole batch, so slides need not be counted. Until it ends,
// _performingAction holds back the rest of the queue.
void PartyMembersHudView::CompleteAfter(float seconds) {
  _performingAction = true;
  engine::Ref<PartyMembersHudView> self(this);
  _completion = engine().tweens().NewSequence().AppendInterval(seconds).AppendCallback([self] {
    if (self) self->OnActionComplete();
  });
  _completion.SetLink(&object());
}

void PartyMembersHudView::OnActionComplete() {
  // Cleared first, because ProcessNextAction does nothing while it is set.
  _performingAction = false;
  OnActionCompleted.Invoke();
  ProcessNextAction();
}

// ---- the invitation toast
// ----------------------------------------------------------------------------------

void PartyHudInviteView::Awake() { _inEndXLocation = PartyX(object()); }

// Also true while the toast slides out, since the object is deactivated only when that slide ends.
bool PartyHudInviteView::IsShowing() const { return object().activeSelf(); }

void PartyHudInviteView::SlideTo(float from, float to, float duration, engine::Ease curve,
                                 std::function<void()> done) {
  // One slide at a time: the earlier one is stopped, or both would pull the toast's x in different
  // directions.
  _slide.Kill();
  SetPartyX(object(), from);
  OnSlide.Invoke(PartyHudSlide{&object(), 'x', from, to, 0, duration, curve});
  engine::Ref<engine::SceneObject> target(&object());
  _slide = engine()
               .tweens()
               .To([target] { return target ? PartyX(*target) : 0.f; },
                   [target](float v) {
                     if (target) SetPartyX(*target, v);
                   },
                   to, duration)
               .SetEase(curve)
               .SetLink(&object());
  if (done) _slide.OnComplete(std::move(done));
}

// The toast's object must already be active, which ShowPartyInvite sees to.
void PartyHudInviteView::Show(std::shared_ptr<Party> party, const Guid& inviterGuid, DateTime expiresAt,
                              bool showInfoPopup) {
  _party = std::move(party);
  // Stays in use if there is no party, the inviter is not in it, or the entry has no name.
  std::string name = UnknownInviter;
  if (_party) {
    for (const auto& member : _party->PartyMembers)
      if (member && member->PlayerGuid == inviterGuid && member->Name) name = *member->Name;
  }
  if (_inviteText) _inviteText->SetText(name);
  if (showInfoPopup) {
    if (PopupManager* popups = PopupManager::Instance())
      popups->ShowInfoPopup("<color=#00FFFFFF>" + name + "</color>\ninvited you to join their party");
  }
  // The timer takes a duration, not a point in time: an invite that expires 20 seconds from the
  // clock's present value starts at 20.
  if (_countdownTimer)
    _countdownTimer->StartTimer(expiresAt - INetworkManager::ServerUtcNowOrDevice(), "ss", {}, true);
  // Without a start marker both ends are the resting position, so the toast simply appears there.
  SlideTo(_animationStart ? PartyX(*_animationStart) : _inEndXLocation, _inEndXLocation, _moveInDuration,
          _moveInEaseType, {});
}

void PartyHudInviteView::Hide(std::function<void()> onHideComplete) {
  engine::Ref<PartyHudInviteView> self(this);
  SlideTo(_inEndXLocation, _animationStart ? PartyX(*_animationStart) : _inEndXLocation, _moveOutDuration,
          _moveOutEaseType, [self, onHideComplete] {
            // The callback runs before the object is switched off, so it still sees IsShowing as
            // true. It may be empty, as when the party is left.
            if (onHideComplete) onHideComplete();
            if (self) self->object().SetActive(false);
          });
}

// Sends the answer and leaves the toast open; the PartyJoined or PartyLeft event hides it.
void PartyHudInviteView::OnAcceptButtonClicked() {
  auto packet = std::make_shared<ClientPartyInviteResultPacket>();
  packet->Accepted = true;
  SendToServer(packet);
}

void PartyHudInviteView::OnDeclineButtonClicked() {
  auto packet = std::make_shared<ClientPartyInviteResultPacket>();
  packet->Accepted = false;
  SendToServer(packet);
}

// ---- the HUD component
// -------------------------------------------------------------------------------------

void PartyHudView::Start() {
  // Views that were not wired are searched for among the children, inactive ones included.
  if (!_partyMembersHudView)
    _partyMembersHudView = object().GetComponentInChildren<PartyMembersHudView>(true);
  if (!_partyHudInviteView) _partyHudInviteView = object().GetComponentInChildren<PartyHudInviteView>(true);
  if (_partyHudInviteView) _partyHudInviteView->object().SetActive(false);
  // Subscribed last, so a spawn callback finds both views set and the toast hidden.
  _spawn.Subscribe(IPlayerManager::LocalPlayerCallback(this, &PartyHudView::OnLocalPlayerSpawned),
                   IPlayerManager::LocalPlayerCallback(this, &PartyHudView::OnLocalPlayerDestroyed));
}

void PartyHudView::OnDestroy() {
  Unsubscribe();
  _spawn.Unsubscribe();
}

void PartyHudView::OnLocalPlayerSpawned(INetworkEntity& player) {
  // Lets go of the previous player entity's events before listening to the new one.
  Unsubscribe();
  if (const auto& events = player.EventInstanceObserver()) {
    events->Subscribe(EventType::PartyInviteReceived,
                      EventAction<IEventData>(this, &PartyHudView::OnPartyInviteReceived));
    events->Subscribe(EventType::PartyJoined, EventAction<IEventData>(this, &PartyHudView::OnPartyJoined));
    events->Subscribe(EventType::PartyMemberUpdated,
                      EventAction<IEventData>(this, &PartyHudView::OnPartyMemberUpdated));
    events->Subscribe(EventType::PartyLeft, EventAction<IEventData>(this, &PartyHudView::OnPartyLeft));
    _events = events;
  }
  auto* entity = dynamic_cast<PlayerEntity*>(&player);
  _localPartyController = entity ? entity->GetController<PlayerPartyController>() : nullptr;
  Initialize();
  // From here on an invitation that was already pending at spawn is restored, as no event
  // announces it. A party controller exists only if the cast above succeeded, so `entity` is not
  // null below.
  if (!_localPartyController || !_partyHudInviteView || _partyHudInviteView->IsShowing()) return;
  const auto party = _localPartyController->Party();
  const auto own = PartyEntryOf(party, entity->PlayerGuid);
  if (own && own->Rank == PartyMemberRank::Invited) {
    const auto leader = party->GetPartyLeader();
    // The leader stands in for the inviter, and no info popup is shown because the invitation is
    // not new.
    ShowPartyInvite(leader ? leader->PlayerGuid : Guid(), own->InviteExpiryTime, false);
  }
}

void PartyHudView::OnLocalPlayerDestroyed(INetworkEntity&) {
  Unsubscribe();
  // A plain pointer to a controller of the player that is going away, so it must not be kept.
  _localPartyController = nullptr;
}

void PartyHudView::Unsubscribe() {
  // Held weakly, like the frames' observer: if it is gone, its subscriptions went with it.
  if (auto events = _events.lock()) {
    events->Unsubscribe(EventType::PartyInviteReceived,
                        EventAction<IEventData>(this, &PartyHudView::OnPartyInviteReceived));
    events->Unsubscribe(EventType::PartyJoined, EventAction<IEventData>(this, &PartyHudView::OnPartyJoined));
    events->Unsubscribe(EventType::PartyMemberUpdated,
                        EventAction<IEventData>(this, &PartyHudView::OnPartyMemberUpdated));
    events->Unsubscribe(EventType::PartyLeft, EventAction<IEventData>(this, &PartyHudView::OnPartyLeft));
  }
  _events.reset();
}

void PartyHudView::Initialize() {
  if (_partyMembersHudView) _partyMembersHudView->UpdatePartyMembers();
}

void PartyHudView::ShowPartyInvite(const Guid& inviterGuid, DateTime expiresAt, bool showInfoPopup) {
  if (!_partyHudInviteView) return;
  // Activated before Show, so that Awake has recorded the resting x before the slide moves the
  // toast away from it.
  _partyHudInviteView->object().SetActive(true);
  _partyHudInviteView->Show(_localPartyController ? _localPartyController->Party() : nullptr, inviterGuid,
                            expiresAt, showInfoPopup);
}

void PartyHudView::OnPartyInviteReceived(const std::shared_ptr<IEventData>& data) {
  auto invite = std::dynamic_pointer_cast<PartyInviteReceivedEventData>(data);
  if (!invite) return;
  ShowPartyInvite(invite->InviterGuid, invite->ExpiresAt, true);
}

void PartyHudView::OnPartyJoined(const std::shared_ptr<IEventData>&) {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto party = _localPartyController ? _localPartyController->Party() : nullptr;
  const auto own = local ? PartyEntryOf(party, local->PlayerGuid) : nullptr;
  // A player who is still only invited already has a party entry; the toast has to stay open for
  // the answer.
  if (own && own->Rank == PartyMemberRank::Invited) return;
  if (_partyHudInviteView && _partyHudInviteView->IsShowing()) {
    engine::Ref<PartyHudView> self(this);
    // The column is filled once the toast has slid out, so the two movements follow each other.
    // The reference is checked because the HUD may be gone by then.
    _partyHudInviteView->Hide([self] {
      if (self) self->Initialize();
    });
  } else {
    Initialize();
  }
}

void PartyHudView::OnPartyMemberUpdated(const std::shared_ptr<IEventData>&) { Initialize(); }

void PartyHudView::OnPartyLeft(const std::shared_ptr<IEventData>&) {
  if (_partyHudInviteView && _partyHudInviteView->IsShowing()) _partyHudInviteView->Hide();
  // Called at once, without waiting for the toast. A player no longer in the party makes
  // UpdatePartyMembers slide out the remaining frames.
  Initialize();
}

}  // namespace varnhold
