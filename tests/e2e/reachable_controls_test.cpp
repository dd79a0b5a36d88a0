// Every control a player sees can be pressed: over the running client against the sandbox, the login menu,
// the HUD and every screen and popup a player opens from the HUD, down through the screens and popups those
// open (each reached by taps on the controls a player taps, each tab of a tabbed screen shown in turn, the
// map's markers pressed), are surveyed for shown buttons that nothing answers and for shown controls whose
// centre the hit test gives to another control, or to none, or that have no rectangle to tap.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "client/loading_game.h"
#include "client/sample_pack_world.h"
#include "engine/anim/tween_animation.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "support/finger_tap.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

using vhtest::ScenePath;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool EndsWithAny(const std::string& text, const std::set<std::string>& ends) {
  for (const std::string& end : ends)
    if (EndsWith(text, end)) return true;
  return false;
}

// A button or toggle with nothing listening to it, unless its own class answers the press.
bool Unanswered(const engine::Selectable& control) {
  if (typeid(control) == typeid(engine::Button))
    return static_cast<const engine::Button&>(control).onClick.ListenerCount() == 0;
  if (typeid(control) == typeid(engine::Toggle))
    return static_cast<const engine::Toggle&>(control).onValueChanged.ListenerCount() == 0;
  return false;
}

// Whether the object is drawn for the player: active, its canvases on and no canvas group faded out or
// letting taps through above it (a layer that has stepped aside).
bool SteppedAside(const engine::SceneObject& o) {
  for (const engine::Canvas* nested : o.GetComponents<engine::Canvas>())
    if (!nested->enabled()) return true;
  for (const engine::CanvasGroup* group : o.GetComponents<engine::CanvasGroup>())
    if (group->enabled() && (group->alpha <= 0 || !group->blocksRaycasts)) return true;
  return false;
}

// Controls that lie under what they frame: the popups' full-screen backdrop takes the taps outside a popup.
const std::set<std::string> kBackdrops = {"PopupCanvas/FillScreen"};

// The buttons that are shown without an answer on purpose: the action row's slots answer only while an
// action of the selected target fills them.
const std::set<std::string> kUnboundOnPurpose = {
    "WorldObjectActions/SlotButton0", "WorldObjectActions/SlotButton1", "WorldObjectActions/SlotButton2",
    "WorldObjectActions/SlotButton3", "WorldObjectActions/SlotButton4", "WorldObjectActions/SlotButton5",
};

struct Survey {
  const engine::Engine& e;
  std::vector<std::string>& faults;
  int controls = 0;

  void Walk(const engine::SceneObject& o) {
    if (!o.activeInHierarchy() || SteppedAside(o)) return;
    for (engine::Selectable* control : o.GetComponents<engine::Selectable>()) {
      if (control->isActiveAndEnabled()) Check(*control);
    }
    for (const engine::SceneObject* child : o.children()) Walk(*child);
  }

  void Check(engine::Selectable& control) {
    ++controls;
    const std::string path = ScenePath(control.object());
    if (control.IsInteractable() && Unanswered(control) && !EndsWithAny(path, kUnboundOnPurpose))
      faults.push_back(path + ": no press handler");
    const vhtest::TapReach reach = vhtest::ReachOf(e, control);
    switch (reach.miss) {
      case vhtest::TapMiss::None:
      case vhtest::TapMiss::Ignored:       // greyed out: shown as not to be pressed now
      case vhtest::TapMiss::OffScreen:     // parked beyond the edge (a panel slid out): a player slides it in
      case vhtest::TapMiss::ScrolledAway:  // a player scrolls to it first
      case vhtest::TapMiss::NotShown:
      case vhtest::TapMiss::NotDrawn:
      case vhtest::TapMiss::FadedOut:
        return;
      case vhtest::TapMiss::NoRectangle:
      case vhtest::TapMiss::NoSize:
        faults.push_back("unreachable: " + reach.text);
        return;
      case vhtest::TapMiss::Nothing:
      case vhtest::TapMiss::Panel:
      case vhtest::TapMiss::OtherControl:
        if (!EndsWithAny(path, kBackdrops)) faults.push_back(reach.text);
        return;
    }
  }
};

// What a step of a road brings up: a screen by its key, a popup by (a part of) its class name, or, with
// neither, a change inside what is already open (a panel slid in, a picker shown).
struct Brings {
  const char* screen = nullptr;
  const char* popup = nullptr;
};
Brings Screen(const char* key) { return {key, nullptr}; }
Brings Popup(const char* className) { return {nullptr, className}; }
constexpr Brings kInPlace{};

struct Step {
  const char* control;  // the end of its path among the shown controls
  Brings brings;
};

// One way through the client from the HUD: the controls a player taps in turn; what the last step shows is
// surveyed, and so is each tab of its tabbed screens and popups.
struct Road {
  std::vector<Step> steps;
  // The first control shows only in some states of the player (a finished tutorial, a quest in its log).
  bool optional = false;
};

const char* const kSocialSlide = "SocialPanel/Expand";

// Every screen and popup a player opens from the HUD, and what those open.
const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {{{"HUD/SettingsButton", Screen(ScreenKeys::SettingsWindow)}}},
      {{{"HUD/SettingsButton", Screen(ScreenKeys::SettingsWindow)},
        {"HelpRow/RateGame", Popup("SimpleReviewPopup")}}},
      {{{"HUD/EquipmentButton", Screen(ScreenKeys::Equipment)}}},
      {{{"HUD/WardrobeButton", Screen(ScreenKeys::WardrobeWindow)}}},
      {{{"Shortcuts/BagButton", Screen(ScreenKeys::BagInventory)}}},
      {{{"Shortcuts/GuildButton", Screen(ScreenKeys::GuildSearchWindow)}}},
      {{{"Shortcuts/QuestButton", Popup("QuestLogPopupView")}}},
      {{{"Shortcuts/QuestsButton", Popup("QuestLogPopupView")}}, true},
      {{{"Shortcuts/ShopButton", Screen(ScreenKeys::ShopWindow)}}, true},
      {{{"Shortcuts/NewsButton", Screen(ScreenKeys::NewsWindow)}}},
      {{{kSocialSlide, kInPlace}, {"SocialPanel/Content/News", Screen(ScreenKeys::NewsWindow)}}},
      {{{kSocialSlide, kInPlace}, {"SocialPanel/Content/Friends", Popup("ContactsDialogView")}}},
      {{{kSocialSlide, kInPlace}, {"SocialPanel/Content/Guild", Screen(ScreenKeys::GuildSearchWindow)}}},
      {{{kSocialSlide, kInPlace},
        {"SocialPanel/Content/Collections", Screen(ScreenKeys::CollectionsWindow)}}},
      {{{kSocialSlide, kInPlace}, {"SocialPanel/Content/Workers", Popup("WorkersPopupView")}}},
      {{{"ChannelSelectUi/Channel", Popup("ChannelSelectView")}}},
      {{{"QuickActionArea/ChatTab", kInPlace}, {"OpenChatWindow", Screen(ScreenKeys::ChatWindow)}}},
      // The portrait: the player's own profile, and what it opens.
      {{{"LocalPlayer/Avatar", Screen(ScreenKeys::PlayerInfoWindow)}}},
      {{{"LocalPlayer/Avatar", Screen(ScreenKeys::PlayerInfoWindow)},
        {"PlayerInfoView/Content/Avatar", kInPlace}}},
      {{{"LocalPlayer/Avatar", Screen(ScreenKeys::PlayerInfoWindow)},
        {"Content/PvpInfo", Popup("PvpInfoView")}}},
      {{{"LocalPlayer/Avatar", Screen(ScreenKeys::PlayerInfoWindow)},
        {"SettingsGrid/ContactsButton", Popup("ContactsDialogView")}}},
      {{{"LocalPlayer/Avatar", Screen(ScreenKeys::PlayerInfoWindow)},
        {"SettingsGrid/PlayerGuideButton", Popup("NewPlayerHelpPopup")}}},
      {{{"LocalPlayer/Avatar", Screen(ScreenKeys::PlayerInfoWindow)},
        {"SettingsGrid/LeaderboardButton", Screen(ScreenKeys::Leaderboard)}}},
      {{{"LocalPlayer/Avatar", Screen(ScreenKeys::PlayerInfoWindow)},
        {"SettingsGrid/LeaderboardButton", Screen(ScreenKeys::Leaderboard)},
        {"CategoriesContent/Category0", Screen(ScreenKeys::Leaderboard)}}},
      // The PvP skull, its help, the status effects and the PvP guide.
      {{{"PvpSkull/SkullButton", Popup("PvpInfoView")}}},
      {{{"PvpSkull/SkullButton", Popup("PvpInfoView")}, {"PvpInfoView/SkullHelp", Popup("GameHelpPopup")}}},
      {{{"StatusEffects/Open", Popup("StatusEffectInfoView")}}},
      {{{"HUD/PvpGuideButton", Screen(ScreenKeys::PlayerGuideWindow)}}},
      // The world map and its markers: the teleport point asks to teleport, the rift portal tells its hours.
      {{{"HUD/MapButton", Screen(ScreenKeys::MapWindow)}}},
      {{{"HUD/MapButton", Screen(ScreenKeys::MapWindow)},
        {"LayerHigh/MapIconTeleport", Popup("PopupDialogView")}}},
      {{{"HUD/MapButton", Screen(ScreenKeys::MapWindow)}, {"Overlay/RiftPortalMarker", kInPlace}}},
  };
  return roads;
}

// HUD controls that act where they are and open nothing: the mount, the action row, targeting, the combat
// panel, the quick-action tabs (walked as tabs), the consumable slot and the social panel's slide.
const std::set<std::string> kHudInPlace = {
    "LocalPlayer/MountButton",
    "WorldObjectActions/SlotButton0",
    "WorldObjectActions/SlotButton1",
    "WorldObjectActions/SlotButton2",
    "WorldObjectActions/SlotButton3",
    "WorldObjectActions/SlotButton4",
    "WorldObjectActions/SlotButton5",
    "HUD/QuickTarget",
    "CombatHud/Expander",
    "WeaponSwitch/Button",
    "QuickActionArea/ChatTab",
    "QuickActionArea/TrainingTab",
    "QuickActionArea/WorkersTab",
    "HUD/ConsumableHUD",
    kSocialSlide,
};

class ReachableControlsEndToEnd : public SamplePackWorldTest {
 protected:
  ReachableControlsEndToEnd() : SamplePackWorldTest("device-reachable", "Tamsin") {}

  // The player's character data name the realm's faction, so that the realm's leaderboard ranks them and
  // its categories show.
  void PrepareAccount() override {
    SandboxAccount account = Account();
    CharacterData character;
    character.PlayerGuid = account.PlayerGuid;
    character.Name = account.CharacterName;
    character.FactionId = account.FactionId;
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    servers.Accounts()->Accounts().Update(account);
  }

  // The root canvases a player's tap can reach now: while a popup is up it is modal, so what lies under its
  // canvas waits for it to close; else every screen-space canvas.
  std::vector<engine::Canvas*> Reachable() {
    std::vector<engine::Canvas*> canvases;
    const int lowest = ModalLayer();
    for (engine::Canvas* canvas : e.ui().RootCanvases()) {
      if (canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay) continue;
      if (canvas->sortingOrder < lowest) continue;
      canvases.push_back(canvas);
    }
    return canvases;
  }
  // The sorting order of the canvas of the popup on top; the lowest order while none is up.
  static int ModalLayer() {
    auto* popups = PopupManager::Instance();
    if (!popups) return std::numeric_limits<int>::min();
    for (PopupWindow* window : popups->ActivePopupStack()) {
      if (!window->object().activeInHierarchy()) continue;
      const engine::Canvas* root = nullptr;
      for (engine::SceneObject* o = &window->object(); o; o = o->parent())
        if (auto* c = o->GetComponent<engine::Canvas>()) root = c;
      if (root) return root->sortingOrder;
    }
    return std::numeric_limits<int>::min();
  }

  // The faults of every shown control a tap can reach now, each named with its path.
  std::vector<std::string> SurveyShown(int* surveyed = nullptr) {
    std::vector<std::string> faults;
    Survey survey{e, faults};
    for (engine::Canvas* canvas : Reachable()) survey.Walk(canvas->object());
    if (surveyed) *surveyed = survey.controls;
    return faults;
  }
  // What is shown may still be moving into place (a popup growing in, a panel sliding): the survey is taken
  // again until it finds nothing, for a bounded time; what it still finds then is a fault.
  std::vector<std::string> SurveySettled(int* surveyed = nullptr) {
    std::vector<std::string> faults;
    Run([&] { return (faults = SurveyShown(surveyed)).empty(); }, 5);
    return faults;
  }

  static std::string Lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += "\n  " + fault;
    return text;
  }

  // The shown, enabled controls of the canvases a tap can reach now, in drawing order.
  std::vector<engine::Selectable*> ShownControls() {
    std::vector<engine::Selectable*> shown;
    const std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
      if (!o.activeInHierarchy() || SteppedAside(o)) return;
      for (engine::Selectable* s : o.GetComponents<engine::Selectable>())
        if (s->isActiveAndEnabled()) shown.push_back(s);
      for (engine::SceneObject* child : o.children()) visit(*child);
    };
    for (engine::Canvas* canvas : Reachable()) visit(canvas->object());
    return shown;
  }
  // The first of them whose path ends so.
  engine::Selectable* ShownControl(const std::string& pathEnd) {
    for (engine::Selectable* control : ShownControls())
      if (EndsWith(ScenePath(control->object()), pathEnd)) return control;
    return nullptr;
  }

  // The HUD is back in place for a tap: shown, drawn, the scene faded in and no HUD element on its way.
  static bool HudSettled() {
    HudManager* hud = HudManager::Instance();
    HudView* view = hud ? hud->View() : nullptr;
    if (!view || !hud->IsHudShowing || !view->object().activeInHierarchy()) return false;
    auto* canvas = view->GetComponent<engine::Canvas>();
    if (!canvas || !canvas->enabled()) return false;
    if (!hud->_sceneFadeView || hud->_sceneFadeView->State() != SceneFadeView::FadeState::Transparent)
      return false;
    for (engine::TweenAnimation* element : view->_hideableHudElements)
      if (element && element->IsPlaying()) return false;
    return true;
  }

  static bool SomethingOpen() {
    auto* menus = MenuManager::Instance();
    if (menus && menus->IsScreenOpen()) return true;
    auto* popups = PopupManager::Instance();
    if (!popups) return false;
    for (PopupWindow* window : popups->ActivePopupStack())
      if (window->object().activeInHierarchy()) return true;
    return false;
  }
  // What the step brings is up: its screen loaded and shown on top, or its popup shown, and no loading cover.
  static bool Up(const Brings& brings) {
    auto* popups = PopupManager::Instance();
    if (popups && popups->IsLoadingShown()) return false;
    if (brings.screen) {
      auto* menus = MenuManager::Instance();
      ScreenView* view = nullptr;
      return menus && menus->TryGetScreen(brings.screen, view) && view && view->IsShown();
    }
    if (brings.popup) {
      if (!popups) return false;
      for (PopupWindow* window : popups->ActivePopupStack())
        if (window->object().activeInHierarchy() &&
            std::string(typeid(*window).name()).find(brings.popup) != std::string::npos)
          return true;
    }
    return !brings.screen && !brings.popup;
  }

  // What is open, for failure messages.
  static std::string Opened() {
    std::string text;
    if (auto* menus = MenuManager::Instance()) text += menus->Describe();
    if (auto* popups = PopupManager::Instance()) text += popups->Describe();
    return text;
  }

  // Closes every screen and popup as the client's own calls do, then taps the close control of whatever
  // keeps itself open (the review prompt closes only by its own buttons), and waits for the HUD.
  void CloseEverything() {
    if (auto* menus = MenuManager::Instance()) menus->CloseScreens();
    if (auto* popups = PopupManager::Instance()) popups->CloseAllPopups();
    if (auto* hud = HudManager::Instance()) hud->ShowSocialHudPanel(false);
    for (int closes = 0; closes < 4 && SomethingOpen(); ++closes) {
      engine::Selectable* close = nullptr;
      Run([&] { return SomethingOpen() && (close = ShownControl("/Close")) != nullptr; }, 2);
      if (close) {
        EXPECT_TRUE(vhtest::TapWhenReachable(e, *close));
      }
    }
    ASSERT_TRUE(Run([] { return !SomethingOpen(); }, 10)) << "something stays open\n" << Seen();
    ASSERT_TRUE(Run(HudSettled, 10)) << "the HUD did not come back\n" << Seen();
    // The social panel folded out of view, so that each road finds it as a player first does.
    ASSERT_TRUE(Run(
        [&] {
          engine::Selectable* news = ShownControl("SocialPanel/Content/News");
          return !news || vhtest::ReachOf(e, *news).miss == vhtest::TapMiss::OffScreen;
        },
        10))
        << "the social panel stays out";
  }

  // Walks a road from the HUD; false (with the fault) when a step cannot be taken or brings nothing.
  bool Walk(const Road& road, std::string& fault) {
    for (std::size_t i = 0; i < road.steps.size(); ++i) {
      const Step& step = road.steps[i];
      // A step that only brings the next control into reach (a panel's slide, a tab) is not taken again
      // while that control is in reach: a second tap would fold it away.
      if (!step.brings.screen && !step.brings.popup && i + 1 < road.steps.size()) {
        const engine::Selectable* next = ShownControl(road.steps[i + 1].control);
        if (next && vhtest::ReachOf(e, *next).miss == vhtest::TapMiss::None) continue;
      }
      engine::Selectable* control = nullptr;
      if (!Run([&] { return (control = ShownControl(step.control)) != nullptr; }, 10)) {
        fault = std::string("no shown control ") + step.control;
        return false;
      }
      if (auto tapped = vhtest::TapWhenReachable(e, *control); !tapped) {
        fault = tapped.message();
        return false;
      }
      if (!Run([&] { return Up(step.brings); }, 10)) {
        fault = std::string(step.control) + " brought up nothing; open: " + Opened();
        return false;
      }
    }
    return true;
  }

  // Each tab of every tab strip shown now, tapped in turn and its page surveyed; the tab shown first was
  // surveyed with the screen.
  void WalkTabs(const std::string& where, std::vector<std::string>& faults) {
    std::vector<TabGroup*> groups;
    const std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
      if (!o.activeInHierarchy() || SteppedAside(o)) return;
      for (TabGroup* group : o.GetComponents<TabGroup>())
        if (group->isActiveAndEnabled()) groups.push_back(group);
      for (engine::SceneObject* child : o.children()) visit(*child);
    };
    for (engine::Canvas* canvas : Reachable()) visit(canvas->object());
    for (TabGroup* group : groups) {
      const engine::Ref<TabGroup> alive(group);
      for (std::size_t i = 0; alive && i < group->Tabs.size(); ++i) {
        engine::Image* tab = group->Tabs[i];
        if (!tab || !tab->object().activeInHierarchy() || static_cast<int>(i) == group->ActiveTabIndex)
          continue;
        const engine::Selectable* control = tab->object().GetComponentInParent<engine::Selectable>();
        const std::string name = where + ", tab " + ScenePath(tab->object());
        if (!control) {
          faults.push_back(name + ": no control opens it");
          continue;
        }
        if (!control->IsInteractable()) continue;  // a tab switched off for now
        if (auto tapped = vhtest::TapWhenReachable(e, *control); !tapped) {
          faults.push_back(name + ": " + tapped.message());
          continue;
        }
        if (!Run([&] { return !alive || alive->ActiveTabIndex == static_cast<int>(i); }, 5)) {
          faults.push_back(name + ": a tap does not choose it");
          continue;
        }
        for (const std::string& fault : SurveySettled()) faults.push_back(name + ": " + fault);
      }
    }
  }
};

TEST_F(ReachableControlsEndToEnd,
       EveryShownControlOfTheLoginMenuTheHudAndEveryScreenItOpensAnswersAtItsCentre) {
  std::vector<std::string> loginFaults;
  int loginControls = 0;
  std::vector<std::string> helpFaults;
  EnterWorld([&] {
    loginFaults = SurveySettled(&loginControls);
    // The help panel over the menu, opened as a player opens it, leaves the menu's controls in reach.
    LoadingGame* game = ConsoleView::FindLoadingGame(e);
    if (game && game->_helpButton && game->_helpButton->activeInHierarchy()) {
      if (auto tapped = vhtest::TapWhenReachable(e, *game->_helpButton); !tapped)
        helpFaults.push_back(std::string("help: ") + tapped.message());
      if (!game->_supportPopup || !game->_supportPopup->activeSelf())
        helpFaults.push_back("help: no support panel");
      for (const std::string& fault : SurveySettled()) helpFaults.push_back("with help open: " + fault);
    } else {
      helpFaults.push_back("help: no help button on the login menu");
    }
  });
  EXPECT_GT(loginControls, 3);
  EXPECT_TRUE(loginFaults.empty()) << "login menu:" << Lines(loginFaults);
  EXPECT_TRUE(helpFaults.empty()) << "login menu's help:" << Lines(helpFaults);

  // The HUD fades in over the entered world; it is surveyed once it is in place.
  ASSERT_TRUE(Run(HudSettled)) << "the HUD never settled\n" << Seen();
  int hudControls = 0;
  std::vector<std::string> hudFaults = SurveySettled(&hudControls);
  EXPECT_GT(hudControls, 20);
  WalkTabs("HUD", hudFaults);
  // Every HUD control either opens what a road below surveys or acts in place.
  for (engine::Selectable* control : ShownControls()) {
    const std::string path = ScenePath(control->object());
    if (path.rfind("HUD/", 0) != 0 || EndsWithAny(path, kHudInPlace)) continue;
    // A hired worker's row opens its job; with none hired the rows stand empty.
    if (path.find("PlayerTasksHudView/Task") != std::string::npos) continue;
    bool onRoad = false;
    for (const Road& road : Roads()) {
      const std::size_t opener = road.steps.size() > 1 && road.steps.front().control == kSocialSlide ? 1 : 0;
      onRoad = onRoad || EndsWith(path, road.steps[opener].control);
    }
    if (!onRoad) hudFaults.push_back(path + ": on no road of this survey");
  }
  EXPECT_TRUE(hudFaults.empty()) << "HUD:" << Lines(hudFaults);
  CloseEverything();

  std::set<std::string> screensOpened;
  int walked = 0;
  for (const Road& road : Roads()) {
    std::string name;
    for (const Step& step : road.steps) name += std::string(name.empty() ? "" : " > ") + step.control;
    SCOPED_TRACE(name);
    if (road.optional && !ShownControl(road.steps.front().control)) continue;
    std::string fault;
    const bool reached = Walk(road, fault);
    EXPECT_TRUE(reached) << fault << "\n" << Seen();
    if (reached) {
      ++walked;
      for (const Step& step : road.steps)
        if (step.brings.screen) screensOpened.insert(step.brings.screen);
      int controls = 0;
      std::vector<std::string> faults = SurveySettled(&controls);
      EXPECT_GT(controls, 0) << "nothing to press";
      WalkTabs(name, faults);
      EXPECT_TRUE(faults.empty()) << name << ":" << Lines(faults);
    }
    CloseEverything();
  }
  EXPECT_GE(walked, static_cast<int>(Roads().size()) - 2);
  // Every screen is on a road walked from the HUD but those an NPC, a station, an item or a guild opens,
  // and the shop, whose shortcut shows once the tutorial is done.
  const std::set<std::string> elsewhere = {
      ScreenKeys::ChangeAvatarWindow,   ScreenKeys::EnhancementWindow,  ScreenKeys::GemArtisanWindow,
      ScreenKeys::GuildInfoWindow,      ScreenKeys::Marketplace,        ScreenKeys::NpcBankInventory,
      ScreenKeys::NpcMerchantInventory, ScreenKeys::NpcTaskQuestWindow, ScreenKeys::RecipeWindow,
      ScreenKeys::ShopWindow,
  };
  for (const std::string& key : ScreenKeys::All())
    if (!elsewhere.contains(key)) {
      EXPECT_TRUE(screensOpened.contains(key)) << key << " is on no road walked";
    }
}

}  // namespace
}  // namespace varnhold
