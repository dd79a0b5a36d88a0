/*
 * Declares the leaderboard screen, its parts and the data passed between them. LeaderboardView
 * owns the state: the open category, two toggles and four kept boards. It turns a board into
 * LeaderboardCategory values for the category page, whose cells report a tap through a callback,
 * while each ranked row fetches its own item by index. Label and object references are filled from
 * outside, and the code tests most of them before use, so a screen with parts left out still
 * works.
 */
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "shared/meta/skill_leaderboard.h"
#include "shared/time/date_time.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class LeaderboardResponse;
class LeaderboardView;

// What opens the leaderboard on one category.
class LeaderboardViewScreenData : public IScreenData {
 public:
  LeaderboardViewScreenData() = default;
  explicit LeaderboardViewScreenData(std::string selectedCategory) : SelectedCategory(std::move(selectedCategory)) {}
  // The board key to open; empty stands for the category page.
  std::string SelectedCategory;

  bool Equals(const IScreenData& other) const override;
  std::size_t Hash() const override;
};

// A category the screen knows, in display order: its key, title (empty: the skill's display text) and icon.
struct LeaderboardCategoryIcon {
  // Has to equal the key in the board's data; a board key without an entry here is logged and left
  // off the page.
  std::string Name;
  std::string VisibleName;
  std::shared_ptr<engine::Sprite> Icon;
};

// One entry of the category page.
struct LeaderboardCategory {
  // The board key, handed back when the cell is tapped; Category below is the title to display.
  std::string Identifier;
  std::string Category;
  std::shared_ptr<engine::Sprite> Icon;
  std::string LeaderName;
  // Position of the category in LeaderboardView::Icons, by which the page is sorted.
  int Order = 0;
};

// One cell of the category page: keeps a copy of its category and passes the identifier to the
// callback on a tap.
class LeaderboardCategoryView : public engine::Component {
 public:
  engine::Ref<engine::Label> CategoryName;
  engine::Ref<engine::Image> CategoryIcon;
  engine::Ref<engine::Label> LeaderName;
  engine::Ref<engine::SceneObject> LeaderLayoutGroup;

  void Set(const LeaderboardCategory& category, std::function<void(const std::string&)> onCategorySelected);
  void Select();
  const LeaderboardCategory& Category() const { return _leaderboardCategory; }

 private:
  std::function<void(const std::string&)> _onCategorySelected;
  LeaderboardCategory _leaderboardCategory;
};

// Fills a fixed set of cells found among its children; it creates none, so their number limits how
// many categories can be seen.
class LeaderboardCategoryListView : public engine::Component {
 public:
  void Awake() override;
  void Set(const std::vector<LeaderboardCategory>& categories,
           const std::function<void(const std::string&)>& onCategorySelected);
  const std::vector<engine::Ref<LeaderboardCategoryView>>& Views() const { return _categoryViews; }

 private:
  std::vector<engine::Ref<LeaderboardCategoryView>> _categoryViews;
};

// The header above the ranked rows, not the rows themselves: names the category and its value
// column and hides the level column where it doesn't apply.
class LeaderboardRankListView : public engine::Component {
 public:
  engine::Ref<engine::Label> HeaderName;
  engine::Ref<engine::Label> ExperianceColumnName;
  engine::Ref<engine::SceneObject> LevelColumn;

  void Set(const std::string& categoryName, const std::string& experianceColumnName, bool showLevel);
};

// One ranked row of the list.
class LeaderboardRankView : public engine::Component, public engine::IScrollCell {
 public:
  engine::Ref<engine::Label> PlayerName;
  // Visible from rank 4 on; the first three ranks show one of the cups instead.
  engine::Ref<engine::Label> Rank;
  engine::Ref<engine::Label> Level;
  engine::Ref<engine::Label> Exp;
  engine::Ref<engine::SceneObject> GoldCup;
  engine::Ref<engine::SceneObject> SilverCup;
  engine::Ref<engine::SceneObject> BronzeCup;
  engine::Ref<engine::SceneObject> BackgroundOne;
  engine::Ref<engine::SceneObject> BackgroundTwo;

  void ScrollCellIndex(int index) override;
  void SetRank(int rank);
  void SelectPlayer();
  const std::shared_ptr<LeaderboardItem>& Item() const { return _leaderboardItem; }

 private:
  // The item currently shown, replaced each time the cell gets an index; null if there is no such
  // row.
  std::shared_ptr<LeaderboardItem> _leaderboardItem;
};

// The "Leaderboard" screen: the category page, and the ranked list of one category with the player's own
// rank. The four combinations of faction or global and with or without inactive players are fetched
// apart and kept for a while.
class LeaderboardView : public ScreenView {
 public:
  // The values are also the indexes into _leaderboards, so they must stay in step with
  // SlotInForce: 2 for global plus 1 for inactive players.
  enum class LeaderboardType { FactionActive = 0, FactionAll = 1, GlobalActive = 2, GlobalAll = 3 };
  struct LeaderboardWrapper {
    std::shared_ptr<varnhold::SkillLeaderboard> SkillLeaderboard;
    // When the board arrived, by server time where a network manager exists; its age decides
    // whether it is fetched again.
    DateTime LastUpdated = DateTime::MinValue;
  };

  // The member has the same name as its type, hence the namespace in front of the type.
  engine::Ref<varnhold::LeaderboardCategoryListView> LeaderboardCategoryListView;
  engine::Ref<varnhold::LeaderboardRankListView> LeaderboardRankListView;
  engine::Ref<engine::RecyclingScrollList> LeaderboardScroll;
  // Needs to be filled before a board is drawn, as its entries decide which categories appear and
  // in what order.
  std::vector<LeaderboardCategoryIcon> Icons;
  engine::Ref<engine::SceneObject> Categories;
  engine::Ref<engine::SceneObject> CategoriesContent;
  engine::Ref<engine::SceneObject> Leaderboard;
  engine::Ref<engine::Label> Header;
  engine::Ref<engine::Label> YourRank;
  engine::Ref<engine::SceneObject> NoEntries;

  // The categories the game knows, in display order, with their titles.
  static std::vector<LeaderboardCategoryIcon> DefaultIcons();

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void OnToggleGlobalLeaderboard(bool on);
  void OnToggleInactivePlayers(bool on);
  void OnCategorySelected(const std::string& key);
  std::shared_ptr<LeaderboardItem> GetValue(int index) const;
  std::string ExperienceColumnName() const;
  bool ShowLevel() const;
  static LeaderboardType ToLeaderboardType(bool global, bool allowInactive);

  void ShowCategories();
  void ShowCategory(const std::string& key);
  void UpdateLeaderboard();
  // Safe to call with a null response, which counts as an empty board.
  void OnLeaderboardReceived(const std::shared_ptr<LeaderboardResponse>& response);
  void RefreshLeaderboard();

  bool GlobalLeaderboard() const { return _globalLeaderboard; }
  const std::string& OpenCategory() const { return _category; }
  const LeaderboardWrapper& Slot(LeaderboardType type) const { return _leaderboards[static_cast<int>(type)]; }

 private:
  // Index of the board the toggles ask for: both on gives 2 + 1 = 3, both off gives 0.
  int SlotInForce() const { return 2 * (_globalLeaderboard ? 1 : 0) + (_includeInactive ? 1 : 0); }
  std::string TitleOf(const std::string& key, const LeaderboardCategoryIcon* icon) const;
  const LeaderboardCategoryIcon* IconOf(const std::string& key) const;

  // Key of the ranked list on show; empty while the category page is up.
  std::string _category;
  bool _globalLeaderboard = false;
  bool _includeInactive = false;
  std::array<LeaderboardWrapper, 4> _leaderboards{};
};

}  // namespace varnhold
