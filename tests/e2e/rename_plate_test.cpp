// A neighbour's rename end to end: another player beside the running client reads a scroll of renaming on
// the sandbox, and the client's copy of that player takes the new name, which its name plate shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_manager.h"
#include "hud/nameplates/character_ui_view.h"
#include "hud/nameplates/nameplate_parts.h"
#include "sandbox/bare_game_client.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

// Two clients share one sandbox game server: the fixture's full client, and a bare client that
// logs in as the neighbour and speaks in packets. The scroll goes into the neighbour's account
// before it logs in, so its spawn packet carries the very stack that the rename request sends
// back. The full client takes no part in the request; the checks then read its own copy of the
// neighbour, first the plate and then the name controller.
constexpr const char* kRenameDevice = "device-rename-watch";
constexpr const char* kRenameNeighbour = "device-rename-neighbour";
constexpr std::int32_t kRenameScroll = 702;

class RenamePlateEndToEnd : public SamplePackWorldTest {
 protected:
  RenamePlateEndToEnd() : SamplePackWorldTest(kRenameDevice, "Wren") {}

  // Gives an empty string while the body, the view or the text is missing, so a wait can poll it
  // before the plate exists. An empty string also passes a check that a name is absent, so such a
  // check needs a positive one before it.
  static std::string PlateText(PlayerEntity& player) {
    auto* plate = player.Body() ? player.Body()->GetComponentInChildren<CharacterUiView>(true) : nullptr;
    auto* name = plate ? plate->NameView() : nullptr;
    return name && name->NameText ? name->NameText->text : std::string();
  }
};

TEST_F(RenamePlateEndToEnd, ARenamedNeighboursPlateShowsTheNewName) {
  SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kRenameNeighbour, "Osk");
  const std::int32_t neighbourAccount =
      servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kRenameNeighbour)->AccountId;
  InventorySlot scroll;
  scroll.ItemId = kRenameScroll;
  scroll.ItemCount = 1;
  servers.Game(0).GiveItems(neighbourAccount, {scroll}, false);
  EnterWorld();

  BareClient neighbour(servers.Game(0).Port());
  ASSERT_TRUE(Run([&] {
    neighbour.Poll();
    return neighbour.Connected;
  }));
  neighbour.Login(kRenameNeighbour);
  ASSERT_TRUE(Run([&] {
    neighbour.Poll();
    return !neighbour.Of<ServerSpawnPlayerPacket>().empty();
  }));
  const auto self = neighbour.Of<ServerSpawnPlayerPacket>()[0];
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  neighbour.Send(loaded);

  PlayerEntity* seen = nullptr;
  ASSERT_TRUE(Run([&] {
    neighbour.Poll();
    // Cleared on each pass, so a pass that finds no match cannot go on with an entity from the
    // pass before.
    seen = nullptr;
    for (const auto& [id, p] : PlayerManager::Instance()->RemotePlayers())
      if (p && p->PlayerGuid == self->PlayerGuid && p->Body()) seen = p.get();
    return seen && PlateText(*seen).find("Osk") != std::string::npos;
  })) << Seen();

  std::shared_ptr<InventorySlot> held;
  for (const auto& stack : self->BagInventory)
    if (stack && stack->ItemId == kRenameScroll) held = stack;
  ASSERT_NE(held, nullptr);
  ClientUseNameChangeBagItemPacket use;
  use.ClientPacketType = ClientPacketType::ClientUseChangeNameBagItemPacket;
  use.InventorySlot.Set(held);
  // The search is case-sensitive, so "Ashwren" does not contain "Wren", and the last check would
  // notice the local player taking this name.
  use.Name = "Ashwren";
  neighbour.Send(use);

  ASSERT_TRUE(Run([&] {
    neighbour.Poll();
    return PlateText(*seen).find("Ashwren") != std::string::npos;
  })) << Seen()
      << " plate: " << PlateText(*seen);
  EXPECT_EQ(PlateText(*seen).find("Osk"), std::string::npos);
  // Name() has to match exactly, while ViewName() only has to contain the name.
  const auto* names = seen->GetController<NameController>();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->Name(), "Ashwren");
  EXPECT_NE(names->ViewName().find("Ashwren"), std::string::npos);
  // The local player's own plate keeps its name.
  EXPECT_NE(PlateText(*Local()).find("Wren"), std::string::npos);
}

}  // namespace
}  // namespace varnhold
