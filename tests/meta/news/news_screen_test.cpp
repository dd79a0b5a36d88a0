/*
 * Drives the news window and its post popup in a scene on the test engine, with posts and pictures
 * served by the fixture's feed. Tests fill the feed, load it, show the view, then press buttons
 * and run frames. Results are read off the rows, the popup's widgets and the fixture's event
 * counter. Posts have to be in the feed before Load, and the checks on event counts come after a
 * further frame.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sprite.h"
#include "meta/news/news_window.h"
#include "news_fixture.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

using vhtest::Post;

class NewsScreenTest : public vhtest::NewsFixture {
 public:
  NewsScreenTest() {
    popups = CommonPopupBuilders::BuildPopupManagerScene(e->activeScene());
    window = NewsWindow::Build(e->activeScene());
    e->Frame();
  }

  void LoadPosts(int count) {
    // The second argument moves the date along with the id (post 8 shows 03/08/2026), so a higher
    // id is also a newer post.
    for (int i = 1; i <= count; ++i) Feed().AddPost(Post(i, i));
    Load();
    e->Frame();
    window.view->Show(nullptr);
  }
  int ShownRows() const {
    int shown = 0;
    // Goes by the active flag and not by the size of window.rows, so a hidden row adds 0.
    for (auto* row : window.rows) shown += row->object().activeSelf() ? 1 : 0;
    return shown;
  }
  void Open(int row) {
    // Row 0 holds the newest post, so with two posts loaded Open(1) opens post 1.
    window.readMore[row]->onClick.Invoke();
    e->Frame();
  }
  bool Visible(engine::Button* button) const { return button->object().activeSelf(); }

  PopupManagerScene popups;
  NewsWindow window;
};

TEST_F(NewsScreenTest, RowsShowTheNewestPostsAndThePopupWalksPastThem) {
  // The literals below need kRows to be 6: eight posts are loaded, the rows take 8 down to 3, and
  // posts 2 and 1 get no row.
  LoadPosts(NewsWindow::kRows + 2);
  EXPECT_EQ(ShownRows(), NewsWindow::kRows);
  EXPECT_EQ(window.rows[0]->Shown()->Id, NewsWindow::kRows + 2);
  EXPECT_EQ(window.rows[0]->_title->text, "Post 8");
  EXPECT_EQ(window.rows[0]->_date->text, "03/08/2026");
  EXPECT_EQ(window.rows[0]->_buttonImage->sprite, window.rows[0]->_unreadButtonSprite);

  Open(0);
  ASSERT_TRUE(window.popup->object().activeSelf());
  EXPECT_EQ(window.popup->Shown()->Id, 8);
  EXPECT_FALSE(Visible(window.previous));  // the newest post
  EXPECT_TRUE(Visible(window.next));
  // Seven presses lead from post 8 to post 1. The last two reach posts without a row, so the popup
  // has to walk the whole list and not just the rows.
  for (int id = 7; id >= 1; --id) {
    window.next->onClick.Invoke();
    EXPECT_EQ(window.popup->Shown()->Id, id);
  }
  EXPECT_FALSE(Visible(window.next));  // the oldest, which has no row
  EXPECT_TRUE(Visible(window.previous));
  window.previous->onClick.Invoke();
  EXPECT_EQ(window.popup->Shown()->Id, 2);
  EXPECT_EQ(window.popup->_content->text, "Content 2");
}

TEST_F(NewsScreenTest, OpeningAPostMarksItReadAndTheRowFollows) {
  LoadPosts(2);
  // Taken after loading, so the checks below count only the events raised from here on.
  const int before = events;
  Open(1);
  EXPECT_TRUE(news->GetNewsItem(1)->Read);
  e->Frame();
  EXPECT_EQ(events, before + 1);
  EXPECT_EQ(window.rows[1]->_buttonImage->sprite, window.rows[1]->_readButtonSprite);
  EXPECT_EQ(window.rows[1]->_backgroundImage->sprite, window.rows[1]->_readBackgroundSprite);
  EXPECT_EQ(window.rows[0]->_buttonImage->sprite, window.rows[0]->_unreadButtonSprite);

  window.popup->Close();
  Open(1);  // already read: no event
  e->Frame();
  EXPECT_EQ(events, before + 1);

  // Post 2 is still unread at this point, so the first press changes something and raises one
  // event for the whole batch.
  window.markAllRead->onClick.Invoke();
  e->Frame();
  EXPECT_EQ(events, before + 2);
  EXPECT_FALSE(news->AnyNewsUnread());
  window.markAllRead->onClick.Invoke();  // nothing unread
  e->Frame();
  EXPECT_EQ(events, before + 2);
}

TEST_F(NewsScreenTest, NoPostsNoRowsAndAVanishedPostOpensNothing) {
  window.view->Show(nullptr);
  EXPECT_EQ(ShownRows(), 0);
  window.popup->Initialize(std::make_shared<NewsItemPopupViewPopupData>(window.view, 42));
  EXPECT_FALSE(window.popup->Shown());
}

TEST_F(NewsScreenTest, TextsFromTheFeedShowAsWritten) {
  auto post = Post(1, 1, "<color=red>Free gold</color>");
  post.Content = "<b>bold</b> <sprite=3>";
  Feed().AddPost(post);
  Load();
  window.view->Show(nullptr);
  const auto& title = *window.rows[0]->_title;
  // The stored text must differ from the feed's while the visible text matches it: the tags reach
  // the player as characters instead of colouring the title.
  EXPECT_NE(title.text, "<color=red>Free gold</color>");
  EXPECT_EQ(title.VisibleText(), "<color=red>Free gold</color>");
  Open(0);
  EXPECT_EQ(window.popup->_content->VisibleText(), "<b>bold</b> <sprite=3>");
}

TEST_F(NewsScreenTest, APictureThatArrivesLateReachesOnlyTheViewStillShowingItsPost) {
  // The sizes tell the pictures apart later: a width of 12 is the slow one, 6 the quick one.
  Feed().AddPicture("slow.png", vhtest::TinyPng(12, 12));
  Feed().AddPicture("quick.png", vhtest::TinyPng(6, 6));
  auto slow = Post(1, 1);
  slow.Thumbnail = "{base}news/images/slow.png";
  slow.Image = "{base}news/images/slow.png";
  auto quick = Post(2, 2);
  quick.Thumbnail = "{base}news/images/quick.png";
  Feed().AddPost(slow);
  Feed().AddPost(quick);
  Load();
  // A row shows the newer post; it is asked to show the older one, whose picture is slow, and then the
  // newer one again before that picture arrives.
  auto* row = window.rows[0];
  row->Set(news->GetNewsItem(2), window.view);
  // Post 2's picture has to be in before the delay is set. The delay applies to one picture
  // request, and the quick picture could otherwise use it up.
  ASSERT_TRUE(RunUntil([&] { return row->_featureImage->sprite != nullptr; }));
  Feed().FailNext(1, SandboxNewsFault::Delay, SandboxNewsRequest::Picture, std::chrono::milliseconds(300));
  row->Set(news->GetNewsItem(1), window.view);
  row->Set(news->GetNewsItem(2), window.view);
  // The file on disk shows that the slow download has ended. Waiting for the pool and running two
  // frames then gives its result the chance to reach the row; without that the check could pass
  // merely because nothing had arrived yet.
  ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(ImagesFolder() / "news/images/slow.png"); }));
  e->pool().WaitIdle();
  e->Frame();
  e->Frame();
  ASSERT_TRUE(row->_featureImage->sprite);
  EXPECT_EQ(row->_featureImage->sprite->size.x, 6);
  EXPECT_EQ(row->_featureImage->color.a, 1);

  // The popup the same way: the header of post 1, then post 2 (which has none) before it arrives.
  std::filesystem::remove(ImagesFolder() / "news/images/slow.png");
  Feed().FailNext(1, SandboxNewsFault::Delay, SandboxNewsRequest::Picture, std::chrono::milliseconds(300));
  window.view->Show(nullptr);
  Open(1);
  ASSERT_EQ(window.popup->Shown()->Id, 1);
  window.previous->onClick.Invoke();
  ASSERT_EQ(window.popup->Shown()->Id, 2);
  ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(ImagesFolder() / "news/images/slow.png"); }));
  e->pool().WaitIdle();
  e->Frame();
  e->Frame();
  EXPECT_FALSE(window.popup->_image->sprite);
  // An empty header must also be fully transparent, whereas the row with a picture above has an
  // alpha of 1.
  EXPECT_EQ(window.popup->_image->color.a, 0);
}

}  // namespace
}  // namespace varnhold
