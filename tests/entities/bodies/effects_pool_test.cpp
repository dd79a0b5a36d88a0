/*
 * Checks that EffectsPool makes its particle copies ahead of time, hands them out and takes them
 * back once they have finished. Configure fills EffectData, the LoadPool routine turns the entries
 * into parked copies, and TakeFromPool or PlayEffect draws from them. Time passes by engine frames
 * alone, so the tests count frames to see when a load pauses and when a copy returns.
 */
#include "entities/bodies/effects_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/bodies/pool_fixture.h"

namespace varnhold {
namespace {

using PoolEffectType = EffectsPool::EffectType;

// A one-shot burst: 3 particles that live half a second, over a cycle of one second (60 frames).
std::shared_ptr<engine::PrefabAsset> Burst(const std::string& name) {
  return std::make_shared<engine::PrefabAsset>(
      name, [name](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& o = scene.CreateObject(name, parent);
        auto& particles = o.AddComponent<engine::ParticleSystem>();
        particles.loop = false;
        // The cycle, not the particle lifetime, decides how long a copy is out: about 60 frames
        // instead of 30.
        particles.duration = 1.0f;
        particles.startLifetime = 0.5f;
        particles.burstCount = 3;
        return o;
      });
}

class EffectsPoolTest : public PoolFixture {
 protected:
  EffectsPoolTest() : pool(e.CreateObject("Effects").AddComponent<EffectsPool>()) {}

  // Fills the configuration only; the copies are made by LoadPool, so call this before it.
  void Configure(std::vector<std::pair<PoolEffectType, int>> entries) {
    for (auto [type, amount] : entries) pool.EffectData.push_back({Burst("Fx"), type, amount});
  }

  EffectsPool& pool;
};

TEST_F(EffectsPoolTest, TheLoadPausesWhenTheRunningCountIsAMultipleOfTwenty) {
  struct Case {
    std::vector<int> amounts;
    int frames;  // frames the load waits
  };
  const std::vector<Case> cases = {
      {{5, 15, 10}, 1},  // running counts 5, 20, 30
      {{5, 5}, 0},
      {{20, 20}, 2},
      {{0}, 1},  // 0 is a multiple too
  };
  for (const Case& c : cases) {
    // A separate engine for each case keeps copies and running counts from carrying over.
    engine::Engine local;
    auto& fx = local.CreateObject("Effects").AddComponent<EffectsPool>();
    auto& host = local.CreateObject("Host").AddComponent<PoolHost>();
    int type = 0;
    int total = 0;
    for (int amount : c.amounts) {
      fx.EffectData.push_back({Burst("Fx"), static_cast<PoolEffectType>(type), amount});
      // Types lie 10 apart, so three amounts become types 0, 10 and 20. The first is LevelUp,
      // whose idle count is checked at the end.
      type += 10;
      total += amount;
    }
    auto handle = host.StartRoutine(fx.LoadPool());
    int frames = 0;
    // The first step of a routine runs inside StartRoutine, so a load that doesn't pause shows 0
    // frames, as with counts 5 and 10. Amounts 20 and 20 reach 20 and 40 and pause twice. The
    // bound of 10 ends a load that gets stuck.
    while (handle.IsRunning() && frames < 10) {
      local.Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "amounts " << c.amounts.size() << " first " << c.amounts[0];
    EXPECT_TRUE(fx.PoolInitialized);
    EXPECT_FLOAT_EQ(fx.Progress, 1.f);
    EXPECT_EQ(static_cast<int>(fx.IdleCount(PoolEffectType::LevelUp)), c.amounts[0]);
    (void)total;
  }
}

TEST_F(EffectsPoolTest, TheLoadMakesEveryCopyParkedBelowTheWorld) {
  Configure({{PoolEffectType::LevelUp, 2}, {PoolEffectType::QuestCompleted, 3}});
  RunToEnd(pool.LoadPool());
  EXPECT_EQ(pool.IdleCount(PoolEffectType::LevelUp), 2u);
  EXPECT_EQ(pool.IdleCount(PoolEffectType::QuestCompleted), 3u);
  engine::ParticleSystem* copy = pool.TakeFromPool(PoolEffectType::QuestCompleted);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), (engine::Vector3{0, -200, 0}));
  EXPECT_EQ(copy->object().parent(), &pool.object());
  EXPECT_EQ(pool.OutOfPoolCount(), 1);
}

TEST_F(EffectsPoolTest, OverlappingPlaysMakeMoreCopiesThatStay) {
  Configure({{PoolEffectType::LevelUp, 1}});
  RunToEnd(pool.LoadPool());
  for (int i = 0; i < 3; ++i) pool.PlayEffect({static_cast<float>(i), 0, 0}, PoolEffectType::LevelUp);
  // One copy was pooled, so the second and third play each had to make another while the earlier
  // ones were still out.
  EXPECT_EQ(pool.HandedOutCount(PoolEffectType::LevelUp), 3u);
  EXPECT_EQ(pool.IdleCount(PoolEffectType::LevelUp), 0u);
  ASSERT_TRUE(e.RunUntil([&] { return pool.OutOfPoolCount() == 0; }, 200));
  EXPECT_EQ(pool.IdleCount(PoolEffectType::LevelUp), 3u);

  // Afterwards three plays create nothing.
  std::vector<engine::ParticleSystem*> again;
  for (int i = 0; i < 3; ++i) again.push_back(pool.TakeFromPool(PoolEffectType::LevelUp));
  EXPECT_EQ(pool.HandedOutCount(PoolEffectType::LevelUp), 3u);
  // Three children after three more takes show that the earlier copies were reused.
  EXPECT_EQ(pool.object().childCount(), 3);
}

TEST_F(EffectsPoolTest, ACopyStillPlayingIsNotTakenBack) {
  Configure({{PoolEffectType::LevelUp, 1}});
  RunToEnd(pool.LoadPool());
  pool.PlayEffect({4, 1, 4}, PoolEffectType::LevelUp);
  engine::ParticleSystem* copy = nullptr;
  // The pool owns a single copy here, so the last child found is the one playing.
  for (auto* child : pool.object().children()) copy = child->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), (engine::Vector3{4, 1, 4}));
  int frames = 0;
  while (copy->isPlaying()) {
    // Checked before each step, so a copy taken back while it still plays fails here.
    EXPECT_EQ(pool.HandedOutCount(PoolEffectType::LevelUp), 1u);
    e.Frame();
    ASSERT_LT(++frames, 200);
  }
  // The frame in which the particles ended also took the copy back, and it stays where it played.
  EXPECT_EQ(pool.HandedOutCount(PoolEffectType::LevelUp), 0u);
  EXPECT_EQ(pool.IdleCount(PoolEffectType::LevelUp), 1u);
  EXPECT_EQ(copy->transform().position(), (engine::Vector3{4, 1, 4}));
  EXPECT_GE(frames, 60);
}

TEST_F(EffectsPoolTest, AnUnconfiguredTypeIsLoggedAndPlaysNothing) {
  Configure({{PoolEffectType::LevelUp, 1}});
  RunToEnd(pool.LoadPool());
  EXPECT_EQ(pool.TakeFromPool(PoolEffectType::QuestCompleted), nullptr);
  pool.PlayEffect({}, PoolEffectType::QuestCompleted);
  EXPECT_EQ(pool.OutOfPoolCount(), 0);
  EXPECT_EQ(pool.object().childCount(), 1);
  // One error comes from the direct take and one from PlayEffect, which gets no copy either and
  // carries on without playing.
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[0].find("effect type 10"), std::string::npos);
}

}  // namespace
}  // namespace varnhold
