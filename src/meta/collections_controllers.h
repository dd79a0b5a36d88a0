#pragma once

#include "entities/network/controller.h"

namespace varnhold {

// A player's item collections; every player carries one, so the equipment and the wardrobe can find it.
// Its content arrives with the collection screens' own messages.
class PlayerCollectionsController : public Controller {
 public:
  void Activate() override {}
  void Deactivate() override {}
};

// The local player's skins; its content arrives with the wardrobe's own messages.
class SkinController : public Controller {
 public:
  void Activate() override {}
  void Deactivate() override {}
};

}  // namespace varnhold
