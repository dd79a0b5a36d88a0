/*
 * Feeds server health and respawn packets to a HealthController and checks the health it stores,
 * the events it announces and what happens to the character's body. Attach has to come first, as
 * it adds the controller, subscribes the log and activates the controllers; Receive then pushes a
 * packet through the entity's packet observer. Health and state events land as strings in one log,
 * in the order they were sent. A character with a body also changes state, dissolves and is placed
 * on respawn, while one without a body stores and announces health and nothing more.
 */
#include "entities/characters/health_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_data.h"
#include "engine/platform/platform.h"
#include "entities/characters/character_world.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {
namespace {

class HealthTest : public CharacterWorld {
 protected:
  // Activates the entity with a health controller and records its health and state events.
  HealthController& Attach(TestCharacter& entity, std::int32_t health, std::int32_t maxHealth = 0) {
    // The entity keeps the controller alive, so the returned reference must not outlive the
    // entity. Subscribing before ActivateControllers means that events sent during activation
    // would be logged as well.
    auto* controller = entity.AddController(std::make_shared<HealthController>(health, maxHealth));
    entity.EventInstanceObserver()->Subscribe(
        EventType::HealthModified, [this](const std::shared_ptr<IEventData>& d) {
          auto h = std::dynamic_pointer_cast<HealthModifiedEventData>(d);
          log.push_back("health " + std::to_string(h->PreviousHealth) + ">" + std::to_string(h->Health));
        });
    entity.EventInstanceObserver()->Subscribe(
        EventType::CharacterStateUpdated, [this](const std::shared_ptr<IEventData>& d) {
          auto s = std::dynamic_pointer_cast<CharacterStateUpdatedEventData>(d);
          log.push_back("state " + EnumName(s->PreviousState) + ">" + EnumName(s->CharacterState));
        });
    entity.ActivateControllers();
    return *controller;
  }

  // The handlers run inside Invoke, so a test can check stored values and the log right after this
  // call, without stepping a frame.
  static void Receive(TestCharacter& entity, std::shared_ptr<ServerPacket> packet) {
    entity.PacketInstanceObserver()->Invoke(packet);
  }
  static std::shared_ptr<ServerHealthEntityPacket> HealthPacket(std::int32_t health, std::int32_t previous) {
    auto p = std::make_shared<ServerHealthEntityPacket>();
    p->Health = health;
    p->PreviousHealth = previous;
    return p;
  }
  // Carries neither a previous health nor a maximum, so the controller has to take the old value
  // from what it stored.
  static std::shared_ptr<ServerRespawnEntityPacket> Respawn(std::int32_t health, TilePosition tile) {
    auto p = std::make_shared<ServerRespawnEntityPacket>();
    p->Health = health;
    p->SpawnPosition = tile;
    return p;
  }
  static int Yaw(const Character& c) {
    const float y = c.actions->ActiveTransform()->rotation().eulerAngles().y;
    // Rounding absorbs the small error of reading an angle back from a rotation; the remainder
    // turns a rounded 360 into 0.
    return static_cast<int>(std::lround(y)) % 360;
  }

  std::vector<std::string> log;
};

// The stored value is what the controller starts with; health and previous come from the packet.
// The state is compared for rows with a body alone.
struct HealthCase {
  std::string name;
  bool withBody;
  std::int32_t stored, health, previous;
  std::vector<std::string> log;
  CharacterState state;
};

class HealthMessages : public HealthTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthMessages, StoreAndAnnounceTheServersValuesAndDieAtZeroOrBelow) {
  const HealthCase& t = GetParam();
  Character c;
  TestCharacter bodiless;
  TestCharacter* entity = &bodiless;
  if (t.withBody) {
    c = MakeCharacter();
    entity = c.entity.get();
  } else {
    bodiless.Activate();
  }
  HealthController& health = Attach(*entity, t.stored);
  Receive(*entity, HealthPacket(t.health, t.previous));
  EXPECT_EQ(health.Health, t.health);
  EXPECT_EQ(log, t.log);
  if (t.withBody) {
    EXPECT_EQ(c.actions->State, t.state);
  }
}

// StaleHeal starts at 20 but receives 50 to 60, and the event says 50>60: the previous value is
// the server's, not the stored one. Overkill keeps -12 without raising it to zero. BodilessDeath
// expects no state event, as there is no body to change state.
INSTANTIATE_TEST_SUITE_P(
    Cases, HealthMessages,
    ::testing::Values(
        HealthCase{"Death", true, 35, 0, 35, {"health 35>0", "state Idle>Dead"}, CharacterState::Dead},
        HealthCase{"Overkill", true, 10, -12, 10, {"health 10>-12", "state Idle>Dead"}, CharacterState::Dead},
        HealthCase{"StaleHeal", true, 20, 60, 50, {"health 50>60"}, CharacterState::Idle},
        HealthCase{"BodilessDeath", false, 35, 0, 35, {"health 35>0"}, CharacterState::Idle}),
    [](const auto& info) { return info.param.name; });

TEST_F(HealthTest, DeathDissolvesTheBodyAfterTwoSeconds) {
  Character c = MakeCharacter();
  Attach(*c.entity, 35);
  Receive(*c.entity, HealthPacket(0, 35));
  // At 60 steps a second, 114 steps are 1.9 seconds and the next 12 make 2.1, so the two checks
  // lie on either side of the two second delay.
  Step(114);  // 1.9 seconds
  EXPECT_FALSE(c.dissolve->dissolved);
  Step(12);
  EXPECT_TRUE(c.dissolve->dissolved);
}

TEST_F(HealthTest, RespawnAnnouncesTheStoredHealthReturnsToIdleAndPlacesTheCharacter) {
  Character c = MakeCharacter();
  HealthController& health = Attach(*c.entity, 35);
  Receive(*c.entity, HealthPacket(0, 35));
  // Drops the entries of the death, so the respawn's entries come first. Its event then starts
  // from 0, the health stored by the death packet.
  log.clear();
  Receive(*c.entity, Respawn(80, {12, 9}));
  EXPECT_EQ(health.Health, 80);
  EXPECT_EQ(health.MaxHealth, 0);
  // The teleport's own stop may follow: only the first two are the respawn's.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2),
            (std::vector<std::string>{"health 0>80", "state Dead>Idle"}));
  EXPECT_EQ(c.actions->State, CharacterState::Idle);
  EXPECT_EQ(c.actions->Position(), (TilePosition{12, 9}));
}

// Two generators with the same seed stay in step as long as each respawn draws exactly one number
// from the same range. An extra or missing draw would shift every later yaw, so the first mismatch
// ends the test.
TEST_F(HealthTest, RespawnYawIsTheSeededDrawBelow359) {
  Character c = MakeCharacter();
  Attach(*c.entity, 50);
  // Seeded after the set-up, so numbers drawn while making the character cannot shift the
  // sequence.
  e.platform().SeedRandom(46);
  engine::Platform reference{engine::DeviceProfile{}};
  reference.SeedRandom(46);
  for (int i = 0; i < 200; ++i) {
    Receive(*c.entity, Respawn(50, {12, 9}));
    const int expected = reference.RandomRange(0, HealthController::RespawnYawBound);
    ASSERT_GE(expected, 0);
    ASSERT_LE(expected, 358);
    ASSERT_EQ(Yaw(c), expected) << "draw " << i;
  }
}

// The maximum of 120 given at the start is unchanged, and the spawn tile has no effect without a
// body. No state event follows the health event.
TEST_F(HealthTest, RespawnWithoutABodyOnlyStoresAndAnnouncesTheHealth) {
  TestCharacter bodiless;
  bodiless.Activate();
  HealthController& health = Attach(bodiless, 0, 120);
  Receive(bodiless, Respawn(120, {3, 3}));
  EXPECT_EQ(health.Health, 120);
  EXPECT_EQ(health.MaxHealth, 120);
  EXPECT_EQ(log, std::vector<std::string>{"health 0>120"});
}

}  // namespace
}  // namespace varnhold
