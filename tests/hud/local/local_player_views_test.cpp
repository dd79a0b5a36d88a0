#include "hud/local/local_player_views.h"

#include "core/definitions/item_definition_manager.h"
#include "hud/hud_fixture.h"

namespace varnhold {
namespace {

class LocalViews : public HudTest {};

TEST_F(LocalViews, AvatarShowsThePartyLeaderMarkAndOpensTheProfile) {
  auto& root = e.CreateObject("Avatar");
  auto& view = root.AddComponent<LocalAvatarView>();
  view.AvatarImage = &root.AddComponent<engine::Image>();
  view.NewRequestsIcon = &Badge("Requests", true);
  view._partyLeader = &Badge("Leader");
  e.Frame();
  Spawn([](FakeCharacter& c) { c.partyLeader = true; });
  EXPECT_TRUE(view._partyLeader->activeSelf());
  EXPECT_FALSE(view.NewRequestsIcon->activeSelf());
  const EventType partyEvents[] = {EventType::PartyLeft, EventType::PartyJoined,
                                   EventType::PartyMemberUpdated};
  bool leader = true;
  for (EventType t : partyEvents) {
    leader = !leader;
    Local().partyLeader = leader;
    Send(t);
    EXPECT_EQ(view._partyLeader->activeSelf(), leader);
  }
  view.OpenPlayerProfile();
  ASSERT_EQ(managers.profiles.size(), 1u);
  EXPECT_EQ(managers.profiles[0], Local().playerGuid);
  // Leaves the hook cleanly even after the player manager has gone.
  e.Destroy(&players->object());
  e.Frame();
  e.Destroy(&root);
  e.Frame();
}

TEST_F(LocalViews, HealthBarStartsFromTheStatsAndFollowsEvents) {
  auto& root = e.CreateObject("Health");
  auto& bar = root.AddComponent<UiProgressBar>();
  bar.TopFill = &e.CreateObject("Fill", &root).AddComponent<engine::Image>();
  root.AddComponent<LocalHealthView>();
  e.Frame();
  Spawn([](FakeCharacter& c) {
    c.health = 50;
    c.stats[StatType::Health] = 200;
  });
  EXPECT_TRUE(bar.Initialized);
  EXPECT_EQ(bar.CurrentTargetValue, 50);
  EXPECT_EQ(bar.CurrentMaxValue, 200);
  auto hit = std::make_shared<HealthModifiedEventData>();
  hit->PreviousHealth = 50;
  hit->Health = 20;
  Send(EventType::HealthModified, hit);
  EXPECT_EQ(bar.CurrentTargetValue, 20);
  // A new maximum is read on a stats change, with the controller's health.
  Local().health = 20;
  Local().stats[StatType::Health] = 400;
  Send(EventType::StatsModified);
  EXPECT_EQ(bar.CurrentMaxValue, 400);
  e.RunFrames(20);
  EXPECT_FLOAT_EQ(bar.TopFill->fillAmount(), 0.05f);
}

class MountButton : public HudTest {
 protected:
  MountButton() {
    scenes->object().AddComponent<ItemDefinitionManager>();
    auto& root = e.CreateObject("Mount");
    coolDown = &root.AddComponent<ButtonCoolDownView>();
    coolDown->Button = &root.AddComponent<engine::Button>();
    coolDown->Cooldown = &e.CreateObject("Cooldown", &root).AddComponent<engine::Image>();
    view = &root.AddComponent<ToggleMountHUDView>();
    view->Image = &e.CreateObject("Icon", &root).AddComponent<engine::Image>();
    view->Placeholder = &Badge("Placeholder", true);
    e.Frame();
  }
  void Equip(bool mount) {
    if (mount) {
      auto slot = std::make_shared<EquipmentInventorySlot>();
      slot->ItemId = 900;
      Local().equipped[ItemTypes::MountItem] = slot;
    } else {
      Local().equipped.clear();
    }
    Send(EventType::EquipmentInventoryModified);
  }
  ButtonCoolDownView* coolDown = nullptr;
  ToggleMountHUDView* view = nullptr;
};

TEST_F(MountButton, TheIconFollowsTheEquippedMount) {
  Spawn();
  EXPECT_TRUE(view->Placeholder->activeSelf());
  EXPECT_FALSE(view->Image->enabled());
  Equip(true);
  EXPECT_FALSE(view->Placeholder->activeSelf());
  EXPECT_TRUE(view->Image->enabled());
  Equip(false);
  EXPECT_TRUE(view->Placeholder->activeSelf());
  EXPECT_FALSE(view->Image->enabled());
  EXPECT_EQ(view->Image->sprite, nullptr);
}

struct PressCase {
  const char* name;
  bool equipped, mounted, allowed, midCooldown;
  int sends;
  float cooldown;  // 0: none started by the press
};

TEST_F(MountButton, APressSendsAndStartsTheCooldownOfTheOldState) {
  const PressCase cases[] = {
      {"mounted: the dismount waits 3 s", true, true, true, false, 1, 3.f},
      {"on foot: the mount waits 0.5 s", true, false, true, false, 1, 0.5f},
      {"no mount equipped sends nothing", false, false, true, false, 0, 0},
      {"mid-cooldown sends nothing", true, false, true, true, 0, 0},
      {"mounting not allowed", true, false, false, false, 0, 0},
  };
  Spawn();
  for (const PressCase& c : cases) {
    coolDown->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Small, true);
    Equip(c.equipped);
    Local().mounted = c.mounted;
    Local().mountAllowed = c.allowed;
    Local().mountToggles = 0;
    if (c.midCooldown) view->StartCustomCooldown(10);
    view->ToggleMount();
    EXPECT_EQ(Local().mountToggles, c.sends) << c.name;
    if (c.cooldown > 0) {
      EXPECT_TRUE(coolDown->IsCoolingDown) << c.name;
      // The routine ends the cooldown on its own after twice its time.
      const int frames = static_cast<int>(2 * c.cooldown / 0.05f);
      e.RunFrames(frames - 2);
      EXPECT_TRUE(coolDown->IsCoolingDown) << c.name;
      e.RunFrames(4);
      EXPECT_FALSE(coolDown->IsCoolingDown) << c.name;
    } else if (!c.midCooldown) {
      EXPECT_FALSE(coolDown->IsCoolingDown) << c.name;
    }
  }
}

TEST_F(MountButton, CooldownEventsAndTheCanMountState) {
  coolDown->Button->interactable = false;
  Spawn([](FakeCharacter& c) { c.canMount = true; });
  e.Frame();
  EXPECT_TRUE(coolDown->Button->interactable);
  Local().canMount = false;
  e.Frame();
  EXPECT_FALSE(coolDown->Button->interactable);
  Local().canMount = true;
  e.Frame();
  EXPECT_TRUE(coolDown->Button->interactable);

  auto data = std::make_shared<CooldownEventData>();
  data->CooldownSeconds = 7;
  Send(EventType::ToggleMountCoolDownStart, data);
  EXPECT_TRUE(coolDown->IsCoolingDown);
  Send(EventType::ToggleMountCoolDownComplete);
  EXPECT_FALSE(coolDown->IsCoolingDown);
  EXPECT_TRUE(coolDown->Button->interactable);
  Local().mounted = true;
  Send(EventType::ToggleMountCoolDownStart);
  EXPECT_TRUE(coolDown->IsCoolingDown);

  // Without the player nothing is polled any more.
  players->Despawn();
  characters.clear();
  e.RunFrames(2);
}

class ZoneBanner : public HudTest {
 protected:
  ZoneBanner() {
    auto& root = e.CreateObject("Zone");
    animator = &root.AddComponent<engine::Animator>();
    view = &root.AddComponent<ZoneEnteredView>();
    view->ZoneName = &e.CreateObject("Name", &root).AddComponent<engine::Label>();
    view->ZoneLevel = &e.CreateObject("Level", &root).AddComponent<engine::Label>();
    e.Frame();
    Spawn();
  }
  static std::shared_ptr<ZoneEnteredEventData> Zone(bool announce, bool range) {
    auto z = std::make_shared<ZoneEnteredEventData>();
    z->ZoneName = "Greyfen";
    z->ZoneDisplayName = "The Greyfen";
    z->ShouldAnnounce = announce;
    z->HasLevelRange = range;
    z->MinLevel = 5;
    z->MaxLevel = 12;
    return z;
  }
  engine::Animator* animator = nullptr;
  ZoneEnteredView* view = nullptr;
};

TEST_F(ZoneBanner, AnnouncedZonesOnly) {
  Send(EventType::ZoneEntered, Zone(false, true));
  EXPECT_EQ(view->ZoneName->text, "");
  EXPECT_EQ(animator->playCount, 0);
  Send(EventType::ZoneEntered, Zone(true, true));
  EXPECT_EQ(view->ZoneName->text, "The Greyfen");
  EXPECT_TRUE(view->ZoneLevel->object().activeSelf());
  EXPECT_EQ(view->ZoneLevel->text, "Level 5 - 12");
  EXPECT_EQ(animator->lastPlayedState, "Zone Entered");
  EXPECT_EQ(animator->playCount, 1);
}

TEST_F(ZoneBanner, WithoutALevelRangeTheLineHidesButItsTextIsWrittenAndAwayFromHomeTheFactionShows) {
  Local().home = false;
  Send(EventType::ZoneEntered, Zone(true, false));
  EXPECT_FALSE(view->ZoneLevel->object().activeSelf());
  EXPECT_EQ(view->ZoneLevel->text, "Level 5 - 12\n\nEmberfall");
}

}  // namespace
}  // namespace varnhold
