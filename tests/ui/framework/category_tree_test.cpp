/*
 * Builds a small menu scene by hand and drives one recycled category row through it. The owner
 * component says which leaves belong to a shelf and which of them are selected; the row asks it on
 * each bind, groups the leaves by display text and hands the groups to its buttons. A press
 * travels back the other way and leaves the chosen shelf and leaves in the owner, where the next
 * bind reads them. Marks and the open state are therefore checked after a fresh ScrollCellIndex,
 * not straight after the press.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/category_tree.h"

namespace varnhold {

// The values double as row indices: GetCategory casts the index, so row 0 is Tools and row 1 is
// Seeds.
enum class TreeShelf : std::int32_t { Tools = 0, Seeds = 1 };
enum class TreeLeaf : std::int32_t { Oak = 0, Elm = 1, Ash = 2, Yew = 3 };

template <>
struct EnumTraits<TreeShelf> {
  static std::span<const EnumMember<TreeShelf>> Members() {
    // Static storage is needed because the returned span points at the array. Seeds has no display
    // text, so the row must fall back to its name.
    static constexpr std::array<EnumMember<TreeShelf>, 2> members{
        {{TreeShelf::Tools, "Tools", "Garden Tools"}, {TreeShelf::Seeds, "Seeds"}}};
    return members;
  }
};

template <>
struct EnumTraits<TreeLeaf> {
  static std::span<const EnumMember<TreeLeaf>> Members() {
    // Oak and Ash share "Broad", so the three leaves of Tools make two groups: Broad with Oak and
    // Ash, Needle with Elm.
    static constexpr std::array<EnumMember<TreeLeaf>, 4> members{{{TreeLeaf::Oak, "Oak", "Broad"},
                                                                  {TreeLeaf::Elm, "Elm", "Needle"},
                                                                  {TreeLeaf::Ash, "Ash", "Broad"},
                                                                  {TreeLeaf::Yew, "Yew"}}};
    return members;
  }
};

namespace {

using LeafButton = SubCategoryItemView<TreeShelf, TreeLeaf>;

class TreeOwner : public engine::Component, public ICategoryList<TreeShelf, TreeLeaf> {
 public:
  TreeShelf GetCategory(int index) const override { return static_cast<TreeShelf>(index); }
  std::vector<TreeLeaf> GetSubCategories(TreeShelf shelf) const override {
    return shelf == TreeShelf::Tools ? std::vector<TreeLeaf>{TreeLeaf::Oak, TreeLeaf::Elm, TreeLeaf::Ash}
                                     : std::vector<TreeLeaf>{TreeLeaf::Yew};
  }
  void SelectCategory(TreeShelf shelf, const std::vector<TreeLeaf>& leaves) override {
    active = shelf;
    activeLeaves = leaves;
  }
  bool IsActive(TreeShelf shelf) const override { return active && *active == shelf; }
  // Nothing is selected at first and activeLeaves is empty, so without the emptiness test an empty
  // group would count as selected. The comparison also depends on order: {Oak, Ash} matches, {Ash,
  // Oak} does not.
  bool IsSubActive(const std::vector<TreeLeaf>& leaves) const override {
    return !leaves.empty() && leaves == activeLeaves;
  }
  // Without a value until the first selection, so that no shelf counts as active.
  std::optional<TreeShelf> active;
  std::vector<TreeLeaf> activeLeaves;
};

using ShelfRow = CategoryItemView<LeafButton, TreeOwner, TreeShelf, TreeLeaf>;

class CategoryTreeTest : public ::testing::Test {
 protected:
  CategoryTreeTest() {
    auto& root = e.CreateObject("Menu");
    owner = &root.AddComponent<TreeOwner>();
    auto& rowObject = e.CreateObject("Row");
    rowObject.SetParent(&root);
    row = &rowObject.AddComponent<ShelfRow>();
    row->Title = engine::Ref<engine::Label>(&rowObject.AddComponent<engine::Label>());
    row->Anim = engine::Ref<engine::Animator>(&rowObject.AddComponent<engine::Animator>());
    row->Anim->SetStateLength("opendrop_box", 0.25f);
    row->Anim->SetStateLength("closedrop_box", 0.25f);
    auto& group = e.CreateObject("SubGroup");
    group.SetParent(&rowObject);
    // Starts closed, so that a later open group can only come from the row.
    group.SetActive(false);
    row->SubGroup = engine::Ref<engine::SceneObject>(&group);
    // One button more than Tools has groups, which leaves a surplus button to be hidden.
    for (int i = 0; i < 3; ++i) {
      auto& buttonObject = e.CreateObject("Button");
      buttonObject.SetParent(&group);
      auto& button = buttonObject.AddComponent<LeafButton>();
      button.Title = engine::Ref<engine::Label>(&buttonObject.AddComponent<engine::Label>());
      auto& mark = e.CreateObject("Selected");
      mark.SetParent(&buttonObject);
      button.Selected = engine::Ref<engine::SceneObject>(&mark);
    }
  }

  engine::Engine e;
  TreeOwner* owner = nullptr;
  ShelfRow* row = nullptr;
};

// Shared display texts make one button selecting all of them; buttons beyond the groups are hidden;
// the selected group carries the mark; the active row opens at once, at the open state's end.
TEST_F(CategoryTreeTest, GroupsMarksAndTheActiveRow) {
  row->ScrollCellIndex(0);
  EXPECT_EQ(row->Title->text, "Garden Tools");
  const auto& buttons = row->SubCategoryViews();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->Title->text, "Broad");
  EXPECT_EQ(buttons[1]->Title->text, "Needle");
  EXPECT_TRUE(buttons[0]->object().activeSelf());
  EXPECT_TRUE(buttons[1]->object().activeSelf());
  EXPECT_FALSE(buttons[2]->object().activeSelf());
  EXPECT_FALSE(row->SubGroup->activeSelf());
  EXPECT_FALSE(buttons[0]->Selected->activeSelf());

  buttons[0]->SelectCategory();
  EXPECT_EQ(owner->activeLeaves, (std::vector<TreeLeaf>{TreeLeaf::Oak, TreeLeaf::Ash}));
  row->ScrollCellIndex(0);
  EXPECT_TRUE(buttons[0]->Selected->activeSelf());
  EXPECT_FALSE(buttons[1]->Selected->activeSelf());
  EXPECT_TRUE(row->SubGroup->activeSelf());
  EXPECT_EQ(row->Anim->CurrentState(), "opendrop_box");
  // No frame has run since the bind, so 1.0 means the row jumped to the end of the 0.25 s state.
  EXPECT_FLOAT_EQ(row->Anim->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);

  // Reused for an inactive category: the name falls back to the value's name; the open state stays.
  row->ScrollCellIndex(1);
  EXPECT_EQ(row->Title->text, "Seeds");
  EXPECT_EQ(buttons[0]->Title->text, "Yew");
  EXPECT_FALSE(buttons[1]->object().activeSelf());
  EXPECT_TRUE(row->SubGroup->activeSelf());
  // The group is still open from Tools, so the toggle closes it and starts the closing state from
  // 0.
  row->ToggleView();
  EXPECT_FALSE(row->SubGroup->activeSelf());
  EXPECT_EQ(row->Anim->CurrentState(), "closedrop_box");
  EXPECT_FLOAT_EQ(row->Anim->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
}

}  // namespace
}  // namespace varnhold
