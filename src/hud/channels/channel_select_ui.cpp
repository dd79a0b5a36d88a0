/*
 * Shows or hides the children of the HUD's channel entry; a map change and a PvP update both lead
 * to the same full recomputation in UpdateState, so no state is kept between events.
 */
#include "hud/channels/channel_select_ui.h"

#include "entities/players/player_pvp_controller.h"
#include "entities/zones/map_collection.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"

namespace varnhold {

std::vector<LocalPlayerWidget::Subscription> ChannelSelectUi::LocalPlayerSubscriptions() {
  return {{EventType::MapChanged, EventAction<IEventData>(this, &ChannelSelectUi::OnStateEvent)},
          {EventType::PlayerPvpDataUpdated, EventAction<IEventData>(this, &ChannelSelectUi::OnStateEvent)}};
}

void ChannelSelectUi::UpdateState() {
  auto* maps = MapCollection::Instance();
  // Without a map collection or an active config the map counts as not instanced.
  const bool instanced = maps && maps->ActiveMapConfig && maps->ActiveMapConfig->IsInstanced();
  const auto* pvp = EntityControllerOf<PlayerPvpController>(LocalPlayer());
  const bool invader = pvp && pvp->IsInvader();
  for (engine::SceneObject* child : object().children()) child->SetActive(!instanced && !invader);
}

}  // namespace varnhold
