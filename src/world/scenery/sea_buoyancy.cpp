#include "world/scenery/sea_buoyancy.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/renderer.h"

namespace varnhold {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kMinLength = 0.00001f;

// The quarter turn about the vertical that takes +x onto +z, whichever way the engine's angles turn.
const engine::Quaternion& XOntoZ() {
  static const engine::Quaternion q = [] {
    const engine::Quaternion plus = engine::Quaternion::AngleAxis(90, engine::Vector3::up());
    return (plus * engine::Vector3::right() - engine::Vector3::forward()).magnitude() < 1e-4f
               ? plus
               : engine::Quaternion::AngleAxis(-90, engine::Vector3::up());
  }();
  return q;
}

}  // namespace

void SeaBuoyancy::Awake() {
  _originalPosition = transform().position();
  _originalOrientation = transform().rotation();
  if (SeaMaterial) {
    _waveLength = SeaMaterial->GetFloat("_WaveLength");
    _waveSpeed = SeaMaterial->GetFloat("_WaveSpeed");
    _waveSteepness = SeaMaterial->GetFloat("_WaveSteepness");
    _waveA = SeaMaterial->GetVector("_WaveA");
    _waveB = SeaMaterial->GetVector("_WaveB");
    _waveC = SeaMaterial->GetVector("_WaveC");
  }
  // Without a renderer both probes sit at the object itself: it still rides the waves up and down.
  engine::Vector3 centre = _originalPosition;
  float halfWidth = 0;
  if (auto* renderer = object().GetComponentInChildren<engine::Renderer>(true)) {
    const engine::Bounds b = renderer->bounds();
    centre = b.center;
    halfWidth = b.extents.x;
  }
  _p1 = centre - engine::Vector3{halfWidth, 0, 0};
  _p2 = centre + engine::Vector3{halfWidth, 0, 0};
  ComputePose();
}

engine::Vector3 SeaBuoyancy::CalculateGerstnerWave(engine::Vector4 wave, float x, float z, float time) const {
  float dx = wave.x, dz = wave.y;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length <= kMinLength) {
    dx = 0;
    dz = 0;
  } else {
    dx /= length;
    dz /= length;
  }
  const float k = kTwoPi / (wave.w * _waveLength);
  const float c = std::sqrt(Gravity / k);
  const float f = k * (dx * x + dz * z - c * time * _waveSpeed);
  const float a = wave.z / kTwoPi * _waveSteepness;
  return {dx * a * std::cos(f), a * std::sin(f), dz * a * std::cos(f)};
}

engine::Vector3 SeaBuoyancy::GetWaveHeightForPoint(engine::Vector3 point) const {
  const float time = engine().render().GetGlobalVector(engine::Render::ShaderTimeProperty).y;
  engine::Vector3 p = point;
  for (const engine::Vector4& wave : {_waveA, _waveB, _waveC}) p += CalculateGerstnerWave(wave, point.x, point.z, time);
  return p;
}

void SeaBuoyancy::ComputePose() {
  const engine::Vector3 a = GetWaveHeightForPoint(_p1);
  const engine::Vector3 b = GetWaveHeightForPoint(_p2);
  const engine::Vector3 d = b - a;
  if (d.magnitude() <= kMinLength) {
    // No line between the probes (no renderer): there is no tilt to follow, only the rest orientation.
    _newRotation = _originalOrientation;
  } else {
    // The probes lie along +x: the look rotation aims +z along them, so first turn +x onto +z.
    _newRotation = engine::Quaternion::LookRotation(d.normalized(), engine::Vector3::up()) * XOntoZ() *
                   _originalOrientation;
  }
  _newPosition = GetWaveHeightForPoint(_originalPosition);
}

void SeaBuoyancy::FixedUpdate() { ComputePose(); }

void SeaBuoyancy::Update() {
  const float t = std::clamp(engine().time().deltaTime * LerpTransformsSpeed, 0.f, 1.f);
  transform().SetRotation(engine::Quaternion::Lerp(transform().rotation(), _newRotation, t));
  transform().SetPosition(engine::Vector3::Lerp(transform().position(), _newPosition, t));
}

}  // namespace varnhold
