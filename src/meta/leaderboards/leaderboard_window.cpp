/*
 * Builds the leaderboard screen in code and wires its controls to LeaderboardView. Build creates
 * the canvas inactive, adds the view, the category cells, the ranked list and the toggles, stores
 * references to them in the view and switches the canvas on at the end. Taps reach the views
 * through callbacks holding testable references. The returned struct gives the caller plain
 * pointers to objects that the scene owns.
 */
#include "meta/leaderboards/leaderboard_window.h"

#include <string>

#include "hud/actions/screen_actions.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/screen_lookup.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// Makes one row for the recycling list. It carries no data yet; LeaderboardRankView fills it when
// the list assigns an index.
engine::SceneObject& RankRow(engine::Transform* parent) {
  // As large as its backgrounds, so that a tap anywhere on the row selects its player.
  engine::SceneObject& row = B::Rect(parent->object(), "LeaderboardRank", {0, 0}, {1200, 70});
  auto& view = row.AddComponent<LeaderboardRankView>();
  view.BackgroundOne = engine::Ref<engine::SceneObject>(&B::Image(row, "BackgroundOne", {0, 0}, {1200, 70}).object());
  view.BackgroundTwo = engine::Ref<engine::SceneObject>(&B::Image(row, "BackgroundTwo", {0, 0}, {1200, 70}).object());
  // The three cups and the rank number share one spot at x = -550, because SetRank shows just one
  // of them at a time.
  view.GoldCup = engine::Ref<engine::SceneObject>(&B::Image(row, "GoldCup", {-550, 0}, {60, 60}).object());
  view.SilverCup = engine::Ref<engine::SceneObject>(&B::Image(row, "SilverCup", {-550, 0}, {60, 60}).object());
  view.BronzeCup = engine::Ref<engine::SceneObject>(&B::Image(row, "BronzeCup", {-550, 0}, {60, 60}).object());
  view.Rank = engine::Ref<engine::Label>(&B::Label(row, "Rank", {-550, 0}, {80, 60}));
  // Rich text, as the row puts colour tags around the faction name on the global board.
  view.PlayerName = engine::Ref<engine::Label>(&B::Label(row, "PlayerName", {-200, 0}, {600, 60}, "", engine::TextKind::Rich));
  view.Level = engine::Ref<engine::Label>(&B::Label(row, "Level", {250, 0}, {150, 60}));
  view.Exp = engine::Ref<engine::Label>(&B::Label(row, "Exp", {480, 0}, {250, 60}));
  engine::Button& select = row.AddComponent<engine::Button>();
  // The handler tests this reference, so a tap after the row is gone does nothing.
  engine::Ref<LeaderboardRankView> ref(&view);
  select.onClick += [ref] {
    if (ref) ref->SelectPlayer();
  };
  return row;
}

}  // namespace

LeaderboardWindow LeaderboardWindow::Build(engine::Scene& scene) {
  LeaderboardWindow built;
  engine::Canvas& canvas = B::Canvas(scene, "LeaderboardCanvas", 20);
  // Kept inactive until the tree is complete, so the components don't start with half their
  // references missing.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "LeaderboardView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<LeaderboardView>();
  built.view = &view;
  // Without these entries RefreshLeaderboard would find no icon for a category and leave the page
  // empty.
  view.Icons = LeaderboardView::DefaultIcons();
  engine::SceneObject& content = B::Stretched(root, "Content");
  view.Header = engine::Ref<engine::Label>(&B::Label(content, "Header", {0, 480}, {800, 80}, "Leaderboard", engine::TextKind::Rich));
  view.NoEntries = engine::Ref<engine::SceneObject>(&B::Label(content, "NoEntries", {0, 0}, {800, 80}, "No entries").object());
  // Hidden until a reply turns out to hold no entries.
  view.NoEntries->SetActive(false);

  engine::SceneObject& categories = B::Rect(content, "Categories", {0, -40}, {1800, 900});
  engine::SceneObject& categoriesContent = B::Stretched(categories, "CategoriesContent");
  auto& list = categoriesContent.AddComponent<LeaderboardCategoryListView>();
  for (int i = 0; i < kCategoryViews; ++i) {
    const float x = -675 + 450.f * static_cast<float>(i % 4);
    const float y = 380 - 110.f * static_cast<float>(i / 4);
    // A panel: its picture takes the tap anywhere on the cell.
    engine::SceneObject& o = B::Panel(categoriesContent, "Category" + std::to_string(i), {x, y}, {430, 100});
    auto& category = o.AddComponent<LeaderboardCategoryView>();
    category.CategoryIcon = engine::Ref<engine::Image>(&B::Image(o, "Icon", {-170, 0}, {80, 80}));
    category.CategoryName = engine::Ref<engine::Label>(&B::Label(o, "Name", {40, 20}, {330, 45}, "", engine::TextKind::Rich));
    engine::SceneObject& leader = B::Rect(o, "Leader", {40, -25}, {330, 45});
    category.LeaderLayoutGroup = engine::Ref<engine::SceneObject>(&leader);
    category.LeaderName = engine::Ref<engine::Label>(&B::Label(leader, "LeaderName", {0, 0}, {330, 45}, "", engine::TextKind::Rich));
    engine::Button& press = o.AddComponent<engine::Button>();
    engine::Ref<LeaderboardCategoryView> ref(&category);
    // The cell passes its own identifier on, so the button needs no knowledge of the category it
    // currently shows.
    press.onClick += [ref] {
      if (ref) ref->Select();
    };
    // Pushed in cell order, so the index of a button is also the index of its cell.
    built.categoryButtons.push_back(&press);
  }
  view.Categories = engine::Ref<engine::SceneObject>(&categories);
  view.CategoriesContent = engine::Ref<engine::SceneObject>(&categoriesContent);
  view.LeaderboardCategoryListView = engine::Ref<LeaderboardCategoryListView>(&list);

  engine::SceneObject& board = B::Rect(content, "Leaderboard", {0, -40}, {1300, 900});
  // The header columns use the same x positions as the rows, -200, 250 and 480; moving one here
  // means moving it in RankRow too.
  engine::SceneObject& header = B::Rect(board, "Header", {0, 400}, {1200, 70});
  auto& rankHeader = header.AddComponent<LeaderboardRankListView>();
  rankHeader.HeaderName = engine::Ref<engine::Label>(&B::Label(header, "HeaderName", {-200, 0}, {600, 60}, "", engine::TextKind::Rich));
  rankHeader.LevelColumn = engine::Ref<engine::SceneObject>(&B::Label(header, "LevelColumn", {250, 0}, {150, 60}, "Level").object());
  rankHeader.ExperianceColumnName = engine::Ref<engine::Label>(&B::Label(header, "ValueColumn", {480, 0}, {250, 60}));
  view.LeaderboardRankListView = engine::Ref<LeaderboardRankListView>(&rankHeader);
  view.YourRank = engine::Ref<engine::Label>(&B::Label(board, "YourRank", {450, -420}, {300, 60}));
  // The 70 given to the list equals the height of a row from RankRow, and the two should change
  // together.
  view.LeaderboardScroll = engine::Ref<engine::RecyclingScrollList>(
      &B::RecyclingList(board, {0, -20}, {1200, 760}, 70, [](engine::Transform* parent) -> engine::SceneObject& {
        return RankRow(parent);
      }));
  view.Leaderboard = engine::Ref<engine::SceneObject>(&board);
  // The screen starts on the category page; ShowCategory turns this part on.
  board.SetActive(false);

  engine::Ref<LeaderboardView> ref(&view);
  // Panels, so that a tap on a toggle lands on it.
  engine::SceneObject& globalObject = B::Panel(content, "GlobalToggle", {-700, 480}, {250, 70});
  B::Label(globalObject, "Label", {0, 0}, {250, 70}, "Global");
  built.global = &globalObject.AddComponent<engine::Toggle>();
  // The toggle reports its new state, and the view then picks the matching board or fetches it.
  built.global->onValueChanged += [ref](bool on) {
    if (ref) ref->OnToggleGlobalLeaderboard(on);
  };
  engine::SceneObject& inactiveObject = B::Panel(content, "InactiveToggle", {-420, 480}, {250, 70});
  B::Label(inactiveObject, "Label", {0, 0}, {250, 70}, "Inactive");
  built.inactive = &inactiveObject.AddComponent<engine::Toggle>();
  built.inactive->onValueChanged += [ref](bool on) {
    if (ref) ref->OnToggleInactivePlayers(on);
  };
  CloseScreens::AddButton(content);
  // Last step on purpose: all references and handlers above are in place by now.
  canvas.object().SetActive(true);
  return built;
}

LeaderboardView* LeaderboardWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<LeaderboardView>(engine, ScreenKeys::Leaderboard);
}

}  // namespace varnhold
