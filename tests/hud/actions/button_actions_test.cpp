/*
 * Runs HUD button actions on fresh scene objects and checks what each run changed: open screens,
 * visible popups, sent packets, played sounds or opened links. ButtonActionTest holds the
 * recorders and routes the controller lookups to one shared player state, so a test changes the
 * player by writing a field before it runs an action. Two derived fixtures add what their actions
 * need, one a loaded map with the common dialog, the other an account window with a recovery
 * panel. Where a loop runs with and without a player, the pass with the player has to come first,
 * because the despawn is not undone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../core/service_fakes.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "entities/input/input_manager.h"
#include "entities/players/player_social_sources.h"
#include "entities/zones/map_collection.h"
#include "hud/actions/account_recovery_input.h"
#include "hud/actions/link_actions.h"
#include "hud/actions/popup_actions.h"
#include "hud/actions/request_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/packets/client/character_packets.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/screen_fixture.h"

namespace varnhold {
namespace {

// The local player's controllers the actions read.
class PlayerState : public IBagInventoryController,
                    public IPlayerGuildSource,
                    public IPlayerMembershipController {
 public:
  // Null until a test assigns guild, and that choice decides whether OpenGuildView brings up the
  // search or the guild's own window.
  std::shared_ptr<varnhold::Guild> Guild() const override { return guild; }
  MembershipType GetMembershipType() const override { return membership; }
  bool IsOnCooldown() const override { return false; }
  // Slots are always empty, so the bag tests can check which controller reached the screen but not
  // what the bag holds.
  std::shared_ptr<InventorySlot> GetItem(std::int16_t) const override { return nullptr; }
  void EquipItem(const std::shared_ptr<InventorySlot>&, bool) override {}
  void UnEquipItem(const std::shared_ptr<InventorySlot>&) override {}
  void UseItem(const std::shared_ptr<InventorySlot>&) override {}
  void OpenItem(const std::shared_ptr<InventorySlot>&) override {}
  void DestroyItem(const std::shared_ptr<InventorySlot>&) override {}
  void UseTeleportItem(const std::shared_ptr<InventorySlot>&) override {}
  // The type is written with its namespace because the Guild() method hides the plain class name
  // inside this class.
  std::shared_ptr<varnhold::Guild> guild;
  // The teleport table rewrites this for every case: at the paid point None leads to the cost text
  // and SubscriptionGold to the plain question.
  MembershipType membership = MembershipType::None;
};

// N is not used in the body. Each value makes a separate type with its own typeid, so several
// popups that behave alike can be registered under different class names.
template <int N>
class NamedPopup : public PopupWindow {
 public:
  // Keeps the data the popup was opened with, null included, so a test can look at it after the
  // action has returned.
  PopupWindow* Initialize(std::shared_ptr<IPopupData> d) override {
    data = std::move(d);
    return this;
  }
  std::shared_ptr<IPopupData> data;
};

// Base fixture for the action tests: it fakes the player's controllers and records sounds, packets
// and highlight events.
class ButtonActionTest : public ScreenTest {
 protected:
  ButtonActionTest() {
    network = &e.CreateObject("Network").AddComponent<RecordingNetworkManager>();
    input = &e.CreateObject("Input").AddComponent<InputManager>();
    // Clearing comes before the SetController calls, so what an earlier test registered is gone
    // and the new routes stay.
    HudServices::ResetAll();
    // The lookup ignores which entity it is asked about and hands out the address of state, so
    // later writes to state are seen without registering again.
    HudServices::SetController<IBagInventoryController>([this](INetworkEntity&) { return &state; });
    HudServices::SetController<IPlayerGuildSource>([this](INetworkEntity&) { return &state; });
    HudServices::SetController<IPlayerMembershipController>([this](INetworkEntity&) { return &state; });
    UiHooks::PlayEventSound() = [this](const std::string& name) { sounds.push_back(name); };
    // The subscription sits on the local player's own observer, so it can record something only
    // while an action has that player to raise the event on.
    for (auto type : {EventType::BagButtonHighlight, EventType::QuestHudButtonHighlight}) {
      players->localPlayer->EventInstanceObserver()->Subscribe(
          type, EventAction<IEventData>([this, type](const std::shared_ptr<IEventData>& d) {
            auto* h = dynamic_cast<PersistentHighlightEventData*>(d.get());
            // Events with other data or another highlight state are passed over; the list holds
            // just the switch-offs, in the order they came.
            if (h && h->HighlightState == PersistentHighlightState::Hide) hidden.push_back(type);
          }));
    }
  }
  // The registered lambdas capture this. The destructor body runs before the members are
  // destroyed, so the routes are dropped while state still exists.
  ~ButtonActionTest() override { HudServices::ResetAll(); }

 public:
  // Creates a new object for each call, so a setting made on one action, such as PlaySound =
  // false, does not carry over to the next.
  template <class T>
  T& Add() {
    return e.CreateObject("Button").AddComponent<T>();
  }
  // Public because the lambdas in the case tables call it through a ButtonActionTest&, and a
  // derived test class may not reach protected members through a reference to its base.
  template <class T>
  void Run() {
    Add<T>().Run();
  }

  RecordingNetworkManager* network = nullptr;
  InputManager* input = nullptr;
  PlayerState state;
  std::vector<std::string> sounds;
  // Compared as a whole list, so an event raised twice fails a test just as a missing one does.
  std::vector<EventType> hidden;
};

TEST_F(ButtonActionTest, ScreenOpenersOpenTheirScreenAndHonourTheNeedsPlayerRule) {
  struct Case {
    std::function<void(ButtonActionTest&)> run;
    const char* key;
    bool needsPlayer;
  };
  // The last row expects the guild search window because state.guild is still null in this test.
  const std::vector<Case> cases = {
      {[](ButtonActionTest& t) { t.Run<OpenChatWindow>(); }, ScreenKeys::ChatWindow, false},
      {[](ButtonActionTest& t) { t.Run<OpenCollectionsScreen>(); }, ScreenKeys::CollectionsWindow, true},
      {[](ButtonActionTest& t) { t.Run<OpenEquipment>(); }, ScreenKeys::Equipment, false},
      {[](ButtonActionTest& t) { t.Run<OpenLeaderboardScreen>(); }, ScreenKeys::Leaderboard, true},
      {[](ButtonActionTest& t) { t.Run<OpenMapWindow>(); }, ScreenKeys::MapWindow, false},
      {[](ButtonActionTest& t) { t.Run<OpenNewsScreen>(); }, ScreenKeys::NewsWindow, true},
      {[](ButtonActionTest& t) { t.Run<OpenPlayerGuide>(); }, ScreenKeys::PlayerGuideWindow, false},
      {[](ButtonActionTest& t) { t.Run<OpenSettingsView>(); }, ScreenKeys::SettingsWindow, false},
      {[](ButtonActionTest& t) { t.Run<OpenShop>(); }, ScreenKeys::ShopWindow, false},
      {[](ButtonActionTest& t) { t.Run<OpenWardrobe>(); }, ScreenKeys::WardrobeWindow, false},
      {[](ButtonActionTest& t) { t.Run<OpenBagInventory>(); }, ScreenKeys::BagInventory, true},
      {[](ButtonActionTest& t) { t.Run<OpenGuildView>(); }, ScreenKeys::GuildSearchWindow, false},
  };
  for (bool withPlayer : {true, false}) {
    if (!withPlayer) players->Despawn();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (withPlayer ? " with player" : " without player"));
      menu->CloseScreens();
      // Frames pass between closing and the next opening, so a screen left from the previous case
      // is not mistaken for this one's result.
      e.RunFrames(2);
      c.run(*this);
      // Leaderboard is expected open in the first pass and closed in the second (false || !true).
      // Shop is expected open in both, as !needsPlayer is true.
      EXPECT_EQ(menu->IsScreenOpen(c.key), withPlayer || !c.needsPlayer);
    }
  }
}

TEST_F(ButtonActionTest, PopupOpenersShowTheirPopupClass) {
  auto& channel = e.CreateObject("ChannelSelect", &PopupParent()).AddComponent<NamedPopup<1>>();
  auto& friends = e.CreateObject("Contacts", &PopupParent()).AddComponent<NamedPopup<2>>();
  auto& effects = e.CreateObject("Effects", &PopupParent()).AddComponent<NamedPopup<3>>();
  auto& workers = e.CreateObject("Workers", &PopupParent()).AddComponent<NamedPopup<4>>();
  auto& quests = e.CreateObject("Quests", &PopupParent()).AddComponent<NamedPopup<5>>();
  // All popups start inactive, so an active one later on can only have been shown by an action.
  for (PopupWindow* p : std::vector<PopupWindow*>{&channel, &friends, &effects, &workers, &quests})
    p->object().SetActive(false);
  // The strings are the class names the actions ask for; each is tied here to a test type, so the
  // real popup views are not needed.
  PopupClasses::Register("ChannelSelectView", typeid(NamedPopup<1>));
  PopupClasses::Register("ContactsDialogView", typeid(NamedPopup<2>));
  PopupClasses::Register("StatusEffectInfoView", typeid(NamedPopup<3>));
  PopupClasses::Register("WorkersPopupView", typeid(NamedPopup<4>));
  PopupClasses::Register("QuestLogPopupView", typeid(NamedPopup<5>));
  manager->AddPopups({&channel, &friends, &effects, &workers, &quests}, {});

  struct Case {
    std::function<void(ButtonActionTest&)> run;
    PopupWindow* popup;
    bool needsPlayer;
  };
  const std::vector<Case> cases = {
      {[](ButtonActionTest& t) { t.Run<OpenChannelSelect>(); }, &channel, false},
      {[](ButtonActionTest& t) { t.Run<OpenFriendsPopup>(); }, &friends, false},
      {[](ButtonActionTest& t) { t.Run<OpenStatusEffectsView>(); }, &effects, false},
      {[](ButtonActionTest& t) { t.Run<OpenWorkersPopup>(); }, &workers, true},
      {[](ButtonActionTest& t) { t.Run<OpenQuestLog>(); }, &quests, false},
  };
  for (bool withPlayer : {true, false}) {
    if (!withPlayer) players->Despawn();
    for (const auto& c : cases) {
      // typeid on the dereferenced pointer gives the popup's real type, so the trace names the
      // NamedPopup<N> of the failing row and not PopupWindow.
      SCOPED_TRACE(ShortTypeName(typeid(*c.popup)) + (withPlayer ? " with player" : " without player"));
      // Hides the popups of the previous row and pass; without it a popup shown in the first pass
      // could still be active when the second expects it closed.
      manager->CloseAllPopups();
      c.run(*this);
      EXPECT_EQ(c.popup->object().activeSelf(), withPlayer || !c.needsPlayer);
    }
  }
  // This is the data of the last opening, the one without a player, since the quest log opens in
  // both passes and Initialize overwrites data.
  auto* questData = dynamic_cast<QuestLogPopupData*>(quests.data.get());
  ASSERT_NE(questData, nullptr);
  EXPECT_FALSE(questData->ShowActiveQuest);
  EXPECT_FALSE(questData->ShowActiveTask);
  // Two openings but one entry: the event goes through the local player's observer, and the second
  // pass has no local player.
  EXPECT_EQ(hidden, std::vector<EventType>{EventType::QuestHudButtonHighlight});
  // The channel popup is opened without data, and it was opened in both passes, so null here is
  // what the action handed over.
  EXPECT_EQ(channel.data, nullptr);
}

TEST_F(ButtonActionTest, AnUnregisteredPopupClassIsLogged) {
  PopupClasses::Register("ContactsDialogView", typeid(NamedPopup<9>));
  Run<OpenChannelSelect>();
  // Either message is accepted. ButtonActionTest does not undo popup registrations, so whether
  // ChannelSelectView is known can depend on the tests that ran earlier in the same process.
  EXPECT_TRUE(e.log().Contains("Popup class ChannelSelectView is unknown") ||
              e.log().Contains("not registered"));
}

TEST_F(ButtonActionTest, TheBagOpensWithTheBagAndTheFilterAndSwitchesOffItsHighlight) {
  Run<OpenBagInventory>();
  auto* view = View(ScreenKeys::BagInventory);
  // The lookup is repeated after a few frames because the screen has had no frame to come up when
  // Run returns; the first result is not relied on.
  e.RunFrames(3);
  view = View(ScreenKeys::BagInventory);
  ASSERT_NE(view, nullptr);
  auto* plain = dynamic_cast<BagScreenData*>(view->shown.back().get());
  ASSERT_NE(plain, nullptr);
  // Compares addresses: the screen must receive the very controller that the lookup returned.
  EXPECT_EQ(plain->Controller, &state);
  EXPECT_TRUE(plain->FilterItemTypes.empty());
  // Only a filter chooses the second weapon set.
  EXPECT_FALSE(plain->Secondary);
  EXPECT_EQ(hidden, std::vector<EventType>{EventType::BagButtonHighlight});

  menu->CloseScreens();
  e.RunFrames(2);
  auto& filter = Add<ItemTypesData>();
  filter.ItemTypes = {ItemTypes::MountItem};
  // The value itself is not checked, only that one sub-category arrives at the screen.
  filter.ItemSubCategories = {static_cast<ItemSubCategory>(3)};
  filter.Secondary = false;
  // Passes the filter component straight to the action, whereas the first opening went through
  // Run() without one and got an empty filter.
  Add<OpenBagInventory>().Run(filter);
  e.RunFrames(3);
  view = View(ScreenKeys::BagInventory);
  ASSERT_NE(view, nullptr);
  auto* filtered = dynamic_cast<BagScreenData*>(view->shown.back().get());
  ASSERT_NE(filtered, nullptr);
  EXPECT_EQ(filtered->FilterItemTypes, std::vector<ItemTypes>{ItemTypes::MountItem});
  EXPECT_EQ(filtered->FilterItemSubCategories.size(), 1u);
  EXPECT_FALSE(filtered->Secondary);
}

TEST_F(ButtonActionTest, TheGuildButtonOpensTheGuildOrTheSearch) {
  Run<OpenGuildView>();
  EXPECT_TRUE(menu->IsScreenOpen(ScreenKeys::GuildSearchWindow));
  menu->CloseScreens();
  e.RunFrames(2);
  // Takes effect for the next action at once, because the lookup returns the address of state and
  // Guild() reads this field.
  state.guild = std::make_shared<varnhold::Guild>();
  Run<OpenGuildView>();
  EXPECT_TRUE(menu->IsScreenOpen(ScreenKeys::GuildInfoWindow));
  e.RunFrames(3);
  auto* view = View(ScreenKeys::GuildInfoWindow);
  ASSERT_NE(view, nullptr);
  auto* data = dynamic_cast<GuildInfoScreenData*>(view->shown.back().get());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Guild, state.guild);
}

TEST_F(ButtonActionTest, CloseAndBackPlayTheirSoundsWhenAsked) {
  // Two screens are needed to tell the actions apart: going back leaves one on the stack, closing
  // then leaves none.
  Open(ScreenKeys::ChatWindow);
  Open(ScreenKeys::ShopWindow);
  Run<PreviousScreen>();
  EXPECT_EQ(menu->StackSize(), 1u);
  Run<CloseScreens>();
  EXPECT_EQ(menu->StackSize(), 0u);
  auto& quiet = Add<CloseScreens>();
  quiet.PlaySound = false;
  quiet.Run();
  // Three closing or back actions ran but two sounds are listed, so the run with PlaySound = false
  // added nothing. The order shows which action played which sound.
  EXPECT_EQ(sounds, (std::vector<std::string>{"ui_generic_back", "ui_generic_close"}));
}

TEST_F(ButtonActionTest, TheBackButtonIsDecidedWhenItIsEnabled) {
  auto& button = e.CreateObject("Back");
  // Kept inactive while the component is added and the stack is filled, so the first enabling
  // happens with two screens already open.
  button.SetActive(false);
  auto& child = e.CreateObject("Arrow", &button);
  button.AddComponent<PreviousButtonVisibility>();
  Open(ScreenKeys::ChatWindow);
  Open(ScreenKeys::ShopWindow);
  button.SetActive(true);
  EXPECT_TRUE(child.activeSelf());
  menu->PreviousScreen();
  e.RunFrames(2);
  EXPECT_TRUE(child.activeSelf());  // a later change of the stack does not move it
  // Switching off and on makes the component decide again. Now one screen is left on the stack, so
  // there is nothing to go back to and the arrow is hidden.
  button.SetActive(false);
  button.SetActive(true);
  EXPECT_FALSE(child.activeSelf());
}

TEST_F(ButtonActionTest, HelpAndReturnHomeSendTheirRequests) {
  Run<HelpStuckPlayer>();
  Run<ReturnHomeAction>();
  // Counts by packet type, so other packets sent meanwhile do not disturb the check.
  EXPECT_EQ(network->SentOf<ClientHelpStuckPlayerPacket>().size(), 1u);
  EXPECT_EQ(network->SentOf<ClientReturnHomePacket>().size(), 1u);
}

TEST_F(ButtonActionTest, SkullInfoShowsTheHelpPopupOnlyWithItems) {
  auto& help = CommonPopupBuilders::BuildGameHelpPopup(PopupParent(), 2);
  manager->AddPopups({&help}, {});
  auto& skull = Add<ShowSkullInfoPopup>();
  // Items is still empty at this point, and an empty list must leave the popup closed.
  skull.ShowPopup();
  EXPECT_FALSE(help.object().activeSelf());
  skull.Items = {{nullptr, "Red", "Attack anyone"}};
  skull.ShowPopup();
  EXPECT_TRUE(help.object().activeSelf());
}

TEST_F(ButtonActionTest, PlaySoundOnPressEnableAndDisable) {
  auto& o = e.CreateObject("Sound");
  // The object is inactive while the fields are set, so the first activation already finds
  // PlayWhenEnabled and the event name in place.
  o.SetActive(false);
  auto& sound = o.AddComponent<varnhold::PlaySound>();
  sound.AudioEvent = "ui_click";
  sound.PlayWhenEnabled = true;
  o.SetActive(true);
  o.SetActive(false);
  sound.PlayWhenDisabled = true;
  o.SetActive(true);
  o.SetActive(false);
  sound.Run();
  // The four sounds are: first activation, second activation, second deactivation, and Run(). The
  // first deactivation is silent because PlayWhenDisabled was not yet set.
  EXPECT_EQ(sounds, (std::vector<std::string>{"ui_click", "ui_click", "ui_click", "ui_click"}));
}

TEST_F(ButtonActionTest, LinksOpenTheirSettingsAndTheMailSubjectIsEscaped) {
  Run<OpenDiscord>();
  Run<OpenFacebook>();
  Run<OpenReddit>();
  Run<OpenTwitter>();
  Run<OpenWiki>();
  Run<OpenTermsOfUse>();
  Run<OpenPrivacyPolicy>();
  Run<EmailSupport>();
  const auto& links = OutsideLinks::Settings();
  // The list follows the order of the runs above, so two links that were swapped would fail. In
  // the mail link the space in the subject has to appear as %20.
  EXPECT_EQ(e.platform().openedUrls,
            (std::vector<std::string>{links.CommunityChat, links.SocialPage, links.Forum, links.ShortMessages,
                                      links.Wiki, links.TermsOfUse, links.PrivacyPolicy,
                                      "mailto:support@varnhold.example?subject=Varnhold%20Support"}));
}

// Returns the same coloured name for any item, which keeps the expected dialog text independent of
// the item definitions.
class NameColours : public IItemNameColours {
 public:
  std::string GetNameInColour(const LinkItemDefinition&) const override {
    return "<color=#1EFF00FF>Rune</color>";
  }
};

// A map whose teleport points lead to a free, a paid and a plain (not chargeable) static object.
class TeleportTest : public ButtonActionTest {
 protected:
  // Builds the whole chain a teleport looks through: a point's guid leads to a map entity, its
  // ServerId to a static object, and that object's cost to the text in the dialog.
  TeleportTest() {
    dialog = &CommonPopupBuilders::BuildPopupDialogView(PopupParent());
    manager->AddPopups({dialog}, {});
    HudServices::SetService<IItemNameColours>([this] { return &names; });
    auto& defs = e.CreateObject("Definitions");
    auto& statics = defs.AddComponent<StaticObjectDefinitionManager>();
    // A costItem of 0 leaves CostToUse null, which makes the point free. chargeable(21, 5) gives
    // object 21 a cost of 3 pieces of item 5.
    auto chargeable = [](std::int32_t id, std::int32_t costItem) {
      auto d = std::make_shared<ChargeableStaticObject>();
      d->ServerData().ServerId = id;
      if (costItem) {
        d->ChargeableStaticObjectData.CostToUse = std::make_shared<ItemAmountDefinition>();
        d->ChargeableStaticObjectData.CostToUse->SetItemId(costItem);
        d->ChargeableStaticObjectData.CostToUse->ItemCount = 3;
      }
      return d;
    };
    auto plain = std::make_shared<StaticObject>();
    plain->ServerData().ServerId = 22;
    BundleGroupData_StaticObjects group;
    group.Objects = {chargeable(20, 0), chargeable(21, 5), plain, chargeable(23, 0)};
    // Differs from the free object 20: here the cost exists but has no item set, and the table
    // expects both to teleport at once. The cast holds because element 3 was made by chargeable.
    std::static_pointer_cast<ChargeableStaticObject>(group.Objects[3])->ChargeableStaticObjectData.CostToUse =
        std::make_shared<ItemAmountDefinition>();  // names no item
    statics.BuildTables(group);

    auto list = std::make_shared<MapCollectionDefinition>();
    // MapItems has to be given its list before the push_back further down can reach into it.
    list->MapItems.emplace();
    auto map = std::make_shared<MapDefinition>();
    map->MapDataDefinition = std::make_shared<MapDataDefinition>();
    auto config = std::make_shared<InstanceMapConfigData>();
    // Pairs each point's guid with the server id of a static object from the group, so the guid a
    // test picks decides which kind of point it gets.
    for (auto [guid, serverId] :
         {std::pair{kFree, 20}, std::pair{kPaid, 21}, std::pair{kPlain, 22}, std::pair{kNoItem, 23}}) {
      MapEntityAsset a;
      a.InstanceIdGuid = guid;
      a.Type = EntityType::TeleportPosition;
      a.ServerId = serverId;
      config->MapEntities->push_back(a);
    }
    map->MapDataDefinition->InstanceMapConfigData.push_back(config);
    list->MapItems->push_back(map);
    // Registered before MapCollection is added and given a frame, so the map list can be found
    // whenever the component asks for it.
    e.assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    maps = &defs.AddComponent<MapCollection>();
    e.Frame();
    bool done = false;
    // The routine and the flag are parameters and not captures: a coroutine keeps its parameters
    // in its own frame, while captures last only as long as the lambda object.
    auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
      co_yield r;
      *flag = true;
    };
    maps->StartRoutine(run(maps->LoadMap({0, 0, 0}, 0, 0), &done));
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. The limit keeps a load that does not finish from hanging the test.
    EXPECT_TRUE(e.RunUntil([&] { return done; }, 200));
    // Drops whatever was sent during setup, so Teleports() counts from zero.
    network->sent.clear();
  }

  // Makes the scene side of a point. The guid ties it to the loaded map, and a guid the map does
  // not know serves as the unknown point.
  MapEntity& Point(const char* guid, EntityType type = EntityType::TeleportPosition) {
    auto& entity = e.CreateObject("Point").AddComponent<MapEntity>();
    entity.EntityType = type;
    entity.InstanceId = guid;
    return entity;
  }
  std::size_t Teleports() const { return network->SentOf<ClientTeleportPlayerPacket>().size(); }
  bool DialogShown() const { return dialog->object().activeSelf(); }

  static constexpr const char* kFree = "22222222-0000-4000-8000-000000000001";
  static constexpr const char* kPaid = "22222222-0000-4000-8000-000000000002";
  static constexpr const char* kPlain = "22222222-0000-4000-8000-000000000003";
  static constexpr const char* kNoItem = "22222222-0000-4000-8000-000000000004";

  PopupDialogView* dialog = nullptr;
  NameColours names;
  MapCollection* maps = nullptr;
};

TEST_F(TeleportTest, TheTableOfTeleportPoints) {
  struct Case {
    const char* name;
    const char* guid;
    EntityType type;
    MembershipType membership;
    // Empty: teleports at once; "-": nothing happens; else the dialog's text.
    std::string dialogText;
    std::string ok, cancel;
  };
  // Shared by the paid point with membership and the admin point. The admin row uses kPlain, which
  // does nothing as an ordinary teleport position, so the entity type alone turns it into a
  // question.
  const std::string plainText = "Are you sure you want to teleport here?";
  // In the cost text 3x comes from ItemCount and the coloured Rune from NameColours. The paid rows
  // use the same point and differ just in membership.
  const std::vector<Case> cases = {
      {"free", kFree, EntityType::TeleportPosition, MembershipType::None, "", "", ""},
      {"a cost naming no item", kNoItem, EntityType::TeleportPosition, MembershipType::None, "", "", ""},
      {"paid with membership", kPaid, EntityType::TeleportPosition, MembershipType::SubscriptionGold,
       plainText, "Yes", "No"},
      {"paid without membership", kPaid, EntityType::TeleportPosition, MembershipType::None,
       "Teleporting to this location will consume \n<color=#00FF00FF>3x</color> "
       "<color=#1EFF00FF>Rune</color>",
       "Confirm", "Cancel"},
      {"admin point", kPlain, EntityType::AdminTeleportPosition, MembershipType::None, plainText, "Yes",
       "No"},
      {"other entity type", kFree, EntityType::StaticEntity, MembershipType::None, "-", "", ""},
      {"not chargeable", kPlain, EntityType::TeleportPosition, MembershipType::None, "-", "", ""},
      {"unknown point", "22222222-0000-4000-8000-0000000000ff", EntityType::TeleportPosition,
       MembershipType::None, "-", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->CloseAllPopups();
    network->sent.clear();
    sounds.clear();
    // A successful teleport leaves this false, so it is set back here; otherwise the check before
    // the dialog is confirmed would fail in a later row.
    input->AllowMovement = true;
    state.membership = c.membership;
    Add<TeleportPlayer>().Teleport(Point(c.guid, c.type));
    // For these rows neither a dialog nor a packet may appear, and the checks for a completed
    // teleport are skipped.
    if (c.dialogText == "-") {
      EXPECT_FALSE(DialogShown());
      EXPECT_EQ(Teleports(), 0u);
      continue;
    }
    if (!c.dialogText.empty()) {
      ASSERT_TRUE(DialogShown());
      EXPECT_EQ(dialog->_title->text, "Teleport");
      EXPECT_EQ(dialog->_message->text, c.dialogText);
      EXPECT_EQ(dialog->_okButtonText->text, c.ok);
      EXPECT_EQ(dialog->_cancelButtonText->text, c.cancel);
      // Showing the question must have no effect yet: the packet goes out and movement is blocked
      // after Ok, not before.
      EXPECT_EQ(Teleports(), 0u);
      EXPECT_TRUE(input->AllowMovement);
      dialog->Ok();
    }
    // Reached both by rows that teleport at once and by rows confirmed through the dialog, so both
    // paths must end in the same packet, movement lock and sound. ASSERT guards the [0] access
    // below.
    ASSERT_EQ(Teleports(), 1u);
    EXPECT_EQ(network->SentOf<ClientTeleportPlayerPacket>()[0]->EntityInstanceGuid, Guid::Parse(c.guid));
    EXPECT_FALSE(input->AllowMovement);
    EXPECT_EQ(sounds, std::vector<std::string>{"player_teleport"});
  }
}

TEST_F(TeleportTest, CancelOrAnOutsideTapSendsNothingAndKeepsMovementAllowed) {
  // The paid point without membership is used because it asks first, which gives both ways of
  // declining something to dismiss.
  Add<TeleportPlayer>().Teleport(Point(kPaid));
  ASSERT_TRUE(DialogShown());
  dialog->Cancel();
  EXPECT_FALSE(DialogShown());
  Add<TeleportPlayer>().Teleport(Point(kPaid));
  ASSERT_TRUE(DialogShown());
  TapOutside();
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(Teleports(), 0u);
  EXPECT_TRUE(input->AllowMovement);
  EXPECT_TRUE(sounds.empty());
}

// Builds an account window with a button group and, inside a separate panel, the key input and the
// error mark.
class RecoveryInputTest : public ButtonActionTest {
 protected:
  RecoveryInputTest() {
    auto& window = e.CreateObject("AccountWindow");
    context = &window.AddComponent<ContextWindow>();
    auto& panel = e.CreateObject("Recovery", &window);
    // The panel stays inactive until all references are set, because enabling the component resets
    // the objects they point to.
    panel.SetActive(false);
    buttons = &e.CreateObject("Buttons", &window);
    keyInput = &e.CreateObject("Key", &panel);
    field = &keyInput->AddComponent<engine::InputField>();
    failed = &e.CreateObject("Failed", &panel);
    recovery = &panel.AddComponent<OpenAccountRecoveryInput>();
    recovery->Hide = {buttons};
    recovery->Show = {keyInput};
    recovery->ContextWindow = context;
    recovery->RecoveryKeyTextBox = field;
    recovery->InputFailed = failed;
    panel.SetActive(true);
  }
  ContextWindow* context = nullptr;
  engine::SceneObject* buttons = nullptr;
  engine::SceneObject* keyInput = nullptr;
  engine::SceneObject* failed = nullptr;
  engine::InputField* field = nullptr;
  OpenAccountRecoveryInput* recovery = nullptr;
};

TEST_F(RecoveryInputTest, EnablingResetsAndRunBringsUpTheInput) {
  EXPECT_TRUE(buttons->activeSelf());
  EXPECT_FALSE(keyInput->activeSelf());
  EXPECT_FALSE(failed->activeSelf());
  recovery->Run();
  EXPECT_FALSE(buttons->activeSelf());
  EXPECT_TRUE(keyInput->activeSelf());
  // Text is left in the field and the input left open on purpose, so the second enabling has
  // something to reset.
  field->SetText("typed");
  recovery->object().SetActive(false);
  recovery->object().SetActive(true);
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(keyInput->activeSelf());
}

TEST_F(RecoveryInputTest, AnEmptyKeyShowsTheErrorMarkAndSendsNothing) {
  recovery->Run();
  recovery->LoginWithRecovery();
  EXPECT_TRUE(failed->activeSelf());
  // After an empty key the window stays open, so the player can try again, and no loading screen
  // comes up.
  EXPECT_TRUE(context->object().activeSelf());
  EXPECT_FALSE(LoadingShown());
}

TEST_F(RecoveryInputTest, ASubmittedKeyLeavesTheFieldAtOnce) {
  recovery->Run();
  field->SetText("ABCD-EFGH-1234");
  recovery->LoginWithRecovery();
  // The field is emptied within the same call, before any answer could arrive.
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(failed->activeSelf());
  EXPECT_FALSE(context->object().activeSelf());
  EXPECT_TRUE(LoadingShown());
  // The key must not turn up in the log either, which is why a distinctive text is typed.
  EXPECT_FALSE(e.log().Contains("ABCD-EFGH-1234"));
}

}  // namespace
}  // namespace varnhold
