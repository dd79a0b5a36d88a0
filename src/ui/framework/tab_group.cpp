/*
 * Keeps one tab of a strip active and shows the page with the same index. SelectTab either
 * switches tabs, repainting them all and raising the event, or, when the active tab is chosen
 * again, folds or unfolds its page. Pages take part only when there are as many of them as tabs.
 */
#include "ui/framework/tab_group.h"

namespace varnhold {

engine::SceneObject* TabGroup::PageAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Pages.size())) return nullptr;
  return Pages[static_cast<std::size_t>(index)];
}

bool TabGroup::IsExpanded() const {
  if (!HasExpandableOptions()) return false;
  engine::SceneObject* page = PageAt(ActiveTabIndex);
  return page && page->activeSelf();
}

void TabGroup::SetActive(engine::Image* tab, bool active, bool expanded) {
  if (!tab) return;
  const bool useExpanded = EnablePageMinimize && HasExpandableOptions() && HasExpandedSprites() && expanded;
  if (useExpanded) {
    tab->sprite = active ? TabActiveExpanded : TabInactiveExpanded;
  } else {
    tab->sprite = active ? TabActive : TabInactive;
  }
  tab->color = active ? Active : Inactive;
  if (!tab->sprite) tab->object().SetActive(false);
  for (engine::Label* label : tab->object().GetComponentsInChildren<engine::Label>(true)) {
    if (label->object().name == "Mark") continue;
    label->color = active ? TextColorActive : TextColorInactive;
  }
}

// When collapsed, even the active tab gets the inactive sprite, so no tab looks open. Colours are
// left alone.
void TabGroup::SetSprites(bool expanded) {
  for (int i = 0; i < static_cast<int>(Tabs.size()); ++i) {
    engine::Image* tab = Tabs[static_cast<std::size_t>(i)];
    if (!tab) continue;
    if (expanded) {
      tab->sprite = i == ActiveTabIndex ? TabActiveExpanded : TabInactiveExpanded;
    } else {
      tab->sprite = TabInactive;
    }
  }
}

void TabGroup::SelectTab(int index, bool force) {
  if (index != ActiveTabIndex || force) {
    ActiveTabIndex = index;
    const bool pagesMatch = Pages.size() == Tabs.size();
    for (int i = 0; i < static_cast<int>(Tabs.size()); ++i) {
      if (pagesMatch) {
        if (engine::SceneObject* page = PageAt(i)) page->SetActive(i == index);
      }
      SetActive(Tabs[static_cast<std::size_t>(i)], i == index, true);
    }
    // Raised last, so listeners find pages and tabs already switched. A forced selection raises it
    // even if the index is unchanged.
    OnActiveTabChanged.Invoke(ActiveTabIndex);
    return;
  }
  if (!EnablePageMinimize || !HasExpandableOptions()) return;
  engine::SceneObject* page = PageAt(ActiveTabIndex);
  if (!page) return;
  // Reached only when the active tab is chosen again without force. The page flips between shown
  // and hidden, and no event is raised.
  page->SetActive(!page->activeSelf());
  if (HasExpandedSprites()) SetSprites(page->activeSelf());
}

// Sets the state outright where SelectTab toggles it. Expanding also hides each page other than
// the active one.
void TabGroup::SetExpanded(bool expanded) {
  if (!EnablePageMinimize || !HasExpandableOptions()) return;
  for (int i = 0; i < static_cast<int>(Pages.size()); ++i) {
    if (engine::SceneObject* page = PageAt(i)) page->SetActive(expanded && i == ActiveTabIndex);
  }
  if (HasExpandedSprites()) SetSprites(expanded);
}

// Changes only the look: ActiveTabIndex and the pages stay. Choosing the same index afterwards
// therefore counts as a second tap unless it is forced.
void TabGroup::ClearSelection() {
  for (engine::Image* tab : Tabs) SetActive(tab, false, false);
}

void TabGroup::EnableTab(int tab, bool enable, bool parent) {
  if (tab < 0 || tab >= static_cast<int>(Tabs.size()) || !Tabs[static_cast<std::size_t>(tab)]) return;
  engine::SceneObject& o = Tabs[static_cast<std::size_t>(tab)]->object();
  if (parent) {
    // For tabs wrapped in a container, the container is switched instead of the tab itself.
    if (o.parent()) o.parent()->SetActive(enable);
  } else {
    o.SetActive(enable);
  }
}

void TabGroup::Start() {
  if (!HasExpandableOptions()) return;
  int visible = 0;
  for (engine::SceneObject* page : Pages) {
    if (page && page->activeSelf()) ++visible;
  }
  // No visible page is accepted as a collapsed start, and a single visible page is left as it is.
  if (visible <= 1) return;
  // Several pages authored visible: only the active tab's page stays.
  for (int i = 0; i < static_cast<int>(Pages.size()); ++i) {
    if (engine::SceneObject* page = PageAt(i)) page->SetActive(i == ActiveTabIndex);
  }
}

}  // namespace varnhold
