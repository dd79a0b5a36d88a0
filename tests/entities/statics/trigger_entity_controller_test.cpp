/*
 * Checks when a trigger zone reports the local player to the server. SetUpTriggers builds the
 * definitions and signs in, a spawn gives the zone a body, and StandAt puts the player's body at
 * an offset from it and lets physics run, which is what makes the zone react. The outcome is read
 * from the activation packets and the log lines, both counted over the whole test. The table
 * covers layer, distance, quest state and a repeat visit; the other tests cover a reused pooled
 * body and bodies that cannot work as a trigger.
 */
#include "entities/statics/trigger_entity_controller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/services/network_entity_component.h"
#include "entities/playable_world.h"
#include "entities/statics/quest_trigger_state.h"
#include "shared/packets/client/character_packets.h"

namespace varnhold {
namespace {

constexpr std::int32_t kTriggerObject = 2300, kSecondTriggerObject = 2301, kNotATrigger = 2302,
                         kSphereless = 2303;
constexpr const char* kSpherelessBody = "SpherelessTriggerBody";
constexpr TilePosition kTriggerTile{20, 5};

// The quests' answer for the zone's quest, as the test sets it.
class FakeQuestTriggers : public engine::Component, public IQuestTriggerState {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IQuestTriggerState), engine::Ref<engine::Component>(this));
  }
  // Gives the same answer for any quest and notes each question as id/name; the list is mutable
  // because the interface method is const.
  bool IsQuestTriggerActive(const std::string& questId, const std::string& triggerName) const override {
    asked.push_back(questId + "/" + triggerName);
    return active;
  }
  bool active = false;
  mutable std::vector<std::string> asked;
};

std::shared_ptr<StaticObject> TriggerObject(std::int32_t id, const char* name, TriggerType type) {
  auto object = Definitions::Make<TriggerStaticObject>(id, BodyTemplates::TriggerBody, 1);
  object->StaticObjectData().Type = StaticObjectType::Trigger;
  object->StaticObjectData().Name = name;
  // The case offsets are measured against this reach: {1, 0, 1} lies about 1.41 away and is
  // inside, while {2.5, 0, 2.5} lies about 3.54 away and is outside, though each axis alone is
  // below 3.
  object->StaticObjectData().InteractDistance = 3;
  object->TriggerStaticObjectData.Type = type;
  object->TriggerStaticObjectData.QuestId = "quest.ford";
  return object;
}

// Where the local player's body stands against the zone's centre, and what the zone makes of it.
struct TriggerCase {
  const char* name;
  TriggerType type;
  bool questActive;
  // The local player's body offset from the zone's centre, in world units.
  engine::Vector3 offset;
  // The zone's body moved off the local player's layer.
  bool otherLayer;
  // The player walks out and in again after the first visit.
  bool comesBack;
  int messages;
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

const TriggerCase kTriggerCases[] = {
    {"NormalFiresOnce", TriggerType::Normal, false, {1, 0, 1}, false, false, 1},
    {"AlreadyFiredStaysQuiet", TriggerType::Normal, false, {1, 0, 0}, false, true, 1},
    {"OtherLayer", TriggerType::Normal, false, {1, 0, 0}, true, false, 0},
    // Within the sphere's bounds (3 + the body's own half size) but 3.5 from the centre.
    {"InsideBoundsOutsideRadius", TriggerType::Normal, false, {2.5f, 0, 2.5f}, false, false, 0},
    {"InactiveQuest", TriggerType::Quest, false, {1, 0, 0}, false, false, 0},
    {"ActiveQuest", TriggerType::Quest, true, {0, 0, 1}, false, false, 1},
};

class TriggerZones : public PlayableWorld, public ::testing::WithParamInterface<TriggerCase> {
 protected:
  // One placement per body template, so that the pool keeps one body of each and hands it out again.
  void SetUpTriggers(TriggerType type) {
    quests = &world.Common().AddComponent<FakeQuestTriggers>();
    // A body with the trigger's controller but no sphere, for the case where the zone has nothing
    // to detect the player with.
    world.Engine().assets().RegisterPrefab(
        kSpherelessBody, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& body = scene.CreateObject("Sphereless", parent);
          body.AddComponent<NetworkEntityComponent>();
          body.AddComponent<TriggerEntityController>();
          return body;
        });
    staticList.push_back(TriggerObject(kTriggerObject, "Ford", type));
    staticList.push_back(TriggerObject(kSecondTriggerObject, "Second Ford", TriggerType::Normal));
    // A definition of another kind on the trigger's body, so the controller finds data it cannot
    // use.
    auto wrong = Definitions::Make<BenefitStaticObject>(kNotATrigger, BodyTemplates::TriggerBody, 1);
    wrong->StaticObjectData().Name = "Well";
    staticList.push_back(wrong);
    auto sphereless = std::dynamic_pointer_cast<TriggerStaticObject>(TriggerObject(kSphereless, "Bare", type));
    sphereless->TemplatePath = kSpherelessBody;
    staticList.push_back(sphereless);
    for (std::int32_t id : {kTriggerObject, kSphereless})
      placed->Place(kMap, EntityType::StaticEntity, id, kTriggerTile);
    SignIn();
  }

  engine::SceneObject* BodyOf(const Guid& id) const {
    StaticEntity* entity = dynamic_cast<StaticEntity*>(statics->GetEntity(id));
    return entity ? entity->Body() : nullptr;
  }

  // The local body put at an offset from the zone's body; a few physics steps follow.
  void StandAt(const engine::SceneObject& zone, engine::Vector3 offset) {
    // Sets the position directly instead of walking, so distances are exact and a jump to 30
    // counts as leaving.
    local->Body()->transform().SetPosition(zone.transform().position() + offset);
    world.Pump(5);
  }

  std::vector<Guid> Activated() const {
    std::vector<Guid> out;
    for (const auto& m : SentOf<ClientTriggerActivatedPacket>()) out.push_back(m->TriggerInstanceGuid);
    return out;
  }

  // Matches the whole message, so lines for "Ford" and "Second Ford" are counted apart.
  int LogLines(const std::string& text) {
    int n = 0;
    for (const auto& entry : world.Engine().log().Entries()) n += entry.message == text;
    return n;
  }

  // Two frames follow so that the entity is gone and the body back in the pool before the next
  // spawn.
  void Despawn(const Guid& id) {
    auto destroy = std::make_shared<ServerDestroyEntityPacket>();
    destroy->ServerInstanceId = id;
    world.Server().Send(destroy);
    world.Pump(2);
  }

  FakeQuestTriggers* quests = nullptr;
};

TEST_P(TriggerZones, TheLocalPlayerInsideTheSphereFiresAnActiveTriggerOnce) {
  const TriggerCase& c = GetParam();
  SetUpTriggers(c.type);
  // Set before the spawn, so the answer is in place whenever the zone asks.
  quests->active = c.questActive;
  const Guid zoneId = SpawnStatic(kTriggerObject, kTriggerTile);
  world.Pump(2);
  engine::SceneObject* zone = BodyOf(zoneId);
  ASSERT_NE(zone, nullptr);
  if (c.otherLayer) zone->layer = local->Body()->layer + 1;

  StandAt(*zone, c.offset);
  if (c.comesBack) {
    StandAt(*zone, {30, 0, 0});
    StandAt(*zone, c.offset);
  }
  // The messages field doubles as the vector's length: 0 gives an empty list, 1 a list with just
  // this zone's id.
  EXPECT_EQ(Activated(), std::vector<Guid>(c.messages, zoneId)) << c.name;
  EXPECT_EQ(LogLines("Entered trigger zone: Ford"), c.messages) << c.name;
  if (c.type == TriggerType::Quest && !c.otherLayer) {
    ASSERT_FALSE(quests->asked.empty());
    // The question carries the definition's quest id and name, and is expected even when the
    // answer is no.
    EXPECT_EQ(quests->asked.front(), "quest.ford/Ford");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerZones, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TriggerZoneTest = TriggerZones;

TEST_F(TriggerZoneTest, APooledBodyReusedForAnotherTriggerFiresForItAgain) {
  SetUpTriggers(TriggerType::Normal);
  const Guid first = SpawnStatic(kTriggerObject, kTriggerTile);
  world.Pump(2);
  engine::SceneObject* body = BodyOf(first);
  ASSERT_NE(body, nullptr);
  StandAt(*body, {0, 0, 1});
  // Steps out before the despawn, so that standing there later is a new entry for the second
  // trigger.
  StandAt(*body, {30, 0, 0});
  Despawn(first);

  const Guid second = SpawnStatic(kSecondTriggerObject, kTriggerTile);
  world.Pump(2);
  // Without the same body, the test would not show that a trigger which has fired can fire again
  // once its body is reused.
  ASSERT_EQ(BodyOf(second), body) << "the pool hands the same body out again";
  StandAt(*body, {0, 0, 1});
  EXPECT_EQ(Activated(), (std::vector<Guid>{first, second}));
  EXPECT_EQ(LogLines("Entered trigger zone: Second Ford"), 1);
}

TEST_F(TriggerZoneTest, ATriggerBodyShowingAnotherKindOrWithoutItsSphereNeverFiresAndSaysSoOnce) {
  SetUpTriggers(TriggerType::Normal);
  // Counts errors only, by a part of the text, so the two causes may word the rest differently.
  auto complaints = [&] {
    int n = 0;
    for (const auto& entry : world.Engine().log().Entries())
      n += entry.type == engine::LogType::Error && entry.message.find("cannot fire") != std::string::npos;
    return n;
  };
  const Guid well = SpawnStatic(kNotATrigger, kTriggerTile);
  world.Pump(2);
  engine::SceneObject* wellBody = BodyOf(well);
  ASSERT_NE(wellBody, nullptr);
  StandAt(*wellBody, {0, 0, 1});
  StandAt(*wellBody, {30, 0, 0});
  // In, out and in again: a second visit must not add a second complaint.
  StandAt(*wellBody, {0, 0, 1});
  EXPECT_TRUE(Activated().empty());
  EXPECT_EQ(complaints(), 1);

  Despawn(well);

  // A body without a sphere.
  const Guid bare = SpawnStatic(kSphereless, kTriggerTile);
  world.Pump(2);
  engine::SceneObject* body = BodyOf(bare);
  ASSERT_NE(body, nullptr);
  StandAt(*body, {0, 0, 0});
  EXPECT_TRUE(Activated().empty());
  // One for the well and one for this body, as the count runs over the whole log.
  EXPECT_EQ(complaints(), 2);
}

}  // namespace
}  // namespace varnhold
