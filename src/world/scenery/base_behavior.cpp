/*
 * Runs start-up in two stages, the first from Awake and the second from Start, and lets OnUpdate
 * run only after both. AutoRotation turns the transform that Awake stored, while MaterialAlpha
 * pushes its alpha into a projector's material.
 */
#include "world/scenery/base_behavior.h"

#include <cmath>

#include "engine/engine.h"

namespace varnhold {

void BaseBehavior::Awake() {
  m_transform = &transform();
  RaiseInitState(InitState::FirstInited);
}

void BaseBehavior::Start() { RaiseInitState(InitState::SecondInited); }

void BaseBehavior::Update() {
  if (m_initState == InitState::SecondInited) OnUpdate();
}

// Asking for the second stage from nothing runs both hooks in order; asking again for a reached
// stage runs none.
void BaseBehavior::RaiseInitState(InitState target) {
  if (m_initState == InitState::NothingInited && target > m_initState) {
    OnInitFirst();
    m_initState = InitState::FirstInited;
  }
  if (m_initState == InitState::FirstInited && target > m_initState) {
    OnInitSecond();
    m_initState = InitState::SecondInited;
  }
}

void AutoRotation::OnUpdate() {
  if (!m_auto || !m_transform) return;
  const float degrees = m_angleVelocity * engine().time().deltaTime;
  m_transform->SetLocalRotation(m_transform->localRotation() *
                                engine::Quaternion::AngleAxis(degrees, m_axis));
}

void MaterialAlpha::AlphaChanged(float) {
  if (Projector && Projector->material) Projector->material->SetFloat(AlphaProperty, Alpha);
}

void MaterialAlpha::Start() {
  // Own copy, so later alpha writes do not reach others sharing the material.
  if (Projector && Projector->material) Projector->material = Projector->material->Copy();
}

void MaterialAlpha::Update() {
  // Compared with the last value written, so slow changes add up until they pass the tolerance.
  if (std::fabs(Alpha - _previousAlpha) <= Tolerance) return;
  _previousAlpha = Alpha;
  if (Projector && Projector->material) Projector->material->SetFloat(AlphaProperty, Alpha);
}

}  // namespace varnhold
