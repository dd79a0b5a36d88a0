/*
 * Fetches leaderboards from the server, keeps one per combination of the two toggles, and draws
 * either the category page or the ranked rows of one category. Show picks the page and then calls
 * UpdateLeaderboard, which redraws from the kept board or requests a new one;
 * OnLeaderboardReceived sorts and stores the reply and RefreshLeaderboard draws it. Rows pull
 * their data: each gets an index, finds the LeaderboardView above it and calls GetValue. Page,
 * header and rows therefore all depend on _category and on the slot the toggles select.
 */
#include "meta/leaderboards/leaderboard_view.h"

#include <algorithm>
#include <functional>

#include "core/audio/sound_manager.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "net/network_manager.h"
#include "shared/account/account_bodies.h"
#include "shared/combat/experience.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

namespace {

struct LocalIdentity {
  std::int32_t FactionId = 0;
  Guid PlayerGuid;
};

// Without a local player the result is faction 0 and a default Guid, and callers use it as it is.
LocalIdentity LocalPlayerIdentity() {
  auto* players = IPlayerManager::Instance();
  auto* player = players ? dynamic_cast<PlayerEntity*>(players->LocalPlayerEntity()) : nullptr;
  if (!player) return {};
  LocalIdentity identity;
  identity.PlayerGuid = player->PlayerGuid;
  // The character data decides the faction when it is there; HomeFaction is just the fallback.
  if (auto data = player->CharacterData()) {
    identity.FactionId = data->FactionId;
  } else if (player->HomeFaction) {
    identity.FactionId = player->HomeFaction->FactionId;
  }
  return identity;
}

// Stamps the kept boards and judges their age, so both sides of that comparison use one clock.
// Without a network manager it falls back to the device's UTC time.
DateTime ServerNow() {
  auto* network = NetworkManager::Instance();
  return network ? network->ServerUtcNow() : DateTime::UtcNow();
}

void PlaySound(const char* name) {
  if (auto* sounds = SoundManager::Instance()) sounds->PlayEventSound(name, nullptr, true);
}

std::string FactionNameOf(std::int32_t factionId) {
  auto* network = NetworkManager::Instance();
  const FactionList* realms = network && network->Factions ? network->Factions->Find(ChannelInstanceType::Faction) : nullptr;
  if (!realms) return "Unknown";
  for (const auto& realm : *realms) {
    if (realm && realm->FactionId == factionId) {
      // The first realm with the id settles the answer, even if its name is missing or empty.
      return realm->FactionName && !realm->FactionName->empty() ? *realm->FactionName : "Unknown";
    }
  }
  return "Unknown";
}

}  // namespace

// ---- screen data ------------------------------------------------------------------------------------------

bool LeaderboardViewScreenData::Equals(const IScreenData& other) const {
  // Equality looks at the category alone, the same field Hash uses, so equal screen data have
  // equal hashes.
  const auto* data = dynamic_cast<const LeaderboardViewScreenData*>(&other);
  return data && data->SelectedCategory == SelectedCategory;
}

// The category page (no category) hashes as 0, like a screen data without a text.
std::size_t LeaderboardViewScreenData::Hash() const {
  return SelectedCategory.empty() ? 0 : std::hash<std::string>()(SelectedCategory);
}

// ---- category page ------------------------------------------------------------------------------------------

void LeaderboardCategoryView::Set(const LeaderboardCategory& category,
                                  std::function<void(const std::string&)> onCategorySelected) {
  // A copy is kept because Select needs the identifier later, when the caller's list is gone.
  _leaderboardCategory = category;
  _onCategorySelected = std::move(onCategorySelected);
  if (CategoryIcon) CategoryIcon->sprite = category.Icon;
  // Titles and names come from the service: shown as written.
  if (CategoryName) CategoryName->SetText(engine::EscapeRichText(category.Category));
  if (LeaderName) LeaderName->SetText(engine::EscapeRichText(category.LeaderName));
}

void LeaderboardCategoryView::Select() {
  if (_onCategorySelected) _onCategorySelected(_leaderboardCategory.Identifier);
}

void LeaderboardCategoryListView::Awake() {
  // The cells are collected once, here. Set can fill no more than were found, so a call before
  // Awake shows nothing.
  for (auto* view : object().GetComponentsInChildren<LeaderboardCategoryView>(false)) _categoryViews.emplace_back(view);
  for (auto& view : _categoryViews) view->object().SetActive(false);
}

void LeaderboardCategoryListView::Set(const std::vector<LeaderboardCategory>& categories,
                                      const std::function<void(const std::string&)>& onCategorySelected) {
  // Walks the cells, not the categories: surplus cells are hidden and surplus categories are
  // dropped. With 32 cells and 30 categories, cells 30 and 31 go dark.
  for (std::size_t i = 0; i < _categoryViews.size(); ++i) {
    if (!_categoryViews[i]) continue;
    if (i < categories.size()) {
      _categoryViews[i]->Set(categories[i], onCategorySelected);
      _categoryViews[i]->object().SetActive(true);
    } else {
      _categoryViews[i]->object().SetActive(false);
    }
  }
}

void LeaderboardRankListView::Set(const std::string& categoryName, const std::string& experianceColumnName,
                                  bool showLevel) {
  // The category name may come from the service and is escaped; the column name is one of the
  // fixed words of ExperienceColumnName and needs no escaping.
  if (HeaderName) HeaderName->SetText(engine::EscapeRichText(categoryName));
  if (ExperianceColumnName) ExperianceColumnName->SetText(experianceColumnName);
  if (LevelColumn) LevelColumn->SetActive(showLevel);
}

// ---- ranked rows ----------------------------------------------------------------------------------------------

void LeaderboardRankView::ScrollCellIndex(int index) {
  LeaderboardView* view = nullptr;
  // The search starts at the parent and climbs until some ancestor carries a LeaderboardView, so a
  // row must sit below the screen in the scene tree.
  for (engine::SceneObject* o = object().parent(); o && !view; o = o->parent()) view = o->GetComponent<LeaderboardView>();
  // Assigned even when there is no item, so that a recycled row does not keep the player it showed
  // before and SelectPlayer has nothing to act on.
  _leaderboardItem = view ? view->GetValue(index) : nullptr;
  if (!_leaderboardItem) return;
  const LeaderboardItem& item = *_leaderboardItem;
  const bool ownFaction = LocalPlayerIdentity().FactionId == item.FactionId;
  if (Level) {
    if (view->ShowLevel()) {
      // For a skill category Value holds experience, and the level is worked out from it here
      // instead of being read from the item.
      Level->SetText(std::to_string(ExponentialExperienceStrategy().ToLevel(item.Value)));
      Level->object().SetActive(true);
    } else {
      Level->object().SetActive(false);
    }
  }
  if (Exp) Exp->SetText(DotNetFormat("{0:n0}", item.Value));
  if (PlayerName) {
    // The name is escaped before the colour tags are put around the faction. Escaping the finished
    // text would show the tags as characters.
    std::string name = engine::EscapeRichText(item.Name.value_or(""));
    // On the global board each name is preceded by its faction in brackets, green for the local
    // player's faction and yellow for others. A faction that isn't found reads "[Unknown]".
    if (view->GlobalLeaderboard()) {
      name = "<color=" + std::string(ownFaction ? "green" : "yellow") + ">[" +
             engine::EscapeRichText(FactionNameOf(item.FactionId)) + "]</color> " + name;
    }
    PlayerName->SetText(name);
  }
  // Rows count from 0 and ranks from 1: index 0 is rank 1 with the gold cup, index 3 is rank 4
  // with a number.
  SetRank(index + 1);
  if (BackgroundOne) BackgroundOne->SetActive(index % 2 == 0);
  if (BackgroundTwo) BackgroundTwo->SetActive(index % 2 != 0);
}

// Every marker is set on each call, because a recycled row may still show the cup of its former
// rank.
void LeaderboardRankView::SetRank(int rank) {
  if (GoldCup) GoldCup->SetActive(rank == 1);
  if (SilverCup) SilverCup->SetActive(rank == 2);
  if (BronzeCup) BronzeCup->SetActive(rank == 3);
  if (Rank) {
    Rank->object().SetActive(rank > 3);
    Rank->SetText(std::to_string(rank));
  }
}

void LeaderboardRankView::SelectPlayer() {
  if (!_leaderboardItem) return;
  // Guid identifies a guild or a player depending on the row's type, so a guild row asks for guild
  // information, together with its faction, and other rows ask PlayerManager.
  if (_leaderboardItem->Type == LeaderboardItem::LeaderboardItemType::Guild) {
    auto packet = std::make_shared<ClientGuildInfoPacket>();
    packet->GuildGuid = _leaderboardItem->Guid;
    packet->FactionId = _leaderboardItem->FactionId;
    if (auto* network = NetworkManager::Instance()) network->SendPacket(packet);
    return;
  }
  if (auto* players = PlayerManager::Instance()) players->GetPlayerInformation(_leaderboardItem->Guid);
}

// ---- the screen -------------------------------------------------------------------------------------------------

std::vector<LeaderboardCategoryIcon> LeaderboardView::DefaultIcons() {
  std::vector<LeaderboardCategoryIcon> icons;
  const auto add = [&icons](std::string name, std::string title) {
    icons.push_back({name, std::move(title), std::make_shared<engine::Sprite>("Leaderboard" + name, engine::Vector2{64, 64})});
  };
  add("TotalSkills", "Total Skills");
  add("CombatLevel", "Combat Level");
  add("CombatXp", "Combat Experience");
  add("PlayerTotalEp", "Player Eldrith Points");
  add("GuildTotalEp", "Guild Eldrith Points");
  for (const auto& member : EnumTraits<SkillType>::Members()) {
    // Skills get an empty title on purpose: TitleOf then takes the skill's description. None is
    // left out as it is no real category.
    if (member.Value != SkillType::None) add(std::string(member.Name), "");
  }
  return icons;
}

LeaderboardView::LeaderboardType LeaderboardView::ToLeaderboardType(bool global, bool allowInactive) {
  // Global weighs 2 and inactive 1, matching the enum values: global without inactive players
  // gives 2, GlobalActive.
  return static_cast<LeaderboardType>(2 * (global ? 1 : 0) + (allowInactive ? 1 : 0));
}

void LeaderboardView::Show(std::shared_ptr<IScreenData> screenData) {
  ScreenView::Show(screenData);
  auto data = std::dynamic_pointer_cast<LeaderboardViewScreenData>(screenData);
  // Null data, data of another type and an empty category all lead to the category page.
  if (data && !data->SelectedCategory.empty()) {
    ShowCategory(data->SelectedCategory);
  } else {
    ShowCategories();
  }
  // Runs after the page is chosen, so a kept board can be shown at once while a stale one is being
  // replaced.
  UpdateLeaderboard();
}

void LeaderboardView::OnToggleGlobalLeaderboard(bool on) {
  // The flag has to change before UpdateLeaderboard, which picks its slot and its request from it.
  _globalLeaderboard = on;
  PlaySound(on ? "ui_generic_click" : "ui_generic_back");
  UpdateLeaderboard();
}

void LeaderboardView::OnToggleInactivePlayers(bool on) {
  _includeInactive = on;
  PlaySound(on ? "ui_generic_click" : "ui_generic_back");
  UpdateLeaderboard();
}

void LeaderboardView::OnCategorySelected(const std::string& key) {
  if (auto* menus = MenuManager::Instance()) {
    // The choice travels as screen data through the menu instead of calling ShowCategory directly;
    // Show reads the key from there.
    menus->ShowScreen(ScreenKeys::Leaderboard, std::make_shared<LeaderboardViewScreenData>(key));
  }
}

// Gives the row at a zero-based index of the open category, or null when the board, the category
// or the row is missing. Rows rely on that null to stop drawing.
std::shared_ptr<LeaderboardItem> LeaderboardView::GetValue(int index) const {
  const auto& board = _leaderboards[SlotInForce()].SkillLeaderboard;
  if (!board || index < 0) return nullptr;
  auto it = board->Data.find(_category);
  if (it == board->Data.end() || !it->second) return nullptr;
  const auto& rows = *it->second;
  return static_cast<std::size_t>(index) < rows.size() ? rows[index] : nullptr;
}

std::string LeaderboardView::ExperienceColumnName() const {
  // The keys named here hold totals or levels; the remaining ones, CombatXp and the skills, hold
  // experience.
  if (_category == "TotalSkills" || _category == "GuildTotalEp" || _category == "PlayerTotalEp") return "Total";
  if (_category == "CombatLevel") return "Level";
  return "Experience";
}

bool LeaderboardView::ShowLevel() const {
  // A level column makes sense where Value is the experience of one skill, so the five keys that
  // are no skills are excluded.
  return _category != "TotalSkills" && _category != "GuildTotalEp" && _category != "PlayerTotalEp" &&
         _category != "CombatLevel" && _category != "CombatXp";
}

void LeaderboardView::ShowCategories() {
  // Clearing the key also keeps RefreshLeaderboard from reopening the ranked list when a board
  // arrives.
  _category.clear();
  if (Header) Header->SetText("Leaderboard");
  if (Categories) Categories->SetActive(true);
  if (Leaderboard) Leaderboard->SetActive(false);
}

void LeaderboardView::UpdateLeaderboard() {
  const LeaderboardWrapper& slot = _leaderboards[SlotInForce()];
  const DateTime now = ServerNow();
  // A kept board is reused for at most a day, and within that day while the day number is
  // unchanged or the clock is in the first two minutes of an hour. Fetched on the 5th at 10:00, it
  // still serves on the 5th at 23:00; on the 6th at 09:30 it is fetched again. The one-day limit
  // also rules out the same day number in another month.
  if (slot.SkillLeaderboard && slot.LastUpdated.AddDays(1) >= now &&
      (slot.LastUpdated.Day() == now.Day() || now.Minute() <= 1)) {
    RefreshLeaderboard();
    return;
  }
  auto* network = NetworkManager::Instance();
  if (!network) return;
  const LocalIdentity identity = LocalPlayerIdentity();
  // The reply may arrive after the screen is gone, so the callback holds a reference it can test
  // instead of a bare this.
  engine::Ref<LeaderboardView> self(this);
  network->GetLeaderboard(identity.FactionId, identity.PlayerGuid, _globalLeaderboard, _includeInactive,
                          [self](std::shared_ptr<LeaderboardResponse> response) {
                            if (self) self->OnLeaderboardReceived(response);
                          });
}

void LeaderboardView::OnLeaderboardReceived(const std::shared_ptr<LeaderboardResponse>& response) {
  const auto board = response ? response->SkillLeaderboard : nullptr;
  // A missing or empty reply leaves the kept boards untouched and just raises the "No entries"
  // text.
  if (!board || board->Data.empty()) {
    if (NoEntries) NoEntries->SetActive(true);
    return;
  }
  // The slot follows the flags of the board itself, not the toggles, which the player may have
  // switched while the request was under way.
  const int slot = 2 * (board->Global ? 1 : 0) + (board->IncludeInactive ? 1 : 0);
  _leaderboards[slot] = {board, ServerNow()};
  for (auto& [key, rows] : board->Data) {
    if (!rows) continue;
    // Sorts in place, so the board stored above is sorted too. RefreshLeaderboard takes the first
    // row as the leader and GetValue counts from it. Null rows go to the end, which keeps the
    // comparison consistent.
    std::stable_sort(rows->begin(), rows->end(), [](const auto& a, const auto& b) {
      if (!a || !b) return a != nullptr && b == nullptr;
      return a->CompareTo(b.get()) < 0;
    });
  }
  if (NoEntries) NoEntries->SetActive(false);
  // A board for a combination no longer selected is kept for later but not drawn.
  if (slot == SlotInForce()) RefreshLeaderboard();
}

// The pointer leads into Icons and holds as long as that vector isn't changed; RefreshLeaderboard
// also derives the position from it.
const LeaderboardCategoryIcon* LeaderboardView::IconOf(const std::string& key) const {
  for (const auto& icon : Icons) {
    if (icon.Name == key) return &icon;
  }
  return nullptr;
}

std::string LeaderboardView::TitleOf(const std::string& key, const LeaderboardCategoryIcon* icon) const {
  // A title of its own wins, as with "GuildTotalEp", which reads "Guild Eldrith Points"; next
  // comes the skill's description.
  if (icon && !icon->VisibleName.empty()) return icon->VisibleName;
  for (const auto& member : EnumTraits<SkillType>::Members()) {
    if (key == member.Name) return Attributes::GetDescription(member.Value);
  }
  // A key that names no skill and has no title: the key itself stands as the title.
  Logger::Instance().LogError("No title for leaderboard key: '" + key + "'", false);
  return key;
}

void LeaderboardView::RefreshLeaderboard() {
  const auto& board = _leaderboards[SlotInForce()].SkillLeaderboard;
  if (!board) return;
  std::vector<LeaderboardCategory> categories;
  for (const auto& [key, rows] : board->Data) {
    // A category without a first row has no leader to name and is left off the page.
    if (!rows || rows->empty() || !rows->front()) continue;
    const LeaderboardCategoryIcon* icon = IconOf(key);
    if (!icon) {
      Logger::Instance().LogError("Couldn't find icon key: '" + key + "'", false);
      continue;
    }
    // The last value is the position in Icons: with the default icons "CombatLevel" is the second
    // entry and gets order 1.
    categories.push_back({key, TitleOf(key, icon), icon->Icon, rows->front()->Name.value_or(""),
                          static_cast<int>(icon - Icons.data())});
  }
  std::stable_sort(categories.begin(), categories.end(),
                   [](const auto& a, const auto& b) { return a.Order < b.Order; });
  engine::Ref<LeaderboardView> self(this);
  if (LeaderboardCategoryListView) {
    LeaderboardCategoryListView->Set(categories, [self](const std::string& key) {
      if (self) self->OnCategorySelected(key);
    });
  }
  // The list behind an open category has changed as well, so its count, rows and own rank are
  // drawn again.
  if (!_category.empty()) ShowCategory(_category);
}

void LeaderboardView::ShowCategory(const std::string& key) {
  const auto& board = _leaderboards[SlotInForce()].SkillLeaderboard;
  if (!board) return;
  // Must be set before the calls below: ExperienceColumnName, ShowLevel and the rows' GetValue all
  // read it.
  _category = key;
  const std::string title = TitleOf(key, IconOf(key));
  if (Header) Header->SetText(engine::EscapeRichText(title));
  if (LeaderboardRankListView) LeaderboardRankListView->Set(title, ExperienceColumnName(), ShowLevel());
  auto it = board->Data.find(key);
  const int count = it != board->Data.end() && it->second ? static_cast<int>(it->second->size()) : 0;
  if (Leaderboard) Leaderboard->SetActive(true);
  if (LeaderboardScroll) {
    // The count comes first, so that the refill works with the size of this category and not the
    // last one.
    LeaderboardScroll->SetTotalCount(count);
    LeaderboardScroll->RefillCells();
  }
  // The rank found counts from 0, so 0 is shown as "1"; no rank at all reads "Unknown".
  const auto rank = board->RankIn(key);
  if (YourRank) YourRank->SetText(rank ? std::to_string(*rank + 1) : "Unknown");
  if (Categories) Categories->SetActive(false);
}

}  // namespace varnhold
