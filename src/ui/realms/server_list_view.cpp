/*
 * Keeps the realms in two lists: _factionItems is the full set, and _filteredItems is the ordered
 * selection that row indexes refer to. Initialize fills both once; the search then rebuilds only
 * the second, and UpdateView passes its size to the scroll list. Each row fetches its realm by
 * index and asks the list for texts that rate it against the realms now listed. A press goes from
 * the row to SetSelectedFactionId, which tells the listener, and then refreshes the rows.
 */
#include "ui/realms/server_list_view.h"

#include <algorithm>
#include <cmath>

#include "net/network_manager.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

constexpr const char* kNewest = "<color=#00FF00FF>*Newest*</color>";
constexpr const char* kOld = "<color=orange>Old</color>";
constexpr const char* kNew = "<color=#00FF00FF>New</color>";
constexpr const char* kAverage = "<color=yellow>Average</color>";
constexpr const char* kHigh = "<color=orange>High</color>";
constexpr const char* kMedium = "<color=yellow>Medium</color>";
constexpr const char* kLow = "<color=#00FF00FF>Low</color>";

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// ---- the list ------------------------------------------------------------------------------------

DateTime ServerListView::ServerNow() {
  NetworkManager* network = NetworkManager::Instance();
  // Falls back to this machine's clock when there is no network manager.
  return network ? network->ServerUtcNow() : DateTime::UtcNow();
}

DateTime ServerListView::ParseDateTime(const std::string& dateTime) {
  if (auto parsed = FactionInformation::TryParseLaunchDate(dateTime)) return *parsed;
  Logger::Instance().LogError("Unable to parse the launch date \"" + dateTime + "\"");
  return ServerNow();
}

// The comparisons among rows parse quietly: each row logs its own unreadable date when it is shown.
DateTime ServerListView::LaunchOf(const FactionInformation& faction) {
  auto parsed = FactionInformation::TryParseLaunchDate(faction.LaunchDate.value_or(""));
  // An unreadable date counts as now, which ranks the realm ahead of those already launched.
  return parsed ? *parsed : ServerNow();
}

void ServerListView::Awake() { Initialize(); }

void ServerListView::OnEnable() { UpdateView(); }

void ServerListView::Initialize() {
  if (_initialized) return;
  NetworkManager* network = NetworkManager::Instance();
  const FactionList* factions =
      network && network->Factions ? network->Factions->Find(ChannelInstanceType::Faction) : nullptr;
  // Leaves _initialized unset, so a later call tries again once the realms have arrived.
  if (!factions || factions->empty()) return;
  for (const auto& faction : *factions) {
    if (faction) _factionItems.push_back(faction);
  }
  std::vector<std::pair<DateTime, std::shared_ptr<FactionInformation>>> dated;
  // Dates are taken once before sorting. LaunchOf reads the clock for an unreadable date, and
  // values that change between comparisons would break the consistent ordering std::stable_sort
  // requires.
  for (const auto& faction : _factionItems) dated.emplace_back(LaunchOf(*faction), faction);
  // Newest first; realms with the same date keep the order they came in.
  std::stable_sort(dated.begin(), dated.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  _filteredItems.clear();
  for (auto& [date, faction] : dated) _filteredItems.push_back(faction);
  // Set directly, so the suggestion does not raise OnFactionSelected.
  _selectedFactionId = SuggestFaction();
  _initialized = true;
}

void ServerListView::SetSelectedFactionId(int factionId) {
  // The id is not checked here; one that matches no realm makes GetSelectedFaction return null.
  _selectedFactionId = factionId;
  if (OnFactionSelected) OnFactionSelected();
}

void ServerListView::UpdateView() {
  if (ScrollRect) ScrollRect->ShowEntries(static_cast<int>(_filteredItems.size()));
}

int ServerListView::SuggestFaction() const {
  if (_factionItems.empty()) return 0;
  std::shared_ptr<FactionInformation> newest;
  DateTime newestDate;
  for (const auto& faction : _factionItems) {
    const DateTime date = LaunchOf(*faction);
    // Strictly later, so the first of several equally new realms wins.
    if (!newest || date > newestDate) {
      newest = faction;
      newestDate = date;
    }
  }
  // Whole days, rounded down: 7 days and 23 hours count as 7. A launch still ahead gives a
  // negative age, which is below a limit of zero or more.
  const double ageDays = std::floor((ServerNow() - newestDate).TotalDays());
  if (ageDays <= DaysToSuggestNewestFaction) return newest->FactionId;
  std::shared_ptr<FactionInformation> quietest;
  for (const auto& faction : _factionItems) {
    // Reached when even the newest realm is too old to suggest: the one with the lowest active
    // count is taken, the first on a tie.
    if (!quietest || faction->ActiveFactionCount < quietest->ActiveFactionCount) quietest = faction;
  }
  return quietest->FactionId;
}

std::shared_ptr<FactionInformation> ServerListView::GetSelectedFaction() {
  Initialize();
  // Searches the full set, so a selected realm stays selected while the search hides it.
  for (const auto& faction : _factionItems) {
    if (faction->FactionId == _selectedFactionId) return faction;
  }
  return nullptr;
}

std::shared_ptr<FactionInformation> ServerListView::GetFaction(int index) const {
  // An index outside the filtered list gives null, which the row logs.
  if (index < 0 || static_cast<std::size_t>(index) >= _filteredItems.size()) return nullptr;
  return _filteredItems[static_cast<std::size_t>(index)];
}

std::string ServerListView::GetAgeText(DateTime launchDate) const {
  if (_filteredItems.empty()) return {};
  DateTime newest = LaunchOf(*_filteredItems.front());
  DateTime oldest = newest;
  for (const auto& faction : _filteredItems) {
    const DateTime date = LaunchOf(*faction);
    newest = std::max(newest, date);
    oldest = std::min(oldest, date);
  }
  // Tested before the oldest, so a date that is both, as when the listed realms share one launch
  // date, reads as newest.
  if (launchDate == newest) return kNewest;
  if (launchDate == oldest) return kOld;
  // The position between newest (0) and oldest (1). With 100 days between them, a realm launched
  // 25 days before the newest gives 0.25 and is new; at 26 days it is average.
  const double r = (newest - launchDate).TotalSeconds() / (newest - oldest).TotalSeconds();
  return r <= 0.25 ? kNew : kAverage;
}

std::string ServerListView::CountText(int count, int FactionInformation::*field) const {
  if (_filteredItems.empty()) return {};
  // Summed in 64 bits, since several int counts together could overflow 32.
  std::int64_t sum = 0;
  for (const auto& faction : _filteredItems) sum += (*faction).*field;
  const auto average = static_cast<std::int32_t>(sum / static_cast<std::int64_t>(_filteredItems.size()));
  // Avoids a division by zero. The average drops its fraction, so counts of 1, 0 and 0 also give
  // 0; the 1 then reads as high and the zeros as low.
  if (average == 0) return count > 0 ? kHigh : kLow;
  const float x = static_cast<float>(count) / static_cast<float>(average);
  // Counts of 10, 20 and 60 average 30: 60 gives 2.0 and is high, while 20 gives about 0.67 and is
  // left to the MediumShare test.
  if (x >= 1.0f) return kHigh;
  if (x >= MediumShare) return kMedium;
  return kLow;
}

std::string ServerListView::GetPopulationText(int factionCount) const {
  return CountText(factionCount, &FactionInformation::FactionCount);
}

std::string ServerListView::GetActiveCountText(int activeFactionCount) const {
  return CountText(activeFactionCount, &FactionInformation::ActiveFactionCount);
}

void ServerListView::OnFilterModified(std::string filter) {
  _filteredItems.clear();
  for (const auto& faction : _factionItems) {
    // Matches part of the decimal id, so "1" finds 1, 10 and 21. The name test is case-sensitive.
    // An empty filter matches each id, so clearing the search lists all realms again.
    const bool byId = std::to_string(faction->FactionId).find(filter) != std::string::npos;
    const bool byName = faction->FactionName && faction->FactionName->find(filter) != std::string::npos;
    if (byId || byName) _filteredItems.push_back(faction);
  }
  // Search results are ordered by active count, highest first, unlike the launch-date order set by
  // Initialize.
  std::stable_sort(_filteredItems.begin(), _filteredItems.end(), [](const auto& a, const auto& b) {
    return a->ActiveFactionCount > b->ActiveFactionCount;
  });
  UpdateView();
}

// ---- a row ---------------------------------------------------------------------------------------

ServerListView* ServerListItemView::List() {
  // Found once by walking up from the row's parent and then kept; a failed search is not
  // remembered, so the next call looks again.
  if (!_serverListView) {
    for (engine::SceneObject* o = object().parent(); o; o = o->parent()) {
      if (auto* list = o->GetComponent<ServerListView>()) {
        _serverListView = engine::Ref<ServerListView>(list);
        break;
      }
    }
  }
  return _serverListView.get();
}

void ServerListItemView::ScrollCellIndex(int index) {
  ServerListView* list = List();
  // Replaced at each fill, because a recycled row moves from one realm to another. Select uses it,
  // and does nothing while it is null.
  _factionInformation = list ? list->GetFaction(index) : nullptr;
  if (!_factionInformation) {
    Logger::Instance().LogError("The realm list has no entry " + std::to_string(index) + " to show");
    return;
  }
  const FactionInformation& faction = *_factionInformation;
  SetText(_name, faction.FactionName.value_or(""));
  SetText(_age, list->GetAgeText(ServerListView::ParseDateTime(faction.LaunchDate.value_or(""))));
  SetText(_activity, list->GetActiveCountText(faction.ActiveFactionCount));
  SetText(_population, list->GetPopulationText(faction.FactionCount));
  const bool selected = list->SelectedFactionId() == faction.FactionId;
  // Both backgrounds are set at each fill, since a recycled row still has the state of the realm
  // it showed before.
  SetActive(_activeBg, selected);
  SetActive(_inactiveBg, !selected);
}

void ServerListItemView::Select() {
  ServerListView* list = List();
  if (!list || !_factionInformation) return;
  list->SetSelectedFactionId(_factionInformation->FactionId);
  // Refreshes the list and not just this row, because the row selected before has to lose its
  // highlight too.
  list->UpdateView();
}

}  // namespace varnhold
