/*
 * Drives several kinds of static object through their action buttons and checks what is sent or
 * which screen opens. A table row supplies the definition, the button and the expected outcome;
 * SetUpObject places and spawns the object, Use presses its button and lets the player walk into
 * reach, and Messages picks the matching packets out of those sent. Separate tests cover the rift
 * portal, which waits for a confirmed dialog, and an object destroyed while the player is still
 * walking to it.
 */
#include "entities/statics/static_entity_kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/services/confirm_dialog.h"
#include "entities/playable_world.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/work_packets.h"

namespace varnhold {
namespace {

// The common dialog: remembers the last request, so a test can answer it.
class RecordingDialogs : public engine::Component, public IConfirmDialogPresenter {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IConfirmDialogPresenter), engine::Ref<engine::Component>(this));
  }
  void ShowConfirmDialog(const ConfirmDialogRequest& request) override { requests.push_back(request); }
  std::vector<ConfirmDialogRequest> requests;
};

constexpr std::int32_t kObject = 2100;
constexpr TilePosition kObjectTile{20, 5};

// One kind of static object: its definition and body, the button that uses it, and what the use sends
// or opens: the id in the message (none when it sends nothing of that kind) and the screen (none when
// none opens).
struct StaticCase {
  const char* name;
  // Called inside the test, so each run builds a definition of its own and no case can see
  // another's changes.
  std::function<std::shared_ptr<StaticObject>()> definition;
  ActionTypes button;
  // A null entry leaves the function empty; the test checks for that before using it, since an
  // empty std::function throws when called.
  std::function<std::optional<Guid>(const ClientPacket&)> message;
  const char* screen;
  // Whether tap-to-move stays on until the server's teleport.
  bool movementAllowed;
};

void PrintTo(const StaticCase& c, std::ostream* os) { *os << c.name; }

// Builds a definition with the common fields filled in; configure runs last and may therefore
// override them. The class T, the body and the type are passed separately, so they must be chosen
// to match.
template <class T>
std::shared_ptr<StaticObject> Object(const char* body, StaticObjectType type,
                                     const std::function<void(T&)>& configure = {}) {
  auto object = Definitions::Make<T>(kObject, body, 1);
  object->StaticObjectData().Type = type;
  object->StaticObjectData().Name = "Hearth";
  object->StaticObjectData().InteractDistance = 4;
  if (configure) configure(*object);
  return object;
}

// Works as a matcher: the pointer cast gives null for other packet types, which turns into no id.
std::optional<Guid> UsedBenefit(const ClientPacket& m) {
  const auto* p = dynamic_cast<const ClientUseBenefitEntityPacket*>(&m);
  return p ? std::optional<Guid>(p->TargetGuid) : std::nullopt;
}

std::optional<Guid> Teleported(const ClientPacket& m) {
  const auto* p = dynamic_cast<const ClientTeleportPlayerPacket*>(&m);
  return p ? std::optional<Guid>(p->EntityInstanceGuid) : std::nullopt;
}

const StaticCase kStatics[] = {
    {"Benefit",
     [] { return Object<BenefitStaticObject>(BodyTemplates::BenefitBody, StaticObjectType::BenefitObject); },
     ActionTypes::Sleep, UsedBenefit, nullptr, true},
    {"Entrance",
     [] {
       return Object<ChargeableStaticObject>(BodyTemplates::EntranceBody, StaticObjectType::ChargeableObject);
     },
     ActionTypes::UndergroundEntrance, Teleported, nullptr, false},
    {"RecipeStation",
     [] { return Object<RecipeStaticObject>(BodyTemplates::RecipeStationBody, StaticObjectType::Recipe); },
     ActionTypes::Cooking, nullptr, ScreenKeys::RecipeWindow, true},
    {"EnhancementStation",
     [] {
       // Same body, type and button as the row above; the sub type alone leads to the other
       // window.
       return Object<RecipeStaticObject>(
           BodyTemplates::RecipeStationBody, StaticObjectType::Recipe,
           [](RecipeStaticObject& o) { o.RecipeStaticObjectData.SubType = RecipeSubType::Enhancement; });
     },
     ActionTypes::Cooking, nullptr, ScreenKeys::EnhancementWindow, true},
};

class StaticKinds : public PlayableWorld, public ::testing::WithParamInterface<StaticCase> {
 protected:
  // Registers the dialogs and the placement before signing in and spawns the object last, so
  // objectId is usable only after this call.
  void SetUpObject(std::shared_ptr<StaticObject> definition) {
    dialogs = &world.Common().AddComponent<RecordingDialogs>();
    staticList.push_back(std::move(definition));
    placed->Place(kMap, EntityType::StaticEntity, kObject, kObjectTile);
    SignIn();
    objectId = SpawnStatic(kObject, kObjectTile);
    ASSERT_NE(statics->GetEntity(objectId), nullptr);
  }

  // The walk stops 2 half tiles inside the object's reach of 4.
  bool Use(ActionTypes button) { return PressOn(kObjectTile, button, 2); }

  // Returns the ids in sending order, so a comparison with a one-element list checks count and
  // target together. The const_cast is there so that this const method can call Sent().
  std::vector<Guid> Messages(const std::function<std::optional<Guid>(const ClientPacket&)>& of) const {
    std::vector<Guid> out;
    for (const auto& m : const_cast<vhtest::TestWorld&>(world).Sent()) {
      if (auto id = of(*m)) out.push_back(*id);
    }
    return out;
  }

  RecordingDialogs* dialogs = nullptr;
  Guid objectId;
};

TEST_P(StaticKinds, TheButtonWalksIntoReachAndUsesTheObject) {
  const StaticCase& c = GetParam();
  SetUpObject(c.definition());
  // The screen is added before the button is pressed, so that the use has a window to open; rows
  // without one leave the pointer null.
  ScreenView* screen = c.screen ? &AddScreen(c.screen) : nullptr;
  ASSERT_TRUE(Use(c.button)) << c.name;
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  if (c.message) {
    EXPECT_EQ(Messages(c.message), (std::vector<Guid>{objectId}));
  }
  if (screen) {
    ASSERT_TRUE(screen->IsShown());
    // The two windows get different data types: the recipe window's carries the controller, the
    // enhancement window's a title taken from the definition's name.
    if (auto recipe = std::dynamic_pointer_cast<RecipeEntityScreenData>(screen->LastScreenData())) {
      EXPECT_NE(recipe->Controller.get(), nullptr);
    } else {
      auto enhancement =
          std::dynamic_pointer_cast<RecipeEntityEnhancementScreenData>(screen->LastScreenData());
      ASSERT_NE(enhancement, nullptr);
      EXPECT_EQ(enhancement->WindowTitle, "Hearth");
    }
  }
  EXPECT_EQ(input->AllowMovement, c.movementAllowed);

  // Once in reach, the next use acts at once, without a walk.
  ASSERT_TRUE(row->Press(c.button));
  world.Pump();
  // Still one move packet in total, while the use messages go from 1 to 2.
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  if (c.message) {
    EXPECT_EQ(Messages(c.message).size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StaticKinds, ::testing::ValuesIn(kStatics),
                         [](const auto& info) { return std::string(info.param.name); });

using StaticKindTest = StaticKinds;

// Uses the fixture through an alias outside the parameter table, so GetParam() cannot be called
// here.
TEST_F(StaticKindTest, ARiftPortalAsksFirstAndOnlyYesTakesThePlayerThrough) {
  SetUpObject(Object<ChargeableStaticObject>(BodyTemplates::RiftPortalBody, StaticObjectType::RiftPortal));
  TapAt(kObjectTile);
  ASSERT_TRUE(row->Press(ActionTypes::PortalEntrance));
  ASSERT_EQ(dialogs->requests.size(), 1u);
  const ConfirmDialogRequest asked = dialogs->requests[0];
  EXPECT_EQ(asked.title, "Enter Rift Portal");
  EXPECT_EQ(asked.text,
            "Are you sure you want to enter this rift portal?\n\nWarning: You will be freely attackable");
  EXPECT_EQ(asked.confirmButton, "Yes");
  EXPECT_EQ(asked.cancelButton, "No");
  // Ten frames without an answer: a walk that did not wait for the dialog would show up here.
  world.Pump(10);
  EXPECT_TRUE(SentOf<ClientMoveEntityPacket>().empty());  // nothing before the answer

  asked.onConfirm();
  ASSERT_TRUE(world.PumpUntil([&] { return !Messages(Teleported).empty(); }));
  EXPECT_EQ(Messages(Teleported), (std::vector<Guid>{objectId}));
  EXPECT_TRUE(input->AllowMovement);  // a portal keeps tap-to-move on
}

TEST_F(StaticKindTest, AnObjectGoneBeforeTheWalkEndsStillGetsItsBenefitMessage) {
  SetUpObject(Object<BenefitStaticObject>(BodyTemplates::BenefitBody, StaticObjectType::BenefitObject));
  TapAt(kObjectTile);
  ASSERT_TRUE(row->Press(ActionTypes::Sleep));
  // Waits for the move packet so that the destroy message arrives during the walk, not before it.
  ASSERT_TRUE(world.PumpUntil([&] { return !SentOf<ClientMoveEntityPacket>().empty(); }));
  auto destroy = std::make_shared<ServerDestroyEntityPacket>();
  destroy->ServerInstanceId = objectId;
  world.Server().Send(destroy);
  ASSERT_TRUE(world.PumpUntil([&] { return !Messages(UsedBenefit).empty(); }));
  EXPECT_EQ(Messages(UsedBenefit), (std::vector<Guid>{objectId}));
}

}  // namespace
}  // namespace varnhold
