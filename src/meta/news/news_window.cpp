/*
 * Builds the news screen and its post popup in code and wires their widgets, sprites and buttons
 * to the view classes. Everything is assembled under an inactive canvas, which is switched on as
 * the last step. The returned NewsWindow holds plain pointers to the parts, while the click
 * handlers hold Refs that they test before each call.
 */
#include "meta/news/news_window.h"

#include <string>

#include "engine/sprite.h"
#include "hud/actions/screen_actions.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/screen_lookup.h"

namespace varnhold {

namespace {

using B = UiBuilder;

std::shared_ptr<engine::Sprite> Look(const char* name) {
  return std::make_shared<engine::Sprite>(name, engine::Vector2{64, 64});
}

}  // namespace

NewsWindow NewsWindow::Build(engine::Scene& scene) {
  NewsWindow built;
  engine::Canvas& canvas = B::Canvas(scene, "NewsWindowCanvas", 20);
  // Kept inactive until the tree is complete: NewsScreenView::Awake collects the rows among its
  // children, so they have to exist before it runs.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "NewsScreenView");
  root.AddComponent<engine::CanvasGroup>();
  built.view = &root.AddComponent<NewsScreenView>();
  engine::SceneObject& content = B::Stretched(root, "Content");
  B::Label(content, "Header", {0, 480}, {800, 80}, "News");
  // The four sprites are made once and shared by all rows; NewsItemView::Set picks between the
  // read and unread ones.
  const auto readButton = Look("NewsReadButton");
  const auto unreadButton = Look("NewsUnreadButton");
  const auto readBackground = Look("NewsReadBackground");
  const auto unreadBackground = Look("NewsUnreadBackground");
  for (int i = 0; i < kRows; ++i) {
    // Rows step down by 140 and are 130 high, which leaves a gap of 10: row 0 sits at y 340, row 1
    // at 200, row 2 at 60.
    engine::SceneObject& rowObject =
        B::Rect(content, "NewsItem" + std::to_string(i), {0, 340 - 140.f * static_cast<float>(i)}, {1400, 130});
    auto& row = rowObject.AddComponent<NewsItemView>();
    row._backgroundImage = engine::Ref<engine::Image>(&B::Image(rowObject, "Background", {0, 0}, {1400, 130}));
    row._featureImage = engine::Ref<engine::Image>(&B::Image(rowObject, "Thumbnail", {-600, 0}, {160, 120}));
    // Rich text goes with the escaping in NewsItemView::Set, which escapes title and excerpt but
    // passes the date as it is.
    row._title = engine::Ref<engine::Label>(
        &B::Label(rowObject, "Title", {-100, 35}, {800, 50}, "", engine::TextKind::Rich));
    row._excerpt = engine::Ref<engine::Label>(
        &B::Label(rowObject, "Excerpt", {-100, -25}, {800, 60}, "", engine::TextKind::Rich));
    row._date = engine::Ref<engine::Label>(&B::Label(rowObject, "Date", {450, 35}, {250, 50}));
    engine::Button& more = B::Button(rowObject, "ReadMore", {580, -25}, {200, 60}, "Read");
    // Placed on the button's own object, so swapping its sprite changes the look of the button
    // itself.
    row._buttonImage = engine::Ref<engine::Image>(&more.object().AddComponent<engine::Image>());
    row._readButtonSprite = readButton;
    row._unreadButtonSprite = unreadButton;
    row._readBackgroundSprite = readBackground;
    row._unreadBackgroundSprite = unreadBackground;
    engine::Ref<NewsItemView> rowRef(&row);
    more.onClick += [rowRef] {
      if (rowRef) rowRef->OnReadMoreButtonPressed();
    };
    // Filled together with readMore, so the same index in both lists means the same row.
    built.rows.push_back(&row);
    built.readMore.push_back(&more);
  }
  engine::Ref<NewsScreenView> view(built.view);
  built.markAllRead = &B::Button(content, "MarkAllRead", {-700, 480}, {300, 70}, "Mark all read");
  built.markAllRead->onClick += [view] {
    if (view) view->OnMarkAllAsReadButtonPressed();
  };
  CloseScreens::AddButton(content);

  // The post popup, over the screen.
  engine::SceneObject& popupObject = B::Panel(canvas.object(), "NewsItemPopupView", {0, 0}, {1500, 950});
  // The popup hangs on the canvas beside the screen's root, not under it, so switching the
  // screen's content off does not reach it.
  auto& popup = popupObject.AddComponent<NewsItemPopupView>();
  popup._title = engine::Ref<engine::Label>(
      &B::Label(popupObject, "Title", {0, 420}, {1300, 70}, "", engine::TextKind::Rich));
  popup._date = engine::Ref<engine::Label>(&B::Label(popupObject, "Date", {500, 360}, {300, 50}));
  popup._image = engine::Ref<engine::Image>(&B::Image(popupObject, "Header", {0, 150}, {1300, 350}));
  popup._content = engine::Ref<engine::Label>(
      &B::Label(popupObject, "Content", {0, -230}, {1300, 400}, "", engine::TextKind::Rich));
  engine::Ref<NewsItemPopupView> popupRef(&popup);
  // The list runs newest first, so the next post is the older one and the previous post the newer.
  built.next = &B::Button(popupObject, "Next", {600, -440}, {200, 60}, "Older");
  built.next->onClick += [popupRef] {
    if (popupRef) popupRef->OnNextNewsItemButtonPressed();
  };
  built.previous = &B::Button(popupObject, "Previous", {-600, -440}, {200, 60}, "Newer");
  built.previous->onClick += [popupRef] {
    if (popupRef) popupRef->OnPreviousNewsItemButtonPressed();
  };
  // Set shows or hides these whole objects, depending on whether there is a neighbour to step to.
  popup._nextNewsItemButton = engine::Ref<engine::SceneObject>(&built.next->object());
  popup._previousNewsItemButton = engine::Ref<engine::SceneObject>(&built.previous->object());
  engine::Button& closePopup = B::Button(popupObject, "Close", {700, 440}, {80, 60}, "X");
  closePopup.onClick += [popupRef] {
    if (popupRef) popupRef->Close();
  };
  // Switched off before the canvas goes on, so the popup does not appear with the screen.
  popupObject.SetActive(false);
  built.popup = &popup;
  // NewsItemView looks the popup up by type in PopupManager, so it is listed here, while the
  // canvas is still inactive and before this component can start.
  auto& populate = canvas.object().AddComponent<PopulatePopupManager>();
  populate.PopupWindows.push_back(engine::Ref<PopupWindow>(&popup));

  canvas.object().SetActive(true);
  return built;
}

NewsScreenView* NewsWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<NewsScreenView>(engine, ScreenKeys::NewsWindow);
}

}  // namespace varnhold
