#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "net/faction_tables.h"
#include "shared/time/date_time.h"

namespace varnhold {

// The list of realms (factions) a character can belong to: each row labelled with its age, activity and
// population relative to the rows shown, a suggested realm pre-selected for a new player, a search by id
// or name. Hosted by the character creation screen and the faction change popup. Main thread.
class ServerListView : public engine::Component {
 public:
  static constexpr int DaysToSuggestNewestFaction = 90;
  // Below this share of the average a count reads Low (single precision, as the labels were tuned).
  static constexpr float MediumShare = 0.65f;

  // The scroll list that shows the rows.
  engine::Ref<engine::RecyclingScrollList> ScrollRect;
  // Set by the hosting view; called whenever a realm is selected.
  std::function<void()> OnFactionSelected;

  int SelectedFactionId() const { return _selectedFactionId; }
  void SetSelectedFactionId(int factionId);

  void Awake() override;
  void OnEnable() override;

  // Once: takes the realms from the network manager, newest first, and selects the suggestion. Until
  // the network manager knows realms it stays uninitialised, so a later call can still find them.
  void Initialize();
  void UpdateView();
  // The newest realm while it is at most 90 days old, else the least active; 0 without realms.
  int SuggestFaction() const;
  // None without realms or when none has the selected id.
  std::shared_ptr<FactionInformation> GetSelectedFaction();
  // The shown entry at that index; none outside the list.
  std::shared_ptr<FactionInformation> GetFaction(int index) const;
  std::string GetAgeText(DateTime launchDate) const;
  std::string GetPopulationText(int factionCount) const;
  std::string GetActiveCountText(int activeFactionCount) const;
  // The search field's text changed.
  void OnFilterModified(std::string filter);
  // A launch date in one of its three fixed forms; any other text is logged and stands for the server's
  // current time.
  static DateTime ParseDateTime(const std::string& dateTime);

  const FactionList& FilteredItems() const { return _filteredItems; }
  bool IsInitialized() const { return _initialized; }

 private:
  static DateTime ServerNow();
  static DateTime LaunchOf(const FactionInformation& faction);
  std::string CountText(int count, int FactionInformation::*field) const;

  int _selectedFactionId = 0;
  FactionList _factionItems;
  FactionList _filteredItems;
  bool _initialized = false;
};

// One row of the realm list: name, age, activity and population, and whether it is the selection.
class ServerListItemView : public engine::Component, public engine::IScrollCell {
 public:
  engine::Ref<engine::Label> _name, _age, _activity, _population;
  engine::Ref<engine::SceneObject> _activeBg, _inactiveBg;

  void ScrollCellIndex(int index) override;
  // The row's button.
  void Select();

  const std::shared_ptr<FactionInformation>& Faction() const { return _factionInformation; }

 private:
  ServerListView* List();

  engine::Ref<ServerListView> _serverListView;
  std::shared_ptr<FactionInformation> _factionInformation;
};

}  // namespace varnhold
