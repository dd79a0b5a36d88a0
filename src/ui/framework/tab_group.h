#pragma once

#include <memory>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/widgets.h"

namespace varnhold {

using ActiveTabChangedEvent = engine::Event<int>;

// A strip of tabs with optional pages (one per tab, matched by index); with page minimising, tapping the
// active tab again shows or hides its page.
class TabGroup : public engine::Component {
 public:
  std::shared_ptr<engine::Sprite> TabActive, TabInactive, TabActiveExpanded, TabInactiveExpanded;
  engine::Color Active = engine::Color::white();
  engine::Color Inactive = engine::Color::white();
  engine::Color TextColorActive = engine::Color::white();
  engine::Color TextColorInactive = engine::Color::white();
  std::vector<engine::Image*> Tabs;
  int ActiveTabIndex = 0;
  std::vector<engine::SceneObject*> Pages;
  bool EnablePageMinimize = false;
  ActiveTabChangedEvent OnActiveTabChanged;

  // Plain looks for both states, the tab drawn by its colours, for a strip without artwork of its own: a
  // tab left without a sprite is hidden.
  void UsePlainSprites() {
    TabActive = std::make_shared<engine::Sprite>();
    TabInactive = std::make_shared<engine::Sprite>();
  }

  bool HasExpandableOptions() const { return !Pages.empty() && Pages.size() == Tabs.size(); }
  bool IsExpanded() const;

  void SelectTab(int index) { SelectTab(index, false); }
  void SelectTab(int index, bool force);
  void SelectTabForce(int index) { SelectTab(index, true); }
  void OnTabButtonClicked(int id) { SelectTab(id, false); }
  void SetGroup(std::vector<engine::Image*> tabs) { Tabs = std::move(tabs); }
  void SetExpanded(bool expanded);
  void ClearSelection();
  void EnableTab(int tab, bool enable, bool parent = false);

  void Start() override;

 private:
  bool HasExpandedSprites() const { return TabActiveExpanded && TabInactiveExpanded; }
  void SetActive(engine::Image* tab, bool active, bool expanded);
  void SetSprites(bool expanded);
  engine::SceneObject* PageAt(int index) const;
};

}  // namespace varnhold
