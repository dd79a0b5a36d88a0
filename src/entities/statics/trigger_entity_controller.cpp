/*
 * Ties a pooled body to the trigger it currently stands for and tells the server once when the
 * local player is inside its sphere. Bind prepares the sphere and definition for each newly linked
 * entity. The physics callbacks then pass through the same checks (not yet fired, usable, same
 * layer, player inside, trigger active) before Fire sends the packet and closes the trigger until
 * the next bind.
 */
#include "entities/statics/trigger_entity_controller.h"

#include "core/services/iplayer_manager.h"
#include "entities/network/send_to_server.h"
#include "entities/statics/quest_trigger_state.h"
#include "shared/packets/client/character_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

void TriggerEntityController::Start() {
  StaticEntityController::Start();
  Bind();
}

void TriggerEntityController::OnEntityLinked() {
  StaticEntityController::OnEntityLinked();
  Bind();
}

void TriggerEntityController::Bind() {
  // The first frame and the link both bind; the second time for the same entity changes nothing.
  const Guid entity = ServerGuid();
  // An empty guid never counts as already bound, so a body that started without an entity is bound
  // again when the link comes.
  if (entity != Guid::Empty && entity == _boundGuid) return;
  _boundGuid = entity;
  // A pooled body serves many triggers: nothing of the previous one may stay.
  _triggered = false;
  _faultLogged = false;
  _triggerStaticObject = std::dynamic_pointer_cast<TriggerStaticObject>(StaticObject());
  _sphereCollider = engine::Ref<engine::SphereCollider>(object().GetComponent<engine::SphereCollider>());
  auto definition = StaticObject();
  if (_sphereCollider && definition) {
    _sphereCollider->SetRadius(static_cast<float>(definition->StaticObjectData().InteractDistance));
  }
  // A body without an entity is merely waiting for its link, so nothing is reported yet.
  if (!Entity()) return;
  if (!_sphereCollider || !_triggerStaticObject) {
    _faultLogged = true;
    Logger::Instance().LogError("Trigger body " + object().name + " cannot fire: " +
                                (!_sphereCollider ? "it has no sphere collider" : "its object is no trigger"));
  }
}

bool TriggerEntityController::Usable() const { return _sphereCollider && _triggerStaticObject && Entity(); }

bool TriggerEntityController::SameLayer(const engine::Collider& other) const {
  return other.object().layer == object().layer;
}

// Reads the sphere without a check, so callers must test Usable first. Squared lengths are
// compared: with radius 3, an offset of (2, 0, 2) gives 8 <= 9 and is inside, and a point exactly
// on the surface counts too.
bool TriggerEntityController::LocalPlayerInside() const {
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  engine::SceneObject* body = local ? local->Body() : nullptr;
  if (!body) return false;
  const float radius = _sphereCollider->radius();
  const engine::Vector3 centre = _sphereCollider->center() + transform().position();
  const engine::Vector3 d = body->transform().position() - centre;
  return d.x * d.x + d.y * d.y + d.z * d.z <= radius * radius;
}

void TriggerEntityController::OnTriggerEnter(engine::Collider& other) {
  if (_triggered || !Usable() || !SameLayer(other)) return;
  // The physics pass reports bounds that touch; the zone is the sphere, measured like a stay.
  if (!LocalPlayerInside() || !IsTriggerActive()) return;
  Fire();
}

void TriggerEntityController::OnTriggerStay(engine::Collider& other) {
  // Needed besides the enter callback: the player may already stand in the zone when a quest
  // trigger becomes active, or may touch the bounds before being inside the sphere.
  if (_triggered || !Usable() || !SameLayer(other)) return;
  if (!LocalPlayerInside() || !IsTriggerActive()) return;
  Fire();
}

bool TriggerEntityController::IsTriggerActive() const {
  if (!_triggerStaticObject) return false;
  const TriggerStaticObjectData& data = _triggerStaticObject->TriggerStaticObjectData;
  switch (data.Type) {
    case TriggerType::Normal:
      return true;
    case TriggerType::Quest: {
      const IQuestTriggerState* quests = IQuestTriggerState::Instance();
      // The quest state is asked by quest id and object name together, so the definition's name is
      // part of the key here.
      return quests && quests->IsQuestTriggerActive(data.QuestId, _triggerStaticObject->StaticObjectData().Name);
    }
  }
  return false;
}

void TriggerEntityController::Fire() {
  // Into the engine's log itself: the client's logger drops information, and this line is kept.
  engine().log().Info(EnteredLog + _triggerStaticObject->StaticObjectData().Name);
  _triggered = true;
  auto activated = std::make_shared<ClientTriggerActivatedPacket>();
  activated->TriggerInstanceGuid = Entity()->ServerGuid();
  SendToServer(activated);
}

}  // namespace varnhold
