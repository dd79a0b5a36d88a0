#include "engine/fx/particle_system.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {

Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The value at time between the keys around it; the ends hold beyond the first and last key.
template <class Key, class Value, class Get, class Lerp>
Value EvaluateKeys(const std::vector<Key>& keys, float time, Value none, Get get, Lerp lerp) {
  if (keys.empty()) return none;
  if (time <= keys.front().time) return get(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    const float t = span > 0 ? (time - keys[i - 1].time) / span : 1.f;
    return lerp(get(keys[i - 1]), get(keys[i]), t);
  }
  return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const {
  Color c = EvaluateKeys(colorKeys, time, Color::white(), [](const ColorKey& k) { return k.color; }, LerpColor);
  c.a = EvaluateKeys(alphaKeys, time, 1.f, [](const AlphaKey& k) { return k.alpha; },
                     [](float a, float b, float t) { return a + (b - a) * t; });
  return c;
}

bool operator==(const Gradient& a, const Gradient& b) {
  auto sameColors = std::equal(a.colorKeys.begin(), a.colorKeys.end(), b.colorKeys.begin(), b.colorKeys.end(),
                               [](const auto& x, const auto& y) { return x.color == y.color && x.time == y.time; });
  auto sameAlphas = std::equal(a.alphaKeys.begin(), a.alphaKeys.end(), b.alphaKeys.begin(), b.alphaKeys.end(),
                               [](const auto& x, const auto& y) { return x.alpha == y.alpha && x.time == y.time; });
  return sameColors && sameAlphas;
}

Color ParticleSystem::StartColorNow() {
  switch (startColor.mode) {
    case ParticleStartColor::Mode::TwoColors:
      return LerpColor(startColor.colorMin, startColor.colorMax,
                       std::uniform_real_distribution<float>(0.f, 1.f)(_colorRandom));
    case ParticleStartColor::Mode::Gradient:
      return startColor.gradient.Evaluate(duration > 0 ? std::clamp(_cycleTime / duration, 0.f, 1.f) : 0.f);
    case ParticleStartColor::Mode::Color:
    default:
      return startColor.colorMin;
  }
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  for (int i = 0; i < count; ++i) {
    if (maxParticles <= 0) return;
    if (static_cast<int>(_alive.size()) >= maxParticles) {
      if (ringBufferMode == ParticleRingBufferMode::Disabled) return;
      _alive.pop_front();  // the oldest makes room
    }
    _alive.push_back({params.position, params.rotation, 0, StartColorNow()});
    if (recordEmitted) _emitted.push_back(params);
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

void ParticleSystem::StopAndClear(bool withChildren) {
  std::vector<ParticleSystem*> systems{this};
  if (withChildren) systems = object().GetComponentsInChildren<ParticleSystem>(true);
  for (ParticleSystem* s : systems) {
    s->_playing = false;
    s->_alive.clear();
  }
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
