#pragma once

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

class PartyHudInviteView;
class PartyHudView;
class PartyMembersHudView;

// The party column and the invitation toast on the HUD, under one party HUD component.
struct PartyHudLayout {
  PartyHudView* view = nullptr;
  PartyMembersHudView* column = nullptr;
  PartyHudInviteView* invite = nullptr;
  engine::Button* accept = nullptr;
  engine::Button* decline = nullptr;

  static PartyHudLayout Build(engine::SceneObject& hud);
};

}  // namespace varnhold
