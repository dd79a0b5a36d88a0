#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/global_event_system.h"
#include "core/services/profanity_filter.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/time/clock.h"
#include "support/session_fakes.h"
#include "ui/character_creation/icharacter_creation_screen.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/ui_builder.h"
#include "ui/ui_fixture.h"

namespace varnhold {

// The screen's root as the name field sees it: a record and the names stored into it.
class FakeCreationScreen : public engine::Component, public ICharacterCreationScreen {
 public:
  std::shared_ptr<CharacterData> CreationRecord() const override { return Record; }
  void UpdateName(const std::string& name) override {
    if (Record) Record->Name = name;
    Names.push_back(name);
  }
  std::shared_ptr<CharacterData> Record = std::make_shared<CharacterData>();
  std::vector<std::string> Names;
};

// The popup scene, a filter with a small word list, and a network manager whose session client records
// what is sent. The manual clock is the server's; Advance moves it with the frames.
class NameFixture : public UiTest {
 protected:
  static constexpr float kFrame = 0.05f;

  NameFixture() : UiTest(kFrame), scopedClock(clock) {
    dialog = &CommonPopupBuilders::BuildPopupDialogView(PopupParent());
    manager->PopupWindows = {dialog};
    e.Frame();
    engine::SceneObject& services = e.CreateObject("Services");
    services.AddComponent<GlobalEventSystem>();
    services.AddComponent<ProfanityFilter>().SetLists({{"en", {"darn", "heck"}}});
    network = &services.AddComponent<NetworkManager>();
    network->NetworkClientFactory = [this](const SessionClientParameters& parameters) {
      auto made = std::make_shared<vhtest::RecordingSessionClient>(parameters);
      made->Server = serverGuid;
      session = made.get();
      return made;
    };
    network->InitializeNetworkClient(std::make_shared<ChannelInstance>());
    // The new-account road delivers messages at once.
    PacketObserver::Instance().HandlePacketQueue();
  }

  // Frames of game time with the server clock moving alike.
  void Advance(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      clock.Advance(TimeSpan::FromMilliseconds(kFrame * 1000));
      e.Frame();
    }
  }

  std::vector<std::string> SentChecks() const {
    std::vector<std::string> names;
    if (!session) return names;
    for (const auto& message : session->Sent) {
      if (auto check = std::dynamic_pointer_cast<ClientCheckCharacterNamePacket>(message)) {
        names.push_back(check->CharacterName.value_or("<none>"));
      }
    }
    return names;
  }

  void Answer(const std::string& name, bool exists, Guid to = {}) {
    auto answer = std::make_shared<ServerCheckCharacterNameResultPacket>();
    answer->CharacterName = name;
    answer->NameExists = exists;
    answer->ServerInstanceId = to.IsEmpty() ? serverGuid : to;
    PacketObserver::Instance().HandleServerPacket(answer);
  }

  ManualClock clock;
  ScopedClock scopedClock;
  Guid serverGuid = Guid::NewGuid();
  PopupDialogView* dialog = nullptr;
  NetworkManager* network = nullptr;
  vhtest::RecordingSessionClient* session = nullptr;
};

}  // namespace varnhold
