#pragma once

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/render/projector.h"
#include "engine/scene_object.h"

namespace varnhold {

// Base of the decoration behaviours: creation, start and per-frame steps that do nothing.
class AbstractBehavior : public engine::Component {
 public:
  void Awake() override {}
  void Start() override {}
  void Update() override {}
};

enum class InitState { NothingInited = 0, FirstInited = 1, SecondInited = 2 };

// A behaviour that starts in two phases, first at creation and second at start, and updates only once both
// have run.
class BaseBehavior : public AbstractBehavior {
 public:
  InitState m_initState = InitState::NothingInited;
  engine::Transform* m_transform = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  virtual void OnInitFirst() = 0;
  virtual void OnInitSecond() = 0;
  virtual void OnUpdate() = 0;

 private:
  void RaiseInitState(InitState target);
};

// Turns its object steadily about an axis of its own.
class AutoRotation : public BaseBehavior {
 public:
  float m_angleVelocity = 360;  // degrees per second
  engine::Vector3 m_axis{0, 1, 0};
  bool m_auto = true;

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override;
};

// Fades one projector: it works on its own copy of the projector's material.
class MaterialAlpha : public engine::Component {
 public:
  static constexpr const char* AlphaProperty = "_Alpha";
  static constexpr float Tolerance = 0.001f;

  engine::Ref<engine::Projector> Projector;
  float Alpha = 1;

  // Writes the current Alpha at once; the argument is not used.
  void AlphaChanged(float alpha);

  void Start() override;
  void Update() override;

 private:
  float _previousAlpha = 0;
};

}  // namespace varnhold
