#include "engine/fx/particle_system.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

void ParticleSystem::Emit(const EmitParams& params, int count) {
  for (int i = 0; i < count; ++i) {
    if (maxParticles <= 0) return;
    if (static_cast<int>(_alive.size()) >= maxParticles) {
      if (ringBufferMode == ParticleRingBufferMode::Disabled) return;
      _alive.pop_front();  // the oldest makes room
    }
    _alive.push_back({params.position, params.rotation, 0});
    _emitted.push_back(params);
  }
}

void ParticleSystem::Update() { Advance(engine().time().deltaTime); }

void ParticleSystem::Advance(float seconds) {
  // Kept particles hold still until replaced; once the ring buffer is off they live out their lifetime.
  if (ringBufferMode == ParticleRingBufferMode::PauseUntilReplaced) return;
  for (Particle& p : _alive) p.age += seconds;
  std::erase_if(_alive, [&](const Particle& p) { return p.age >= startLifetime; });
}

}  // namespace engine
