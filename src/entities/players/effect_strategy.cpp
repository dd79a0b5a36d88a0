/*
 * Applies the effects that the client mirrors locally. EffectStrategy picks a shared strategy by
 * the definition's EffectType and forwards the call; the strategy checks the definition and the
 * entity by cast, then writes to a controller of that entity. If a cast fails or the controller is
 * absent, nothing changes.
 */
#include "entities/players/effect_strategy.h"

#include "core/events/entity_event_system.h"
#include "entities/network/network_entity.h"
#include "entities/players/player_pvp_controller.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// A definition whose kind does not match its class is bad game data: logged, nothing applied.
template <class T>
const T* DefinitionAs(const EffectDefinition& effectDefinition) {
  // EffectType and the C++ class are independent, so the cast checks that they agree. The result
  // points into the caller's definition and lives no longer than it does.
  const auto* typed = dynamic_cast<const T*>(&effectDefinition);
  if (!typed) {
    Logger::Instance().LogError("The " + EnumName(effectDefinition.EffectType) +
                                " effect's definition is of the wrong kind and was skipped");
  }
  return typed;
}

}  // namespace

void SetWorldSkullEffectStrategy::Apply(const EffectDefinition& effectDefinition,
                                        INetworkEntity& networkEntity, const IEffectData*) const {
  const auto* skull = DefinitionAs<WorldSkullEffectDefinition>(effectDefinition);
  // An entity of another class gives null here and is skipped without a log entry.
  auto* entity = dynamic_cast<NetworkEntity*>(&networkEntity);
  if (!skull || !entity) return;
  if (auto* pvp = entity->GetController<PlayerPvpController>()) pvp->SetWorldSkull(skull->PlayerPvpZoneType);
}

void DamagedItemEffectStrategy::Apply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
                                      const IEffectData*) const {
  const auto* percentage = DefinitionAs<PercentageEffectDefinition>(effectDefinition);
  auto* entity = dynamic_cast<NetworkEntity*>(&networkEntity);
  if (!percentage || !entity) return;
  auto* equipment = entity->FindController<IDamagedEquipmentEffect>();
  if (!equipment) return;
  // Definitions hold whole percents while the equipment expects a fraction: 25 / 100.0f gives
  // 0.25.
  equipment->SetDamagedEquipmentEffectPercentage(percentage->Percent / 100.0f);
  // Sent after the fraction is stored, so a recalculation that it triggers reads the new value.
  EntityEventSystem::SendEvent(EventType::StatsDirty, entity);
}

const IEffectStrategy* EffectStrategyFactory::GetEffectStrategy(EffectType effectType) {
  // Created on first use and kept until the program ends, so callers may hold the returned pointer
  // but must not delete it.
  static const SetWorldSkullEffectStrategy worldSkull;
  static const DamagedItemEffectStrategy damagedItem;
  switch (effectType) {
    case EffectType::SetWorldSkull:
      return &worldSkull;
    case EffectType::SetDamagedItemEffectPercentage:
      return &damagedItem;
    default:
      return nullptr;
  }
}

bool EffectStrategy::ValidateCanApply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
                                      const IEffectData* effectData) {
  const IEffectStrategy* strategy = EffectStrategyFactory::GetEffectStrategy(effectDefinition.EffectType);
  // The null check comes first, so a kind without a strategy yields false and no call is made.
  return strategy && strategy->ValidateCanApply(effectDefinition, networkEntity, effectData);
}

void EffectStrategy::Apply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
                           const IEffectData* effectData) {
  if (const IEffectStrategy* strategy =
          EffectStrategyFactory::GetEffectStrategy(effectDefinition.EffectType)) {
    strategy->Apply(effectDefinition, networkEntity, effectData);
  }
}

}  // namespace varnhold
