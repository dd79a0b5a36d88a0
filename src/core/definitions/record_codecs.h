/*
 * Lists, for each shared record, the members that are stored and the key each is stored under. A
 * Describe overload takes a visitor and hands it key and member pairs; the same list serves
 * reading and writing, with V::kReading telling the two apart where it matters. Item links share
 * DescribeLink, and each concrete effect visits the EffectDefinition part before its own members.
 * The key strings are the file format: renaming one makes existing files miss that member, which
 * then silently keeps its default.
 */
#pragma once

// Stored forms of the shared records that the definition assets carry. Member names are the records'
// own; a member not present in a file keeps the record's default.

#include "core/definitions/json_codec.h"
#include "core/util/serializable_guid.h"
#include "engine/math_types.h"
#include "shared/combat/combat.h"
#include "shared/combat/effect_definition.h"
#include "shared/items/item_data.h"
#include "shared/items/item_links.h"
#include "shared/map/map_data_definition.h"
#include "shared/map/map_entity_asset.h"
#include "shared/npcs/npc_data.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/quests/task_quest_data.h"
#include "shared/util/server_object_data.h"
#include "shared/static_objects/static_object_data.h"
#include "shared/stats/stats.h"
#include "shared/stats/calculator_type_definition_data.h"
#include "shared/map/tile_position.h"
#include "shared/combat/weapon_type_definition_data.h"

namespace engine {

// These overloads sit in namespace engine, beside their types, so that argument-dependent lookup
// finds them from templates in other namespaces.
template <class V>
void Describe(V& v, Vector2& x) {
  v("x", x.x);
  v("y", x.y);
}
template <class V>
void Describe(V& v, Vector3& x) {
  v("x", x.x);
  v("y", x.y);
  v("z", x.z);
}
// Alpha is a key like the others, so a color stored without it keeps the alpha the record already
// had.
template <class V>
void Describe(V& v, Color& x) {
  v("r", x.r);
  v("g", x.g);
  v("b", x.b);
  v("a", x.a);
}

}  // namespace engine

namespace varnhold {

// Names EffectDefinition as the base of its own polymorphic family. A specialization has to be
// declared before the first use that would instantiate the primary template, so keep it ahead of
// code that stores effects.
template <>
struct PolyBaseOf<EffectDefinition> {
  using Base = EffectDefinition;
};

// Registers every effect kind under its class name; idempotent.
void RegisterEffectKinds();

// ServerId goes through Required, which sets it apart from members that may be left out and keep
// their default.
template <class V>
void Describe(V& v, ServerObjectData& x) {
  v.Required("ServerId", x.ServerId);
}
// A guid is stored as a record with the single key Value, one level deeper than a bare value would
// be.
template <class V>
void Describe(V& v, SerializableGuid& x) {
  v("Value", x.Value);
}
// Tiles lie on the X and Z axes; there is no Y to store. The keys are upper case, unlike those of
// the vectors above.
template <class V>
void Describe(V& v, TilePosition& x) {
  v("X", x.X);
  v("Z", x.Z);
}
// Uses the same keys as TilePosition, so the two look alike in a file and only the member type
// tells how the numbers are held.
template <class V>
void Describe(V& v, TilePositionF& x) {
  v("X", x.X);
  v("Z", x.Z);
}

// StatType and SkillType are both visited whatever IsSkill says, so the one not in use also
// survives a round trip.
template <class V>
void Describe(V& v, StatValue& x) {
  v("IsSkill", x.IsSkill);
  v("StatType", x.StatType);
  v("SkillType", x.SkillType);
  v("Value", x.Value);
}
// The list is wrapped in a record, so a file holds it under Stats and not as a bare array.
template <class V>
void Describe(V& v, StatList& x) {
  v("Stats", x.Stats);
}
// Unlike StatValue, this record has no IsSkill or SkillType key, so it can only name a stat.
template <class V>
void Describe(V& v, StatValueFloat& x) {
  v("StatType", x.StatType);
  v("Value", x.Value);
}
template <class V>
void Describe(V& v, StatListFloat& x) {
  v("Stats", x.Stats);
}

// The link's id and guid are private to the record; they pass through its accessors.
template <class V>
void DescribeLink(V& v, LinkItemDefinition& x) {
  // The locals start from the record's present values, so a missing key writes back what was
  // there. If the record holds id 7 and the file has no ItemId, itemId stays 7 and SetItemId gets
  // 7.
  std::int32_t itemId = x.GetItemId();
  std::string guid = x.LinkItemGuid();
  v("ItemId", itemId);
  v("LinkItemGuid", guid);
  // Writing must leave the record as it is, so the setters are used only when reading. Because the
  // test is a compile-time one, they are not even instantiated for a writing visitor.
  if constexpr (V::kReading) {
    x.SetItemId(itemId);
    x.SetLinkItemGuid(std::move(guid));
  }
}
// The shared work has its own name, DescribeLink, so that derived link records can call it without
// a cast. A call to Describe from a derived overload would pick that same overload again.
template <class V>
void Describe(V& v, LinkItemDefinition& x) {
  DescribeLink(v, x);
}
// The string Required is the name of a stored member here; it has nothing to do with the visitor's
// Required call.
template <class V>
void Describe(V& v, AmmoItemDefinition& x) {
  DescribeLink(v, x);
  v("Required", x.Required);
}
// DescribeLink works on the same visitor, so ItemId and LinkItemGuid sit at the same level as
// ItemCount and not in a nested record. The same holds for the other link records below.
template <class V>
void Describe(V& v, ItemAmountDefinition& x) {
  DescribeLink(v, x);
  v("ItemCount", x.ItemCount);
}
template <class V>
void Describe(V& v, ItemCostDefinition& x) {
  DescribeLink(v, x);
  v("CostAmount", x.CostAmount);
  v("SalePercentage", x.SalePercentage);
}
// Adds no key of its own, so its stored form is the same as that of a plain LinkItemDefinition.
template <class V>
void Describe(V& v, ItemDefinition& x) {
  DescribeLink(v, x);
}
template <class V>
void Describe(V& v, ItemLootDefinition& x) {
  DescribeLink(v, x);
}
template <class V>
void Describe(V& v, MerchantItemDefinition& x) {
  DescribeLink(v, x);
}
// The count is stored under MaxItemCount, not the ItemCount that ItemAmountDefinition uses, so
// entries of the two kinds cannot be swapped in a file.
template <class V>
void Describe(V& v, ItemMaxAmountDefinition& x) {
  DescribeLink(v, x);
  v("MaxItemCount", x.MaxItemCount);
}
// The flags do not gate the values beside them. MinCount and MaxCount are visited even when
// HasRandomRange is false, and SelectorGroup even when InSelectorGroup is false, so code that uses
// the record has to look at the flags itself.
template <class V>
void Describe(V& v, ItemStackDefinition& x) {
  DescribeLink(v, x);
  v("HasDropChance", x.HasDropChance);
  v("ChanceOfDropPercent", x.ChanceOfDropPercent);
  v("HasRandomRange", x.HasRandomRange);
  v("InSelectorGroup", x.InSelectorGroup);
  v("SelectorGroup", x.SelectorGroup);
  v("MinCount", x.MinCount);
  v("MaxCount", x.MaxCount);
  v("ItemCount", x.ItemCount);
}
template <class V>
void Describe(V& v, ItemWorkDefinition& x) {
  DescribeLink(v, x);
  v("Requirement", x.Requirement);
  v("ScaledChance", x.ScaledChance);
  // The key is spelled like the member, Experiance. Correcting the string alone would make stored
  // values go unread.
  v("Experiance", x.Experiance);
  v("ItemCount", x.ItemCount);
}
// One flat record serves each BenefitType: all members are visited whatever the type is, and
// nothing here clears those that the type does not use.
template <class V>
void Describe(V& v, BenefitDefinition& x) {
  v("BenefitType", x.BenefitType);
  v("Item", x.Item);
  v("SkillType", x.SkillType);
  v("BenefitAmount", x.BenefitAmount);
  v("HasDuration", x.HasDuration);
  v("DurationSeconds", x.DurationSeconds);
  v("StaticObjectId", x.StaticObjectId);
  v("LinkedMapEntity", x.LinkedMapEntity);
  v("LinkedMapEntityConfigId", x.LinkedMapEntityConfigId);
  v("UseSpawnPosition", x.UseSpawnPosition);
  v("SpawnChance", x.SpawnChance);
}

// ---- effects ------------------------------------------------------------------------------------------
template <class V>
void Describe(V& v, EffectDefinition& x) {
  v("EffectType", x.EffectType);
}
// The cast selects the EffectDefinition overload. Without it the call would match this same
// overload and recurse without end. The other concrete effects follow this pattern, and a new one
// should too, or its EffectType is not stored.
template <class V>
void Describe(V& v, AddHealthEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Health", x.Health);
}
template <class V>
void Describe(V& v, BuffEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Buff", x.Buff);
  v("Percent", x.Percent);
  v("DurationSeconds", x.DurationSeconds);
}
// A plain record and not an effect: it has no base call, so no EffectType is stored with it.
template <class V>
void Describe(V& v, BuffStatEffectItem& x) {
  v("StatType", x.StatType);
  v("Amount", x.Amount);
}
// Carries a list of stat changes in BuffItems where BuffEffectDefinition has a single Percent;
// Buff and DurationSeconds are common to both.
template <class V>
void Describe(V& v, BuffStatEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Buff", x.Buff);
  v("BuffItems", x.BuffItems);
  v("DurationSeconds", x.DurationSeconds);
}
template <class V>
void Describe(V& v, AddPvpThreatEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("MinZero", x.MinZero);
  v("ThreatAmount", x.ThreatAmount);
}
template <class V>
void Describe(V& v, PercentageEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Percent", x.Percent);
}
// The key gives the unit as minutes, while the buff effects use DurationSeconds. Two minutes is 2
// here and 120 there.
template <class V>
void Describe(V& v, DurationMinutesEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("DurationMinutes", x.DurationMinutes);
}
// Holds the buff alone; unlike the two buff effects above, it stores no strength and no duration.
template <class V>
void Describe(V& v, SetPartyBuffEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Buff", x.Buff);
}
template <class V>
void Describe(V& v, ItemEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Item", x.Item);
}
// The key is PlayerPvpZoneType here but PvpZoneType in PvpSkullLevelDefinitionData, so a value
// copied from one to the other needs its key changed.
template <class V>
void Describe(V& v, WorldSkullEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("PlayerPvpZoneType", x.PlayerPvpZoneType);
}
// These five keys also appear in BenefitDefinition. The two lists are separate, so a spawn option
// added to one does not reach the other.
template <class V>
void Describe(V& v, SpawnStaticObjectEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("LinkedMapEntity", x.LinkedMapEntity);
  v("LinkedMapEntityConfigId", x.LinkedMapEntityConfigId);
  v("StaticObjectId", x.StaticObjectId);
  v("UseSpawnPosition", x.UseSpawnPosition);
  v("SpawnChance", x.SpawnChance);
}
// Has the same keys as IncreaseSkillXpEffectDefinition below, so the members alone do not tell
// whether Xp is taken or given; only the effect's kind does. The skill's key is Skill, not
// SkillType as in the item records.
template <class V>
void Describe(V& v, ReduceSkillXpEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Skill", x.Skill);
  v("Xp", x.Xp);
}
template <class V>
void Describe(V& v, IncreaseSkillXpEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("Skill", x.Skill);
  v("Xp", x.Xp);
}
template <class V>
void Describe(V& v, SummonMountEffectDefinition& x) {
  Describe(v, static_cast<EffectDefinition&>(x));
  v("PackId", x.PackId);
}

// ---- item records ---------------------------------------------------------------------------------------
template <class V>
void Describe(V& v, ItemData& x) {
  v("ItemGuid", x.ItemGuid);
  v("Name", x.Name);
  // Type is the one item member that goes through Required; the rest may be absent and keep their
  // defaults.
  v.Required("Type", x.Type);
  v("ItemSubCategory", x.ItemSubCategory);
  v("WeaponType", x.WeaponType);
  v("AttackRange", x.AttackRange);
  v("AttackSpeed", x.AttackSpeed);
  v("IsTwoHanded", x.IsTwoHanded);
  v("UsesAmmo", x.UsesAmmo);
  // Visited whether or not UsesAmmo is set, so the flag and the ammo entry are independent in a
  // file.
  v("Ammo", x.Ammo);
  v("WorkCount", x.WorkCount);
  v("ItemStackSize", x.ItemStackSize);
  v("Rarity", x.Rarity);
  v("Destroyable", x.Destroyable);
  v("Tradable", x.Tradable);
  v("TradableStackMultiple", x.TradableStackMultiple);
  v("SpecialBagItem", x.SpecialBagItem);
  v("BoundOnDrop", x.BoundOnDrop);
  v("CanAddToCollections", x.CanAddToCollections);
  v("DefaultHideFromCollection", x.DefaultHideFromCollection);
  v("SkipAutomaticDetection", x.SkipAutomaticDetection);
  v("DestroyAfterTime", x.DestroyAfterTime);
  v("IgnoreLineOfSight", x.IgnoreLineOfSight);
  v("Requirements", x.Requirements);
  v("ItemCost", x.ItemCost);
  v("SupportedItemTypes", x.SupportedItemTypes);
}
// Covers the consumable part only and does not visit the ItemData members; the same goes for the
// other item kinds below. This differs from the effects, which do chain to their base.
template <class V>
void Describe(V& v, ConsumableItemData& x) {
  v("AllowMultipleUse", x.AllowMultipleUse);
  v("ShowInfoOnUse", x.ShowInfoOnUse);
  v("ShowConfirmDialog", x.ShowConfirmDialog);
  v("TypeConfirmRequired", x.TypeConfirmRequired);
  v("ConfirmationMessage", x.ConfirmationMessage);
  v("Cooldown", x.Cooldown);
  v("Benefits", x.Benefits);
  v("Effects", x.Effects);
}
template <class V>
void Describe(V& v, ItemAmountDefinition& x);
// SkipAutomaticDetection is also a key of ItemData and RecipeItemData; each overload visits the
// member of the record it is given.
template <class V>
void Describe(V& v, EquipableItemData& x) {
  v("SkipAutomaticDetection", x.SkipAutomaticDetection);
  v("NumberOfSockets", x.NumberOfSockets);
  v("Tier", x.Tier);
  v("CanBeSkinned", x.CanBeSkinned);
  v("HasDurability", x.HasDurability);
  v("CanBeDismantledWithoutDurability", x.CanBeDismantledWithoutDurability);
  v("MaxDurability", x.MaxDurability);
  v("StatForGem", x.StatForGem);
  v("DismantledItems", x.DismantledItems);
  v("Modifiers", x.Modifiers);
}
template <class V>
void Describe(V& v, SelectorGroupProperties& x) {
  v("SelectorGroup", x.SelectorGroup);
  v("AlwaysDropItem", x.AlwaysDropItem);
  v("ItemDropCount", x.ItemDropCount);
  v("RestrictDuplicates", x.RestrictDuplicates);
  v("MaxDuplicateChance", x.MaxDuplicateChance);
}
// SelectorGroup is a key here and in the SelectorGroupProperties record too. Nothing here keeps
// the two equal. TotalChance is likewise taken as stored and not summed from entries.
template <class V>
void Describe(V& v, SelectorGroupData& x) {
  v("SelectorGroupProperties", x.SelectorGroupProperties);
  v("SelectorGroup", x.SelectorGroup);
  v("TotalChance", x.TotalChance);
}
// Items and ItemsAsLoot are separate keys, and so are SelectorGroupProperties and SelectorGroups;
// reading one does not fill the other.
template <class V>
void Describe(V& v, PackItemData& x) {
  v("IgnoreBagLimit", x.IgnoreBagLimit);
  v("SelectorGroupProperties", x.SelectorGroupProperties);
  v("Items", x.Items);
  v("ItemsAsLoot", x.ItemsAsLoot);
  v("SelectorGroups", x.SelectorGroups);
}
template <class V>
void Describe(V& v, QuestItemData& x) {
  v("QuestId", x.QuestId);
}
// FailedItem is an item entry beside Item, while ItemCount is a key of the recipe and not part of
// either entry.
template <class V>
void Describe(V& v, RecipeItemData& x) {
  v("SkipAutomaticDetection", x.SkipAutomaticDetection);
  v("SkillType", x.SkillType);
  v("Item", x.Item);
  v("ItemCount", x.ItemCount);
  v("FailedItem", x.FailedItem);
  v("RequiredItems", x.RequiredItems);
  v("CraftTimeSeconds", x.CraftTimeSeconds);
}
template <class V>
void Describe(V& v, ShopPackItemData& x) {
  v("PackName", x.PackName);
  v("PackDescription", x.PackDescription);
  v("PackOfferTitle", x.PackOfferTitle);
  v("ProductId", x.ProductId);
  v("ProductEnabled", x.ProductEnabled);
  v("Price", x.Price);
  v("ShopCategory", x.ShopCategory);
  v("PackItems", x.PackItems);
  v("AllowRepeatPurchase", x.AllowRepeatPurchase);
}
// Uses the same Modifiers key as EquipableItemData, here as the whole record.
template <class V>
void Describe(V& v, SocketableItemData& x) {
  v("Modifiers", x.Modifiers);
}
template <class V>
void Describe(V& v, TeleportItemData& x) {
  v("IsTownTeleport", x.IsTownTeleport);
}

// ---- NPC records ----------------------------------------------------------------------------------------
template <class V>
void Describe(V& v, NpcData& x) {
  v("Name", x.Name);
  // As with items, only the kind is required; an NPC stored without, say, NpcSpeed keeps the
  // record's default speed.
  v.Required("Type", x.Type);
  v("AllowMovement", x.AllowMovement);
  v("SpawnInSafePosition", x.SpawnInSafePosition);
  v("IgnoreLineOfSight", x.IgnoreLineOfSight);
  v("AllowRandomWalk", x.AllowRandomWalk);
  v("RandomWalkRadius", x.RandomWalkRadius);
  v("NpcSpeed", x.NpcSpeed);
  v("InteractDistance", x.InteractDistance);
  v("CheckRemoteKeyEnabled", x.CheckRemoteKeyEnabled);
  v("RemoteKey", x.RemoteKey);
  v("SupportedItemTypes", x.SupportedItemTypes);
}
template <class V>
void Describe(V& v, MerchantNpcData& x) {
  v("MerchantItems", x.MerchantItems);
}
// Holds what an enemy adds; Name, Type and the movement members belong to the NpcData overload and
// are not visited from here. HasLootPack does not gate LootPackItem, so both are visited each
// time.
template <class V>
void Describe(V& v, EnemyNpcData& x) {
  v("NpcRunSpeed", x.NpcRunSpeed);
  v("NpcAttackDistance", x.NpcAttackDistance);
  v("AgroRadius", x.AgroRadius);
  v("IgnoreAgroLevelRange", x.IgnoreAgroLevelRange);
  v("AgroNearbyToMyTarget", x.AgroNearbyToMyTarget);
  v("AgroNearbyToMyTargetRadius", x.AgroNearbyToMyTargetRadius);
  v("RespawnTimeInSec", x.RespawnTimeInSec);
  v("ExperienceBase", x.ExperienceBase);
  v("IsBoss", x.IsBoss);
  v("DoesDamage", x.DoesDamage);
  v("CombatLevel", x.CombatLevel);
  v("Tier", x.Tier);
  v("Stats", x.Stats);
  v("HasLootPack", x.HasLootPack);
  v("LootPackItem", x.LootPackItem);
  v("HpFactor", x.HpFactor);
  v("ElementType", x.ElementType);
  v("ExtraElementType", x.ExtraElementType);
  v("StanceType", x.StanceType);
  v("NpcWeaponClass", x.NpcWeaponClass);
  v("BenefitsOnDeath", x.BenefitsOnDeath);
  v("EffectsOnDeath", x.EffectsOnDeath);
}
// This and the next three records store nothing, but the overloads give generic code that calls
// Describe on them something to match. A member added to one of these records is not stored until
// it is listed here.
template <class V>
void Describe(V&, BankNpcData&) {}
template <class V>
void Describe(V&, MarketplaceNpcData&) {}
template <class V>
void Describe(V&, TaskQuestNpcData&) {}
template <class V>
void Describe(V&, BackgroundNpcData&) {}
template <class V>
void Describe(V& v, RecipeNpcData& x) {
  v("SubType", x.SubType);
  v("Recipes", x.Recipes);
}
// Only the id is stored, not the graph. IQuestControllerSource finds the graph by id and gives
// none when no loaded graph has it.
template <class V>
void Describe(V& v, QuestNpcData& x) {
  v("QuestControllerId", x.QuestControllerId);
}
template <class V>
void Describe(V& v, GemArtisanNpcData& x) {
  v("Recipes", x.Recipes);
}
template <class V>
void Describe(V& v, InteractableNpcData& x) {
  v("InteractableByInvaders", x.InteractableByInvaders);
}
// Only the id of a named NPC is stored; the definition is resolved by id at run time.
template <class V>
void Describe(V& v, NpcDefinition& x) {
  v("NpcId", x.NpcId);
}

// ---- static-object records ---------------------------------------------------------------------------
template <class V>
void Describe(V& v, StaticObjectData& x) {
  v("Name", x.Name);
  // The object's kind is required, while the spawn limits below may be left out.
  v.Required("Type", x.Type);
  v("InteractDistance", x.InteractDistance);
  v("MinUserLevel", x.MinUserLevel);
  // The date range and the duration each have their own flag. The dates and minutes are visited
  // even when the flag is false, so they can be present in a file without being in force.
  v("HasSpawnDateRange", x.HasSpawnDateRange);
  v("StartDate", x.StartDate);
  v("EndDate", x.EndDate);
  v("HasSpawnDuration", x.HasSpawnDuration);
  v("SpawnDurationInMinutes", x.SpawnDurationInMinutes);
}
template <class V>
void Describe(V& v, WorkStaticObjectData& x) {
  v("RequiredEquippedWeaponType", x.RequiredEquippedWeaponType);
  v("MaxWorkTime", x.MaxWorkTime);
  v("MinWorkTime", x.MinWorkTime);
  v("WorkersAllowed", x.WorkersAllowed);
  v("Items", x.Items);
}
// Start and end of the band are stored with each level; nothing here checks that neighbouring
// levels meet or that they cover the whole range.
template <class V>
void Describe(V& v, ResourceLevel& x) {
  v("EndPercent", x.EndPercent);
  v("StartPercent", x.StartPercent);
  v("RewardItems", x.RewardItems);
  v("ResourceStage", x.ResourceStage);
}
// Repeats the tool and work-time keys of WorkStaticObjectData without calling its overload, as
// ExhaustibleStaticObjectData does below. A change to those shared keys has to be made in all
// three.
template <class V>
void Describe(V& v, DepletableStaticObjectData& x) {
  v("RequiredEquippedWeaponType", x.RequiredEquippedWeaponType);
  v("MaxWorkTime", x.MaxWorkTime);
  v("MinWorkTime", x.MinWorkTime);
  v("MaxResource", x.MaxResource);
  v("DepletionPerUse", x.DepletionPerUse);
  v("RechargePerSecond", x.RechargePerSecond);
  v("WorkersAllowed", x.WorkersAllowed);
  v("ResourceLevels", x.ResourceLevels);
}
template <class V>
void Describe(V& v, ExhaustibleStaticObjectData& x) {
  v("RequiredEquippedWeaponType", x.RequiredEquippedWeaponType);
  v("MaxWorkTime", x.MaxWorkTime);
  v("MinWorkTime", x.MinWorkTime);
  v("HasSpawnRadius", x.HasSpawnRadius);
  v("SpawnRadius", x.SpawnRadius);
  v("UseLineOfSightToSpawn", x.UseLineOfSightToSpawn);
  v("Respawns", x.Respawns);
  v("MaxRespawnTime", x.MaxRespawnTime);
  v("MinRespawnTime", x.MinRespawnTime);
  v("MaxItemCount", x.MaxItemCount);
  v("MinItemCount", x.MinItemCount);
  // The step and chance values are stored raw; no item count is worked out while reading or
  // writing.
  v("ItemCountLevelStep", x.ItemCountLevelStep);
  v("ItemCountBaseChance", x.ItemCountBaseChance);
  v("ItemCountAdditionalChancePerStep", x.ItemCountAdditionalChancePerStep);
  v("ItemCountMaxChance", x.ItemCountMaxChance);
  v("Items", x.Items);
}
template <class V>
void Describe(V& v, RecipeStaticObjectData& x) {
  v("SubType", x.SubType);
  v("Recipes", x.Recipes);
}
template <class V>
void Describe(V& v, ChargeableStaticObjectData& x) {
  v("CostToUse", x.CostToUse);
  v("UseOnMap", x.UseOnMap);
  v("RestrictToZoneLevel", x.RestrictToZoneLevel);
}
// Benefits and Effects are two separate lists under the same keys as in ConsumableItemData.
template <class V>
void Describe(V& v, BenefitStaticObjectData& x) {
  v("Benefits", x.Benefits);
  v("Effects", x.Effects);
}
template <class V>
void Describe(V& v, EntitySpawnerStaticObjectData& x) {
  v("ZoneName", x.ZoneName);
  v("HasSpawnRadius", x.HasSpawnRadius);
  v("SpawnRadius", x.SpawnRadius);
  v("AutoSpawned", x.AutoSpawned);
  v("AutoSpawnTimes", x.AutoSpawnTimes);
  v("SpawnerType", x.SpawnerType);
  v("SpawnObjectServerId", x.SpawnObjectServerId);
}
// Type here is this record's own member and is optional, unlike the required Type in the
// StaticObjectData overload.
template <class V>
void Describe(V& v, TriggerStaticObjectData& x) {
  v("Type", x.Type);
  v("QuestId", x.QuestId);
}

// ---- constants
// ----------------------------------------------------------------------------------------------
template <class V>
void Describe(V& v, CombatStyleConstantObjectData& x) {
  v("Name", x.Name);
  v("StatModifiers", x.StatModifiers);
}
template <class V>
void Describe(V& v, WeaponTypeDefinitionData& x) {
  // Required, so an entry cannot quietly pass for the default weapon type.
  v.Required("WeaponType", x.WeaponType);
  v("WeaponClass", x.WeaponClass);
  v("IsWorkItem", x.IsWorkItem);
  v("WorkRelatedSkill", x.WorkRelatedSkill);
  v("Description", x.Description);
  v("CombatRelatedSkills", x.CombatRelatedSkills);
  v("AnimationName", x.AnimationName);
  v("Aggressive", x.Aggressive);
  v("Controlled", x.Controlled);
  v("Defensive", x.Defensive);
  v("StatModifiers", x.StatModifiers);
}
template <class V>
void Describe(V& v, SkillFactor& x) {
  v("SkillType", x.SkillType);
  v("Factor", x.Factor);
}
// Has the same keys as SkillFactor but is a distinct type; in a file only the enclosing key,
// SkillFactors or WeaponSkillFactors, tells them apart.
template <class V>
void Describe(V& v, WeaponSkillFactor& x) {
  v("SkillType", x.SkillType);
  v("Factor", x.Factor);
}
template <class V>
void Describe(V& v, CalculatorTypeDefinitionData& x) {
  // The stat is required here, whereas EnemyConstantObjectData visits its StatType as an ordinary
  // member.
  v.Required("StatType", x.StatType);
  v("PercentTypeModifier", x.PercentTypeModifier);
  v("CombinedSkillAndEquipmentModifier", x.CombinedSkillAndEquipmentModifier);
  v("SkillBonusFactorToWeaponSkill", x.SkillBonusFactorToWeaponSkill);
  v("MinWeaponSkillBonusFactor", x.MinWeaponSkillBonusFactor);
  v("AllowNoWeapon", x.AllowNoWeapon);
  v("ValidWeaponSkillTypes", x.ValidWeaponSkillTypes);
  v("SkillFactors", x.SkillFactors);
  v("WeaponSkillFactors", x.WeaponSkillFactors);
}
template <class V>
void Describe(V& v, PvpSkullLevelDefinitionData& x) {
  v("PvpZoneType", x.PvpZoneType);
  // PvpSkullDefinitionManager sorts the levels by this value and builds its lookup from it, so a
  // silent default would put a level at the wrong threshold. PvpZoneType above has no such guard:
  // left out, it keeps its default.
  v.Required("ThreatAmountForLevel", x.ThreatAmountForLevel);
  // Five events each have a benefit list and an effect list: enter, attack, kill, death and timer
  // elapsed. A new event needs a key in both groups.
  v("BenefitsOnEnter", x.BenefitsOnEnter);
  v("BenefitsOnAttack", x.BenefitsOnAttack);
  v("BenefitsOnKill", x.BenefitsOnKill);
  v("BenefitsOnDeath", x.BenefitsOnDeath);
  v("BenefitsOnTimerElapsed", x.BenefitsOnTimerElapsed);
  v("EffectsOnEnter", x.EffectsOnEnter);
  v("EffectsOnAttack", x.EffectsOnAttack);
  v("EffectsOnKill", x.EffectsOnKill);
  v("EffectsOnDeath", x.EffectsOnDeath);
  v("EffectsOnTimerElapsed", x.EffectsOnTimerElapsed);
}
template <class V>
void Describe(V& v, EnemyConstantObjectData& x) {
  v("BaseValue", x.BaseValue);
  v("CurveModifier", x.CurveModifier);
  v("TierOffset", x.TierOffset);
  v("FinalMultiplier", x.FinalMultiplier);
  v("TierCurveModifier", x.TierCurveModifier);
  v("TierLevelModifier", x.TierLevelModifier);
  v("StatType", x.StatType);
}

// ---- maps and task data -----------------------------------------------------------------------------------
template <class V>
void Describe(V& v, MapEntityAsset& x) {
  // Position and AccuratePosition are separate keys and neither is derived from the other here, so
  // moving an entity in a file means changing both. Of the rotation, only the Y angle is stored.
  v("Position", x.Position);
  v("Type", x.Type);
  v("ServerId", x.ServerId);
  v("MapId", x.MapId);
  v("GridTypeIndex", x.GridTypeIndex);
  v("AccuratePosition", x.AccuratePosition);
  v("InstanceIdGuid", x.InstanceIdGuid);
  v("LinkedMapEntityGuid", x.LinkedMapEntityGuid);
  v("LinkedMapSetId", x.LinkedMapSetId);
  v("AccurateRotationY", x.AccurateRotationY);
  v("GameZone", x.GameZone);
}
// MapId is stored in each config as well as in MapDataDefinition, but only the latter requires it;
// nothing here checks that they agree.
template <class V>
void Describe(V& v, InstanceMapConfigData& x) {
  v("InstanceMapConfigGuid", x.InstanceMapConfigGuid);
  v("MapInstanceType", x.MapInstanceType);
  v("MapId", x.MapId);
  v("ConfigId", x.ConfigId);
  v("MapLoginType", x.MapLoginType);
  v("DestroyImmediately", x.DestroyImmediately);
  v("InstanceExitPointGuid", x.InstanceExitPointGuid);
  v("MapEntities", x.MapEntities);
}
template <class V>
void Describe(V& v, MapDataDefinition& x) {
  v.Required("MapId", x.MapId);
  v("AllowMounting", x.AllowMounting);
  v("InstanceMapConfigData", x.InstanceMapConfigData);
  // These entities are stored once on the map, apart from the MapEntities that each instance
  // config has; the two lists are not merged here.
  v("CommonMapEntities", x.CommonMapEntities);
}
template <class V>
void Describe(V& v, TaskQuestData& x) {
  v("Type", x.Type);
  v("Difficulty", x.Difficulty);
  v("LevelRange", x.LevelRange);
  v("NormalRewardChest", x.NormalRewardChest);
  v("DailyRewardChest", x.DailyRewardChest);
}
// The task records from here on do not visit the TaskQuestData members, so Type, Difficulty and
// the reward chests come only through the overload above.
template <class V>
void Describe(V& v, AmountTaskQuestData& x) {
  v("Tier", x.Tier);
  v("Amount", x.Amount);
}
template <class V>
void Describe(V& v, KillMobsTaskQuestData& x) {
  v("KillCounts", x.KillCounts);
}
template <class V>
void Describe(V& v, FetchItemsTaskQuestData& x) {
  v("FetchCounts", x.FetchCounts);
}
template <class V>
void Describe(V& v, KillBossTaskQuestData& x) {
  v("AllowedTiers", x.AllowedTiers);
}
// Refers to the spawner and the spawned object by server id alone; whether those ids exist is not
// checked while reading.
template <class V>
void Describe(V& v, FindItemsData& x) {
  v("EntitySpawnerServerId", x.EntitySpawnerServerId);
  v("SpawnObjectServerId", x.SpawnObjectServerId);
  v("AmountToFind", x.AmountToFind);
  v("SearchLocation", x.SearchLocation);
}
template <class V>
void Describe(V& v, FindItemsTaskQuestData& x) {
  v("ItemsToFind", x.ItemsToFind);
}
// CombatLevel, Tier and IsBoss use the same keys as EnemyNpcData but are stored separately, so
// changing an enemy does not change its group.
template <class V>
void Describe(V& v, TaskMobGroupData& x) {
  v("CombatLevel", x.CombatLevel);
  v("Tier", x.Tier);
  v("IsBoss", x.IsBoss);
  v("IsUnique", x.IsUnique);
  v("Zones", x.Zones);
  v("MobGroup", x.MobGroup);
  v("GarbageItems", x.GarbageItems);
}

}  // namespace varnhold
