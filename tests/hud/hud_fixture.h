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
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "ui/screen_fixture.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

// Every controller the HUD reads of one character, set by the test.
class FakeCharacter : public IHealthController,
                      public IStatsController,
                      public ISkillsController,
                      public ICharacterDataController,
                      public IPlayerMountController,
                      public IPlayerPvpController,
                      public IPlayerEntityInfo,
                      public INpcEntityInfo,
                      public IEquipmentInventoryController,
                      public IPlayerTasksController,
                      public IPlayerQuestController,
                      public IPlayerGuildController,
                      public IPlayerFriendController,
                      public IPlayerPartyController,
                      public IPlayerMarketplaceController,
                      public IPlayerCollectionsController,
                      public IPlayerMembershipController {
 public:
  std::int32_t Health() const override { return health; }
  std::int32_t MaxHealth() const override { return maxHealth; }
  std::int32_t GetStat(StatType t) const override {
    auto it = stats.find(t);
    return it == stats.end() ? 0 : it->second;
  }
  std::optional<std::int64_t> ExperienceOf(SkillType s) const override {
    auto it = experience.find(s);
    return it == experience.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }
  const varnhold::CharacterData& CharacterData() const override { return data; }
  bool IsMounted() const override { return mounted; }
  bool ToggleMount() override {
    if (!mountAllowed) return false;
    ++mountToggles;
    return true;
  }
  bool CanMount() const override { return canMount; }
  bool IsHome() const override { return home; }
  Guid PlayerGuid() const override { return playerGuid; }
  std::optional<std::int32_t> EnemyTier() const override { return enemyTier; }
  std::shared_ptr<InventorySlot> GetEquippedSlot(ItemTypes t) const override {
    auto it = equipped.find(t);
    return it == equipped.end() ? nullptr : it->second;
  }
  std::shared_ptr<InventorySlot> EquippedWeapon() const override { return weapon; }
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
  const std::vector<PlayerFriend>& PlayerFriends() const override { return friends; }
  std::vector<std::shared_ptr<GuildMember>> GetFilteredGuildMembers() const override { return guildMembers; }
  bool IsInvader() const override { return invader; }
  bool IsLocalPartyLeader() const override { return partyLeader; }
  bool HasMarketplaceUpdate() const override { return marketplaceUpdate; }
  bool HasNewItems() const override { return newCollections; }
  MembershipType GetMembershipType() const override { return membership; }

  INetworkEntity* self = nullptr;
  bool isPlayer = true;
  std::int32_t health = 0, maxHealth = 0;
  std::map<StatType, std::int32_t> stats;
  std::map<SkillType, std::int64_t> experience;
  varnhold::CharacterData data;
  bool mounted = false, mountAllowed = true, canMount = true;
  int mountToggles = 0;
  bool home = true;
  Guid playerGuid = Guid::NewGuid();
  std::optional<std::int32_t> enemyTier;
  std::map<ItemTypes, std::shared_ptr<InventorySlot>> equipped;
  std::shared_ptr<InventorySlot> weapon;
  bool showNotification = false;
  std::vector<std::shared_ptr<PlayerTask>> tasks;
  int clearAllAlerts = 0, hideNotification = 0;
  bool unreadQuest = false, tutorialComplete = false;
  bool guildInvites = false, guildRequests = false;
  std::vector<PlayerFriend> friends;
  std::vector<std::shared_ptr<GuildMember>> guildMembers;
  bool invader = false;
  bool partyLeader = false;
  bool marketplaceUpdate = false, newCollections = false;
  MembershipType membership = MembershipType::None;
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
                     public ICameraOrbit,
                     public IInputTargeting,
                     public IPlayerDirectory {
 public:
  bool AnyNewsUnread() const override { return newsUnread; }
  bool CanCollectDailyMountHorn() const override { return horn; }
  std::vector<ShopPackItemInfo> GetShopPackItems() const override { return packs; }
  void ShowCollectWorkerDialog(const std::shared_ptr<PlayerTask>& t) override { dialogs.push_back(t); }
  void AddCameraRotation(float amount) override { rotation += amount; }
  void SetTarget(engine::Transform*) override {}
  void SetOffsetTargetRotation(bool) override {}
  engine::SceneObject* CurrentTargetObject() const override { return target; }
  void GetPlayerInformation(const Guid& id) override { profiles.push_back(id); }
  std::string CurrentFactionName() const override { return factionName; }

  bool newsUnread = false, horn = false;
  std::vector<ShopPackItemInfo> packs;
  std::vector<std::shared_ptr<PlayerTask>> dialogs;
  float rotation = 0;
  engine::SceneObject* target = nullptr;
  std::vector<Guid> profiles;
  std::string factionName = "Emberfall";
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
    players = &common.AddComponent<UiFakePlayerManager>();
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
        FakeCharacter& c = Of(&entity);
        return present(c) ? static_cast<T*>(&c) : nullptr;
      });
    };
    auto always = +[](const FakeCharacter&) { return true; };
    auto player = +[](const FakeCharacter& c) { return c.isPlayer; };
    auto npc = +[](const FakeCharacter& c) { return !c.isPlayer; };
    resolve.template operator()<IHealthController>(always);
    resolve.template operator()<IStatsController>(always);
    resolve.template operator()<ISkillsController>(player);
    resolve.template operator()<ICharacterDataController>(player);
    resolve.template operator()<IPlayerMountController>(player);
    resolve.template operator()<IPlayerPvpController>(player);
    resolve.template operator()<IPlayerEntityInfo>(player);
    resolve.template operator()<INpcEntityInfo>(npc);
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
    HudServices::SetService<IInputTargeting>([this] { return &managers; });
    HudServices::SetService<IPlayerDirectory>([this] { return &managers; });
  }

  FakeCharacter& Of(INetworkEntity* entity) {
    auto& c = characters[entity];
    if (!c) {
      c = std::make_unique<FakeCharacter>();
      c->self = entity;
    }
    return *c;
  }
  // The local player's controllers (made at the first spawn).
  FakeCharacter& Local() { return Of(players->localPlayer.get()); }
  // The controllers are set before the spawn callbacks run, as a spawned player has them.
  void Spawn(const std::function<void(FakeCharacter&)>& setup = {}) {
    players->localPlayer = std::make_unique<UiFakeEntity>(Guid::NewGuid());
    players->localPlayer->StartEventObserver();
    if (setup) setup(Local());
    players->onSpawned.Invoke(*players->localPlayer);
  }
  void Send(EventType type, std::shared_ptr<IEventData> data = nullptr) {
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
  UiFakePlayerManager* players = nullptr;
  std::map<INetworkEntity*, std::unique_ptr<FakeCharacter>> characters;
  FakeChatManager chat;
  FakeManagers managers;
  std::vector<std::string> sounds;
};

}  // namespace varnhold
