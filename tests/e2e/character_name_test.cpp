// The character name field of the real client against the sandbox's name check over loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/events/packet_observer.h"
#include "core/services/profanity_filter.h"
#include "engine/asset_system.h"
#include "support/game_harness.h"
#include "ui/character_creation/character_name_validator_view.h"
#include "ui/character_creation/name_step_builder.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

using vhtest::GameClient;
using vhtest::SandboxServers;

std::filesystem::path SourceDir() {
  const char* dir = std::getenv("VH_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

class CharacterNameEndToEndTest : public ::testing::Test {
 protected:
  // A first launch on the new-account road: connected, messages delivered, the name step shown with the
  // shipped word lists.
  void OpenNameStep() {
    servers.Accounts().AddAccountWithCharacter(AuthType::Device, "someone-else", "Aldric");
    ASSERT_TRUE(client.SignIn());
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(client.Connects, std::vector<bool>{false});
    PacketObserver::Instance().HandlePacketQueue();

    engine::Engine& e = client.Engine();
    ASSERT_TRUE(e.assets().LoadContentPack(SourceDir() / "data"));
    ProfanityFilterData::Register(e.dataAssets());
    e.CreateObject("filter").AddComponent<ProfanityFilter>();
    engine::Canvas& canvas = UiBuilder::Canvas(e.activeScene(), "CreationCanvas", 0);
    const CharacterNameStep step = CharacterNameStepBuilder::Build(canvas.object());
    view = step.view;
    field = step.field;
    button = step.create;
    e.Frame();
  }

  void Enter(const std::string& name) {
    field->Type(name);
    field->EndEdit();
  }
  bool Waiting() const { return view->_waitingIndicator->activeSelf(); }
  int ChecksSent() {
    const auto& history = client.Manager().PacketHistory;
    return static_cast<int>(
        std::count(history.begin(), history.end(), ClientPacketType::ClientCheckCharacterNamePacket));
  }
  // Fast frames through the cooldown until the client has sent its check, then frames at the pace of
  // real time, so that the answer wait measures what a player would wait.
  bool AwaitVerdict(int checks) {
    if (!client.RunUntil([&] { return ChecksSent() >= checks; }, 30)) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Waiting() && std::chrono::steady_clock::now() < end) {
      client.Engine().Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return !Waiting();
  }
  bool Valid() const { return view->_validImage->activeSelf(); }
  bool Refused() const { return view->_invalidImage->activeSelf(); }

  SandboxServers servers;
  GameClient client{servers};
  CharacterNameValidatorView* view = nullptr;
  engine::InputField* field = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(CharacterNameEndToEndTest, AFreeNameTurnsValidAndATakenOneInOtherCaseIsRefused) {
  ASSERT_NO_FATAL_FAILURE(OpenNameStep());
  EXPECT_FALSE(button->interactable);
  Enter("Brenna");
  EXPECT_TRUE(Waiting());
  ASSERT_TRUE(AwaitVerdict(1));
  EXPECT_TRUE(Valid());
  EXPECT_TRUE(button->interactable);

  // The second check waits out the cooldown, then the server finds the other account's character.
  Enter("aLDRIC");
  EXPECT_FALSE(button->interactable);
  EXPECT_TRUE(Waiting());
  ASSERT_TRUE(AwaitVerdict(2));
  EXPECT_TRUE(Refused());
  EXPECT_EQ(view->_invalidReason->text, "This name is already taken");
  EXPECT_FALSE(button->interactable);

  // A word of the shipped lists never reaches the server.
  const int checks = static_cast<int>(servers.Game(0).Received().size());
  Enter("Bitchy");
  EXPECT_TRUE(Refused());
  EXPECT_EQ(view->_invalidReason->text, "Name contains filtered words");
  client.RunFor(0.2);
  EXPECT_EQ(static_cast<int>(servers.Game(0).Received().size()), checks);
}

TEST_F(CharacterNameEndToEndTest, ASilentSandboxGivesTheTimeout) {
  ASSERT_NO_FATAL_FAILURE(OpenNameStep());
  NameCheckAnswers silent;
  silent.Silent = true;
  servers.Game(0).SetNameCheckAnswers(silent);
  Enter("Brenna");
  ASSERT_TRUE(client.RunUntil([&] { return !Waiting(); }, 60));
  EXPECT_TRUE(Refused());
  EXPECT_EQ(view->_invalidReason->text, "Server Timeout. Please try again");
  EXPECT_FALSE(button->interactable);
  const auto records = servers.Game(0).Received();
  EXPECT_EQ(records.back().Type, ClientPacketType::ClientCheckCharacterNamePacket);
}

}  // namespace
}  // namespace varnhold
