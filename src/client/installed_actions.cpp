/*
 * Adds player actions to objects that other code has made: screens as their scenes load, teleport
 * icons on the world map, the login support panel, the settings help row and the PvP popup. The
 * usual shape is an action component plus a click handler that holds an engine::Ref to it and
 * tests that Ref before calling. Where the target appears later, a scene-loaded listener or a
 * LateUpdate scan waits for it.
 */
#include "client/installed_actions.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/engine.h"
#include "engine/scenes.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "engine/ui/widgets.h"
#include "hud/actions/account_recovery_input.h"
#include "hud/actions/link_actions.h"
#include "hud/actions/popup_actions.h"
#include "hud/actions/request_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/minimap/marker_element.h"
#include "hud/minimap/marker_system.h"
#include "ui/framework/context_window.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/ui_builder.h"
#include "world/authoring/map_entity.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// Puts the action on the button's own object and runs it on each click. Action must offer Run()
// without arguments; actions with another entry point are wired by hand below.
template <class Action>
Action& BindRun(engine::Button& button) {
  auto& action = button.object().AddComponent<Action>();
  engine::Ref<Action> ref(&action);
  button.onClick += [ref] {
    if (ref) ref->Run();
  };
  return action;
}

// Shows its back button, decided each time the screen's content is shown.
void AddBackControl(ScreenView& view) {
  // The control goes into the screen's first child, taken as its content, so it shows and hides
  // with that content. A screen without children gets none.
  engine::SceneObject* content = view.object().childCount() > 0 ? view.object().GetChild(0) : nullptr;
  if (!content) return;
  for (engine::SceneObject* child : content->children()) {
    if (child->name == "BackControl") return;
  }
  engine::SceneObject& holder = B::Rect(*content, "BackControl", {-890, 480}, {80, 70});
  // Off while it is put together, so the holder is switched on only once the button is already
  // inside.
  holder.SetActive(false);
  holder.AddComponent<PreviousButtonVisibility>();
  BindRun<PreviousScreen>(B::Button(holder, "Back", {0, 0}, {80, 70}, "<"));
  holder.SetActive(true);
}

void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
  if (!scene) return;
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (auto* view = root->GetComponentInChildren<ScreenView>(true)) AddBackControl(*view);
  }
}

// Gives each teleport point the world map shows a tap that asks to teleport there, once its icon exists.
class TeleportMarkerTaps : public engine::Component {
 public:
  engine::Ref<MarkerSystem> System;

  // Scans every frame, because a marker's icon can appear later than the marker. The
  // TeleportPlayer on an icon doubles as the mark that it is done, so each icon is wired once and
  // a new one is picked up later.
  void LateUpdate() override {
    MarkerSystem* system = System.get();
    if (!system) return;
    for (engine::MarkerFrameworkElement* element : system->Elements) {
      auto* marker = dynamic_cast<MarkerElement*>(element);
      if (!marker || !marker->MapEntity || !marker->CreatedIcon) continue;
      const EntityType type = marker->MapEntity->Type;
      if (type != EntityType::TeleportPosition && type != EntityType::AdminTeleportPosition) continue;
      engine::SceneObject& icon = marker->CreatedIcon->object();
      if (icon.GetComponent<TeleportPlayer>()) continue;
      // A finger taps the marker's picture: the picture catches the tap and the marker takes its rectangle.
      if (engine::Image* picture = marker->CreatedIcon->Icon.get()) {
        picture->raycastTarget = true;
        if (const auto* rect = picture->object().GetComponent<engine::RectTransform>())
          engine::RectOf(icon).SetSizeDelta(rect->sizeDelta());
      }
      // Teleport takes a MapEntity, so the icon carries its own, with the type and instance id
      // copied from the marker once.
      auto& entity = icon.AddComponent<MapEntity>();
      entity.EntityType = type;
      entity.InstanceId = marker->MapEntity->InstanceId.ToString();
      auto& teleport = icon.AddComponent<TeleportPlayer>();
      auto& button = icon.AddComponent<engine::Button>();
      engine::Ref<TeleportPlayer> teleportRef(&teleport);
      engine::Ref<MapEntity> entityRef(&entity);
      button.onClick += [teleportRef, entityRef] {
        if (teleportRef && entityRef) teleportRef->Teleport(*entityRef);
      };
    }
  }
};

// The width is fixed at 150, so callers must step by more than that: 160 leaves a gap of 10, 168 a
// gap of 18.
engine::Button& HelpButton(engine::SceneObject& parent, const std::string& name, float x, float y,
                           const std::string& caption) {
  return B::Button(parent, name, {x, y}, {150, 60}, caption);
}

// The outside links in a row from x, one step apart.
void AddLinks(engine::SceneObject& parent, float x, float y, float step) {
  // x is a copy that moves on inside the arguments, so line order is screen order. From -320 with
  // step 160 the buttons land at -320, -160, 0, 160 and 320.
  BindRun<OpenDiscord>(HelpButton(parent, "Discord", x, y, "Discord"));
  BindRun<OpenFacebook>(HelpButton(parent, "Facebook", x += step, y, "Facebook"));
  BindRun<OpenReddit>(HelpButton(parent, "Reddit", x += step, y, "Reddit"));
  BindRun<OpenTwitter>(HelpButton(parent, "Twitter", x += step, y, "Twitter"));
  BindRun<OpenWiki>(HelpButton(parent, "Wiki", x += step, y, "Wiki"));
}

// Grows the object from the zero scale it is given when shown back to its full size.
class AppearAnimation : public engine::Component {
 public:
  static constexpr float kSeconds = 0.25f;

  void LateUpdate() override {
    // Only a width scale below 1 starts a tween, and a running one is left to finish. Whoever
    // shows the object must set the zero scale first; at full size nothing happens.
    if (transform().localScale().x >= 1 || _tween.IsActive()) return;
    _tween = engine().tweens().Scale(transform(), 1, kSeconds).SetEase(engine::Ease::OutCubic).SetLink(this);
  }

 private:
  engine::Tween _tween;
};

}  // namespace

void InstalledActions::AddAppearAnimation(engine::SceneObject& box) { box.AddComponent<AppearAnimation>(); }

void InstalledActions::InstallBackControls(engine::Engine& engine) {
  engine.scenes().sceneLoaded.AddListener(&OnSceneLoaded);
}

void InstalledActions::AddTeleportTaps(engine::SceneObject& worldMap) {
  auto* system = worldMap.GetComponent<MarkerSystem>();
  if (!system) return;
  worldMap.AddComponent<TeleportMarkerTaps>().System = system;
}

void InstalledActions::BuildLoginSupport(engine::SceneObject& support) {
  // A tap outside the panel closes it, and a recovery sign-in closes it before it starts.
  auto* window = support.GetComponent<ContextWindow>();
  if (!window) window = &support.AddComponent<ContextWindow>();
  // The panel is off while its parts are added and gets its earlier state back at the end, so it
  // is not shown with fields still unset.
  const bool active = support.activeSelf();
  support.SetActive(false);
  B::Label(support, "Title", {0, 250}, {800, 60}, "Support");
  engine::Button& recover = HelpButton(support, "RecoverAccount", -300, 150, "Recover Account");
  engine::SceneObject& input = B::Rect(support, "RecoveryInput", {0, 100}, {800, 200});
  engine::InputField& key = B::InputField(input, "RecoveryKey", {-120, 20}, {500, 70});
  engine::Button& signIn = B::Button(input, "RecoverySignIn", {260, 20}, {200, 70}, "Sign In");
  engine::SceneObject& failed =
      B::Label(input, "InputFailed", {-120, -45}, {500, 40}, "Enter your recovery key").object();
  // On the panel, so that each opening starts with the recovery button and an empty key.
  auto& recovery = support.AddComponent<OpenAccountRecoveryInput>();
  recovery.Hide = {&recover.object()};
  recovery.Show = {&input};
  recovery.ContextWindow = window;
  recovery.RecoveryKeyTextBox = &key;
  recovery.InputFailed = &failed;
  // Two buttons share this one component through different methods; BindRun would add a separate
  // action to each button.
  engine::Ref<OpenAccountRecoveryInput> ref(&recovery);
  recover.onClick += [ref] {
    if (ref) ref->Run();
  };
  signIn.onClick += [ref] {
    if (ref) ref->LoginWithRecovery();
  };
  BindRun<EmailSupport>(HelpButton(support, "EmailSupport", -300, -60, "E-mail Us"));
  BindRun<OpenTermsOfUse>(HelpButton(support, "TermsOfUse", 0, -60, "Terms"));
  BindRun<OpenPrivacyPolicy>(HelpButton(support, "PrivacyPolicy", 300, -60, "Privacy"));
  AddLinks(support, -320, -160, 160);
  support.SetActive(active);
}

void InstalledActions::BuildSettingsHelp(engine::SceneObject& content) {
  // Ten buttons share a step of 168, from -840 to 672. The links take -504 to 168, so Terms
  // follows at 336; another link would move everything after it.
  engine::SceneObject& row = B::Rect(content, "HelpRow", {0, -470}, {1800, 70});
  BindRun<HelpStuckPlayer>(HelpButton(row, "Stuck", -840, 0, "I'm Stuck"));
  BindRun<OpenSimpleReviewPopup>(HelpButton(row, "RateGame", -672, 0, "Rate Us"));
  AddLinks(row, -504, 0, 168);
  BindRun<OpenTermsOfUse>(HelpButton(row, "TermsOfUse", 336, 0, "Terms"));
  BindRun<OpenPrivacyPolicy>(HelpButton(row, "PrivacyPolicy", 504, 0, "Privacy"));
  BindRun<EmailSupport>(HelpButton(row, "EmailSupport", 672, 0, "Support"));
}

void InstalledActions::AddSkullHelp(engine::SceneObject& pvpInfo) {
  engine::Button& help = B::Button(pvpInfo, "SkullHelp", {440, 460}, {80, 60}, "?");
  auto& info = help.object().AddComponent<ShowSkullInfoPopup>();
  info.Items = {
      {nullptr, "Skulls", "Attacking another player outside a safe zone raises your skull."},
      {nullptr, "Threat", "Each attack adds threat; it falls again while you keep the peace."},
      {nullptr, "Wilderness", "The darker the wilderness, the more a defeat there can cost."},
  };
  engine::Ref<ShowSkullInfoPopup> ref(&info);
  help.onClick += [ref] {
    if (ref) ref->ShowPopup();
  };
}

void InstalledActions::AddOpenSound(engine::SceneObject& content, const std::string& audioEvent) {
  const bool active = content.activeSelf();
  // Switched off first, so that the event name and the flag are set before the component is
  // enabled. Restoring the state enables it for content that was showing; hidden content waits
  // until it is shown.
  content.SetActive(false);
  auto& sound = content.AddComponent<PlaySound>();
  sound.AudioEvent = audioEvent;
  sound.PlayWhenEnabled = true;
  content.SetActive(active);
}

}  // namespace varnhold
