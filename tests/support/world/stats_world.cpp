/*
 * Builds the world that stat tests run in, and the players and enemies they measure. The
 * constructor loads the sample pack's definitions and sounds, completes some definitions, then
 * adds the effects, the popups and the local-player holder, and throws if a load does not finish.
 * Both kinds of player go through Compose, which attaches the controllers, fills the fakes from
 * the setup and activates them last. Enemies are put together separately, over a spawn packet and
 * an NPC definition.
 */
#include "support/world/stats_world.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "core/audio/sound_manager.h"
#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/game_data_managers.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/services/network_entity_component.h"
#include "engine/audio/audio.h"
#include "entities/bodies/effects_pool.h"
#include "entities/body_templates.h"

namespace vhtest {

using namespace varnhold;

namespace {

// Without VH_SOURCE_DIR the path is relative, so the tests must then start in the folder that
// holds "data".
std::filesystem::path SamplePack() {
  const char* dir = std::getenv("VH_SOURCE_DIR");
  return (dir ? std::filesystem::path(dir) : std::filesystem::path(".")) / "data";
}

// The sample pack names no gem stat on its pieces: the fixtures give the blade and the hood one.
void CompleteSampleDefinitions() {
  // The managers are filled by the constructor's load routines, so this may run only after those
  // have finished.
  ItemDefinitionManager& items = *ItemDefinitionManager::Instance();
  auto blade = std::dynamic_pointer_cast<EquipableItem>(items.GetItem(SampleItems::ReedcutterBlade));
  auto hood = std::dynamic_pointer_cast<EquipableItem>(items.GetItem(SampleItems::TannedMarshHood));
  // The pointer is null when the item is absent and also when it is not an EquipableItem, so both
  // cases stop here.
  if (!blade || !hood) throw std::runtime_error("the sample pack's pieces did not load");
  blade->EquipableItemDataValue.StatForGem = StatValue(StatType::Attack, 40);
  hood->EquipableItemDataValue.StatForGem = StatValue(StatType::Defence, 20);

  // A bare-handed weapon type with modifiers the tests can see.
  auto none = std::make_shared<WeaponTypeDefinitionObject>();
  none->WeaponTypeDefinitionData.WeaponType = WeaponTypes::None;
  none->WeaponTypeDefinitionData.StatModifiers.Stats = {StatValue(StatType::CriticalHitChance, 1)};
  none->WeaponTypeDefinitionData.Controlled.StatModifiers.Stats = {StatValue(StatType::Defence, 20)};
  // Takes the place of any definition already stored for None.
  WeaponTypeDefinitionManager::Instance()->WeaponTypeDefinitions[WeaponTypes::None] = none;
}

}  // namespace

// Both ids must match: the same item in another slot is not found. Null means that the bag lacks
// the piece, as for a WornPiece whose InBag is false.
std::shared_ptr<InventorySlot> FakeBag::GetItem(std::int32_t itemId, std::int16_t slotId, bool) const {
  for (const auto& slot : Slots) {
    if (slot->ItemId == itemId && slot->SlotId == slotId) return slot;
  }
  return nullptr;
}

// Registers under the interface's type, not the holder's own, since that is the key under which a
// player manager is looked up.
void LocalPlayerHolder::Awake() {
  engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
}

// Clears the entry only while it still names this holder, so that a manager registered later is
// not removed by mistake.
void LocalPlayerHolder::OnDestroy() {
  if (engine().singletons().Get(typeid(IPlayerManager)).get() == this) {
    engine().singletons().Set(typeid(IPlayerManager), {});
  }
}

StatsWorld::StatsWorld(std::uint32_t randomSeed) : TestWorld(randomSeed) {
  engine::Engine& e = Engine();
  if (!e.assets().LoadContentPack(SamplePack())) throw std::runtime_error("the sample pack did not load");
  RegisterDefinitionAssets(e.dataAssets());
  engine::SceneObject& managers = AddGameDataManagers(e.activeScene());
  // The loads run one after another, and the chain stops at the first that does not end within
  // Run's frame limit.
  const bool loaded = Run(managers.GetComponent<ItemDefinitionManager>()->LoadItems()) &&
                      Run(managers.GetComponent<NpcDefinitionManager>()->LoadNpcs()) &&
                      Run(managers.GetComponent<WeaponTypeDefinitionManager>()->LoadItems()) &&
                      Run(managers.GetComponent<CalculatorTypeDefinitionManager>()->LoadItems());
  if (!loaded) throw std::runtime_error("the sample pack's definitions did not load");
  CompleteSampleDefinitions();

  e.CreateObject("Music").AddComponent<engine::PlaylistController>();
  auto& sound = e.CreateObject("SoundManager").AddComponent<SoundManager>();
  sound.DynamicSoundGroups = {{"Assets/Audio/DynamicSoundGroups.prefab"}};
  Pump();
  if (!Run(sound.Load())) throw std::runtime_error("the sample pack's sounds did not load");

  auto& effects = e.CreateObject("Effects").AddComponent<EffectsPool>();
  effects.EffectData.push_back({BodyTemplates::LevelUpEffectTemplate(), EffectsPool::EffectType::LevelUp, 1});

  // The scene objects own the popup manager, the toast and the holder; this class keeps bare
  // pointers to the last two, good only while the engine lives.
  auto& popups = Common().AddComponent<PopupManager>();
  _toast = &e.CreateObject("Toast").AddComponent<RecordingToast>();
  popups.SetAchievementPopup(_toast);
  _players = &Common().AddComponent<LocalPlayerHolder>();
  Pump();
}

// An inspection copy gets no body, health, combat settings or buffs, so CombatSettings and Buffs
// stay null in its result. Buffs is also null for a player that is not Local.
StatsPlayer StatsWorld::Compose(const std::shared_ptr<PlayerEntity>& entity, const PlayerSetup& setup,
                                bool inspection) {
  // Keeps the entity alive after the caller drops its StatsPlayer. As a member of the derived
  // class, the list is released before the base destructor takes the engine down.
  _entities.push_back(entity);
  if (setup.WithBody && !inspection) {
    engine::SceneObject& body = Engine().CreateObject("PlayerBody");
    body.AddComponent<NetworkEntityComponent>();
    entity->SetBody(&body);
  }
  StatsPlayer player{entity};
  player.Stats = entity->AddController(std::make_shared<StatsController>(
      inspection ? std::make_shared<PlayerStatsCalculator>() : PlayerStatsCalculator::Instance()));
  if (!inspection) {
    entity->AddController(std::make_shared<HealthController>(100, 0));
    CombatSettings settings;
    settings.CombatStyle = setup.CombatStyle;
    player.CombatSettings = entity->AddController(std::make_shared<CombatSettingsController>(settings));
  }
  player.Skills = entity->AddController(std::make_shared<SkillsController>(setup.Skills));
  player.Guild = entity->AddController(std::make_shared<FakeGuild>());
  player.Guild->Bonuses = setup.GuildBonuses;
  player.Bag = entity->AddController(std::make_shared<FakeBag>());
  player.Equipment = entity->AddController(std::make_shared<FakeEquipment>());
  player.Equipment->WeaponType = setup.WeaponType;
  player.Equipment->Damaged = setup.Damaged;
  for (const WornPiece& piece : setup.Pieces) {
    // The equipped slot is added even when the piece is not in the bag, so a test can wear an item
    // whose bag lookup returns null.
    auto equipped = std::make_shared<EquipmentInventorySlot>();
    equipped->ItemId = piece.ItemId;
    equipped->SlotId = piece.SlotId;
    player.Equipment->Slots.push_back(equipped);
    if (!piece.InBag) continue;
    auto stack = std::make_shared<InventorySlot>();
    stack->ItemId = piece.ItemId;
    stack->ItemCount = 1;
    stack->SlotId = piece.SlotId;
    stack->Durability = piece.Durability;
    // Sockets stays unset for a piece without gems; gems {190, 190} give two sockets, in that
    // order.
    if (!piece.Gems.empty()) {
      stack->Sockets.emplace();
      for (std::int32_t gem : piece.Gems) stack->Sockets->push_back(SocketSlot{gem});
    }
    player.Bag->Slots.push_back(stack);
  }
  if (!inspection && setup.Local) {
    player.Buffs = entity->AddController(std::make_shared<FakeStatBuffs>());
    player.Buffs->Buffs = setup.StatBuffs;
    // There is one local player at a time: composing another with Local set replaces this pointer.
    _players->Local = entity.get();
  }
  // Comes after every controller is attached and filled, so that one being activated can already
  // find the others and their data. An inspection copy's controllers are activated too, but not
  // the entity itself.
  entity->ActivateControllers();
  if (!inspection) entity->Activate();
  return player;
}

// The local player spawns under the session's id and any other under a fresh one, so several
// players can share the world. The skills go into the spawn packet and, through Compose, into the
// SkillsController.
StatsPlayer StatsWorld::MakePlayer(const PlayerSetup& setup) {
  auto spawn = ScriptedServer::PlayerSpawn(setup.Local ? LocalPlayerId() : Guid::NewGuid(), {0, 0}, 0);
  spawn->Skills = setup.Skills;
  return Compose(std::make_shared<PlayerEntity>(spawn), setup, false);
}

// CombatStyle, StatBuffs, Local and WithBody in the setup have no effect here, as Compose reads
// them only for a full player.
StatsPlayer StatsWorld::MakeInspectionCopy(const PlayerSetup& setup) {
  return Compose(std::make_shared<PlayerEntity>(Guid::NewGuid(), 1), setup, true);
}

// The enemy starts at full health, with the figure taken from the caller and not from the NPC's
// definition. NpcData is set before the controllers are activated, so the definition is there when
// they start.
StatsEnemy StatsWorld::MakeEnemy(std::int32_t npcId, std::int32_t health) {
  auto spawn = std::make_shared<ServerSpawnNpcPacket>();
  spawn->ServerInstanceId = Guid::NewGuid();
  spawn->NpcId = npcId;
  spawn->Health = health;
  spawn->MaxHealth = health;
  auto entity = std::make_shared<NpcEntity>(spawn);
  entity->NpcData = NpcDefinitionManager::Instance()->GetNpcDefinition(npcId);
  _entities.push_back(entity);
  StatsEnemy enemy{entity};
  enemy.Stats = entity->AddController(std::make_shared<StatsController>(NpcStatsCalculator::Instance()));
  enemy.Health = entity->AddController(std::make_shared<HealthController>(health, health));
  entity->ActivateControllers();
  entity->Activate();
  return enemy;
}

}  // namespace vhtest
