/*
 * Drives the avatar, health bar, mount button and zone banner of the local player's HUD. A test
 * wires a view's fields by hand on a scene object, runs a frame, spawns a fake player, then sends
 * events or calls the view and reads the widgets back. Requests to the server are checked through
 * the recording session's list of sent messages. The mount tests put a mount controller and a
 * mount pool behind the button, so a server message changes the state that the button reads.
 */
#include "hud/local/local_player_views.h"

#include "core/definitions/item_definition_manager.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "entities/bodies/item_model_pools.h"
#include "core/services/network_entity_component.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/players/mount_body.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_mount_controller.h"
#include "entities/zones/map_collection.h"
#include "hud/hud_fixture.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "support/recording_network.h"

namespace varnhold {
namespace {

// The HUD's managers with a recording session: what the views send lands in client->Sent.
class LocalViews : public HudTest {
 protected:
  // The manager has to exist first, because the recording client connects to it by reference.
  LocalViews() {
    network = &e.CreateObject("LocalViewsNetwork").AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
  }
  // Picks the recorded messages of one packet type in the order they were sent. Messages of other
  // types are passed over, so unrelated traffic does not upset a count.
  template <class T>
  std::vector<std::shared_ptr<T>> SentOf() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& m : client->Sent) {
      if (auto t = std::dynamic_pointer_cast<T>(m)) found.push_back(t);
    }
    return found;
  }
  NetworkManager* network = nullptr;
  // The list of sent messages grows for the whole test unless it is cleared, as the press cases do
  // before each press.
  std::shared_ptr<vhtest::RecordingSessionClient> client;
};

TEST_F(LocalViews, AvatarShowsThePartyLeaderMarkAndOpensTheProfile) {
  auto& root = e.CreateObject("Avatar");
  auto& view = root.AddComponent<LocalAvatarView>();
  view.AvatarImage = &root.AddComponent<engine::Image>();
  // Created with the flag set, unlike the leader badge, because the check after the spawn expects
  // this icon to have been hidden.
  view.NewRequestsIcon = &Badge("Requests", true);
  view._partyLeader = &Badge("Leader");
  // The fields are wired before the first frame and the player spawns after it, so the view is
  // already running when the player arrives.
  e.Frame();
  Spawn([](FakeCharacter& c) { c.partyLeader = true; });
  EXPECT_TRUE(view._partyLeader->activeSelf());
  EXPECT_FALSE(view.NewRequestsIcon->activeSelf());
  const EventType partyEvents[] = {EventType::PartyLeft, EventType::PartyJoined,
                                   EventType::PartyMemberUpdated};
  // Starts at the spawned value and flips before each event, giving false, true, false. An event
  // that the view ignored would leave the mark in its previous state and fail the comparison.
  bool leader = true;
  for (EventType t : partyEvents) {
    leader = !leader;
    Local().partyLeader = leader;
    Send(t);
    EXPECT_EQ(view._partyLeader->activeSelf(), leader);
  }
  // The player manager asks the server for the profile of a player out of its tables, by the player's
  // account id. It registers as the local-player hook too; the test's hook stays in charge.
  auto& manager = e.CreateObject("ProfilePlayers").AddComponent<PlayerManager>();
  // Has to follow the creation of the manager, whose own registration would otherwise keep this
  // slot. Local() and Send() go on working with the fixture's player.
  e.singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(players));
  e.Frame();
  // The concrete singleton is separate from the interface slot set above. The test stops here if
  // it is not the new manager, since the profile request depends on it.
  ASSERT_EQ(PlayerManager::Instance(), &manager);
  view.OpenPlayerProfile();
  const auto asked = SentOf<ClientPlayerInformationPacket>();
  // An assertion that stops the test, because the next check reads the first element.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]->PlayerGuid, Local().Player().PlayerGuid);
  // Leaves the hook cleanly even after the player manager has gone.
  e.Destroy(&players->object());
  e.Frame();
  // The avatar goes a frame after the players object, so its teardown runs with that object
  // already destroyed.
  e.Destroy(&root);
  e.Frame();
}

TEST_F(LocalViews, HealthBarStartsFromTheStatsAndFollowsEvents) {
  auto& root = e.CreateObject("Health");
  auto& bar = root.AddComponent<UiProgressBar>();
  bar.TopFill = &e.CreateObject("Fill", &root).AddComponent<engine::Image>();
  root.AddComponent<LocalHealthView>();
  e.Frame();
  // Health and maximum are set inside the spawn callback, so the bar's first reading finds 50 of
  // 200 without any health event.
  Spawn([](FakeCharacter& c) {
    c.health = 50;
    c.stats[StatType::Health] = 200;
  });
  EXPECT_TRUE(bar.Initialized);
  EXPECT_EQ(bar.CurrentTargetValue, 50);
  EXPECT_EQ(bar.CurrentMaxValue, 200);
  // The controller still holds 50 when this is sent, so a bar showing 20 must have taken the value
  // from the event.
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
  // Gives the fill time to settle: 20 frames of 0.05 s are one second, and 20 of 400 health is a
  // fill of 0.05.
  e.RunFrames(20);
  EXPECT_FLOAT_EQ(bar.TopFill->fillAmount(), 0.05f);
}

// The one id that joins the item definition, the equipped slot and the server's mount message. All
// three must agree for the mount to be found.
constexpr std::int32_t kButtonStrider = 900;
constexpr const char* kButtonStriderPath = "Assets/Prefabs/Mounts/ButtonStrider.prefab";

// A mount body that seats and drops its rider at once.
class ButtonTestMount : public engine::Component, public IPooledMount, public IMountBody {
 public:
  void SetMountId(std::int32_t) override {}
  // Only visibility changes here; the callback is not called.
  void Mount(PlayerEntity&, IMountBody::Callback, bool) override { visible = true; }
  // Hides the mount first and then reports back before returning, so a dismount needs no further
  // frames. The callback may be empty.
  void Dismount(PlayerEntity&, IMountBody::Callback onDismounted, bool, bool) override {
    visible = false;
    if (onDismounted) onDismounted(this);
  }
  bool IsVisible() const override { return visible; }
  bool visible = false;
};

// The mount button over the local player's own mount controller: the player's body with its actions, a
// map that allows riding, a mount pool with one mount, and a recording session for the toggle messages.
class MountButton : public LocalViews {
 protected:
  MountButton() {
    // The definition and the prefab share one path, and both are registered before the pool starts
    // to load.
    auto& items = scenes->object().AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    auto strider = std::make_shared<EquipableItem>();
    strider->ServerData().ServerId = kButtonStrider;
    strider->ItemData().Type = ItemTypes::MountItem;
    strider->TemplatePath = kButtonStriderPath;
    group.Objects.push_back(strider);
    items.BuildTables(group);
    e.assets().RegisterPrefab(kButtonStriderPath,
                              [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                                engine::SceneObject& o = scene.CreateObject("ButtonStrider", parent);
                                o.AddComponent<ButtonTestMount>();
                                return o;
                              });
    auto& world = e.CreateObject("MountWorld");
    mounts = &world.AddComponent<MountPool>();
    maps = &world.AddComponent<MapCollection>();
    // The map data is built in full because the tests switch AllowMounting on this same object
    // while the view is running.
    maps->ActiveMap = std::make_shared<MapDefinition>();
    maps->ActiveMap->MapDataDefinition = std::make_shared<MapDataDefinition>();
    maps->ActiveMap->MapDataDefinition->AllowMounting = true;
    // The load is a routine, so it is started before the frame that closes this constructor.
    mounts->StartRoutine(mounts->LoadPool());
    auto& root = e.CreateObject("Mount");
    // The cooldown view and the toggle view sit on the same object. The toggle view is given no
    // pointer to the other, yet the tests start cooldowns through it and read them from coolDown.
    coolDown = &root.AddComponent<ButtonCoolDownView>();
    coolDown->Button = &root.AddComponent<engine::Button>();
    coolDown->Cooldown = &e.CreateObject("Cooldown", &root).AddComponent<engine::Image>();
    view = &root.AddComponent<ToggleMountHUDView>();
    view->Image = &e.CreateObject("Icon", &root).AddComponent<engine::Image>();
    view->Placeholder = &Badge("Placeholder", true);
    e.Frame();
  }
  // The local player with its body, actions and mount controller, spawned on foot.
  void SpawnRider() {
    Spawn([this](FakeCharacter& c) {
      // The body gets its network component and actions before it is attached, and the mount
      // controller is added and activated last, when the player already has both.
      PlayerEntity& player = c.Player();
      body = &e.CreateObject("RiderBody");
      body->AddComponent<NetworkEntityComponent>();
      actions = &body->AddComponent<CharacterActionsController>();
      player.SetBody(body);
      player.CharacterActionsController = actions;
      mount = player.AddController(std::make_shared<PlayerMountController>(PlayerMountController::InvalidMountId));
      mount->Activate();
    });
  }
  // The server's mount message: mounts on foot, takes a rider off.
  void ServerTogglesMount() {
    // Hands the message straight to the controller, past the network. The same message mounts or
    // dismounts depending on the current state, so callers check IsMounted() first when they need
    // a certain result.
    auto message = std::make_shared<ServerUpdateMountPacket>();
    message->MountId = kButtonStrider;
    message->Instant = true;
    mount->OnUpdateMountPacket(message);
    e.Frame();
  }
  // Inside this method the parameter hides the controller member of the same name.
  void Equip(bool mount) {
    if (mount) {
      auto slot = std::make_shared<EquipmentInventorySlot>();
      slot->ItemId = kButtonStrider;
      Local().equipped[ItemTypes::MountItem] = slot;
    } else {
      // Empties every equipped slot, not just the mount's.
      Local().equipped.clear();
    }
    // Sent in both cases, after the slots have changed, so that the view reads the new equipment.
    Send(EventType::EquipmentInventoryModified);
  }
  ButtonCoolDownView* coolDown = nullptr;
  ToggleMountHUDView* view = nullptr;
  MountPool* mounts = nullptr;
  MapCollection* maps = nullptr;
  // This pointer and the two below stay null until SpawnRider() has run.
  engine::SceneObject* body = nullptr;
  CharacterActionsController* actions = nullptr;
  PlayerMountController* mount = nullptr;
};

TEST_F(MountButton, TheIconFollowsTheEquippedMount) {
  SpawnRider();
  EXPECT_TRUE(view->Placeholder->activeSelf());
  EXPECT_FALSE(view->Image->enabled());
  Equip(true);
  EXPECT_FALSE(view->Placeholder->activeSelf());
  EXPECT_TRUE(view->Image->enabled());
  Equip(false);
  EXPECT_TRUE(view->Placeholder->activeSelf());
  EXPECT_FALSE(view->Image->enabled());
  // The old sprite must be dropped as well as hidden.
  EXPECT_EQ(view->Image->sprite, nullptr);
}

// One row holds the state before the press and what the press should cause. The cooldown length
// also decides how many frames the test runs.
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
  SpawnRider();
  for (const PressCase& c : cases) {
    // A press only records a message and no server answers, so the rider stays as he was. After
    // the mounted row he is still mounted, and this toggle takes him off for the next one.
    if (mount->IsMounted() != c.mounted) ServerTogglesMount();
    ASSERT_EQ(mount->IsMounted(), c.mounted) << c.name;
    maps->ActiveMap->MapDataDefinition->AllowMounting = c.allowed;
    // Ends any cooldown left by the previous row or by the toggle above, which would otherwise
    // block the press.
    coolDown->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Small, true);
    Equip(c.equipped);
    // Cleared right before the press, so that only messages from the press are counted.
    client->Sent.clear();
    if (c.midCooldown) view->StartCustomCooldown(10);
    view->ToggleMount();
    EXPECT_EQ(static_cast<int>(SentOf<ClientToggleMountPacket>().size()), c.sends) << c.name;
    if (c.cooldown > 0) {
      EXPECT_TRUE(coolDown->IsCoolingDown) << c.name;
      // The routine ends the cooldown on its own after twice its time.
      const int frames = static_cast<int>(2 * c.cooldown / 0.05f);
      // For 3 s the total is 2 * 3 / 0.05 = 120 frames: still cooling after 118, finished by 122.
      // For 0.5 s it is 20, checked at 18 and 22. The margin of two frames on each side absorbs
      // rounding.
      e.RunFrames(frames - 2);
      EXPECT_TRUE(coolDown->IsCoolingDown) << c.name;
      e.RunFrames(4);
      EXPECT_FALSE(coolDown->IsCoolingDown) << c.name;
    } else if (!c.midCooldown) {
      // The mid-cooldown row is left out because its own 10 s cooldown is still running.
      EXPECT_FALSE(coolDown->IsCoolingDown) << c.name;
    }
  }
}

TEST_F(MountButton, CooldownEventsAndTheCanMountState) {
  // Starts disabled, so that the enabled state checked below must come from the view.
  coolDown->Button->interactable = false;
  SpawnRider();
  e.Frame();
  EXPECT_TRUE(coolDown->Button->interactable);
  // Busy (not idle) the player cannot mount; idle again it can.
  actions->State = CharacterState::Combat;
  // No event goes out with the changed state; the view has to notice it by polling during the
  // frame.
  e.Frame();
  EXPECT_FALSE(coolDown->Button->interactable);
  actions->State = CharacterState::Idle;
  e.Frame();
  EXPECT_TRUE(coolDown->Button->interactable);
  maps->ActiveMap->MapDataDefinition->AllowMounting = false;
  e.Frame();
  EXPECT_FALSE(coolDown->Button->interactable);
  maps->ActiveMap->MapDataDefinition->AllowMounting = true;
  // Lets the view enable the button again before the cooldown events, whose last check expects it
  // enabled.
  e.Frame();

  auto data = std::make_shared<CooldownEventData>();
  data->CooldownSeconds = 7;
  Send(EventType::ToggleMountCoolDownStart, data);
  EXPECT_TRUE(coolDown->IsCoolingDown);
  Send(EventType::ToggleMountCoolDownComplete);
  EXPECT_FALSE(coolDown->IsCoolingDown);
  EXPECT_TRUE(coolDown->Button->interactable);
  // Mounting announces a cooldown of its own.
  ServerTogglesMount();
  ASSERT_TRUE(mount->IsMounted());
  EXPECT_TRUE(coolDown->IsCoolingDown);
  // Ends the mount's own cooldown first, so the one checked next can only come from the start
  // event, which here carries no data.
  Send(EventType::ToggleMountCoolDownComplete);
  Send(EventType::ToggleMountCoolDownStart);
  EXPECT_TRUE(coolDown->IsCoolingDown);

  // Without the player nothing is polled any more.
  players->Despawn();
  // The fakes are released only after the despawn, and the frames that follow must run without
  // reaching for them.
  characters.clear();
  e.RunFrames(2);
}

class ZoneBanner : public LocalViews {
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
  // The two names differ, so a test can tell which one the banner shows. The levels 5 and 12 are
  // filled in even when the range flag is off.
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
  // The player's home realm and the realm whose server it is on (named "Emberfall").
  void SetRealms(std::int32_t home, std::int32_t current) {
    auto homeRealm = std::make_shared<FactionInformation>();
    homeRealm->FactionId = home;
    // Only the current realm gets a name, so any realm name in the banner comes from there.
    Local().Player().HomeFaction = homeRealm;
    auto currentRealm = std::make_shared<FactionInformation>();
    currentRealm->FactionId = current;
    currentRealm->FactionName = "Emberfall";
    network->CurrentFaction = currentRealm;
  }
  engine::Animator* animator = nullptr;
  ZoneEnteredView* view = nullptr;
};

TEST_F(ZoneBanner, AnnouncedZonesOnly) {
  // Home and current realm are the same, so the level line must end without a realm name.
  SetRealms(3, 3);
  // The silent zone comes first, while the label is still empty and no animation has played, so
  // any reaction to it would show.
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
  // With home 1 and current 3 the realm name follows the levels after a blank line. The label's
  // object is inactive, but its text is still written.
  SetRealms(1, 3);
  Send(EventType::ZoneEntered, Zone(true, false));
  EXPECT_FALSE(view->ZoneLevel->object().activeSelf());
  EXPECT_EQ(view->ZoneLevel->text, "Level 5 - 12\n\nEmberfall");
}

TEST_F(ZoneBanner, BeforeTheSessionKnowsTheRealmsNoEmptyLineFollows) {
  // SetRealms() is not called here, and the text must end at the level range with no trailing line
  // breaks.
  Send(EventType::ZoneEntered, Zone(true, true));
  EXPECT_EQ(view->ZoneLevel->text, "Level 5 - 12");
}

}  // namespace
}  // namespace varnhold
