#pragma once

#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class IAmmunitionSource;
class IBagItemLookup;

// The local player's ammunition: shown only for a weapon that needs ammunition equipped, with the
// ammunition's icon, what the bag holds of the equipped stack, and a warning when it cannot be used (or
// none is equipped).
class LocalAmmoView : public LocalPlayerWidget {
 public:
  engine::SceneObject* _ammoLeftObject = nullptr;
  engine::Label* _amountLeftText = nullptr;
  engine::Image* _ammoImage = nullptr;
  engine::Image* _ammoIndicatorImage = nullptr;

  void OnModified();

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;
  void Refresh() override { OnModified(); }

 private:
  void OnInventoryModified(const std::shared_ptr<IEventData>&) { OnModified(); }

  IAmmunitionSource* _equipmentInventoryController = nullptr;
  IBagItemLookup* _bagInventoryController = nullptr;
};

}  // namespace varnhold
