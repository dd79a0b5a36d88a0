#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

enum class ParticleRingBufferMode {
  Disabled,            // particles die at the end of their lifetime; emitting at the limit emits nothing
  PauseUntilReplaced,  // particles stop ageing and stay until the limit makes room for newer ones
};

// A colour ramp over the times 0 to 1, its colours and alphas keyed apart (each key list sorted by time);
// before the first key and after the last the end key holds. No keys: opaque white.
struct Gradient {
  struct ColorKey {
    Color color;
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 1;
    float time = 0;
  };
  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;

  Color Evaluate(float time) const;
  friend bool operator==(const Gradient& a, const Gradient& b);
};

// The colour a particle starts with: one colour, a random pick between two (each particle its own blend
// of them), or a gradient read at the point of the emission cycle where the particle is emitted.
struct ParticleStartColor {
  enum class Mode { Color, TwoColors, Gradient };
  Mode mode = Mode::Color;
  Color colorMin = Color::white();  // the colour, or the first of the two
  Color colorMax = Color::white();
  engine::Gradient gradient;

  static ParticleStartColor One(Color color) { return {Mode::Color, color, color, {}}; }
  static ParticleStartColor Between(Color a, Color b) { return {Mode::TwoColors, a, b, {}}; }
  static ParticleStartColor Over(engine::Gradient g) { return {Mode::Gradient, Color::white(), Color::white(), std::move(g)}; }
};

struct EmitParams {
  Vector3 position{};
  float rotation = 0;  // degrees about the vertical axis
};

// A headless particle system: it keeps every live particle and, when asked, what was emitted, so that
// tests see what would be shown. Particles age with the game time in the component's Update.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;
    float rotation = 0;
    float age = 0;
    Color color = Color::white();
  };

  int maxParticles = 1000;
  bool loop = true;
  ParticleRingBufferMode ringBufferMode = ParticleRingBufferMode::Disabled;
  float startLifetime = 2.0f;
  // Seconds one cycle of emission lasts, and the particles emitted at the start of each cycle.
  float duration = 1.0f;
  int burstCount = 0;
  ParticleStartColor startColor;
  // Keeps every emission for Emitted(). Off by default: a running game emits without end.
  bool recordEmitted = false;

  // Starts a cycle (or restarts it) at the object's position; with children, every particle system
  // below plays too.
  void Play(bool withChildren = true);
  // Stops emitting; live particles play out.
  void Stop(bool withChildren = true);
  // Stops emitting and clears the live particles at once.
  void StopAndClear(bool withChildren = true);
  // From Play until stopped, or, without looping, until the cycle has ended and no particle is left.
  bool isPlaying() const { return _playing; }

  void Emit(const EmitParams& params, int count);
  int particleCount() const { return static_cast<int>(_alive.size()); }
  bool IsAlive() const { return !_alive.empty(); }
  const std::deque<Particle>& Particles() const { return _alive; }
  // With recordEmitted, every particle emitted since the last ClearRecord, in order.
  const std::vector<EmitParams>& Emitted() const { return _emitted; }
  void ClearRecord() { _emitted.clear(); }

  void Update() override;
  // Ages the particles by seconds (the engine's frames do this through Update).
  void Advance(float seconds);

 private:
  std::deque<Particle> _alive;
  std::vector<EmitParams> _emitted;
  Color StartColorNow();

  bool _playing = false;
  float _cycleTime = 0;
  std::mt19937 _colorRandom{5489u};
};

}  // namespace engine
