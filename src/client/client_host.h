#pragma once

#include <functional>
#include <string>

#include "client/startup_services.h"
#include "engine/engine.h"

namespace varnhold {

// The start-up's road into the world: the player manager's first map entry after login, then the entered
// map reported.
class PlayerManagerStartup : public IStartupPlayerManager {
 public:
  std::function<void(const std::string&)> OnEnteredMap;

  engine::Routine LoadAfterPlayerDataReceived() override;
  // The name of the map the player stands on once its load has ended; empty before and while a map
  // loads.
  static std::string EnteredMap();
};

// Puts the client's answers to the definitions' questions in place (loading text, atlases, updates,
// shader state, random numbers).
void InstallDefinitionHooks(engine::Engine& engine);

}  // namespace varnhold
