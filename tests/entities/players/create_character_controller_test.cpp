/*
 * Puts a character-creation request through the controller and checks what is sent, how the button
 * and loading screen behave meanwhile, and what the reply sets off. The fixture joins a network
 * manager to a recording client, so requests end up in client->Sent, and Answer plays the server
 * by handing a reply to the shared PacketObserver. Analytics and the reload event write into one
 * log, so a test can check their order as well as their presence. One test stands apart from the
 * fixture and runs with no session at all.
 */
#include "entities/players/create_character_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "core/settings/prefs_constants.h"
#include "entities/entity_fixture.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/recording_network.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Drops the event's parameters and keeps only its name. The log belongs to the fixture and must be
// set before the first event, since LogEvent dereferences it unchecked.
class RecordingAnalytics : public engine::Component, public IAnalytics {
 public:
  void LogEvent(const std::string& name, const AnalyticsParameters&) override {
    log->push_back("analytics:" + name);
  }
  std::vector<std::string>* log = nullptr;
};

class CreateCharacter : public EntityFixture {
 protected:
  CreateCharacter() {
    auto& services = e.CreateObject("Services");
    network = &services.AddComponent<NetworkManager>();
    network->DeviceIdProvider = [] { return std::string("device-7"); };
    client = vhtest::ConnectRecordingClient(*network);
    popups = &services.AddComponent<PopupManager>();
    loading = &e.CreateObject("Loading");
    loading->SetActive(false);
    popups->SetFillLoadingScreen(loading);
    scenes = &services.AddComponent<SceneManager>();
    // The preference is read while the reload event is being raised, so "stored" in the log proves
    // the flag was written before the restart and not after it.
    scenes->OnReloadGame.AddListener([this] {
      log.push_back(std::string("reload, skip to login ") +
                    (e.prefs().GetInt(PrefsConstants::LoadingSkipToLogin) ? "stored" : "missing"));
    });
    auto& analytics = services.AddComponent<RecordingAnalytics>();
    analytics.log = &log;
    // Registered under the interface's type, because code that asks for IAnalytics knows nothing
    // of the recording class.
    e.singletons().Set(typeid(IAnalytics), engine::Ref<engine::Component>(&analytics));
    button = &e.CreateObject("Accept").AddComponent<engine::Button>();
    record = std::make_shared<CharacterData>();
    record->Name = "Wren";
    record->FactionId = 3;
    PacketObserver::Instance().HandlePacketQueue();  // past the start-up's queue
    // Starts at 1 so that the 0 expected after an acceptance has to come from a write by the
    // controller.
    e.prefs().SetInt(PrefsConstants::QuickActionAreaShowing, 1);
  }

  // Carries the network's own ServerGuid as the instance id. The reply goes straight to the
  // observer instead of through the recording client, and the tests check its effects as soon as
  // this returns.
  void Answer(bool success) {
    auto answer = std::make_shared<ServerCreateCharacterPacket>();
    answer->Success = success;
    answer->ServerInstanceId = network->ServerGuid();
    PacketObserver::Instance().HandleServerPacket(answer);
  }
  // Picks the creation requests out by their dynamic type, so anything else the client recorded
  // does not upset the counts.
  std::vector<std::shared_ptr<ClientCreatePlayerPacket>> Sent() {
    std::vector<std::shared_ptr<ClientCreatePlayerPacket>> found;
    for (const auto& m : client->Sent) {
      if (auto p = std::dynamic_pointer_cast<ClientCreatePlayerPacket>(m)) found.push_back(p);
    }
    return found;
  }

  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  PopupManager* popups = nullptr;
  SceneManager* scenes = nullptr;
  engine::SceneObject* loading = nullptr;
  engine::Button* button = nullptr;
  std::shared_ptr<CharacterData> record;
  std::vector<std::string> log;
};

TEST_F(CreateCharacter, SendsTheRecordAndHoldsTheButtonUntilTheAnswer) {
  CreateCharacterController controller;
  controller.CreateCharacter(record, engine::Ref<engine::Button>(button));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // Compares shared pointers: the packet must hold the very record passed in, not an equal copy.
  EXPECT_EQ(sent[0]->CharacterData, record);
  EXPECT_EQ(sent[0]->DeviceGuid, "device-7");
  EXPECT_FALSE(button->interactable);
  EXPECT_TRUE(loading->activeSelf());
}

TEST_F(CreateCharacter, ARefusalGivesTheButtonBackAndASecondTryIsAnsweredOnce) {
  CreateCharacterController controller;
  controller.CreateCharacter(record, engine::Ref<engine::Button>(button));
  Answer(false);
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(loading->activeSelf());
  // The first request has been answered by now. If its subscription were still alive beside the
  // new one, the acceptance below would be handled twice and the log would hold four entries
  // instead of two.
  controller.CreateCharacter(record, engine::Ref<engine::Button>(button));
  EXPECT_EQ(Sent().size(), 2u);
  Answer(true);
  EXPECT_EQ(
      log, (std::vector<std::string>{"analytics:create_character_complete", "reload, skip to login stored"}));
}

TEST_F(CreateCharacter, AnAcceptanceStoresTheNewPlayersSettingsBeforeTheRestart) {
  CreateCharacterController controller;
  controller.CreateCharacter(record, engine::Ref<engine::Button>(button));
  Answer(true);
  EXPECT_EQ(
      log, (std::vector<std::string>{"analytics:create_character_complete", "reload, skip to login stored"}));
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(e.prefs().GetInt(PrefsConstants::QuickActionAreaShowing, -1), 0);
  EXPECT_FALSE(loading->activeSelf());
  // Unlike a refusal, an acceptance leaves the button held, so no second request can be started
  // from it while the game reloads.
  EXPECT_FALSE(button->interactable);
}

TEST_F(CreateCharacter, UnsubscribedOrGoneItHearsNoAnswer) {
  {
    // Destroyed with its request still unanswered, so the reply below also shows that a dead
    // controller is no longer called.
    CreateCharacterController gone;
    gone.CreateCharacter(record, engine::Ref<engine::Button>(button));
  }
  CreateCharacterController controller;
  controller.CreateCharacter(record, engine::Ref<engine::Button>(button));
  controller.UnsubscribeObservers();
  Answer(true);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(button->interactable);
}

// A plain test with its own engine, because the fixture's constructor always connects a client.
// The button must stay usable here: no answer will ever come to release it.
TEST(CreateCharacterWithoutSession, LogsInsteadOfSending) {
  engine::Engine e;
  CreateCharacterController controller;
  auto& button = e.CreateObject("Accept").AddComponent<engine::Button>();
  controller.CreateCharacter(std::make_shared<CharacterData>(), engine::Ref<engine::Button>(&button));
  EXPECT_TRUE(button.interactable);
  EXPECT_TRUE(e.log().Contains("Character creation has no session to send through"));
}

}  // namespace
}  // namespace varnhold
