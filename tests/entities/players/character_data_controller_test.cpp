#include "entities/players/character_data_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/player_slots.h"
#include "entities/appearance/skin_selector.h"
#include "entities/players/player_world.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

// An equipment controller whose re-dressing takes three frames and says what the body held when it began.
class SlowEquipment : public Controller, public IEquipmentReEquip {
 public:
  // Takes the address of the fixture's next record because a test assigns that record after this
  // controller is built; it is read when re-dressing begins.
  SlowEquipment(std::vector<std::string>* log, std::shared_ptr<CharacterData>* expected)
      : log(log), expected(expected) {}
  void Activate() override {}
  void Deactivate() override {}
  engine::Routine ReEquipItems() override {
    // Records are compared by pointer, so an equal copy would still count as old.
    log->push_back(std::string("equip from ") +
                   (look && look->GetCharacterDataModel() == *expected ? "new record" : "old record") +
                   (slots && slots->Overrides().empty() ? ", bare" : ", dressed"));
    // Each entry comes after a yield, so a caller that did not wait for the routine would get its
    // announcement into the log ahead of these.
    for (int i = 0; i < 3; ++i) {
      co_yield engine::NextFrame{};
      log->push_back("equip frame");
    }
    log->push_back("equipped");
  }
  std::vector<std::string>* log;
  std::shared_ptr<CharacterData>* expected;
  CharacterDataComponent* look = nullptr;
  PlayerSlots* slots = nullptr;
};

class CharacterDataTest : public PlayerWorld {
 protected:
  // A remote player whose body carries the modular body and the appearance component, with the controller
  // under test in place of the stand-in record.
  Player MakeDressed(bool withEquipment = true) {
    return MakeRemote([&](PlayerEntity& p) {
      engine::SceneObject& model = world.Engine().CreateObject("Model", p.Body());
      slots = &model.AddComponent<PlayerSlots>();
      model.AddComponent<SkinSelector>();
      model.AddComponent<engine::Animator>();
      look = &model.AddComponent<CharacterDataComponent>();
      // The controller shares the spawn data's record, which lets tests check by identity whether
      // it was kept or replaced.
      record = p.SpawnPlayerData->CharacterData;
      characterData = p.AddController(std::make_shared<CharacterDataController>(record));
      if (withEquipment) {
        equipment = p.AddController(std::make_shared<SlowEquipment>(&log, &next));
        equipment->look = look;
        equipment->slots = slots;
      }
      // The entry tells a null payload from a real one; the tests expect null.
      p.EventInstanceObserver()->Subscribe(
          EventType::AvatarModified,
          [this](const std::shared_ptr<IEventData>& d) { log.push_back(d ? "avatar with data" : "avatar"); });
    });
  }

  // Invokes the entity's packet observer directly, so checks right after it see the state before
  // another frame is pumped.
  void Update(const Player& p, std::shared_ptr<CharacterData> data) {
    auto message = std::make_shared<ServerUpdateCharacterPacket>();
    message->CharacterData = std::move(data);
    p.entity->PacketInstanceObserver()->Invoke(message);
  }

  PlayerSlots* slots = nullptr;
  CharacterDataComponent* look = nullptr;
  CharacterDataController* characterData = nullptr;
  SlowEquipment* equipment = nullptr;
  std::shared_ptr<CharacterData> record, next;
  std::vector<std::string> log;
};

TEST_F(CharacterDataTest, ActivationAppliesTheRecordToTheBody) {
  Player p = MakeDressed();
  EXPECT_EQ(look->GetCharacterDataModel(), record);
  EXPECT_EQ(p.entity->CharacterData(), record);
}

TEST_F(CharacterDataTest, AnUpdateRebuildsThenReDressesToItsEndThenAnnounces) {
  Player p = MakeDressed();
  // Gives the rebuild an override to clear; without one the "bare" entry would prove nothing.
  slots->SetOverrideSlot(BodyPartLocation::UpperBody, "Assets/Items/Coat.prefab");
  next = std::make_shared<CharacterData>(*record);
  next->HairIndex = 0x21;
  Update(p, next);
  EXPECT_EQ(characterData->CharacterData(), next);
  // The routine has already run to its first yield inside the update; its three frames and the
  // announcement are still to come.
  EXPECT_EQ(log, (std::vector<std::string>{"equip from new record, bare"}));
  ASSERT_TRUE(world.PumpUntil([&] { return log.back() == "avatar"; }, 20));
  EXPECT_EQ(log, (std::vector<std::string>{"equip from new record, bare", "equip frame", "equip frame",
                                           "equip frame", "equipped", "avatar"}));
}

TEST_F(CharacterDataTest, WithoutEquipmentTheChangeIsAnnouncedAtOnce) {
  Player p = MakeDressed(false);
  // The copy holds equal values, so the announcement does not depend on a visible difference.
  Update(p, std::make_shared<CharacterData>(*record));
  EXPECT_EQ(log, (std::vector<std::string>{"avatar"}));
}

TEST_F(CharacterDataTest, AnUpdateWithoutARecordIsLoggedAndIgnored) {
  Player p = MakeDressed();
  Update(p, nullptr);
  EXPECT_EQ(characterData->CharacterData(), record);
  // Neither re-dressing nor an announcement took place, and activation left no entry either.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(world.Engine().log().Contains("without a character record"));
}

TEST_F(CharacterDataTest, AnEntityWithoutABodyNeverListens) {
  auto message = SpawnMessage(Guid::NewGuid(), 1, "Ann");
  PlayerEntity bodiless(message);
  auto* controller =
      bodiless.AddController(std::make_shared<CharacterDataController>(message->CharacterData));
  // Activation runs even though no body was set, yet the update below must leave the spawn record
  // in place.
  bodiless.ActivateControllers();
  auto update = std::make_shared<ServerUpdateCharacterPacket>();
  update->CharacterData = std::make_shared<CharacterData>();
  bodiless.PacketInstanceObserver()->Invoke(update);
  EXPECT_EQ(controller->CharacterData(), message->CharacterData);
  bodiless.Destroy();
}

}  // namespace
}  // namespace varnhold
