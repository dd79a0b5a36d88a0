// The modular body end to end over the real client and the sandbox servers on loopback: after sign-in the
// local player's world body wears the sample pack's parts that its stored looks ask for, hung on the
// shared skeleton.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/login_menu_view.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/services/inetwork_manager.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "mirror_request.h"
#include "shared/packets/client/bag_packets.h"

namespace varnhold {
namespace {

constexpr const char* kDressedDevice = "device-dressed-body";
constexpr std::int32_t kDressedMirror = 201;

class DressedBodyEndToEnd : public SamplePackWorldTest {
 protected:
  DressedBodyEndToEnd() : SamplePackWorldTest(kDressedDevice, "Wren") {}
};

TEST_F(DressedBodyEndToEnd, TheLocalBodyWearsThePartsOfItsLooksAfterSignIn) {
  ClientScenes::Start(e);
  ASSERT_TRUE(Run([&] {
    SamplePackClient::TapPlay(e, *view);
    return Has("map: entered") && LocalReady();
  })) << Seen();
  PlayerEntity* local = PlayerManager::Instance()->LocalPlayerEntity();
  ASSERT_TRUE(local && local->Body());
  auto* slots = local->Body()->GetComponent<PlayerSlots>();
  ASSERT_NE(slots, nullptr);
  const auto dressed = [&] {
    const auto parts = slots->AttachedParts();
    for (BodyPartLocation l :
         {BodyPartLocation::Head, BodyPartLocation::Hands, BodyPartLocation::Feet, BodyPartLocation::Hair,
          BodyPartLocation::UpperBody, BodyPartLocation::LowerBody})
      if (!parts.contains(l)) return false;
    return !slots->IsRunningBake;
  };
  ASSERT_TRUE(Run(dressed)) << Seen();
  const std::string prefix = local->CharacterData()->ClassType == 0 ? "Male" : "Female";
  EXPECT_EQ(slots->AttachedParts().at(BodyPartLocation::Head), prefix + "Head");
  EXPECT_EQ(slots->AttachedParts().at(BodyPartLocation::Feet), prefix + "Feet");
  engine::SceneObject* feet = slots->AttachedPart(BodyPartLocation::Feet);
  EXPECT_EQ(feet->parent()->name, "UpperBodyPoint");
  auto* mesh = feet->GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  ASSERT_FALSE(mesh->bones.empty());
  EXPECT_EQ(mesh->bones[0], slots->Catalog().at("Bip001 Pelvis"));

  // The appearance mirror's request, as the appearance screen sends it: the other gender's looks.
  const std::optional<std::string> mirrored = UseMirrorForTheOtherGender(*local, kDressedMirror);
  ASSERT_TRUE(mirrored) << "the sample character carries the mirror";
  const std::string other = *mirrored;
  ASSERT_TRUE(Run([&] {
    const auto parts = slots->AttachedParts();
    return dressed() && parts.at(BodyPartLocation::Head) == other + "Head";
  })) << Seen();
  EXPECT_EQ(slots->AttachedParts().at(BodyPartLocation::Hands), other + "Hands");
}

}  // namespace
}  // namespace varnhold
