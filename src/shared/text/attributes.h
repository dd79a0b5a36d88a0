#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "shared/combat/effect_types.h"
#include "shared/text/enum_traits.h"
#include "shared/items/item_types.h"
#include "shared/npcs/npc_data.h"
#include "shared/combat/skills.h"
#include "shared/static_objects/static_object_data.h"
#include "shared/stats/stats.h"

namespace varnhold {

// The action an enumeration value stands for (item use, world-object interaction).
enum class ActionTypes : std::int32_t {
  None = 0,
  Equip = 10,
  Socket = 20,
  Use = 30,
  Open = 40,
  UnEquip = 50,
  Take = 60,
  OpenChest = 70,
  OpenBank = 80,
  OpenShop = 90,
  Attack = 100,
  PvpAttack = 101,
  Mine = 110,
  Hire = 120,
  Info = 125,
  Fishing = 130,
  Cooking = 140,
  Blacksmithing = 150,
  Metalurgy = 160,
  UndergroundEntrance = 170,
  TalkQuestNpc = 180,
  Repair = 190,
  PortalEntrance = 200,
  Sleep = 210,
  ApplySkin = 220,
  Woodcutting = 230,
  Gather = 240,
  OpenTaskQuests = 250,
  Teleport = 260,
  Carpentry = 270,
  Fletching = 280,
  Tailoring = 290,
  Weaving = 300,
  OpenDemonAltar = 310,
  AddCollections = 320,
  Read = 321,
  HireLumberjack = 330,
  HireMiner = 340,
  HireFisher = 350,
};

// The amount dialogs and their texts.
enum class AmountPopupType : std::int32_t {
  Withdraw = 0,
  Deposit = 1,
  Sell = 2,
  Buy = 3,
  Use = 4,
  Cooking = 5,
  Metallurgy = 6,
  BlackSmithing = 7,
  Crafting = 8,
  Destroy = 9,
  DonateEp = 10,
  Repair = 11,
  Enhancing = 12,
  Combine = 13,
  Carpentry = 14,
  Fletching = 15,
  Tailoring = 16,
  Weaving = 17,
};

template <>
struct EnumTraits<ActionTypes> {
  static std::span<const EnumMember<ActionTypes>> Members();
};
template <>
struct EnumTraits<AmountPopupType> {
  static std::span<const EnumMember<AmountPopupType>> Members();
};

// The texts of one amount dialog; {0} in Description is the item name.
struct AmountPopupAttribute {
  std::string Title;
  std::string Description;
  std::string ConfirmButtonText;
  std::string ConfirmMax;
  bool DisplayInfoInSlot = false;
};

// The damage and defence stats of an element.
struct RelatedElementStatsAttribute {
  StatType Damage = StatType::None;
  StatType Defense = StatType::None;
};

// Display data attached to enumeration values. A value that the enumeration does not define, or one
// without the attribute, gives the fallback.
class Attributes {
 public:
  // The description text, else the value's name, else (undefined value) its number. Only enumerations
  // can be asked: anything else does not compile.
  template <DescribedEnum E>
  static std::string GetDescription(E enumerationValue) {
    const auto* member = FindEnumMember(enumerationValue);
    if (member && member->Description) return member->Description;
    return EnumName(enumerationValue);
  }

  // The colour text; empty without one.
  template <DescribedEnum E>
  static std::string GetDisplayColor(E enumerationValue) {
    const auto* member = FindEnumMember(enumerationValue);
    return member && member->DisplayColor ? member->DisplayColor : std::string();
  }

  static std::optional<AmountPopupAttribute> GetAmountPopupInformation(AmountPopupType type);
  static ActionTypes GetAction(ItemTypes type);
  static ItemCategory GetCategory(ItemSubCategory subCategory);
  static std::string GetSkillActionName(SkillType skill);
  static SkillCategoryType GetSkillCategory(SkillType skill);
  static std::int32_t GetSkillCategoryOrder(SkillType skill);
  // Carried for the server's use.
  static bool GetIsPublic(SkillType skill);
  static StatCategoryTypes GetStatCategory(StatType stat);
  static std::string GetModifierSymbol(StatType stat);
  static std::optional<StatType> GetRequiredStat(StatType stat);
  static std::optional<StatType> GetLinkedStat(StatType stat);
  // Carried for the server's use.
  static std::optional<RelatedElementStatsAttribute> GetRelatedElementStats(ElementType element);
  static EffectStatCategory GetEffectStatCategory(BuffType buff);
  static bool GetEffectIsUseableInBag(EffectType effect);
  static bool GetShowBuffOnHud(BuffType buff);
};

}  // namespace varnhold
