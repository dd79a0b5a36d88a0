#pragma once

#include <functional>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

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

  struct Built {
    PageView* view = nullptr;
    engine::Button* previous = nullptr;
    engine::Button* next = nullptr;
  };
  // A pager "Pager" under parent: the counter between its previous and next buttons.
  static Built Build(engine::SceneObject& parent, engine::Vector2 offset, engine::Vector2 size);

 private:
  void UpdateText();
  void MoveTo(int page);
  int _pageCount = 0;
  PageChanged _onPageChanged;
};

}  // namespace varnhold
