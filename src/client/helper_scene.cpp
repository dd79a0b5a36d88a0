/*
 * Authors the tutorial helpers as a tree of scene objects and ties them to the HUD's buttons.
 * Under the manager's root each helper is one object, its steps are numbered children, and what a
 * step does is the set of action components on it. Build makes that tree before the HUD exists;
 * HookHudButtons later finds finished buttons by name and gives them a highlight target and a tap
 * listener. The two halves meet only through enumeration values: a step waiting for a ButtonType
 * needs a hooked button that reports the same one.
 */
#include "client/helper_scene.h"

#include <string>

#include "client/sample_scenery.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "quests/helper/helper_actions.h"
#include "quests/helper/helper_manager.h"
#include "quests/helper/helper_manager_builder.h"
#include "quests/helper/player_helper.h"

namespace varnhold {

namespace {

// Searches depth first and returns the first match: a match deep under an early child wins over a
// direct child that comes later. The parent itself is not tested.
engine::SceneObject* HelperSceneFind(engine::SceneObject& parent, const std::string& name) {
  for (engine::SceneObject* child : parent.children()) {
    if (child->name == name) return child;
    if (engine::SceneObject* found = HelperSceneFind(*child, name)) return found;
  }
  return nullptr;
}

// A button of the HUD becomes a highlight target and reports its taps to the waiting helper step.
void HelperSceneHook(engine::SceneObject& hud, const std::string& name, HighlightableType highlight,
                     ButtonType button, HighlightArrowType arrow) {
  engine::SceneObject* object = HelperSceneFind(hud, name);
  // A name that is not found is skipped without a message, so renaming a HUD object silently drops
  // its highlight and its tap report.
  if (!object) return;
  object->AddComponent<Highlightable>().SetTarget(highlight, arrow, HighlightShape::Rectangle);
  auto& listener = object->AddComponent<ButtonTapListener>();
  listener.ButtonType = button;
  // Objects without a Button of their own, such as the action row's widgets, still get the
  // listener but no click wiring here.
  if (auto* widget = object->GetComponent<engine::Button>()) {
    engine::Ref<ButtonTapListener> self(&listener);
    widget->onClick += [self] {
      if (self) self->OnClick();
    };
  }
}

// Keeps the place while one helper is written: Begin, then Step and Close for each step, then End.
// Step and End use the helper object that Begin sets, so Begin comes first.
struct HelperAuthor {
  engine::Scene& scene;
  engine::SceneObject& root;
  engine::SceneObject* helper = nullptr;
  int steps = 0;

  void Begin(const std::string& name) {
    helper = &scene.CreateObject(name, &root);
    steps = 0;
  }
  // Numbers start at 1 in each helper, because Begin resets the count: Step1, Step2, then Step1
  // again in the next helper.
  engine::SceneObject& Step() { return scene.CreateObject("Step" + std::to_string(++steps), helper); }
  // Called after the step's actions are added, so that HelperStep joins an object that already
  // carries them. End does the same for the helper once its steps exist.
  static void Close(engine::SceneObject& step) { step.AddComponent<HelperStep>(); }
  void End(HelperType type) { helper->AddComponent<PlayerHelper>().HelperType = type; }
};

// Returns the popup so that a caller can change the default of staying below windows, as the
// collection book's introduction does.
ShowTextPopupHelperAction& HelperSceneText(engine::SceneObject& step, const std::string& text) {
  auto& popup = step.AddComponent<ShowTextPopupHelperAction>();
  popup.Text = text;
  popup.ShowAboveWindows = false;
  return popup;
}

}  // namespace

void HelperScene::Build(engine::Scene& scene) {
  engine::SceneObject& root = HelperManagerBuilder::BuildRoot(scene);
  HelperAuthor a{scene, root};

  a.Begin("IntroShipStartCinematic");
  {
    // The marsh's two intro films, one after the other, the HUD out of the way from the first.
    engine::SceneObject& first = a.Step();
    auto& hudAction = first.AddComponent<HudHelperAction>();
    // This helper hides the HUD and does not bring it back; the counterpart is the ShowAtStartOnly
    // action in IntroShipTalkToDeckhand.
    hudAction.HudHelperType = HudHelperType::HideAtStartOnly;
    hudAction.Instant = true;
    first.AddComponent<CinematicHelperAction>().Cinematic = Cinematic::IntroPart1;
    HelperAuthor::Close(first);
    engine::SceneObject& second = a.Step();
    second.AddComponent<CinematicHelperAction>().Cinematic = Cinematic::IntroPart2;
    HelperAuthor::Close(second);
  }
  a.End(HelperType::IntroShipStartCinematic);

  a.Begin("CameraControls");
  {
    // Turning and zooming are separate steps, so each gesture has its own text and its own amount
    // to reach.
    engine::SceneObject& turn = a.Step();
    HelperSceneText(turn, "Drag to turn the camera");
    auto& track = turn.AddComponent<TrackCameraHelperAction>();
    track.TrackingType = TrackCameraType::HorizontalRotation;
    track.MovementAmount = 90;
    HelperAuthor::Close(turn);
    engine::SceneObject& zoom = a.Step();
    HelperSceneText(zoom, "Pinch to zoom in and out");
    auto& trackZoom = zoom.AddComponent<TrackCameraHelperAction>();
    trackZoom.TrackingType = TrackCameraType::Zoom;
    trackZoom.MovementAmount = 2;
    HelperAuthor::Close(zoom);
  }
  a.End(HelperType::CameraControls);

  a.Begin("IntroShipTalkToDeckhand");
  {
    engine::SceneObject& step = a.Step();
    auto& hudAction = step.AddComponent<HudHelperAction>();
    hudAction.HudHelperType = HudHelperType::ShowAtStartOnly;
    HelperSceneText(step, TalkToFerrymanText);
    // The highlight and the listener name the same button through two enumerations. Both values
    // must match the pair given for that button in HookHudButtons, or the step points at one thing
    // and waits for another.
    step.AddComponent<HighlightUiHelperAction>().HighlightableType = HighlightableType::TalkQuestNpcButton;
    step.AddComponent<ButtonTapListenerHelperAction>().ButtonType = ButtonType::TalkQuestNpcButton;
    HelperAuthor::Close(step);
  }
  a.End(HelperType::IntroShipTalkToDeckhand);

  a.Begin("MoveToLocation");
  {
    engine::SceneObject& step = a.Step();
    HelperSceneText(step, "The wolves prowl across the ford");
    auto& area = step.AddComponent<HighlightWorldAreaHelperAction>();
    area.WorldPosition = WolvesPosition;
    area.Size = WolvesAreaSize;
    area.AllowEntityInteraction = true;
    // The step is completed by walking into the area, so movement has to stay allowed while it
    // runs.
    area.AllowMovement = true;
    area.CompleteStepOnEnter = true;
    HelperAuthor::Close(step);
  }
  a.End(HelperType::MoveToLocation);

  a.Begin("IntroShipEndCinematic");
  {
    // The screen fades out and back in around the ford's fly-over, the HUD out of the way meanwhile.
    engine::SceneObject& step = a.Step();
    step.AddComponent<SceneFadeHelperAction>().Type = SceneFadeHelperType::FadeOutIn;
    // Hiding and showing are both covered by this one step, unlike the intro films, where they are
    // split between two helpers.
    step.AddComponent<HudHelperAction>().HudHelperType = HudHelperType::HideShow;
    step.AddComponent<CameraHelperAction>().CameraId = WorldPresentation::FlyoverCamera;
    HelperAuthor::Close(step);
  }
  a.End(HelperType::IntroShipEndCinematic);

  a.Begin("EquipItem");
  {
    // Nothing else open while the bag button is pointed at; then the blade is picked out in the bag
    // screen, and equipping it ends the helper.
    engine::SceneObject& open = a.Step();
    auto& close = open.AddComponent<CloseAllHelperAction>();
    close.CloseAllPopups = true;
    close.CloseAllScreens = true;
    HelperSceneText(open, "Open your bag");
    open.AddComponent<HighlightUiHelperAction>().HighlightableType =
        HighlightableType::OpenBagInventoryButton;
    open.AddComponent<ButtonTapListenerHelperAction>().ButtonType = ButtonType::OpenBagInventoryButton;
    HelperAuthor::Close(open);
    engine::SceneObject& equip = a.Step();
    HelperSceneText(equip, "Equip your blade");
    auto& select = equip.AddComponent<SelectBagInventorySlotHelperAction>();
    // The blade is looked up once, while the scene is built, so the item definitions have to be
    // available by then. Without the manager Item is left unset, and a definition that is not an
    // Item gives null.
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
      select.Item = std::dynamic_pointer_cast<Item>(items->GetItemDefinition(StarterBladeId));
    equip.AddComponent<WaitForEventHelperAction>().EventType = EventType::EquipmentInventoryModified;
    HelperAuthor::Close(equip);
  }
  a.End(HelperType::EquipItem);

  a.Begin("Collections");
  {
    // Nothing else open while the guide's figure introduces the book, over everything until the player
    // taps on; then the social panel is opened (from closed) and the book's button in it pointed at.
    engine::SceneObject& intro = a.Step();
    auto& close = intro.AddComponent<CloseAllHelperAction>();
    close.CloseAllPopups = true;
    close.CloseAllScreens = true;
    intro.AddComponent<ShowImageHelperAction>().HelperAnimation = GuideFigureAnimation;
    HelperSceneText(intro, "What you find is kept in your collection book").ShowAboveWindows = true;
    intro.AddComponent<FillScreenHelperAction>();
    HelperAuthor::Close(intro);
    engine::SceneObject& panel = a.Step();
    HelperSceneText(panel, "Open the social panel");
    auto& panelHighlight = panel.AddComponent<HighlightUiHelperAction>();
    panelHighlight.HighlightableType = HighlightableType::OpenSocialPanelButton;
    panelHighlight.CloseAllScreens = true;
    panel.AddComponent<ButtonTapListenerHelperAction>().ButtonType = ButtonType::OpenSocialPanelButton;
    HelperAuthor::Close(panel);
    engine::SceneObject& book = a.Step();
    HelperSceneText(book, "Open the collection book");
    book.AddComponent<HighlightUiHelperAction>().HighlightableType = HighlightableType::OpenCollectionsButton;
    book.AddComponent<ButtonTapListenerHelperAction>().ButtonType = ButtonType::OpenCollectionsButton;
    HelperAuthor::Close(book);
  }
  a.End(HelperType::Collections);

  // Called once the whole tree stands; a new helper belongs above this line.
  HelperManagerBuilder::Finish(root);
}

// Needs the finished HUD, since the buttons are found by name. The search is recursive, so
// "Collections" is still found after the social panel's buttons have been moved under their
// sliding content object.
void HelperScene::HookHudButtons(engine::SceneObject& hud) {
  HelperSceneHook(hud, "BagButton", HighlightableType::OpenBagInventoryButton,
                  ButtonType::OpenBagInventoryButton, HighlightArrowType::Left);
  // The action row's buttons are laid into the row's slots when a target offers them; the row tells their
  // listeners of a tap on the slot.
  HelperSceneHook(hud, "TalkQuestNpcButton", HighlightableType::TalkQuestNpcButton,
                  ButtonType::TalkQuestNpcButton, HighlightArrowType::Above);
  // The action row names its widgets after the ActionTypes members plus "Button", so renaming a
  // member there also breaks this lookup and the talk button's.
  HelperSceneHook(hud, "AttackButton", HighlightableType::AttackEnemyButton, ButtonType::AttackEnemyButton,
                  HighlightArrowType::Above);
  HelperSceneHook(hud, "Expand", HighlightableType::OpenSocialPanelButton, ButtonType::OpenSocialPanelButton,
                  HighlightArrowType::Right);
  HelperSceneHook(hud, "Collections", HighlightableType::OpenCollectionsButton,
                  ButtonType::OpenCollectionsButton, HighlightArrowType::Right);
}

}  // namespace varnhold
