// The new player's helpers on the road the running client gives them, over the real client and the
// sandbox servers on loopback, every press a tap at a control's centre: the introduction's two films with
// the HUD away (one skipped with two taps, one watched to its end), the camera lesson and the talk with
// the ferryman; the marsh guide's successor with the ford's fly-over and the sabre equipped from the bag;
// the lantern's last talk handing on to the ledger's walk to the wolves; and the collection book's helper at
// the first entry of an empty book.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/fight_player.h"
#include "client/helper_scene.h"
#include "client/intro_player.h"
#include "client/sample_pack_world.h"
#include "client/sample_scenery.h"
#include "core/settings/player_pref_helpers.h"
#include "engine/ui/gestures.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "entities/input/camera_orbit.h"
#include "entities/npcs/npc_manager.h"
#include "entities/players/player_actions_controller.h"
#include "hud/areas/hud_display_areas.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/collections/collections_controllers.h"
#include "quests/helper/helper_manager.h"
#include "quests/helper/player_helper.h"
#include "quests/loaders/quest_pack_export.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/new_player_introduction.h"
#include "shared/text/attributes.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/panel_widgets.h"
#include "ui/maps/cinematic_manager.h"
#include "world/cameras/camera_manager.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {
namespace {

constexpr std::int32_t kRoadFerryman = 1010, kRoadSabre = 482, kRoadCrown = 703;
const Guid kRoadLanternReturn = Guid::Parse("1a17e400-0000-4000-8000-000000000005");
const Guid kRoadLanternDone = Guid::Parse("1a17e400-0000-4000-8000-000000000009");
const Guid kRoadLedgerDone = Guid::Parse("1ed9e400-0000-4000-8000-000000000006");
const Guid kRoadMarshGuideDone = Guid::Parse("9a1de400-0000-4000-8000-000000000003");

engine::SceneObject* NamedBelow(engine::SceneObject& parent, const std::string& name) {
  for (engine::SceneObject* child : parent.children()) {
    if (child->name == name) return child;
    if (engine::SceneObject* found = NamedBelow(*child, name)) return found;
  }
  return nullptr;
}

// The first object of that name below the named root of the loaded scene, inactive ones included.
engine::SceneObject* Named(engine::Engine& e, const std::string& sceneName, const std::string& rootName,
                           const std::string& name) {
  engine::Scene* scene = e.scenes().GetByName(sceneName);
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (root->name == rootName) return NamedBelow(*root, name);
  }
  return nullptr;
}

class NewPlayerRoadEndToEnd : private SamplePackQuestExport, public SamplePackWorldTest {
 protected:
  explicit NewPlayerRoadEndToEnd(const std::string& device = "device-new-player-road")
      : SamplePackWorldTest(device, "Ysolde") {}

  // A finger's tap at the control's centre once it can take one (a HUD sliding back in, a screen opening).
  ::testing::AssertionResult Tap(const engine::SceneObject& control) {
    Run([&] { return vhtest::WhatTakesTapAt(e, control).empty(); }, 10);
    return vhtest::TapCentre(e, control);
  }
  ::testing::AssertionResult Tap(const engine::Component& control) { return Tap(control.object()); }
  HudManager* Hud() const { return HudManager::Instance(); }
  // The HUD as a player sees it: its canvas drawn, its view switched on and slid in.
  bool HudShows() const {
    HudView* view = Hud() ? Hud()->View() : nullptr;
    auto* canvas = view ? view->GetComponent<engine::Canvas>() : nullptr;
    return canvas && canvas->enabled() && canvas->object().activeInHierarchy() && Hud()->IsHudShowing;
  }
  bool FadedIn() const {
    return Hud() && Hud()->_sceneFadeView->State() == SceneFadeView::FadeState::Transparent;
  }
  HelperManager* Helpers() const { return HelperManager::Instance(); }
  std::string Running() const {
    engine::SceneObject* helper = Helpers() ? Helpers()->CurrentHelper() : nullptr;
    return helper && helper->activeSelf() ? helper->name : std::string();
  }
  // The running helper has ended its last step.
  bool RunningHelperDone() const {
    engine::SceneObject* helper = Helpers() ? Helpers()->CurrentHelper() : nullptr;
    auto* run = helper ? helper->GetComponent<PlayerHelper>() : nullptr;
    return run && run->CurrentStep() >= static_cast<int>(run->Steps().size());
  }
  std::string HelperText() const {
    HelperManager* helpers = Helpers();
    return helpers && helpers->IsShowingOnHud() ? helpers->_helperTextPopup->_text->text : std::string();
  }
  engine::SceneObject& HudObject(const std::string& name) {
    engine::SceneObject* found = Named(e, "HUD", "HUD", name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  PlayerQuestController* Quests() const {
    return Local() ? Local()->GetController<PlayerQuestController>() : nullptr;
  }
  std::shared_ptr<PlayerQuest> Held(const std::string& questId) const {
    return Quests() ? Quests()->GetProgressForQuest(questId) : nullptr;
  }
  BagInventoryView* BagScreen() {
    BagInventoryView* view = BagInventoryWindow::Find(e);
    return view && view->IsShown() ? view : nullptr;
  }
  ItemActionButton* PanelItemAction(BagInventoryView& view) {
    auto* content = view._inventoryActionPanelView->ActionContent.get();
    return content ? content->object().GetComponentInChildren<ItemActionButton>(true) : nullptr;
  }
  bool ScreenOpen(const std::string& key) const {
    MenuManager* menus = MenuManager::Instance();
    ScreenView* screen = nullptr;
    return menus && menus->TryGetScreen(key, screen) && screen && screen->object().activeInHierarchy();
  }
  // Taps the ferryman in the world and answers the action row's Talk button, once both are there; null
  // when either is not.
  engine::Button* FerrymansTalkButton() {
    NpcEntity* ferryman = nullptr;
    Run(
        [&] {
          for (const auto& npc : NpcManager::Instance()->Spawned())
            if (npc->NpcData && npc->NpcData->ServerData().ServerId == kRoadFerryman && npc->Body())
              ferryman = npc.get();
          return ferryman != nullptr;
        },
        20);
    if (!ferryman || !FightPlayer::TapEnemy(*ferryman)) return nullptr;
    engine::Button* talk = nullptr;
    Run([&] { return (talk = FightPlayer::RowButton(ActionTypes::TalkQuestNpc)) != nullptr; }, 5);
    return talk;
  }
  std::string ServerLines() {
    std::string seen;
    for (const auto& line : servers.Game(0).LogLines()) seen += "  server: " + line + "\n";
    return Seen() + seen;
  }
};

TEST_F(NewPlayerRoadEndToEnd, TheIntroductionsFilmsPlayWithTheHudAwayThenTheCameraAndTheFerrymanAreShown) {
  e.prefs().DeleteKey(NewPlayerIntroduction::IntroductionShownKey);
  EnterWorld();
  CinematicManager* films = CinematicManager::Instance();
  ASSERT_NE(films, nullptr);

  // The first film over everything, the HUD switched off; its first words show, and two taps skip it.
  ASSERT_TRUE(
      Run([&] { return films->IsShowing() && films->ActiveCinematic() == Cinematic::IntroPart1; }, 20))
      << Seen();
  EXPECT_FALSE(Hud()->View()->object().activeSelf());
  ASSERT_TRUE(Run([&] { return films->Caption() == "The marsh remembers every traveller."; }, 10)) << Seen();
  engine::SceneObject* skip = Named(e, "Common", "CinematicCanvas", "SkipButton");
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(Tap(*skip));
  ASSERT_TRUE(Run([&] { return films->SkipHintShowing(); }, 5)) << Seen();
  EXPECT_EQ(films->ActiveCinematic(), Cinematic::IntroPart1);
  ASSERT_TRUE(Tap(*skip));

  // The second one follows and is watched to its end.
  ASSERT_TRUE(
      Run([&] { return films->IsShowing() && films->ActiveCinematic() == Cinematic::IntroPart2; }, 10))
      << Seen();
  EXPECT_FALSE(Hud()->View()->object().activeSelf());
  ASSERT_TRUE(Run([&] { return films->Caption() == "Find the ford before nightfall."; }, 10)) << Seen();
  ASSERT_TRUE(Run([&] { return !films->IsPlaying(); }, 15)) << Seen();

  // The world fades in with the HUD switched on again but still slid away for the camera lesson.
  EXPECT_TRUE(Hud()->View()->object().activeSelf());
  EXPECT_FALSE(Hud()->IsHudShowing);
  ASSERT_TRUE(Run([&] { return FadedIn(); }, 5));
  ASSERT_TRUE(Run([&] { return HelperText() == "Drag to turn the camera"; }, 5)) << Seen();
  EXPECT_EQ(e.prefs().GetInt(NewPlayerIntroduction::IntroductionShownKey), 1);

  // A drag turns the camera a quarter turn; a pinch zooms.
  const engine::Vector2 centre{static_cast<float>(e.ui().screenWidth) / 2,
                               static_cast<float>(e.ui().screenHeight) / 2};
  for (int frame = 0; frame < 600 && HelperText() != "Pinch to zoom in and out"; ++frame) {
    e.gestures().InjectPan(centre, {12, 0});
    e.Frame();
  }
  ASSERT_EQ(HelperText(), "Pinch to zoom in and out") << Seen();
  for (int frame = 0; frame < 600 && Running() != "IntroShipTalkToDeckhand"; ++frame) {
    e.gestures().InjectScale(centre, 1.02f);
    e.Frame();
  }
  ASSERT_EQ(Running(), "IntroShipTalkToDeckhand") << Seen();

  // The HUD comes back and the talk with the ferryman is pointed at; his Talk button ends the lesson.
  ASSERT_TRUE(Run([&] { return HudShows(); }, 5)) << Seen();
  ASSERT_TRUE(Run([&] { return HelperText() == HelperScene::TalkToFerrymanText; }, 5)) << Seen();
  engine::Button* talk = FerrymansTalkButton();
  ASSERT_NE(talk, nullptr) << Seen();
  EXPECT_EQ(Helpers()->CurrentHighlightable(), HighlightableType::TalkQuestNpcButton);
  ASSERT_FALSE(RunningHelperDone());
  ASSERT_TRUE(Tap(*talk));
  ASSERT_TRUE(Run([&] { return RunningHelperDone(); }, 5)) << Seen();
  EXPECT_EQ(Helpers()->CurrentHighlightable(), HighlightableType::None);

  // What a player saw, as the console tells it.
  for (const char* line : {"screen: cinematic", "cinematic: The marsh remembers every traveller.",
                           "cinematic: Tap again to skip", "cinematic: Find the ford before nightfall.",
                           "helper: Drag to turn the camera", "helper: Pinch to zoom in and out",
                           "helper: Talk to Ferryman Aldous"})
    EXPECT_TRUE(Has(line)) << line << "\n" << Seen();
}

// The app's run gets through the introduction as a player does (watching each film to its first words,
// skipping the rest, dragging and pinching for the camera lesson), and then its fight can start.
TEST_F(NewPlayerRoadEndToEnd, TheAppsPlayerGetsThroughTheIntroductionBeforeItFights) {
  e.prefs().DeleteKey(NewPlayerIntroduction::IntroductionShownKey);
  EnterWorld();
  std::vector<std::string> pressed;
  IntroPlayer intro([&pressed](const std::string& line) { pressed.push_back(line); });
  const auto started = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  IntroPlayer::Outcome outcome = IntroPlayer::Outcome::Holding;
  // Once a frame, as the app's loop does, for a generous while.
  while (outcome == IntroPlayer::Outcome::Holding && seconds() < 60) {
    e.Frame();
    outcome = intro.Frame(e, seconds());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(outcome, IntroPlayer::Outcome::Free) << intro.Failure() << Seen();
  EXPECT_EQ(pressed, (std::vector<std::string>{"press: Skip", "press: Skip", "press: Skip", "press: Skip",
                                               "press: drag to turn the camera", "press: pinch to zoom"}));
  EXPECT_EQ(Running(), "IntroShipTalkToDeckhand");
  EXPECT_TRUE(Has("cinematic: The marsh remembers every traveller.")) << Seen();
  EXPECT_TRUE(Has("cinematic: Find the ford before nightfall.")) << Seen();
  // The world is the player's: the nearest enemy can be attacked.
  NpcEntity* enemy = nullptr;
  ASSERT_TRUE(Run([&] { return (enemy = FightPlayer::NearestEnemy()) != nullptr; }, 20)) << Seen();
  EXPECT_TRUE(FightPlayer::PressAttack(*enemy));
}

// A returning device whose player has no quest yet: the introduction is not shown again.
TEST_F(NewPlayerRoadEndToEnd, ADeviceThatShowedTheIntroductionGoesStraightToTheWorld) {
  EnterWorld();
  ASSERT_TRUE(Run([&] { return FadedIn(); }, 10)) << Seen();
  ASSERT_TRUE(Quests() && Quests()->IsNewPlayer());
  e.RunFrames(10);
  EXPECT_FALSE(CinematicManager::Instance()->IsPlaying());
  EXPECT_TRUE(Running().empty());
  EXPECT_TRUE(HudShows());
}

// The lantern's chain and the marsh guide done, the next guide starts at login: the ford's fly-over, then the
// ferryman's sabre and crown in the bag and the sabre equipped from the bag screen.
class NewPlayerGuideEndToEnd : public NewPlayerRoadEndToEnd {
 protected:
  NewPlayerGuideEndToEnd() : NewPlayerRoadEndToEnd("device-new-player-guide") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, Device());
    SandboxQuestRecord lantern;
    lantern.QuestId = "quest.lantern";
    lantern.CurrentProgress = kRoadLanternDone;
    lantern.Complete = true;
    SandboxQuestRecord ledger;
    ledger.QuestId = "quest.ferry_ledger";
    ledger.CurrentProgress = kRoadLedgerDone;
    ledger.Complete = true;
    SandboxQuestRecord guide;
    guide.QuestId = "quest.guide.marsh";
    guide.CurrentProgress = kRoadMarshGuideDone;
    guide.Complete = true;
    account.Quests = {lantern, ledger, guide};
    servers.Accounts()->Accounts().Update(account);
  }
};

TEST_F(NewPlayerGuideEndToEnd, TheFordGuidePlaysTheFlyoverThenHasTheSabreEquippedFromTheBag) {
  EnterWorld();
  VirtualCamera* flyover = CameraManager::Instance()->GetVirtualCamera(WorldPresentation::FlyoverCamera);
  ASSERT_NE(flyover, nullptr);

  // The fly-over, with the HUD out of the way, ends with its camera's animation.
  ASSERT_TRUE(Run([&] { return Running() == "IntroShipEndCinematic"; }, 20)) << ServerLines();
  ASSERT_TRUE(Held("quest.guide.ford"));
  EXPECT_TRUE(flyover->RigCamera()->enabled());
  EXPECT_FALSE(Hud()->IsHudShowing);
  ASSERT_TRUE(Run([&] { return Running() == "EquipItem"; }, WorldPresentation::FlyoverSeconds + 20))
      << ServerLines();
  EXPECT_FALSE(flyover->RigCamera()->enabled());
  ASSERT_TRUE(Run([&] { return HudShows() && FadedIn(); }, 10)) << Seen();

  // The gifts arrive; the bag's button is pointed at and opens the bag, where the sabre is picked out.
  ASSERT_TRUE(Run([&] { return BagCount(kRoadSabre) == 1 && BagCount(kRoadCrown) == 1; }, 10))
      << ServerLines();
  ASSERT_TRUE(Run([&] { return HelperText() == "Open your bag"; }, 5)) << Seen();
  EXPECT_EQ(Helpers()->CurrentHighlightable(), HighlightableType::OpenBagInventoryButton);
  ASSERT_TRUE(Tap(HudObject("BagButton")));
  BagInventoryView* bag = nullptr;
  ASSERT_TRUE(Run([&] { return (bag = BagScreen()) != nullptr; }, 10)) << Seen();
  ASSERT_TRUE(Run([&] { return HelperText() == "Equip your blade"; }, 5)) << Seen();
  InventorySlotView* sabre = bag->_inventorySlotsView->FindView(kRoadSabre);
  ASSERT_NE(sabre, nullptr);
  ASSERT_TRUE(Run([&] { return bag->_inventorySlotsView->selected() == sabre; }, 5));
  ItemActionButton* equip = PanelItemAction(*bag);
  ASSERT_TRUE(equip && bag->_inventoryActionPanelView->showsContent());
  EXPECT_EQ(equip->label(), "Equip");

  // Equipping it ends the helper, and the guide with it.
  ASSERT_TRUE(Tap(*equip->ButtonView->Button));
  ASSERT_TRUE(Run([&] { return Held("quest.guide.ford")->Complete; }, 20)) << ServerLines();
  EXPECT_TRUE(Local()->GetController<EquipmentInventoryController>()->IsEquipped(kRoadSabre));
  EXPECT_TRUE(RunningHelperDone());
  ASSERT_TRUE(Run(
      [&] {
        for (const auto& record : Account().Quests)
          if (record.QuestId == "quest.guide.ford") return record.Complete;
        return false;
      },
      10))
      << ServerLines();
}

// The lantern's last talk: its chain hands on to the ferry ledger, whose first node starts the walk to the
// wolves; walking into the marked clearing ends it.
class LedgerHelperEndToEnd : public NewPlayerRoadEndToEnd {
 protected:
  LedgerHelperEndToEnd() : NewPlayerRoadEndToEnd("device-new-player-ledger") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, Device());
    SandboxQuestRecord lantern;
    lantern.QuestId = "quest.lantern";
    lantern.CurrentProgress = kRoadLanternReturn;
    account.Quests = {lantern};
    servers.Accounts()->Accounts().Update(account);
  }
};

TEST_F(LedgerHelperEndToEnd, TheLanternsLastTalkStartsTheLedgersWalkToTheWolves) {
  EnterWorld();
  ASSERT_TRUE(Run([&] { return FadedIn() && HudShows(); }, 10)) << Seen();
  engine::Button* talk = FerrymansTalkButton();
  ASSERT_NE(talk, nullptr) << Seen();
  ASSERT_TRUE(Tap(*talk));

  // The ferryman's thanks, read to the end with his Continue button.
  for (int press = 0; press < 10 && !Held("quest.ferry_ledger"); ++press) {
    NpcSimpleDialogView* page = nullptr;
    if (!Run([&] { return (page = ShownPopup<NpcSimpleDialogView>()) || Held("quest.ferry_ledger"); }, 20))
      break;
    if (!page) break;
    engine::SceneObject* next = NamedBelow(page->object(), "Continue");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(Tap(*next));
    e.RunFrames(5);
  }
  ASSERT_TRUE(Run(
      [&] { return Held("quest.lantern") && Held("quest.lantern")->Complete && Held("quest.ferry_ledger"); },
      20))
      << ServerLines();

  // The ledger, tracked as the chain's next quest, marks the wolves' clearing.
  ASSERT_TRUE(Run([&] { return Running() == "MoveToLocation"; }, 10)) << Seen();
  ASSERT_TRUE(Run([&] { return HelperText() == "The wolves prowl across the ford"; }, 5)) << Seen();
  ASSERT_TRUE(Helpers()->_targetAreaHighlight->activeSelf());
  EXPECT_EQ(Helpers()->_targetAreaHighlight->transform().position(), HelperScene::WolvesPosition);
  const engine::Vector3 to = HelperScene::WolvesPosition;
  Local()->PlayerActionsController->MoveToTargetPosition(to.x, to.y, to.z);
  ASSERT_TRUE(Run([&] { return RunningHelperDone(); }, 30)) << Seen();
  EXPECT_FALSE(Helpers()->_targetAreaHighlight->activeSelf());
}

// The first entry of an empty collection book starts the book's helper: the guide's figure over everything
// until a tap, then the social panel and the book's button; the book opens and the helper is done for good.
class CollectionsHelperEndToEnd : public NewPlayerRoadEndToEnd {
 protected:
  CollectionsHelperEndToEnd() : NewPlayerRoadEndToEnd("device-new-player-book") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, Device());
    std::int16_t slotId = 1;
    for (const InventorySlot& held : account.Bag) slotId = std::max<std::int16_t>(slotId, held.SlotId + 1);
    InventorySlot crown;
    crown.ItemId = kRoadCrown;
    crown.ItemCount = 1;
    crown.SlotId = slotId;
    account.Bag.push_back(crown);
    servers.Accounts()->Accounts().Update(account);
  }
};

TEST_F(CollectionsHelperEndToEnd, TheFirstEntryOfTheBookLeadsThePlayerToTheBook) {
  e.prefs().DeleteKey(PlayerCollectionsController::CollectionsHelperPlayerPref);
  EnterWorld();
  ASSERT_TRUE(Run([&] { return FadedIn() && HudShows(); }, 10)) << Seen();

  // The crown from the bag into the book.
  ASSERT_TRUE(Tap(HudObject("BagButton")));
  BagInventoryView* bag = nullptr;
  ASSERT_TRUE(Run([&] { return (bag = BagScreen()) != nullptr; }, 10)) << Seen();
  InventorySlotView* crown = nullptr;
  ASSERT_TRUE(Run([&] { return (crown = bag->_inventorySlotsView->FindView(kRoadCrown)) != nullptr; }, 10));
  ASSERT_TRUE(Tap(*crown));
  ItemActionButton* add = nullptr;
  ASSERT_TRUE(Run(
      [&] {
        add = PanelItemAction(*bag);
        return add && bag->_inventoryActionPanelView->showsContent() &&
               add->label() == Attributes::GetDescription(ActionTypes::AddCollections);
      },
      5))
      << Seen();
  ASSERT_TRUE(Tap(*add->ButtonView->Button));

  // The helper closes the bag and covers the screen with the guide's figure until a tap.
  ASSERT_TRUE(Run([&] { return Running() == "Collections"; }, 10)) << ServerLines();
  ASSERT_TRUE(Run([&] { return !BagScreen() && !MenuManager::Instance()->IsScreenOpen(); }, 5));
  EXPECT_TRUE(Helpers()->_helperFigure->object().activeSelf());
  EXPECT_EQ(HelperText(), "What you find is kept in your collection book");
  ASSERT_TRUE(Helpers()->_fillScreen->activeSelf());
  ASSERT_TRUE(Tap(*Helpers()->_fillScreen));
  ASSERT_TRUE(Run([&] { return HelperText() == "Open the social panel"; }, 5)) << Seen();
  EXPECT_FALSE(Helpers()->_fillScreen->activeSelf());
  EXPECT_FALSE(Helpers()->_helperFigure->object().activeSelf());
  EXPECT_EQ(Helpers()->CurrentHighlightable(), HighlightableType::OpenSocialPanelButton);

  // The panel slides in; its book button ends the helper and opens the book.
  ASSERT_TRUE(Tap(HudObject("Expand")));
  ASSERT_TRUE(Run([&] { return HelperText() == "Open the collection book"; }, 5)) << Seen();
  EXPECT_EQ(Helpers()->CurrentHighlightable(), HighlightableType::OpenCollectionsButton);
  engine::SceneObject& book = HudObject("Collections");
  ASSERT_TRUE(Run([&] { return vhtest::WhatTakesTapAt(e, book).empty(); }, 5))
      << vhtest::WhatTakesTapAt(e, book);
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref(PlayerCollectionsController::CollectionsHelperPlayerPref));
  ASSERT_TRUE(Tap(book));
  ASSERT_TRUE(Run([&] { return RunningHelperDone(); }, 5)) << Seen();
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(PlayerCollectionsController::CollectionsHelperPlayerPref));
  ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::CollectionsWindow); }, 10)) << Seen();
}

}  // namespace
}  // namespace varnhold
