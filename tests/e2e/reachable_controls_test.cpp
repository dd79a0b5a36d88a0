// Every control a player sees can be pressed: over the running client against the sandbox, the login menu,
// the HUD and every screen and popup the HUD opens (each opened by a tap on its HUD button, as a player
// opens it) are surveyed for shown buttons that nothing answers and for shown controls whose centre the
// hit test gives to another control, or to none.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "client/loading_game.h"
#include "client/sample_pack_world.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/screen_view.h"

namespace varnhold {
namespace {

std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.name;
  for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The control a press at that point reaches, found as the event system finds it.
engine::Selectable* PressTarget(engine::UiSystem& ui, engine::Vector2 at) {
  engine::Graphic* hit = ui.Raycast(at);
  for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o; o = o->parent()) {
    for (engine::Selectable* s : o->GetComponents<engine::Selectable>()) {
      if (s->isActiveAndEnabled()) return s;
    }
  }
  return nullptr;
}

// A button or toggle with nothing listening to it, unless its own class answers the press.
bool Unanswered(const engine::Selectable& control) {
  if (typeid(control) == typeid(engine::Button))
    return static_cast<const engine::Button&>(control).onClick.ListenerCount() == 0;
  if (typeid(control) == typeid(engine::Toggle))
    return static_cast<const engine::Toggle&>(control).onValueChanged.ListenerCount() == 0;
  return false;
}

// Controls that lie under what they frame: the popups' full-screen backdrop takes the taps outside a popup.
const std::set<std::string> kBackdrops = {"PopupCanvas/FillScreen"};

struct Survey {
  engine::UiSystem& ui;
  const engine::RectTransform& screen;
  const std::set<std::string>& unboundOnPurpose;
  std::vector<std::string>& faults;
  int controls = 0;

  void Walk(const engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const engine::Canvas* nested : o.GetComponents<engine::Canvas>())
      if (!nested->enabled()) return;  // not drawn
    for (const engine::CanvasGroup* group : o.GetComponents<engine::CanvasGroup>())
      if (group->enabled() && (group->alpha <= 0 || !group->blocksRaycasts)) return;  // stepped aside
    for (engine::Selectable* control : o.GetComponents<engine::Selectable>()) {
      if (control->isActiveAndEnabled()) Check(*control);
    }
    for (const engine::SceneObject* child : o.children()) Walk(*child);
  }

  // Outside the view of a list that holds it: a player scrolls to it first.
  static bool ScrolledAway(const engine::SceneObject& o, engine::Vector2 centre) {
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) {
      for (const engine::ScrollRect* scroll : p->GetComponents<engine::ScrollRect>()) {
        const engine::RectTransform* view =
            scroll->viewport ? scroll->viewport : p->GetComponent<engine::RectTransform>();
        if (view && !engine::UiGeometry::RectangleContainsScreenPoint(*view, centre)) return true;
      }
    }
    return false;
  }

  void Check(engine::Selectable& control) {
    const auto* rect = control.object().GetComponent<engine::RectTransform>();
    if (!rect || rect->rect().width <= 0 || rect->rect().height <= 0) return;
    ++controls;
    const std::string path = PathOf(control.object());
    bool exempt = false;
    for (const std::string& name : unboundOnPurpose) exempt = exempt || EndsWith(path, name);
    bool backdrop = false;
    for (const std::string& name : kBackdrops) backdrop = backdrop || EndsWith(path, name);
    if (control.IsInteractable() && Unanswered(control) && !exempt)
      faults.push_back(path + ": no press handler");
    const engine::Vector2 centre = engine::UiSystem::CenterOnScreen(*rect);
    if (ScrolledAway(control.object(), centre)) return;
    const std::string at = " at (" + std::to_string(static_cast<int>(centre.x)) + ", " +
                           std::to_string(static_cast<int>(centre.y)) + ")";
    // Parked beyond the edge (a panel slid out): not shown.
    if (!engine::UiGeometry::RectangleContainsScreenPoint(screen, centre)) return;
    if (backdrop) return;
    engine::Selectable* target = PressTarget(ui, centre);
    if (target == &control) return;
    faults.push_back(path + at + (target ? ": taken by " + PathOf(target->object()) : ": reaches nothing"));
  }
};

// The buttons that are shown without an answer on purpose: the action row's slots answer only while an
// action of the selected target fills them.
const std::set<std::string> kUnboundOnPurpose = {
    "WorldObjectActions/SlotButton0", "WorldObjectActions/SlotButton1", "WorldObjectActions/SlotButton2",
    "WorldObjectActions/SlotButton3", "WorldObjectActions/SlotButton4", "WorldObjectActions/SlotButton5",
};

class ReachableControlsEndToEnd : public SamplePackWorldTest {
 protected:
  ReachableControlsEndToEnd() : SamplePackWorldTest("device-reachable", "Tamsin") {}

  // The faults of every shown control of every screen-space canvas, each named with its path.
  // A popup is modal: what lies under its canvas waits for it to close, so only its layer and those above
  // are surveyed.
  std::vector<std::string> SurveyShown(int* surveyed = nullptr) {
    std::vector<std::string> faults;
    int total = 0;
    const int lowest = ModalLayer();
    for (engine::Canvas* canvas : e.ui().RootCanvases()) {
      if (canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay) continue;
      if (canvas->sortingOrder < lowest) continue;
      const auto* screen = canvas->object().GetComponent<engine::RectTransform>();
      if (!screen) continue;
      Survey survey{e.ui(), *screen, kUnboundOnPurpose, faults};
      survey.Walk(canvas->object());
      total += survey.controls;
    }
    if (surveyed) *surveyed = total;
    return faults;
  }

  // The sorting order of the canvas of the popup on top while no screen is open; the lowest order else.
  static int ModalLayer() {
    auto* menus = MenuManager::Instance();
    auto* popups = PopupManager::Instance();
    if ((menus && menus->IsScreenOpen()) || !popups) return std::numeric_limits<int>::min();
    for (PopupWindow* window : popups->ActivePopupStack()) {
      if (!window->object().activeInHierarchy()) continue;
      const engine::Canvas* root = nullptr;
      for (engine::SceneObject* o = &window->object(); o; o = o->parent())
        if (auto* c = o->GetComponent<engine::Canvas>()) root = c;
      if (root) return root->sortingOrder;
    }
    return std::numeric_limits<int>::min();
  }

  static std::string Lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += "\n  " + fault;
    return text;
  }

  // A tap at the control's centre, and a few frames for what it opens to start.
  bool Tap(const engine::SceneObject& control) {
    const auto* rect = control.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    e.input().InjectMouseDown(engine::UiSystem::CenterOnScreen(*rect));
    int frames = 0;
    return Run([&] { return ++frames > 2; }, 10);
  }

  static bool SomethingOpen() {
    auto* menus = MenuManager::Instance();
    if (menus && menus->IsScreenOpen()) return true;
    auto* popups = PopupManager::Instance();
    return popups && !popups->ActivePopupStack().empty();
  }
  // The screen on top is loaded and shown, or a popup is up, and no loading cover hides it.
  static bool OpenAndSettled() {
    auto* popups = PopupManager::Instance();
    if (popups && popups->IsLoadingShown()) return false;
    auto* menus = MenuManager::Instance();
    if (menus && menus->IsScreenOpen()) {
      for (const std::string& key : ScreenKeys::All()) {
        ScreenView* view = nullptr;
        if (menus->IsScreenOpen(key) && menus->TryGetScreen(key, view) && view && view->IsShown())
          return true;
      }
      return false;
    }
    if (!popups) return false;
    for (PopupWindow* window : popups->ActivePopupStack())
      if (window->object().activeInHierarchy()) return true;
    return false;
  }
  void CloseEverything() {
    if (auto* menus = MenuManager::Instance()) menus->CloseScreens();
    if (auto* popups = PopupManager::Instance()) popups->CloseAllPopups();
    ASSERT_TRUE(Run([] { return !SomethingOpen(); })) << Seen();
    int frames = 0;
    Run([&] { return ++frames > 2; }, 10);
  }

  engine::SceneObject* HudControl(const std::string& pathEnd) {
    engine::Scene* hud = e.scenes().GetByName("HUD");
    if (!hud) return nullptr;
    engine::SceneObject* found = nullptr;
    const std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
      if (!found && EndsWith(PathOf(o), pathEnd) && o.GetComponent<engine::Selectable>()) found = &o;
      for (engine::SceneObject* child : o.children()) visit(*child);
    };
    for (engine::SceneObject* root : hud->RootObjects()) visit(*root);
    return found;
  }
};

TEST_F(ReachableControlsEndToEnd, EveryShownControlOfTheLoginMenuTheHudAndItsScreensAnswersAtItsCentre) {
  std::vector<std::string> loginFaults;
  int loginControls = 0;
  std::vector<std::string> helpFaults;
  EnterWorld([&] {
    loginFaults = SurveyShown(&loginControls);
    // The help panel over the menu, opened as a player opens it, leaves the menu's controls in reach.
    LoadingGame* game = ConsoleView::FindLoadingGame(e);
    if (game && game->_helpButton && game->_helpButton->activeInHierarchy()) {
      e.input().InjectMouseDown(
          engine::UiSystem::CenterOnScreen(*game->_helpButton->GetComponent<engine::RectTransform>()));
      int frames = 0;
      Run([&] { return ++frames > 2; }, 10);
      if (!game->_supportPopup || !game->_supportPopup->activeSelf())
        helpFaults.push_back("help: no support panel");
      for (const std::string& fault : SurveyShown()) helpFaults.push_back("with help open: " + fault);
    } else {
      helpFaults.push_back("help: no help button on the login menu");
    }
  });
  EXPECT_GT(loginControls, 3);
  EXPECT_TRUE(loginFaults.empty()) << "login menu:" << Lines(loginFaults);
  EXPECT_TRUE(helpFaults.empty()) << "login menu's help:" << Lines(helpFaults);

  // The HUD fades in over the entered world; it is surveyed once it takes taps.
  Run([&] {
    engine::Scene* hud = e.scenes().GetByName("HUD");
    if (!hud) return false;
    for (engine::SceneObject* root : hud->RootObjects())
      for (engine::CanvasGroup* group : root->GetComponentsInChildren<engine::CanvasGroup>(false))
        if (group->enabled() && (group->alpha < 1 || !group->blocksRaycasts)) return false;
    return true;
  });
  int hudControls = 0;
  const std::vector<std::string> hudFaults = SurveyShown(&hudControls);
  EXPECT_GT(hudControls, 20);
  EXPECT_TRUE(hudFaults.empty()) << "HUD:" << Lines(hudFaults);

  // Each HUD button that opens a screen or a popup, by the end of its path in the HUD scene.
  const char* openers[] = {
      "HUD/SettingsButton",          "HUD/EquipmentButton",       "HUD/WardrobeButton",
      "Shortcuts/BagButton",         "Shortcuts/QuestButton",     "Shortcuts/QuestsButton",
      "SocialPanel/Content/Friends", "SocialPanel/Content/Guild", "SocialPanel/Content/Collections",
      "SocialPanel/Content/Workers", "ChannelSelectUi/Channel",   "MapButton",
  };
  int opened = 0;
  for (const char* opener : openers) {
    SCOPED_TRACE(opener);
    engine::SceneObject* button = HudControl(opener);
    ASSERT_NE(button, nullptr) << "no HUD control " << opener;
    // The social panel's buttons are reached by sliding the panel out first.
    if (std::string(opener).rfind("SocialPanel/", 0) == 0) {
      engine::SceneObject* expand = HudControl("SocialPanel/Expand");
      ASSERT_NE(expand, nullptr);
      ASSERT_TRUE(Tap(*expand));
      const auto* rect = button->GetComponent<engine::RectTransform>();
      EXPECT_TRUE(Run([&] {
        return PressTarget(e.ui(), engine::UiSystem::CenterOnScreen(*rect)) ==
               button->GetComponent<engine::Selectable>();
      })) << opener
          << ": the panel did not slide out";
    }
    // The second quest button shows only once the new player's steps are done.
    if (!button->activeInHierarchy()) continue;
    ASSERT_TRUE(Tap(*button));
    EXPECT_TRUE(Run(OpenAndSettled)) << opener << " opened nothing\n" << Seen();
    ++opened;
    int frames = 0;
    Run([&] { return ++frames > 2; }, 10);
    int controls = 0;
    const std::vector<std::string> faults = SurveyShown(&controls);
    EXPECT_TRUE(faults.empty()) << opener << " open:" << Lines(faults);
    CloseEverything();
  }
  EXPECT_GE(opened, 11);
}

}  // namespace
}  // namespace varnhold
