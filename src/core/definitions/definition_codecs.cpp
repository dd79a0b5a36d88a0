// Stored forms of the definition, group and configuration assets.

#include <mutex>
#include <set>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/map_collection_definition.h"
#include "core/definitions/record_codecs.h"
#include "core/definitions/task_quests.h"
#include "shared/util/logger.h"

namespace varnhold {

// The PolyBaseOf specialisations below send Item, Npc, StaticObject and the constant definitions
// to the one ServerObject class table, so a "$type" name is looked up in the same place whichever
// of these types a member or group is declared with. Each must come before the first code that
// instantiates the trait for its type; the language does not allow a specialisation after that.
template <>
struct PolyBaseOf<ServerObject> {
  using Base = ServerObject;
};
template <>
struct PolyBaseOf<Item> {
  using Base = ServerObject;
};
template <>
struct PolyBaseOf<Npc> {
  using Base = ServerObject;
};
template <>
struct PolyBaseOf<StaticObject> {
  using Base = ServerObject;
};
template <>
struct PolyBaseOf<ConstantDefinitionObject> {
  using Base = ServerObject;
};

// ---- definitions ---------------------------------------------------------------------------------------
template <class V>
void Describe(V& v, ServerObject& x) {
  // The Describe overloads of all definition kinds end up here through their bases, so every
  // stored definition has a place for a name and a ServerData record. The quoted key belongs to
  // the stored form and not to the C++ member: a changed key no longer matches the assets already
  // written.
  v("name", x.name);
  v.Required("ServerData", x.ServerData());
}

template <class V>
void Describe(V& v, Item& x) {
  // The cast selects the ServerObject overload. A plain Describe(v, x) would choose this Item
  // overload again and recurse without end; the kinds below chain to their bases in the same way.
  Describe(v, static_cast<ServerObject&>(x));
  v("IconPath", x.IconPath);
  v("IconSpriteAtlas", x.IconSpriteAtlas);
  v("IconName", x.IconName);
  v("GenderSpecificTemplates", x.GenderSpecificTemplates);
  v("TemplatePath", x.TemplatePath);
  v("TemplateMalePath", x.TemplateMalePath);
  v("TemplateFemalePath", x.TemplateFemalePath);
  v("Poolable", x.Poolable);
  v("HasBodyMeshSlot", x.HasBodyMeshSlot);
  v("TemplateAttachBodyLocation", x.TemplateAttachBodyLocation);
  v("PoolAmount", x.PoolAmount);
  v("Description", x.Description);
  v("ExtraDescription", x.ExtraDescription);
  v("ReadableText", x.ReadableText);
  v("Notes", x.Notes);
  v.Required("ItemData", x.ItemData());
  // The sort value sits behind a getter and a setter, so it passes through a local. The local
  // starts with the current value, which is what a writing visitor stores.
  std::int32_t sortValue = x.SortValue();
  v("SortValue", sortValue);
  // Setting the value only while reading keeps writing free of changes to the object. The asset
  // writer depends on this, since it casts const away from the asset before it calls Describe.
  if constexpr (V::kReading) x.SetSortValue(sortValue);
}
template <class V>
void Describe(V& v, ConsumableItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("BaseHealth", x.BaseHealth);
  v("ConsumableItemData", x.ConsumableItemData);
}
template <class V>
void Describe(V& v, CurrencyItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("HasAddUI", x.HasAddUI);
}
template <class V>
void Describe(V& v, StatTypeModifier& x) {
  v("StatType", x.StatType);
  v("Modifier", x.Modifier);
}
template <class V>
void Describe(V& v, EquipableItem& x) {
  Describe(v, static_cast<Item&>(x));
  // The key lacks the "Value" ending of the member name; the stored name is the key, so the two
  // need not match.
  v("EquipableItemData", x.EquipableItemDataValue);
  v("CombatLevel", x.CombatLevel);
  v("StatOverrideModifiers", x.StatOverrideModifiers);
}
template <class V>
void Describe(V& v, ItemToGenerateData& x) {
  v("Item", x.Item);
  v("ItemType", x.ItemType);
  v("Count", x.Count);
  v("Factor", x.Factor);
}
template <class V>
void Describe(V& v, PackGeneratorData& x) {
  v("Identifier", x.Identifier);
  v("GroupDropChance", x.GroupDropChance);
  v("ItemsToGenerate", x.ItemsToGenerate);
}
template <class V>
void Describe(V& v, PackItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("HideViewContents", x.HideViewContents);
  v("DisplayByRarity", x.DisplayByRarity);
  v("PackData", x.PackData);
  v("PackGeneratorData", x.PackGeneratorData);
}
template <class V>
void Describe(V& v, QuestItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("QuestData", x.QuestData);
}
template <class V>
void Describe(V& v, RecipeItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("RecipeData", x.RecipeData);
}
template <class V>
void Describe(V& v, ShopPackItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("ShopPackData", x.ShopPackData);
  v("SortOrder", x.SortOrder);
  v("CheckpackItemRequirements", x.CheckpackItemRequirements);
  v("ShowMinRequirements", x.ShowMinRequirements);
  v("ShowMaxRequirements", x.ShowMaxRequirements);
  v("NotifyWhenAvailable", x.NotifyWhenAvailable);
  v("ShowOfferPopupWhenAvailable", x.ShowOfferPopupWhenAvailable);
  v("EnablePreview", x.EnablePreview);
}
template <class V>
void Describe(V& v, SocketableItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("SocketableItemData", x.SocketableItemData);
}
template <class V>
void Describe(V& v, TeleportItem& x) {
  Describe(v, static_cast<Item&>(x));
  v("TeleportItemData", x.TeleportItemData);
  v("EntityInstanceGuid", x.EntityInstanceGuid);
  v("DestinationName", x.DestinationName);
}

template <class V>
void Describe(V& v, Npc& x) {
  // The part that all NPC kinds share. Npc is not in the list of ForEachDefinitionKind, so this
  // overload runs only as a step of a more specific kind.
  Describe(v, static_cast<ServerObject&>(x));
  v("Icon", x.Icon);
  v("MapIcon", x.MapIcon);
  v("TemplatePath", x.TemplatePath);
  v("PoolAmount", x.PoolAmount);
  v("HasTemplateParts", x.HasTemplateParts);
  v("AllowWorldObjectActionsGeneration", x.AllowWorldObjectActionsGeneration);
  v("VirtualCameraId", x.VirtualCameraId);
  v("Description", x.Description);
  v("Notes", x.Notes);
  v.Required("NpcData", x.NpcData());
  v("TemplatePartPaths", x.TemplatePartPaths);
  v("OverrideTemplatePartPaths", x.OverrideTemplatePartPaths);
}
template <class V>
void Describe(V& v, BackgroundNpc& x) {
  Describe(v, static_cast<Npc&>(x));
  v("BackgroundNpcData", x.BackgroundNpcData);
}
template <class V>
void Describe(V& v, EnemyNpc& x) {
  Describe(v, static_cast<Npc&>(x));
  v("EnemyNpcData", x.EnemyNpcData);
}
template <class V>
void Describe(V& v, InteractableNpc& x) {
  // Like Npc, this is a middle layer with no line of its own in ForEachDefinitionKind. Seven kinds
  // below chain to it, so a field added here enters the stored form of all seven.
  Describe(v, static_cast<Npc&>(x));
  v("InteractableNpcData", x.InteractableNpcData);
}
template <class V>
void Describe(V& v, BankNpc& x) {
  // The chain runs base first. For a bank NPC it visits name and ServerData, then the Npc fields
  // with NpcData, then InteractableNpcData and last BankNpcData, all as keys of the same JSON
  // object, so a key must not occur twice along one chain.
  Describe(v, static_cast<InteractableNpc&>(x));
  v("BankNpcData", x.BankNpcData);
}
template <class V>
void Describe(V& v, GemArtisanNpc& x) {
  Describe(v, static_cast<InteractableNpc&>(x));
  v("GemArtisanNpcData", x.GemArtisanNpcData);
}
template <class V>
void Describe(V& v, MarketplaceNpc& x) {
  Describe(v, static_cast<InteractableNpc&>(x));
  v("MarketplaceNpcData", x.MarketplaceNpcData);
}
template <class V>
void Describe(V& v, MerchantNpc& x) {
  Describe(v, static_cast<InteractableNpc&>(x));
  v("MerchantNpcData", x.MerchantNpcData);
}
template <class V>
void Describe(V& v, QuestNpc& x) {
  Describe(v, static_cast<InteractableNpc&>(x));
  v("QuestControllerAssetPath", x.QuestControllerAssetPath);
  v("QuestNpcData", x.QuestNpcData);
}
template <class V>
void Describe(V& v, RecipeNpc& x) {
  Describe(v, static_cast<InteractableNpc&>(x));
  v("RecipeNpcData", x.RecipeNpcData);
}
template <class V>
void Describe(V& v, TaskQuestNpc& x) {
  Describe(v, static_cast<InteractableNpc&>(x));
  v("TaskQuestNpcData", x.TaskQuestNpcData);
}

template <class V>
void Describe(V& v, StaticObject& x) {
  // StaticObject is both a base and a listed kind, so this overload describes plain static objects
  // completely and the shared part of the kinds below.
  Describe(v, static_cast<ServerObject&>(x));
  v("MapIcon", x.MapIcon);
  v("HideIconToPlayerPvpTypes", x.HideIconToPlayerPvpTypes);
  v("HideIconToChannelTypes", x.HideIconToChannelTypes);
  v("TemplatePath", x.TemplatePath);
  v("Description", x.Description);
  v("Notes", x.Notes);
  v.Required("StaticObjectData", x.StaticObjectData());
  v("PoolAmount", x.PoolAmount);
}
template <class V>
void Describe(V& v, BenefitStaticObject& x) {
  // The specific record is added beside the shared ones and does not replace them: a benefit
  // object stores ServerData, StaticObjectData and BenefitStaticObjectData.
  Describe(v, static_cast<StaticObject&>(x));
  v("BenefitStaticObjectData", x.BenefitStaticObjectData);
}
template <class V>
void Describe(V& v, ChargeableStaticObject& x) {
  Describe(v, static_cast<StaticObject&>(x));
  v("ChargeableStaticObjectData", x.ChargeableStaticObjectData);
  v("MapLinkEntrance", x.MapLinkEntrance);
}
template <class V>
void Describe(V& v, DepletableStaticObject& x) {
  Describe(v, static_cast<StaticObject&>(x));
  // The two icons are repeated in the depletable, exhaustible, recipe and work kinds instead of
  // standing in the StaticObject part, so the stored form of a plain static object has no icon
  // keys beyond MapIcon.
  v("Icon", x.Icon);
  v("LargeIcon", x.LargeIcon);
  v("DepletableStaticObjectData", x.DepletableStaticObjectData);
}
template <class V>
void Describe(V& v, EntitySpawnerStaticObject& x) {
  Describe(v, static_cast<StaticObject&>(x));
  v("EntitySpawnerStaticObjectData", x.EntitySpawnerStaticObjectData);
  v("SpawnServerObject", x.SpawnServerObject);
}
template <class V>
void Describe(V& v, ExhaustibleStaticObject& x) {
  Describe(v, static_cast<StaticObject&>(x));
  v("Icon", x.Icon);
  v("LargeIcon", x.LargeIcon);
  v("ExhaustibleStaticObjectData", x.ExhaustibleStaticObjectData);
}
template <class V>
void Describe(V& v, RecipeStaticObject& x) {
  Describe(v, static_cast<StaticObject&>(x));
  v("Icon", x.Icon);
  v("RecipeStaticObjectData", x.RecipeStaticObjectData);
  v("LargeIcon", x.LargeIcon);
}
template <class V>
void Describe(V& v, TriggerStaticObject& x) {
  Describe(v, static_cast<StaticObject&>(x));
  v("TriggerStaticObjectData", x.TriggerStaticObjectData);
}
template <class V>
void Describe(V& v, WorkStaticObject& x) {
  Describe(v, static_cast<StaticObject&>(x));
  v("Icon", x.Icon);
  v("LargeIcon", x.LargeIcon);
  v("WorkStaticObjectData", x.WorkStaticObjectData);
}

template <class V>
void Describe(V& v, CalculatorTypeDefinitionObject& x) {
  // The constant kinds cast straight to ServerObject because ConstantDefinitionObject between them
  // has no fields. A field added to that class would need an overload of its own and a changed
  // cast in each of the five constant kinds.
  Describe(v, static_cast<ServerObject&>(x));
  v.Required("CalculatorTypeDefinitionData", x.CalculatorTypeDefinitionData);
}
template <class V>
void Describe(V& v, WeaponTypeDefinitionObject& x) {
  Describe(v, static_cast<ServerObject&>(x));
  v.Required("WeaponTypeDefinitionData", x.WeaponTypeDefinitionData);
  v("AggressiveIcon", x.AggressiveIcon);
  v("ControlledIcon", x.ControlledIcon);
  v("DefensiveIcon", x.DefensiveIcon);
}
template <class V>
void Describe(V& v, PvpSkullLevelDefinitionObject& x) {
  Describe(v, static_cast<ServerObject&>(x));
  v("Name", x.Name);
  v("Icon", x.Icon);
  v("IndicatorColor", x.IndicatorColor);
  v.Required("PvpSkullLevelDefinitionData", x.PvpSkullLevelDefinitionData);
}
template <class V>
void Describe(V& v, StatusEffectDefinitionObject& x) {
  Describe(v, static_cast<ServerObject&>(x));
  v("Name", x.Name);
  v("EffectType", x.EffectType);
  // The buff type is the key of the status-effect table, and the member starts as a plain 0 cast
  // to the enum. If the key were optional, an entry without it could pass for the effect of buff
  // type 0.
  v.Required("BuffType", x.BuffType);
  v("Icon", x.Icon);
  v("SmallIcon", x.SmallIcon);
}
template <class V>
void Describe(V& v, EnemyEquipmentFormulaConstantDefinitionObject& x) {
  Describe(v, static_cast<ServerObject&>(x));
  v("EnemyConstantObjectData", x.EnemyConstantObjectData);
}
template <class V>
void Describe(V& v, SceneSplitInfo& x) {
  v("SceneName", x.SceneName);
  v("PosX", x.PosX);
  v("PosY", x.PosY);
  v("PosZ", x.PosZ);
}
template <class V>
void Describe(V& v, SceneCollection& x) {
  // JSON keys are case-sensitive, and this record uses lower-case initials throughout, unlike the
  // other records here.
  v("name", x.name);
  v("prefixName", x.prefixName);
  v("prefixScene", x.prefixScene);
  v("path", x.path);
  v("names", x.names);
  v("sceneSplits", x.sceneSplits);
  v("xSplitIs", x.xSplitIs);
  v("ySplitIs", x.ySplitIs);
  v("zSplitIs", x.zSplitIs);
  v("xSize", x.xSize);
  v("ySize", x.ySize);
  v("zSize", x.zSize);
  v("xLimitsx", x.xLimitsx);
  v("xLimitsy", x.xLimitsy);
  v("yLimitsx", x.yLimitsx);
  v("yLimitsy", x.yLimitsy);
  v("zLimitsx", x.zLimitsx);
  v("zLimitsy", x.zLimitsy);
  v("collapsed", x.collapsed);
  v("layerNumber", x.layerNumber);
  v("color", x.color);
}
template <class V>
void Describe(V& v, MapDefinition& x) {
  Describe(v, static_cast<ServerObject&>(x));
  // MapDefinition::MapId() returns 0 when this record is absent, so maps stored without it would
  // all report the same id.
  v.Required("MapDataDefinition", x.MapDataDefinition);
  v("AllowPoolNpcs", x.AllowPoolNpcs);
  v("ExcludeFromPathing", x.ExcludeFromPathing);
  v("MajorScenes", x.MajorScenes);
  v("ObjectScenes", x.ObjectScenes);
  v("ZoneScenes", x.ZoneScenes);
  v("SkyBox", x.SkyBox);
  v("MainLightColour", x.MainLightColour);
  v("LightDirection", x.LightDirection);
  v("MapProfile", x.MapProfile);
  v("MapZoom", x.MapZoom);
  v("ElementZoom", x.ElementZoom);
  v("MinZoom", x.MinZoom);
  v("MaxZoom", x.MaxZoom);
  v("CameraFarClipAdd", x.CameraFarClipAdd);
  v("CameraAddHeightOnZoom", x.CameraAddHeightOnZoom);
  v("LoadCinematicData", x.LoadCinematicData);
  v("Label", x.Label);
  v("Bundles", x.Bundles);
}
template <class V>
void Describe(V& v, MapCollectionDefinition& x) {
  // Map collections and the NPC list below have no ServerObject part. They are registered as
  // record assets only and get no entry in the definitions' class table.
  v("Path", x.Path);
  v("HintLoadBundles", x.HintLoadBundles);
  v("MapItems", x.MapItems);
}
template <class V>
void Describe(V& v, MapNpcsDefinition& x) {
  v("Npcs", x.Npcs);
}
template <class V>
void DescribeTaskQuest(V& v, TaskQuest& x) {
  // The part that the four task quest kinds share. It has a name of its own, so those kinds can
  // pass x without a cast: the argument converts to TaskQuest& and no overload of the same name
  // can be picked in its place.
  Describe(v, static_cast<ServerObject&>(x));
  v("TaskQuestData", x.TaskQuestData);
}
template <class V>
void Describe(V& v, KillMobsTaskQuest& x) {
  DescribeTaskQuest(v, x);
  v("KillMobsTaskQuestData", x.KillMobsTaskQuestData);
}
template <class V>
void Describe(V& v, FetchItemsTaskQuest& x) {
  DescribeTaskQuest(v, x);
  v("FetchItemsTaskQuestData", x.FetchItemsTaskQuestData);
}
template <class V>
void Describe(V& v, KillBossTaskQuest& x) {
  DescribeTaskQuest(v, x);
  v("KillBossTaskQuestData", x.KillBossTaskQuestData);
}
template <class V>
void Describe(V& v, FindItemsTaskQuest& x) {
  DescribeTaskQuest(v, x);
  v("FindItemsTaskQuestData", x.FindItemsTaskQuestData);
}
template <class V>
void Describe(V& v, TaskMobGroup& x) {
  // Goes past TaskData, which adds no fields to ServerObject.
  Describe(v, static_cast<ServerObject&>(x));
  v.Required("TaskMobGroupData", x.TaskMobGroupData);
}

// ---- configuration records ----------------------------------------------------------------------------
template <class V>
void Describe(V& v, AvatarDefinitions& x) {
  // An empty list is a valid state, for which AvatarDefinitions::Get returns null.
  v("Data", x.Data);
  v("SpriteAtlas", x.SpriteAtlas);
}
template <class V>
void Describe(V& v, HintAsset& x) {
  v.Required("Hint", x.Hint);
  // The level bounds are visited whatever this flag says, so writing a hint without a range still
  // stores its two numbers.
  v("HasLevelRange", x.HasLevelRange);
  v("MinCombatLevel", x.MinCombatLevel);
  v("MaxCombatLevel", x.MaxCombatLevel);
}
template <class V>
void Describe(V& v, HintData& x) {
  v("Hints", x.Hints);
}
template <class V>
void Describe(V& v, EntityIconAsset& x) {
  // The member starts as QuestTargetMarker, the enum's 0, so an icon stored without its type would
  // otherwise take the place of the quest target marker.
  v.Required("Type", x.Type);
  v("Sprite", x.Sprite);
}
template <class V>
void Describe(V& v, MarkerIconAsset& x) {
  // This record and the next one map a state to an icon type, and both halves are Required. With a
  // missing half the pair would fall back on the initial values, for example PlayerQuestState
  // Unknown paired with QuestTargetMarker.
  v.Required("MarkerShowState", x.MarkerShowState);
  v.Required("Type", x.Type);
}
template <class V>
void Describe(V& v, QuestIconAsset& x) {
  v.Required("PlayerQuestState", x.PlayerQuestState);
  v.Required("Type", x.Type);
}
template <class V>
void Describe(V& v, EntityIconData& x) {
  v("EntityIconAssets", x.EntityIconAssets);
  v("MarkerIconAssets", x.MarkerIconAssets);
  v("QuestIconAssets", x.QuestIconAssets);
}
template <class V>
void Describe(V& v, LanguageData& x) {
  v("Uncountables", x.Uncountables);
}
template <class V>
void Describe(V& v, ZoneBoundaryData& x) {
  v("MapId", x.MapId);
  v("BoundaryPoints", x.BoundaryPoints);
}
template <class V>
void Describe(V& v, GameZoneAsset& x) {
  v.Required("ZoneName", x.ZoneName);
  v("GameZone", x.GameZone);
  v("Playlist", x.Playlist);
  v("DisplayName", x.DisplayName);
  v("HasLevelRange", x.HasLevelRange);
  v("MinLevel", x.MinLevel);
  v("MaxLevel", x.MaxLevel);
  v("Skybox", x.Skybox);
  v("SkyAmbient", x.SkyAmbient);
  v("ZoneBoundaryData", x.ZoneBoundaryData);
}
template <class V>
void Describe(V& v, ZoneData& x) {
  v("ZoneNames", x.ZoneNames);
  v("GameZones", x.GameZones);
}
template <class V>
void Describe(V& v, LinkDestination& x) {
  v("DestinationMapId", x.DestinationMapId);
  v("Cost", x.Cost);
}
template <class V>
void Describe(V& v, MapLink& x) {
  // Both map ids start at 0, which is also what a MapDefinition without a map record reports, so a
  // link must name its two ends explicitly.
  v.Required("MapId", x.MapId);
  v.Required("DestinationMapId", x.DestinationMapId);
  // Passes the inner Value, so the stored form holds the id directly under the key, without a
  // nested object for the wrapper.
  v("InstanceId", x.InstanceId.Value);
  v("DestinationInstanceId", x.DestinationInstanceId.Value);
  v("LinkDestinations", x.LinkDestinations);
}
template <class V>
void Describe(V& v, MapLinkData& x) {
  v("Path", x.Path);
  v("MapLinks", x.MapLinks);
}
template <class V>
void Describe(V& v, CinematicKeyframeData& x) {
  v("StartTime", x.StartTime);
}
template <class V>
void Describe(V& v, CinematicTextKeyframeData& x) {
  // The text, sound and music overloads list the inherited times themselves instead of chaining to
  // the keyframe base. A new field in CinematicKeyframeData therefore has to be added in four
  // overloads, or some kinds will not store it.
  v("StartTime", x.StartTime);
  v("EndTime", x.EndTime);
  v("Text", x.Text);
}
template <class V>
void Describe(V& v, CinematicSoundKeyframeData& x) {
  // Sound and music keyframes have the same single field; in a stored list only the "$type" name
  // tells them apart.
  v("StartTime", x.StartTime);
}
template <class V>
void Describe(V& v, CinematicMusicKeyframeData& x) {
  v("StartTime", x.StartTime);
}
template <class V>
void Describe(V& v, CinematicAsset& x) {
  // The member starts as IntroPart1, so an asset without this key would otherwise count as the
  // first intro part.
  v.Required("Cinematic", x.Cinematic);
  v("Clip", x.Clip);
  v("Keyframes", x.Keyframes);
}
template <class V>
void Describe(V& v, CinematicData& x) {
  v("Cinematics", x.Cinematics);
}
template <class V>
void Describe(V& v, NetworkConfigData& x) {
  v("AuthUrl", x.AuthUrl);
  v("LeaderboardUrl", x.LeaderboardUrl);
}
template <class V>
void Describe(V& v, ShaderTextureProperty& x) {
  // In the three shader records the property name is Required, since a value without a name has
  // nothing to apply to. Value is not, and its member starts empty, 0 or false.
  v.Required("ShaderPropertyName", x.ShaderPropertyName);
  v("Value", x.Value);
}
template <class V>
void Describe(V& v, ShaderFloatProperty& x) {
  v.Required("ShaderPropertyName", x.ShaderPropertyName);
  v("Value", x.Value);
}
template <class V>
void Describe(V& v, ShaderDefineProperty& x) {
  v.Required("ShaderPropertyName", x.ShaderPropertyName);
  v("Value", x.Value);
}
template <class V>
void Describe(V& v, GlobalProperty& x) {
  v.Required("Key", x.Key);
  v("Value", x.Value);
}
template <class V>
void Describe(V& v, GlobalDefines& x) {
  v("ShaderTextures", x.ShaderTextures);
  v("ShaderFloat", x.ShaderFloat);
  v("ShaderDefines", x.ShaderDefines);
  v("GlobalProperties", x.GlobalProperties);
}
template <class V>
void Describe(V& v, OptionWithColour& x) {
  v("Colour", x.Colour);
  v("MeshSlotPaths", x.MeshSlotPaths);
}
template <class V>
void Describe(V& v, BoneScale& x) {
  v("BoneName", x.BoneName);
  v("Scale", x.Scale);
}
template <class V>
void Describe(V& v, IKOffsets& x) {
  v("LFoot", x.LFoot);
  v("RFoot", x.RFoot);
  v("LKnee", x.LKnee);
  v("RKnee", x.RKnee);
  v("MountPoint", x.MountPoint);
  v("LHand", x.LHand);
  v("RHand", x.RHand);
}
template <class V>
void Describe(V& v, ClassCharacterData& x) {
  v("SkinMaterials", x.SkinMaterials);
  v("BaseHeadPath", x.BaseHeadPath);
  v("BaseFeetPath", x.BaseFeetPath);
  v("BaseHandsPath", x.BaseHandsPath);
  v("ClassAvatar", x.ClassAvatar);
  v("ClassAnimator", x.ClassAnimator);
  v("AvatarDefinitions", x.AvatarDefinitions);
  // The option lists may be stored empty. GetCustomizationOptions then fills the list on first
  // use, so writing the same object afterwards stores the seven generated options.
  v("HairOptions", x.HairOptions);
  v("TopOptions", x.TopOptions);
  v("PantsOptions", x.PantsOptions);
  v("BoneScales", x.BoneScales);
  v("MountIKOffsets", x.MountIKOffsets);
}
template <class V>
void Describe(V& v, CharacterDataAsset& x) {
  v("MaleCharacterData", x.MaleCharacterData);
  v("FemaleCharacterData", x.FemaleCharacterData);
  v("PlayerTemplate", x.PlayerTemplate);
}

namespace {

// Reads the group's entries one by one: an entry that does not fit is left out and recorded, an explicit
// null stays as an empty entry (the loaders skip those).
template <class Group>
void ReadGroup(const Json& j, Group& group) {
  using T = typename Group::Element;
  JsonIn in(j);
  // Clearing both lists first means that reading into a group that was used before replaces its
  // entries and errors instead of adding to them.
  group.Objects.clear();
  group.ReadErrors.clear();
  auto it = j.find("Objects");
  // A missing or null list gives an empty group without any read error.
  if (it == j.end() || it->is_null()) return;
  // A value that is not an array has no entries to skip, so this error leaves the function and
  // fails the whole group, unlike the errors inside the loop.
  if (!it->is_array())
    throw SchemaError("Objects", std::string("expected an array, found ") + it->type_name());
  group.Objects.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    // The index is the position in the stored array, counted from 0 with null and failed entries
    // included. The third entry gets "Objects[2]" even when an earlier one was left out and it
    // lands at position 1 of group.Objects.
    const std::string path = "Objects[" + std::to_string(i) + "]";
    const Json& entry = (*it)[i];
    if (entry.is_null()) {
      group.Objects.push_back(nullptr);
      continue;
    }
    try {
      // Reads the entry against the ServerObject class table and delivers it as the group's
      // element type.
      auto made = in.ReadPoly<ServerObject, T>(entry, path);
      // Runs before the entry is stored, so an entry whose OnLoaded throws a SchemaError is left
      // out and recorded like one that could not be read. Other exception types are not caught
      // here and end the whole read.
      made->OnLoaded();
      group.Objects.push_back(std::move(made));
    } catch (const SchemaError& e) {
      // Nothing is pushed for a failed entry. Of five stored entries with one null and one that
      // does not fit, Objects gets four, one of them empty, and ReadErrors gets one, so Count()
      // returns 4.
      group.ReadErrors.push_back({e.Member, e.Reason});
    }
  }
}

template <class Group>
void WriteGroup(const Group& group, Json& j) {
  Json objects = Json::array();
  // Empty entries are written as null, so they survive reading and writing. Only what Objects
  // holds now is stored: entries left out by ReadGroup are not in the result, and after
  // DropObjects the array is empty.
  for (const auto& o : group.Objects)
    objects.push_back(o ? JsonOut::WritePoly<ServerObject>(*o) : Json(nullptr));
  j["Objects"] = std::move(objects);
}

template <class T>
void RegisterRecordAsset(engine::DataAssetRegistry& registry, const std::string& name) {
  // Joins the registry's two callbacks to the single Describe overload of T: JsonIn fills the
  // asset from the JSON, JsonOut fills the JSON from the asset. Reading and writing thus share one
  // list of keys and cannot drift apart.
  registry.Register<T>(
      name,
      [](const Json& j, T& asset) {
        JsonIn in(j);
        Describe(in, asset);
      },
      [](const T& asset, Json& j) {
        JsonOut out(j);
        // Describe takes a non-const reference because reading needs it. The cast is valid only as
        // long as no Describe overload changes x while writing; code that assigns to x belongs
        // under V::kReading.
        Describe(out, const_cast<T&>(asset));
      });
}

template <class T>
void RegisterDefinition(engine::DataAssetRegistry* registry, const std::string& name) {
  // Without a registry this does nothing, which lets ForEachDefinitionKind fill the class table
  // alone.
  if (registry) RegisterRecordAsset<T>(*registry, name);
}

template <class Group>
void RegisterGroup(engine::DataAssetRegistry& registry, const std::string& name) {
  // Groups use ReadGroup and WriteGroup in place of a Describe overload, so one entry that does
  // not fit costs that entry and not the whole group.
  registry.Register<Group>(
      name, [](const Json& j, Group& g) { ReadGroup(j, g); },
      [](const Group& g, Json& j) { WriteGroup(g, j); });
}

// One list of the definition kinds, used for the class table and the engine registry alike.
void ForEachDefinitionKind(engine::DataAssetRegistry* registry, bool addKinds) {
  // The second parameter only carries the type. Its value is a null pointer that is never read,
  // and T is deduced from it, so the calls below need no explicit template argument.
  auto add = [&]<class T>(const char* name, T*) {
    // The same name goes into the class table and the engine registry, so a definition has one
    // name whether it is stored inline in a group or as an asset of its own.
    if (addKinds) PolyRegistry<ServerObject>::Instance().Add<T>(name);
    RegisterDefinition<T>(registry, name);
  };
  // A new definition class needs a line in this list as well as a Describe overload. The string is
  // the stored type name, so it has to stay the same even if the C++ class is renamed.
  add("ConsumableItem", static_cast<ConsumableItem*>(nullptr));
  add("CurrencyItem", static_cast<CurrencyItem*>(nullptr));
  add("EquipableItem", static_cast<EquipableItem*>(nullptr));
  add("PackItem", static_cast<PackItem*>(nullptr));
  add("QuestItem", static_cast<QuestItem*>(nullptr));
  add("RecipeItem", static_cast<RecipeItem*>(nullptr));
  add("ShopPackItem", static_cast<ShopPackItem*>(nullptr));
  add("SocketableItem", static_cast<SocketableItem*>(nullptr));
  add("TeleportItem", static_cast<TeleportItem*>(nullptr));
  add("Item", static_cast<Item*>(nullptr));
  // Only the concrete NPC kinds are listed; Npc and InteractableNpc are not, while Item and
  // StaticObject are kinds in their own right.
  add("BackgroundNpc", static_cast<BackgroundNpc*>(nullptr));
  add("EnemyNpc", static_cast<EnemyNpc*>(nullptr));
  add("BankNpc", static_cast<BankNpc*>(nullptr));
  add("GemArtisanNpc", static_cast<GemArtisanNpc*>(nullptr));
  add("MarketplaceNpc", static_cast<MarketplaceNpc*>(nullptr));
  add("MerchantNpc", static_cast<MerchantNpc*>(nullptr));
  add("QuestNpc", static_cast<QuestNpc*>(nullptr));
  add("RecipeNpc", static_cast<RecipeNpc*>(nullptr));
  add("TaskQuestNpc", static_cast<TaskQuestNpc*>(nullptr));
  add("StaticObject", static_cast<StaticObject*>(nullptr));
  add("BenefitStaticObject", static_cast<BenefitStaticObject*>(nullptr));
  add("ChargeableStaticObject", static_cast<ChargeableStaticObject*>(nullptr));
  add("DepletableStaticObject", static_cast<DepletableStaticObject*>(nullptr));
  add("EntitySpawnerStaticObject", static_cast<EntitySpawnerStaticObject*>(nullptr));
  add("ExhaustibleStaticObject", static_cast<ExhaustibleStaticObject*>(nullptr));
  add("RecipeStaticObject", static_cast<RecipeStaticObject*>(nullptr));
  add("TriggerStaticObject", static_cast<TriggerStaticObject*>(nullptr));
  add("WorkStaticObject", static_cast<WorkStaticObject*>(nullptr));
  add("CalculatorTypeDefinitionObject", static_cast<CalculatorTypeDefinitionObject*>(nullptr));
  add("WeaponTypeDefinitionObject", static_cast<WeaponTypeDefinitionObject*>(nullptr));
  add("PvpSkullLevelDefinitionObject", static_cast<PvpSkullLevelDefinitionObject*>(nullptr));
  add("StatusEffectDefinitionObject", static_cast<StatusEffectDefinitionObject*>(nullptr));
  add("EnemyEquipmentFormulaConstantDefinitionObject",
      static_cast<EnemyEquipmentFormulaConstantDefinitionObject*>(nullptr));
  add("MapDefinition", static_cast<MapDefinition*>(nullptr));
  add("TaskMobGroup", static_cast<TaskMobGroup*>(nullptr));
  // The task quests are listed by their four concrete kinds; their shared base TaskQuest has no
  // line.
  add("KillMobsTaskQuest", static_cast<KillMobsTaskQuest*>(nullptr));
  add("FetchItemsTaskQuest", static_cast<FetchItemsTaskQuest*>(nullptr));
  add("KillBossTaskQuest", static_cast<KillBossTaskQuest*>(nullptr));
  add("FindItemsTaskQuest", static_cast<FindItemsTaskQuest*>(nullptr));
}

}  // namespace

void RegisterEffectKinds() {
  // The flag makes repeated calls harmless, and a thread that arrives during the first call waits
  // until the tables are full. If the first call throws, the flag stays unset and the next call
  // runs the block again.
  static std::once_flag once;
  std::call_once(once, [] {
    auto& r = PolyRegistry<EffectDefinition>::Instance();
    // The effect base is a kind of its own here, so a stored effect may name it directly.
    r.Add<EffectDefinition>("EffectDefinition");
    r.Add<AddHealthEffectDefinition>("AddHealthEffectDefinition");
    r.Add<BuffEffectDefinition>("BuffEffectDefinition");
    r.Add<BuffStatEffectDefinition>("BuffStatEffectDefinition");
    r.Add<AddPvpThreatEffectDefinition>("AddPvpThreatEffectDefinition");
    r.Add<PercentageEffectDefinition>("PercentageEffectDefinition");
    r.Add<DurationMinutesEffectDefinition>("DurationMinutesEffectDefinition");
    r.Add<SetPartyBuffEffectDefinition>("SetPartyBuffEffectDefinition");
    r.Add<ItemEffectDefinition>("ItemEffectDefinition");
    r.Add<WorldSkullEffectDefinition>("WorldSkullEffectDefinition");
    r.Add<SpawnStaticObjectEffectDefinition>("SpawnStaticObjectEffectDefinition");
    r.Add<ReduceSkillXpEffectDefinition>("ReduceSkillXpEffectDefinition");
    r.Add<IncreaseSkillXpEffectDefinition>("IncreaseSkillXpEffectDefinition");
    r.Add<SummonMountEffectDefinition>("SummonMountEffectDefinition");
    // The keyframe kinds are filled under the same flag although they are not effects, so this
    // function also has to run before a CinematicData asset is read. The keyframe base has a
    // protected constructor, and only its three concrete kinds are added.
    auto& k = PolyRegistry<CinematicKeyframeData>::Instance();
    k.Add<CinematicTextKeyframeData>("CinematicTextKeyframeData");
    k.Add<CinematicSoundKeyframeData>("CinematicSoundKeyframeData");
    k.Add<CinematicMusicKeyframeData>("CinematicMusicKeyframeData");
  });
}

void RegisterDefinitionKinds() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The effect kinds come first, so they are in place once the definition kinds are. The nested
    // call_once cannot block itself because each function has its own flag.
    RegisterEffectKinds();
    // No registry is passed, so this run fills only the class table.
    ForEachDefinitionKind(nullptr, true);
  });
}

void RegisterDefinitionAssets(engine::DataAssetRegistry& registry) {
  // The class table has to be complete before an asset is read, because ReadGroup resolves inline
  // entries through it.
  RegisterDefinitionKinds();
  // The first group's name stands for the whole set: a registry that knows it is taken as already
  // filled, and nothing more is registered. The check is made per registry, so a second registry
  // still gets its full set.
  if (registry.Knows("BundleGroupData_Items")) return;
  // The kinds are in the class table already, so this run only adds them to the engine registry.
  ForEachDefinitionKind(&registry, false);
  RegisterGroup<BundleGroupData_Items>(registry, "BundleGroupData_Items");
  RegisterGroup<BundleGroupData_Npcs>(registry, "BundleGroupData_Npcs");
  RegisterGroup<BundleGroupData_StaticObjects>(registry, "BundleGroupData_StaticObjects");
  RegisterGroup<BundleGroupData_CalculatorType>(registry, "BundleGroupData_CalculatorType");
  RegisterGroup<BundleGroupData_WeaponTypes>(registry, "BundleGroupData_WeaponTypes");
  RegisterGroup<BundleGroupData_StatusEffectTypes>(registry, "BundleGroupData_StatusEffectTypes");
  RegisterGroup<BundleGroupData_PvpSkullLevelTypes>(registry, "BundleGroupData_PvpSkullLevelTypes");
  RegisterGroup<BundleGroupData_MobGroups>(registry, "BundleGroupData_MobGroups");
  RegisterGroup<BundleGroupData_Tasks>(registry, "BundleGroupData_Tasks");
  // These assets hold configuration and no list of definitions, so a read error in one of them is
  // not collected in ReadErrors as it is for a group.
  RegisterRecordAsset<AvatarDefinitions>(registry, "AvatarDefinitions");
  RegisterRecordAsset<HintData>(registry, "HintData");
  RegisterRecordAsset<EntityIconData>(registry, "EntityIconData");
  RegisterRecordAsset<LanguageData>(registry, "LanguageData");
  RegisterRecordAsset<ZoneData>(registry, "ZoneData");
  RegisterRecordAsset<MapLinkData>(registry, "MapLinkData");
  RegisterRecordAsset<CinematicData>(registry, "CinematicData");
  RegisterRecordAsset<NetworkConfigData>(registry, "NetworkConfigData");
  RegisterRecordAsset<GlobalDefines>(registry, "GlobalDefines");
  RegisterRecordAsset<CharacterDataAsset>(registry, "CharacterDataAsset");
  RegisterRecordAsset<MapCollectionDefinition>(registry, "MapCollectionDefinition");
  RegisterRecordAsset<MapNpcsDefinition>(registry, "MapNpcsDefinition");
}

std::shared_ptr<ServerObject> CloneDefinition(const ServerObject& definition) {
  RegisterDefinitionKinds();
  // The copy is made by writing the definition to JSON and reading that back, so it shares no
  // records with the source. It carries just what the Describe overloads visit; a field they leave
  // out has its initial value in the copy unless OnLoaded sets it.
  Json j = JsonOut::WritePoly<ServerObject>(definition);
  JsonIn in(j);
  // The empty path marks the root, as the definition is not part of a list. A SchemaError here
  // goes to the caller.
  auto copy = in.ReadPoly<ServerObject, ServerObject>(j, "");
  // The copy gets the same step after reading as a group entry does in ReadGroup.
  copy->OnLoaded();
  return copy;
}

Json WriteDefinition(const ServerObject& definition) {
  // Ensures that the class table is filled before WritePoly needs the kind's name, even if no
  // registry was ever set up.
  RegisterDefinitionKinds();
  return JsonOut::WritePoly<ServerObject>(definition);
}

// ---- behaviour of the configuration records -------------------------------------------------------------

bool TaskMobGroup::HasGarbageItem(std::int32_t itemId) const {
  // A linear search; a group without garbage items gives false.
  for (const auto& item : TaskMobGroupData.GarbageItems) {
    if (item.GetItemId() == itemId) return true;
  }
  return false;
}

std::vector<std::string> TaskMobGroup::GetZoneNames() const {
  const auto& hooks = DefinitionHooks::Instance();
  std::vector<std::string> names;
  names.reserve(TaskMobGroupData.Zones.size());
  for (const auto& zone : TaskMobGroupData.Zones) {
    // An unset hook is treated like an unknown zone, so the names can be asked for before the hook
    // is installed.
    auto display = hooks.ZoneDisplayName ? hooks.ZoneDisplayName(zone) : std::nullopt;
    // A name is pushed for each zone, empty or not, so the result runs parallel to Zones. With
    // three zones of which the second is unknown, the result has three entries and an empty string
    // at index 1.
    names.push_back(display ? *display : std::string());
  }
  return names;
}

// Returns a reference to the member list itself, so changes by the caller stay in this object and
// the reference is valid only as long as the object lives.
std::vector<OptionWithColour>& ClassCharacterData::GetCustomizationOptions(OptionType optionType) {
  std::vector<OptionWithColour>* options = nullptr;
  switch (optionType) {
    case OptionType::Hair:
      options = &HairOptions;
      break;
    case OptionType::Top:
      options = &TopOptions;
      break;
    case OptionType::Pants:
      options = &PantsOptions;
      break;
    default:
      // Reached only by a value outside the enum, for example one cast from a number other than 0
      // to 2; throwing here keeps the null pointer from being used below.
      throw std::out_of_range("optionType");
  }
  if (options->empty()) {
    // Runs from 0 to Purple, which is 6, and so adds seven options in enum order, each without
    // mesh paths. This relies on the colours being numbered without gaps and on Purple being the
    // last; a colour added after it is not reached until the bound changes.
    for (int c = 0; c <= static_cast<int>(OptionColour::Purple); ++c) {
      options->push_back(OptionWithColour{static_cast<OptionColour>(c), {}});
    }
  }
  return *options;
}

}  // namespace varnhold
