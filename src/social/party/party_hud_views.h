#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/entity_handle.h"
#include "core/services/inetwork_entity.h"
#include "core/services/local_player_subscription.h"
#include "engine/anim/tween.h"
#include "engine/event.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/party/party.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

class CountdownTimerView;
class HealthController;
class PlayerEntity;
class PlayerPartyController;
class RemotePlayerDestroyedEventData;
class RemotePlayerSpawnedEventData;
class StatsController;
class UiProgressBar;

// One slide of the party HUD: which object, which coordinate of its place, from where to where, after
// what delay, for how long and on what curve.
struct PartyHudSlide {
  const engine::SceneObject* Object = nullptr;
  char Axis = 'x';
  float From = 0;
  float To = 0;
  float Delay = 0;
  float Duration = 0;
  engine::Ease Curve = engine::Ease::Linear;
};

// One partner's frame: avatar, name, health and the leader, death, offline and invited marks. It watches
// the partner's entity while it is in view and greys out while it is not.
class PartyMemberHudView : public engine::Component {
 public:
  static constexpr float WaitSecondsForDeath = 5;

  engine::Image* _profileImage = nullptr;
  engine::Label* _name = nullptr;
  engine::Label* _nameRichText = nullptr;
  engine::SceneObject* _leader = nullptr;
  UiProgressBar* _healthBar = nullptr;
  engine::SceneObject* _death = nullptr;
  engine::SceneObject* _disconnected = nullptr;
  engine::SceneObject* _invited = nullptr;
  engine::SceneObject* _avatarFadeOut = nullptr;
  engine::SceneObject* _greyFillBar = nullptr;

  const std::shared_ptr<varnhold::PartyMember>& PartyMember() const { return _partyMember; }
  bool PlayerSpawned() const { return _playerSpawned; }
  void Set(std::shared_ptr<varnhold::PartyMember> partyMember);
  void Hide();
  void UpdateView();
  void OnProfileButtonPressed();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Clear();
  void Initialize(const Guid& playerGuid);
  void UpdateHealth(bool immediate);
  void PlayerNotVisible();
  void OnHealthEvent(const std::shared_ptr<IEventData>& data);
  void OnRemoteSpawned(const RemotePlayerSpawnedEventData& data);
  void OnRemoteDestroyed(const RemotePlayerDestroyedEventData& data);
  void Unwatch();
  void StopDeathRoutine();

  std::shared_ptr<varnhold::PartyMember> _partyMember;
  Guid _playerGuid;
  // By handle, its controllers looked up at each read: the partner may leave the view at any time.
  EntityHandle _partner;
  std::weak_ptr<EntityEventObserver> _watchedEvents;
  engine::Tween _deathRoutine;
  bool _playerSpawned = false;
  bool _listening = false;
};

// The column of partner frames: adds slide in, removals slide out, gaps close, each a staggered set of
// slides, one change of the column at a time from a queue.
class PartyMembersHudView : public engine::Component {
 public:
  enum class HudActionType { Add = 0, Remove = 1, MoveUp = 2 };
  struct PartyHudAction {
    PartyMembersHudView::HudActionType HudActionType = PartyMembersHudView::HudActionType::Add;
    std::vector<std::shared_ptr<PartyMember>> PartyMembers;
  };
  static constexpr int FrameCount = 4;

  // Makes one frame under the given parent.
  std::function<PartyMemberHudView&(engine::SceneObject& parent)> _partyMemberHudView;
  float _scale = 1;
  engine::SceneObject* _fromTransform = nullptr;
  float _partyMemberHeight = 70;
  float _spacing = 20;
  float _moveInDuration = 1;
  engine::Ease _moveInEaseType = engine::Ease::OutElastic;
  float _moveOutDuration = 1;
  engine::Ease _moveOutEaseType = engine::Ease::OutQuart;
  float _moveInOutDelay = 0.2f;
  float _moveUpDuration = 1;
  engine::Ease _moveUpEaseType = engine::Ease::OutElastic;
  float _moveUpDelay = 0.2f;

  // Every slide as it is started, and every end of a column change.
  engine::Event<const PartyHudSlide&> OnSlide;
  engine::Event<> OnActionCompleted;

  void UpdatePartyMembers();
  void HideAll();
  float CalculateYPos(int row) const;
  const std::vector<PartyMemberHudView*>& ActiveFrames() const { return _activePartyMemberHudViews; }
  std::size_t QueuedActions() const { return _hudActionQueue.size(); }
  bool PerformingAction() const { return _performingAction; }

  void Awake() override;

 private:
  void RemoveOldMembers(const std::vector<std::shared_ptr<PartyMember>>& current);
  void AddNewMembers(const std::vector<std::shared_ptr<PartyMember>>& current);
  void ProcessNextAction();
  bool PerformAdd(const std::vector<std::shared_ptr<PartyMember>>& members);
  bool PerformRemove(const std::vector<std::shared_ptr<PartyMember>>& members);
  bool PerformMoveUp();
  void CompleteAfter(float seconds);
  void OnActionComplete();
  PartyMemberHudView* ActiveFor(const Guid& playerGuid) const;
  engine::Tween Slide(PartyMemberHudView& frame, char axis, float to, float delay, float duration,
                      engine::Ease curve);

  std::deque<PartyMemberHudView*> _unusedPartyMemberHudViews;
  std::vector<PartyMemberHudView*> _activePartyMemberHudViews;
  std::deque<PartyHudAction> _hudActionQueue;
  bool _performingAction = false;
  engine::Tween _completion;
};

// The invitation toast: who invites, the time left, and the accept and decline buttons.
class PartyHudInviteView : public engine::Component {
 public:
  static constexpr const char* UnknownInviter = "Unknown";

  engine::Label* _inviteText = nullptr;
  CountdownTimerView* _countdownTimer = nullptr;
  engine::SceneObject* _animationStart = nullptr;
  float _moveInDuration = 1;
  engine::Ease _moveInEaseType = engine::Ease::OutElastic;
  float _moveOutDuration = 1;
  engine::Ease _moveOutEaseType = engine::Ease::OutQuart;

  engine::Event<const PartyHudSlide&> OnSlide;

  void Show(std::shared_ptr<Party> party, const Guid& inviterGuid, DateTime expiresAt, bool showInfoPopup);
  void Hide(std::function<void()> onHideComplete = {});
  void OnAcceptButtonClicked();
  void OnDeclineButtonClicked();
  bool IsShowing() const;
  float InEndXLocation() const { return _inEndXLocation; }

  void Awake() override;

 private:
  void SlideTo(float from, float to, float duration, engine::Ease curve, std::function<void()> done);

  float _inEndXLocation = 0;
  std::shared_ptr<Party> _party;
  engine::Tween _slide;
};

// Ties the local player's party events to the column and the toast.
class PartyHudView : public engine::Component {
 public:
  PartyMembersHudView* _partyMembersHudView = nullptr;
  PartyHudInviteView* _partyHudInviteView = nullptr;

  void ShowPartyInvite(const Guid& inviterGuid, DateTime expiresAt, bool showInfoPopup);
  void Initialize();

  void Start() override;
  void OnDestroy() override;

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnPartyInviteReceived(const std::shared_ptr<IEventData>& data);
  void OnPartyJoined(const std::shared_ptr<IEventData>& data);
  void OnPartyMemberUpdated(const std::shared_ptr<IEventData>& data);
  void OnPartyLeft(const std::shared_ptr<IEventData>& data);
  void Unsubscribe();

  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  PlayerPartyController* _localPartyController = nullptr;
  std::weak_ptr<EntityEventObserver> _events;
  LocalPlayerSubscription _spawn;
};

}  // namespace varnhold
