#pragma once

#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/button_cool_down_view.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class IEquipmentInventoryController;

// The weapon swap button: the icons of the secondary main-hand and off-hand pieces (what a press brings
// into the hands), the request to the server, and a cooldown that the server's completion or the
// player's death ends early. The swap itself arrives as the server's equipment change.
class SwitchPrimaryHUDView : public LocalPlayerWidget {
 public:
  static constexpr float IconFadeSeconds = 0.5f;
  static constexpr float EmptyIconAlpha = 0.5f;

  engine::SceneObject* ButtonContainer = nullptr;
  engine::Image* MainhandImage = nullptr;
  engine::Image* OffhandImage = nullptr;
  engine::SceneObject* Placeholder = nullptr;

  void Start() override;
  void SwitchPrimary();
  void Refresh() override;
  ButtonCoolDownView* CoolDown() const { return _coolDown; }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  void OnEquipmentModified(const std::shared_ptr<IEventData>&) { Refresh(); }
  void OnCoolDownComplete(const std::shared_ptr<IEventData>&) { CompleteCoolDown(); }
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data);
  void CompleteCoolDown();

  ButtonCoolDownView* _coolDown = nullptr;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  IEquipmentInventoryController* _equipment = nullptr;
};

}  // namespace varnhold
