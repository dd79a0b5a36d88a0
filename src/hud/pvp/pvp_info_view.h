#pragma once

#include <memory>
#include <vector>

#include "core/events/event_data.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class CountdownTimerView;
class ImageTitleTextItemView;
class NameValueListView;
class PvpSkullLevelDefinitionObject;

// One skull level in the information popup: its icon, name and threshold, and its effects on entering
// and on death.
class PvpSkullAndEffectInfoView : public engine::Component {
 public:
  ImageTitleTextItemView* _skullIconAndTitle = nullptr;
  NameValueListView* _infoListView = nullptr;

  void Set(const PvpSkullLevelDefinitionObject& pvpSkullLevel);
};

// The PvP information popup: the local player's threat as a bar, its current level, the time left on its
// skull, and every level with its effects, the invader level in a row of its own.
class PvpInfoView : public PopupWindow {
 public:
  static constexpr const char* TimeFormat = "hh\\:mm\\:ss";
  static constexpr const char* InfiniteText = "Infinite";

  engine::Label* _currentLevelText = nullptr;
  engine::Label* _threatLevel = nullptr;
  engine::Image* _threatBar = nullptr;
  CountdownTimerView* _countdownTimerView = nullptr;
  engine::Label* _timeRemaining = nullptr;
  // Set in the layout: at least one row per level other than the invader level.
  std::vector<PvpSkullAndEffectInfoView*> _pvpSkullAndEffectInfoViews;
  PvpSkullAndEffectInfoView* _invaderInfoView = nullptr;

  void Close() override;
  PopupWindow* Show() override;
  // The data is not used.
  PopupWindow* Initialize(std::shared_ptr<IPopupData> popupData) override;
  void OnEnable() override;
  void OnDisable() override;

  void Refresh();

 private:
  void OnPvpDataUpdated(const std::shared_ptr<IEventData>&) { Refresh(); }
  void SubscribeLocal(bool subscribe);
};

}  // namespace varnhold
