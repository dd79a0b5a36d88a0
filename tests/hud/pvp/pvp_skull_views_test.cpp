/*
 * Checks the skull and relation icons under a player's body, and the popup that lists the skull
 * levels with the local player's threat and countdown. The tests write PvP state, guilds and
 * realms straight into the controllers and entities, then trigger a refresh by linking a body,
 * sending an entity event, delivering a packet or calling the view. Direct writes raise no event,
 * which lets a test tell a view that listens from one that has stopped. The level list loaded
 * first decides names, thresholds and the scale of the threat bar, so each test loads its own.
 */
#include <gtest/gtest.h>

#include "core/events/entity_event_system.h"
#include "hud/pvp/pvp_fixture.h"
#include "hud/pvp/pvp_info_view.h"
#include "shared/packets/server/quest_packets.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/image_title_text_item_view.h"
#include "ui/framework/name_value_list_view.h"

namespace varnhold {
namespace {

// The Guild needs its nested GuildData as well, since the guid is stored there. Two guilds made
// from the same guid are separate objects, so guild mates have to be matched by guid.
std::shared_ptr<Guild> GuildOf(const Guid& id) {
  auto guild = std::make_shared<Guild>();
  guild->GuildData = std::make_shared<GuildData>();
  guild->GuildData->GuildGuid = id;
  return guild;
}

// The guid names the player being hunted; the entry goes into the hunter's own target list. The
// date is the same for every entry, so the tests vary by guid alone.
PvpRevengeTarget Revenge(const Guid& playerGuid) {
  return {playerGuid, DateTime(2026, 1, 1, DateTimeKind::Utc)};
}

// Who the skull view under another player's body shows, against the local player.
TEST_F(PvpViews, TheBodysSkullAndRelationIconsAsOneTable) {
  Skulls({{0, "None"}, {100, "Grey"}, {1000, "Invader"}});
  struct Case {
    const char* name;
    // Home means that the other player's HomeFaction matches the channel's realm. It hides the
    // skull and the friendly icon but not the two revenge icons, as the stranger with revenge both
    // ways shows.
    bool home;
    std::int32_t otherRealm;  // the local player's is 1
    bool sameGuild;
    // The first flag lights the retaliation icon and the second the attacker icon. A shared realm
    // or guild wins over both: the guild mate with revenge both ways gets just the friendly icon
    // when away from home.
    bool otherHuntsLocal, localHuntsOther;
    // On the player's own body no relation icon shows. Without PvP state on the local player the
    // view leaves the relation icons as they were, which is why that row expects true for all
    // three.
    bool ownBody, localWithoutPvp;
    // skull, retaliation, attacker, friendly
    bool expected[4];
  } cases[] = {
      {"home, same realm", true, 1, false, false, false, false, false, {false, false, false, false}},
      {"away, same realm", false, 1, false, false, false, false, false, {true, false, false, true}},
      {"away, guild mate of another realm with revenge both ways",
       false,
       2,
       true,
       true,
       true,
       false,
       false,
       {true, false, false, true}},
      {"home, guild mate of another realm",
       true,
       2,
       true,
       false,
       false,
       false,
       false,
       {false, false, false, false}},
      {"away, stranger hunting the local player",
       false,
       2,
       false,
       true,
       false,
       false,
       false,
       {true, true, false, false}},
      {"away, stranger the local player hunts",
       false,
       2,
       false,
       false,
       true,
       false,
       false,
       {true, false, true, false}},
      {"home, stranger with revenge both ways",
       true,
       2,
       false,
       true,
       true,
       false,
       false,
       {false, true, true, false}},
      {"away, the local player's own body",
       false,
       1,
       false,
       false,
       false,
       true,
       false,
       {true, false, false, false}},
      {"away, no local PvP state: relations kept",
       false,
       2,
       false,
       true,
       true,
       false,
       true,
       {true, true, true, true}},
  };
  SetChannelRealm(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    players->Reset();
    auto localGuild = std::make_shared<FakeGuild>();
    Player local = MakeLocal(
        [&](PlayerEntity& p) {
          if (!c.localWithoutPvp) AddPvp(p);
          p.AddController(localGuild);
        },
        1, "Me");
    auto otherGuild = std::make_shared<FakeGuild>();
    // For an own body both names refer to the same entity, and otherGuild is added to no one, so
    // the guild set on it further down has no effect in that case.
    Player other = c.ownBody ? local
                             : MakeRemote(
                                   [&](PlayerEntity& p) {
                                     AddPvp(p);
                                     p.AddController(otherGuild);
                                   },
                                   c.otherRealm, "Other");
    const Guid guild = Guid::NewGuid();
    localGuild->guild = GuildOf(guild);
    otherGuild->guild = GuildOf(c.sameGuild ? guild : Guid::NewGuid());
    // A threat of 100 reaches the Grey level exactly, so the away cases have a skull to show.
    Pvp(other).PlayerPvpData.Threat = 100;
    if (c.otherHuntsLocal)
      Pvp(other).PlayerPvpData.RevengeTargets.push_back(Revenge(local.entity->PlayerGuid));
    // Pvp dereferences the controller it finds, so a local player made without one must be skipped
    // here even when the row asks for the hunt.
    if (c.localHuntsOther && !c.localWithoutPvp)
      Pvp(local).PlayerPvpData.RevengeTargets.push_back(Revenge(other.entity->PlayerGuid));
    // This sets the home realm, apart from the realm passed to MakeRemote. The value 3 matches
    // neither the channel nor a player's realm, so being away does not disturb the relation under
    // test.
    SetRealm(*other.entity, c.home ? 1 : 3);

    SkullBody body = MakeSkullBody();
    // The three icons start switched on, so an expected false proves that the view turned the icon
    // off, and the row without local PvP state proves that it left them alone.
    for (auto* icon : {body.view->_retaliationIcon, body.view->_attackerIcon, body.view->_friendlyIcon})
      icon->SetActive(true);
    body.link->SetNetworkEntity(other.entity.get());
    body.view->Refresh();
    const bool shown[4] = {body.view->_skull->object().activeSelf(),
                           body.view->_retaliationIcon->activeSelf(), body.view->_attackerIcon->activeSelf(),
                           body.view->_friendlyIcon->activeSelf()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[i], c.expected[i]) << "icon " << i;
    // Destroying the body takes this case's view away before the next round resets the players it
    // was linked to.
    world.Engine().Destroy(body.body);
  }
}

TEST_F(PvpViews, ABodysViewFollowsItsEntitysEventsOnlyWhileEnabled) {
  Skulls({{0, "None"}, {100, "Grey"}, {1000, "Invader"}});
  SetChannelRealm(1);
  Player local = MakeLocal(AddPvp);
  Player other = MakeRemote(AddPvp, 2);
  SetRealm(*other.entity, 3);
  SkullBody body = MakeSkullBody();
  body.link->SetNetworkEntity(other.entity.get());
  EXPECT_TRUE(body.view->IsSubscribed());

  Pvp(local).PlayerPvpData.RevengeTargets.push_back(Revenge(other.entity->PlayerGuid));
  // Adding the target above raised nothing; the event makes the view refresh. A guild event also
  // brings the revenge icons up to date, so the refresh is not limited to the guild relation.
  EntityEventSystem::SendEvent(EventType::GlobalGuildMembersModified, other.entity.get());
  EXPECT_TRUE(body.view->_attackerIcon->activeSelf());

  // Back to the pool: no longer listening.
  body.view->object().SetActive(false);
  EXPECT_FALSE(body.view->IsSubscribed());
  Pvp(local).PlayerPvpData.RevengeTargets.clear();
  EntityEventSystem::SendEvent(EventType::PlayerPvpDataUpdated, other.entity.get());
  // The target list is empty by now, so a view still listening would have turned the icon off. The
  // stale icon is the proof that the event did not reach it.
  EXPECT_TRUE(body.view->_attackerIcon->activeSelf());
  // Out again for the same entity: subscribed and refreshed.
  body.view->object().SetActive(true);
  EXPECT_TRUE(body.view->IsSubscribed());
  EXPECT_FALSE(body.view->_attackerIcon->activeSelf());
}

TEST_F(PvpViews, ABodysViewOverPoolChurnLetsEachPlayerGoAndFollowsTheNext) {
  Skulls({{0, "None"}, {100, "Grey"}, {1000, "Invader"}});
  SetChannelRealm(1);
  Player local = MakeLocal(AddPvp);
  SkullBody body = MakeSkullBody();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Player other = MakeRemote(AddPvp, 2);
    SetRealm(*other.entity, 3);
    body.link->SetNetworkEntity(other.entity.get());
    // Assigning the whole list replaces any earlier target, so the icon can light up in this round
    // for the new player alone.
    Pvp(local).PlayerPvpData.RevengeTargets = {Revenge(other.entity->PlayerGuid)};
    EntityEventSystem::SendEvent(EventType::PlayerPvpDataUpdated, other.entity.get());
    EXPECT_TRUE(body.view->_attackerIcon->activeSelf());

    // Back to the pool as the player leaves; the pool hands the body out again, switched on before the
    // next player is linked to it.
    body.link->ClearNetworkEntity();
    body.body->SetActive(false);
    Despawn(other);
    Pvp(local).PlayerPvpData.RevengeTargets.clear();
    body.body->SetActive(true);
    // Switching the body on with an empty link must neither bring the departed player back nor
    // subscribe to anything.
    EXPECT_EQ(body.view->Entity(), nullptr);
    EXPECT_FALSE(body.view->IsSubscribed());
    EXPECT_TRUE(body.view->_attackerIcon->activeSelf());  // left as it was until the next player
  }
}

// ---- the popup ------------------------------------------------------------------------------------

struct InfoPopup {
  PvpInfoView* view = nullptr;
  std::vector<PvpSkullAndEffectInfoView*> rows;
};

class PvpInfoPopup : public PvpViews {
 protected:
  PvpSkullAndEffectInfoView* Row(engine::SceneObject& parent, const std::string& name) {
    auto& o = world.Engine().CreateObject(name, &parent);
    auto& row = o.AddComponent<PvpSkullAndEffectInfoView>();
    row._skullIconAndTitle = &o.AddComponent<ImageTitleTextItemView>();
    row._skullIconAndTitle->Image =
        engine::Ref<engine::Image>(&world.Engine().CreateObject("Icon", &o).AddComponent<engine::Image>());
    row._skullIconAndTitle->Title =
        engine::Ref<engine::Label>(&world.Engine().CreateObject("Title", &o).AddComponent<engine::Label>());
    row._skullIconAndTitle->Text =
        engine::Ref<engine::Label>(&world.Engine().CreateObject("Text", &o).AddComponent<engine::Label>());
    row._infoListView = &world.Engine().CreateObject("Effects", &o).AddComponent<NameValueListView>();
    return &row;
  }

  // The root is left inactive, so the popup can be initialized without being on screen until a
  // test calls Show. The invader row is kept out of the row list, and the number of ordinary rows
  // is a parameter so that tests can supply too few or too many.
  InfoPopup Build(int rows) {
    InfoPopup p;
    auto& root = world.Engine().CreateObject("PvpInfo");
    root.SetActive(false);
    p.view = &root.AddComponent<PvpInfoView>();
    auto label = [&](const char* name) {
      return &world.Engine().CreateObject(name, &root).AddComponent<engine::Label>();
    };
    p.view->_currentLevelText = label("Current");
    p.view->_threatLevel = label("Threat");
    p.view->_timeRemaining = label("TimeRemaining");
    p.view->_threatBar = &world.Engine().CreateObject("Bar", &root).AddComponent<engine::Image>();
    p.view->_countdownTimerView = &p.view->_timeRemaining->object().AddComponent<CountdownTimerView>();
    // The countdown writes into the same label that otherwise reads "Infinite", so the two states
    // overwrite each other.
    p.view->_countdownTimerView->_countdownText = p.view->_timeRemaining;
    for (int i = 0; i < rows; ++i) p.rows.push_back(Row(root, "Row" + std::to_string(i)));
    p.view->_pvpSkullAndEffectInfoViews = p.rows;
    p.view->_invaderInfoView = Row(root, "InvaderRow");
    return p;
  }

  // Hidden rows are skipped by their own active flag, which does not depend on the root, so this
  // also works on a popup that was never shown.
  static std::vector<std::string> Titles(const InfoPopup& p) {
    std::vector<std::string> out;
    for (auto* row : p.rows)
      if (row->object().activeSelf())
        out.push_back(row->_skullIconAndTitle->Title->text + "|" + row->_skullIconAndTitle->Text->text);
    return out;
  }
};

TEST_F(PvpInfoPopup, LevelsAscendThenNegativesDescendAndTheInvaderHasItsOwnRow) {
  // The levels are loaded out of order to prove the sorting. They come out as 0, 100, 500, then
  // -1, -5, with the 1000 of the invader set apart; that fills five of the six rows and leaves the
  // last one hidden.
  Skulls({{500, "Red"}, {-5, "None"}, {0, "None"}, {1000, "Invader"}, {100, "Grey"}, {-1, "None"}});
  MakeLocal(AddPvp);
  InfoPopup p = Build(6);
  p.view->Initialize(nullptr);
  EXPECT_EQ(Titles(p),
            (std::vector<std::string>{"L0|0 Threat", "L100|100 Threat", "L500|500 Threat", "L-1|", "L-5|"}));
  EXPECT_FALSE(p.rows[5]->object().activeSelf());
  EXPECT_TRUE(p.view->_invaderInfoView->object().activeSelf());
  EXPECT_EQ(p.view->_invaderInfoView->_skullIconAndTitle->Title->text, "Invader");
  EXPECT_EQ(p.view->_currentLevelText->text, "Currently: <color=#F3E4CF>L0</color>");
  // The bar runs to the highest threshold loaded, which here is the invader's 1000 and not the 500
  // of the last ordinary level.
  EXPECT_EQ(p.view->_threatLevel->text, "0/1000");
}

TEST_F(PvpInfoPopup, TooFewRowsOrNoInvaderLevelAreLoggedAndFilledAsFarAsTheyGo) {
  Skulls({{0, "None"}, {100, "Grey"}, {300, "Orange"}});
  Player local = MakeLocal(AddPvp);
  Pvp(local).PlayerPvpData.Threat = 150;
  InfoPopup p = Build(2);
  // Clearing the log first ties the messages checked below to Initialize and not to the setup.
  world.Engine().log().Clear();
  p.view->Initialize(nullptr);
  EXPECT_EQ(Titles(p), (std::vector<std::string>{"L0|0 Threat", "L100|100 Threat"}));
  EXPECT_FALSE(p.view->_invaderInfoView->object().activeSelf());
  EXPECT_TRUE(world.Engine().log().Contains("level rows for 3 levels"));
  EXPECT_TRUE(world.Engine().log().Contains("No invader PvP level"));
  // With no invader level the highest threshold is 300, although that level found no row. A threat
  // of 150 therefore fills 150 / 300 = 0.5 of the bar.
  EXPECT_EQ(p.view->_threatLevel->text, "150/300");
  EXPECT_FLOAT_EQ(p.view->_threatBar->fillAmount(), 0.5f);
}

TEST_F(PvpInfoPopup, AHighestThresholdOfZeroShowsAnEmptyBar) {
  Skulls({{-10, "None"}, {0, "None"}});
  Player local = MakeLocal(AddPvp);
  Pvp(local).PlayerPvpData.Threat = 5;
  InfoPopup p = Build(2);
  p.view->Initialize(nullptr);
  // The highest threshold is 0, so 5 / 0 has no usable fill; the bar must stay empty while the
  // text still shows both numbers.
  EXPECT_EQ(p.view->_threatBar->fillAmount(), 0);
  EXPECT_EQ(p.view->_threatLevel->text, "5/0");
}

TEST_F(PvpInfoPopup, TheCountdownRunsOnlyForASkullEndWithThreatAndAnUpdateLeavesIt) {
  Skulls({{0, "None"}, {100, "Grey"}, {1000, "Invader"}});
  Player local = MakeLocal(AddPvp);
  InfoPopup p = Build(3);
  // A reference into the controller: changes made through it send no event, so the popup picks
  // them up at the next Initialize.
  auto& data = Pvp(local).PlayerPvpData;
  struct Case {
    const char* name;
    std::int32_t threat;
    bool skullEnd;
    bool invader;
    bool counting;
  } cases[] = {
      {"no skull end", 120, false, false, false},
      {"skull end without threat", 0, true, false, false},
      {"invader with a skull end", 120, true, true, false},
      {"skull end and threat", 120, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.Threat = c.threat;
    data.SkullUntilDate.reset();
    if (c.skullEnd) data.SkullUntilDate = world.ServerUtcNow() + TimeSpan::FromSeconds(3725);
    Pvp(local).PlayerPvpZoneType = c.invader ? PlayerPvpZoneType::Invader : PlayerPvpZoneType::None;
    // Emptied so that an "Infinite" left by the previous case cannot satisfy the check of this
    // one.
    p.view->_timeRemaining->SetText("");
    p.view->Initialize(nullptr)->Show();
    world.Pump();
    EXPECT_EQ(p.view->_countdownTimerView->IsEnabled(), c.counting);
    if (c.counting) {
      // The end lies 3725 seconds ahead of the server clock when it is set, and a frame has run
      // since, hence the tolerance of one second.
      EXPECT_NEAR(p.view->_countdownTimerView->RemainingSeconds(), 3725, 1);
    } else {
      EXPECT_EQ(p.view->_timeRemaining->text, "Infinite");
    }
    if (c.invader) {
      // An invader's threat reads 0 even though the data holds 120.
      EXPECT_EQ(p.view->_threatLevel->text, "0/1000");
    }
    p.view->Close();
    EXPECT_FALSE(p.view->_countdownTimerView->IsEnabled());
  }
  // Open, counting: an update refreshes threat and level and leaves the countdown running.
  p.view->Initialize(nullptr)->Show();
  // This part relies on the last case of the table, whose skull end and threat are still set. The
  // frames move the countdown on from its starting value before it is sampled.
  world.Pump(31);
  const float before = p.view->_countdownTimerView->RemainingSeconds();
  auto update = std::make_shared<ServerUpdatePlayerPvpDataPacket>();
  update->PlayerPvpData = std::make_shared<PlayerPvpData>();
  update->PlayerPvpData->Threat = 400;
  Pvp(local).OnUpdatePlayerPvpDataPacket(update);
  EXPECT_EQ(p.view->_threatLevel->text, "400/1000");
  EXPECT_EQ(p.view->_currentLevelText->text, "Currently: <color=#F3E4CF>L100</color>");
  EXPECT_TRUE(p.view->_countdownTimerView->IsEnabled());
  // No frame runs between the two readings, so they must match exactly. The packet sets no skull
  // end, so an update that set the countdown up again would have stopped it.
  EXPECT_EQ(p.view->_countdownTimerView->RemainingSeconds(), before);
  // Closed, it no longer listens.
  p.view->Close();
  update->PlayerPvpData->Threat = 20;
  Pvp(local).OnUpdatePlayerPvpDataPacket(update);
  EXPECT_EQ(p.view->_threatLevel->text, "400/1000");
}

TEST_F(PvpInfoPopup, ARowListsTheStatEffectsOfEnteringAndDyingByCategory) {
  auto effect = [](const char* type, const char* effectType, const char* field, Json value) {
    return Json{{"$type", type}, {"EffectType", effectType}, {field, value}};
  };
  Json level{{"PvpZoneType", "Red"},
             {"ThreatAmountForLevel", 600},
             {"EffectsOnEnter",
              {effect("PercentageEffectDefinition", "SetDamagedItemEffectPercentage", "Percent", 25),
               {{"$type", "WorldSkullEffectDefinition"},
                {"EffectType", "SetWorldSkull"},
                {"PlayerPvpZoneType", "Red"}},
               effect("AddPvpThreatEffectDefinition", "ChangePvpThreat", "ThreatAmount", 10),
               effect("DurationMinutesEffectDefinition", "SetSkullTimer", "DurationMinutes", 90)}},
             {"EffectsOnDeath",
              {effect("PercentageEffectDefinition", "ReduceCombatXp", "Percent", 5),
               effect("AddHealthEffectDefinition", "AddHealth", "Health", 40)}}};
  std::vector<Json> levels;
  levels.push_back(level);
  // Loaded without Skulls, so the level gets no test name or icon; the checks below read just the
  // effect list and the threat text.
  PvpSkullDefinitionManager& skulls = LoadSkullLevels(levels);
  ASSERT_EQ(skulls.PvpSkullLevels().size(), 1u);
  auto& root = world.Engine().CreateObject("Popup");
  PvpSkullAndEffectInfoView* row = Row(root, "Row");
  row->Set(*skulls.PvpSkullLevels().front());
  // The list follows an order of its own, not that of the definition: healing, a death effect,
  // comes before the damaged-item effect of entering. The world skull and threat change are left
  // out, and 90 minutes reads as 1 hour 30 minutes.
  EXPECT_EQ(row->_infoListView->Shown(),
            (std::vector<NameValueListView::Pair>{{"In-game active duration", "1 Hour 30 Minutes"},
                                                  {"Heal Health", "40"},
                                                  {"Damaged item stat reduction", "25%"},
                                                  {"Combat Xp lost on death", "5%"}}));
  EXPECT_EQ(row->_skullIconAndTitle->Text->text, "600 Threat");
}

}  // namespace
}  // namespace varnhold
