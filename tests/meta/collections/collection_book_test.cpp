#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hud/actions/button_action_data.h"
#include "hud/hud_services.h"
#include "hud/new_player_helpers.h"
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

// The helpers' side, as the helper manager serves it: which helper starts, and its completion.
class RecordingHelpers : public engine::Component, public INewPlayerHelpers {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(INewPlayerHelpers), engine::Ref<engine::Component>(this));
  }
  void StartHelperOfType(std::int32_t helperType, std::function<void()> onComplete) override {
    started.push_back(helperType);
    complete = std::move(onComplete);
  }
  std::vector<std::int32_t> started;
  std::function<void()> complete;
};

// The book's helper comes with the local player's first entry in an empty book, until it has been
// completed once on the device.
TEST_F(CollectionBookTest, TheFirstEntryOfAnEmptyBookStartsTheBooksHelperUntilItWasCompleted) {
  auto& helpers = world.Common().AddComponent<RecordingHelpers>();
  auto addBook = [](PlayerEntity& p) {
    p.AddController<PlayerCollectionsController>(std::make_shared<PlayerCollectionsController>());
  };
  Player local = MakeLocal(addBook);
  Player other = MakeRemote(addBook);
  const auto entry = [&](const Player& to, std::int32_t itemId) {
    auto added = std::make_shared<ServerCollectionNewItemPacket>();
    added->NewCollectionItem = BookEntry(itemId);
    added->ServerInstanceId = to.entity->ServerGuid();
    world.Server().Send(added);
    world.Pump();
  };
  const auto book = [&](std::vector<std::int32_t> owned) {
    auto whole = std::make_shared<ServerCollectionGetItemsPacket>();
    for (std::int32_t id : owned) whole->CollectionItems.push_back(BookEntry(id));
    DeliverToLocal(whole);
  };
  auto& prefs = world.Engine().prefs();
  const std::string shown = PlayerCollectionsController::CollectionsHelperPlayerPref;

  struct Row {
    const char* name;
    std::vector<std::int32_t> owned;  // the whole book before the new entry
    bool shownBefore;
    bool starts;
  };
  const Row rows[] = {
      {"completed on this device", {}, true, false},
      {"a book that held entries", {5}, false, false},
      {"first entry", {}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    helpers.started.clear();
    prefs.DeleteKey(shown);
    if (row.shownBefore) prefs.SetInt(shown, 1);
    book(row.owned);
    entry(local, 9);
    EXPECT_EQ(helpers.started.size(), row.starts ? 1u : 0u);
    if (row.starts) {
      EXPECT_EQ(helpers.started[0], INewPlayerHelpers::CollectionsHelper);
    }
  }
  // A second entry while it runs starts nothing more; its completion is stored.
  helpers.started.clear();
  entry(local, 10);
  EXPECT_TRUE(helpers.started.empty());
  ASSERT_TRUE(helpers.complete);
  helpers.complete();
  EXPECT_EQ(prefs.GetInt(shown), 1);

  // Another player's first entry is none of the local player's business.
  prefs.DeleteKey(shown);
  entry(other, 9);
  EXPECT_TRUE(helpers.started.empty());
}

}  // namespace
}  // namespace varnhold
