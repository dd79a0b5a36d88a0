#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"

namespace varnhold {

// The new-player helper as the features beside the quests start it. The helper manager registers itself
// in the engine's singleton slot of this interface; without one nothing starts.
class INewPlayerHelpers {
 public:
  // The collection book's helper (a helper type of the quests' helper manager).
  static constexpr std::int32_t CollectionsHelper = 70;

  virtual ~INewPlayerHelpers() = default;

  static INewPlayerHelpers* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<INewPlayerHelpers>();
  }

  // Starts the helper of that type in place of the running one; onComplete runs when it completes (never
  // when it is replaced or killed, nor when no helper of that type exists).
  virtual void StartHelperOfType(std::int32_t helperType, std::function<void()> onComplete) = 0;
};

}  // namespace varnhold
