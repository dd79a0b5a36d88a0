/*
 * Defines the numeric codes that classify items, weapons, shop sections and loot groups, and pairs
 * each enum with a table of its members. Generic code reaches a table through EnumTraits and its
 * static Members(), which returns a span over the entries. Nothing ties a table to its enum, so a
 * new enumerator must also be added to the table by hand, and the array size raised with it.
 * Otherwise code that walks the table never meets the new value.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

// Names the equipment place for worn items and the kind for the rest. The numbers leave gaps, so
// they are neither positions nor a count: a loop over them has to go through the member table.
enum class ItemTypes : std::int32_t {
  None = 0,
  Currency = 10,
  MainHand = 20,
  OffHand = 30,
  Ammo = 35,
  UpperBody = 50,
  Head = 60,
  Ring = 70,
  Amulet = 80,
  Boots = 90,
  Cape = 100,
  Gloves = 110,
  Belt = 120,
  LowerBody = 121,
  Gem = 130,
  Rune = 131,
  Consumable = 140,
  QuestItem = 150,
  PackItem = 160,
  GarbageItem = 170,
  CraftItem = 180,
  RecipeItem = 190,
  ShopPackItem = 200,
  ChestItem = 201,
  PetItem = 210,
  TeleportItem = 220,
  EventItem = 230,
  MountItem = 240,
  ReadableItem = 250,
};

// Zero is a real rarity rather than an unset mark, so a value-initialised rarity reads as Garbage,
// which is also the default in ItemData.
enum class ItemRarity : std::int32_t {
  Garbage = 0,
  Common = 1,
  Uncommon = 2,
  Rare = 3,
  Mythical = 4,
  Legendary = 5,
  Eldrith = 6,
};

// None is 1000, not 0. A value-initialised category reads as Weapons, so the absence of a category
// has to be set by name.
enum class ItemCategory : std::int32_t {
  Weapons = 0,
  Armour = 1,
  Jewelery = 2,
  Socketable = 3,
  Tools = 4,
  Consumable = 5,
  Cosmetic = 6,
  Crafting = 7,
  Skins = 8,
  Misc = 9,
  Projectile = 10,
  None = 1000,
};

// There is no none value: zero is Amulet, which is why a lookup that may find nothing, such as
// WeaponTypeToSkinSubCategory, returns an optional. The skins do not form one range: SwordSkin to
// BackSkin are 28 to 37, but BowSkin and StaffSkin are 901 and 902. Test for a skin with
// GetSkinItemType, not by comparing numbers.
enum class ItemSubCategory : std::int32_t {
  Amulet = 0,
  Ring = 1,
  Sword = 2,
  Axe = 3,
  Hammer = 4,
  Shield = 5,
  ChestArmour = 6,
  LegArmour = 7,
  GloveArmour = 8,
  BootArmour = 9,
  HelmetArmour = 10,
  BeltArmour = 11,
  Cape = 12,
  HeadCosmetic = 13,
  Pickaxe = 14,
  FishingRod = 15,
  FoodCooked = 16,
  FoodRaw = 17,
  Buffs = 18,
  Raw = 19,
  Processed = 20,
  Shards = 21,
  Parts = 22,
  Pets = 23,
  Other = 24,
  Gems = 25,
  Runes = 26,
  Skins = 27,
  SwordSkin = 28,
  AxeSkin = 29,
  HammerSkin = 30,
  ShieldSkin = 31,
  HeadSkin = 32,
  TorsoSkin = 33,
  LegSkin = 34,
  HandSkin = 35,
  FeetSkin = 36,
  BackSkin = 37,
  Hatchet = 38,
  Components = 40,
  MagicBolt = 60,
  Mounts = 231,
  MountHorn = 232,
  Arrow = 700,
  Bow = 800,
  Staff = 801,
  ChangeAvatar = 900,
  BowSkin = 901,
  StaffSkin = 902,
  WorkerSpeedUp = 910,
  ChangeName = 911,
  ChangeFaction = 912,
  Chest = 920,
};

// IsWorkItemType picks out PickAxe, FishingRod and Hatchet, and WeaponTypeToSkinSubCategory maps
// Sword, Hammer, Axe, Bow and Staff. Both name their values one by one, so a new weapon type
// belongs to neither group until it is added there.
enum class WeaponTypes : std::int32_t {
  None = 0,
  Sword = 1,
  Hammer = 2,
  Axe = 3,
  Bow = 4,
  PickAxe = 5,
  FishingRod = 6,
  FishingNet = 7,
  Hatchet = 8,
  Staff = 9,
};

// Has no none value; a value-initialised class reads as Melee.
enum class WeaponClass : std::int32_t { Melee = 0, Ranged = 10, Magic = 20 };

// Most values are ten apart, which leaves room to insert: Skins sits at 35 between Capes and
// Special without moving either.
enum class ShopCategories : std::int32_t {
  General = 0,
  Progression = 10,
  Pets = 20,
  Capes = 30,
  Skins = 35,
  Special = 40,
  Crafting = 50,
  Mounts = 60,
};

// Numbers start at zero, so each is one lower than its name suggests: Third is 2. First is also
// the default in ItemStackDefinition, so there the value alone does not show that an entry is
// grouped; InSelectorGroup does.
enum class SelectorGroup : std::int32_t {
  First = 0,
  Second = 1,
  Third = 2,
  Forth = 3,
  Fifth = 4,
  Sixth = 5,
  Seventh = 6,
  Eighth = 7,
  Ninth = 8,
  Tenth = 9,
};

template <>
struct EnumTraits<ItemTypes> {
  // Defined inside the struct and therefore implicitly inline, so many source files can include
  // this header without clashing definitions.
  static std::span<const EnumMember<ItemTypes>> Members() {
    using enum ItemTypes;
    // The outer braces belong to std::array and the inner ones to the array it wraps. Only PetItem
    // and MountItem give a display text that differs from their name; the other entries give none.
    static constexpr std::array<EnumMember<ItemTypes>, 29> kMembers{{
        {None, "None"},
        {Currency, "Currency"},
        {MainHand, "MainHand"},
        {OffHand, "OffHand"},
        {Ammo, "Ammo"},
        {UpperBody, "UpperBody"},
        {Head, "Head"},
        {Ring, "Ring"},
        {Amulet, "Amulet"},
        {Boots, "Boots"},
        {Cape, "Cape"},
        {Gloves, "Gloves"},
        {Belt, "Belt"},
        {LowerBody, "LowerBody"},
        {Gem, "Gem"},
        {Rune, "Rune"},
        {Consumable, "Consumable"},
        {QuestItem, "QuestItem"},
        {PackItem, "PackItem"},
        {GarbageItem, "GarbageItem"},
        {CraftItem, "CraftItem"},
        {RecipeItem, "RecipeItem"},
        {ShopPackItem, "ShopPackItem"},
        {ChestItem, "ChestItem"},
        {PetItem, "PetItem", "Pets"},
        {TeleportItem, "TeleportItem"},
        {EventItem, "EventItem"},
        {MountItem, "MountItem", "Mounts"},
        {ReadableItem, "ReadableItem"},
    }};
    // A span does not own its elements. The table is static, so the span stays valid after the
    // return; with an ordinary local array it would dangle.
    return kMembers;
  }
};

template <>
struct EnumTraits<ItemRarity> {
  static std::span<const EnumMember<ItemRarity>> Members() {
    using enum ItemRarity;
    static constexpr std::array<EnumMember<ItemRarity>, 7> kMembers{{
        {Garbage, "Garbage", "Garbage"},
        {Common, "Common", "Common"},
        {Uncommon, "Uncommon", "Uncommon"},
        {Rare, "Rare", "Rare"},
        {Mythical, "Mythical", "Mythical"},
        {Legendary, "Legendary", "Legendary"},
        {Eldrith, "Eldrith", "Eldrith"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<ItemCategory> {
  // The using enum stays inside the function because None also exists in ItemTypes and
  // WeaponTypes; at namespace level the names would collide.
  static std::span<const EnumMember<ItemCategory>> Members() {
    using enum ItemCategory;
    static constexpr std::array<EnumMember<ItemCategory>, 12> kMembers{{
        {Weapons, "Weapons", "Weapons"},
        {Armour, "Armour", "Armour"},
        {Jewelery, "Jewelery", "Jewelery"},
        {Socketable, "Socketable", "Socketable"},
        {Tools, "Tools", "Tools"},
        {Consumable, "Consumable", "Consumable"},
        {Cosmetic, "Cosmetic", "Cosmetic"},
        {Crafting, "Crafting", "Crafting"},
        {Skins, "Skins", "Skins"},
        {Misc, "Misc", "Misc"},
        {Projectile, "Projectile", "Projectile"},
        {None, "None", "None"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<ItemSubCategory> {
  static std::span<const EnumMember<ItemSubCategory>> Members() {
    using enum ItemSubCategory;
    // Keep the entries in ascending numeric order, since ItemSubTypesUtils::AllTypes copies them
    // as they stand. Display texts are not unique: Sword and SwordSkin both show "Sword", and
    // FoodRaw and Raw both show "Raw". A text therefore cannot be turned back into one value.
    static constexpr std::array<EnumMember<ItemSubCategory>, 53> kMembers{{
        {Amulet, "Amulet", "Amulet"},
        {Ring, "Ring", "Ring"},
        {Sword, "Sword", "Sword"},
        {Axe, "Axe", "Axe"},
        {Hammer, "Hammer", "Hammer"},
        {Shield, "Shield", "Shield"},
        {ChestArmour, "ChestArmour", "Chest"},
        {LegArmour, "LegArmour", "Leg"},
        {GloveArmour, "GloveArmour", "Gloves"},
        {BootArmour, "BootArmour", "Boots"},
        {HelmetArmour, "HelmetArmour", "Helmet"},
        {BeltArmour, "BeltArmour", "Belt"},
        {Cape, "Cape", "Cape"},
        {HeadCosmetic, "HeadCosmetic", "Hat"},
        {Pickaxe, "Pickaxe", "Mining"},
        {FishingRod, "FishingRod", "Fishing"},
        {FoodCooked, "FoodCooked", "Cooked"},
        {FoodRaw, "FoodRaw", "Raw"},
        {Buffs, "Buffs", "Buff"},
        {Raw, "Raw", "Raw"},
        {Processed, "Processed", "Processed"},
        {Shards, "Shards", "Shards"},
        {Parts, "Parts", "Parts"},
        {Pets, "Pets", "Pets"},
        {Other, "Other", "Other"},
        {Gems, "Gems", "Gem"},
        {Runes, "Runes", "Rune"},
        {Skins, "Skins", "Skin"},
        {SwordSkin, "SwordSkin", "Sword"},
        {AxeSkin, "AxeSkin", "Axe"},
        {HammerSkin, "HammerSkin", "Hammer"},
        {ShieldSkin, "ShieldSkin", "Shield"},
        {HeadSkin, "HeadSkin", "Head"},
        {TorsoSkin, "TorsoSkin", "Torso"},
        {LegSkin, "LegSkin", "Legs"},
        {HandSkin, "HandSkin", "Hands"},
        {FeetSkin, "FeetSkin", "Feet"},
        {BackSkin, "BackSkin", "Back"},
        {Hatchet, "Hatchet", "Woodcutting"},
        {Components, "Components", "Components"},
        {MagicBolt, "MagicBolt", "Magic Bolt"},
        {Mounts, "Mounts", "Mounts"},
        {MountHorn, "MountHorn", "Mount Horn"},
        {Arrow, "Arrow", "Arrow"},
        {Bow, "Bow", "Bow"},
        {Staff, "Staff", "Staff"},
        {ChangeAvatar, "ChangeAvatar", "Change Avatar"},
        {BowSkin, "BowSkin", "Bow"},
        {StaffSkin, "StaffSkin", "Staff"},
        {WorkerSpeedUp, "WorkerSpeedUp", "Worker Speed Up"},
        {ChangeName, "ChangeName", "Change Name"},
        {ChangeFaction, "ChangeFaction", "Change Faction"},
        {Chest, "Chest", "Chest"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<WeaponTypes> {
  static std::span<const EnumMember<WeaponTypes>> Members() {
    using enum WeaponTypes;
    // PickAxe is spelled with a capital A here but Pickaxe in ItemSubCategory, and the texts
    // differ too: "Pick Axe" for the weapon type, "Mining" for the sub-category.
    static constexpr std::array<EnumMember<WeaponTypes>, 10> kMembers{{
        {None, "None", "None"},
        {Sword, "Sword", "Sword"},
        {Hammer, "Hammer", "Hammer"},
        {Axe, "Axe", "Axe"},
        {Bow, "Bow", "Bow"},
        {PickAxe, "PickAxe", "Pick Axe"},
        {FishingRod, "FishingRod", "Fishing Rod"},
        {FishingNet, "FishingNet", "Fishing Net"},
        {Hatchet, "Hatchet", "Hatchet"},
        {Staff, "Staff", "Staff"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<WeaponClass> {
  static std::span<const EnumMember<WeaponClass>> Members() {
    using enum WeaponClass;
    static constexpr std::array<EnumMember<WeaponClass>, 3> kMembers{{
        {Melee, "Melee", "Melee"},
        {Ranged, "Ranged", "Ranged"},
        {Magic, "Magic", "Magic"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<ShopCategories> {
  static std::span<const EnumMember<ShopCategories>> Members() {
    using enum ShopCategories;
    // An entry's position is not its value: Skins is at index 4 but has the value 35. Look entries
    // up by their Value field.
    static constexpr std::array<EnumMember<ShopCategories>, 8> kMembers{{
        {General, "General", "General"},
        {Progression, "Progression", "Progression"},
        {Pets, "Pets", "Pets"},
        {Capes, "Capes", "Capes"},
        {Skins, "Skins", "Skins"},
        {Special, "Special", "Special"},
        {Crafting, "Crafting", "Crafting"},
        {Mounts, "Mounts", "Mounts"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<SelectorGroup> {
  static std::span<const EnumMember<SelectorGroup>> Members() {
    using enum SelectorGroup;
    // Entries carry no display text. Position and value agree in this table, both running from 0
    // to 9.
    static constexpr std::array<EnumMember<SelectorGroup>, 10> kMembers{{
        {First, "First"},
        {Second, "Second"},
        {Third, "Third"},
        {Forth, "Forth"},
        {Fifth, "Fifth"},
        {Sixth, "Sixth"},
        {Seventh, "Seventh"},
        {Eighth, "Eighth"},
        {Ninth, "Ninth"},
        {Tenth, "Tenth"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
