#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "entities/input/world_object_operations.h"
#include "entities/npcs/enhancement_view_data.h"
#include "entities/statics/static_entity_controller.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// The static objects the player uses with one action, "InteractWithEntity" in their action entries: each
// walks the local player into the definition's reach first.

// A bed, a well, a shrine: using it grants the object's benefit on the server.
class BenefitEntityController : public StaticEntityController, public IWorldObjectOperations {
 public:
  static constexpr const char* UseSound = "player_sleep";

  void InteractWithEntity();
  std::function<void()> WorldObjectOperation(std::string_view name) override;
};

class RecipeEntityController;

// What the crafting and enhancement windows get from the station that opened them.
class RecipeEntityScreenData : public IScreenData {
 public:
  engine::Ref<RecipeEntityController> Controller;
};

class RecipeEntityEnhancementScreenData : public IEnhancementScreenData {
 public:
  engine::Ref<RecipeEntityController> Controller;
  std::string WindowTitle;
  // The station's id, recipes and large icon under this title; no recipes once the station is gone.
  std::shared_ptr<EnhancementViewData> GetData() const override;
};

// A crafting station: opens the recipe window, or the enhancement window for an enhancement station.
class RecipeEntityController : public StaticEntityController, public IWorldObjectOperations {
 public:
  bool IsEnhancementEntity() const;
  void InteractWithEntity();
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  // Open the window for the station while it is still spawned; nothing otherwise.
  static void ShowRecipeView(const Guid& serverGuid);
  static void ShowEnhancementView(const Guid& serverGuid);
};

// A cave mouth, a stairway, a portal: the server moves the player through it.
class UndergroundEntranceController : public StaticEntityController, public IWorldObjectOperations {
 public:
  virtual void InteractWithEntity();
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  // A level-restricted entrance refuses players outside the zone's range widened by the rift adjustment.
  static void Teleport(const Guid& serverGuid);

 protected:
  // Asks first, then goes through as the plain entrance does.
  void ConfirmThenEnter(std::string title, std::string message);
};

// The way back to the player's home faction.
class HomePortalController : public UndergroundEntranceController {
 public:
  void InteractWithEntity() override;
};

// A rift: entering makes the player freely attackable. Its plate shows the level range of the zone the
// player stands in, widened by the rift adjustment.
class RiftPortalController : public UndergroundEntranceController {
 public:
  static constexpr const char* LevelChild = "Level";
  static constexpr const char* LevelFormat = "Level {0} - {1}";

  // The range's text on the plate, found by its name among the body's children.
  engine::Ref<engine::Label> Level;

  void Awake() override;
  void InteractWithEntity() override;
  void UpdateDisplayName() override;
};

}  // namespace varnhold
