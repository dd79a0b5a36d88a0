/*
 * Presses work and hire buttons on a worked object in a playable world and checks where the walk
 * stops and what follows it, then checks the text and visibility of the object's name plate.
 * SetUpObject has to run first in a test: it places the definition, signs the player in, spawns
 * the object and leaves its id in objectId, which the later expectations compare with. The
 * equipped tool and the hire dialog are fakes, so a case decides the weapon type and range and can
 * read back which ids were offered for hire. The case table drives the walking test, while the two
 * plate tests build their own object.
 */
#include "entities/statics/work_entity_controllers.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "entities/characters/attack_range.h"
#include "entities/playable_world.h"
#include "entities/players/skills_controller.h"
#include "entities/players/stats_inputs.h"
#include "shared/combat/experience.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {
namespace {

// The local player's main-hand item as the work checks read it.
class FakeTool : public Controller, public IEquipmentForStats, public IInteractRangeSource {
 public:
  FakeTool(WeaponTypes type, std::int32_t range) : type(type), range(range) {}
  void Activate() override {}
  void Deactivate() override {}
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquipmentValidForStats() const override { return {}; }
  // The argument is ignored, so asking for either hand gives the same weapon type.
  WeaponTypes GetEquippedWeaponType(bool) const override { return type; }
  float DamagedEquipmentEffectPercentage() const override { return 0; }
  void ValidateEquippedItems() override {}
  std::int32_t InteractRange() const override { return range; }
  WeaponTypes type;
  std::int32_t range;
};

// Makes itself the IHireWorkerDialog singleton when it awakes, so code that looks the dialog up
// reaches this recorder. The ids are kept in call order and nothing removes them, so a second,
// unwanted call would show up too.
class RecordingHireDialog : public engine::Component, public IHireWorkerDialog {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IHireWorkerDialog), engine::Ref<engine::Component>(this));
  }
  void ShowHireDialog(const Guid& serverGuid) override { hired.push_back(serverGuid); }
  std::vector<Guid> hired;
};

constexpr std::int32_t kWorkObject = 2200;
constexpr TilePosition kWorkObjectTile{20, 5};

// Builds a skill requirement: Skill(SkillType::Woodcutting, 5) is what the plate test later reads
// as "[Woodcutting: 5]".
StatValue Skill(SkillType skill, std::int32_t level) {
  StatValue v;
  v.IsSkill = true;
  v.SkillType = skill;
  v.Value = level;
  return v;
}

ItemWorkDefinition Needs(StatValue requirement) {
  ItemWorkDefinition item;
  item.Requirement = requirement;
  return item;
}

// A worked object, the player's tool, the button, and where the walk stops (half tiles from the object;
// none when nothing happens) with what follows: the work message, or the hire dialog.
struct WorkCase {
  const char* name;
  // A factory instead of a finished object, so a case builds its own definition when it runs and
  // cannot see changes made by another case.
  std::function<std::shared_ptr<StaticObject>()> definition;
  // Without a value no FakeTool is added to the player at all, and toolRange is not read.
  std::optional<WeaponTypes> tool;
  std::int32_t toolRange;
  ActionTypes button;
  std::optional<std::int32_t> stopsWithin;
  // Chooses between the two outcomes of an accepted check; it has no effect when stopsWithin is
  // empty.
  bool hires;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

// The level becomes the skill requirement of the only item, so Tree(1) and Tree(5) differ in
// nothing but the skill the player needs.
std::shared_ptr<StaticObject> Tree(std::int32_t level, std::int32_t interactDistance = 4) {
  auto tree = Definitions::Make<WorkStaticObject>(kWorkObject, BodyTemplates::TreeBody, 1);
  tree->StaticObjectData().InteractDistance = interactDistance;
  tree->StaticObjectData().Name = "Ash";
  tree->WorkStaticObjectData.RequiredEquippedWeaponType = WeaponTypes::Axe;
  tree->WorkStaticObjectData.Items = {Needs(Skill(SkillType::Woodcutting, level))};
  return tree;
}

std::shared_ptr<StaticObject> FishingSpot() {
  auto spot = Definitions::Make<WorkStaticObject>(kWorkObject, BodyTemplates::FishingSpotBody, 1);
  spot->StaticObjectData().InteractDistance = 6;
  spot->WorkStaticObjectData.RequiredEquippedWeaponType = WeaponTypes::FishingRod;
  spot->WorkStaticObjectData.Items = {Needs(Skill(SkillType::Fishing, 1))};
  return spot;
}

// Gives the seam a single level, so a stage other than firstLevelStage has no level of its own.
// SetUpObject spawns seams at ResourceStage::Low: a seam made with Depleted therefore misses and
// tests the fallback, while one made with Low matches directly.
std::shared_ptr<StaticObject> Seam(ResourceStage firstLevelStage, std::int32_t level) {
  auto seam = Definitions::Make<DepletableStaticObject>(kWorkObject, BodyTemplates::OreSeamBody, 1);
  seam->StaticObjectData().InteractDistance = 4;
  seam->StaticObjectData().Name = "Seam";
  ResourceLevel resourceLevel;
  resourceLevel.ResourceStage = firstLevelStage;
  resourceLevel.RewardItems = {Needs(Skill(SkillType::Geology, level))};
  seam->DepletableStaticObjectData.ResourceLevels = {resourceLevel};
  return seam;
}

// An empty stopsWithin marks a refusal. In the rows worked out below, the walk stops 2 short of
// the computed reach: 6 gives 4, 4 gives 2, 8 gives 6 and 10 gives 8. A change to the reach or to
// that margin has to be carried into these numbers.
const WorkCase kWork[] = {
    // 4 + the axe's 2 = 6, so the walk stops at 4.
    {"ToolInHand", [] { return Tree(1); }, WeaponTypes::Axe, 2, ActionTypes::Woodcutting, 4, false},
    {"WrongTool", [] { return Tree(1); }, WeaponTypes::PickAxe, 2, ActionTypes::Woodcutting, std::nullopt,
     false},
    {"NoTool", [] { return Tree(1); }, std::nullopt, 0, ActionTypes::Woodcutting, std::nullopt, false},
    {"SkillTooLow", [] { return Tree(5); }, WeaponTypes::Axe, 2, ActionTypes::Woodcutting, std::nullopt,
     false},
    // (6 + 3) / 2 = 4, so the walk stops at 2.
    {"FishingRodHalvesTheReach", FishingSpot, WeaponTypes::FishingRod, 3, ActionTypes::Fishing, 2, false},
    // A worker brings their own tool; 4 + 4 = 8, so the walk stops at 6.
    {"HireWithoutTheTool", [] { return Tree(1); }, std::nullopt, 0, ActionTypes::HireLumberjack, 6, true},
    {"HireNeedsTheSkill", [] { return Tree(5); }, std::nullopt, 0, ActionTypes::HireLumberjack, std::nullopt,
     false},
    // No level for the seam's stage: the first level's requirement counts; 4 + 4 + 2 = 10, stops at 8.
    {"SeamFallsBackToItsFirstLevel", [] { return Seam(ResourceStage::Depleted, 1); }, std::nullopt, 0,
     ActionTypes::HireMiner, 8, true},
    {"SeamFirstLevelTooHigh", [] { return Seam(ResourceStage::Depleted, 9); }, std::nullopt, 0,
     ActionTypes::HireMiner, std::nullopt, false},
};

class WorkKinds : public PlayableWorld, public ::testing::WithParamInterface<WorkCase> {
 protected:
  // Takes the definition by value and moves it into the static list, where the type check below
  // reads it back. The definition and its placement go in before signing in, and the spawn follows
  // after it.
  void SetUpObject(std::shared_ptr<StaticObject> definition) {
    hireDialog = &world.Common().AddComponent<RecordingHireDialog>();
    staticList.push_back(std::move(definition));
    placed->Place(kMap, EntityType::StaticEntity, kWorkObject, kWorkObjectTile);
    SignIn();
    if (std::dynamic_pointer_cast<DepletableStaticObject>(staticList.back())) {
      // A depletable resource comes with its stage (here one its definition has no level for).
      auto m = std::make_shared<ServerSpawnDepletableStaticEntityPacket>();
      // One fresh id goes into both the packet and the fixture, so the tests can find the entity
      // and recognise it in work messages and hires.
      m->ServerInstanceId = objectId = Guid::NewGuid();
      m->StaticObjectId = kWorkObject;
      m->Position = kWorkObjectTile;
      m->AccuratePosition = {static_cast<float>(kWorkObjectTile.X), static_cast<float>(kWorkObjectTile.Z)};
      m->MapId = kMap;
      m->ResourceStage = ResourceStage::Low;
      world.Server().Send(m);
    } else {
      objectId = SpawnStatic(kWorkObject, kWorkObjectTile);
    }
    // A fatal assertion leaves only this helper. The failure is recorded, but the calling test
    // carries on with its next statement.
    ASSERT_NE(statics->GetEntity(objectId), nullptr);
  }

  RecordingHireDialog* hireDialog = nullptr;
  Guid objectId;
};

TEST_P(WorkKinds, TheChecksDecideAndTheReachDecidesWhereTheWalkStops) {
  const WorkCase& c = GetParam();
  SetUpObject(c.definition());
  if (c.tool) local->AddController<FakeTool>(std::make_shared<FakeTool>(*c.tool, c.toolRange));
  // A refusal has no stop range, so 0 is passed instead; the returned value is asserted only for
  // the cases that walk.
  const bool arrived = PressOn(kWorkObjectTile, c.button, c.stopsWithin.value_or(0));
  world.Pump(5);
  std::vector<Guid> worked;
  for (const auto& m : SentOf<ClientWorkEntityPacket>()) worked.push_back(m->TargetGuid);
  // For a refusal all three traces must be empty: no move, no work message and no hire dialog.
  if (!c.stopsWithin) {
    EXPECT_TRUE(SentOf<ClientMoveEntityPacket>().empty()) << "a refused check neither walks nor works";
    EXPECT_TRUE(worked.empty());
    EXPECT_TRUE(hireDialog->hired.empty());
    return;
  }
  ASSERT_TRUE(arrived);
  // Stopped at the edge: one tile further out is beyond the stop range.
  ASSERT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  // For ToolInHand the stop range is 4, so the player must not be within 3. A walk that went on
  // towards the object would fail here even though it had arrived.
  EXPECT_FALSE(TilePosition::InProximity(localActions->Position(), kWorkObjectTile, *c.stopsWithin - 1));
  // Exactly one of the two lists holds the object's id and the other is empty, so a hire that also
  // sent the work message would fail.
  EXPECT_EQ(worked, c.hires ? std::vector<Guid>{} : std::vector<Guid>{objectId});
  EXPECT_EQ(hireDialog->hired, c.hires ? std::vector<Guid>{objectId} : std::vector<Guid>{});
}

// The row names become part of the test names, so they have to be unique and free of spaces and
// dashes, which GoogleTest does not accept there.
INSTANTIATE_TEST_SUITE_P(Kinds, WorkKinds, ::testing::ValuesIn(kWork),
                         [](const auto& info) { return std::string(info.param.name); });

using WorkPlates = WorkKinds;

// WorkPlates is an alias of the parameterised fixture and gives these tests their own suite name.
// TEST_F supplies no parameter, so GetParam must not be called in them.
TEST_F(WorkPlates, TheNamePlateShowsTheRequirementInTheColourOfThePlayersSkillWhileTargeted) {
  SetUpObject(Tree(5));
  engine::SceneObject& body = *statics->GetEntity(objectId)->Body();
  auto* controller = body.GetComponent<WorkEntityController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->NameCanvas && controller->Name);
  EXPECT_FALSE(controller->NameCanvas->enabled());
  EXPECT_EQ(controller->Name->text, "<color=red>[Woodcutting: 5]</color>\nAsh");
  TapAt(kWorkObjectTile);
  EXPECT_TRUE(controller->NameCanvas->enabled());
  // Trained meanwhile: the next targeting shows it met.
  local->GetController<SkillsController>()->Skills[SkillType::Woodcutting] =
      Experience::XpForLevel(SkillType::Woodcutting, 5);
  // Tapping another tile drops the target and hides the plate. This makes the following tap a new
  // targeting, after which the colour is read again.
  TapAt({3, 3});
  EXPECT_FALSE(controller->NameCanvas->enabled());
  TapAt(kWorkObjectTile);
  EXPECT_EQ(controller->Name->text, "<color=#00ff00>[Woodcutting: 5]</color>\nAsh");
}

TEST_F(WorkPlates, ASeamShowsItsStageAndTheStagesRequirementOnly) {
  SetUpObject(Seam(ResourceStage::Low, 9));
  auto* controller = statics->GetEntity(objectId)->Body()->GetComponent<DepletableEntityController>();
  ASSERT_NE(controller, nullptr);
  // The requirement was set as SkillType::Geology, and the plate is expected to name it "Mining".
  EXPECT_EQ(controller->Name->text,
            "<color=red>[Mining: 9]</color>\n<color=#ff0000>[Resource Level: Low]</color>\nSeam");
  // A stage without a level of its own: no requirement line on the plate.
  auto update = std::make_shared<ServerUpdateDepletableStaticEntityPacket>();
  // Moves the same entity from Low to Depleted. The controller pointer fetched earlier stays in
  // use, so the plate has to change in place on that component.
  update->ServerInstanceId = objectId;
  update->ResourceStage = ResourceStage::Depleted;
  world.Server().Send(update);
  world.Pump();
  // The hire check falls back to the first level in this situation, as the row
  // SeamFallsBackToItsFirstLevel expects. The plate does not, and leaves the requirement out.
  EXPECT_EQ(controller->Name->text, "<color=#AAAAAA>[Resource Level: Depleted]</color>\nSeam");
}

}  // namespace
}  // namespace varnhold
