#pragma once

#include "engine/fx/particle_system.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "shared/items/item_types.h"

namespace varnhold {

// How an opened pack of one rarity, and each reward of that rarity, is shown.
struct RewardViewData {
  ItemRarity Rarity = ItemRarity::Common;
  engine::Ref<engine::ParticleSystem> Sparks;     // on the pack while it shakes
  engine::Ref<engine::ParticleSystem> Explosion;  // when the pack bursts
  engine::Ref<engine::ParticleSystem> Reveal;     // on a revealed reward
  float TotalShakeTime = 1.5f;                    // the three shakes together
  float PauseAfterShakeTime = 0.5f;
  float PauseBetweenRevealsTime = 0.3f;
};

// The colours of the mount preview's effects for a mount of one rarity.
struct MountParticleSystemColorData {
  ItemRarity Rarity = ItemRarity::Common;
  engine::Color DarkColor, LightColor, VeryLightColor, RandomColorOne, RandomColorTwo;
  engine::Gradient TrailGradient;
};

}  // namespace varnhold
