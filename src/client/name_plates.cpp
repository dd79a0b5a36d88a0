/*
 * Turns a bare plate into a full character plate by creating child objects, adding view components
 * to them and pointing those views at their labels, images and transforms. The plate is held
 * inactive during this work and gets its earlier state back before the body's skull and minimap
 * marker are attached.
 */
#include "client/name_plates.h"

#include <string>

#include "client/map_scenes.h"
#include "client/pvp_hud.h"
#include "engine/ui/widgets.h"
#include "entities/characters/icharacter_actions_controller.h"
#include "hud/nameplates/character_ui_view.h"
#include "hud/nameplates/nameplate_parts.h"

namespace varnhold {

namespace {

engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name) {
  return parent.scene().CreateObject(name, &parent);
}

engine::Label& LabelIn(engine::SceneObject& parent, const std::string& name) {
  return Child(parent, name).AddComponent<engine::Label>();
}

}  // namespace

// Meant to run once per plate: apart from "Name", the children are created without looking for
// existing ones, so a second run would double them.
void NamePlates::Attach(engine::SceneObject& body, engine::SceneObject& plate) {
  // A body without character actions leaves here, so it gets no skull or minimap marker from this
  // call either.
  if (!body.GetComponent<ICharacterActionsController>()) return;
  // The view finds its parts when it wakes, so they come first.
  const bool active = plate.activeSelf();
  plate.SetActive(false);
  plate.AddComponent<engine::CanvasGroup>();

  engine::SceneObject* nameObject = nullptr;
  // A "Name" child already on the plate is reused, and its label too if it has one. With several
  // such children the last one wins, as the loop does not stop at the first.
  for (engine::SceneObject* child : plate.children()) {
    if (child->name == "Name") nameObject = child;
  }
  if (!nameObject) nameObject = &Child(plate, "Name");
  auto& name = nameObject->AddComponent<CharacterNameView>();
  name.NameText = nameObject->GetComponent<engine::Label>();
  if (!name.NameText) name.NameText = &nameObject->AddComponent<engine::Label>();
  name.LevelText = &LabelIn(*nameObject, "LevelText");
  // The level text starts hidden; nothing in this method shows it again.
  name.LevelText->object().SetActive(false);

  engine::SceneObject& healthObject = Child(plate, "Health");
  auto& health = healthObject.AddComponent<CharacterHealthView>();
  healthObject.AddComponent<engine::CanvasGroup>();
  health.HealthBar = &Child(healthObject, "Bar").AddComponent<engine::Image>();
  health.TextSpawnPosition = &Child(healthObject, "Numbers").transform();

  engine::SceneObject& factionObject = Child(plate, "Faction");
  factionObject.AddComponent<CharacterFactionView>()._factionNameText =
      &factionObject.AddComponent<engine::Label>();

  engine::SceneObject& tierObject = Child(plate, "Tier");
  auto& tier = tierObject.AddComponent<TierView>();
  for (int i = 0; i < 3; ++i) tier.Stars.push_back(&Child(tierObject, "Star").AddComponent<engine::Image>());

  auto& view = plate.AddComponent<CharacterUiView>();
  view.ChatMessageTransform = &Child(plate, "Chat").transform();
  view.XpTransform = &Child(plate, "Xp").transform();
  view.MembershipBadge = &Child(plate, "Member");
  view.SubscriptionSilverBadge = &Child(plate, "Silver");
  view.SubscriptionGoldBadge = &Child(plate, "Gold");
  for (engine::SceneObject* badge :
       {view.MembershipBadge, view.SubscriptionSilverBadge, view.SubscriptionGoldBadge})
    badge->SetActive(false);
  // Puts back the state found at the start, so a plate that arrived hidden stays hidden.
  plate.SetActive(active);
  PvpHud::AttachBodySkull(body, plate);
  MapScenes::AttachMinimapMarker(body);
}

}  // namespace varnhold
