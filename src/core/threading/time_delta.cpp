/*
 * Derives each frame's step from successive readings of the real-time clock; Start sets the
 * baseline for Update, and the statics are shared by all instances.
 */
#include "core/threading/time_delta.h"

#include <algorithm>

#include "engine/engine.h"

namespace varnhold {

namespace {
float RealTimeNow() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? static_cast<float>(e->time().realtimeSinceStartup) : 0.f;
}
}  // namespace

engine::Routine TimeDelta::WaitForRealSeconds(float time) {
  const float start = RealTimeNow();
  while (RealTimeNow() < start + time) co_yield engine::NextFrame{};
}

void TimeDelta::Start() {
  s_timeDelta = 0;
  s_previousTime = RealTimeNow();
}

void TimeDelta::Update() {
  const float now = RealTimeNow();
  // With the default cap of 0.1, a 2 s stall yields 0.1.
  s_timeDelta = std::clamp(now - s_previousTime, 0.f, std::max(0.f, m_maximumTimeStep));
  s_previousTime = now;
}

}  // namespace varnhold
