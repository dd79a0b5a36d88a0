/*
 * Flies pooled ammunition bodies from an emitter to a target and hands them back to the pool on
 * landing. A firer picks the ammunition item, Shoot asks the item pool for a body under the item's
 * template path, and Launch fires that body once it is ready. The same path travels with the body
 * as its pool key, so the landing can return it to the queue it came from. Because loading a body
 * can take several frames, emitter and actions are held as engine refs and checked again before
 * launch.
 */
#include "entities/bodies/projectile.h"

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/services/network_entity_component.h"
#include "engine/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"
#include "entities/bodies/item_object_pool.h"
#include "entities/characters/ammunition_source.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/network/network_entity.h"
#include "shared/items/item_data.h"
#include "shared/util/logger.h"

namespace varnhold {

// ---- flight ---------------------------------------------------------------------------------------------

void Projectile::Awake() {
  _trail = object().GetComponentInChildren<engine::TrailRenderer>(true);
  _particles = object().GetComponent<engine::ParticleSystem>();
}

void Projectile::Fire(const engine::Transform& emitter, engine::Vector3 target,
                      const std::string& templatePath) {
  _templatePath = templatePath;
  // A body is reused from shot to shot, so an earlier flight is ended before the body moves to the
  // new start.
  _flight.Kill();
  engine::Transform& body = transform();
  const engine::Vector3 start = emitter.position();
  body.SetPosition(start);
  body.SetRotation(emitter.rotation());
  const float distance = engine::Vector3::Distance(start, target);
  _flying = true;
  if (_particles) _particles->Play();
  // Cleared after the jump to the emitter, otherwise the trail could streak from the body's
  // previous place.
  if (_trail) {
    _trail->Clear();
    _trail->emitting = true;
  }
  // Handled before the division below; a speed of zero would give no usable duration.
  if (SpeedPerSecond <= 0) {
    Logger::Instance().LogError("Projectile '" + templatePath + "' has no speed; it lands at once", false,
                                false);
    body.SetPosition(target);
    _duration = 0;
    OnComplete();
    return;
  }
  _duration = distance / SpeedPerSecond;
  if (_duration <= 0) {  // nothing to cross
    OnComplete();
    return;
  }
  engine::Tweens& tweens = engine().tweens();
  // The tween may finish after the projectile is gone, so the callback holds a ref and tests it.
  engine::Ref<Projectile> self(this);
  auto done = [self] {
    if (self) self->OnComplete();
  };
  if (!HasArc) {
    _flight = tweens.Move(body, target, _duration).SetEase(EaseType).OnComplete(done);
    return;
  }
  // With distance 20 and speed 10 the flight lasts 2 seconds: 5 units straight along the emitter's
  // forward in 0.5, then 1.5 seconds turning and moving to the target. The completion hangs on the
  // last move, so the body lands once, at the end.
  const float leg = _duration * 0.25f;
  const float rest = _duration * 0.75f;
  engine::Sequence arc = tweens.NewSequence();
  arc.Insert(
      0,
      tweens.Move(body, start + emitter.forward() * (distance * 0.25f), leg).SetEase(engine::Ease::Linear));
  arc.Insert(leg, tweens.Rotate(body, engine::Quaternion::LookRotation(target - start), rest));
  arc.Insert(leg, tweens.Move(body, target, rest).SetEase(EaseType).OnComplete(done));
  _flight = arc;
}

void Projectile::OnComplete() {
  // Lets one landing through per Fire. A second return would queue the same copy twice in the
  // pool, and two shots could then share one body.
  if (!_flying) return;
  _flying = false;
  _flight = {};
  if (_particles) _particles->Stop();
  if (_trail) _trail->emitting = false;
  ItemObjectPool* pool = ItemObjectPool::Instance();
  auto* link = object().GetComponent<NetworkEntityComponent>();
  // Comes last, since the pool disables the link and moves the body below the world; effects are
  // stopped by then.
  if (pool && link) pool->ReturnToPool(link, _templatePath);
}

// ---- shots ----------------------------------------------------------------------------------------------

namespace {

std::string TemplatePathOf(const std::shared_ptr<IItem>& item) {
  auto* definition = dynamic_cast<const Item*>(item.get());
  return definition ? definition->TemplatePath : std::string();
}

// The body is ready: it flies at the actions' current target, or goes straight back when the target
// went while it loaded.
engine::Routine Launch(engine::Ref<ProjectileEmitter> emitter,
                       engine::Ref<CharacterActionsController> actions, std::string key,
                       NetworkEntityComponent* body) {
  ItemObjectPool* pool = ItemObjectPool::Instance();
  if (!body) co_return;
  // The target is read now, not when the shot was requested, so a change of target during loading
  // is followed.
  INetworkEntity* target = emitter && actions ? actions->Target.Get() : nullptr;
  engine::SceneObject* targetBody = target && !target->IsDestroyed() ? target->Body() : nullptr;
  auto* targetActions = targetBody ? targetBody->GetComponent<CharacterActionsController>() : nullptr;
  auto* projectile = body->GetComponent<Projectile>();
  if (!targetActions || !projectile) {
    if (!projectile)
      Logger::Instance().LogError("Ammunition body '" + key + "' has no projectile", false, false);
    // Without this return the unused copy would stay on the pool's handed-out list.
    if (pool) pool->ReturnToPool(body, key);
    co_return;
  }
  // The emitter is alive here, as targetActions can be found only through a live emitter and
  // actions.
  projectile->Fire(emitter->transform(), targetActions->GetMeshCentre(), key);
}

void Shoot(ProjectileEmitter& emitter, CharacterActionsController& actions,
           const std::shared_ptr<IItem>& ammo) {
  std::string key = TemplatePathOf(ammo);
  ItemObjectPool* pool = ItemObjectPool::Instance();
  // The key is empty when there is no item or it is not an Item; nothing is fired then.
  if (key.empty() || !pool) return;
  engine::Ref<ProjectileEmitter> emitterRef(&emitter);
  engine::Ref<CharacterActionsController> actionsRef(&actions);
  emitter.StartRoutine(pool->TakeFromPool(key, [emitterRef, actionsRef, key](NetworkEntityComponent* body) {
    return Launch(emitterRef, actionsRef, key, body);
  }));
}

}  // namespace

void PlayerProjectileFirer::Fire(ProjectileEmitter& emitter) {
  auto* link = emitter.object().GetComponentInParent<NetworkEntityComponent>(true);
  auto* entity = link ? dynamic_cast<NetworkEntity*>(link->NetworkEntity()) : nullptr;
  auto* equipment = entity ? entity->FindController<IAmmunitionSource>() : nullptr;
  auto* actions = emitter.object().GetComponentInParent<CharacterActionsController>(true);
  if (!equipment || !actions) return;
  std::shared_ptr<IItem> weapon = equipment->EquippedWeapon();
  if (!weapon || !dynamic_cast<const IEquipmentItem*>(weapon.get()) || !weapon->ItemData().UsesAmmo) return;
  std::shared_ptr<IItem> ammo;
  // Either the equipped ammunition is used, or the first entry of the weapon's ammo list. With
  // neither, no shot is made.
  if (weapon->ItemData().NeedsAmmoEquipped()) {
    ammo = equipment->AmmoItem();
  } else if (!weapon->ItemData().Ammo.empty()) {
    ammo = ItemOfLink(weapon->ItemData().Ammo.front());
  }
  if (ammo) Shoot(emitter, *actions, ammo);
}

// Needs no weapon: the ammunition comes from the firer's own item link, but the emitter must sit
// under a body linked to an entity.
void NpcProjectileFirer::Fire(ProjectileEmitter& emitter) {
  auto* link = emitter.object().GetComponentInParent<NetworkEntityComponent>(true);
  auto* actions = emitter.object().GetComponentInParent<CharacterActionsController>(true);
  if (!link || !link->NetworkEntity() || !actions) return;
  if (auto ammo = ItemOfLink(_ammoItem)) Shoot(emitter, *actions, ammo);
}

}  // namespace varnhold
