/*
 * Checks how portals use the level range of the player's zone, and how the rift asks before it
 * teleports. The fixture places a rift and a level-restricted gate, signs a player in and spawns
 * both; the tests call SetUpPortals first, because the accessors rely on the ids it stores. They
 * then swap the current zone through UseZones and read the results from the portal's labels, the
 * popup messages, the recorded dialog requests and the teleport packets sent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/services/confirm_dialog.h"
#include "entities/playable_world.h"
#include "entities/players/skills_controller.h"
#include "entities/statics/static_entity_kinds.h"
#include "shared/packets/client/character_packets.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr std::int32_t kRift = 2400, kGate = 2401;
constexpr TilePosition kRiftTile{20, 5}, kGateTile{22, 9};

// Stands in for the dialog service: Awake registers it under the interface type, and requests are
// kept instead of shown, so a test can run their callbacks itself.
class RiftDialogs : public engine::Component, public IConfirmDialogPresenter {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IConfirmDialogPresenter), engine::Ref<engine::Component>(this));
  }
  void ShowConfirmDialog(const ConfirmDialogRequest& request) override { requests.push_back(request); }
  std::vector<ConfirmDialogRequest> requests;
};

class RiftLevels : public PlayableWorld {
 protected:
  void SetUpPortals() {
    popups = &world.Common().AddComponent<PopupManager>();
    dialogs = &world.Common().AddComponent<RiftDialogs>();
    auto rift = Definitions::Make<ChargeableStaticObject>(kRift, BodyTemplates::RiftPortalBody, 1);
    rift->StaticObjectData().Type = StaticObjectType::RiftPortal;
    rift->StaticObjectData().Name = "Rift";
    auto gate = Definitions::Make<ChargeableStaticObject>(kGate, BodyTemplates::EntranceBody, 1);
    gate->StaticObjectData().Type = StaticObjectType::ChargeableObject;
    gate->StaticObjectData().Name = "Barrow Gate";
    gate->ChargeableStaticObjectData.RestrictToZoneLevel = true;
    staticList = {rift, gate};
    placed->Place(kMap, EntityType::StaticEntity, kRift, kRiftTile);
    placed->Place(kMap, EntityType::StaticEntity, kGate, kGateTile);
    SignIn();
    riftId = SpawnStatic(kRift, kRiftTile);
    gateId = SpawnStatic(kGate, kGateTile);
    world.Pump(2);
  }

  // Looks the controller up again on each call and dereferences without a check, so the rift must
  // be spawned by then.
  RiftPortalController& Rift() {
    auto* entity = dynamic_cast<StaticEntity*>(statics->GetEntity(riftId));
    return *entity->Body()->GetComponent<RiftPortalController>();
  }

  std::int32_t CombatLevel() {
    auto* entity = dynamic_cast<NetworkEntity*>(local);
    return entity->GetController<SkillsController>()->CombatLevel();
  }

  // Counts over the whole test, so an unchanged number means that the last use sent nothing.
  int Teleports() { return static_cast<int>(SentOf<ClientTeleportPlayerPacket>().size()); }

  PopupManager* popups = nullptr;
  RiftDialogs* dialogs = nullptr;
  Guid riftId, gateId;
};

// The zone the player stands in when the plate refreshes, and the line the plate shows (none: hidden).
struct RiftLine {
  const char* name;
  std::optional<std::pair<int, int>> zoneLevels;
  bool inZone;
  const char* shown;
};

void PrintTo(const RiftLine& c, std::ostream* os) { *os << c.name; }

// The shown range is the zone's, widened by 5 at each end and kept within 0 and 130: 3 - 5 = -2
// shows as 0, 20 + 5 = 25 stays, and 128 + 5 = 133 shows as 130.
const RiftLine kRiftLines[] = {
    {"LowZone", std::pair{3, 20}, true, "Level 0 - 25"},
    {"CappedAtTheTop", std::pair{10, 128}, true, "Level 5 - 130"},
    {"MiddleZone", std::pair{40, 55}, true, "Level 35 - 60"},
    {"ZoneWithoutRange", std::nullopt, true, nullptr},
    {"NoZone", std::pair{3, 20}, false, nullptr},
};

class RiftLineCases : public RiftLevels, public ::testing::WithParamInterface<RiftLine> {};

TEST_P(RiftLineCases, TheRiftPlateShowsTheZonesRangeWidenedAndCapped) {
  const RiftLine& c = GetParam();
  SetUpPortals();
  world.UseZones({vhtest::TestWorld::Zone("Barrows", c.zoneLevels)}, c.inZone ? "Barrows" : "");
  // The zone changes after the spawn, so the plate is refreshed by hand.
  Rift().UpdateDisplayName();
  ASSERT_TRUE(Rift().Level);
  ASSERT_TRUE(Rift().Name);
  EXPECT_EQ(Rift().Name->text, "Rift");
  EXPECT_NE(Rift().Name.get(), Rift().Level.get());
  if (c.shown) {
    EXPECT_TRUE(Rift().Level->object().activeSelf()) << c.name;
    EXPECT_EQ(Rift().Level->text, c.shown) << c.name;
  } else {
    EXPECT_FALSE(Rift().Level->object().activeSelf()) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, RiftLineCases, ::testing::ValuesIn(kRiftLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RiftLevels, ARestrictedEntranceTakesPlayersFromFiveBelowTheZoneAndRefusesOneLower) {
  SetUpPortals();
  // With a combat level of 10, the first zone starts at 15 and admits from 10, so the player just
  // passes; the second starts at 16 and admits from 11, so the player is one level short.
  const std::int32_t level = CombatLevel();
  // Lowest level allowed: the zone's minimum less the adjustment.
  world.UseZones({vhtest::TestWorld::Zone("Barrows", std::pair{level + 5, level + 20})}, "Barrows");
  UndergroundEntranceController::Teleport(gateId);
  EXPECT_EQ(Teleports(), 1);
  EXPECT_TRUE(popups->InfoMessages().empty());

  world.UseZones({vhtest::TestWorld::Zone("Barrows", std::pair{level + 6, level + 20})}, "Barrows");
  UndergroundEntranceController::Teleport(gateId);
  EXPECT_EQ(Teleports(), 1);
  ASSERT_FALSE(popups->InfoMessages().empty());
  EXPECT_EQ(popups->InfoMessages().back(), "You are the wrong level to use this");

  // Without a zone the limit does not hold.
  world.UseZones({vhtest::TestWorld::Zone("Barrows", std::pair{level + 6, level + 20})}, "");
  // The zone list is the one that refused the player before; this time it is not the player's
  // current zone, and the count rises to 2.
  UndergroundEntranceController::Teleport(gateId);
  EXPECT_EQ(Teleports(), 2);
}

TEST_F(RiftLevels, OnlyYesEntersTheRiftNoAndATapOutsideCloseTheDialog) {
  SetUpPortals();
  // Answers 0 and 1 run the cancel action, answer 2 confirms; each round opens a dialog of its
  // own, so the request count is answer + 1.
  for (int answer = 0; answer < 3; ++answer) {
    Rift().InteractWithEntity();
    ASSERT_EQ(dialogs->requests.size(), static_cast<std::size_t>(answer + 1));
    const ConfirmDialogRequest asked = dialogs->requests.back();
    // The common dialog runs the cancel action for "No" and for a tap outside it.
    EXPECT_TRUE(asked.enableContextClose);
    if (answer < 2) {
      if (asked.onCancel) asked.onCancel();
      // A few frames let a late teleport show up before the count is checked.
      world.Pump(5);
      EXPECT_EQ(Teleports(), 0);
    } else {
      asked.onConfirm();
      ASSERT_TRUE(world.PumpUntil([&] { return Teleports() == 1; }));
    }
  }
  EXPECT_EQ(SentOf<ClientTeleportPlayerPacket>().front()->EntityInstanceGuid, riftId);
}

}  // namespace
}  // namespace varnhold
