/*
 * Sets up the quest marks and the guide path of a game scene on one object under the world. The
 * marker manager receives icon templates, and the path display receives a function that makes
 * footstep walkers and a view of the local player. The object stays inactive until the last line,
 * so its components wake only once these are in place.
 */
#include "client/quest_map_marks.h"

#include <memory>

#include "core/services/iplayer_manager.h"
#include "engine/fx/particle_system.h"
#include "engine/scene_object.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "entities/characters/character_actions_controller.h"
#include "quests/highlights/open_filtered_map.h"
#include "quests/highlights/quest_marker_system.h"
#include "world/map_marker_manager.h"
#include "world/path_display_manager.h"

namespace varnhold {

namespace {

using MarkLayer = engine::MinimapIconElement::IconLayer;

// The local player's walk as the guide path follows it.
class GuidePathPlayer : public ILocalPlayerView {
 public:
  // True only when the local player has a body with an actions controller. Position, map and
  // movement fall back to default values otherwise, so ask this first to tell those from real
  // ones.
  bool Exists() const override { return Actions() != nullptr; }
  TilePosition Position() const override {
    auto* actions = Actions();
    return actions ? actions->Position() : TilePosition{};
  }
  std::int32_t MapId() const override {
    auto* actions = Actions();
    return actions ? actions->MapId() : 0;
  }
  bool IsMoving() const override {
    auto* actions = Actions();
    return actions && actions->IsMoving();
  }
  // Needs only the body, not its actions controller, so it can give a real position even while
  // Exists is false.
  engine::Vector3 BodyPosition() const override {
    INetworkEntity* local = IPlayerManager::LocalPlayer();
    return local && local->Body() ? local->Body()->transform().position() : engine::Vector3{};
  }

 private:
  // Looked up again at each call and never kept, so a new body or another local player is followed
  // without any reset.
  static CharacterActionsController* Actions() {
    INetworkEntity* local = IPlayerManager::LocalPlayer();
    engine::SceneObject* body = local ? local->Body() : nullptr;
    return body ? body->GetComponent<CharacterActionsController>() : nullptr;
  }
};

// Builds one mark: the root carries the icon element, and a child named Icon holds the image at
// the given size. The element must point to that image, which is why both are made here.
engine::Ref<engine::SceneObject> MarkTemplate(engine::Scene& scene, engine::SceneObject& holder, const char* name,
                                              MarkLayer layer, bool hideInMinimap, engine::Vector2 size) {
  engine::SceneObject& root = scene.CreateObject(name, &holder);
  auto& icon = root.AddComponent<engine::MinimapIconElement>();
  engine::SceneObject& image = scene.CreateObject("Icon", &root);
  engine::RectOf(image).SetSizeDelta(size);
  icon.Icon = &image.AddComponent<engine::Image>();
  icon.Layer = layer;
  icon.HideInMiniMap = hideInMinimap;
  return &root;
}

}  // namespace

void QuestMapMarks::AddToGameScene(engine::Scene& scene, engine::SceneObject& world) {
  engine::SceneObject& marks = scene.CreateObject("QuestMapMarks", &world);
  marks.SetActive(false);
  engine::SceneObject& templates = scene.CreateObject("MarkTemplates", &marks);
  // The holder has its own inactive state, so switching on the marks at the end does not make the
  // templates visible.
  templates.SetActive(false);
  auto& markers = marks.AddComponent<MapMarkerManager>();
  // Circles lie under everything; arrows are for the map screen only.
  markers._taskMobAreaCircleMapIcon = MarkTemplate(scene, templates, "TaskCircle", MarkLayer::Bottom, false, {40, 40});
  markers._taskMobAreaArrowMapIcon = MarkTemplate(scene, templates, "TaskArrow", MarkLayer::Top, true, {32, 32});
  markers._questMobAreaCircleMapIcon = MarkTemplate(scene, templates, "QuestCircle", MarkLayer::Bottom, false, {40, 40});
  markers._questMobAreaArrowMapIcon = MarkTemplate(scene, templates, "QuestArrow", MarkLayer::Top, true, {32, 32});
  // The six quest marks share the High layer and one size, and unlike the arrows they also appear
  // on the minimap.
  markers._newQuestMapIcon = MarkTemplate(scene, templates, "QuestNew", MarkLayer::High, false, {28, 28});
  markers._updatedQuestMapIcon = MarkTemplate(scene, templates, "QuestUpdated", MarkLayer::High, false, {28, 28});
  markers._notReadyQuestMapIcon = MarkTemplate(scene, templates, "QuestNotReady", MarkLayer::High, false, {28, 28});
  markers._notMetQuestMapIcon = MarkTemplate(scene, templates, "QuestNotMet", MarkLayer::High, false, {28, 28});
  markers._newDailyQuestMapIcon = MarkTemplate(scene, templates, "QuestDailyNew", MarkLayer::High, false, {28, 28});
  markers._updatedDailyQuestMapIcon =
      MarkTemplate(scene, templates, "QuestDailyUpdated", MarkLayer::High, false, {28, 28});

  auto& guide = marks.AddComponent<PathDisplayManager>();
  // Runs each time the path display asks for a walker, and makes a new object under the parent it
  // is given.
  guide.ParticleRouteDisplayTemplate = [](engine::SceneObject& parent) -> FootStepsPlacer& {
    auto& walker = parent.scene().CreateObject("FootSteps", &parent);
    // Looping is off, so the footprints do not repeat on their own.
    walker.AddComponent<engine::ParticleSystem>().loop = false;
    return walker.AddComponent<FootStepsPlacer>();
  };
  // The view holds no data of its own, so this one instance serves for as long as the guide
  // exists.
  guide.SetLocalPlayer(std::make_shared<GuidePathPlayer>());

  marks.AddComponent<QuestMarkerSystem>();
  // What the quest log's and the task screens' map buttons call.
  marks.AddComponent<OpenFilteredMap>();
  // Must stay last: anything set after this would come too late for components that read it as
  // they wake.
  marks.SetActive(true);
}

}  // namespace varnhold
