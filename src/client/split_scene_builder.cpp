/*
 * Turns a tree of object descriptions into live scene objects, depth first, handing the current
 * game zone down so that colliders below it can join. Build makes the root and passes each
 * top-level description to the recursive builder with no zone. Register wraps the same work in a
 * callback for the scene registry, which keeps the description alive for later use.
 */
#include "client/split_scene_builder.h"

#include <memory>
#include <utility>

#include "engine/box_collider.h"
#include "entities/zones/zone_manager.h"

namespace varnhold {

namespace {

void BuildObject(engine::Scene& scene, engine::Transform* parent, const SplitSceneObject& description,
                 const std::string& zone) {
  engine::SceneObject& object = scene.CreateObject(description.Name, parent);
  // Behaviours read their scene data when they wake: hold the object asleep until it is set.
  const bool hasComponents = static_cast<bool>(description.Components);
  if (hasComponents) object.SetActive(false);
  object.transform().SetLocalPosition(description.Position);
  object.transform().SetLocalRotation(engine::Quaternion::Euler(description.EulerAngles));
  object.transform().SetLocalScale(description.Scale);
  object.layer = description.Layer;
  if (!description.Tag.empty()) object.tag = description.Tag;
  // The zone tested in this block is the inherited one, so an object that names a Zone of its own
  // outside any other gets no GameZoneCollider for its own box.
  if (description.BoxSize) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(*description.BoxSize);
    box.SetCenter(description.BoxCenter);
    box.SetIsTrigger(description.IsTrigger);
    // A collider of a zone enters the zone that holds it.
    if (!zone.empty()) object.AddComponent<GameZoneCollider>();
  }
  if (!description.Zone.empty()) object.AddComponent<GameZoneComponent>().Zone = description.Zone;
  // A nested zone replaces the outer one for what lies below it: under zone A, a child naming B
  // passes on B, and a child naming none passes on A.
  const std::string& childZone = description.Zone.empty() ? zone : description.Zone;
  for (const auto& child : description.Children) BuildObject(scene, &object.transform(), child, childZone);
  if (hasComponents) {
    description.Components(object);
    object.SetActive(true);
  }
}

}  // namespace

void WorldLayers::Register(engine::Engine& engine) {
  auto& render = engine.render();
  render.AddLayer("Ground", Ground);
  render.AddLayer("LocalPlayer", LocalPlayer);
  render.AddLayer("RemotePlayer", RemotePlayer);
  render.AddLayer("WorldObject", WorldObject);
  render.AddLayer("Roof", Roof);
  render.AddLayer("ZoneCollider", ZoneCollider);
  render.AddLayer("Scenery", Scenery);
}

void SplitSceneBuilder::Build(engine::Scene& scene, const SplitSceneDescription& description) {
  engine::SceneObject& root = scene.CreateObject(description.SceneName);
  for (const auto& object : description.Objects) BuildObject(scene, &root.transform(), object, {});
}

void SplitSceneBuilder::Register(engine::Engine& engine, const std::string& path,
                                 SplitSceneDescription description) {
  // Copied before the description is moved from, since both the scene name and the address need
  // it: path "Maps/" with name "Cell" gives "Maps/Cell".
  const std::string name = description.SceneName;
  // Copies of the callback share this one constant description, so the scene can be built from it
  // repeatedly.
  auto shared = std::make_shared<const SplitSceneDescription>(std::move(description));
  engine.scenes().Register(
      name, [shared](engine::Scene& scene) { Build(scene, *shared); }, path + name);
}

}  // namespace varnhold
