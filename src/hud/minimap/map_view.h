#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/map/tile_position.h"
#include "ui/maps/iminimap_system.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// What the map screen opens with: which map and configuration, which entities, and where to centre.
class MapViewData : public IScreenData {
 public:
  std::int32_t MapId = 0;
  std::int32_t ConfigId = 0;
  // Compared as a list object, not by its contents.
  varnhold::EntityFilter EntityFilter;
  bool ShowQuestEntities = false;
  bool ShowKey = false;
  // Whether the player's marker shows; no part of equality.
  bool ShowPlayer = false;
  TilePosition FocusGridPosition{0, 0};

  bool Equals(const IScreenData& other) const override;
  std::size_t Hash() const override { return static_cast<std::uint32_t>(GetHashCode()); }
  std::int32_t GetHashCode() const;
};

// The world-map screen ("MapWindow"): the map of the world-map marker system in a zoomable scroll view.
class MapView : public ScreenView {
 public:
  // The pinch-zoom scroll view; its object carries the scroll rect the screen centres with.
  engine::Ref<engine::Component> ScrollRectTouch;
  engine::Ref<engine::SceneObject> Focus;
  engine::Ref<engine::SceneObject> CustomFocus;
  engine::Ref<engine::SceneObject> MainMapButton;
  engine::Ref<engine::SceneObject> Key;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  // The main-map button.
  void ShowMap();
  // Waits the given frames, then scrolls the target to the centre of the view.
  engine::Routine CenterOnItem(engine::Ref<engine::SceneObject> target, int delayFrames);
};

// The small text box the map's rift portal markers open.
class MapInfoBoxView : public engine::Component {
 public:
  engine::Ref<engine::Label> _message;

  // Sets the text and starts from scale zero, so its appear animation grows it.
  void ShowPopup(const std::string& message);
  void Disable();
  void UpdateText();
};

}  // namespace varnhold
