#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

enum class ParticleRingBufferMode {
  Disabled,            // particles die at the end of their lifetime; emitting at the limit emits nothing
  PauseUntilReplaced,  // particles stop ageing and stay until the limit makes room for newer ones
};

struct EmitParams {
  Vector3 position{};
  float rotation = 0;  // degrees about the vertical axis
};

// A headless particle system: it keeps every live particle and what was emitted, so that tests see
// what would be shown. Particles age with the game time in the component's Update.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;
    float rotation = 0;
    float age = 0;
  };

  int maxParticles = 1000;
  bool loop = true;
  ParticleRingBufferMode ringBufferMode = ParticleRingBufferMode::Disabled;
  float startLifetime = 2.0f;
  // Seconds one cycle of emission lasts, and the particles emitted at the start of each cycle.
  float duration = 1.0f;
  int burstCount = 0;

  // Starts a cycle (or restarts it) at the object's position; with children, every particle system
  // below plays too.
  void Play(bool withChildren = true);
  // Stops emitting; live particles play out.
  void Stop(bool withChildren = true);
  // From Play until stopped, or, without looping, until the cycle has ended and no particle is left.
  bool isPlaying() const { return _playing; }

  void Emit(const EmitParams& params, int count);
  int particleCount() const { return static_cast<int>(_alive.size()); }
  bool IsAlive() const { return !_alive.empty(); }
  const std::deque<Particle>& Particles() const { return _alive; }
  // Every particle emitted since the last ClearRecord, in order.
  const std::vector<EmitParams>& Emitted() const { return _emitted; }
  void ClearRecord() { _emitted.clear(); }

  void Update() override;
  // Ages the particles by seconds (the engine's frames do this through Update).
  void Advance(float seconds);

 private:
  std::deque<Particle> _alive;
  std::vector<EmitParams> _emitted;
  bool _playing = false;
  float _cycleTime = 0;
};

}  // namespace engine
