#pragma once

#include <memory>

#include "engine/math_types.h"
#include "engine/render/material.h"
#include "engine/scene_object.h"

namespace varnhold {

// Floats its object on the sea: the same three Gerstner waves that the sea's shader draws lift it and tilt
// it along the line between two probe points, and the object eases towards that pose.
class SeaBuoyancy : public engine::Component {
 public:
  static constexpr float Gravity = 9.8f;

  std::shared_ptr<engine::Material> SeaMaterial;
  float LerpTransformsSpeed = 20;

  // The point on the sea surface displaced from p by the three waves at the shader's time.
  engine::Vector3 GetWaveHeightForPoint(engine::Vector3 point) const;
  // One wave (direction x, direction z, steepness factor, wavelength factor) at (x, z) and time.
  engine::Vector3 CalculateGerstnerWave(engine::Vector4 wave, float x, float z, float time) const;

  engine::Quaternion NewRotation() const { return _newRotation; }
  engine::Vector3 NewPosition() const { return _newPosition; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void ComputePose();

  float _waveLength = 0;
  float _waveSpeed = 0;
  float _waveSteepness = 0;
  engine::Vector4 _waveA{};
  engine::Vector4 _waveB{};
  engine::Vector4 _waveC{};
  engine::Vector3 _originalPosition{};
  engine::Quaternion _originalOrientation{};
  engine::Vector3 _p1{};
  engine::Vector3 _p2{};
  engine::Quaternion _newRotation{};
  engine::Vector3 _newPosition{};
};

}  // namespace varnhold
