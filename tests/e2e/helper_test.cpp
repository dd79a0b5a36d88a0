// The new-player helper in the running client against the sandbox servers: the HUD scene holds the
// helper manager with the authored helpers, the HUD buttons are highlight targets, and the ferry
// ledger's start-helper node shows its text and marks the wolves; a waiting node reports over the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/helper_scene.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "client/sample_scenery.h"
#include "core/definitions/npc.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "entities/players/player_actions_controller.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/graph/start_helper_node.h"
#include "quests/helper/helper_manager.h"
#include "quests/helper/player_helper.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_definition_managers.h"
#include "sandbox/game_server.h"
#include "support/finger_tap.h"
#include "support/sandbox_harness.h"
#include "support/scene_lookup.h"
#include "ui/dialogs/common_dialogs.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {
namespace {

constexpr const char* kHelperDevice = "device-helper";

class HelperEndToEnd : public SamplePackWorldTest {
 protected:
  HelperEndToEnd() : SamplePackWorldTest(kHelperDevice, "Tamsin") {}

  int ProgressReports() {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(), [](const GameServerRecord& r) {
      return r.Type == ClientPacketType::ClientProgressQuestPacket;
    }));
  }
};

TEST_F(HelperEndToEnd, TheLedgerQuestStartsItsHelperAndAWaitingNodeReportsOnce) {
  ClientScenes::Start(e);
  ASSERT_TRUE(vhtest::RunFramesUntil(
      e,
      [&] {
        SamplePackClient::TapPlay(e, *view);
        return Has("map: entered");
      },
      30))
      << SamplePackClient::Seen(e, *view);

  HelperManager* helpers = HelperManager::Instance();
  ASSERT_NE(helpers, nullptr);
  for (HelperType type : {HelperType::IntroShipStartCinematic, HelperType::CameraControls,
                          HelperType::IntroShipTalkToDeckhand, HelperType::MoveToLocation}) {
    EXPECT_TRUE(helpers->HasHelper(type)) << static_cast<int>(type);
  }

  // The HUD's bag button registered itself: its highlight comes up at once, and its tap reaches the
  // helper's button event.
  helpers->EnableUiHighlight(HighlightableType::OpenBagInventoryButton);
  EXPECT_EQ(helpers->CurrentHighlightable(), HighlightableType::OpenBagInventoryButton);
  int bagTaps = 0;
  helpers->OnButtonTapped +=
      [&bagTaps](ButtonType type) { bagTaps += type == ButtonType::OpenBagInventoryButton; };
  auto* listener = testing::InScene<ButtonTapListener>(e, "HUD");
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener->object().name, "BagButton");
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *listener->object().GetComponent<engine::Button>()));
  EXPECT_EQ(bagTaps, 1);
  helpers->DisableUiHighlight();

  // The ledger quest's first node starts the walk to the wolves.
  auto instance = QuestHelpers::GetQuestInstance("quest.ferry_ledger");
  ASSERT_NE(instance, nullptr);
  auto graph = std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph);
  ASSERT_NE(graph, nullptr);
  const Guid root = graph->RootNode()->InstanceGuid();
  ASSERT_TRUE(QuestHelpers::StartHelperIfAvailable("quest.ferry_ledger", root));
  ASSERT_NE(helpers->CurrentHelper(), nullptr);
  EXPECT_EQ(helpers->CurrentHelper()->name, "MoveToLocation");
  e.RunFrames(40);
  ASSERT_TRUE(helpers->IsShowingOnHud());
  EXPECT_EQ(helpers->_helperTextPopup->_text->text, "The wolves prowl across the ford");
  EXPECT_TRUE(helpers->_targetAreaHighlight->activeSelf());
  EXPECT_EQ(helpers->_targetAreaHighlight->transform().position(), HelperScene::WolvesPosition);

  // Held at the node until the helper finishes: the player reaching the wolves sends one progress
  // message naming the node, and a later complete-helper of the same kind sends none.
  auto* start = dynamic_cast<StartHelperNode*>(
      graph->GetQuestNode(Guid::Parse("1ed9e400-0000-4000-8000-000000000002")));
  ASSERT_NE(start, nullptr);
  start->WaitUntilCompleted = true;
  ASSERT_TRUE(start->StartHelper());
  const int before = ProgressReports();
  helpers->WorldAreaHighlightOnPlayerEnter();
  helpers->CompleteHelper(HelperType::MoveToLocation);
  EXPECT_TRUE(vhtest::RunFramesUntil(
      e, [&] { return ProgressReports() == before + 1; }, 10));
  e.RunFrames(30);
  EXPECT_EQ(ProgressReports(), before + 1);
  EXPECT_FALSE(helpers->_targetAreaHighlight->activeSelf());
}

TEST_F(HelperEndToEnd, WalkingIntoTheMarkedAreaCompletesTheWalkStep) {
  EnterWorld();
  HelperManager* helpers = HelperManager::Instance();
  ASSERT_NE(helpers, nullptr);
  bool done = false;
  helpers->StartHelper(HelperType::MoveToLocation, [&done] { done = true; });
  ASSERT_NE(helpers->CurrentHelper(), nullptr);
  ASSERT_EQ(helpers->CurrentHelper()->name, "MoveToLocation");
  e.RunFrames(5);
  ASSERT_TRUE(helpers->_targetAreaHighlight->activeSelf());
  // The marker answers the local player's body, on the player's own layer.
  ASSERT_NE(Local()->Body(), nullptr);
  EXPECT_EQ(helpers->_targetAreaHighlight->layer, Local()->Body()->layer);

  // The player walks there as a tap on the ground would have it walk; the step ends as it arrives.
  const engine::Vector3 to = HelperScene::WolvesPosition;
  Local()->PlayerActionsController->MoveToTargetPosition(to.x, to.y, to.z);
  ASSERT_TRUE(Run([&] { return done; }, 30)) << Seen() << " at " << Local()->Body()->transform().position().x
                                             << ", " << Local()->Body()->transform().position().z;
  EXPECT_FALSE(helpers->_targetAreaHighlight->activeSelf());
  EXPECT_LT((Local()->Body()->transform().position() - to).magnitude(), HelperScene::WolvesAreaSize);
}

// The pack's other helpers in the running client: the end cinematic plays the ford's fly-over and ends
// with the camera's animation; the collection book's helper shows the guide's figure over a fill screen
// until it is tapped, then waits for the social panel's button and the book's.
TEST_F(HelperEndToEnd, TheFlyoverAndTheCollectionBookHelpersRunTheirStepsInTheClient) {
  EnterWorld();
  HelperManager* helpers = HelperManager::Instance();
  ASSERT_NE(helpers, nullptr);
  VirtualCamera* flyover = nullptr;
  for (engine::Scene* scene : e.scenes().Loaded())
    for (engine::SceneObject* root : scene->RootObjects())
      for (auto* camera : root->GetComponentsInChildren<VirtualCamera>(true))
        if (camera->CameraId() == WorldPresentation::FlyoverCamera) flyover = camera;
  ASSERT_NE(flyover, nullptr);
  ASSERT_NE(flyover->RigCamera(), nullptr);
  EXPECT_FALSE(flyover->RigCamera()->enabled());

  bool flown = false;
  helpers->StartHelper(HelperType::IntroShipEndCinematic, [&flown] { flown = true; });
  e.RunFrames(2);
  EXPECT_TRUE(flyover->RigCamera()->enabled());
  EXPECT_FALSE(flown);
  ASSERT_TRUE(Run([&] { return flown; }, WorldPresentation::FlyoverSeconds + 10)) << Seen();
  // Its step stopped: the gameplay camera is back.
  EXPECT_FALSE(flyover->RigCamera()->enabled());

  bool booked = false;
  helpers->StartHelper(HelperType::Collections, [&booked] { booked = true; });
  e.RunFrames(2);
  ASSERT_TRUE(helpers->_helperFigure->object().activeSelf());
  EXPECT_EQ(helpers->_helperFigure->controllerName, HelperScene::GuideFigureAnimation);
  ASSERT_TRUE(helpers->_fillScreen->activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *helpers->_fillScreen->GetComponent<engine::Button>()));
  e.RunFrames(2);
  EXPECT_FALSE(helpers->_fillScreen->activeSelf());
  EXPECT_FALSE(helpers->_helperFigure->object().activeSelf());
  EXPECT_EQ(helpers->CurrentHighlightable(), HighlightableType::OpenSocialPanelButton);
  helpers->ButtonTapped(ButtonType::OpenSocialPanelButton);
  EXPECT_EQ(helpers->CurrentHighlightable(), HighlightableType::OpenCollectionsButton);
  EXPECT_FALSE(booked);
  helpers->ButtonTapped(ButtonType::OpenCollectionsButton);
  EXPECT_TRUE(booked);
}

}  // namespace
}  // namespace varnhold
