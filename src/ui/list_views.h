#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/items/item_types.h"

namespace varnhold {

// A page counter with previous and next controls.
class PageView : public engine::Component {
 public:
  using PageChanged = std::function<void(int page, bool changed)>;
  engine::Ref<engine::Label> PageText;
  int CurrentPage = 0;

  void Set(int pageCount, int currentPage, PageChanged onPageChanged);
  void PageUp();
  void PageDown();
  void RefreshPage();
  int pageCount() const { return _pageCount; }

 private:
  void UpdateText();
  void MoveTo(int page);
  int _pageCount = 0;
  PageChanged _onPageChanged;
};

// One filter button and the item types it stands for.
class FilterView : public engine::Component {
 public:
  std::vector<varnhold::ItemTypes> ItemTypes;
  engine::Ref<engine::Button> Button;
};

// A row of filter buttons by item type.
class FilterListView : public engine::Component {
 public:
  using FilterAction = std::function<void(const std::vector<ItemTypes>&)>;
  void SetFilterTypes(const std::vector<ItemTypes>& itemTypes, FilterAction onFilter);
  int GetFilterCount(const std::vector<ItemTypes>& itemTypes);
  void OnFilter(FilterView* filterView);
  void Start() override;

 private:
  void Collect();
  static bool Covers(const FilterView& view, const std::vector<ItemTypes>& itemTypes);
  bool _collected = false;
  std::vector<engine::Ref<FilterView>> _filterViews;
  FilterAction _onFilterAction;
};

class ContentPanelData {
 public:
  virtual ~ContentPanelData() = default;
};

class ContentPanelView : public engine::Component {
 public:
  virtual int GetTypeId() const = 0;
  virtual void Show(std::shared_ptr<ContentPanelData> data) = 0;
};

// Shows one of several content panels by type id.
class ContentPanelViewContainer : public engine::Component {
 public:
  void SetContentPanels(std::vector<engine::Ref<ContentPanelView>> panels);
  void Show(int typeId, std::shared_ptr<ContentPanelData> data);
  void Start() override { Map(); }

 private:
  void Map();
  bool _mapped = false;
  std::vector<engine::Ref<ContentPanelView>> _contentPanelViews;
  std::unordered_map<int, engine::Ref<ContentPanelView>> _typeIdToContentPanel;
};

struct ImageTextItem {
  std::shared_ptr<engine::Sprite> Sprite;
  std::string Text;
};

class ImageTextItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::Label> Text;

  void Set(const ImageTextItem* item);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text, engine::Color color);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text);
  void Set(const std::string& text);
  void Set(std::shared_ptr<engine::Sprite> sprite);
  void Set(const std::string& text, engine::Color color);
};

struct ImageTitleTextItem {
  std::shared_ptr<engine::Sprite> Sprite;
  std::string Title;
  std::string Text;
};

class ImageTitleTextItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::Label> Title;
  engine::Ref<engine::Label> Text;

  void Set(ImageTitleTextItem* item);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title, engine::Color titleColor,
           const std::string& text, engine::Color textColor);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title, const std::string& text);
  void Set(const std::string& title, const std::string& text);
  void SetImage(std::shared_ptr<engine::Sprite> sprite);
  void SetImageActive(bool value);

  // "\n" written as two characters becomes a line break.
  static std::string WithLineBreaks(const std::string& text);
};

class LabelView : public engine::Component {
 public:
  engine::Ref<engine::Label> Label;
  void Set(const std::string& text);
};

class ButtonView : public engine::Component {
 public:
  engine::Ref<engine::Button> Button;
  engine::Ref<engine::Label> Text;
  void Set(const std::string& text);
};

enum class Axis { X = 0, Y = 1 };

// Shrinks a row of elements to fit its own width or height.
class ResizeUIToFit : public engine::Component {
 public:
  Axis CalculateAxis = Axis::X;
  float MaxScale = 1;
  float MinScale = 0.8f;
  std::vector<engine::Ref<engine::RectTransform>> FixedSize;
  std::vector<engine::Ref<engine::RectTransform>> ToResize;
  float Spacing = 0;

  // The factor applied last.
  float Resize();
  void Start() override;
  void OnDestroy() override;

 private:
  void ResizeOnChange() { Resize(); }
  engine::Ref<engine::RectTransform> _observed;
};

// An invisible tap target.
class Touchable : public engine::Graphic {
 public:
  Touchable() { raycastTarget = true; }
};

// Authoring data only.
struct EnumActionAttribute {
  std::string EnumType;
};
class OcGenerator : public engine::Component {};
class WaterQuadGenerator : public engine::Component {};
class RadialLayout : public engine::Component {};

struct HashsetExtensions {
  template <class T, class H, class E, class A>
  static bool IsEmpty(const std::unordered_set<T, H, E, A>& set) {
    return set.empty();
  }
};

}  // namespace varnhold
