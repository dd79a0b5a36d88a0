#pragma once

#include <memory>
#include <vector>

#include "core/settings/prefs_constants.h"
#include "engine/scene_object.h"
#include "hud/hud_controllers.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/local_player_widget.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

// The HUD's folding quick-action area with tabs for chat, training skills and workers. Whether it was
// left expanded survives restarts.
class QuickActionDisplayAreaUi : public LocalPlayerWidget {
 public:
  enum class QuickActionArea { Chat = 0, TrainingSkills = 1, Workers = 2 };
  static constexpr const char* ShowingAreaPlayerPrefKey = PrefsConstants::QuickActionAreaShowing;

  engine::SceneObject* _chatButtonAlert = nullptr;
  engine::SceneObject* _workersButtonAlert = nullptr;
  TabGroup* _tabGroup = nullptr;
  IPlayerTasksView* _playerTasksView = nullptr;

  void Start() override;
  void OnDestroy() override;

  void ShowChat() { DisplayArea(QuickActionArea::Chat); }
  void ShowTrainingSkills() { DisplayArea(QuickActionArea::TrainingSkills); }
  void ShowWorkers();
  void DisplayArea(QuickActionArea area);
  // A new character starts with the area folded.
  static void ResetPrefs();
  void UpdateAlerts();

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;
  void Refresh() override { UpdateAlerts(); }

 private:
  void OnTaskEvent(const std::shared_ptr<IEventData>&) { UpdateAlerts(); }
  void OnTaskSelected(IPlayerTaskView* view);
  bool Folded() const { return _tabGroup && !_tabGroup->IsExpanded(); }

  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  INetworkEntity* _playerEntity = nullptr;
  bool _listeningToTasks = false;
};

// The HUD's social panel (news, friends, guild, collections, workers): slides in and out, closes on a tap
// outside it, and carries a badge per button plus one on its expand button for any of them.
class SocialPanelDisplayAreaUi : public ISocialPanelDisplayArea {
 public:
  using PanelState = HudDisplayAreaState;
  static constexpr const char* ShowAudioEvent = "ui_panel_open";
  static constexpr const char* HideAudioEvent = "ui_panel_close";

  engine::SceneObject* _expandButtonAlert = nullptr;
  engine::SceneObject* _workersButtonAlert = nullptr;
  engine::SceneObject* _newsButtonAlert = nullptr;
  engine::SceneObject* _friendsButtonAlert = nullptr;
  engine::SceneObject* _guildButtonAlert = nullptr;
  engine::SceneObject* _collectionsButtonAlert = nullptr;
  // A panel animation of this view's own objects.
  UiPanelAnimationController* _animationController = nullptr;

  void Start() override;
  void Update() override;

  void OnPanelShowHideButtonPressed() { ToggleShowHide(); }
  void ToggleShowHide();
  void Show(PanelState panelState) override;
  // Without animation or sound.
  void ToggleState();
  void CheckAndClose(bool forceClose);
  void UpdateAlerts();
  PanelState State() const { return _state; }
  static AnimationType AnimationFor(PanelState state) {
    return state == PanelState::Showing ? AnimationType::In : AnimationType::Out;
  }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override { UpdateAlerts(); }

 private:
  void OnEvent(const std::shared_ptr<IEventData>&) { UpdateAlerts(); }
  void DoAnimation();
  bool InsidePanel(engine::Vector2 screen) const;
  void CloseUnlessInside(engine::Vector2 screen);

  PanelState _state = PanelState::Hidden;
};

}  // namespace varnhold
