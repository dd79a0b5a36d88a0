#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/math_types.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_body_parts.h"

namespace varnhold {

class PlayerSlots;

// Fades a body out and back in by driving the dissolve values of its materials through one block of
// overrides that it applies to every renderer of the body, and shows or hides the body at once. It finds
// the body's PlayerSlots when it is created, or at its first reset when the slots came later.
class Dissolve : public engine::Component, public IDissolve, public IPooledDissolve {
 public:
  float DissolveTime = 1;
  bool HasMaterializeTime = false;
  float MaterializeTime = 1;

  void Awake() override;
  void OnDisable() override;

  void DissolveMesh(Callback onComplete, std::optional<engine::Color> color, float delayStart) override;
  void ReMaterialize(Callback onComplete, std::optional<engine::Color> color, float delayStart) override;
  void DissolveMesh(Callback onComplete = {}) { DissolveMesh(std::move(onComplete), std::nullopt, 0); }
  void ReMaterialize(Callback onComplete = {}) { ReMaterialize(std::move(onComplete), std::nullopt, 0); }
  void Hide() override;
  void HideInstant() override;
  void Show() override;
  bool IsDissolved() const override { return _isDissolved; }
  bool NotifiesChanges() const override { return true; }
  void ResetSetup() override;
  void OnReset();
  void SetupInstant() override;
  // Authoring: collects the lists ahead of time so that creation need not (not for player bodies, whose
  // parts change).
  void SetupOffline();
  void OfflineReset();
  void EnableRenderers(bool visible);
  void EnableDissolve(bool enableDissolve);

  const std::vector<engine::Ref<engine::Renderer>>& MeshRenderers() const { return _meshRenderers; }
  const std::vector<engine::Ref<engine::ParticleSystem>>& Particles() const { return _particles; }
  engine::Renderer* ShadowRender() const { return _shadowRender.get(); }
  const engine::MaterialPropertyBlock& Block() const { return _matBlock; }
  bool IsOfflineSetup() const { return _isOfflineSetup; }
  // A fade-out or fade-in is under way (its start delay included).
  bool IsFading() const { return _dissolveRoutine.IsRunning() || _rematerializeRoutine.IsRunning(); }

  static int DissolvePowerId();
  static int DissolveEmissionColorId();
  static constexpr float PowerScale = 0.65f;

 private:
  engine::Routine DissolveRoutine(std::optional<engine::Color> color, float delayStart);
  engine::Routine ReMaterializeRoutine(std::optional<engine::Color> color, float delayStart);
  engine::Routine HideRoutine();
  engine::Routine SetupRoutine();
  void ApplyBlock();
  void ResetState();
  void SetDissolved(bool dissolved) {
    if (_isDissolved == dissolved) return;
    _isDissolved = dissolved;
    NotifyChanged();
  }
  PlayerSlots* FindPlayerSlots();
  static void RunAll(std::vector<Callback> callbacks);

  std::vector<engine::Ref<engine::Renderer>> _meshRenderers;
  std::vector<engine::Ref<engine::ParticleSystem>> _particles;
  engine::Ref<engine::Renderer> _shadowRender;
  bool _isOfflineSetup = false;
  engine::Ref<engine::Component> _hudNavigationElement;
  engine::Ref<PlayerSlots> _playerSlots;
  engine::MaterialPropertyBlock _matBlock;
  bool _isDissolved = false;
  bool _dissolveStarted = false;
  bool _rematerializeStarted = false;
  std::optional<float> _delayMaterialize, _delayDissolve;
  // A second request of a kind whose fade is under way joins that fade: its completion runs when the
  // fade ends, so a body is never released twice.
  engine::RoutineHandle _dissolveRoutine, _rematerializeRoutine;
  std::vector<Callback> _dissolveDone, _rematerializeDone;
};

}  // namespace varnhold
