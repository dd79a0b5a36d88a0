#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/services/inetwork_entity.h"
#include "engine/ui/widgets.h"
#include "meta/news/news_item.h"
#include "ui/framework/context_window.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class NewsScreenView;

// One row of the news screen: thumbnail, title, teaser, date and the read or unread look.
class NewsItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> _featureImage;
  engine::Ref<engine::Label> _title;
  engine::Ref<engine::Label> _excerpt;
  engine::Ref<engine::Label> _date;
  engine::Ref<engine::Image> _buttonImage;
  engine::Ref<engine::Image> _backgroundImage;
  std::shared_ptr<engine::Sprite> _readButtonSprite;
  std::shared_ptr<engine::Sprite> _unreadButtonSprite;
  std::shared_ptr<engine::Sprite> _readBackgroundSprite;
  std::shared_ptr<engine::Sprite> _unreadBackgroundSprite;

  void Set(std::shared_ptr<NewsItem> newsItem, NewsScreenView* newsScreenView);
  void OnReadMoreButtonPressed();

  const std::shared_ptr<NewsItem>& Shown() const { return _newsItem; }

 private:
  std::shared_ptr<NewsItem> _newsItem;
  engine::Ref<NewsScreenView> _newsScreenView;
};

// The "NewsWindow" screen: the posts newest first, one row each, and the mark-all-read button.
class NewsScreenView : public ScreenView {
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;

  void UpdateNewsItems();
  std::shared_ptr<NewsItem> GetNextNewsItem(std::int32_t currentNewsItemId) const;
  std::shared_ptr<NewsItem> GetPreviousNewsItem(std::int32_t currentNewsItemId) const;
  void OnMarkAllAsReadButtonPressed();
  void OnNewsUpdated(const std::shared_ptr<IEventData>& eventData);

  const std::vector<engine::Ref<NewsItemView>>& Rows() const { return _newsItemViews; }
  const std::vector<std::shared_ptr<NewsItem>>& Items() const { return _newsItems; }

 private:
  std::vector<engine::Ref<NewsItemView>> _newsItemViews;
  std::vector<std::shared_ptr<NewsItem>> _newsItems;
  std::weak_ptr<EntityEventObserver> _observer;
};

// What the news popup is opened with: the screen behind it and the post shown (updated while stepping).
class NewsItemPopupViewPopupData : public IPopupData {
 public:
  using Screen = varnhold::NewsScreenView;
  NewsItemPopupViewPopupData(Screen* newsScreenView, std::int32_t newsItemId)
      : NewsScreenView(newsScreenView), NewsItemId(newsItemId) {}
  engine::Ref<Screen> NewsScreenView;
  std::int32_t NewsItemId = 0;
};

// One post in full, with the buttons to the next older and the next newer post.
class NewsItemPopupView : public PopupWindow {
 public:
  engine::Ref<engine::Label> _title;
  engine::Ref<engine::Label> _date;
  engine::Ref<engine::Label> _content;
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::SceneObject> _nextNewsItemButton;
  engine::Ref<engine::SceneObject> _previousNewsItemButton;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void Set(std::shared_ptr<NewsItem> newsItem);
  void OnNextNewsItemButtonPressed();
  void OnPreviousNewsItemButtonPressed();

  const std::shared_ptr<NewsItem>& Shown() const { return _shown; }

 private:
  std::shared_ptr<NewsItem> _nextNewsItem;
  std::shared_ptr<NewsItem> _previousNewsItem;
  std::shared_ptr<NewsItem> _shown;
  std::shared_ptr<NewsItemPopupViewPopupData> _data;
};

}  // namespace varnhold
