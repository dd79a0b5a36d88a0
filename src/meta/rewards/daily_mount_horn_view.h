#pragma once

#include <memory>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/countdown_timer_view.h"

namespace varnhold {

// The shop's daily mount horn: a countdown until it can be collected, then a collect button.
class DailyMountHornView : public engine::Component {
 public:
  static constexpr const char* CollectNowText = "Collect Now!";
  static constexpr const char* CountdownFormat = "hh\\:mm\\:ss";

  engine::Ref<engine::Button> _collectButton;
  engine::Ref<engine::Label> _collectButtonText;
  engine::Ref<CountdownTimerView> _countdownTimerView;

  void UpdateView();
  // Asks the server to run the horn's quest controller.
  void OnCollectButtonPressed();
  void OnHornEvent(const std::shared_ptr<IEventData>& data);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
