/*
 * Builds the PvP interface in code: the HUD's skull, ground icon and buttons, the information
 * popup, the icons under a name plate and the guide screen. The builders create the objects and
 * fill in the fields of the views, which then decide what to show; apart from that, only button
 * clicks are wired here. Several trees are put together while inactive, so that their views wake
 * with those fields set. The guide screen and its text are different: Register only names their
 * builders to the engine, and the screen refers to the text by path.
 */
#include "client/pvp_hud.h"

#include <string>

#include "client/installed_actions.h"
#include "core/services/network_entity_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "entities/players/player_actions_controller.h"
#include "hud/actions/request_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/pvp/pvp_ground_views.h"
#include "hud/pvp/pvp_info_view.h"
#include "hud/pvp/pvp_skull_views.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/image_title_text_item_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/name_value_list_view.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// Connects a button to an action component. The handler keeps a Ref and tests it at each click, so
// a click after the action is gone does nothing.
template <class Action>
void Bind(engine::Button& button, Action& action) {
  engine::Ref<Action> ref(&action);
  button.onClick += [ref] {
    if (ref) ref->Run();
  };
}

// One line of the popup: an icon with title and threat on the left, a list of effects on the
// right. The caller chooses only the height.
PvpSkullAndEffectInfoView& LevelRow(engine::SceneObject& parent, const std::string& name, float y) {
  engine::SceneObject& o = B::Rect(parent, name, {0, y}, {900, 90});
  auto& row = o.AddComponent<PvpSkullAndEffectInfoView>();
  auto& title = o.AddComponent<ImageTitleTextItemView>();
  title.Image = engine::Ref<engine::Image>(&B::Image(o, "Icon", {-400, 0}, {64, 64}));
  title.Title = engine::Ref<engine::Label>(&B::Label(o, "Title", {-220, 20}, {300, 40}));
  title.Text = engine::Ref<engine::Label>(&B::Label(o, "Threat", {-220, -20}, {300, 40}));
  row._skullIconAndTitle = &title;
  row._infoListView = &B::Rect(o, "Effects", {200, 0}, {500, 90}).AddComponent<NameValueListView>();
  // Handed back switched off, so a row stays out of sight until it is activated elsewhere.
  o.SetActive(false);
  return row;
}

// Without a parent the guide becomes a root object of the scene.
engine::SceneObject& BuildGuide(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& guide = scene.CreateObject("PvpGuide", parent ? &parent->object() : nullptr);
  guide.AddComponent<engine::RectTransform>();
  const char* lines[] = {
      "Attacking a player who has no claim on you raises your threat and marks you with a skull.",
      "Your victim may take revenge on you while the claim lasts.",
      "The skull fades when its time runs out, and your threat falls back.",
      "Safe zones allow no fights; the wilderness allows them within its level range; arenas always do.",
      "On a realm that is not your own you are an invader: the way home takes you back to your realm.",
  };
  // Lines are 60 high and 80 apart, so the five sit at 200, 120, 40, -40 and -120. A sixth would
  // go to -200.
  float y = 200;
  for (const char* line : lines) {
    B::Label(guide, "Line", {0, y}, {1200, 60}, line);
    y -= 80;
  }
  return guide;
}

void BuildGuideWindow(engine::Scene& scene) {
  engine::Canvas& canvas = B::Canvas(scene, "PlayerGuideWindowCanvas", 20);
  // Off until the view has its scroll view, parent and path; the last line of this function
  // switches the canvas on.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "PlayerGuideWindowView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<PlayerGuideWindowView>();
  engine::SceneObject& content = B::Stretched(root, "Content");
  B::Label(content, "Header", {0, 480}, {800, 80}, "PvP Guide");
  engine::SceneObject& scroll = B::Rect(content, "Scroll", {0, -40}, {1400, 800});
  view.ScrollView = &scroll.AddComponent<engine::ScrollRect>();
  view.GuideParent = &B::Rect(scroll, "Viewport", {0, 0}, {1400, 800});
  // The view gets a path, not the guide itself. Its file name is the name under which Register
  // adds BuildGuide, so keep the two in step.
  view._pvpGuidePath = PvpHud::GuideTemplate;
  engine::Button& close = B::Button(content, "Close", {800, 480}, {120, 80}, "X");
  // Closing goes back to the previous screen through the menu manager instead of hiding this
  // canvas, and does nothing when there is no manager.
  close.onClick += [] {
    if (auto* menus = MenuManager::Instance()) menus->PreviousScreen();
  };
  canvas.object().SetActive(true);
}

}  // namespace

void PvpHud::BuildHudViews(engine::SceneObject& hud) {
  engine::SceneObject& skull = B::Rect(hud, "PvpSkull", {-460, 430}, {90, 90});
  auto& local = skull.AddComponent<LocalPvpSkullView>();
  engine::Button& skullButton = B::Button(skull, "SkullButton", {0, 0}, {90, 90});
  // The view sits on the outer object and is given the button as its skull, so hiding the skull
  // leaves the view itself active.
  local._pvpSkullObject = &skullButton.object();
  local._skullImage = &B::Image(skullButton.object(), "Skull", {0, 0}, {80, 80});
  local._indicator = &B::Image(skullButton.object(), "Indicator", {0, -50}, {80, 12});
  engine::Ref<LocalPvpSkullView> skullRef(&local);
  skullButton.onClick += [skullRef] {
    if (skullRef) skullRef->ShowPvpInfo();
  };

  engine::SceneObject& ground = B::Rect(hud, "PvpIcon", {-360, 430}, {90, 90});
  ground.AddComponent<engine::Canvas>();
  auto& icon = ground.AddComponent<PvpIconView>();
  // The five ground images fill the same spot, so two left on together would cover each other.
  icon.SafeZone = &B::Image(ground, "SafeZone", {0, 0}, {80, 80}).object();
  icon.ArenaPvp = &B::Image(ground, "Arena", {0, 0}, {80, 80}).object();
  icon.BlackPvp = &B::Image(ground, "BlackWilderness", {0, 0}, {80, 80}).object();
  icon.OrangePvp = &B::Image(ground, "OrangeWilderness", {0, 0}, {80, 80}).object();
  icon.RedPvp = &B::Image(ground, "RedWilderness", {0, 0}, {80, 80}).object();

  engine::SceneObject& home = B::Rect(hud, "ReturnHome", {-460, 320}, {200, 70});
  home.AddComponent<ReturnHomeButtonUi>();
  engine::Button& homeButton = B::Button(home, "ReturnHomeButton", {0, 0}, {200, 70}, "Return Home");
  Bind(homeButton, homeButton.object().AddComponent<ReturnHomeAction>());
  // Only the button is switched off. Its parent, which carries ReturnHomeButtonUi, stays active
  // and can bring it back.
  homeButton.object().SetActive(false);

  engine::Button& guide = B::Button(hud, "PvpGuideButton", {-300, 320}, {120, 70}, "Guide");
  Bind(guide, guide.object().AddComponent<OpenPlayerGuide>());
}

// The popup is returned inactive, ready for its caller to register and show.
PopupWindow& PvpHud::BuildInfoPopup(engine::SceneObject& popupParent) {
  engine::SceneObject& root = B::Panel(popupParent, "PvpInfoView", {0, 0}, {1000, 1000});
  root.SetActive(false);
  auto& view = root.AddComponent<PvpInfoView>();
  B::Label(root, "Header", {0, 460}, {800, 60}, "PvP");
  view._currentLevelText = &B::Label(root, "CurrentLevel", {0, 390}, {800, 50}, "", engine::TextKind::Rich);
  view._threatBar = &B::Image(root, "ThreatBar", {0, 330}, {700, 30});
  // Placed at the same spot as the bar, so the threat text is read on top of it.
  view._threatLevel = &B::Label(root, "Threat", {0, 330}, {700, 30});
  view._timeRemaining = &B::Label(root, "TimeRemaining", {0, 280}, {700, 40});
  // The countdown and the popup's view share one label, so text set by either replaces the
  // other's.
  auto& countdown = view._timeRemaining->object().AddComponent<CountdownTimerView>();
  countdown._countdownText = view._timeRemaining;
  view._countdownTimerView = &countdown;
  // Rows go down in steps of 95, so with 90 high rows 5 stays free between them: row 0 is at 190,
  // row 7 at 190 - 665 = -475. The list index is the row's number.
  for (int i = 0; i < LevelRows; ++i)
    view._pvpSkullAndEffectInfoViews.push_back(
        &LevelRow(root, "Level" + std::to_string(i), 190 - 95.f * static_cast<float>(i)));
  // Kept out of the list above, so walking the level rows never reaches the invader row.
  view._invaderInfoView = &LevelRow(root, "InvaderLevel", -600);
  InstalledActions::AddSkullHelp(root);
  return view;
}

// Bodies without a PlayerActionsController get no skull, so this can be called for any body that
// has a plate.
void PvpHud::AttachBodySkull(engine::SceneObject& body, engine::SceneObject& plate) {
  if (!body.GetComponent<PlayerActionsController>()) return;
  // The plate's own state is put back at the end, so a hidden plate does not appear because a
  // skull was added.
  const bool active = plate.activeSelf();
  plate.SetActive(false);
  engine::SceneObject& root = plate.scene().CreateObject("PvpSkull", &plate);
  auto& view = root.AddComponent<CharacterPvpSkullUiView>();
  view._skull = &plate.scene().CreateObject("Skull", &root).AddComponent<engine::Image>();
  view._retaliationIcon = &plate.scene().CreateObject("Retaliation", &root);
  view._attackerIcon = &plate.scene().CreateObject("Attacker", &root);
  view._friendlyIcon = &plate.scene().CreateObject("Friendly", &root);
  // No relation to the local player is assumed at first; the view turns on the icon that applies.
  for (engine::SceneObject* icon : {view._retaliationIcon, view._attackerIcon, view._friendlyIcon})
    icon->SetActive(false);
  plate.SetActive(active);
}

void PvpHud::Register(engine::Engine& engine) {
  engine.assets().RegisterPrefab("PvpGuide", BuildGuide);
  engine.scenes().Register(ScreenKeys::PlayerGuideWindow, BuildGuideWindow,
                           "Assets/Scenes/PlayerGuideWindow.scene");
}

}  // namespace varnhold
