/*
 * Answers display and interface questions about enum values: which category a skill, stat or item
 * belongs to, what wording an amount dialog uses, which action an item offers. Skills, stats and
 * item subcategories go through constant tables searched by Lookup; the other answers come from
 * switches or are forwarded to functions elsewhere. FindSkill and FindStat return a null pointer
 * for a value without a row, and the public methods turn that into a fallback such as None,
 * General, an empty string or an empty optional. Nothing here changes after it is built, so the
 * methods can be called in any order.
 */
#include "shared/text/attributes.h"

#include <algorithm>

namespace varnhold {

namespace {

// Returns a pointer into the table itself, or null when the key has no row. The pointer lives only
// as long as the table, which is why the callers pass static arrays; a temporary array would leave
// it dangling.
template <typename K, typename V, std::size_t N>
const V* Lookup(const std::array<std::pair<K, V>, N>& table, K key) {
  // Scans from the front, so with a repeated key the first row would win and the later one would
  // be ignored without notice.
  auto it = std::find_if(table.begin(), table.end(), [key](const auto& entry) { return entry.first == key; });
  return it == table.end() ? nullptr : &it->second;
}

struct SkillDisplay {
  // Empty for skills such as Enhancing and Transmute, which have a row only for their action name.
  std::optional<SkillCategoryType> Category;
  // Restarts at 0 in each category, so it ranks a skill only among those of the same category:
  // Strength, HeavyWeapons and Geology all hold 0.
  std::int32_t Order = 0;
  // Null when the skill has no action word, as with the combat, weapon and gathering rows.
  const char* ActionName = nullptr;
  bool IsPublic = false;
};

const SkillDisplay* FindSkill(SkillType skill) {
  using enum SkillType;
  using C = SkillCategoryType;
  // Rows are filled by position: category, order, action name, public flag. The combat and weapon
  // rows therefore spell out nullptr to reach the flag, and rows that stop earlier keep the
  // defaults. Unqualified names are SkillType values, so the Crafting row is the skill without a
  // category, while C::Crafting is the category of Cooking and others. Keep the size equal to the
  // number of rows, since surplus slots would be zeroed entries that Lookup can match.
  static constexpr std::array<std::pair<SkillType, SkillDisplay>, 26> kSkills{{
      {Strength, {C::Combat, 0, nullptr, true}},
      {Dexterity, {C::Combat, 1, nullptr, true}},
      {Defence, {C::Combat, 2, nullptr, true}},
      {Intuition, {C::Combat, 3, nullptr, true}},
      {Vitality, {C::Combat, 4, nullptr, true}},
      {HeavyWeapons, {C::Weapon, 0, nullptr, true}},
      {Fencing, {C::Weapon, 1, nullptr, true}},
      {Piercing, {C::Weapon, 2, nullptr, true}},
      {RangedWeapons, {C::Weapon, 3, nullptr, true}},
      {MagicStaffs, {C::Weapon, 4, nullptr, true}},
      {Geology, {C::Gathering, 0}},
      {Fishing, {C::Gathering, 1}},
      {Woodcutting, {C::Gathering, 2}},
      {Gathering, {C::Gathering, 3}},
      {Metallurgy, {C::Crafting, 0, "SMELT"}},
      {BlackSmithing, {C::Crafting, 1, "CRAFT"}},
      {Cooking, {C::Crafting, 2, "COOK"}},
      {Carpentry, {C::Crafting, 3, "CRAFT"}},
      {Weaving, {C::Crafting, 4, "CRAFT"}},
      {Fletching, {C::Crafting, 5, "CRAFT"}},
      {Tailoring, {C::Crafting, 6, "CRAFT"}},
      {Riding, {C::General, 0, nullptr, true}},
      {Crafting, {std::nullopt, 0, "CRAFT"}},
      {Hightech, {std::nullopt, 0, "BUILD"}},
      {Enhancing, {std::nullopt, 0, "ENHANCE"}},
      {Transmute, {std::nullopt, 0, "TRANSMUTE"}},
  }};
  return Lookup(kSkills, skill);
}

// Required and Linked are filled only for the rows that express one stat as a percentage of
// another; the rest leave both empty.
struct StatDisplay {
  std::optional<StatCategoryTypes> Category;
  // Null for a stat without a symbol; GetModifierSymbol turns it into an empty string.
  const char* Symbol = nullptr;
  std::optional<StatType> Required = std::nullopt;
  std::optional<StatType> Linked = std::nullopt;
};

// StatType::None is the one enumerator without a row, so it yields null here and each getter's
// fallback.
const StatDisplay* FindStat(StatType stat) {
  using enum StatType;
  using C = StatCategoryTypes;
  // The table stores the address of the string literal, which lasts for the whole program, so it
  // does not matter that this pointer variable is local.
  constexpr const char* kPercent = "%";
  // For AttackPercentAsColdDamage the row gives no category, "%", Attack as Required and
  // ColdDamage as Linked. The DefensePercentAs rows do the same with Defence. Row order has no
  // effect because keys are not repeated, but the size must match the rows, as an unfilled slot
  // would have the key None and stop None from returning null.
  static const std::array<std::pair<StatType, StatDisplay>, 53> kStats{{
      {CombatLevel, {C::General}},
      {CriticalHitChance, {C::General}},
      {CriticalHitDamage, {C::General}},
      {Health, {C::General}},
      {Attack, {C::Melee}},
      {RangedAttack, {C::Ranged}},
      {MagicAttack, {C::Magic}},
      {Accuracy, {C::Melee}},
      {RangedAccuracy, {C::Ranged}},
      {MagicAccuracy, {C::Magic}},
      {Defence, {C::Melee}},
      {RangedDefence, {C::Ranged}},
      {MagicDefence, {C::Magic}},
      {Block, {C::Melee}},
      {RangedBlock, {C::Ranged}},
      {MagicBlock, {C::Magic}},
      {AttackPercent, {C::Melee, kPercent}},
      {RangedAttackPercent, {C::Ranged, kPercent}},
      {MagicAttackPercent, {C::Magic, kPercent}},
      {AccuracyPercent, {C::Melee, kPercent}},
      {RangedAccuracyPercent, {C::Ranged, kPercent}},
      {MagicAccuracyPercent, {C::Magic, kPercent}},
      {DefencePercent, {C::Melee, kPercent}},
      {RangedDefencePercent, {C::Ranged, kPercent}},
      {MagicDefencePercent, {C::Magic, kPercent}},
      {BlockPercent, {C::Melee, kPercent}},
      {RangedBlockPercent, {C::Ranged, kPercent}},
      {MagicBlockPercent, {C::Magic, kPercent}},
      {HealthPercent, {C::General, kPercent}},
      {SpeedPercent, {C::General, kPercent}},
      {RidingSpeedPercent, {C::General, kPercent}},
      {PhysicalDamage, {C::Elements}},
      {HeatDamage, {C::Elements}},
      {ColdDamage, {C::Elements}},
      {PoisonDamage, {C::Elements}},
      {EldrithDamage, {C::Elements}},
      {ArcaneDamage, {C::Elements}},
      {PhysicalDefence, {C::Elements}},
      {HeatResistance, {C::Elements}},
      {ColdResistance, {C::Elements}},
      {PoisonResistance, {C::Elements}},
      {ArcaneResistance, {C::Elements}},
      {AttackPercentAsPhysicalDamage, {std::nullopt, kPercent, Attack, PhysicalDamage}},
      {AttackPercentAsHeatDamage, {std::nullopt, kPercent, Attack, HeatDamage}},
      {AttackPercentAsColdDamage, {std::nullopt, kPercent, Attack, ColdDamage}},
      {AttackPercentAsPoisonDamage, {std::nullopt, kPercent, Attack, PoisonDamage}},
      {AttackPercentAsEldrithDamage, {std::nullopt, kPercent, Attack, EldrithDamage}},
      {AttackPercentAsArcaneDamage, {std::nullopt, kPercent, Attack, ArcaneDamage}},
      {DefensePercentAsPhysicalDefence, {std::nullopt, kPercent, Defence, PhysicalDefence}},
      {DefensePercentAsHeatResistance, {std::nullopt, kPercent, Defence, HeatResistance}},
      {DefensePercentAsColdResistance, {std::nullopt, kPercent, Defence, ColdResistance}},
      {DefensePercentAsPoisonResistance, {std::nullopt, kPercent, Defence, PoisonResistance}},
      {DefensePercentAsArcaneResistance, {std::nullopt, kPercent, Defence, ArcaneResistance}},
  }};
  return Lookup(kStats, stat);
}

}  // namespace

std::span<const EnumMember<ActionTypes>> EnumTraits<ActionTypes>::Members() {
  using enum ActionTypes;
  // The third string can repeat another row's wording: Teleport reads "Use", just like the Use
  // action, so only the enumerator or its name tells them apart. Names also differ from similar
  // enums: Metalurgy and Blacksmithing here are Metallurgy and BlackSmithing in AmountPopupType.
  static constexpr std::array<EnumMember<ActionTypes>, 39> kMembers{{
      {None, "None"},
      {Equip, "Equip"},
      {Socket, "Socket"},
      {Use, "Use"},
      {Open, "Open"},
      {UnEquip, "UnEquip"},
      {Take, "Take"},
      {OpenChest, "OpenChest", "Open Loot"},
      {OpenBank, "OpenBank", "Open Bank"},
      {OpenShop, "OpenShop", "Open Shop"},
      {Attack, "Attack"},
      {PvpAttack, "PvpAttack"},
      {Mine, "Mine"},
      {Hire, "Hire"},
      {Info, "Info"},
      {Fishing, "Fishing"},
      {Cooking, "Cooking"},
      {Blacksmithing, "Blacksmithing"},
      {Metalurgy, "Metalurgy"},
      {UndergroundEntrance, "UndergroundEntrance", "Underground Entrance"},
      {TalkQuestNpc, "TalkQuestNpc"},
      {Repair, "Repair"},
      {PortalEntrance, "PortalEntrance", "Portal Entrance"},
      {Sleep, "Sleep"},
      {ApplySkin, "ApplySkin", "Apply"},
      {Woodcutting, "Woodcutting"},
      {Gather, "Gather"},
      {OpenTaskQuests, "OpenTaskQuests", "Open Task Quests"},
      {Teleport, "Teleport", "Use"},
      {Carpentry, "Carpentry"},
      {Fletching, "Fletching"},
      {Tailoring, "Tailoring"},
      {Weaving, "Weaving"},
      {OpenDemonAltar, "OpenDemonAltar", "Open Demon Altar"},
      {AddCollections, "AddCollections", "Add to collections"},
      {Read, "Read"},
      {HireLumberjack, "HireLumberjack", "Hire Lumberjack"},
      {HireMiner, "HireMiner", "Hire Miner"},
      {HireFisher, "HireFisher", "Hire Fisher"},
  }};
  return kMembers;
}

std::span<const EnumMember<AmountPopupType>> EnumTraits<AmountPopupType>::Members() {
  using enum AmountPopupType;
  // Only names are listed; the wording a player reads for each type comes from
  // GetAmountPopupInformation.
  static constexpr std::array<EnumMember<AmountPopupType>, 18> kMembers{{
      {Withdraw, "Withdraw"},
      {Deposit, "Deposit"},
      {Sell, "Sell"},
      {Buy, "Buy"},
      {Use, "Use"},
      {Cooking, "Cooking"},
      {Metallurgy, "Metallurgy"},
      {BlackSmithing, "BlackSmithing"},
      {Crafting, "Crafting"},
      {Destroy, "Destroy"},
      {DonateEp, "DonateEp"},
      {Repair, "Repair"},
      {Enhancing, "Enhancing"},
      {Combine, "Combine"},
      {Carpentry, "Carpentry"},
      {Fletching, "Fletching"},
      {Tailoring, "Tailoring"},
      {Weaving, "Weaving"},
  }};
  return kMembers;
}

// Every enumerator listed in the member table above has a case, so an empty result means the value
// lies outside that list. A new popup type needs both a row there and a case here.
std::optional<AmountPopupAttribute> Attributes::GetAmountPopupInformation(AmountPopupType type) {
  // Builds the common form, with the verb in one fixed colour. For Sell the text becomes "Select
  // the amount of {0} to <color=#00FFFFFF>Sell</color>"; the {0} is left in place for the caller
  // to fill.
  auto dialog = [](const char* title, const char* verb, const char* confirm, const char* confirmAll,
                   bool infoInSlot) {
    // The first piece has to be a std::string, because two C strings cannot be joined with +.
    return AmountPopupAttribute{
        title, std::string("Select the amount of {0} to <color=#00FFFFFF>") + verb + "</color>", confirm,
        confirmAll, infoInSlot};
  };
  switch (type) {
    case AmountPopupType::Withdraw:
      return dialog("Withdraw Items", "Withdraw", "Withdraw", "Withdraw All", false);
    case AmountPopupType::Deposit:
      return dialog("Deposit Items", "Deposit", "Deposit", "Deposit All", true);
    case AmountPopupType::Sell:
      return dialog("Sell Items", "Sell", "Sell", "Sell All", true);
    case AmountPopupType::Buy:
      return dialog("Buy Items", "Buy", "Buy", "", true);
    case AmountPopupType::Use:
      return dialog("Use Items", "Use", "Use", "Use All", true);
    // Cooking passes true for the last argument, unlike smelting and the shared crafting dialog
    // below, so it cannot simply be merged with them.
    case AmountPopupType::Cooking:
      return dialog("Cook Items", "Cook", "Cook", "Cook All", true);
    case AmountPopupType::Metallurgy:
      return dialog("Smelt Items", "Smelt", "Smelt", "Smelt All", false);
    // Six crafting types fall through to one dialog, so a wording change here affects them all.
    case AmountPopupType::BlackSmithing:
    case AmountPopupType::Crafting:
    case AmountPopupType::Carpentry:
    case AmountPopupType::Fletching:
    case AmountPopupType::Tailoring:
    case AmountPopupType::Weaving:
      return dialog("Craft Items", "Craft", "Craft", "Craft All", false);
    // Written out in full because the helper fixes the highlight colour and this verb is shown in
    // red.
    case AmountPopupType::Destroy:
      return AmountPopupAttribute{"Destroy Items", "Select the amount of {0} to <color=red>Destroy</color>",
                                  "Destroy", "Destroy All", true};
    // This text has no {0}, so an item name passed for it has nowhere to go. The same holds for
    // Enhancing and Combine.
    case AmountPopupType::DonateEp:
      return AmountPopupAttribute{"Donate Eldrith Points",
                                  "Select the amount to <color=#00FFFFFF>Donate</color>", "Donate",
                                  "Donate All", true};
    // Keeps {0} for the item being spent, not the one being repaired, and confirms with "Use"
    // where the title says "Repair".
    case AmountPopupType::Repair:
      return AmountPopupAttribute{"Repair Item", "Select the amount of {0} to use to repair this item", "Use",
                                  "Use All", true};
    case AmountPopupType::Enhancing:
      return AmountPopupAttribute{"Enhance Items", "Select the amount to Enhance", "Enhance", "Enhance All",
                                  true};
    case AmountPopupType::Combine:
      return AmountPopupAttribute{"Combine Items", "Select the amount to Combine", "Combine", "Combine All",
                                  true};
  }
  // The switch has no default, so a compiler that checks enum switches can point out a missing
  // case; a value without one ends up here.
  return std::nullopt;
}

ActionTypes Attributes::GetAction(ItemTypes type) {
  switch (type) {
    case ItemTypes::MainHand:
    case ItemTypes::OffHand:
    case ItemTypes::Ammo:
    case ItemTypes::UpperBody:
    case ItemTypes::Head:
    case ItemTypes::Ring:
    case ItemTypes::Amulet:
    case ItemTypes::Boots:
    case ItemTypes::Cape:
    case ItemTypes::Gloves:
    case ItemTypes::Belt:
    case ItemTypes::LowerBody:
    // Pets and mounts are equipped like gear, not used like consumables.
    case ItemTypes::PetItem:
    case ItemTypes::MountItem:
      return ActionTypes::Equip;
    case ItemTypes::Gem:
    case ItemTypes::Rune:
      return ActionTypes::Socket;
    case ItemTypes::Consumable:
      return ActionTypes::Use;
    case ItemTypes::PackItem:
    case ItemTypes::ShopPackItem:
    case ItemTypes::ChestItem:
      return ActionTypes::Open;
    // Gets its own action although the member table words Teleport as "Use", so the player reads
    // the same label as for a consumable while the code can tell the two apart.
    case ItemTypes::TeleportItem:
      return ActionTypes::Teleport;
    case ItemTypes::ReadableItem:
      return ActionTypes::Read;
    // An item type not listed above offers no action, and a newly added one lands here without any
    // warning.
    default:
      return ActionTypes::None;
  }
}

ItemCategory Attributes::GetCategory(ItemSubCategory subCategory) {
  using enum ItemSubCategory;
  using C = ItemCategory;
  // Some placements are easy to get wrong: Shield counts as a weapon, Arrow and MagicBolt are
  // projectiles, and the general Skins subcategory is Cosmetic while SwordSkin and the other
  // specific skins go to the Skins category. The size must match the number of rows.
  static constexpr std::array<std::pair<ItemSubCategory, ItemCategory>, 53> kCategories{{
      {Amulet, C::Jewelery},
      {Ring, C::Jewelery},
      {Sword, C::Weapons},
      {Axe, C::Weapons},
      {Hammer, C::Weapons},
      {Shield, C::Weapons},
      {ChestArmour, C::Armour},
      {LegArmour, C::Armour},
      {GloveArmour, C::Armour},
      {BootArmour, C::Armour},
      {HelmetArmour, C::Armour},
      {BeltArmour, C::Armour},
      {Cape, C::Cosmetic},
      {HeadCosmetic, C::Cosmetic},
      {Pickaxe, C::Tools},
      {FishingRod, C::Tools},
      {FoodCooked, C::Consumable},
      {FoodRaw, C::Consumable},
      {Buffs, C::Consumable},
      {Raw, C::Crafting},
      {Processed, C::Crafting},
      {Shards, C::Crafting},
      {Parts, C::Crafting},
      {Pets, C::Misc},
      {Other, C::Misc},
      {Gems, C::Socketable},
      {Runes, C::Socketable},
      {Skins, C::Cosmetic},
      {SwordSkin, C::Skins},
      {AxeSkin, C::Skins},
      {HammerSkin, C::Skins},
      {ShieldSkin, C::Skins},
      {HeadSkin, C::Skins},
      {TorsoSkin, C::Skins},
      {LegSkin, C::Skins},
      {HandSkin, C::Skins},
      {FeetSkin, C::Skins},
      {BackSkin, C::Skins},
      {Hatchet, C::Tools},
      {Components, C::Crafting},
      {MagicBolt, C::Projectile},
      {Mounts, C::Misc},
      {MountHorn, C::Misc},
      {Arrow, C::Projectile},
      {Bow, C::Weapons},
      {Staff, C::Weapons},
      {ChangeAvatar, C::Misc},
      {BowSkin, C::Skins},
      {StaffSkin, C::Skins},
      {WorkerSpeedUp, C::Misc},
      {ChangeName, C::Misc},
      {ChangeFaction, C::Misc},
      {Chest, C::Misc},
  }};
  const auto* category = Lookup(kCategories, subCategory);
  // A subcategory without a row becomes Misc, the same answer Pets or Chest get from their own
  // rows, so the caller cannot tell a missing row from a deliberate one.
  return category ? *category : ItemCategory::Misc;
}

std::string Attributes::GetSkillActionName(SkillType skill) {
  const auto* display = FindSkill(skill);
  // && binds tighter than ?:, so both pointers are checked before the name is used. The check on
  // ActionName is needed because building a std::string from a null pointer is undefined. Cooking
  // gives "COOK", Fishing an empty string.
  return display && display->ActionName ? display->ActionName : std::string();
}

SkillCategoryType Attributes::GetSkillCategory(SkillType skill) {
  const auto* display = FindSkill(skill);
  // None covers two cases: a skill without a row, and one such as Hightech whose row has no
  // category.
  return display && display->Category ? *display->Category : SkillCategoryType::None;
}

// A result of 0 is ambiguous, being both the first place in a category and the fallback. Carpentry
// gives 3, Strength gives 0 as the first combat skill, and Transmute gives 0 for lack of a
// category, so read it together with GetSkillCategory.
std::int32_t Attributes::GetSkillCategoryOrder(SkillType skill) {
  const auto* display = FindSkill(skill);
  return display && display->Category ? display->Order : 0;
}

// Skills are not public unless their row says so; a skill without a row also gives false.
bool Attributes::GetIsPublic(SkillType skill) {
  const auto* display = FindSkill(skill);
  return display && display->IsPublic;
}

StatCategoryTypes Attributes::GetStatCategory(StatType stat) {
  const auto* display = FindStat(stat);
  // The conversion stats have no category and fall back to General, so AttackPercentAsHeatDamage
  // is General although HeatDamage itself is under Elements.
  return display && display->Category ? *display->Category : StatCategoryTypes::General;
}

// Health gives an empty string and HealthPercent gives "%", so the result can be appended to a
// number without a check.
std::string Attributes::GetModifierSymbol(StatType stat) {
  const auto* display = FindStat(stat);
  return display && display->Symbol ? display->Symbol : std::string();
}

// For AttackPercentAsHeatDamage this gives Attack. Ordinary stats and None both give an empty
// optional, so test the result before reading it.
std::optional<StatType> Attributes::GetRequiredStat(StatType stat) {
  const auto* display = FindStat(stat);
  return display ? display->Required : std::nullopt;
}

// Counterpart of GetRequiredStat, naming the other end of the conversion: HeatDamage for
// AttackPercentAsHeatDamage. In the table the two are either both set or both empty.
std::optional<StatType> Attributes::GetLinkedStat(StatType stat) {
  const auto* display = FindStat(stat);
  return display ? display->Linked : std::nullopt;
}

std::optional<RelatedElementStatsAttribute> Attributes::GetRelatedElementStats(ElementType element) {
  switch (element) {
    case ElementType::Physical:
      return RelatedElementStatsAttribute{StatType::PhysicalDamage, StatType::PhysicalDefence};
    case ElementType::Poison:
      return RelatedElementStatsAttribute{StatType::PoisonDamage, StatType::PoisonResistance};
    // The element is called Fire but its stats are called Heat, so the pair cannot be found by
    // matching names.
    case ElementType::Fire:
      return RelatedElementStatsAttribute{StatType::HeatDamage, StatType::HeatResistance};
    case ElementType::Cold:
      return RelatedElementStatsAttribute{StatType::ColdDamage, StatType::ColdResistance};
    // Eldrith has a damage stat but no resistance in StatType, so the second member is None.
    // Callers must expect None even when the optional holds a value.
    case ElementType::Eldrith:
      return RelatedElementStatsAttribute{StatType::EldrithDamage, StatType::None};
    case ElementType::Arcane:
      return RelatedElementStatsAttribute{StatType::ArcaneDamage, StatType::ArcaneResistance};
    default:
      return std::nullopt;
  }
}

// This and the two methods below only pass their argument on, so a change to the answer for a buff
// or effect belongs in the function being called.
EffectStatCategory Attributes::GetEffectStatCategory(BuffType buff) {
  return BuffTypeEffectStatCategory(buff);
}

bool Attributes::GetEffectIsUseableInBag(EffectType effect) { return EffectTypeUseableInBag(effect); }

bool Attributes::GetShowBuffOnHud(BuffType buff) { return BuffTypeShowBuffOnHud(buff); }

}  // namespace varnhold
