#include "client/inventory_scenes.h"

#include "hud/hud_services.h"
#include "inventory/controllers/inventory_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

void InventoryScenes::AddToCommon(engine::Scene& scene) {
  engine::SceneObject& object = scene.CreateObject("InventoryManager");
  auto& manager = object.AddComponent<InventoryManager>();
  // Garbage, Common, Uncommon, Rare, Mythical, Legendary, Eldrith.
  manager.RarityColorTable = {{0.62f, 0.62f, 0.62f, 1}, {1, 1, 1, 1},      {0.12f, 1, 0, 1},
                              {0, 0.44f, 0.87f, 1},     {0.64f, 0.21f, 0.93f, 1}, {1, 0.5f, 0, 1},
                              {0.9f, 0.8f, 0.5f, 1}};
  // Without frame sprites the colours still need their table's length to tell rarities apart.
  manager.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(manager.RarityColorTable.size()));
  HudServices::SetService<IItemNameColours>([]() -> IItemNameColours* { return InventoryManager::Instance(); });
  UiHooks::ItemCountNotation() = [](std::int64_t count) { return InventoryManager::ToItemCountText(count); };
}

}  // namespace varnhold
