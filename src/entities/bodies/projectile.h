#pragma once

#include <memory>
#include <string>

#include "engine/anim/tween.h"
#include "engine/math_types.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/characters/projectile_emitter.h"
#include "shared/items/item_links.h"

namespace engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace varnhold {

// The flying body of a ranged shot. Purely visual: the server has decided the hit already. It flies
// from the emitter to the aim point and goes back to the item pool under its template path on arrival.
class Projectile : public engine::Component {
 public:
  float SpeedPerSecond = 50.0f;
  engine::Ease EaseType = engine::Ease::Linear;
  // A straight launch leg along the emitter's forward for a quarter of the time, then a turn toward the
  // target.
  bool HasArc = false;

  void Awake() override;
  void OnDestroy() override { _flight.Kill(); }

  void Fire(const engine::Transform& emitter, engine::Vector3 target, const std::string& templatePath);
  void OnComplete();

  bool Flying() const { return _flying; }
  // Seconds of the last launch.
  float Duration() const { return _duration; }

 private:
  engine::TrailRenderer* _trail = nullptr;
  engine::ParticleSystem* _particles = nullptr;
  std::string _templatePath;
  engine::Tween _flight;
  float _duration = 0;
  bool _flying = false;
};

// A player's shot: the ammunition of the worn weapon (the equipped one when the weapon requires it, else
// the weapon's first ammunition). Anything missing cancels the shot silently.
class PlayerProjectileFirer : public IProjectileFirer {
 public:
  void Fire(ProjectileEmitter& emitter) override;
};

// An NPC's shot: the ammunition fixed on its body template.
class NpcProjectileFirer : public IProjectileFirer {
 public:
  AmmoItemDefinition _ammoItem;
  void Fire(ProjectileEmitter& emitter) override;
};

}  // namespace varnhold
