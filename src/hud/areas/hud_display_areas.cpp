/*
 * Drives two HUD areas from the local player's state: the folding quick-action tabs and the
 * sliding social panel. In both, subscribed events and Refresh lead to UpdateAlerts, which reads
 * controllers and services afresh and switches the badges, so no alert state is stored in the
 * views. The quick-action area also listens to chat signals from player spawn to player destroy,
 * and to task selection from Start to OnDestroy. The social panel keeps a single state value that
 * taps and buttons flip, and its animation and sound are derived from that value.
 */
#include "hud/areas/hud_display_areas.h"

#include <algorithm>

#include "core/settings/player_pref_helpers.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "hud/badges/badge.h"
#include "hud/hud_services.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {

// Null entries are skipped and an empty list gives false.
bool AnyTaskAlert(const IPlayerTasksController& tasks) {
  const auto& list = tasks.PlayerTasks();
  return std::any_of(list.begin(), list.end(), [](const auto& t) { return t && t->DisplayAlert; });
}

}  // namespace

// ---- quick-action area -----------------------------------------------------------------------------------

void QuickActionDisplayAreaUi::Start() {
  // The flag keeps a repeated Start from adding the handler twice and tells OnDestroy whether
  // there is a handler to remove.
  if (_playerTasksView && !_listeningToTasks) {
    _playerTasksView->OnItemSelected +=
        engine::Delegate<void(IPlayerTaskView*)>(this, &QuickActionDisplayAreaUi::OnTaskSelected);
    _listeningToTasks = true;
  }
  LocalPlayerWidget::Start();
}

void QuickActionDisplayAreaUi::OnDestroy() {
  if (_listeningToTasks && _playerTasksView) {
    // The delegate is built anew, so it has to name the same object and method as the one added in
    // Start.
    _playerTasksView->OnItemSelected -=
        engine::Delegate<void(IPlayerTaskView*)>(this, &QuickActionDisplayAreaUi::OnTaskSelected);
  }
  _listeningToTasks = false;
  LocalPlayerWidget::OnDestroy();
}

std::vector<LocalPlayerWidget::Subscription> QuickActionDisplayAreaUi::LocalPlayerSubscriptions() {
  const EventAction<IEventData> h(this, &QuickActionDisplayAreaUi::OnTaskEvent);
  return {{EventType::PlayerTaskUpdate, h}, {EventType::PlayerTaskAlertsModified, h}};
}

void QuickActionDisplayAreaUi::OnLocalPlayerSpawned(INetworkEntity& player) {
  // Chat signals are separate from the event list in LocalPlayerSubscriptions, so they are paired
  // by hand: each handler added here needs its removal in OnLocalPlayerDestroyed, or a respawn
  // would add it a second time.
  if (auto* chat = HudServices::Service<IChatManager>()) {
    chat->ActiveChannelChanged += engine::Delegate<void()>(this, &QuickActionDisplayAreaUi::UpdateAlerts);
    chat->OnChatMessageModified += engine::Delegate<void()>(this, &QuickActionDisplayAreaUi::UpdateAlerts);
  }
  _playerEntity = &player;
  if (_tabGroup) {
    _tabGroup->SelectTabForce(0);
    // Restores the fold state that DisplayArea last saved under the same key.
    _tabGroup->SetExpanded(PlayerPrefHelpers::GetBoolPref(ShowingAreaPlayerPrefKey));
  }
}

void QuickActionDisplayAreaUi::OnLocalPlayerDestroyed(INetworkEntity&) {
  if (auto* chat = HudServices::Service<IChatManager>()) {
    chat->ActiveChannelChanged -= engine::Delegate<void()>(this, &QuickActionDisplayAreaUi::UpdateAlerts);
    chat->OnChatMessageModified -= engine::Delegate<void()>(this, &QuickActionDisplayAreaUi::UpdateAlerts);
  }
  // From here DisplayArea still saves the fold state but goes no further.
  _playerEntity = nullptr;
}

void QuickActionDisplayAreaUi::ShowWorkers() {
  DisplayArea(QuickActionArea::Workers);
  if (_playerTasksView) _playerTasksView->UpdateTaskViews();
}

void QuickActionDisplayAreaUi::ResetPrefs() {
  PlayerPrefHelpers::SaveBoolPref(ShowingAreaPlayerPrefKey, false);
}

void QuickActionDisplayAreaUi::DisplayArea(QuickActionArea area) {
  // Saved ahead of the early returns, so the fold state is kept even without a player or a lit
  // badge. Without a tab group, false is stored.
  PlayerPrefHelpers::SaveBoolPref(ShowingAreaPlayerPrefKey, _tabGroup && _tabGroup->IsExpanded());
  if (!_playerEntity) return;
  // The lit badge is the gate: while it is dark there is nothing to acknowledge, and the
  // controller is not called.
  if (!_workersButtonAlert || !_workersButtonAlert->activeSelf()) return;
  auto* tasks = HudServices::ControllerOf<IPlayerTasksController>(_playerEntity);
  if (!tasks) return;
  // Both raise the task-alert event, which recomputes the badges.
  if (area == QuickActionArea::Workers) {
    tasks->HideNotification();
  } else {
    tasks->ClearAllAlerts();
  }
}

// Unread chat counts only while the area is folded. The workers badge has two sources: the general
// notification, which also needs the fold, and a single task's own alert, which does not. With the
// area expanded, ShowNotification true and no task alert, the badge is dark; folded, the same
// state lights it.
void QuickActionDisplayAreaUi::UpdateAlerts() {
  INetworkEntity* player = LocalPlayer();
  const bool folded = Folded();
  auto* chat = HudServices::Service<IChatManager>();
  SetBadge(_chatButtonAlert, folded && player && chat && chat->HasChannelsWithUnreadMessages(*player));
  auto* tasks = HudServices::ControllerOf<IPlayerTasksController>(player);
  SetBadge(_workersButtonAlert, tasks && ((folded && tasks->ShowNotification()) || AnyTaskAlert(*tasks)));
}

void QuickActionDisplayAreaUi::OnTaskSelected(IPlayerTaskView* view) {
  const std::shared_ptr<PlayerTask> task = view ? view->ShownTask() : nullptr;
  // A view that shows no task is ignored, and so is a null view.
  if (!task) return;
  if (auto* dialogs = HudServices::Service<IWorkerDialogs>()) dialogs->ShowCollectWorkerDialog(task);
}

// ---- social panel --------------------------------------------------------------------------------------

void SocialPanelDisplayAreaUi::Start() {
  // Assigned directly rather than through Show, so the panel starts hidden without an animation or
  // a sound.
  _state = PanelState::Hidden;
  ISocialPanelDisplayArea::Start();
}

std::vector<LocalPlayerWidget::Subscription> SocialPanelDisplayAreaUi::LocalPlayerSubscriptions() {
  const EventAction<IEventData> h(this, &SocialPanelDisplayAreaUi::OnEvent);
  return {{EventType::PlayerTaskUpdate, h},
          {EventType::PlayerTaskAlertsModified, h},
          {EventType::NewsUpdated, h},
          {EventType::PlayerFriendUpdate, h},
          {EventType::GuildRequestsAndInvitesUpdate, h},
          {EventType::GuildMemberUpdate, h},
          {EventType::PlayerCollectionsUpdated, h}};
}

void SocialPanelDisplayAreaUi::ToggleShowHide() {
  ToggleState();
  DoAnimation();
}

void SocialPanelDisplayAreaUi::Show(PanelState panelState) {
  // Asking for the state the panel already has must not replay the animation and sound.
  if (panelState == _state) return;
  _state = panelState;
  DoAnimation();
}

void SocialPanelDisplayAreaUi::ToggleState() {
  _state = _state == PanelState::Showing ? PanelState::Hidden : PanelState::Showing;
}

// Both effects are chosen from _state, so callers change the state first. The sound plays even
// when no animation controller is set.
void SocialPanelDisplayAreaUi::DoAnimation() {
  if (_animationController) _animationController->PlayAnimation(AnimationFor(_state));
  UiHooks::PlaySound(_state == PanelState::Showing ? ShowAudioEvent : HideAudioEvent);
}

bool SocialPanelDisplayAreaUi::InsidePanel(engine::Vector2 screen) const {
  return engine::UiGeometry::RectangleContainsScreenPoint(engine::RectOf(object()), screen);
}

void SocialPanelDisplayAreaUi::CloseUnlessInside(engine::Vector2 screen) {
  if (InsidePanel(screen)) return;
  // Update calls this only while the panel is Showing, so the toggle can only close it.
  ToggleShowHide();
}

void SocialPanelDisplayAreaUi::CheckAndClose(bool forceClose) {
  // forceClose skips the position test; otherwise a pointer inside the panel leaves it as it is.
  if (!forceClose && InsidePanel(engine().input().mousePosition())) return;
  ToggleShowHide();
}

void SocialPanelDisplayAreaUi::Update() {
  // A hidden panel ignores taps; without this check a tap elsewhere on the screen would toggle it
  // open.
  if (_state != PanelState::Showing) return;
  // One tap may be reported both as a button press and as a began touch in the same frame: the panel is
  // checked once per frame, so one tap outside closes it once rather than closing and reopening it.
  const engine::Input& input = engine().input();
  if (input.GetMouseButtonDown(0)) {
    CloseUnlessInside(input.mousePosition());
    // Returns even if the press was inside the panel, so the touches of that frame are not
    // examined.
    return;
  }
  for (const engine::Touch& touch : input.touches()) {
    // Held or moving fingers do not count, and the first finger that began this frame decides
    // alone.
    if (touch.phase == engine::TouchPhase::Began) {
      CloseUnlessInside(touch.position);
      return;
    }
  }
}

// The five conditions are worked out before any badge is set because the expand badge is their
// union. With a guild invite as the only news, the guild and expand badges light and the other
// four go dark. A missing controller or service counts as no alert.
void SocialPanelDisplayAreaUi::UpdateAlerts() {
  INetworkEntity* player = LocalPlayer();
  auto* tasks = HudServices::ControllerOf<IPlayerTasksController>(player);
  auto* news = HudServices::Service<INewsManager>();
  auto* friends = HudServices::ControllerOf<IPlayerFriendController>(player);
  auto* guild = HudServices::ControllerOf<IPlayerGuildController>(player);
  auto* collections = HudServices::ControllerOf<IPlayerCollectionsController>(player);
  const bool workers = tasks && tasks->ShowNotification();
  const bool newsUnread = news && news->AnyNewsUnread();
  bool requests = false;
  if (friends) {
    const auto& list = friends->PlayerFriends();
    requests = std::any_of(list.begin(), list.end(), [](const std::shared_ptr<PlayerFriend>& f) {
      // Accepted friends are in the same list, so the state has to be tested; a non-empty list
      // alone means nothing.
      return f && f->FriendState == PlayerFriendState::RequestFrom;
    });
  }
  const bool guildAlert = guild && (guild->HasRequestsToManage() || guild->HasInvites());
  const bool collectionsNew = collections && collections->HasNewItems();
  SetBadge(_workersButtonAlert, workers);
  SetBadge(_newsButtonAlert, newsUnread);
  SetBadge(_friendsButtonAlert, requests);
  SetBadge(_guildButtonAlert, guildAlert);
  SetBadge(_collectionsButtonAlert, collectionsNew);
  SetBadge(_expandButtonAlert, workers || newsUnread || requests || guildAlert || collectionsNew);
}

}  // namespace varnhold
