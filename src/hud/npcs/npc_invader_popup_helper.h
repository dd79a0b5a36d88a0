#pragma once

#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "entities/npcs/npc_services.h"

namespace varnhold {

class Npc;

// What an NPC says to an invader it will not serve, and what the invader answers.
class NpcInvaderPopupHelper {
 public:
  struct DialogItem {
    std::string Message;
    std::string Response;
  };
  static const std::vector<DialogItem>& DialogItems();
  // Any of the pairs, the last included, by the shared random draw.
  static const DialogItem& GetRandomDialogItem();
  // The remark in the talk popup; the last tap hides it.
  static void ShowInvaderPopup(const Npc& npc);

  NpcInvaderPopupHelper() = delete;
};

// Answers the NPCs' refusal of an invader with a remark, while it lives in the scene.
class NpcInvaderPopup : public engine::Component, public INpcInvaderPopup {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ShowInvaderPopup(const Npc& npc) override { NpcInvaderPopupHelper::ShowInvaderPopup(npc); }
};

}  // namespace varnhold
