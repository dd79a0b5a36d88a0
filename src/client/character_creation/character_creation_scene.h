#pragma once

#include <array>
#include <functional>

#include "client/character_creation/character_customisation_view.h"
#include "engine/scene_object.h"
#include "ui/character_creation/name_step_builder.h"
#include "ui/realms/server_list_builder.h"

namespace varnhold {

// The authored character creation scene: the preview character on its stand, the camera rig whose
// animator follows the steps, and the screen with its appearance, name and realm steps, the eight
// steppers in table order and the tweens that reveal the interface.
struct CharacterCreationScene {
  CharacterCustomisationView* view = nullptr;
  engine::SceneObject* preview = nullptr;
  engine::Animator* cameraAnimator = nullptr;
  std::array<CustomizationTypeView*, 8> steppers{};
  engine::Button* male = nullptr;
  engine::Button* female = nullptr;
  engine::Button* randomize = nullptr;
  engine::Button* toName = nullptr;
  engine::Button* toBody = nullptr;
  engine::Button* toFactions = nullptr;
  engine::Button* factionDone = nullptr;
  engine::Button* cancel = nullptr;
  CharacterNameStep name;
  ServerList factions;

  // beforeStart sees the finished scene before the screen starts.
  static CharacterCreationScene Build(engine::Scene& scene,
                                      const std::function<void(CharacterCreationScene&)>& beforeStart = {});
  // The built scene of a loaded creation scene; empty when there is none.
  static CharacterCustomisationView* Find(engine::Engine& engine);
};

}  // namespace varnhold
