// Move paths and speeds come from the server. Whatever tiles, speed and clock steps a path arrives with,
// walking it must never fault nor put the body at a position that is not a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "shared/time/clock.h"
#include "world/grid_system_runtime.h"

using namespace varnhold;

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::CurrentLog().Clear();
  if (size < 6) return 0;
  ManualClock clock;
  ScopedClock scoped(clock);
  engine::Engine e;
  e.CreateObject("Grid").AddComponent<GridSystemRuntime>();
  auto& body = e.CreateObject("Body");
  body.AddComponent<engine::Animator>();
  body.AddComponent<CharacterAnimationController>();
  auto& actions = body.AddComponent<CharacterActionsController>();
  actions.SetMapPosition({0, 0, 0}, 0);

  const int paths = 1 + Take<std::uint8_t>(data, size) % 3;
  for (int p = 0; p < paths && size > 0; ++p) {
    const int points = Take<std::uint8_t>(data, size) % 24;
    const bool wide = (points & 1) != 0;  // raw 32-bit tiles, else small ones near the body
    std::vector<TilePosition> path;
    for (int i = 0; i < points && size > 0; ++i) {
      if (wide) {
        path.emplace_back(Take<std::int32_t>(data, size), Take<std::int32_t>(data, size));
      } else {
        path.emplace_back(Take<std::int8_t>(data, size), Take<std::int8_t>(data, size));
      }
    }
    const float speed = Take<float>(data, size);
    actions.SetMovePath(path, speed);
    const int frames = Take<std::uint8_t>(data, size) % 64;
    for (int f = 0; f < frames; ++f) {
      // Steps of up to about two seconds, some of them backwards.
      clock.Advance(TimeSpan::FromTicks(static_cast<std::int64_t>(Take<std::int16_t>(data, size)) * 600));
      e.Frame();
      const engine::Vector3 at = body.transform().position();
      if (!std::isfinite(at.x) || !std::isfinite(at.z)) std::abort();
    }
  }
  return 0;
}
