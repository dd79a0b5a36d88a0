// The running client's news feed and leaderboard against the sandbox servers: the start-up loads the
// feed, the HUD's news badge follows the read marks, and the leaderboard screen ranks the sandbox's
// characters with the player's own rank.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/loading_game.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "meta/leaderboards/leaderboard_window.h"
#include "meta/news/news_manager.h"
#include "meta/news/news_window.h"
#include "sample_pack_client.h"
#include "support/test_pictures.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kMetaFeaturesDevice = "device-meta-features";

// The day is put after a fixed 0, so it must stay between 1 and 9: day 2 gives
// "2026-02-02T12:00:00". Thumbnail and image name the same picture, which is why two posts come to
// two picture requests in the news test.
SandboxNewsPost Post(std::int32_t id, int day) {
  SandboxNewsPost post;
  post.Id = id;
  post.Title = "Post " + std::to_string(id);
  post.Date = "2026-02-0" + std::to_string(day) + "T12:00:00";
  post.Modified = post.Date;
  post.Excerpt = "Teaser";
  post.Content = "Content";
  post.Thumbnail = "{base}news/images/thumb" + std::to_string(id) + ".png";
  post.Image = post.Thumbnail;
  return post;
}

class MetaFeatures : public ::testing::Test {
 protected:
  MetaFeatures() : e(Options(device)) {}
  static engine::EngineOptions Options(const vhtest::TempFolder& folder) {
    auto o = SamplePackClient::EngineOptions();
    o.persistentDataPath = folder.Path();
    return o;
  }
  void SetUp() override {
    AddPlayer(kMetaFeaturesDevice, "Wren", 4000);
    AddPlayer("device-rival", "Rook", 9000);
    auto& news = servers.Accounts()->News();
    // The id doubles as the day, so post 2 is the newer one and is expected in the first row.
    for (int id : {1, 2}) {
      news.AddPicture("thumb" + std::to_string(id) + ".png", vhtest::TinyPng(16, 9));
      news.AddPost(Post(id, id));
    }
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
    // The accounts, the posts and the preference are in place before the client is prepared. A
    // null result means that the sample data could not be found, and the test is skipped.
    options = SamplePackClient::Prepare(e, servers, kMetaFeaturesDevice, view);
    if (!options) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  }
  void TearDown() override { SamplePackClient::TearDown(); }
  // A character of the realm's default faction, its character data saying so.
  void AddPlayer(const std::string& device, const std::string& name, std::int64_t xp) {
    // Works on a copy of the account, so the body and the experience count only after the Update
    // at the end.
    auto account = servers.Accounts().AddAccountWithCharacter(AuthType::Device, device, name);
    CharacterData character;
    character.PlayerGuid = account.PlayerGuid;
    character.Name = name;
    character.FactionId = account.FactionId;
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    account.Experience = xp;
    servers.Accounts()->Accounts().Update(account);
  }
  bool Run(const std::function<bool()>& pred, double seconds = 30) { return vhtest::RunFramesUntil(e, pred, seconds); }
  std::string Seen() { return SamplePackClient::Seen(e, *view); }

  void EnterWorld() {
    ClientScenes::Start(e);
    // Polled once a frame: the login is pressed from inside the wait, when both the panel and its
    // console line are there.
    ASSERT_TRUE(Run([&] {
      auto* game = ConsoleView::FindLoadingGame(e);
      if (game && game->_loginMenuView && game->_loginMenuView->Shown() && Has(view->Lines, "screen: login menu"))
        game->Login();
      return Has(view->Lines, "map: entered");
    })) << Seen();
  }

  // Declared before the engine because members are built in this order and the constructor's
  // Options(device) reads the folder's path. In reverse order the engine is gone before its data
  // folder.
  vhtest::TempFolder device;
  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
  std::shared_ptr<ClientOptions> options;
};

TEST_F(MetaFeatures, TheStartUpLoadsTheNewsAndReadingEveryPostClearsTheBadge) {
  EnterWorld();
  auto* news = NewsManager::Instance();
  ASSERT_TRUE(news);
  EXPECT_TRUE(news->Loaded());
  EXPECT_EQ(news->GetNewsItems().size(), 2u);
  auto* badge = HudServices::Service<INewsManager>();
  // The HUD's service is the very manager that loaded the feed, so the badge reads the same read
  // marks that the news screens change.
  ASSERT_EQ(badge, news);
  EXPECT_TRUE(badge->AnyNewsUnread());

  MenuManager::Instance()->ShowScreen(ScreenKeys::NewsWindow);
  NewsScreenView* screen = nullptr;
  // The screen may not exist yet on the first frames, so the predicate looks for it anew each time
  // and keeps the one it found for the checks below.
  ASSERT_TRUE(Run([&] { return (screen = NewsWindow::Find(e)) && screen->IsShown(); })) << Seen();
  ASSERT_EQ(screen->Items().size(), 2u);
  auto* row = screen->Rows()[0].get();
  ASSERT_TRUE(row->object().activeSelf());
  EXPECT_EQ(row->Shown()->Id, 2);
  // The picture is fetched from the server, so the sprite appears some frames after the row does.
  ASSERT_TRUE(Run([&] { return row->_featureImage->sprite != nullptr; })) << Seen();

  // The newer post, then the older one through the popup's next button.
  auto* readMore = row->object().GetComponentInChildren<engine::Button>(true);
  ASSERT_TRUE(readMore);
  readMore->onClick.Invoke();
  e.Frame();
  // Opening post 2 marks that one alone; post 1 is still unread and keeps the badge on.
  EXPECT_TRUE(badge->AnyNewsUnread());
  auto* popup = PopupManager::Instance()->GetPopup<NewsItemPopupView>();
  ASSERT_TRUE(popup && popup->object().activeSelf());
  popup->OnNextNewsItemButtonPressed();
  EXPECT_EQ(popup->Shown()->Id, 1);
  // The badge clears within the button call itself, while the row's sprite below is checked only
  // after two more frames.
  EXPECT_FALSE(badge->AnyNewsUnread());
  e.Frame();
  e.Frame();
  EXPECT_EQ(screen->Rows()[1]->_buttonImage->sprite, screen->Rows()[1]->_readButtonSprite);
  // Two one-digit ids and the character between them make three; the order of the ids is left
  // open.
  EXPECT_EQ(e.prefs().GetString(NewsManager::ReadIdsPrefName).size(), 3u);  // "2_1" or "1_2"
  // Each picture once.
  EXPECT_EQ(servers.Accounts()->News().Count(SandboxNewsRequest::Picture), 2);
}

TEST_F(MetaFeatures, TheLeaderboardRanksTheSandboxsCharactersWithThePlayersRank) {
  EnterWorld();
  MenuManager::Instance()->ShowScreen(ScreenKeys::Leaderboard);
  LeaderboardView* board = nullptr;
  // Waits for the board's data as well as for the window, since a board without its
  // SkillLeaderboard has nothing to rank yet.
  ASSERT_TRUE(Run([&] {
    board = LeaderboardWindow::Find(e);
    return board && board->Slot(LeaderboardView::LeaderboardType::FactionActive).SkillLeaderboard;
  })) << Seen();
  board->ShowCategory("CombatXp");
  EXPECT_EQ(board->OpenCategory(), "CombatXp");
  ASSERT_TRUE(board->LeaderboardScroll);
  std::vector<std::string> names;
  for (const auto& r : board->LeaderboardScroll->VisibleRows()) {
    // A visible entry may be something other than a rank row, or be switched off; neither counts
    // as a listed name.
    if (auto* rank = r.object->GetComponent<LeaderboardRankView>(); rank && r.object->activeSelf()) {
      names.push_back(rank->PlayerName->text);
    }
  }
  EXPECT_TRUE(Has(names, "Wren")) << ::testing::PrintToString(names);
  EXPECT_TRUE(Has(names, "Rook")) << ::testing::PrintToString(names);
  // Rook's 9000 experience stands above Wren's 4000, so the player comes second.
  EXPECT_EQ(board->YourRank->text, "2");
}

}  // namespace
}  // namespace varnhold
