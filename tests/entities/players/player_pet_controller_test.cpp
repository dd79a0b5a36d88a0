/*
 * Steps a pet controller by hand, 0.1 at a time, and compares where the pet ends up with places
 * worked out separately from the player's body. The fixture supplies a body with a head anchor and
 * a pet whose fader just writes to a log. Two kinds of outcome are read back: position and
 * rotation after a step, and the fade log after a change of target or a state event. A target has
 * to be set before stepping or sending states, since following and listening both begin there.
 */
#include "entities/players/player_pet_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/body_mesh_slot_location.h"
#include "core/events/entity_event_data.h"
#include "core/events/entity_event_system.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/character_body_parts.h"
#include "entities/players/player_world.h"

namespace varnhold {
namespace {

using Log = std::vector<std::string>;

class PetFade : public engine::Component, public IDissolve {
 public:
  // Only the exact colour r 0, g 1, b 1 is logged as cyan; another colour, or none, gives plain
  // "out" and fails the comparison. The callback is dropped and never called.
  void DissolveMesh(Callback, std::optional<engine::Color> color, float) override {
    log.push_back(color && color->r == 0 && color->g == 1 && color->b == 1 ? "out cyan" : "out");
  }
  void ReMaterialize(Callback, std::optional<engine::Color>, float) override { log.push_back("in"); }
  void Hide() override {}
  void Show() override {}
  bool IsDissolved() const override { return false; }
  void ResetSetup() override {}
  Log log;
};

class Saddle : public engine::Component, public IMountController {
 public:
  engine::Transform& MountTransform() override { return transform(); }
  void SetMoveVector(engine::Vector3, engine::Vector3, float) override {}
};

constexpr float kHead = 1.7f;
constexpr float kStep = 0.1f;

class PetTest : public PlayerWorld {
 protected:
  PetTest() {
    player = MakeLocal();
    engine::SceneObject& head = world.Engine().CreateObject("HairPoint", player.body);
    // The anchor height is the same kHead that Place adds, so the two must change together.
    head.transform().SetLocalPosition({0, kHead, 0});
    head.AddComponent<BodyMeshSlotLocation>().BodyLocation = BodyPartLocation::Hair;
    player.body->AddComponent<PlayerSlots>();
    player.body->transform().SetPosition({10, 0, 10});
    engine::SceneObject& o = world.Engine().CreateObject("Pet");
    fade = &o.AddComponent<PetFade>();
    pet = &o.AddComponent<PlayerPetController>();
    pet->SetEnabled(false);  // stepped by hand, on the test's frame clock
    pet->TargetOffset = {0.5f, 0, 0.2f};
    pet->FollowOffset = {0.8f, 0, -0.5f};
  }

  // Offsets run along the followed object's own right and forward, with the head height added
  // along world up; offsets.y is not used. For an unrotated body at (10, 0, 10), TargetOffset
  // gives (10.5, 1.7, 10.2).
  engine::Vector3 Place(engine::Vector3 offsets, const engine::Transform& followed) const {
    return followed.position() + followed.right() * offsets.x + engine::Vector3{0, kHead, 0} +
           followed.forward() * offsets.z;
  }
  engine::Vector3 PetAt() const { return pet->transform().position(); }
  void State(CharacterState state) {
    auto data = std::make_shared<CharacterStateUpdatedEventData>();
    data->CharacterState = state;
    EntityEventSystem::SendEvent(EventType::CharacterStateUpdated, player.entity.get(), data);
  }

  Player player;
  PetFade* fade = nullptr;
  PlayerPetController* pet = nullptr;
};

TEST_F(PetTest, TheFollowStepSnapsFollowsDriftsAndRests) {
  engine::Transform& body = player.body->transform();
  pet->SetFollowTarget(player.entity.get());
  EXPECT_EQ(fade->log, (Log{"in"}));
  EXPECT_TRUE(engine::Approximately(PetAt(), Place(pet->TargetOffset, body), 1e-4f));
  pet->SetFollowTarget(player.entity.get());
  EXPECT_EQ(fade->log, (Log{"in"}));  // the same player: no second fade-in

  // Walking: toward the follow place at the player's speed, facing the way it moves.
  player.actions->CurrentMoveSpeed = 3;
  const engine::Vector3 before = PetAt();
  // The body moves 0.2, so this step counts as walking, and the pet covers 3 * 0.1 = 0.3 of the
  // way to the follow place.
  body.SetPosition(body.position() + engine::Vector3{0, 0, 0.2f});
  pet->FollowStep(kStep);
  const engine::Vector3 walked = engine::Vector3::Lerp(before, Place(pet->FollowOffset, body), 3 * kStep);
  EXPECT_TRUE(engine::Approximately(PetAt(), walked, 1e-4f));
  EXPECT_TRUE(engine::Approximately(pet->TargetPosition(), Place(pet->FollowOffset, body), 1e-4f));

  // Standing: drifting to the standing place at SmallSpeed.
  pet->FollowStep(kStep);
  const engine::Vector3 drifted = engine::Vector3::Lerp(walked, Place(pet->TargetOffset, body), pet->SmallSpeed * kStep);
  EXPECT_TRUE(engine::Approximately(PetAt(), drifted, 1e-4f));
  // The bound below is on a squared distance, so 0.01 means within 0.1. A lerp step covers just a
  // share of what remains, which is why near is asked for and not exact.
  for (int frame = 0; frame < 60; ++frame) pet->FollowStep(kStep);
  EXPECT_LT((PetAt() - Place(pet->TargetOffset, body)).sqrMagnitude(), 0.01f);

  // Arrived and still: no work at all, the facing left as it is.
  const engine::Quaternion odd = engine::Quaternion::Euler(0, 45, 0);
  // Turned away on purpose: a step that still wrote the facing would undo the 45 degrees.
  pet->transform().SetRotation(odd);
  const engine::Vector3 rested = PetAt();
  pet->FollowStep(kStep);
  EXPECT_EQ(PetAt(), rested);
  EXPECT_EQ(pet->transform().rotation(), odd);

  // A jump beyond MinMoveDistance: straight to the standing place, facing the player's way.
  body.SetPosition({30, 0, 12});
  pet->FollowStep(kStep);
  EXPECT_TRUE(engine::Approximately(PetAt(), Place(pet->TargetOffset, body), 1e-4f));
  // The pet still carried the 45 degrees set above, so this shows that the snap sets the rotation
  // too.
  EXPECT_TRUE(engine::Approximately(pet->transform().forward(), body.forward(), 1e-4f));
}

TEST_F(PetTest, MountingMovesThePetToTheMountAtTheRidersHeadHeight) {
  pet->SetFollowTarget(player.entity.get());
  engine::SceneObject& mountObject = world.Engine().CreateObject("Mount");
  mountObject.transform().SetPosition({10.3f, 0, 10});
  player.actions->MountController = &mountObject.AddComponent<Saddle>();
  player.body->transform().SetPosition({10.3f, 0.5f, 10});  // seated higher
  // The body has moved 0.3 since it was last followed, so the first step counts as walking. The
  // second finds it still, and the target uses TargetOffset: x is 10.3 + 0.5 = 10.8 and y is 0.5 +
  // 1.7 = 2.2.
  pet->FollowStep(kStep);
  pet->FollowStep(kStep);
  const engine::Vector3 target = pet->TargetPosition();
  EXPECT_NEAR(target.y, 0.5f + kHead, 1e-4f);
  EXPECT_NEAR(target.x, 10.3f + pet->TargetOffset.x, 1e-4f);
}

// Five states give three entries: the first Walk finds no death to undo, each Dead fades out
// again, Idle is the first living state after it and fades in, and the last Walk adds nothing.
TEST_F(PetTest, ThePetFadesWithItsPlayersDeathAndReturn) {
  pet->SetFollowTarget(player.entity.get());
  fade->log.clear();
  State(CharacterState::Walk);
  State(CharacterState::Dead);
  State(CharacterState::Dead);
  State(CharacterState::Idle);
  State(CharacterState::Walk);
  EXPECT_EQ(fade->log, (Log{"out cyan", "out cyan", "in"}));
  // Letting go adds a fourth entry, so the later count of 4 means that the last Dead added none.
  pet->SetFollowTarget(nullptr);
  EXPECT_EQ(fade->log.back(), "out cyan");
  EXPECT_FALSE(pet->IsFollowing());
  State(CharacterState::Dead);  // let go: no longer listening
  EXPECT_EQ(fade->log.size(), 4u);
}

TEST_F(PetTest, APlayerWhoseBodyGoesLeavesThePetIdle) {
  pet->SetFollowTarget(player.entity.get());
  player.entity->SetBody(nullptr);
  pet->FollowStep(kStep);
  EXPECT_FALSE(pet->IsFollowing());
  // Whatever the release logged is dropped, so an entry found below could come only from the Dead
  // event.
  fade->log.clear();
  State(CharacterState::Dead);
  EXPECT_TRUE(fade->log.empty());
  // Without a body a new target waits for one.
  pet->SetFollowTarget(player.entity.get());
  EXPECT_FALSE(pet->IsFollowing());
}

}  // namespace
}  // namespace varnhold
