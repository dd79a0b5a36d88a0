// The collection book end to end: a bag item the sandbox lets into the book leaves the bag and shows in
// the running client's book as new; the same item again is refused and stays in the bag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "meta/collections/collections_controllers.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/info_packets.h"
#include "client/sample_pack_world.h"

namespace varnhold {
namespace {

constexpr const char* kBookDevice = "device-book";
// The sample pack's Heron-King Circlet, which may go into the book.
constexpr std::int32_t kBookCirclet = 127;

class CollectionBookEndToEnd : public SamplePackWorldTest {
 protected:
  CollectionBookEndToEnd() : SamplePackWorldTest(kBookDevice, "Mira") {}

  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  std::shared_ptr<InventorySlot> StackOf(std::int32_t itemId) const {
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == itemId) return slot;
    return nullptr;
  }
};

TEST_F(CollectionBookEndToEnd, ABagItemAddedShowsAsNew) {
  ClientScenes::Start(e);
  ASSERT_TRUE(Run([&] {
    SamplePackClient::TapPlay(e, *view);
    return Has("map: entered") && LocalReady();
  })) << Seen();
  auto* book = Local()->GetController<PlayerCollectionsController>();
  ASSERT_NE(book, nullptr);

  InventorySlot circlet;
  circlet.ItemId = kBookCirclet;
  circlet.ItemCount = 2;
  servers.Game(0).GiveItems(Account().AccountId, {circlet}, false);
  ASSERT_TRUE(Run([&] { return StackOf(kBookCirclet) != nullptr; })) << Seen();
  EXPECT_FALSE(book->IsOwned(kBookCirclet));

  book->AddToCollections(std::make_shared<InventorySlot>(*StackOf(kBookCirclet)));
  ASSERT_TRUE(Run([&] { return book->IsNewItem(kBookCirclet); })) << Seen();
  EXPECT_TRUE(book->IsOwned(kBookCirclet));
  EXPECT_TRUE(book->HasNewItems());
  ASSERT_TRUE(Run([&] { return StackOf(kBookCirclet) && StackOf(kBookCirclet)->ItemCount == 1; })) << Seen();
  EXPECT_EQ(servers.Social().CollectionOf(Local()->PlayerGuid), std::vector<std::int32_t>{kBookCirclet});

  // The second circlet: already in the book, refused with its info, and the bag keeps it.
  auto infos = std::make_shared<std::vector<InfoTypes>>();
  const PacketAction collect = PacketAction::Lambda([infos](const std::shared_ptr<ServerPacket>& p) {
    if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(p); info && info->Information) {
      infos->push_back(*info->Information);
    }
  });
  PacketObserver::Instance().GenericObserver().Subscribe<ServerInfoPacket>(collect);
  book->AddToCollections(std::make_shared<InventorySlot>(*StackOf(kBookCirclet)));
  const bool answered = Run([&] { return !infos->empty(); });
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerInfoPacket>(collect);
  ASSERT_TRUE(answered) << Seen();
  EXPECT_EQ(*infos, std::vector<InfoTypes>{InfoTypes::ItemAlreadyExistsInCollections});
  EXPECT_EQ(StackOf(kBookCirclet)->ItemCount, 1);
}

}  // namespace
}  // namespace varnhold
