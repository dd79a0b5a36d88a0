/*
 * Both listings walk entries the menu manager holds and pick out those that implement the wanted
 * interface; without a menu manager they return an empty list.
 */
#include "ui/maps/iminimap_system.h"

#include "ui/framework/menu_manager.h"

namespace varnhold {

std::vector<IMinimapSystem*> IMinimapSystem::All(bool staticOnly) {
  std::vector<IMinimapSystem*> systems;
  auto* menus = MenuManager::Instance();
  if (!menus) return systems;
  for (const auto& entry : menus->MarkerSystems) {
    auto* system = dynamic_cast<IMinimapSystem*>(entry.get());
    // An entry that does not implement IMinimapSystem casts to null and is skipped.
    if (system && (!staticOnly || system->IsStaticMap())) systems.push_back(system);
  }
  return systems;
}

std::vector<IScrollRectZoom*> IScrollRectZoom::All() {
  std::vector<IScrollRectZoom*> views;
  auto* menus = MenuManager::Instance();
  if (!menus) return views;
  for (const auto& entry : menus->ScrollRectTouchs) {
    if (auto* view = dynamic_cast<IScrollRectZoom*>(entry.get())) views.push_back(view);
  }
  return views;
}

}  // namespace varnhold
