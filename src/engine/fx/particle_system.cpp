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

void ParticleSystem::Play(bool withChildren) {
  std::vector<ParticleSystem*> systems{this};
  if (withChildren) systems = object().GetComponentsInChildren<ParticleSystem>(true);
  for (ParticleSystem* s : systems) {
    s->_playing = true;
    s->_cycleTime = 0;
    if (s->burstCount > 0) s->Emit({s->transform().position(), 0}, s->burstCount);
  }
}

void ParticleSystem::Stop(bool withChildren) {
  std::vector<ParticleSystem*> systems{this};
  if (withChildren) systems = object().GetComponentsInChildren<ParticleSystem>(true);
  for (ParticleSystem* s : systems) s->_playing = false;
}

void ParticleSystem::Update() { Advance(engine().time().deltaTime); }

void ParticleSystem::Advance(float seconds) {
  if (_playing) {
    _cycleTime += seconds;
    if (_cycleTime >= duration) {
      if (loop) {
        _cycleTime = 0;
        if (burstCount > 0) Emit({transform().position(), 0}, burstCount);
      }
    }
  }
  // Kept particles hold still until replaced; once the ring buffer is off they live out their lifetime.
  if (ringBufferMode == ParticleRingBufferMode::PauseUntilReplaced) return;
  for (Particle& p : _alive) p.age += seconds;
  std::erase_if(_alive, [&](const Particle& p) { return p.age >= startLifetime; });
  if (_playing && !loop && _cycleTime >= duration && _alive.empty()) _playing = false;
}

}  // namespace engine
