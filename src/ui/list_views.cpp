#include "ui/list_views.h"

#include <algorithm>

#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

// ---- PageView ----------------------------------------------------------------------------------

void PageView::Set(int pageCount, int currentPage, PageChanged onPageChanged) {
  _pageCount = pageCount;
  CurrentPage = currentPage;
  _onPageChanged = std::move(onPageChanged);
  UpdateText();
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

void PageView::UpdateText() {
  if (PageText) PageText->SetText(DotNetFormat("{0} / {1}", CurrentPage + 1, _pageCount));
}

void PageView::MoveTo(int page) {
  if (page == CurrentPage) return;
  CurrentPage = page;
  UpdateText();
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

void PageView::PageDown() { MoveTo(std::max(CurrentPage - 1, 0)); }

void PageView::PageUp() { MoveTo(std::max(std::min(CurrentPage + 1, _pageCount - 1), 0)); }

void PageView::RefreshPage() {
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

// ---- FilterListView ----------------------------------------------------------------------------

void FilterListView::Start() { Collect(); }

void FilterListView::Collect() {
  if (_collected) return;
  _collected = true;
  for (FilterView* v : object().GetComponentsInChildren<FilterView>(false)) {
    _filterViews.emplace_back(v);
    if (v->Button) {
      engine::Ref<FilterListView> self(this);
      engine::Ref<FilterView> view(v);
      v->Button->onClick += [self, view] {
        if (self && view) self->OnFilter(view.get());
      };
    }
  }
}

bool FilterListView::Covers(const FilterView& view, const std::vector<ItemTypes>& itemTypes) {
  return std::any_of(view.ItemTypes.begin(), view.ItemTypes.end(), [&](ItemTypes t) {
    return std::find(itemTypes.begin(), itemTypes.end(), t) != itemTypes.end();
  });
}

void FilterListView::SetFilterTypes(const std::vector<ItemTypes>& itemTypes, FilterAction onFilter) {
  Collect();
  _onFilterAction = std::move(onFilter);
  for (auto& v : _filterViews) {
    if (v) v->object().SetActive(!itemTypes.empty() && Covers(*v, itemTypes));
  }
}

int FilterListView::GetFilterCount(const std::vector<ItemTypes>& itemTypes) {
  Collect();
  return static_cast<int>(
      std::count_if(_filterViews.begin(), _filterViews.end(), [&](const auto& v) { return v && Covers(*v, itemTypes); }));
}

void FilterListView::OnFilter(FilterView* filterView) {
  if (filterView && _onFilterAction) _onFilterAction(filterView->ItemTypes);
}

// ---- ContentPanelViewContainer -----------------------------------------------------------------

void ContentPanelViewContainer::SetContentPanels(std::vector<engine::Ref<ContentPanelView>> panels) {
  _contentPanelViews = std::move(panels);
  _mapped = false;
  _typeIdToContentPanel.clear();
}

void ContentPanelViewContainer::Map() {
  if (_mapped) return;
  _mapped = true;
  for (auto& p : _contentPanelViews) {
    if (!p) continue;
    int id = p->GetTypeId();
    if (!_typeIdToContentPanel.emplace(id, p).second) {
      Logger::Instance().LogError("Two content panels have the type id " + std::to_string(id));
    }
  }
}

void ContentPanelViewContainer::Show(int typeId, std::shared_ptr<ContentPanelData> data) {
  Map();
  auto it = _typeIdToContentPanel.find(typeId);
  if (it == _typeIdToContentPanel.end() || !it->second) return;
  for (auto& p : _contentPanelViews) {
    if (p) p->object().SetActive(false);
  }
  it->second->object().SetActive(true);
  it->second->Show(std::move(data));
}

// ---- Image and text views ----------------------------------------------------------------------

void ImageTextItemView::Set(const ImageTextItem* item) {
  if (!item) return;
  if (item->Sprite && Image) {
    Image->object().SetActive(true);
    Image->sprite = item->Sprite;
  }
  if (Text) Text->SetText(item->Text);
}

void ImageTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text, engine::Color color) {
  Set(std::move(sprite), text);
  if (Text) Text->color = color;
}

void ImageTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text) {
  if (Image) {
    Image->object().SetActive(true);
    Image->sprite = std::move(sprite);
  }
  if (Text) Text->SetText(text);
}

void ImageTextItemView::Set(const std::string& text) {
  if (Image) Image->object().SetActive(false);
  if (Text) Text->SetText(text);
}

void ImageTextItemView::Set(std::shared_ptr<engine::Sprite> sprite) {
  if (Image) {
    Image->object().SetActive(true);
    Image->sprite = std::move(sprite);
  }
  if (Text) Text->SetText("");
}

void ImageTextItemView::Set(const std::string& text, engine::Color color) {
  Set(text);
  if (Text) Text->color = color;
}

std::string ImageTitleTextItemView::WithLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ImageTitleTextItemView::Set(ImageTitleTextItem* item) {
  if (!item) return;
  item->Text = WithLineBreaks(item->Text);
  SetImage(item->Sprite);
  if (Title) Title->SetText(item->Title);
  if (Text) Text->SetText(item->Text);
}

void ImageTitleTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title,
                                 engine::Color titleColor, const std::string& text, engine::Color textColor) {
  Set(std::move(sprite), title, text);
  if (Title) Title->color = titleColor;
  if (Text) Text->color = textColor;
}

void ImageTitleTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title,
                                 const std::string& text) {
  SetImage(std::move(sprite));
  if (Title) Title->SetText(title);
  if (Text) Text->SetText(WithLineBreaks(text));
}

void ImageTitleTextItemView::Set(const std::string& title, const std::string& text) {
  SetImageActive(false);
  if (Title) Title->SetText(title);
  if (Text) Text->SetText(WithLineBreaks(text));
}

void ImageTitleTextItemView::SetImage(std::shared_ptr<engine::Sprite> sprite) {
  if (!Image) return;
  if (sprite) {
    SetImageActive(true);
    Image->sprite = std::move(sprite);
  } else {
    SetImageActive(false);
  }
}

void ImageTitleTextItemView::SetImageActive(bool value) {
  if (!Image) return;
  engine::SceneObject* holder = Image->object().parent();
  (holder ? *holder : Image->object()).SetActive(value);
}

void LabelView::Set(const std::string& text) {
  if (Label) Label->SetText(text);
}

void ButtonView::Set(const std::string& text) {
  if (Text) Text->SetText(text);
}

// ---- ResizeUIToFit -----------------------------------------------------------------------------

float ResizeUIToFit::Resize() {
  auto along = [this](const engine::RectTransform& r) {
    engine::Vector2 s = r.size();
    return CalculateAxis == Axis::X ? s.x : s.y;
  };
  auto* own = object().GetComponent<engine::RectTransform>();
  if (!own) return 1;
  float fixed = 0;
  for (auto& f : FixedSize) {
    if (f) fixed += along(*f);
  }
  float gaps = Spacing * static_cast<float>(static_cast<int>(FixedSize.size() + ToResize.size()) - 1);
  float available = along(*own) - (fixed + gaps);
  float needed = 0;
  for (auto& r : ToResize) {
    if (r) needed += along(*r);
  }
  float factor = needed > 0 && available < needed ? available / needed : 1.f;
  factor = std::clamp(factor, MinScale, MaxScale);
  for (auto& r : ToResize) {
    if (!r) continue;
    engine::Vector3& scale = r->transform().localScale;
    scale.x = factor;
    scale.y = factor;
  }
  return factor;
}

void ResizeUIToFit::Start() {
  Resize();
  if (auto* own = object().GetComponent<engine::RectTransform>()) {
    _observed = own;
    own->OnDimensionsChanged += engine::Delegate<void()>(this, &ResizeUIToFit::ResizeOnChange);
  }
}

void ResizeUIToFit::OnDestroy() {
  if (_observed) _observed->OnDimensionsChanged -= engine::Delegate<void()>(this, &ResizeUIToFit::ResizeOnChange);
}

}  // namespace varnhold
