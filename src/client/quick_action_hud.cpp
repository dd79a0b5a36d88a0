/*
 * Builds the quick-action area under the HUD: a root carrying the tab group and the display area,
 * then a button and a page for each tab. A click goes to the tab group first and then to the area,
 * which also holds the tab group, the badges and the workers' view. Contents are placed on the
 * pages only after all three exist.
 */
#include "client/quick_action_hud.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine/ui/widgets.h"
#include "hud/areas/hud_display_areas.h"
#include "social/chat/chat_layouts.h"
#include "inventory/workers/player_tasks_view.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

QuickActionDisplayAreaUi& QuickActionHud::Build(engine::SceneObject& hud, engine::SceneObject* trainingPanel) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Rect(hud, "QuickActionArea", {-560, -300}, {480, 420});
  auto& tabs = root.AddComponent<TabGroup>();
  tabs.EnablePageMinimize = true;
  auto sprite = [](const char* name) { return std::make_shared<engine::Sprite>(name, engine::Vector2{64, 64}); };
  tabs.TabActive = sprite("QuickTabActive");
  tabs.TabInactive = sprite("QuickTabInactive");
  tabs.TabActiveExpanded = sprite("QuickTabActiveExpanded");
  tabs.TabInactiveExpanded = sprite("QuickTabInactiveExpanded");
  auto& area = root.AddComponent<QuickActionDisplayAreaUi>();
  area._tabGroup = &tabs;

  // The order here fixes the index used below for clicks, badges and page contents: 0 is chat, 1
  // training, 2 workers. Reordering the names means changing all of those too.
  const char* names[] = {"Chat", "Training", "Workers"};
  std::vector<engine::Image*> tabImages;
  for (int i = 0; i < 3; ++i) {
    // The tabs are 160 apart and centred on the root, at x -160, 0 and 160.
    engine::Button& button = B::Button(root, std::string(names[i]) + "Tab", {-160.f + 160.f * static_cast<float>(i), -180},
                                       {150, 60}, names[i]);
    // Images and pages are appended in the same pass, so entry i of both lists belongs to tab i.
    tabImages.push_back(&button.object().AddComponent<engine::Image>());
    engine::SceneObject& page = B::Rect(root, std::string(names[i]) + "Page", {0, 30}, {480, 340});
    tabs.Pages.push_back(&page);
    // The click handler keeps Refs and tests them, so a click after either component is gone does
    // nothing.
    engine::Ref<QuickActionDisplayAreaUi> areaRef(&area);
    engine::Ref<TabGroup> tabsRef(&tabs);
    // The tab group shows or folds the page first; the area then keeps that state and clears badges.
    button.onClick += [areaRef, tabsRef, i] {
      if (!areaRef || !tabsRef) return;
      tabsRef->OnTabButtonClicked(i);
      if (i == 0) areaRef->ShowChat();
      if (i == 1) areaRef->ShowTrainingSkills();
      if (i == 2) areaRef->ShowWorkers();
    };
    if (i == 0) {
      area._chatButtonAlert = &B::Rect(button.object(), "Badge", {60, 20}, {24, 24});
      area._chatButtonAlert->SetActive(false);
    }
    if (i == 2) {
      area._workersButtonAlert = &B::Rect(button.object(), "Badge", {60, 20}, {24, 24});
      area._workersButtonAlert->SetActive(false);
    }
  }
  tabs.SetGroup(std::move(tabImages));
  // Without a training panel the page stays empty, but its tab is still there.
  if (trainingPanel) trainingPanel->SetParent(tabs.Pages[1], false);
  MiniChatLayout::Build(*tabs.Pages[0]);
  area._playerTasksView = &PlayerTasksHudView::Build(*tabs.Pages[2]);
  return area;
}

}  // namespace varnhold
