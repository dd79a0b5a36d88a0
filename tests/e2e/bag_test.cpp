// The bag end to end: the running client's bag follows the sandbox's answers to the player's item
// intentions (use with its cool-down, destroy, open, both scrolls) and a refusal shows its info.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/entity_packets.h"
#include "support/finger_tap.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kBagDevice = "device-bag";
constexpr std::int32_t kPackTonic = 140, kPackFeather = 111, kPackHoard = 151, kPackTownCharm = 195, kPackEasternScroll = 196;
constexpr std::int32_t kPackCredits = 5;

// SlotId is left at its default, since these stacks are handed to GiveItems and not written into
// the account's bag.
InventorySlot GivenStack(std::int32_t itemId, std::int32_t count) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  return slot;
}

class BagEndToEnd : public SamplePackWorldTest {
 protected:
  BagEndToEnd() : SamplePackWorldTest(kBagDevice, "Mira") {}

  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  // Returns the first stack with the id, or null when the bag has none. The destroy steps
  // dereference the result, so they may ask only for items known to be in the bag.
  std::shared_ptr<InventorySlot> StackOf(std::int32_t itemId) const {
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == itemId) return slot;
    return nullptr;
  }
  // Covers the whole log of game server 0, so a step that must send nothing compares the count
  // before and after.
  int SentOf(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  // The info text is stripped of its markup before the search, because the UI dump is searched for
  // plain text.
  bool InfoShown(InfoTypes code) {
    return DumpUi(e).find(engine::StripRichText(InfoText(code))) != std::string::npos;
  }
};

TEST_F(BagEndToEnd, TheBagFollowsTheServersAnswersToTheItemsUsed) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  std::vector<std::string> events;
  auto observer = Local()->EventInstanceObserver();
  // Subscribed before the items are given, so the first recorded line comes from that gift.
  for (EventType type : {EventType::ItemsCollected, EventType::OpenedBagItem, EventType::UseItemCoolDownActive}) {
    observer->Subscribe(type, [&events, type](const std::shared_ptr<IEventData>& data) {
      // Each event becomes its type number as text, and a cool-down also says which way it went,
      // as in "16 on" or "16 off".
      std::string line = std::to_string(static_cast<int>(type));
      if (auto* cooldown = dynamic_cast<UseItemCoolDownActiveEventData*>(data.get()))
        line += cooldown->Active ? " on" : " off";
      events.push_back(line);
    });
  }
  // Shared with the packet lambda by value, so the counter lives as long as the subscription does.
  auto heals = std::make_shared<int>(0);
  Local()->PacketInstanceObserver()->Subscribe<ServerHealthEntityPacket>(
      PacketAction::Lambda([heals](const std::shared_ptr<ServerPacket>& p) {
        // Only self-heals count; other health changes would otherwise spoil the exact 1 expected
        // after the first tonic.
        auto health = std::dynamic_pointer_cast<ServerHealthEntityPacket>(p);
        if (health && health->ChangeReason == ServerHealthEntityPacket::Reason::SelfHeal) ++*heals;
      }));

  servers.Game(0).GiveItems(Account().AccountId,
                            {GivenStack(kPackTonic, 3), GivenStack(kPackFeather, 5), GivenStack(kPackHoard, 1), GivenStack(kPackTownCharm, 1),
                             GivenStack(kPackEasternScroll, 2)},
                            true);
  // The scrolls are last in the list given, so the wait is on them before the other stacks are
  // used.
  ASSERT_TRUE(Run([&] { return BagCount(kPackEasternScroll) == 2; })) << Seen();
  EXPECT_EQ(events.front(), "34");

  // A tonic: one used, the player healed, the cool-down on and, once it has passed, off.
  Bag()->UseItem(StackOf(kPackTonic));
  // Checked with no Run in between, so the cool-down must already be on when UseItem returns.
  EXPECT_TRUE(Bag()->IsOnCooldown());
  ASSERT_TRUE(Run([&] { return BagCount(kPackTonic) == 2 && *heals == 1; })) << Seen();
  // Used again during the cool-down: refused with its info, nothing consumed.
  Bag()->UseItem(StackOf(kPackTonic));
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::UseItemCooldown); })) << Seen();
  // Waiting for the end here also gets the "off" event recorded before the later steps. The count
  // checked next is still 2, from 3 given and 1 used, as the refused use took nothing.
  ASSERT_TRUE(Run([&] { return !Bag()->IsOnCooldown(); }, 30)) << Seen();
  EXPECT_EQ(BagCount(kPackTonic), 2);

  // A stack destroyed; a destroy of more than the bag holds is refused and the loading ends.
  Bag()->DestroyItem(std::make_shared<InventorySlot>(*StackOf(kPackFeather)));
  ASSERT_TRUE(Run([&] { return BagCount(kPackFeather) == 0 && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  // A copy, so raising the count to 9 does not alter the bag's own stack of 2.
  auto tooMany = std::make_shared<InventorySlot>(*StackOf(kPackTonic));
  tooMany->ItemCount = 9;
  Bag()->DestroyItem(tooMany);
  // The loading shows as soon as the call returns, so the oversized request is not stopped on the
  // client; the wait below then needs both the info and the end of the loading.
  EXPECT_TRUE(PopupManager::Instance()->IsLoadingShown());
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::ItemDoesntExist) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  EXPECT_EQ(BagCount(kPackTonic), 2);

  // The hoard opened: its certain contents added, the hoard gone.
  Bag()->OpenItem(StackOf(kPackHoard));
  ASSERT_TRUE(Run([&] { return BagCount(kPackHoard) == 0 && BagCount(kPackCredits) >= 150; })) << Seen();
  // The 5 feathers given at the start were destroyed down to 0, so these 5 came out of the hoard.
  EXPECT_EQ(BagCount(kPackFeather), 5);
  EXPECT_NE(std::find(events.begin(), events.end(), "44"), events.end());

  // The town charm opens the map and sends nothing; the eastern scroll asks, then moves the player.
  const int teleportsBefore = SentOf(ClientPacketType::ClientTeleportPlayerPacket);
  Bag()->UseTeleportItem(StackOf(kPackTownCharm));
  Bag()->UseTeleportItem(StackOf(kPackEasternScroll));
  auto* dialog = PopupManager::Instance()->GetPopup<PopupDialogView>();
  ASSERT_TRUE(Run([&] { return dialog && dialog->object().activeSelf(); })) << Seen();
  // Must be read before the OK tap. An unchanged count covers both calls above: the charm sent
  // nothing, and the scroll is still waiting for its answer.
  EXPECT_EQ(SentOf(ClientPacketType::ClientTeleportPlayerPacket), teleportsBefore);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *dialog->_okButton));
  // One scroll is spent, 2 down to 1, and the player stands on the target tile; the charm's count
  // below stays at 1 because using it consumes nothing.
  ASSERT_TRUE(Run([&] { return BagCount(kPackEasternScroll) == 1 && Local()->Position() == TilePosition{21, 2}; }))
      << Seen();
  EXPECT_EQ(BagCount(kPackTownCharm), 1);

  // Order and number both matter: two "on" lines, then one "off", and nothing after it, so opening
  // the hoard and teleporting must not have raised a cool-down event by now.
  const std::vector<std::string> cooldowns = {"16 on", "16 on", "16 off"};
  std::vector<std::string> seenCooldowns;
  // rfind from position 0 can match only at the start, which makes this a prefix test that picks
  // out the cool-down lines.
  for (const auto& line : events)
    if (line.rfind("16", 0) == 0) seenCooldowns.push_back(line);
  EXPECT_EQ(seenCooldowns, cooldowns);
}

}  // namespace
}  // namespace varnhold
