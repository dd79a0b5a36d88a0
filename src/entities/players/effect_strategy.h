#pragma once

#include <memory>

#include "shared/combat/effect_definition.h"
#include "shared/combat/effect_types.h"

namespace varnhold {

class INetworkEntity;

// Data that accompanies an effect; the client's strategies ignore it.
class IEffectData {
 public:
  virtual ~IEffectData() = default;
};

// The client side of one benefit-effect kind. The server applies every effect; the client mirrors the
// few whose result it must show before the server says so.
class IEffectStrategy {
 public:
  virtual ~IEffectStrategy() = default;
  virtual bool ValidateCanApply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
                                const IEffectData* effectData) const = 0;
  virtual void Apply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
                     const IEffectData* effectData) const = 0;
};

// What the damaged-item effect sets on the equipment controller, which implements it.
class IDamagedEquipmentEffect {
 public:
  virtual ~IDamagedEquipmentEffect() = default;
  // The fraction (0.25 for 25 percent) by which badly worn pieces lose their stats.
  virtual void SetDamagedEquipmentEffectPercentage(float percentage) = 0;
};

// Stores the world skull of the definition on the entity's PvP controller.
class SetWorldSkullEffectStrategy : public IEffectStrategy {
 public:
  bool ValidateCanApply(const EffectDefinition&, INetworkEntity&, const IEffectData*) const override {
    return true;
  }
  void Apply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
             const IEffectData* effectData) const override;
};

// Sets the damaged-equipment fraction of the entity's equipment and marks its stats dirty.
class DamagedItemEffectStrategy : public IEffectStrategy {
 public:
  bool ValidateCanApply(const EffectDefinition&, INetworkEntity&, const IEffectData*) const override {
    return true;
  }
  void Apply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
             const IEffectData* effectData) const override;
};

class EffectStrategyFactory {
 public:
  // One shared strategy per kind the client knows; null for every other kind.
  static const IEffectStrategy* GetEffectStrategy(EffectType effectType);
};

class EffectStrategy {
 public:
  // False for a kind without a strategy.
  static bool ValidateCanApply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
                               const IEffectData* effectData);
  // Nothing for a kind without a strategy.
  static void Apply(const EffectDefinition& effectDefinition, INetworkEntity& networkEntity,
                    const IEffectData* effectData);
};

}  // namespace varnhold
