/*
 * Shows the news posts as a list of rows and, one at a time, in a popup. The screen takes the
 * posts from NewsManager, sorts them newest first and hands them to its rows; a NewsUpdated event
 * runs the same fill again. A row's button opens the popup with the screen and the post's id, and
 * the popup looks the post up by that id and asks the screen for its neighbours. Showing an unread
 * post reports it to the manager as read.
 */
#include "meta/news/news_screen_view.h"

#include <algorithm>

#include "core/events/event_type.h"
#include "core/services/iplayer_manager.h"
#include "engine/sprite.h"
#include "meta/news/news_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

constexpr engine::Color kTransparent{0, 0, 0, 0};
constexpr engine::Color kOpaque{1, 1, 1, 1};


std::string ShortDate(const DateTime& date) { return date.ToString("d"); }

// A picture arrives later than the row or popup was filled: it is shown only while the same post is.
template <class View>
NewsItem::ImageLoaded ShowPictureOf(View* view, engine::Ref<engine::Image> image, std::shared_ptr<NewsItem> item) {
  // Held as a Ref, not the raw pointer, so that a row or popup destroyed before the picture comes
  // tests false in the callback.
  engine::Ref<View> self(view);
  return [self, image, item](std::shared_ptr<engine::Sprite> sprite) {
    if (!self || !image || self->Shown() != item) return;
    image->color = kOpaque;
    if (sprite) {
      image->sprite = std::move(sprite);
    } else {
      image->color = kTransparent;
    }
  };
}

}  // namespace

// ---- NewsItemView ---------------------------------------------------------------------------------------

void NewsItemView::Set(std::shared_ptr<NewsItem> newsItem, NewsScreenView* newsScreenView) {
  // Stored before the load below, because the picture callback compares Shown() with its own post.
  // A row given another post thereby drops the late picture of its former one.
  _newsItem = std::move(newsItem);
  _newsScreenView = engine::Ref<NewsScreenView>(newsScreenView);
  if (!_newsItem) return;
  if (_featureImage) {
    _featureImage->color = kTransparent;
    _featureImage->sprite = nullptr;
    _newsItem->LoadThumbnailImage(ShowPictureOf(this, _featureImage, _newsItem));
  }
  // Posts come from outside: their texts show as written, never as tags.
  if (_title) _title->SetText(engine::EscapeRichText(_newsItem->Title));
  if (_excerpt) _excerpt->SetText(engine::EscapeRichText(_newsItem->Excerpt));
  if (_date) _date->SetText(ShortDate(_newsItem->PubDate));
  // Read is looked at only here, so a row changes its look when it is filled again, not when the
  // flag changes.
  if (_buttonImage) _buttonImage->sprite = _newsItem->Read ? _readButtonSprite : _unreadButtonSprite;
  if (_backgroundImage) _backgroundImage->sprite = _newsItem->Read ? _readBackgroundSprite : _unreadBackgroundSprite;
}

void NewsItemView::OnReadMoreButtonPressed() {
  if (!_newsItem) return;
  auto* popups = PopupManager::Instance();
  auto* popup = popups ? popups->GetPopup<NewsItemPopupView>() : nullptr;
  if (!popup) return;
  if (PopupWindow* window =
          popup->Initialize(std::make_shared<NewsItemPopupViewPopupData>(_newsScreenView.get(), _newsItem->Id))) {
    window->Show();
  }
}

// ---- NewsScreenView -------------------------------------------------------------------------------------

void NewsScreenView::Awake() {
  // The rows are collected before the base hides the screen's content.
  for (NewsItemView* row : object().GetComponentsInChildren<NewsItemView>(false)) {
    // The order collected is the display order: UpdateNewsItems gives the newest post to the first
    // row.
    _newsItemViews.emplace_back(row);
  }
  for (auto& row : _newsItemViews) row->object().SetActive(false);
  ScreenView::Awake();
}

void NewsScreenView::Start() {
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  if (!local || !local->EventInstanceObserver()) return;
  local->EventInstanceObserver()->Subscribe(EventType::NewsUpdated,
                                            EventAction<IEventData>(this, &NewsScreenView::OnNewsUpdated));
  // Kept weakly and only after subscribing, so OnDestroy unsubscribes from this very observer, and
  // skips that if there was none or it is gone.
  _observer = local->EventInstanceObserver();
}

void NewsScreenView::OnDestroy() {
  if (auto observer = _observer.lock(); observer && IPlayerManager::LocalPlayer()) {
    observer->Unsubscribe(EventType::NewsUpdated, EventAction<IEventData>(this, &NewsScreenView::OnNewsUpdated));
  }
  ScreenView::OnDestroy();
}

void NewsScreenView::Show(std::shared_ptr<IScreenData> screenData) {
  ScreenView::Show(std::move(screenData));
  UpdateNewsItems();
}

// Hides every row, then fills as many as there are posts. With 8 rows and 10 posts, the 8 newest
// get rows; the other two stay in _newsItems and are reached by stepping in the popup. Without a
// manager the list is empty and all rows stay hidden.
void NewsScreenView::UpdateNewsItems() {
  for (auto& row : _newsItemViews) {
    if (row) row->object().SetActive(false);
  }
  auto* manager = NewsManager::Instance();
  _newsItems = manager ? manager->GetNewsItems() : std::vector<std::shared_ptr<NewsItem>>{};
  // Stable, so posts with equal dates keep the manager's order.
  std::stable_sort(_newsItems.begin(), _newsItems.end(),
                   [](const auto& a, const auto& b) { return a->PubDate > b->PubDate; });
  for (std::size_t i = 0; i < _newsItems.size() && i < _newsItemViews.size(); ++i) {
    if (!_newsItemViews[i]) continue;
    _newsItemViews[i]->Set(_newsItems[i], this);
    _newsItemViews[i]->object().SetActive(true);
  }
}

// Next means older, as the list runs newest first. With ids 9, 7, 4 the next of 7 is 4; the last
// post, or an id not in the list, gives null.
std::shared_ptr<NewsItem> NewsScreenView::GetNextNewsItem(std::int32_t currentNewsItemId) const {
  auto it = std::find_if(_newsItems.begin(), _newsItems.end(),
                         [&](const auto& item) { return item->Id == currentNewsItemId; });
  if (it == _newsItems.end() || std::next(it) == _newsItems.end()) return nullptr;
  return *std::next(it);
}

std::shared_ptr<NewsItem> NewsScreenView::GetPreviousNewsItem(std::int32_t currentNewsItemId) const {
  auto it = std::find_if(_newsItems.begin(), _newsItems.end(),
                         [&](const auto& item) { return item->Id == currentNewsItemId; });
  if (it == _newsItems.end() || it == _newsItems.begin()) return nullptr;
  return *std::prev(it);
}

void NewsScreenView::OnMarkAllAsReadButtonPressed() {
  if (auto* manager = NewsManager::Instance()) manager->SetAllNewsItemsAsRead();
}

void NewsScreenView::OnNewsUpdated(const std::shared_ptr<IEventData>&) { UpdateNewsItems(); }

// ---- NewsItemPopupView ----------------------------------------------------------------------------------

PopupWindow* NewsItemPopupView::Initialize(std::shared_ptr<IPopupData> data) {
  _data = DataAs<NewsItemPopupViewPopupData>(data);
  if (_data) {
    auto* manager = NewsManager::Instance();
    Set(manager ? manager->GetNewsItem(_data->NewsItemId) : nullptr);
  }
  return this;
}

PopupWindow* NewsItemPopupView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void NewsItemPopupView::Set(std::shared_ptr<NewsItem> newsItem) {
  if (!newsItem || !_data) return;
  // Must precede LoadHeaderImage, whose callback checks Shown(). The parameter is a copy on
  // purpose of safety: the step buttons pass _nextNewsItem or _previousNewsItem, and both are
  // reassigned below while newsItem is still in use.
  _shown = newsItem;
  _data->NewsItemId = newsItem->Id;
  if (_title) _title->SetText(engine::EscapeRichText(newsItem->Title));
  if (_date) _date->SetText(ShortDate(newsItem->PubDate));
  if (_content) _content->SetText(engine::EscapeRichText(newsItem->Content));
  if (_image) {
    _image->color = kTransparent;
    _image->sprite = nullptr;
    newsItem->LoadHeaderImage(ShowPictureOf(this, _image, newsItem));
  }
  // Without a screen both neighbours are null and both step buttons are hidden. The neighbours
  // stay as found here until the next Set, even if the screen's list is refreshed meanwhile.
  NewsScreenView* screen = _data->NewsScreenView.get();
  _nextNewsItem = screen ? screen->GetNextNewsItem(newsItem->Id) : nullptr;
  _previousNewsItem = screen ? screen->GetPreviousNewsItem(newsItem->Id) : nullptr;
  if (_nextNewsItemButton) _nextNewsItemButton->SetActive(_nextNewsItem != nullptr);
  if (_previousNewsItemButton) _previousNewsItemButton->SetActive(_previousNewsItem != nullptr);
  if (!newsItem->Read) {
    if (auto* manager = NewsManager::Instance()) manager->SetNewsItemAsRead(newsItem->Id, true);
  }
}

// A null neighbour makes Set return at once, so a press at the end of the list changes nothing.
void NewsItemPopupView::OnNextNewsItemButtonPressed() { Set(_nextNewsItem); }

void NewsItemPopupView::OnPreviousNewsItemButtonPressed() { Set(_previousNewsItem); }

}  // namespace varnhold
