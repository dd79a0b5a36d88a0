/*
 * Checks how the character menu dresses, shows and removes the player preview, and how the loading
 * screen weighs its loaders. The fixture fills an item table with one item per selection rule and
 * gives the menu a factory for the preview body. LoadPlayer creates the body at once but dresses
 * it at a later physics step, so the tests run frames before looking at the result. Removal goes
 * through a dissolve, which means an old and a new preview can exist side by side for a while.
 */
#include "client/character_menu_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/loading_game.h"
#include "core/assets/asset_manager.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item_definition_manager.h"
#include "core/scenes/scene_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

// Builds an item that has a body mesh slot, so when one is left off the preview, the reason lies
// in its type, location, path or slot. The location is cast between two enums and relies on their
// numbers agreeing.
std::shared_ptr<Item> Wearable(std::int32_t id, BodyLocation location, const std::string& path,
                               ItemTypes type = ItemTypes::None) {
  auto item = std::make_shared<Item>();
  item->name = "Item" + std::to_string(id);
  item->ServerData().ServerId = id;
  item->ItemData().Type = type;
  item->TemplatePath = path;
  item->HasBodyMeshSlot = true;
  item->TemplateAttachBodyLocation = static_cast<BodyPartLocation>(location);
  return item;
}

std::shared_ptr<EquipmentInventorySlot> Slot(std::int32_t itemId, bool secondary = false) {
  auto slot = std::make_shared<EquipmentInventorySlot>();
  slot->ItemId = itemId;
  slot->Secondary = secondary;
  return slot;
}

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    items = &common.AddComponent<ItemDefinitionManager>();
    // Set before the tables are built, as the definition for ids that have none.
    items->StubItem = std::make_shared<Item>();
    BundleGroupData_Items group;
    // Items 1 and 4 compete for the head, 3 is a mount, and 5 has no known body location. Item 2
    // is an ordinary weapon that is left out only when its slot is marked secondary.
    group.Objects = {Wearable(1, BodyLocation::Head, "Helmets/Iron"),
                     Wearable(2, BodyLocation::RightHand, "Swords/Second"),
                     Wearable(3, BodyLocation::Back, "Mounts/Heron", ItemTypes::MountItem),
                     Wearable(4, BodyLocation::Head, "Helmets/Leather"),
                     Wearable(5, BodyLocation::Unknown, "Rings/Plain"),
                     Wearable(6, BodyLocation::Feet, "")};
    items->BuildTables(group);

    auto& root = e.CreateObject("CharacterMenuScene");
    menu = &root.AddComponent<CharacterMenuScene>();
    menu->_cameraAnimator =
        engine::Ref<engine::Animator>(&e.CreateObject("Rig", &root).AddComponent<engine::Animator>());
    menu->_playerPreviewParent = engine::Ref<engine::SceneObject>(&e.CreateObject("Stand", &root));
    menu->_playerPreviewTemplate = [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
      engine::SceneObject& body = s.CreateObject("PlayerPreview", parent);
      // An offset away from zero, so that a test can see the menu move the body onto the stand.
      body.transform().SetLocalPosition({3, 4, 5});
      body.AddComponent<PlayerSlots>();
      body.AddComponent<SkinSelector>();
      body.AddComponent<CharacterDataComponent>();
      body.AddComponent<Dissolve>();
      return body;
    };
    character = std::make_shared<CharacterData>();
    character->Name = "Wren";
    character->SkinType = 2;
  }

  engine::Engine e;
  ItemDefinitionManager* items = nullptr;
  CharacterMenuScene* menu = nullptr;
  std::shared_ptr<CharacterData> character;
};

TEST_F(Preview, DressesEachLocationOnceAndLeavesOutMountsAndTheSecondarySet) {
  // Only the first helmet survives: slot 1 takes the head, so 4 comes too late; 2 is secondary, 3
  // is a mount, 5 has no place on the body, and 999 is not in the table.
  menu->LoadPlayer(character, {Slot(1), Slot(2, true), Slot(3), Slot(4), Slot(5), Slot(6), Slot(999)});
  engine::SceneObject* preview = menu->PlayerPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->transform().localPosition().x, 0.f);
  EXPECT_EQ(preview->transform().parent(), &menu->_playerPreviewParent->transform());
  // Nothing before the next physics step.
  EXPECT_TRUE(menu->PreviewPlayerSlots()->Overrides().empty());
  // Enough frames to include the physics step on which the equipment is applied.
  e.RunFrames(2);
  const auto& overrides = menu->PreviewPlayerSlots()->Overrides();
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(overrides.at(BodyLocation::Head), "Helmets/Iron");
  EXPECT_EQ(menu->PreviewCharacterData()->GetCharacterDataModel(), character);
  EXPECT_EQ(preview->GetComponent<SkinSelector>()->SelectedSkin, Skin::Black);
  // One rebuild, at once, with the helmet on.
  const auto& rebuilds = menu->PreviewPlayerSlots()->Rebuilds();
  // A single rebuild with the helmet already in it means the parts were set first and the mesh was
  // built once, so the bare body is not built beforehand.
  ASSERT_EQ(rebuilds.size(), 1u);
  EXPECT_TRUE(rebuilds[0].immediate);
  EXPECT_EQ(rebuilds[0].parts.at(BodyLocation::Head), "Helmets/Iron");
  EXPECT_TRUE(menu->_cameraAnimator->GetBool(CharacterMenuScene::kPlayerExistsParameter));
  // The character materialises after its start delay.
  auto* dissolve = preview->GetComponent<Dissolve>();
  EXPECT_TRUE(dissolve->IsFading());
  e.RunFrames(120);  // the 0.5 s start delay and the 1 s fade
  // Both flags are checked because a finished fade could have ended either way: here it must be
  // over with the character visible.
  EXPECT_FALSE(dissolve->IsDissolved());
  EXPECT_FALSE(dissolve->IsFading());
}

TEST_F(Preview, WithoutEquipmentTheBareCharacterIsShown) {
  menu->LoadPlayer(character, {});
  e.RunFrames(2);
  EXPECT_TRUE(menu->PreviewPlayerSlots()->Overrides().empty());
  EXPECT_EQ(menu->PreviewCharacterData()->GetCharacterDataModel(), character);
}

TEST_F(Preview, ClearingDissolvesTheOldPreviewWhileANewOneAppears) {
  menu->ClearPlayer();  // nothing to clear
  EXPECT_EQ(menu->PlayerPreview(), nullptr);

  menu->LoadPlayer(character, {Slot(1)});
  e.RunFrames(2);
  // A Ref turns null when its object is destroyed, which makes the later check possible; a raw
  // pointer would be left dangling.
  engine::Ref<engine::SceneObject> first(menu->PlayerPreview());
  menu->ClearPlayer();
  // Loaded in the same frame as the clear, so the new body must not be mistaken for the one that
  // is fading out.
  menu->LoadPlayer(character, {Slot(4)});
  engine::Ref<engine::SceneObject> second(menu->PlayerPreview());
  EXPECT_NE(first.get(), second.get());
  // The first one's fade-in ends before its fade-out starts: 0.5 s delay, 1 s in, 1 s out.
  e.RunFrames(170);
  EXPECT_FALSE(first);  // destroyed when its dissolve ended
  ASSERT_TRUE(second);
  // The end of the first dissolve must destroy its own body without resetting the menu's pointer
  // to the second one.
  EXPECT_EQ(menu->PlayerPreview(), second.get());
  EXPECT_EQ(menu->PreviewPlayerSlots()->Overrides().at(BodyLocation::Head), "Helmets/Leather");

  menu->ClearPlayer();
  menu->SetCameraView(LoginMenuCameraView::SceneView);
  // Gives the dissolve time to finish; the pointers and the camera flag are expected to be cleared
  // by then.
  e.RunFrames(120);
  EXPECT_EQ(menu->PlayerPreview(), nullptr);
  EXPECT_EQ(menu->PreviewPlayerSlots(), nullptr);
  EXPECT_FALSE(menu->_cameraAnimator->GetBool(CharacterMenuScene::kPlayerExistsParameter));
}

// The two loading-bar formulas: weight times progress over the loaders of the phase; absent ones count 0.
TEST(LoadingBars, WeighTheLoadersThatExist) {
  engine::Engine e;
  auto& game = e.CreateObject("LoadingGame").AddComponent<LoadingGame>();
  // With no loader present the sum is zero, and the fraction is a plain 0 rather than an error.
  EXPECT_EQ(game.PreLoadLoadedFraction(), 0.f);
  EXPECT_EQ(game.InitialLoadedFraction(), 0.f);
  auto& common = e.CreateObject("Common");
  common.AddComponent<MainThreadDispatcher>();
  common.AddComponent<SceneManager>().Progress = 1;
  common.AddComponent<AssetManager>().Progress = 0.5f;
  auto& items = common.AddComponent<ItemDefinitionManager>();
  items.Progress = 1;
  // The sum is 0.5 over the full weight of 0.85, about 0.59. The divisor does not shrink when a
  // loader is absent, so the bar cannot jump ahead because something has not been created yet.
  EXPECT_FLOAT_EQ(game.PreLoadLoadedFraction(), (0.3f + 0.15f + 0.05f) / 0.85f);
  // The same loaders give 0.45 over 2.8, about 0.16, since this phase has a much larger total
  // weight.
  EXPECT_FLOAT_EQ(game.InitialLoadedFraction(), (0.3f + 0.15f) / 2.8f);
}

}  // namespace
}  // namespace varnhold
