/*
 * Checks how the player's auth controller follows the server's answers about bound, unbound and
 * deleted accounts. The fixture sets up the event system, a recording host and the network
 * manager, then an entity whose controller starts with one device login. Receive addresses a
 * packet to that entity and passes it to the packet observer, which brings it to the controller.
 * The cases then compare the list of logins, the auth type in the network manager and in the
 * preferences, and the count of update events.
 */
#include "entities/account/player_auth_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/global_event_system.h"
#include "entities/entity_fixture.h"
#include "net/network_manager.h"
#include "shared/packets/server/account_packets.h"
#include "support/local_player_stub.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

constexpr const char* kDevice = "device-auth-1";

// Stands in for the Google sign-in. Apart from recording bind requests it does nothing, so no
// token or answer ever comes back from it.
class BindRecorder : public IAuthManager {
 public:
  bool IsAuthenticating() const override { return false; }
  void GetIdToken(std::function<void(std::string)>, bool, bool) override {}
  void SignInAuth(bool) override {}
  void SignInAuthSilent(std::string) override {}
  void BindAccount(bool showAccountPopup, bool isConnected,
                   std::function<void(bool)> onHttpResponse) override {
    // Notes only whether a callback was given; the callback is neither kept nor called.
    Binds.push_back({showAccountPopup, isConnected, static_cast<bool>(onHttpResponse)});
  }
  void ClearCachedToken() override {}
  struct Bind {
    bool ShowAccountPopup, IsConnected, HasCallback;
  };
  std::vector<Bind> Binds;
};

class PlayerAuthControllerTest : public EntityFixture {
 protected:
  PlayerAuthControllerTest() {
    e.CreateObject("events").AddComponent<GlobalEventSystem>();
    host = &e.CreateObject("host").AddComponent<vhtest::RecordingNetworkHost>();
    network = &e.CreateObject("network").AddComponent<NetworkManager>();
    // Gives a fixed device id, which the device entry added after an unbind must carry.
    network->DeviceIdProvider = [] { return std::string(kDevice); };
    network->SetAuthManager(AuthType::Google, &google);
    // The network manager installs the client's packet observer: the entity registers with that one.
    PacketObserver::Instance().HandlePacketQueue();
    player = std::make_unique<TestEntity>();
    // One device login is the starting state of each case, and its id is the one the provider
    // returns.
    controller = player->AddController<PlayerAuthController>(
        std::make_shared<PlayerAuthController>(std::vector{vhtest::BoundLogin(AuthType::Device, kDevice)}));
    player->ActivateControllers();
    player->Activate();
    // Subscribed after activation, so the count covers only what the packets cause.
    player->EventInstanceObserver()->Subscribe(
        EventType::PlayerAuthUpdate, EventAction<IEventData>::Lambda([this](const auto&) { ++updates; }));
  }
  // The body runs before the members are destroyed, so the entity is taken down while the fixture
  // its handler points to is still whole.
  ~PlayerAuthControllerTest() override { player->Destroy(); }

  // The type and the instance id are filled in first, as they decide who gets the packet. The
  // case's own values come after and could override them. Delivery is immediate, so the result can
  // be checked right after the call.
  template <class T>
  void Receive(std::function<void(T&)> fill) {
    auto packet = std::make_shared<T>();
    packet->ServerPacketType = packet->ClassPacketType();
    packet->ServerInstanceId = player->ServerGuid();
    fill(*packet);
    PacketObserver::Instance().HandleServerPacket(packet);
  }

  // Keeps the order of the list. Each entry must have its AuthIdentifier set, as it is read
  // without a check.
  std::vector<AuthType> Types() const {
    std::vector<AuthType> types;
    for (const auto& d : controller->PlayerAuthDatas) types.push_back(d->AuthIdentifier->AuthType);
    return types;
  }

  BindRecorder google;
  vhtest::RecordingNetworkHost* host = nullptr;
  NetworkManager* network = nullptr;
  std::unique_ptr<TestEntity> player;
  PlayerAuthController* controller = nullptr;
  int updates = 0;
};

TEST_F(PlayerAuthControllerTest, GoogleBoundToADeviceOnlyAccountThenUnboundAgain) {
  Receive<ServerBoundAccountPacket>([](auto& p) {
    p.AuthIdentifier = vhtest::BoundLogin(AuthType::Google, "g-1")->AuthIdentifier;
    p.Email = "hero@example.com";
  });
  // The Google login takes the place of the device entry rather than joining it.
  EXPECT_EQ(Types(), std::vector<AuthType>{AuthType::Google});
  EXPECT_EQ(controller->PlayerAuthDatas[0]->Email.value_or(""), "hero@example.com");
  EXPECT_EQ(network->GetAuthType(), AuthType::Google);
  // The type is also saved in the preferences, not just held in memory.
  EXPECT_EQ(e.prefs().GetInt(NetworkManager::AuthTypeKey), static_cast<int>(AuthType::Google));
  EXPECT_EQ(updates, 1);

  Receive<ServerUnboundAccountPacket>(
      [](auto& p) { p.AuthIdentifier = vhtest::BoundLogin(AuthType::Google, "g-1")->AuthIdentifier; });
  // Removing the only login does not leave the list empty: a device entry takes its place, with
  // this device's id and no email.
  EXPECT_EQ(Types(), std::vector<AuthType>{AuthType::Device});
  EXPECT_EQ(controller->PlayerAuthDatas[0]->AuthIdentifier->Identifier.value_or(""), kDevice);
  EXPECT_FALSE(controller->PlayerAuthDatas[0]->Email);
  EXPECT_EQ(network->GetAuthType(), AuthType::Device);
  EXPECT_EQ(e.prefs().GetInt(NetworkManager::AuthTypeKey), static_cast<int>(AuthType::Device));
  EXPECT_EQ(updates, 2);
}

TEST_F(PlayerAuthControllerTest, AnUnbindRemovesOnlyTheExactLogin) {
  controller->PlayerAuthDatas = {vhtest::BoundLogin(AuthType::Google, "g-1"),
                                 vhtest::BoundLogin(AuthType::Apple, "a-1"),
                                 vhtest::BoundLogin(AuthType::Google, "g-2")};
  // Differs from the stored "g-2" by case alone, which is enough not to match.
  Receive<ServerUnboundAccountPacket>(
      [](auto& p) { p.AuthIdentifier = vhtest::BoundLogin(AuthType::Google, "G-2")->AuthIdentifier; });
  EXPECT_EQ(controller->PlayerAuthDatas.size(), 4u);  // nothing matched; the device entry added
  Receive<ServerUnboundAccountPacket>(
      [](auto& p) { p.AuthIdentifier = vhtest::BoundLogin(AuthType::Google, "g-2")->AuthIdentifier; });
  // The first Google login stays, because type and id must both match. The second answer removes
  // one entry and adds another device entry, although one is already there, so the size is still
  // 4.
  EXPECT_EQ(Types(),
            (std::vector<AuthType>{AuthType::Google, AuthType::Apple, AuthType::Device, AuthType::Device}));
}

TEST_F(PlayerAuthControllerTest, RequireNewTokenBindsAgainAndChangesNothing) {
  // Set explicitly, so that a switch to Google would be noticed below.
  network->SetAuthType(AuthType::Device);
  Receive<ServerBoundAccountPacket>([](auto& p) {
    p.AuthIdentifier = vhtest::BoundLogin(AuthType::Google, "g-1")->AuthIdentifier;
    p.RequireNewToken = true;
  });
  EXPECT_EQ(Types(), std::vector<AuthType>{AuthType::Device});
  EXPECT_EQ(network->GetAuthType(), AuthType::Device);
  EXPECT_EQ(updates, 0);
  // The flag turns the answer into a request to bind once more, made without a popup, as connected
  // and with no callback. The list, the auth type and the update count stay as they were.
  ASSERT_EQ(google.Binds.size(), 1u);
  EXPECT_FALSE(google.Binds[0].ShowAccountPopup);
  EXPECT_TRUE(google.Binds[0].IsConnected);
  EXPECT_FALSE(google.Binds[0].HasCallback);
}

TEST_F(PlayerAuthControllerTest, DeleteForgetsTheLoginsAndReloads) {
  // Starts from Google, so that the fall back to Device can be seen.
  network->SetAuthType(AuthType::Google);
  Receive<ServerDeleteAccountPacket>([](auto&) {});
  EXPECT_TRUE(controller->PlayerAuthDatas.empty());
  EXPECT_EQ(network->GetAuthType(), AuthType::Device);
  EXPECT_EQ(host->Reloads, 1);
}

TEST_F(PlayerAuthControllerTest, AnswersWithoutTheLoginAreLoggedAndSkipped) {
  // Nothing is filled in, so both packets arrive without an AuthIdentifier. The controller must
  // notice this before it touches the list or sends an update.
  Receive<ServerBoundAccountPacket>([](auto&) {});
  Receive<ServerUnboundAccountPacket>([](auto&) {});
  EXPECT_EQ(Types(), std::vector<AuthType>{AuthType::Device});
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(e.log().Contains("A bind answer without the bound login"));
}

TEST_F(PlayerAuthControllerTest, StopsListeningWhenDeactivated) {
  controller->Deactivate();
  // The delete answer suits this check because its effect, a reload, is counted by the host,
  // outside the controller.
  Receive<ServerDeleteAccountPacket>([](auto&) {});
  EXPECT_EQ(host->Reloads, 0);
}

}  // namespace
}  // namespace varnhold
