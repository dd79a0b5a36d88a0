/*
 * Checks the System room's feed: how combat, bag, equipment, experience and level events become
 * coloured lines, and how the player's filter is stored and applied. Most tests call the feed's
 * handlers directly, then read the new lines back from the real ChatManager through Lines(), which
 * remembers how far it has read. The handlers judge events from the local player's side, so the
 * fixture spawns one named "Me". The filter tests work on the engine's preferences and on the
 * filter bar that toggles the same filter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/npc.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/events/event_data.h"
#include "engine/ui/widgets.h"
#include "hud/actions/button_action_data.h"
#include "hud/combat/training_skill_button_view.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_links.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/test_items.h"
#include "social/chat/system_channel_manager.h"
#include "social/friends/player_friend_controller.h"
#include "social/social_world.h"

namespace varnhold {
namespace {

using Health = ServerHealthEntityPacket;
using Reason = ServerHealthEntityPacket::Reason;

// A remote player's name, as its name controller gives it.
class FeedNameController : public Controller, public INamedController {
 public:
  explicit FeedNameController(std::string name) : name(std::move(name)) {}
  void Activate() override {}
  void Deactivate() override {}
  std::optional<std::string> Name() const override { return name; }
  std::string name;
};

// Item names as "[name]" so the lines read plainly.
class BracketNames : public IItemNameColours {
 public:
  // Built from the id alone, so the loot tests need no item definitions or rarity colours.
  std::string GetNameInColour(const LinkItemDefinition& item) const override {
    return "[item" + std::to_string(item.GetItemId()) + "]";
  }
};

// Only a currency stack gets an item definition. The other stacks have an id and a count, and the
// feed must manage with those.
std::shared_ptr<InventorySlot> Stack(std::int32_t itemId, std::int32_t count, bool currency = false) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->ItemCount = count;
  if (currency) stack->Item = std::make_shared<TestItem>(itemId, ItemTypes::Currency);
  return stack;
}

class SystemChannelTest : public SocialWorld {
 protected:
  // Store, feed and npc definitions are pumped before the local player is made, because the feed
  // loads its filter when that player spawns. Npc 7 is the one npc the health lines can name.
  SystemChannelTest() {
    auto& chatObject = world.Engine().CreateObject("Chat");
    chatManager = &chatObject.AddComponent<ChatManager>();
    feed = &chatObject.AddComponent<SystemChannelManager>();
    auto& defs = world.Engine().CreateObject("Definitions");
    npcs = &defs.AddComponent<NpcDefinitionManager>();
    auto wolf = std::make_shared<Npc>();
    NpcData data;
    data.Name = "Wolf";
    wolf->SetNpcData(data);
    npcs->Npcs.Add(7, wolf);
    // The service hands out the fixture's own object, so the lines use the bracketed names.
    HudServices::SetService<IItemNameColours>([this] { return &names; });
    world.Pump();
    local = MakeLocal(
        [](PlayerEntity& p) { p.AddController<PlayerFriendController>(std::make_shared<PlayerFriendController>(
                                  PlayerFriendController::FriendList{})); },
        1, "Me");
  }

  // The System lines written since the last call, oldest first, without the feed's colour wrap.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    const ChatRoom* room = chatManager->Room(ChatChannel::System, "standard");
    const std::size_t count = room ? room->ChatMessages.size() : 0;
    // The room keeps its newest line at index 0, so the new lines are the first count - _seen
    // entries, read backwards. With 5 lines stored and 3 seen, k runs 2, 1 and reads index 1, then
    // 0. The room must only grow between calls, as the subtraction is unsigned.
    for (std::size_t k = count - _seen; k > 0; --k) {
      std::string text = room->ChatMessages[k - 1]->Message;
      const std::string open = "<color=white>", close = "</color>";
      // Strips the colour only when it wraps the whole line, so colours around numbers inside the
      // text stay for the tests to compare.
      if (text.rfind(open, 0) == 0 && text.size() >= open.size() + close.size())
        text = text.substr(open.size(), text.size() - open.size() - close.size());
      lines.push_back(text);
    }
    _seen = count;
    return lines;
  }

  // The amount in a line comes from the difference between the two health values; the packet has
  // no damage field of its own.
  std::shared_ptr<Health> Hit(const Guid& target, Reason reason, int previous, int now,
                              std::shared_ptr<Health::ChangeReasonData> data) {
    auto packet = std::make_shared<Health>();
    packet->ServerInstanceId = target;
    packet->ChangeReason = reason;
    packet->PreviousHealth = previous;
    packet->Health = now;
    packet->HealthChangeReasonData = std::move(data);
    return packet;
  }
  // The attacker is known by name only. A hit counts as the local player's when this name is his,
  // which is why "Me" matters in the tests below.
  static std::shared_ptr<Health::ChangeReasonData> ByPlayer(const std::string& name) {
    auto data = std::make_shared<Health::PlayerChangeReason>();
    data->Name = name;
    return data;
  }
  static std::shared_ptr<Health::ChangeReasonData> ByNpc(std::int32_t id) {
    auto data = std::make_shared<Health::NpcChangeReason>();
    data->NpcId = id;
    return data;
  }

  ChatManager* chatManager = nullptr;
  SystemChannelManager* feed = nullptr;
  NpcDefinitionManager* npcs = nullptr;
  BracketNames names;
  Player local;

 private:
  std::size_t _seen = 0;
};

TEST_F(SystemChannelTest, HealthLinesByReason) {
  const Guid me = world.LocalPlayerId();
  const Guid stranger = Guid::NewGuid();
  struct Case {
    std::shared_ptr<Health> packet;
    std::vector<std::string> lines;
  };
  // Amounts are plain differences and are not cut at zero: 5 to -3 reads 8, followed by the kill
  // line. The reason and the kind of data must match, so npc damage with player data writes
  // nothing, and neither does player damage without data. A self-heal is reported for the local
  // player only (40 to 55 gives 15), while heals by others and regeneration are left out.
  const std::vector<Case> cases{
      {Hit(me, Reason::NpcDamage, 100, 90, ByNpc(7)), {"Wolf hit You for <color=red>10</color>"}},
      {Hit(me, Reason::NpcDamage, 5, -3, ByNpc(7)), {"Wolf hit You for <color=red>8</color>", "Wolf killed You"}},
      {Hit(me, Reason::NpcDamage, 5, 3, ByPlayer("X")), {}},
      {Hit(stranger, Reason::NpcDamage, 5, 3, ByNpc(7)), {}},
      // Another player's name is shown literally, never as markup; a lethal hit by a player has no kill line.
      {Hit(me, Reason::PlayerDamage, 50, 0, ByPlayer("<b>Ned</b>")),
       {"" + engine::EscapeRichText("<b>Ned</b>") + " hit You for <color=red>50</color>"}},
      {Hit(me, Reason::PlayerDamage, 50, 40, nullptr), {}},
      // A hit by the local player on an entity nobody knows writes nothing.
      {Hit(stranger, Reason::PlayerDamage, 50, 40, ByPlayer("Me")), {}},
      {Hit(me, Reason::SelfHeal, 40, 55, nullptr), {"You healed for <color=green>15</color>"}},
      {Hit(stranger, Reason::SelfHeal, 40, 55, nullptr), {}},
      {Hit(me, Reason::PlayerHeal, 40, 55, ByPlayer("Mira")), {}},
      {Hit(me, Reason::Regeneration, 1, 500, nullptr), {}},
  };
  // Lines() is read in every round, so each case is compared with its own lines only and a failure
  // does not shift the cases after it.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    feed->OnHealth(cases[i].packet);
    EXPECT_EQ(Lines(), cases[i].lines) << "case " << i;
  }
}

TEST_F(SystemChannelTest, TheLocalPlayersHitsOnOtherPlayers) {
  // A remote player as the server spawns it, so that the player list knows it.
  const Guid otherId = Guid::NewGuid();
  world.Server().Send(SpawnMessage(otherId, 1, "Oth<er"));
  // The spawn arrives through the pumped connection, so the player is not in the list right after
  // Send. The wait is bounded, so a spawn that never comes fails the test instead of hanging it.
  ASSERT_TRUE(world.PumpUntil([&] { return players->GetPlayerData(otherId) != nullptr; }, 100));
  auto* other = dynamic_cast<PlayerEntity*>(players->GetPlayerData(otherId));
  ASSERT_NE(other, nullptr);
  // This world composes no name controller: the test gives the player its name.
  other->AddController<FeedNameController>(std::make_shared<FeedNameController>("Oth<er"));
  const std::string name = "Oth<er";
  // The feed compares the attacker's name with the local player's, so he needs a name controller
  // too. The assertion below confirms the name before the result depends on it.
  local.entity->AddController<FeedNameController>(std::make_shared<FeedNameController>("Me"));
  ASSERT_EQ(local.entity->Name(), "Me");
  // Going from 30 to 0 is lethal, so a kill line follows the hit line. The target's name is
  // escaped in both.
  feed->OnHealth(Hit(otherId, Reason::PlayerDamage, 30, 0, ByPlayer("Me")));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "You hit " + engine::EscapeRichText(name) + " for <color=red>30</color>",
                         "You killed " + engine::EscapeRichText(name)}));
  // Somebody else's hit on another player is none of the local player's business.
  feed->OnHealth(Hit(otherId, Reason::PlayerDamage, 30, 0, ByPlayer("Mira")));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SystemChannelTest, LootUseAndEquipmentLines) {
  auto many = std::make_shared<ServerAddBagItemsPacket>();
  // Stacks of one item are added up at the place of the first: 2 and 3 of item 5 give "5 x". A
  // single item has no count, and currency shows its amount without the "x".
  many->InventorySlots = {Stack(5, 2), Stack(9, 1), Stack(5, 3), Stack(1, 250, true)};
  feed->OnAddBagItems(many);
  // A packet without items still writes a line, with nothing after "Collected ".
  feed->OnAddBagItems(std::make_shared<ServerAddBagItemsPacket>());
  auto one = std::make_shared<ServerAddBagItemPacket>();
  one->InventorySlot = Stack(9, 1);
  feed->OnAddBagItem(one);
  auto used = std::make_shared<ServerUsedBagItemPacket>();
  used->InventorySlot = Stack(4, 2);
  feed->OnUsedBagItem(used);
  auto change = std::make_shared<ServerChangeEquipmentItemPacket>();
  auto sword = std::make_shared<EquipmentInventorySlot>();
  sword->ItemId = 20;
  auto axe = std::make_shared<EquipmentInventorySlot>();
  axe->ItemId = 21;
  // The packet lists the equipped item first, yet the unequipped line must be written first, so
  // that a swap reads in its natural order.
  change->Equipped = {sword};
  change->UnEquipped = {axe};
  feed->OnChangeEquipment(change);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Collected 5 x [item5], [item9], 250 [item1]",
                         "Collected ",
                         "Collected [item9]",
                         "Used 2 x [item4]",
                         "Unequipped [item21]",
                         "Equipped [item20]",
                     }));
  // The newest line is at the front: the back holds the first loot line and the front the last
  // equipment line, which belongs to the player class.
  const ChatRoom* room = chatManager->Room(ChatChannel::System, "standard");
  EXPECT_EQ(room->ChatMessages.back()->ContentType, ChatMessageContentType::LootInfo);
  EXPECT_EQ(room->ChatMessages.front()->ContentType, ChatMessageContentType::PlayerInfo);
}

TEST_F(SystemChannelTest, PointsExperienceAndLevelLines) {
  auto points = std::make_shared<UpdateEldrithPointsEventData>();
  // Large amounts are shown with seven significant digits and an exponent, so 1234567890 becomes
  // 1.234568E+09.
  points->AddedEp = 1234567890;
  feed->OnPointsUpdate(points);
  // Zero is not a gain: only an amount above zero takes the "gained" wording.
  points->AddedEp = 0;
  feed->OnPointsUpdate(points);
  auto xp = std::make_shared<AddXpEventData>();
  // Each entry gets its own line, even when a skill appears twice. Zero is skipped here, unlike
  // for points, and -3 is written as a loss of 3 without the sign.
  xp->SkillDifferences = {{SkillType::Geology, 12}, {SkillType::Strength, 0}, {SkillType::Geology, -3}};
  feed->OnAddXp(xp);
  auto level = std::make_shared<GeneralSkillLevelUpEventData>();
  level->SkillType = SkillType::Geology;
  level->Level = 4;
  feed->OnGeneralSkillLevelUp(level);
  const std::string mining = Attributes::GetDescription(SkillType::Geology);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "You gained <color=#FF00FF>1.234568E+09</color> EP",
                         "You lost <color=#FF00FF>0</color> EP",
                         "You gained <color=#00FFFF>12</color> " + mining + " XP",
                         "You lost <color=#00FFFF>3</color> " + mining + " XP",
                         "You are now " + mining + " Level <color=yellow>4</color>",
                     }));
}

TEST_F(SystemChannelTest, TheFilterAndItsStoredForm) {
  auto& prefs = world.Engine().prefs();
  using T = ChatMessageContentType;
  // The local player's spawn loaded the default: all four classes.
  EXPECT_EQ(feed->Filter(), (std::vector<T>{T::System, T::PlayerInfo, T::CombatInfo, T::LootInfo}));
  // Toggling removes a class that is in the filter and appends one that is not. LootInfo is last
  // in the default order, so two toggles restore the same list.
  feed->ToggleFilter(T::LootInfo);
  feed->ToggleFilter(T::LootInfo);
  EXPECT_EQ(feed->Filter(), (std::vector<T>{T::System, T::PlayerInfo, T::CombatInfo, T::LootInfo}));
  // Leaves PlayerInfo, CombatInfo and LootInfo, stored as a count and one numbered key each: 30
  // under key 0 and 40 under key 2. Key 3 must be gone, so that no entry from a longer filter
  // remains.
  feed->ToggleFilter(T::System);
  EXPECT_EQ(prefs.GetInt("SystemChannelFilter_Count"), 3);
  EXPECT_EQ(prefs.GetInt("SystemChannelFilter_0"), 30);
  EXPECT_EQ(prefs.GetInt("SystemChannelFilter_2"), 40);
  EXPECT_FALSE(prefs.HasKey("SystemChannelFilter_3"));
  for (T t : {T::PlayerInfo, T::CombatInfo, T::LootInfo}) feed->ToggleFilter(t);
  // The fallback of -1 tells a stored 0 from a missing key. A filter the player has emptied must
  // load as empty and not turn back into the default.
  EXPECT_EQ(prefs.GetInt("SystemChannelFilter_Count", -1), 0);
  EXPECT_TRUE(SystemChannelManager::LoadFilterData().empty());

  // Stored entries that repeat, are missing or name no class are skipped; the count cannot run away.
  prefs.SetInt("SystemChannelFilter_Count", 1'000'000);
  // Entry 0 gives LootInfo, entry 1 repeats it, entry 2 is missing, 77 names no class, and 20
  // gives CombatInfo. The stored order is kept.
  prefs.SetInt("SystemChannelFilter_0", 40);
  prefs.SetInt("SystemChannelFilter_1", 40);
  prefs.SetInt("SystemChannelFilter_3", 77);
  prefs.SetInt("SystemChannelFilter_4", 20);
  EXPECT_EQ(SystemChannelManager::LoadFilterData(), (std::vector<T>{T::LootInfo, T::CombatInfo}));
  // With the stored keys gone, loading falls back to the default of all four classes.
  SystemChannelManager::DeleteFilterData();
  EXPECT_EQ(SystemChannelManager::LoadFilterData().size(), 4u);

  // A feed line outside the filter does not mark the System room unread.
  chatManager->ClearChatMessageData();
  feed->ToggleFilter(T::CombatInfo);  // the filter held nothing: now CombatInfo alone
  // The static call reaches the living feed, whose own filter decides about the mark. The
  // preference edits above did not change that filter, as they were read only by LoadFilterData.
  SystemChannelManager::AddSystemMessage("x", T::LootInfo);
  EXPECT_FALSE(chatManager->HasUnreadMessages(ChatChannel::System));
  SystemChannelManager::AddSystemMessage("y", T::CombatInfo);
  EXPECT_TRUE(chatManager->HasUnreadMessages(ChatChannel::System));
}

TEST_F(SystemChannelTest, TheFilterBarFollowsTheFilter) {
  auto& bar = world.Engine().CreateObject("Bar");
  // The bar is inactive while the component is added and its list filled. Activating it afterwards
  // lets the view read the complete list when it starts.
  bar.SetActive(false);
  auto& view = bar.AddComponent<SystemChannelFilterView>();
  TrainingSkillButtonView* buttons[3];
  for (auto*& b : buttons) b = &world.Engine().CreateObject("Button").AddComponent<TrainingSkillButtonView>();
  // Three entries cover two classes, with LootInfo at both ends, so keeping the first means
  // buttons[0] wins over buttons[2].
  view.ChatMessageContentTypeToButtonViews = {{ChatMessageContentType::LootInfo, buttons[0]},
                                              {ChatMessageContentType::CombatInfo, buttons[1]},
                                              {ChatMessageContentType::LootInfo, buttons[2]}};
  bar.SetActive(true);
  world.Pump();
  ASSERT_EQ(view.Buttons().size(), 2u);  // the class listed twice keeps its first button
  EXPECT_EQ(view.Buttons()[0].ButtonView, buttons[0]);
  int toggles = 0;
  // Subscribed after the bar has started, so only the toggle below is counted.
  local.entity->EventInstanceObserver()->Subscribe(
      EventType::ChatFilterUpdated, EventAction<IEventData>::Lambda([&](const std::shared_ptr<IEventData>&) { ++toggles; }));
  view.ToggleFilter(ChatMessageContentType::LootInfo);
  EXPECT_EQ(toggles, 1);
  // The view keeps no filter of its own: its toggle must show up in the feed, where LootInfo was
  // part of the default and is now removed.
  const auto filter = feed->Filter();
  EXPECT_EQ(std::count(filter->begin(), filter->end(), ChatMessageContentType::LootInfo), 0);
}

}  // namespace
}  // namespace varnhold
