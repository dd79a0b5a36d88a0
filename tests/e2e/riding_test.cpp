// Riding and the companion pet end to end: the running client summons its mount through the sandbox,
// sits on it, is carried by it, is refused a toggle during the cooldown, gets off again; a worn pet
// follows its head.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/events/event_type.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/players/mount_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_pet_controller.h"
#include "entities/characters/riding_rig.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_mount_controller.h"
#include "hud/local/local_player_views.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/info_types.h"
#include "support/scene_lookup.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Both tests follow one pattern: enter the world, have the sandbox give an item, equip it from the
// bag, then wait until the client's own controllers show the result. Requests are answered later,
// so a step that depends on the server polls through Run before the next one starts. The mount
// test follows control of movement from the body to the mount and back, with the cooldown deciding
// when a toggle is accepted. The pet test needs no toggle, as wearing the item is enough.
constexpr const char* kRideDevice = "device-ride";
constexpr std::int32_t kRideMountItem = 130;
constexpr std::int32_t kRidePetItem = 132;

class RidingEndToEnd : public SamplePackWorldTest {
 protected:
  RidingEndToEnd() : SamplePackWorldTest(kRideDevice, "Rook") {}

  // This and the accessors below look the player up afresh on each call and do not check for null,
  // so they need EnterWorld to have run.
  PlayerMountController* Mounts() const { return Local()->GetController<PlayerMountController>(); }
  CharacterActionsController* Actions() const {
    return dynamic_cast<CharacterActionsController*>(Local()->CharacterActionsController);
  }
  SimpleRider* Rig() const { return Local()->Body()->GetComponent<SimpleRider>(); }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  // Searches the text of the whole UI, with the markup taken out of the expected message first, so
  // it does not tell where the message is shown.
  bool InfoShown(InfoTypes code) {
    return DumpUi(e).find(engine::StripRichText(InfoText(code))) != std::string::npos;
  }
  // Returns once the item has reached the client's bag, not merely the server's. A failed ASSERT
  // leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
  // well.
  void Give(std::int32_t itemId) {
    InventorySlot given;
    given.ItemId = itemId;
    given.ItemCount = 1;
    servers.Game(0).GiveItems(Account().AccountId, {given}, false);
    ASSERT_TRUE(Run([&] { return Bag()->GetItem(itemId, 0, true) != nullptr; })) << Seen();
  }
};

TEST_F(RidingEndToEnd, TheMountIsSummonedRiddenRefusedWhileCoolingAndDismissed) {
  // One second leaves room for a refused toggle and can still be waited out further down.
  servers.Game(0).SetMountCooldown(TimeSpan::FromSeconds(1));
  EnterWorld();
  // Without a mount item the server refuses.
  ASSERT_TRUE(Mounts()->ToggleMount());
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::ItemDoesntExist); })) << Seen();
  ASSERT_NO_FATAL_FAILURE(Give(kRideMountItem));

  // Worn, the saddle puts the HUD's mount button up; pressing it asks the server.
  Bag()->EquipItem(Bag()->GetItem(kRideMountItem, 0, true), false);
  ASSERT_TRUE(Run([&] { return Worn()->GetEquippedSlot(ItemTypes::MountItem) != nullptr; })) << Seen();
  auto* button = testing::InScene<ToggleMountHUDView>(e, "HUD");
  ASSERT_NE(button, nullptr);
  // Subscribed before the first successful mount, so the end of its cooldown cannot be missed.
  int cooled = 0;
  Local()->EventInstanceObserver()->Subscribe(EventType::ToggleMountCoolDownComplete,
                                              [&](const std::shared_ptr<IEventData>&) { ++cooled; });
  ASSERT_TRUE(Run([&] { return button->Image && button->Image->enabled(); })) << Seen();
  button->ToggleMount();
  ASSERT_TRUE(Run([&] { return Rig()->IsRiding(); })) << Seen();
  EXPECT_EQ(Mounts()->MountId(), kRideMountItem);
  auto* mount = dynamic_cast<MountController*>(Mounts()->CurrentMount());
  ASSERT_NE(mount, nullptr);
  // Movement now acts on the mount's transform, and the body hangs from the mount point, so moving
  // the mount carries the rider.
  EXPECT_EQ(Actions()->ActiveTransform(), &mount->transform());
  EXPECT_EQ(Local()->Body()->transform().parent(), Rig()->Montura()->MountPoint);

  // Cooling down: the server refuses, the player stays seated.
  ASSERT_EQ(cooled, 0);
  // The toggle returns true although the server goes on to refuse it, so the result says nothing
  // about being mounted. The check before it makes sure the cooldown has not already ended.
  ASSERT_TRUE(Mounts()->ToggleMount());
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::CantPerformAction); })) << Seen();
  EXPECT_TRUE(Rig()->IsRiding());

  // Carried: the mount walks the path, the rider stays on its seat.
  const engine::Vector3 start = mount->transform().position();
  Actions()->MoveToTarget(start + engine::Vector3{2, 0, 0}, nullptr);
  // Idle alone could hold before the walk has begun, so the mount must also be more than 0.5 from
  // its start, on a path of 2.
  ASSERT_TRUE(Run([&] {
    return (mount->transform().position() - start).magnitude() > 0.5f && Actions()->State == CharacterState::Idle;
  })) << Seen();
  const engine::Vector3 seatAt = Rig()->Montura()->MountPoint->position();
  const engine::Vector3 bodyAt = Local()->Body()->transform().position();
  EXPECT_TRUE(engine::Approximately(bodyAt, seatAt, 1e-3f))
      << bodyAt.x << "," << bodyAt.y << "," << bodyAt.z << " seat " << seatAt.x << "," << seatAt.y << "," << seatAt.z
      << " parent " << (Local()->Body()->transform().parent() ? Local()->Body()->transform().parent()->object().name : "none");

  ASSERT_TRUE(Run([&] { return cooled >= 1; })) << Seen();
  ASSERT_TRUE(Mounts()->ToggleMount());
  // The rig's state and the controller's flag are separate, and both must show the dismount before
  // positions are compared.
  ASSERT_TRUE(Run([&] { return Rig()->RiderState() == RiderState::Dismounted && !Mounts()->IsMounted(); })) << Seen();
  EXPECT_EQ(Actions()->ActiveTransform(), &Local()->Body()->transform());
  EXPECT_NE(Local()->Body()->transform().parent(), mount->Rig()->MountPoint);
  // Standing beside the mount, on the ground it walked on.
  EXPECT_NEAR(Local()->Body()->transform().position().y, mount->transform().position().y, 1e-3f);
  EXPECT_LT((Local()->Body()->transform().position() - mount->transform().position()).magnitude(), 1.f);
}

TEST_F(RidingEndToEnd, AWornPetFollowsBesideTheHead) {
  EnterWorld();
  ASSERT_NO_FATAL_FAILURE(Give(kRidePetItem));
  Bag()->EquipItem(Bag()->GetItem(kRidePetItem, 0, true), false);
  ASSERT_TRUE(Run([&] { return Worn()->EquippedPet() != nullptr; })) << Seen();
  auto* pet = dynamic_cast<PlayerPetController*>(Worn()->EquippedPet());
  ASSERT_NE(pet, nullptr);
  EXPECT_TRUE(pet->IsFollowing());
  // Beside the player, at its standing place.
  const engine::Vector3 body = Local()->Body()->transform().position();
  // Height is left out of the lower bound, so a pet straight overhead does not count as beside. An
  // offset of (0.1, 1.5, 0.1) is about 1.51 long, within the limit of 2, but only 0.14 across, and
  // fails the 0.3.
  const engine::Vector3 beside = pet->transform().position() - body;
  EXPECT_GT(engine::Vector3(beside.x, 0, beside.z).magnitude(), 0.3f);
  EXPECT_LT(beside.magnitude(), 2.f);
  EXPECT_TRUE(engine::Approximately(pet->transform().position(), pet->TargetPosition(), 0.1f));

  Bag()->UnEquipItem(Bag()->GetItem(kRidePetItem, 0, true));
  ASSERT_TRUE(Run([&] { return Worn()->EquippedPet() == nullptr; })) << Seen();
  // Uses the pointer taken while the pet was worn, since EquippedPet() is null by now.
  EXPECT_FALSE(pet->IsFollowing());
}

}  // namespace
}  // namespace varnhold
