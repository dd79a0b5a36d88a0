/*
 * Checks the bag, guild, quest, shop and quest log buttons against flags on the fake player and
 * managers. Each test creates the button views, gives them badge objects, spawns a player and then
 * sends an event that should recompute the badge. The shop also depends on seen flags stored per
 * character in the preferences, and the quest log holds its results back while a scene is loading.
 */
#include "hud/badges/local_badge_buttons.h"

#include "core/settings/player_pref_helpers.h"
#include "hud/hud_fixture.h"

namespace varnhold {
namespace {

class Badges : public HudTest {
 protected:
  template <class T>
  T& Make() {
    return e.CreateObject("Button").AddComponent<T>();
  }
};

// One step: set changes a flag, event announces it, and lit is the badge state expected
// afterwards.
struct FlagCase {
  const char* name;
  std::function<void(FakeCharacter&)> set;
  EventType event;
  bool lit;
};

TEST_F(Badges, BagGuildAndQuestBadgesFollowTheirControllers) {
  auto& bag = Make<LocalBagButtonView>();
  bag.MarketplaceNotification = &Badge("Marketplace");
  auto& guild = Make<LocalGuildButtonView>();
  guild.NewInvitesOrRequests = &Badge("Guild");
  auto& quest = Make<LocalQuestButtonView>();
  quest.NotificationIcon = &Badge("Quest");
  Spawn();
  e.Frame();
  struct Row {
    FlagCase c;
    engine::SceneObject* badge;
  };
  // The rows build on each other and nothing is reset between them, so their order matters. The
  // guild flags go invite, invite and request, request alone, then neither, and the badge is lit
  // for the first three and off for the fourth.
  const Row rows[] = {
      {{"marketplace update", [](FakeCharacter& c) { c.marketplaceUpdate = true; },
        EventType::MarketplaceItemsModified, true},
       bag.MarketplaceNotification},
      {{"marketplace read", [](FakeCharacter& c) { c.marketplaceUpdate = false; },
        EventType::MarketplaceItemsModified, false},
       bag.MarketplaceNotification},
      {{"guild invite", [](FakeCharacter& c) { c.guildInvites = true; },
        EventType::GuildRequestsAndInvitesUpdate, true},
       guild.NewInvitesOrRequests},
      {{"guild invite and request", [](FakeCharacter& c) { c.guildRequests = true; },
        EventType::GuildMemberUpdate, true},
       guild.NewInvitesOrRequests},
      {{"guild request only", [](FakeCharacter& c) { c.guildInvites = false; }, EventType::GuildMemberUpdate,
        true},
       guild.NewInvitesOrRequests},
      {{"guild nothing", [](FakeCharacter& c) { c.guildRequests = false; },
        EventType::GuildRequestsAndInvitesUpdate, false},
       guild.NewInvitesOrRequests},
      {{"unread quest", [](FakeCharacter& c) { c.unreadQuest = true; }, EventType::QuestsModified, true},
       quest.NotificationIcon},
      {{"quest read", [](FakeCharacter& c) { c.unreadQuest = false; }, EventType::QuestsModified, false},
       quest.NotificationIcon},
  };
  for (const Row& r : rows) {
    r.c.set(Local());
    Send(r.c.event);
    EXPECT_EQ(r.badge->activeSelf(), r.c.lit) << r.c.name;
  }
}

TEST_F(Badges, ABadgeIsSetAtTheSpawnAndIgnoresEventsOfOtherKinds) {
  auto& bag = Make<LocalBagButtonView>();
  bag.MarketplaceNotification = &Badge("Marketplace");
  e.Frame();
  Spawn([](FakeCharacter& c) { c.marketplaceUpdate = true; });
  EXPECT_TRUE(bag.MarketplaceNotification->activeSelf());
  // The flag is lowered but an event of another kind is sent. A refresh would turn the badge off,
  // so its staying lit shows that the event was ignored.
  Local().marketplaceUpdate = false;
  Send(EventType::QuestsModified);
  EXPECT_TRUE(bag.MarketplaceNotification->activeSelf());
}

// The inputs are tutorial, horn, packs and seenFirst, which marks the Starter pack as seen; button
// and icon are the expected results. The boolean in each pack says whether it asks for a
// notification.
struct ShopCase {
  const char* name;
  bool tutorial, horn;
  std::vector<ShopPackItemInfo> packs;
  bool seenFirst;
  bool button, icon;
};

TEST_F(Badges, ShopButtonAndBadgeTruthTable) {
  auto& shop = Make<LocalShopButtonView>();
  shop.Button = &Badge("Shop", true);
  shop.NotificationIcon = &Badge("ShopBadge");
  Spawn();
  e.Frame();
  const ShopCase cases[] = {
      {"before the tutorial nothing shows", false, true, {{"Starter", true}}, false, false, false},
      {"tutorial done, nothing new", true, false, {}, false, true, false},
      {"the daily horn", true, true, {}, false, true, true},
      {"a pack nobody asked about", true, false, {{"Starter", false}}, false, true, false},
      {"a pack to notify, unseen", true, false, {{"Starter", true}}, false, true, true},
      {"a pack to notify, seen", true, false, {{"Starter", true}}, true, true, false},
      {"one of two packs unseen", true, false, {{"Starter", true}, {"Mounts", true}}, true, true, true},
  };
  // From the second row on, each row expects a different badge or button state from the row
  // before, so the event sent with it must really cause a refresh. Seven rows over six events wrap
  // around, and the last row uses QuestsModified again. Reordering rows or events can lose this
  // coverage.
  const EventType events[] = {EventType::QuestsModified,       EventType::QuestCompleted,
                              EventType::UpdateDailyMountHorn, EventType::UpdateShopItemsSeen,
                              EventType::CombatLevelUp,        EventType::GeneralSkillLevelUp};
  int i = 0;
  for (const ShopCase& c : cases) {
    // Drops the seen flag of an earlier row, which would otherwise keep the Starter pack quiet in
    // the rows after it.
    e.prefs().DeleteAll();
    Local().tutorialComplete = c.tutorial;
    managers.horn = c.horn;
    managers.packs = c.packs;
    if (c.seenFirst) {
      // The key contains the player's id, so it can be built only after the spawn.
      PlayerPrefHelpers::SaveBoolPref(
          LocalShopButtonView::GetShopItemSeenPrefName(Local().Player().PlayerGuid, "Starter"), true);
    }
    Send(events[i++ % 6]);
    EXPECT_EQ(shop.Button->activeSelf(), c.button) << c.name;
    EXPECT_EQ(shop.NotificationIcon->activeSelf(), c.icon) << c.name;
  }
}

TEST_F(Badges, TheShopSeenFlagBelongsToOneCharacter) {
  auto& shop = Make<LocalShopButtonView>();
  shop.NotificationIcon = &Badge("ShopBadge");
  managers.packs = {{"Starter", true}};
  const Guid first = Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  const Guid second = Guid::Parse("7c9e6679-7425-40de-944b-e07fc1f90ae7");
  // Pins the exact key: the id in lower case with hyphens, the middle part, then the pack name.
  // With another format, flags already stored on a device would no longer be found.
  EXPECT_EQ(LocalShopButtonView::GetShopItemSeenPrefName(first, "Starter"),
            "0f8fad5b-d9cb-469f-a165-70867728950e_ShopItemSeen_Starter");
  PlayerPrefHelpers::SaveBoolPref(LocalShopButtonView::GetShopItemSeenPrefName(first, "Starter"), true);
  e.Frame();
  // The id is set inside the spawn callback because the badge is checked right after the spawn,
  // with no further event to recompute it.
  Spawn([&](FakeCharacter& c) {
    c.tutorialComplete = true;
    c.Player().PlayerGuid = first;
  });
  EXPECT_FALSE(shop.NotificationIcon->activeSelf());
  players->Despawn();
  Spawn([&](FakeCharacter& c) {
    c.tutorialComplete = true;
    c.Player().PlayerGuid = second;
  });
  EXPECT_TRUE(shop.NotificationIcon->activeSelf());
}

TEST_F(Badges, TheQuestLogButtonAppliesEachRefreshInOrderOnceLoadingEnds) {
  // The scene's loader does nothing, and the additive load keeps the fixture's own scene in place.
  // It exists to make the loading check true until it is unloaded below.
  e.scenes().Register("LoadScene", [](engine::Scene&) {});
  e.scenes().Load("LoadScene", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(scenes->IsLoading());
  auto& log = Make<LocalQuestsButtonView>();
  log.Button = &Badge("QuestLog");
  e.Frame();
  Spawn([](FakeCharacter& c) { c.tutorialComplete = true; });
  Local().tutorialComplete = false;
  Send(EventType::QuestsModified);
  // Two refreshes are now waiting: the spawn computed true and the event computed false. The flag
  // goes back to true without an event, so a button that read it again when loading ends would
  // light up, while applying the stored values in order ends at false.
  Local().tutorialComplete = true;
  e.RunFrames(3);
  EXPECT_FALSE(log.Button->activeSelf()) << "nothing applies while a scene loads";
  // The last refresh computed false; each applies its own value, the last one last.
  e.scenes().Unload(*e.scenes().GetByName("LoadScene"));
  e.RunFrames(2);
  EXPECT_FALSE(log.Button->activeSelf());
  Send(EventType::QuestsModified);
  EXPECT_TRUE(log.Button->activeSelf()) << "with no scene loading the value applies at once";
}

}  // namespace
}  // namespace varnhold
