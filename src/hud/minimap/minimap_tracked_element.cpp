/*
 * Joins a moving marker to the first of the menu manager's marker systems that is not a static
 * map, and on leaving takes its icon away and resets it.
 */
#include "hud/minimap/minimap_tracked_element.h"

#include "engine/engine.h"
#include "hud/minimap/marker_system.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

void MinimapTrackedElement::Join() {
  if (_system) return;
  MenuManager* menus = MenuManager::Instance();
  if (!menus) return;
  for (const auto& held : menus->MarkerSystems) {
    auto* system = dynamic_cast<MarkerSystem*>(held.get());
    if (system && !system->StaticMap) {
      system->Track(*this);
      return;
    }
  }
}

void MinimapTrackedElement::Leave() {
  if (_system) _system->Untrack(*this);
  if (IconCreated() && CreatedIcon) engine().Destroy(&CreatedIcon->object());
  Forget();
}

void MinimapTrackedElement::Forget() {
  _system = nullptr;
  _templatesGiven = false;
  System = nullptr;
  Canvas = nullptr;
  ForgetIcon();
  CachedPosition = {};
  // Undoes the sleep LateUpdate goes into after joining, so the element looks for a minimap again.
  Wake();
}

}  // namespace varnhold
