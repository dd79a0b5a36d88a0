/*
 * Switches the parts of a pooled body off and moves it to a parking position, and switches parts
 * on again for reuse, while the scene object itself stays active. Each constructor looks the parts
 * up once and keeps references, so Disable and Enable need no search. NPC bodies and static bodies
 * have separate classes because they consist of different parts. Neither Enable sets a position,
 * so placing the body is up to the caller.
 */
#include "entities/bodies/body_data.h"

#include "engine/anim/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#include "entities/characters/icharacter_actions_controller.h"
#include "ui/framework/hud_manager.h"
#include "entities/network/istatic_entity_controller.h"

namespace varnhold {

namespace {
template <class T>
void Switch(const engine::Ref<T>& part, bool on) {
  // A body need not have every part, and a part may be gone by now; an empty reference is passed
  // over.
  if (T* p = part.get()) p->SetEnabled(on);
}
}  // namespace

// Finds a part through its role, so this code need not know the concrete class. The first match
// decides.
engine::Component* FindBodyPart(const engine::SceneObject& object, BodyPartRole role) {
  for (IPooledBodyPart* part : object.GetComponents<IPooledBodyPart>()) {
    // The role interface is not itself a component type, so the cast crosses over to the component
    // side of the same object; it gives null if there is none.
    if (part->PooledRole() == role) return dynamic_cast<engine::Component*>(part);
  }
  return nullptr;
}

// Same search over the children; includeInactive decides whether parts on inactive objects count.
engine::Component* FindBodyPartInChildren(const engine::SceneObject& object, BodyPartRole role,
                                          bool includeInactive) {
  for (IPooledBodyPart* part : object.GetComponentsInChildren<IPooledBodyPart>(includeInactive)) {
    if (part->PooledRole() == role) return dynamic_cast<engine::Component*>(part);
  }
  return nullptr;
}

NpcBodyData::NpcBodyData(engine::SceneObject& body)
    : _body(body),
      _canvas(body.GetComponentInChildren<engine::Canvas>(true)),
      _characterActions(body.GetComponent<ICharacterActionsController>()),
      _npcController(FindBodyPart(body, BodyPartRole::NpcController)),
      _nameplate(FindBodyPartInChildren(body, BodyPartRole::Nameplate, false)),
      _animator(body.GetComponent<engine::Animator>()),
      _minimapMarker(FindBodyPart(body, BodyPartRole::MinimapMarker)),
      _faceCamera(body.GetComponentInChildren<UiFaceCamera>(false)),
      _collider(body.GetComponent<engine::Collider>()),
      _rigidbody(body.GetComponent<engine::Rigidbody>()) {
  // Inactive children are included so that their renderers are switched too. The list is taken
  // once, so renderers added to the body later are not covered.
  for (engine::Renderer* r : body.GetComponentsInChildren<engine::Renderer>(true)) _renderers.emplace_back(r);
  if (engine::Animator* animator = _animator.get()) {
    // Off-screen bodies need not pose their bones; bodies keep animating through a paused game.
    animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  }
  // Bodies without a dissolve part skip this step.
  if (auto* dissolve = body.GetComponent<IPooledDissolve>()) dissolve->SetupInstant();
}

void NpcBodyData::Disable() {
  Switch(_canvas, false);
  Switch(_characterActions, false);
  Switch(_npcController, false);
  Switch(_nameplate, false);
  Switch(_animator, false);
  Switch(_minimapMarker, false);
  Switch(_collider, false);
  Switch(_faceCamera, false);
  for (const auto& r : _renderers) Switch(r, false);
  // A rigidbody has no enabled switch here, so its collision detection is turned off instead,
  // before the body is moved to the parking position.
  if (engine::Rigidbody* rb = _rigidbody.get()) rb->SetDetectCollisions(false);
  if (engine::SceneObject* body = _body.get()) body->transform().SetPosition(DisabledPos);
}

// Reverses the switches of Disable but leaves the body at DisabledPos.
void NpcBodyData::Enable() {
  Switch(_animator, true);
  Switch(_canvas, true);
  Switch(_npcController, true);
  Switch(_characterActions, true);
  Switch(_nameplate, true);
  Switch(_minimapMarker, true);
  Switch(_faceCamera, true);
  for (const auto& r : _renderers) Switch(r, true);
  if (engine::Rigidbody* rb = _rigidbody.get()) rb->SetDetectCollisions(true);
  Switch(_collider, true);
}

StaticBodyData::StaticBodyData(engine::SceneObject& body)
    : _body(body),
      _canvas(body.GetComponentInChildren<engine::Canvas>(false)),
      _controller(body.GetComponent<IStaticEntityController>()),
      _particles(body.GetComponent<engine::ParticleSystem>()),
      _faceCamera(body.GetComponentInChildren<UiFaceCamera>(false)) {}

void StaticBodyData::Disable() {
  Switch(_canvas, false);
  Switch(_controller, false);
  // Particles are stopped and played rather than enabled; the argument extends this to child
  // systems.
  if (engine::ParticleSystem* p = _particles.get()) p->Stop(true);
  if (engine::SceneObject* body = _body.get()) body->transform().SetPosition(DisabledPos);
  Switch(_faceCamera, false);
}

void StaticBodyData::Enable() {
  Switch(_controller, true);
  if (engine::ParticleSystem* p = _particles.get()) p->Play(true);
  Switch(_faceCamera, true);
}

}  // namespace varnhold
