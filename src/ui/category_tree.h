#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "shared/text/attributes.h"

namespace varnhold {

// A row of a recycling scroll list: asked to show the item at an index whenever the list refills or
// refreshes it.
class IRecyclingListRow : public engine::IScrollCell {};

// The owner of a two-level category menu: what each row shows and what selecting a group means.
template <class TCategory, class TSubCategory>
class ICategoryList {
 public:
  virtual ~ICategoryList() = default;
  virtual TCategory GetCategory(int index) const = 0;
  virtual std::vector<TSubCategory> GetSubCategories(TCategory category) const = 0;
  virtual void SelectCategory(TCategory parentCategory, const std::vector<TSubCategory>& subCategories) = 0;
  virtual bool IsActive(TCategory category) const = 0;
  virtual bool IsSubActive(const std::vector<TSubCategory>& subCategories) const = 0;
};

template <class TCategory, class TSubCategory>
class ISubCategoryItemView {
 public:
  virtual ~ISubCategoryItemView() = default;
  virtual void Set(TCategory parentCategory, const std::vector<TSubCategory>& subCategories,
                   ICategoryList<TCategory, TSubCategory>* categoryList) = 0;
};

// Sub-categories sharing a display text form one group (one button selecting all of them); groups in
// the order their text first appears, each in the owner's order.
template <class TSubCategory>
std::vector<std::vector<TSubCategory>> GroupByDisplayText(const std::vector<TSubCategory>& subCategories) {
  std::vector<std::string> texts;
  std::vector<std::vector<TSubCategory>> groups;
  for (const TSubCategory& sub : subCategories) {
    const std::string text = Attributes::GetDescription(sub);
    const auto found = std::find(texts.begin(), texts.end(), text);
    if (found == texts.end()) {
      texts.push_back(text);
      groups.push_back({sub});
    } else {
      groups[static_cast<std::size_t>(found - texts.begin())].push_back(sub);
    }
  }
  return groups;
}

// One button of an open category row: stands for a group of sub-categories.
template <class TCategory, class TSubCategory>
class SubCategoryItemView : public engine::Component, public ISubCategoryItemView<TCategory, TSubCategory> {
 public:
  engine::Ref<engine::Label> Title;
  engine::Ref<engine::SceneObject> Selected;

  void Set(TCategory parentCategory, const std::vector<TSubCategory>& subCategories,
           ICategoryList<TCategory, TSubCategory>* categoryList) override {
    _parentCategory = parentCategory;
    _subCategories = subCategories;
    _categoryList = categoryList;
    engine::SetActive(Selected, categoryList && categoryList->IsSubActive(subCategories));
    if (Title && !subCategories.empty()) Title->text = Attributes::GetDescription(subCategories.front());
  }
  // Bound to a press on the button.
  void SelectCategory() {
    if (_categoryList) _categoryList->SelectCategory(_parentCategory, _subCategories);
  }

 protected:
  ICategoryList<TCategory, TSubCategory>* _categoryList = nullptr;
  std::vector<TSubCategory> _subCategories;
  TCategory _parentCategory{};
};

// One category row: its title, and below it one button per group of its sub-categories, shown while the
// row is open. The owner is found among the row's ancestors.
template <class TSubCategoryItemView, class TSubcategoryList, class TCategory, class TSubCategory>
class CategoryItemView : public engine::Component, public IRecyclingListRow {
 public:
  static constexpr const char* OpenState = "opendrop_box";
  static constexpr const char* CloseState = "closedrop_box";

  engine::Ref<engine::Label> Title;
  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::SceneObject> SubGroup;

  void Awake() override { engine::SetActive(SubGroup, false); }

  void ScrollCellIndex(int index) override {
    if (!_categoryList) _categoryList = object().template GetComponentInParent<TSubcategoryList>(true);
    _subCategoryViews = object().template GetComponentsInChildren<TSubCategoryItemView>(true);
    if (!_categoryList) return;
    const TCategory category = _categoryList->GetCategory(index);
    if (Title) Title->text = Attributes::GetDescription(category);
    const auto groups = GroupByDisplayText(_categoryList->GetSubCategories(category));
    for (std::size_t i = 0; i < _subCategoryViews.size(); ++i) {
      TSubCategoryItemView* view = _subCategoryViews[i];
      if (i < groups.size()) view->Set(category, groups[i], _categoryList);
      view->object().SetActive(i < groups.size());
    }
    if (_categoryList->IsActive(category)) ShowSubCategories(true, true);
  }

  // Bound to a press on the row's header.
  void ToggleView() { ShowSubCategories(!(SubGroup && SubGroup->activeInHierarchy()), false); }

  // With skipAnimation the state is entered at its end. The headless animator plays no clip that would
  // show the buttons, so the row shows or hides them itself.
  void ShowSubCategories(bool enable, bool skipAnimation) {
    if (Anim) Anim->Play(enable ? OpenState : CloseState, -1, skipAnimation ? 1.0f : 0.0f);
    engine::SetActive(SubGroup, enable);
  }

  const std::vector<TSubCategoryItemView*>& SubCategoryViews() const { return _subCategoryViews; }

 private:
  std::vector<TSubCategoryItemView*> _subCategoryViews;
  TSubcategoryList* _categoryList = nullptr;
};

}  // namespace varnhold
