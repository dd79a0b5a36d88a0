#pragma once

#include <memory>
#include <string>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "ui/framework/image_text_item_view.h"

namespace varnhold {

class CurrencyItem;

// A currency counter with its icon and, for currencies the shop sells, a shortcut into the shop. Follows
// the local player's bag while enabled.
class CurrencyDisplayView : public engine::Component {
 public:
  // Set in the scene, or by the owning screen before it refreshes the view.
  std::shared_ptr<varnhold::CurrencyItem> CurrencyItem;
  engine::Ref<engine::SceneObject> _plusButton;
  engine::Ref<ImageTextItemView> _currencyDisplay;

  // "{0:n0}" below 1,005,000, else millions as "{0:n2} M".
  static std::string ToItemCountText(std::int64_t count);

  void UpdateCurrencyDisplay();
  void OnBagInventoryModified(const std::shared_ptr<IEventData>& data);
  void OnPlusButtonPressed();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
