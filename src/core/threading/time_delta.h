#pragma once

#include "engine/routine.h"
#include "engine/scene_object.h"

namespace varnhold {

// An unscaled frame step that ignores the time scale and caps stalls.
class TimeDelta : public engine::Component {
 public:
  // Seconds of real time between the last two frames, within 0 and the maximum step.
  static float Independent() { return s_timeDelta; }
  // Waits until this much real time has passed since its first step (0 or less: no wait).
  static engine::Routine WaitForRealSeconds(float time);

  float m_maximumTimeStep = 0.1f;

  void Start() override;
  void Update() override;

 private:
  static inline float s_timeDelta = 0;
  static inline float s_previousTime = 0;
};

}  // namespace varnhold
