/*
 * Assembles the popup's widgets in code, connects them to the view's references and returns
 * pointers to the main parts.
 */
#include "ui/realms/faction_change_builder.h"

#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

FactionChange FactionChangeBuilder::Build(engine::SceneObject& parent) {
  PopupClasses::Register<FactionChangeView>();
  FactionChange built;
  engine::SceneObject& root = UiBuilder::Panel(parent, "FactionChangeView", {0, 0}, {900, 900});
  // The popup starts hidden, and its parts are added while it is inactive.
  root.SetActive(false);
  auto& view = root.AddComponent<FactionChangeView>();
  built.view = &view;
  UiBuilder::Label(root, "Title", {0, 420}, {600, 50}, "Change Faction");
  view._currentFactionText = engine::Ref<engine::Label>(&UiBuilder::Label(root, "Current", {0, 360}, {600, 50}));
  built.list = ServerListBuilder::Build(root);
  // The view reads the selection through this reference, so it must point at the list just built
  // under the same root.
  view._serverListView = engine::Ref<ServerListView>(built.list.view);
  built.join = &UiBuilder::Button(root, "Join", {0, -400}, {240, 70}, "Join");
  built.join->onClick.AddListener(engine::Delegate<void()>::Bind(&view, &FactionChangeView::OnJoinButtonPressed));
  view._joinButton = engine::Ref<engine::Button>(built.join);
  return built;
}

}  // namespace varnhold
