/*
 * Builds the objects that present the new-player helper and wires them into one manager, in two
 * calls. BuildRoot hands out an inactive root for the caller to put helpers under. Finish takes
 * that same root, creates the canvas and the ground marker as separate objects in its scene, and
 * gives the manager pointers to them. The root is activated last, so the manager wakes with its
 * fields filled.
 */
#include "quests/helper/helper_manager_builder.h"

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "quests/helper/helper_manager.h"
#include "quests/helper/player_helper.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

engine::SceneObject& HelperManagerBuilder::BuildRoot(engine::Scene& scene) {
  engine::SceneObject& root = scene.CreateObject("HelperManager");
  // Held inactive while the helpers are authored below it, so the manager is created over all of them.
  root.SetActive(false);
  return root;
}

// Expects the root from BuildRoot, still inactive and with its helpers in place. Call it once per
// root, as each call adds another canvas, marker and manager.
HelperManager& HelperManagerBuilder::Finish(engine::SceneObject& root) {
  engine::Scene& scene = root.scene();
  engine::SceneObject& canvas =
      UiBuilder::Canvas(scene, "HelperCanvas", HelperManager::TextPopupNormalSortOrder).object();

  engine::SceneObject& holder = UiBuilder::Stretched(canvas, "UiHighlightHolder");
  engine::SceneObject& highlightObject = UiBuilder::Stretched(holder, "UiHighlight");
  auto& highlight = highlightObject.AddComponent<UiHighlight>();
  engine::SceneObject& mask = UiBuilder::Rect(highlightObject, "Mask", {0, 0}, {100, 100});
  highlight.Mask = mask.GetComponent<engine::RectTransform>();
  highlight.CircleHighlight = &UiBuilder::Rect(mask, "Circle", {0, 0}, {100, 100});
  highlight.RectangleHighlight = &UiBuilder::Rect(mask, "Rectangle", {0, 0}, {100, 100});
  engine::SceneObject& arrows = UiBuilder::Rect(highlightObject, "Arrows", {0, 0}, {100, 100});
  highlight.ArrowsContainer = arrows.GetComponent<engine::RectTransform>();
  // Positive y is up and positive x is right: Above sits at y 80, Below at y -80.
  highlight.AboveArrow = &UiBuilder::Rect(arrows, "Above", {0, 80}, {40, 40});
  highlight.BelowArrow = &UiBuilder::Rect(arrows, "Below", {0, -80}, {40, 40});
  highlight.LeftArrow = &UiBuilder::Rect(arrows, "Left", {-80, 0}, {40, 40});
  highlight.RightArrow = &UiBuilder::Rect(arrows, "Right", {80, 0}, {40, 40});
  engine::SceneObject& blockers = UiBuilder::Rect(highlightObject, "Blockers", {0, 0}, {100, 100});
  highlight.BlockersContainer = blockers.GetComponent<engine::RectTransform>();

  HelperTextPopup& popup = CommonPopupBuilders::BuildHelperTextPopup(canvas);
  engine::SceneObject& figure = UiBuilder::Rect(canvas, "HelperFigure", {-700, -300}, {240, 240});
  auto& animator = figure.AddComponent<engine::Animator>();
  engine::Button& fill = UiBuilder::Button(canvas, "FillScreen", {0, 0}, {1920, 1080}, "");

  engine::SceneObject& marker = scene.CreateObject("TargetAreaHighlight");
  // It answers only bodies on its own layer: the local player's, as the world's quest triggers do.
  if (const int layer = scene.engine().render().LayerNameToNumber("LocalPlayer"); layer >= 0)
    marker.layer = layer;
  marker.AddComponent<TargetAreaHighlight>();
  auto& trigger = marker.AddComponent<engine::SphereCollider>();
  // As a trigger the sphere reports bodies that enter it instead of blocking them, which is what
  // TargetAreaHighlight::OnTriggerEnter waits for.
  trigger.SetIsTrigger(true);
  scene.CreateObject("Effect", &marker).AddComponent<engine::ParticleSystem>();

  auto& manager = root.AddComponent<HelperManager>();
  manager._uiHighlight = &highlight;
  manager._helperTextPopup = &popup;
  manager._helperFigure = &animator;
  manager._fillScreen = &fill.object();
  manager._targetAreaHighlight = &marker;
  // The button lives on the canvas, not under the root, so the handler checks this reference
  // before each call; a tap after the manager is gone does nothing.
  engine::Ref<HelperManager> self(&manager);
  fill.onClick += [self] {
    if (self) self->FillScreenTapped();
  };
  // Must follow the assignments above: activation wakes the manager and the helpers below it, and
  // each PlayerHelper collects its active steps in Awake.
  root.SetActive(true);
  return manager;
}

}  // namespace varnhold
