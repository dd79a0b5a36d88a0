#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/actions/button_action_data.h"
#include "hud/hud_services.h"
#include "meta/collections/collections_controllers.h"
#include "meta/membership/membership_world.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {
namespace {

class BookNames : public IItemNameColours {
 public:
  std::string GetNameInColour(const LinkItemDefinition& item) const override {
    return "<b>" + std::to_string(item.GetItemId()) + "</b>";
  }
};

std::shared_ptr<CollectionItem> BookEntry(std::int32_t itemId) {
  auto entry = std::make_shared<CollectionItem>();
  entry->ItemId = itemId;
  return entry;
}

class CollectionBookTest : public MetaWorld {
 protected:
  CollectionBookTest() { HudServices::SetService<IItemNameColours>([this] { return &names; }); }
  ~CollectionBookTest() override { HudServices::ResetAll(); }

  template <class T>
  std::size_t SentCount() const {
    std::size_t count = 0;
    for (const auto& sent : world.Sent()) count += std::dynamic_pointer_cast<T>(sent) != nullptr;
    return count;
  }

  template <class T>
  void DeliverToLocal(std::shared_ptr<T> message) {
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
    world.Pump();
  }

  BookNames names;
};

// Only the local player's book and wardrobe ask the server at start: the answers name no player.
TEST_F(CollectionBookTest, OnlyTheLocalPlayerAsksForItsBook) {
  auto addBook = [](PlayerEntity& p) {
    p.AddController<PlayerCollectionsController>(std::make_shared<PlayerCollectionsController>());
  };
  MakeRemote(addBook);
  EXPECT_EQ(SentCount<ClientCollectionGetItemsPacket>(), 0u);
  MakeLocal([&](PlayerEntity& p) {
    addBook(p);
    p.AddController<SkinController>(std::make_shared<SkinController>());
  });
  EXPECT_EQ(SentCount<ClientCollectionGetItemsPacket>(), 1u);
  EXPECT_EQ(SentCount<ClientGetSkinsPacket>(), 1u);
}

// The whole book replaces the owned entries (a repeated item id keeps its first entry); a new entry is
// owned and new, tells the player, and its mark goes with one selection only.
TEST_F(CollectionBookTest, WholeBookNewEntriesAndTheirMarks) {
  Player local = MakeLocal([](PlayerEntity& p) {
    p.AddController<PlayerCollectionsController>(std::make_shared<PlayerCollectionsController>());
    p.AddController<SkinController>(std::make_shared<SkinController>());
  });
  Record(*local.entity, "book", {EventType::PlayerCollectionsUpdated});
  auto& book = *local.entity->GetController<PlayerCollectionsController>();

  auto whole = std::make_shared<ServerCollectionGetItemsPacket>();
  const auto first = BookEntry(5);
  whole->CollectionItems = {first, nullptr, BookEntry(6), BookEntry(5)};
  DeliverToLocal(whole);
  EXPECT_EQ(book.CollectionItems().size(), 2u);
  EXPECT_EQ(book.CollectionItems().at(5), first);
  EXPECT_FALSE(book.HasNewItems());
  EXPECT_TRUE(events.empty());

  auto added = std::make_shared<ServerCollectionNewItemPacket>();
  added->NewCollectionItem = BookEntry(9);
  DeliverToLocal(added);
  EXPECT_TRUE(book.IsOwned(9));
  EXPECT_TRUE(book.IsNewItem(9));
  EXPECT_TRUE(book.HasNewItems());
  EXPECT_EQ(InfoTexts().back(), "Added '<b>9</b>' to Collections");
  // The whole book again keeps the marks of this run.
  DeliverToLocal(whole);
  EXPECT_TRUE(book.IsNewItem(9));
  EXPECT_FALSE(book.IsOwned(9));

  EXPECT_TRUE(book.TryClearNew(BookEntry(9)));
  EXPECT_FALSE(book.TryClearNew(BookEntry(9)));
  EXPECT_FALSE(book.TryClearNew(nullptr));
  EXPECT_FALSE(book.HasNewItems());

  // Without its record: logged, nothing raised.
  DeliverToLocal(std::make_shared<ServerCollectionNewItemPacket>());
  EXPECT_EQ(events, std::vector<std::string>{"book 69"});

  auto skins = std::make_shared<ServerGetSkinsPacket>();
  skins->AvailableSkinSlots = {SkinSlot{41}, SkinSlot{42}};
  DeliverToLocal(skins);
  EXPECT_EQ(local.entity->GetController<SkinController>()->Skins().size(), 2u);
}

}  // namespace
}  // namespace varnhold
