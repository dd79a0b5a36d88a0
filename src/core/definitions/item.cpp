/*
 * Implements the item definitions: a common base with ordering, icon and template access, and
 * derived kinds that add their own data and rules. Each constructor writes the list of item types
 * its kind supports; the base constructor runs first, so the derived list replaces the base one.
 * Consumable and socketable items check that list again in OnLoaded, and consumables also derive
 * their sort value there. Sprites and the local player are reached through DefinitionHooks,
 * templates through AddressableResources.
 */
#include "core/definitions/item.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/assets/addressable_resources.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/text_of.h"
#include "engine/type_name.h"
#include "shared/text/attributes.h"
#include "shared/combat/combat.h"
#include "shared/combat/effect_definition.h"
#include "shared/combat/effect_types.h"
#include "shared/text/text_utils.h"

namespace varnhold {

bool ServerObject::Equals(const ServerObject* other) const {
  if (!other || other->IsDestroyed()) return false;
  // Only the ids are compared, so two separate objects with the same server id are equal whatever
  // their other data.
  return ServerId() == other->ServerId();
}

std::string ServerObject::ObjectType() const {
  if (!TypeName().empty()) return TypeName();
  return engine::TypeName(typeid(*this));
}

namespace {

const std::vector<ItemTypes>& BaseItemTypes() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::GarbageItem, ItemTypes::CraftItem,
                                             ItemTypes::EventItem};
  return kTypes;
}

}  // namespace

Item::Item() { _itemData.SupportedItemTypes = BaseItemTypes(); }

// Orders by the numeric value of the item type, then by name without regard to case. A null
// argument sorts before this item.
int Item::CompareTo(const Item* other) const {
  if (!other) return 1;
  auto a = static_cast<std::int32_t>(_itemData.Type);
  auto b = static_cast<std::int32_t>(other->_itemData.Type);
  if (a != b) return a < b ? -1 : 1;
  return CompareOrdinalIgnoreCase(TextOf(_itemData.Name), TextOf(other->_itemData.Name));
}

void Item::UpdateSupportedTypes() { _itemData.SupportedItemTypes = BaseItemTypes(); }

std::shared_ptr<engine::Sprite> Item::Icon() const {
  return DefinitionHooks::Instance().FindSprite(IconSpriteAtlas, IconName);
}

bool Item::HasTemplate() const {
  if (!GenderSpecificTemplates) return !TemplatePath.empty();
  // One gendered path is enough here, whereas ShowPoolable asks for both.
  return !TemplateFemalePath.empty() || !TemplateMalePath.empty();
}

const std::string& Item::GetTemplatePath(GenderType gender) const {
  if (!GenderSpecificTemplates) return TemplatePath;
  // Every gender other than Female gets the male path. The result may be empty, and it refers to a
  // member, so it must not outlive the item.
  return gender == GenderType::Female ? TemplateFemalePath : TemplateMalePath;
}

std::shared_ptr<AsyncInstanceOperationWrapper> Item::GetTemplateInstanceAsync(
    GenderType gender, engine::Transform* parent) const {
  const std::string& path = GetTemplatePath(gender);
  // Returns null and starts no request when the path is empty; callers have to check before they
  // wait on the result.
  if (path.empty()) return nullptr;
  return AddressableResources::InstantiateInstanceAsync(path, parent);
}

std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::PrefabAsset>>> Item::GetTemplateAsync() const {
  if (TemplatePath.empty()) return nullptr;
  return AddressableResources::LoadAssetAsync<engine::PrefabAsset>(TemplatePath);
}

bool Item::IsReadable() const {
  switch (_itemData.Type) {
    case ItemTypes::ReadableItem:
      return true;
    case ItemTypes::QuestItem:
      // A quest item counts as readable only once it has text, while a ReadableItem does so even
      // with an empty one. ShowReadableText ignores the text and goes by the type alone.
      return !ReadableText.empty();
    default:
      return false;
  }
}

bool Item::ShowReadableText() const {
  return _itemData.Type == ItemTypes::QuestItem || _itemData.Type == ItemTypes::ReadableItem;
}

bool Item::ShowPoolable() const {
  if (!GenderSpecificTemplates) return !TemplatePath.empty();
  return !TemplateMalePath.empty() && !TemplateFemalePath.empty();
}

void Item::Template() const { throw TemplateNotLoadableError(TemplatePath); }
void Item::TemplateMale() const { throw TemplateNotLoadableError(TemplateMalePath); }
void Item::TemplateFemale() const { throw TemplateNotLoadableError(TemplateFemalePath); }

// ---- consumables ------------------------------------------------------------------------------------------

ConsumableItem::ConsumableItem() { ItemData().SupportedItemTypes = ConsumableItemData::SupportedTypes(); }

bool ConsumableItem::HasHealthBenefit() const {
  return std::any_of(ConsumableItemData.Effects.begin(), ConsumableItemData.Effects.end(),
                     [](const auto& e) { return e && e->EffectType == EffectType::AddHealth; });
}

bool ConsumableItem::HasUpdateableBenefit() const {
  return std::any_of(ConsumableItemData.Effects.begin(), ConsumableItemData.Effects.end(), [](const auto& e) {
    return e && (e->EffectType == EffectType::AddHealth || e->EffectType == EffectType::ExtractSkin);
  });
}

bool ConsumableItem::IsUseableInBag() const {
  return std::any_of(ConsumableItemData.Effects.begin(), ConsumableItemData.Effects.end(),
                     [](const auto& e) { return e && Attributes::GetEffectIsUseableInBag(e->EffectType); });
}

void ConsumableItem::UpdateBenefits() {
  for (auto& effect : ConsumableItemData.Effects) {
    if (!effect) continue;
    if (effect->EffectType == EffectType::AddHealth) {
      if (auto* health = dynamic_cast<AddHealthEffectDefinition*>(effect.get())) {
        // The cast drops the fraction: a multiplier of 2.5 and a base health of 3 give 7.5, stored
        // as 7. Running this again gives the same result, since it starts from BaseHealth and not
        // from the stored health.
        health->Health = static_cast<std::int32_t>(Combat::DamageMultiplier * BaseHealth);
      }
    } else if (effect->EffectType == EffectType::ExtractSkin) {
      if (auto* itemEffect = dynamic_cast<ItemEffectDefinition*>(effect.get())) {
        // Points the effect at this item's current server id, so a later change of the id needs
        // another call.
        itemEffect->Item = std::make_shared<ItemDefinition>(ServerId());
      }
    }
  }
}

void ConsumableItem::OnLoaded() {
  // The loaded data can carry a list that differs from the one set in the constructor, so it is
  // put right here.
  if (ItemData().SupportedItemTypes != ConsumableItemData::SupportedTypes()) {
    ItemData().SupportedItemTypes = ConsumableItemData::SupportedTypes();
  }
  const auto& effects = ConsumableItemData.Effects;
  // Without effects the stored sort value stays as it is; the same holds when all entries are
  // null.
  if (effects.empty()) return;
  bool any = false;
  std::int32_t best = 0;
  for (const auto& effect : effects) {
    if (!effect) continue;
    // The key is the effect type times 100 plus the whole part of the effect's first stat value.
    // Type 3 with a first value of 12.7 gives 300 + 12 = 312; without stats it stays 300. The
    // highest key among the effects becomes the sort value.
    std::int32_t key = static_cast<std::int32_t>(effect->EffectType) * 100;
    if (const auto* stats = dynamic_cast<const IEffectStatDefinition*>(effect.get())) {
      const auto values = stats->Effects();
      if (!values.empty()) key += static_cast<std::int32_t>(std::trunc(values.front().Value));
    }
    // The flag lets the first key win even if it is negative, which a plain comparison with the
    // initial 0 would not.
    if (!any || key > best) best = key;
    any = true;
  }
  if (any && best != SortValue()) SetSortValue(best);
}

CurrencyItem::CurrencyItem() { ItemData().SupportedItemTypes = {ItemTypes::Currency}; }

EquipableItem::EquipableItem() { Item::ItemData().SupportedItemTypes = EquipableItemData::SupportedTypes(); }

void EquipableItem::UpdateSupportedTypes() {
  Item::ItemData().SupportedItemTypes = EquipableItemData::SupportedTypes();
}

PackItem::PackItem() { ItemData().SupportedItemTypes = PackItemData::SupportedTypes(); }

std::vector<std::int32_t> PackItem::GetAllItemIds() const {
  std::vector<std::int32_t> ids;
  std::unordered_set<std::int32_t> seen;
  for (const auto& loot : PackData.ItemsAsLoot) {
    // insert reports true only for an id not met before, so loot ids 5, 7, 5 give 5, 7. The vector
    // keeps the order, which the set does not.
    if (seen.insert(loot.GetItemId()).second) ids.push_back(loot.GetItemId());
  }
  return ids;
}

QuestItem::QuestItem() { ItemData().SupportedItemTypes = QuestItemData::SupportedTypes(); }

RecipeItem::RecipeItem() { ItemData().SupportedItemTypes = RecipeItemData::SupportedTypes(); }

StatValue RecipeItem::Requirement() const {
  return RecipeData.Item ? RecipeData.Item->Requirement : StatValue{};
}

std::string RecipeItem::SkillActionName() const {
  return Attributes::GetSkillActionName(RecipeData.SkillType);
}

ShopPackItem::ShopPackItem() { ItemData().SupportedItemTypes = ShopPackItemData::SupportedTypes(); }

// An overload beside Item::CompareTo, not an override of it: a comparison through Item pointers
// still goes by item type and name. The keys here are sort order, price, rarity and product id,
// each consulted only when the ones before it are equal.
int ShopPackItem::CompareTo(const ShopPackItem* other) const {
  if (!ShopPackData) return 1;
  if (!other) return 1;
  if (SortOrder != other->SortOrder) return SortOrder < other->SortOrder ? -1 : 1;
  const double price = ShopPackData->Price;
  // A missing pack record on the other side counts as price 0 and, further down, as an empty
  // product id.
  const double otherPrice = other->ShopPackData ? other->ShopPackData->Price : 0.0;
  if (price != otherPrice) return price < otherPrice ? -1 : 1;
  auto ra = static_cast<std::int32_t>(ItemData().Rarity);
  auto rb = static_cast<std::int32_t>(other->ItemData().Rarity);
  if (ra != rb) return ra < rb ? -1 : 1;
  const std::string pa = TextOf(ShopPackData->ProductId);
  const std::string pb = other->ShopPackData ? TextOf(other->ShopPackData->ProductId) : std::string();
  int c = pa.compare(pb);
  // compare may return any positive or negative number; the result is reduced to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<std::string> ShopPackItem::GetShopItemSeenPrefName() const {
  const auto& hooks = DefinitionHooks::Instance();
  std::optional<Guid> player = hooks.LocalPlayerGuid ? hooks.LocalPlayerGuid() : std::nullopt;
  if (!player) return std::nullopt;
  // The player's id leads the key, so each player on a device has separate seen marks. The pack
  // name is part of it too, and renaming a pack makes it unseen again.
  return player->ToString() + "_ShopItemSeen_" +
         (ShopPackData ? TextOf(ShopPackData->PackName) : std::string());
}

bool ShopPackItem::ShowEnablePreview() const {
  return ShopPackData && (ShopPackData->ShopCategory == ShopCategories::Capes ||
                          ShopPackData->ShopCategory == ShopCategories::Skins);
}

SocketableItem::SocketableItem() { ItemData().SupportedItemTypes = SocketableItemData::SupportedTypes(); }

// Parses the name, then rebuilds the modifiers from the gem and its number. "Ruby_4_Large" splits
// into "Ruby" and "4"; whatever follows a second underscore is ignored. The name is checked in
// full before the stats are touched, so a malformed one throws and leaves the old modifiers in
// place.
void SocketableItem::AutomaticDetection() {
  const auto split = name.find('_');
  if (split == std::string::npos)
    throw std::invalid_argument("Gem asset name needs the form <gem>_<number>: " + name);
  const std::string gem = name.substr(0, split);
  std::string rest = name.substr(split + 1);
  const auto next = rest.find('_');
  if (next != std::string::npos) rest = rest.substr(0, next);
  std::size_t used = 0;
  float n = 0;
  try {
    n = std::stof(rest, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stof stops at the first character it cannot use, so "4b" yields 4 with one character used out
  // of two; comparing the lengths rejects it.
  if (used == 0 || used != rest.size()) {
    throw std::invalid_argument("Gem asset name needs the form <gem>_<number>: " + name);
  }
  SocketableItemData.Modifiers.Stats.clear();
  // Number 4 gives (4 + 2) * 1.5 = 9, used for both the attack and the defense stat.
  const float value = (n + 2.0f) * 1.5f;
  struct GemStats {
    const char* gem;
    StatType first, second;
  };
  static constexpr GemStats kGems[]{
      {"Topaz", StatType::AttackPercentAsPhysicalDamage, StatType::DefensePercentAsPhysicalDefence},
      {"Saphire", StatType::AttackPercentAsColdDamage, StatType::DefensePercentAsColdResistance},
      {"Ruby", StatType::AttackPercentAsHeatDamage, StatType::DefensePercentAsHeatResistance},
      {"Emerald", StatType::AttackPercentAsPoisonDamage, StatType::DefensePercentAsPoisonResistance},
      {"Amethyst", StatType::AttackPercentAsArcaneDamage, StatType::DefensePercentAsArcaneResistance},
  };
  std::vector<StatValueFloat> stats;
  for (const auto& g : kGems) {
    // The match is exact, including case and the spelling in the table. A gem without a row ends
    // up with no stats and raises no error.
    if (gem == g.gem) {
      stats.emplace_back(g.first, value);
      stats.emplace_back(g.second, value);
    }
  }
  SocketableItemData.Modifiers.Stats = std::move(stats);
}

void SocketableItem::OnLoaded() {
  if (ItemData().SupportedItemTypes != SocketableItemData::SupportedTypes()) {
    ItemData().SupportedItemTypes = SocketableItemData::SupportedTypes();
  }
}

TeleportItem::TeleportItem() { ItemData().SupportedItemTypes = {ItemTypes::TeleportItem}; }

bool TeleportItem::IsTownTeleport() const { return TeleportItemData && TeleportItemData->IsTownTeleport; }

}  // namespace varnhold
