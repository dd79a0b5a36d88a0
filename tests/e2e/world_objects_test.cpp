// The sample map's world objects end to end: the real client against the sandbox servers on loopback.
// The shrine restores health once in reach; the waystone shows its name, asks before it takes the player
// through, and the sandbox moves the player to its landing; the ford's quest trigger stays quiet for a
// player without its quest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/statics/static_entity_kinds.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/trigger_entity_controller.h"
#include "shared/packets/info_types.h"
#include "support/finger_tap.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kPortalDevice = "device-world-objects";
const Guid kPackWaystone = *Guid::TryParse("11111111-2222-4333-8444-555555555512");
const Guid kPackShrine = *Guid::TryParse("11111111-2222-4333-8444-55555555550f");
const Guid kPackFordMarker = *Guid::TryParse("11111111-2222-4333-8444-555555555511");
constexpr TilePosition kPackWaystoneLanding{2, 1};

class WorldObjectsEndToEnd : public SamplePackWorldTest {
 protected:
  WorldObjectsEndToEnd() : SamplePackWorldTest(kPortalDevice, "Tamsin") {}

  bool Has(const std::string& fragment) const {
    return std::any_of(view->Lines.begin(), view->Lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
  }
  int SentOf(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  template <class C>
  C* ControllerOf(const Guid& id) {
    StaticEntity* entity = StaticEntityManager::Instance()->GetEntity(id);
    return entity && entity->Body() ? entity->Body()->GetComponent<C>() : nullptr;
  }
};

TEST_F(WorldObjectsEndToEnd, TheShrineHealsAndTheWaystoneTakesThePlayerToItsLandingOnlyAfterYes) {
  ClientScenes::Start(e);
  ASSERT_TRUE(Run([&] {
    SamplePackClient::TapPlay(e, *view);
    return Has("map: entered") && LocalReady();
  })) << Seen();
  PlayerEntity* local = PlayerManager::Instance()->LocalPlayerEntity();
  ASSERT_NE(local, nullptr);

  RiftPortalController* waystone = nullptr;
  ASSERT_TRUE(Run([&] { return (waystone = ControllerOf<RiftPortalController>(kPackWaystone)) != nullptr; }))
      << Seen();
  ASSERT_TRUE(waystone->Name);
  EXPECT_EQ(waystone->Name->text, "Causeway Waystone");
  // The ford's trigger body is the pack's trigger zone.
  ASSERT_TRUE(Run([&] { return ControllerOf<TriggerEntityController>(kPackFordMarker) != nullptr; })) << Seen();

  // The shrine first: the walk into reach, the use, and the sandbox's health restored.
  BenefitEntityController* shrine = nullptr;
  ASSERT_TRUE(Run([&] { return (shrine = ControllerOf<BenefitEntityController>(kPackShrine)) != nullptr; }))
      << Seen();
  shrine->InteractWithEntity();
  ASSERT_TRUE(Run([&] {
    return DumpUi(e).find(engine::StripRichText(InfoText(InfoTypes::HealthRestored))) != std::string::npos;
  })) << Seen();
  EXPECT_EQ(SentOf(ClientPacketType::ClientUseBenefitEntityPacket), 1);

  auto* dialog = PopupManager::Instance()->GetPopup<PopupDialogView>();
  ASSERT_NE(dialog, nullptr);
  // "No" leaves the player where it stands.
  waystone->InteractWithEntity();
  ASSERT_TRUE(Run([&] { return dialog->object().activeSelf(); })) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *dialog->_cancelButton));
  for (int i = 0; i < 30; ++i) e.RunFrames(1);
  EXPECT_EQ(SentOf(ClientPacketType::ClientTeleportPlayerPacket), 0);

  // "Yes": the walk into reach, the teleport, and the sandbox's answer to the landing.
  waystone->InteractWithEntity();
  ASSERT_TRUE(Run([&] { return dialog->object().activeSelf(); })) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *dialog->_okButton));
  ASSERT_TRUE(Run([&] { return local->Position() == kPackWaystoneLanding; }, 60)) << Seen();
  EXPECT_EQ(SentOf(ClientPacketType::ClientTeleportPlayerPacket), 1);
  // The player was never inside the ford's quest zone with its quest: no trigger report.
  EXPECT_EQ(SentOf(ClientPacketType::ClientTriggerActivatedPacket), 0);
}

}  // namespace
}  // namespace varnhold
