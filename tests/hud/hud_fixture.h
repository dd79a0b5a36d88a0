#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/skills_controller.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "ui/framework/ui_hooks.h"
#include "ui/screen_fixture.h"

namespace varnhold {

// The stat table of a test character: whatever the test put in its map, read at each recompute.
class MapStatsCalculator : public IEntityStatsCalculator {
 public:
  explicit MapStatsCalculator(const std::map<StatType, std::int32_t>* stats) : stats(stats) {}
  void CalculateStats(const NetworkEntity&, StatTable& table) const override {
    table.clear();
    for (const auto& [type, value] : *stats) table[type] = value;
  }
  const std::map<StatType, std::int32_t>* stats;
};

// A character as the HUD meets it: a real player or NPC entity with the entity controllers the HUD reads
// (health, stats, and for a player its character data, skills and PvP state; the player entity itself
// answers its account id and home realm), and fakes of the controllers of
// the modules above the HUD, which it finds through HudServices. The fields of the real controllers are
// bound by reference, so a test writes them as it would the entity's.
class FakeCharacter : public IEquipmentInventoryController,
                      public IPlayerTasksController,
                      public IPlayerQuestController,
                      public IPlayerGuildController,
                      public IPlayerFriendController,
                      public IPlayerPartyController,
                      public IPlayerMarketplaceController,
                      public IPlayerCollectionsController,
                      public IPlayerMembershipController {
 public:
  explicit FakeCharacter(NetworkEntity& entity)
      : self(&entity),
        isPlayer(dynamic_cast<PlayerEntity*>(&entity) != nullptr),
        healthController(Add<HealthController>(entity, 0, 0)),
        statsController(Add<StatsController>(entity, std::make_shared<MapStatsCalculator>(&stats))),
        health(healthController->Health),
        maxHealth(healthController->MaxHealth),
        characterData(std::make_shared<varnhold::CharacterData>()),
        data(*characterData) {
    if (!isPlayer) return;
    entity.AddController<CharacterDataController>(std::make_shared<CharacterDataController>(characterData));
    skills = entity.AddController<SkillsController>(std::make_shared<SkillsController>(std::vector<Skill>{}));
    pvp = entity.AddController<PlayerPvpController>(std::make_shared<PlayerPvpController>());
  }

  // The HUD sees a changed table at its next read, which announces it (StatsModified), as a real change
  // of an input does.
  void StatsChanged() {
    statsController->OnStatsDirty(nullptr);
    statsController->Stats();
  }
  // The player entity; only for a player.
  PlayerEntity& Player() const { return dynamic_cast<PlayerEntity&>(*self); }
  // The fakes of the modules above the HUD back to their defaults; the entity's controllers stay.
  void ResetFakes() {
    equipped.clear();
    weapon.reset();
    showNotification = false;
    tasks.clear();
    clearAllAlerts = 0, hideNotification = 0;
    unreadQuest = false, tutorialComplete = false;
    guildInvites = false, guildRequests = false;
    friends.clear();
    guildMembers.clear();
    partyLeader = false;
    marketplaceUpdate = false, newCollections = false;
    membership = MembershipType::None;
  }
  // An NPC's enemy definition with that tier.
  void SetEnemyTier(std::int32_t tier) {
    auto* npc = dynamic_cast<NpcEntity*>(self);
    if (!npc) return;
    auto enemy = std::make_shared<EnemyNpc>();
    enemy->EnemyNpcData.Tier = tier;
    npc->NpcData = enemy;
  }

  std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes t) const override {
    auto it = equipped.find(t);
    return it == equipped.end() ? nullptr : it->second;
  }
  std::shared_ptr<IItem> EquippedWeapon() const override { return weapon; }
  bool ShowNotification() const override { return showNotification; }
  const std::vector<std::shared_ptr<PlayerTask>>& PlayerTasks() const override { return tasks; }
  void ClearAllAlerts() override {
    ++clearAllAlerts;
    showNotification = false;
    for (auto& t : tasks) t->DisplayAlert = false;
    if (self) EntityEventSystem::SendEvent(EventType::PlayerTaskAlertsModified, self);
  }
  void HideNotification() override {
    ++hideNotification;
    if (!showNotification) return;
    showNotification = false;
    if (self) EntityEventSystem::SendEvent(EventType::PlayerTaskAlertsModified, self);
  }
  bool HasUnreadNotification() const override { return unreadQuest; }
  bool IsTutorialComplete() const override { return tutorialComplete; }
  bool HasInvites() const override { return guildInvites; }
  bool HasRequestsToManage() const override { return guildRequests; }
  // Made afresh from the test's list at each read.
  const std::vector<std::shared_ptr<PlayerFriend>>& PlayerFriends() const override {
    friendEntries.clear();
    for (const PlayerFriend& f : friends) friendEntries.push_back(std::make_shared<PlayerFriend>(f));
    return friendEntries;
  }
  std::vector<std::shared_ptr<GuildMember>> GetFilteredGuildMembers() const override { return guildMembers; }
  bool IsLocalPartyLeader() const override { return partyLeader; }
  bool HasMarketplaceUpdate() const override { return marketplaceUpdate; }
  bool HasNewItems() const override { return newCollections; }
  MembershipType GetMembershipType() const override { return membership; }

  NetworkEntity* self = nullptr;
  const bool isPlayer;
  std::map<StatType, std::int32_t> stats;
  HealthController* healthController;
  StatsController* statsController;
  std::int32_t& health;
  std::int32_t& maxHealth;
  std::shared_ptr<varnhold::CharacterData> characterData;
  varnhold::CharacterData& data;
  // A player's; null for an NPC.
  PlayerPvpController* pvp = nullptr;
  SkillsController* skills = nullptr;
  std::map<ItemTypes, std::shared_ptr<EquipmentInventorySlot>> equipped;
  std::shared_ptr<IItem> weapon;
  bool showNotification = false;
  std::vector<std::shared_ptr<PlayerTask>> tasks;
  int clearAllAlerts = 0, hideNotification = 0;
  bool unreadQuest = false, tutorialComplete = false;
  bool guildInvites = false, guildRequests = false;
  std::vector<PlayerFriend> friends;
  mutable std::vector<std::shared_ptr<PlayerFriend>> friendEntries;
  std::vector<std::shared_ptr<GuildMember>> guildMembers;
  bool partyLeader = false;
  bool marketplaceUpdate = false, newCollections = false;
  MembershipType membership = MembershipType::None;

 private:
  template <class T, class... Args>
  static T* Add(NetworkEntity& entity, Args&&... args) {
    return entity.AddController<T>(std::make_shared<T>(std::forward<Args>(args)...));
  }
};

// Entities of the HUD's tests: without body, their event bus running from the start.
inline std::unique_ptr<PlayerEntity> MakeTestPlayer() {
  auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
  spawn->ServerInstanceId = Guid::NewGuid();
  spawn->PlayerGuid = Guid::NewGuid();
  spawn->CharacterData = std::make_shared<CharacterData>();
  auto player = std::make_unique<PlayerEntity>(spawn);
  player->Activate();
  return player;
}
inline std::unique_ptr<NpcEntity> MakeTestNpc() {
  auto spawn = std::make_shared<ServerSpawnNpcPacket>();
  spawn->ServerInstanceId = Guid::NewGuid();
  auto npc = std::make_unique<NpcEntity>(spawn);
  npc->Activate();
  return npc;
}

// The local-player hook over a real player entity, driven by the test. Unsubscribing runs the destroyed
// callback once more, as the player manager does.
class HudPlayerManager : public engine::Component, public IPlayerManager {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
  }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned,
                                               LocalPlayerCallback destroyed) override {
    onSpawned += spawned;
    if (destroyed) onDestroyed += destroyed;
    if (localPlayer) spawned(*localPlayer);
  }
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback& spawned,
                                                 const LocalPlayerCallback& destroyed) override {
    onSpawned -= spawned;
    if (destroyed) {
      onDestroyed -= destroyed;
      if (localPlayer) destroyed(*localPlayer);
    }
  }
  INetworkEntity* LocalPlayerEntity() const override { return localPlayer.get(); }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override {
    return const_cast<UiFakeCombatSettings*>(&combat);
  }
  void Despawn() {
    onDestroyed.Invoke(*localPlayer);
    localPlayer->Destroy();
    localPlayer.reset();
  }
  engine::Event<INetworkEntity&> onSpawned;
  engine::Event<INetworkEntity&> onDestroyed;
  std::unique_ptr<PlayerEntity> localPlayer;
  UiFakeCombatSettings combat;
};

class FakeChatManager : public IChatManager {
 public:
  bool HasChannelsWithUnreadMessages(INetworkEntity&) const override { return unread; }
  std::string FormatFaction(const std::string& name, bool mine, bool) const override {
    return name.empty() ? "" : (mine ? "<mine:" : "<other:") + name + ">";
  }
  bool unread = false;
};

class FakeManagers : public INewsManager,
                     public IRewardManager,
                     public IShopView,
                     public IWorkerDialogs,
                     public ICameraOrbit {
 public:
  bool AnyNewsUnread() const override { return newsUnread; }
  bool CanCollectDailyMountHorn() const override { return horn; }
  std::vector<ShopPackItemInfo> GetShopPackItems() const override { return packs; }
  void ShowCollectWorkerDialog(const std::shared_ptr<PlayerTask>& t) override { dialogs.push_back(t); }
  void AddCameraRotation(float amount) override { rotation += amount; }
  void SetTarget(engine::Transform*) override {}
  void SetOffsetTargetRotation(bool) override {}
  void SetAddHeightOnZoom(float) override {}

  bool newsUnread = false, horn = false;
  std::vector<ShopPackItemInfo> packs;
  std::vector<std::shared_ptr<PlayerTask>> dialogs;
  float rotation = 0;
};

// The managers the HUD widgets live with, a local player, and fake controllers for every character.
class HudTest : public ::testing::Test {
 protected:
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.frameSeconds = 0.05f;
    return o;
  }
  HudTest() : e(Options()) {
    UiHooks::ResetAll();
    HudServices::ResetAll();
    PacketObserver::Instance().Initialize<TablePacketObserver>();
    auto& common = e.CreateObject("Managers");
    common.AddComponent<MainThreadDispatcher>();
    scenes = &common.AddComponent<SceneManager>();
    settings = &common.AddComponent<SettingsManager>();
    common.AddComponent<EntityEventSystem>();
    players = &common.AddComponent<HudPlayerManager>();
    Install();
    UiHooks::PlayEventSound() = [this](const std::string& name) { sounds.push_back(name); };
  }
  ~HudTest() override {
    HudServices::ResetAll();
    UiHooks::ResetAll();
  }

  void Install() {
    auto resolve = [this]<class T>(bool (*present)(const FakeCharacter&)) {
      HudServices::SetController<T>([this, present](INetworkEntity& entity) -> T* {
        if (!dynamic_cast<NetworkEntity*>(&entity)) return nullptr;
        FakeCharacter& c = Of(&entity);
        return present(c) ? static_cast<T*>(&c) : nullptr;
      });
    };
    auto player = +[](const FakeCharacter& c) { return c.isPlayer; };
    resolve.template operator()<IEquipmentInventoryController>(player);
    resolve.template operator()<IPlayerTasksController>(player);
    resolve.template operator()<IPlayerQuestController>(player);
    resolve.template operator()<IPlayerGuildController>(player);
    resolve.template operator()<IPlayerFriendController>(player);
    resolve.template operator()<IPlayerPartyController>(player);
    resolve.template operator()<IPlayerMarketplaceController>(player);
    resolve.template operator()<IPlayerCollectionsController>(player);
    resolve.template operator()<IPlayerMembershipController>(player);
    HudServices::SetService<IChatManager>([this] { return &chat; });
    HudServices::SetService<INewsManager>([this] { return &managers; });
    HudServices::SetService<IRewardManager>([this] { return &managers; });
    HudServices::SetService<IShopView>([this] { return &managers; });
    HudServices::SetService<IWorkerDialogs>([this] { return &managers; });
    HudServices::SetService<ICameraOrbit>([this] { return &managers; });
  }

  FakeCharacter& Of(INetworkEntity* entity) {
    auto& c = characters[entity];
    if (!c) c = std::make_unique<FakeCharacter>(dynamic_cast<NetworkEntity&>(*entity));
    return *c;
  }
  // The local player's controllers (made at the first spawn).
  FakeCharacter& Local() { return Of(players->localPlayer.get()); }
  // The controllers are set before the spawn callbacks run, as a spawned player has them.
  void Spawn(const std::function<void(FakeCharacter&)>& setup = {}) {
    if (players->localPlayer) characters.erase(players->localPlayer.get());
    players->localPlayer = MakeTestPlayer();
    characters.erase(players->localPlayer.get());  // made where a freed entity was
    Local();
    if (setup) setup(Local());
    players->onSpawned.Invoke(*players->localPlayer);
  }
  // A stats change goes through the local player's stats controller, which announces it.
  void Send(EventType type, std::shared_ptr<IEventData> data = nullptr) {
    if (type == EventType::StatsModified) {
      Local().StatsChanged();
      return;
    }
    EntityEventSystem::SendEvent(type, players->localPlayer.get(), std::move(data));
  }
  engine::SceneObject& Badge(const std::string& name, bool active = false) {
    auto& o = e.CreateObject(name);
    o.SetActive(active);
    return o;
  }

  engine::Engine e;
  SceneManager* scenes = nullptr;
  SettingsManager* settings = nullptr;
  HudPlayerManager* players = nullptr;
  std::map<INetworkEntity*, std::unique_ptr<FakeCharacter>> characters;
  FakeChatManager chat;
  FakeManagers managers;
  std::vector<std::string> sounds;
};

}  // namespace varnhold
