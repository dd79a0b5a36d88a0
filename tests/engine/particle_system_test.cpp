/*
 * Emits a few particles at a time and reads their state back directly. Start colours come from one
 * colour, a blend of two, or a gradient read at the system's place in its cycle; the gradient is
 * also tested alone. The rest covers what is kept: the particle cap, the optional record of
 * emissions, and what stopping leaves behind, in a child system too.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/fx/particle_system.h"

namespace engine {
namespace {

TEST(ParticleSystemTest, ParticlesStartInTheColourOfTheirMode) {
  Engine e;
  ParticleSystem& one = e.CreateObject("One").AddComponent<ParticleSystem>();
  one.startColor = ParticleStartColor::One({1, 0, 0, 0.5f});
  one.Emit({}, 2);
  EXPECT_EQ(one.Particles().front().color, (Color{1, 0, 0, 0.5f}));

  // Between two colours: each particle somewhere on the line between them, not all at one end.
  ParticleSystem& two = e.CreateObject("Two").AddComponent<ParticleSystem>();
  two.startColor = ParticleStartColor::Between({0, 0, 0, 1}, {1, 1, 1, 0});
  two.Emit({}, 20);
  bool varied = false;
  for (const auto& p : two.Particles()) {
    EXPECT_GE(p.color.r, 0.f);
    EXPECT_LE(p.color.r, 1.f);
    // Red runs from 0 to 1 while alpha runs from 1 to 0, so one blend factor shared by all
    // channels gives a sum of 1; a separate factor per channel would not.
    EXPECT_FLOAT_EQ(p.color.r + p.color.a, 1.f);
    varied = varied || p.color.r != two.Particles().front().color.r;
  }
  EXPECT_TRUE(varied);

  // A gradient is read where in its cycle the system emits.
  ParticleSystem& ramp = e.CreateObject("Ramp").AddComponent<ParticleSystem>();
  Gradient g;
  g.colorKeys = {{{0, 0, 1}, 0}, {{1, 0, 0}, 1}};
  g.alphaKeys = {{1, 0}, {0, 1}};
  ramp.startColor = ParticleStartColor::Over(g);
  ramp.duration = 2;
  ramp.Play(false);
  ramp.Emit({}, 1);
  ramp.Advance(1);
  ramp.Emit({}, 1);
  EXPECT_EQ(ramp.Particles()[0].color, (Color{0, 0, 1, 1}));
  // One second into a duration of 2 is 0.5, halfway from blue to red and from alpha 1 to 0. The
  // first particle still has its colour from time 0.
  EXPECT_EQ(ramp.Particles()[1].color, (Color{0.5f, 0, 0.5f, 0.5f}));
}

// A running game emits without end: what was emitted is kept only where asked for.
TEST(ParticleSystemTest, EmissionsAreRecordedOnlyWhenAskedFor) {
  Engine e;
  auto& plain = e.CreateObject("plain").AddComponent<ParticleSystem>();
  plain.ringBufferMode = ParticleRingBufferMode::PauseUntilReplaced;
  plain.maxParticles = 4;
  plain.Emit({}, 50);
  EXPECT_EQ(plain.particleCount(), 4);
  EXPECT_TRUE(plain.Emitted().empty());
  auto& recorded = e.CreateObject("recorded").AddComponent<ParticleSystem>();
  recorded.recordEmitted = true;
  recorded.Emit({}, 3);
  EXPECT_EQ(recorded.Emitted().size(), 3u);
}

TEST(ParticleSystemTest, AGradientHoldsItsEndKeysAndIsWhiteWithoutKeys) {
  Gradient g;
  EXPECT_EQ(g.Evaluate(0.3f), Color::white());
  g.colorKeys = {{{0, 1, 0}, 0.25f}, {{0, 0, 1}, 0.75f}};
  EXPECT_EQ(g.Evaluate(0), (Color{0, 1, 0, 1}));
  EXPECT_EQ(g.Evaluate(1), (Color{0, 0, 1, 1}));
  // (0.5 - 0.25) / (0.75 - 0.25) is 0.5, halfway between the two keys; alpha is 1 as there are no
  // alpha keys.
  EXPECT_EQ(g.Evaluate(0.5f), (Color{0, 0.5f, 0.5f, 1}));
}

TEST(ParticleSystemTest, StopLetsParticlesPlayOutWhileStopAndClearEndsThemAtOnce) {
  Engine e;
  SceneObject& parent = e.CreateObject("Burst");
  ParticleSystem& outer = parent.AddComponent<ParticleSystem>();
  ParticleSystem& inner = e.CreateObject("Sparks", &parent).AddComponent<ParticleSystem>();
  outer.burstCount = inner.burstCount = 3;
  outer.Play();
  outer.Stop();
  EXPECT_FALSE(inner.isPlaying());
  // Play and Stop on the parent both reached the child: it emitted its burst of 3 and stopped
  // playing, yet keeps the particles.
  EXPECT_EQ(inner.particleCount(), 3);
  outer.Play();
  outer.StopAndClear();
  EXPECT_FALSE(outer.isPlaying());
  EXPECT_EQ(outer.particleCount(), 0);
  EXPECT_EQ(inner.particleCount(), 0);
}

}  // namespace
}  // namespace engine
