#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/services/iplayer_manager.h"
#include "engine/scene_object.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/entity_stats_calculators.h"
#include "entities/players/skills_controller.h"
#include "entities/players/stats_inputs.h"
#include "support/world/test_world.h"
#include "ui/framework/popup_manager.h"

namespace vhtest {

// Stand-ins for the equipment, bag, guild and buff controllers, as far as the stat calculation and the
// skills update read them.
class FakeEquipment : public varnhold::Controller, public varnhold::IEquipmentForStats {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::vector<std::shared_ptr<varnhold::EquipmentInventorySlot>> EquipmentValidForStats() const override {
    return Slots;
  }
  varnhold::WeaponTypes GetEquippedWeaponType(bool) const override { return WeaponType; }
  float DamagedEquipmentEffectPercentage() const override { return Damaged; }
  void ValidateEquippedItems() override { ++Validations; }

  std::vector<std::shared_ptr<varnhold::EquipmentInventorySlot>> Slots;
  varnhold::WeaponTypes WeaponType = varnhold::WeaponTypes::None;
  float Damaged = 0.0f;
  int Validations = 0;
};

class FakeBag : public varnhold::Controller, public varnhold::IBagItemLookup {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::shared_ptr<varnhold::InventorySlot> GetItem(std::int32_t itemId, std::int16_t slotId,
                                                   bool) const override;

  std::vector<std::shared_ptr<varnhold::InventorySlot>> Slots;
};

class FakeGuild : public varnhold::Controller, public varnhold::IGuildStatBonuses {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::optional<std::unordered_map<varnhold::StatType, std::int32_t>> GetStatBonuses() const override {
    return Bonuses;
  }

  std::optional<std::unordered_map<varnhold::StatType, std::int32_t>> Bonuses;
};

class FakeStatBuffs : public varnhold::Controller, public varnhold::IPlayerStatBuffs {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::vector<varnhold::PlayerStatBuff> PlayerStatBuffs() const override { return Buffs; }

  std::vector<varnhold::PlayerStatBuff> Buffs;
};

// Names the local player for IsLocalPlayer; nothing else of a player manager.
class LocalPlayerHolder : public engine::Component, public varnhold::IPlayerManager {
 public:
  void Awake() override;
  void OnDestroy() override;
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  varnhold::INetworkEntity* LocalPlayerEntity() const override { return Local; }
  varnhold::ICombatSettingsController* CombatSettingsControllerOf(varnhold::INetworkEntity&) const override {
    return nullptr;
  }

  varnhold::INetworkEntity* Local = nullptr;
};

// Records the achievement toasts shown.
class RecordingToast : public varnhold::IAchievementToast {
 public:
  void ShowAchievement(std::shared_ptr<varnhold::IPopupData> data) override { Shown.push_back(data); }
  std::vector<std::shared_ptr<varnhold::IPopupData>> Shown;
};

// One worn piece: the equipped slot and, unless it is missing from the bag, the bag stack behind it.
struct WornPiece {
  WornPiece(std::int32_t itemId, std::int16_t slotId = 1, bool inBag = true, std::int32_t durability = 100,
            std::vector<std::int32_t> gems = {})
      : ItemId(itemId), SlotId(slotId), InBag(inBag), Durability(durability), Gems(std::move(gems)) {}

  std::int32_t ItemId = 0;
  std::int16_t SlotId = 1;
  bool InBag = true;
  std::int32_t Durability = 100;
  std::vector<std::int32_t> Gems;
};

struct PlayerSetup {
  std::vector<varnhold::Skill> Skills;
  varnhold::CombatStyleType CombatStyle = varnhold::CombatStyleType::Controlled;
  std::vector<WornPiece> Pieces;
  varnhold::WeaponTypes WeaponType = varnhold::WeaponTypes::None;
  float Damaged = 0.0f;
  std::optional<std::unordered_map<varnhold::StatType, std::int32_t>> GuildBonuses;
  std::vector<varnhold::PlayerStatBuff> StatBuffs;
  bool Local = false;
  bool WithBody = true;
};

struct StatsPlayer {
  std::shared_ptr<varnhold::PlayerEntity> Entity;
  varnhold::StatsController* Stats = nullptr;
  varnhold::SkillsController* Skills = nullptr;
  varnhold::CombatSettingsController* CombatSettings = nullptr;
  FakeEquipment* Equipment = nullptr;
  FakeBag* Bag = nullptr;
  FakeGuild* Guild = nullptr;
  FakeStatBuffs* Buffs = nullptr;
};

struct StatsEnemy {
  std::shared_ptr<varnhold::NpcEntity> Entity;
  varnhold::StatsController* Stats = nullptr;
  varnhold::HealthController* Health = nullptr;
};

// A test world with the sample pack's item, NPC, weapon-type and calculator definitions, its sounds, a
// level-up effect, a recording achievement toast and a local-player holder; builds players over fake
// equipment, bag, guild and buffs in the composition's order, and enemies of the sample NPC group.
class StatsWorld : public TestWorld {
 public:
  explicit StatsWorld(std::uint32_t randomSeed = 1);

  // Composed and activated; with a body when asked (a bare scene object standing at the origin).
  StatsPlayer MakePlayer(const PlayerSetup& setup);
  // The inspection copy of the player: no server id, a calculator of its own, no combat settings and no
  // buffs.
  StatsPlayer MakeInspectionCopy(const PlayerSetup& setup);
  StatsEnemy MakeEnemy(std::int32_t npcId, std::int32_t health = 60);

  LocalPlayerHolder& Players() { return *_players; }
  RecordingToast& Toasts() { return *_toast; }

 private:
  StatsPlayer Compose(const std::shared_ptr<varnhold::PlayerEntity>& entity, const PlayerSetup& setup,
                      bool inspection);

  LocalPlayerHolder* _players = nullptr;
  RecordingToast* _toast = nullptr;
  std::vector<std::shared_ptr<varnhold::NetworkEntity>> _entities;
};

// The sample pack's ids used by the fixtures.
struct SampleItems {
  static constexpr std::int32_t ReedcutterBlade = 120;  // durable (120), Attack 6, Accuracy 4, a socket
  static constexpr std::int32_t TannedMarshHood = 124;  // Defence 3, not durable
  static constexpr std::int32_t WaderBoots = 125;       // Defence 2, not durable
  static constexpr std::int32_t MireAgate = 190;        // a gem: 4.5% of the host's Attack or Defence
  static constexpr std::int32_t FrayedTwine = 110;      // no equipable item, no gem
  static constexpr std::int32_t MarshWolf = 1001;       // an enemy: Attack 8, Defence 5, Health 60
};

}  // namespace vhtest
