#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene_object.h"
#include "inventory/actionpanel/action_panel_lists.h"

namespace varnhold {

class IInventorySlot;
class InventorySlot;
class Item;
class RecipeItem;

// The description block of every item panel: requirements coloured by whether the local player meets
// them, benefits (equipment with its gems, wear and the worn piece; effects; gem modifiers), the texts,
// sockets, skin, pack contents and horn rewards, and for recipes their needs and chances. Every part is
// optional; a part with nothing to show is hidden.
class InformationView : public engine::Component {
 public:
  engine::Ref<panel::NameValueListView> UseRequirementsView;
  engine::Ref<panel::NameValueListView> BenefitsView;
  engine::Ref<panel::NameValueListView> RecipeRequirementsView;
  engine::Ref<panel::NameValueListView> InformationItemView;
  engine::Ref<panel::ItemListView> ItemsRequiredView;
  engine::Ref<panel::DescriptionView> DescriptionView;
  engine::Ref<panel::DescriptionView> ChanceToSucceed;
  engine::Ref<panel::SocketsView> SocketsView;
  engine::Ref<panel::SkinItemView> SkinItemView;
  engine::Ref<panel::ChestContentsView> ChestContentsView;
  engine::Ref<panel::ChestContentsView> UseRewardsView;
  bool HideSkinIfEmpty = false;

  void Set(const Item& item, const std::shared_ptr<IInventorySlot>& slot, float durabilityEffectAmount);
  void SetRecipe(const RecipeItem& item);
  void SetRecipeRequirements(const RecipeItem& item, std::int32_t amount);
  void SetEnhancementChance(const RecipeItem& item, const InventorySlot& slot);

  static bool IsRequiredValue(const StatValue& requirement);

  // A column with every part and `rows` rows per list, under parent.
  static InformationView& Build(engine::SceneObject& parent, std::size_t rows = 6);
};

}  // namespace varnhold
