#include "client/hud_buttons.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween_animation.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "hud/actions/account_recovery_input.h"
#include "hud/actions/link_actions.h"
#include "hud/actions/popup_actions.h"
#include "hud/actions/request_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/areas/hud_display_areas.h"
#include "hud/local/local_player_views.h"
#include "hud/local/local_work_view.h"
#include "hud/minimap/marker_element.h"
#include "hud/minimap/marker_system.h"
#include "ui/framework/context_window.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/ui_builder.h"
#include "world/authoring/map_entity.h"

namespace varnhold {

namespace {

using B = UiBuilder;

engine::SceneObject* FindNamed(engine::SceneObject& parent, const std::string& name) {
  for (engine::SceneObject* child : parent.children()) {
    if (child->name == name) return child;
    if (engine::SceneObject* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

// The button's press runs the action while the action lives.
template <class Action>
Action& BindAction(engine::Button& button) {
  auto& action = button.object().AddComponent<Action>();
  engine::Ref<Action> ref(&action);
  button.onClick += [ref] {
    if (ref) ref->Run();
  };
  return action;
}

template <class Action>
Action* BindNamed(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject* object = FindNamed(parent, name);
  auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
  return button ? &BindAction<Action>(*button) : nullptr;
}

// A value from 0 to 1 moves the object from one local place to another; always played from its start.
engine::TweenAnimation& Slide(engine::SceneObject& holder, engine::SceneObject& moved, engine::Vector3 from,
                              engine::Vector3 to, float seconds) {
  auto& animation = holder.AddComponent<engine::TweenAnimation>();
  engine::Ref<engine::SceneObject> target(&moved);
  animation.build = [target, from, to, seconds](engine::TweenAnimation& self) {
    return self.engine()
        .tweens()
        .To([] { return 0.f; },
            [target, from, to](float t) {
              if (target) target->transform().SetLocalPosition(from + (to - from) * t);
            },
            1, seconds)
        .SetEase(engine::Ease::OutCubic);
  };
  return animation;
}

// The social panel's buttons ride on one content object that slides in from the left when the panel opens
// and back out when it folds; the Expand button stays where it is.
void BindSocialPanel(engine::SceneObject& hud) {
  auto* panel = hud.GetComponentInChildren<SocialPanelDisplayAreaUi>(true);
  if (!panel) return;
  engine::SceneObject& root = panel->object();
  engine::SceneObject& content = B::Rect(root, "Content", {0, 0}, engine::RectOf(root).sizeDelta());
  for (const char* name : {"News", "Friends", "Guild", "Collections", "Workers"}) {
    if (engine::SceneObject* button = FindNamed(root, name)) button->SetParent(&content, false);
  }
  const engine::Vector3 shown = content.transform().localPosition();
  const engine::Vector3 hidden = shown + engine::Vector3{HudButtons::kSocialPanelHiddenOffset, 0, 0};
  content.transform().SetLocalPosition(hidden);
  // Wired while inactive, so that the controller wakes with both animations.
  content.SetActive(false);
  auto& animations = content.AddComponent<UiPanelAnimationController>();
  animations._hideCanvasOnOut = false;
  animations._inAnimation = &Slide(content, content, hidden, shown, HudButtons::kSocialPanelSlideSeconds);
  animations._outAnimation = &Slide(content, content, shown, hidden, HudButtons::kSocialPanelSlideSeconds);
  content.SetActive(true);
  panel->_animationController = &animations;
  if (engine::SceneObject* expand = FindNamed(root, "Expand")) {
    engine::Ref<SocialPanelDisplayAreaUi> ref(panel);
    expand->GetComponent<engine::Button>()->onClick += [ref] {
      if (ref) ref->OnPanelShowHideButtonPressed();
    };
  }
  BindNamed<OpenNewsScreen>(content, "News");
}

// The work bar over the action row: a header, the fill and the count of uses, on its own canvas that is
// switched on only while a bar shows.
void BuildWorkBar(engine::SceneObject& hud) {
  engine::SceneObject& root = B::Rect(hud, "LocalWork", {0, -260}, {520, 100});
  root.SetActive(false);
  auto& view = root.AddComponent<LocalWorkView>();
  view.Canvas = &root.AddComponent<engine::Canvas>();
  engine::SceneObject& ui = B::Rect(root, "WorkProgressUi", {0, 0}, {520, 100});
  view.WorkProgressUi = &ui;
  view.Header = &B::Label(ui, "Header", {0, 30}, {500, 40});
  view.ProgressBar = &B::Image(ui, "ProgressBar", {0, -15}, {500, 30});
  view.ProgressBar->SetFillAmount(0);
  view.ProgressText = &B::Label(ui, "ProgressText", {0, -15}, {500, 30});
  root.SetActive(true);
}

}  // namespace

void HudButtons::Bind(engine::SceneObject& hud) {
  BindNamed<OpenShop>(hud, "ShopButton");
  BindNamed<OpenGuildView>(hud, "GuildButton");
  if (engine::SceneObject* shortcuts = FindNamed(hud, "Shortcuts")) {
    engine::Button& news = B::Button(*shortcuts, "NewsButton", {0, 270}, {200, 80}, "News");
    BindAction<OpenNewsScreen>(news);
  }
  BindSocialPanel(hud);
  // The portrait opens the player's own profile.
  if (auto* avatar = hud.GetComponentInChildren<LocalAvatarView>(true); avatar && avatar->AvatarImage) {
    auto& button = avatar->AvatarImage->object().AddComponent<engine::Button>();
    engine::Ref<LocalAvatarView> ref(avatar);
    button.onClick += [ref] {
      if (ref) ref->OpenPlayerProfile();
    };
  }
  BuildWorkBar(hud);
}

}  // namespace varnhold
