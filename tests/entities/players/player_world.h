/*
 * Gives tests a running client world whose player manager leaves the composing of each player to a
 * callback. MakeLocal and MakeRemote set that callback for one spawn and return the entity, body
 * and character actions that Compose put together. The fakes answer the source interfaces from
 * plain fields; a test adds them in its AddControllers function, which runs before the controllers
 * are activated. LoadSkullLevels and SetPvpSystem create their managers on first use, and Record
 * gathers entity events into one shared list.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/json_codec.h"
#include "core/definitions/pvp_skull_definition_manager.h"
#include "core/services/network_entity_component.h"
#include "core/settings/remote_config_data.h"
#include "core/settings/remote_config_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "support/world/test_world.h"

namespace varnhold {

// Stand-ins for the controllers that other parts of the client add to a player.
class FakeCharacterData : public Controller, public ICharacterDataSource {
 public:
  explicit FakeCharacterData(std::shared_ptr<varnhold::CharacterData> data) : data(std::move(data)) {}
  void Activate() override {}
  void Deactivate() override {}
  // Inside the class the name CharacterData means this method, so the type needs its namespace in
  // front. The pointer is shared with the player's spawn data, so a change to one shows in the
  // other.
  std::shared_ptr<varnhold::CharacterData> CharacterData() const override { return data; }
  std::shared_ptr<varnhold::CharacterData> data;
};

class FakeGuild : public Controller, public IPlayerGuildSource {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::shared_ptr<varnhold::Guild> Guild() const override { return guild; }
  // Null unless a test sets it, so a player has no guild by default.
  std::shared_ptr<varnhold::Guild> guild;
};

// Full members of one party: each member's controller holds the same set.
class FakeParty : public Controller, public IPlayerPartySource {
 public:
  explicit FakeParty(std::shared_ptr<std::set<const PlayerEntity*>> members) : members(std::move(members)) {}
  void Activate() override {}
  void Deactivate() override {}
  bool IsPlayerInSamePartyAndFullMember(const PlayerEntity& target) const override {
    // Both the owner and the target must be in the shared set, so removing a player from it ends
    // the party for everyone at once. The cast is unchecked: add this controller to a PlayerEntity
    // only.
    return members->contains(static_cast<const PlayerEntity*>(NetworkEntity())) && members->contains(&target);
  }
  std::shared_ptr<std::set<const PlayerEntity*>> members;
};

class FakeMembership : public Controller, public IPlayerMembershipSource {
 public:
  void Activate() override {}
  void Deactivate() override {}
  bool IsMembershipActive() const override { return active; }
  bool active = false;
};

// A stats controller whose table holds only the combat level.
class FixedCombatLevel : public IEntityStatsCalculator {
 public:
  explicit FixedCombatLevel(std::int32_t level) : level(level) {}
  void CalculateStats(const varnhold::NetworkEntity&, StatTable& table) const override {
    // Reads the level anew at each calculation and leaves the rest of the table alone, whatever
    // the entity.
    table[StatType::CombatLevel] = level;
  }
  std::int32_t level;
};

// The controller is not yet tied to a player; pass it to AddController, for instance from an
// AddControllers function.
inline std::shared_ptr<StatsController> StatsWithCombatLevel(std::int32_t level) {
  return std::make_shared<StatsController>(std::make_shared<FixedCombatLevel>(level));
}

// The player manager with the composition left to the test.
class TestPlayerManager : public PlayerManager {
 public:
  // Set for a single spawn and cleared right after. The callbacks hold references to local
  // variables of MakeLocal and MakeRemote, so one left in place would write to variables that are
  // gone.
  std::function<void(const std::shared_ptr<PlayerEntity>&)> compose;

 protected:
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    // Without a callback the spawn still counts as successful, but the player gets no body.
    if (compose) compose(player);
    return true;
  }
  void ReleasePlayerBody(engine::SceneObject&) override {}
};

// A client world with a player manager; players are composed here with a body (entity link and character
// actions), their character data and the controllers a test adds.
class PlayerWorld : public ::testing::Test {
 protected:
  using AddControllers = std::function<void(PlayerEntity&)>;

  // The entity is co-owned, so a copy of this struct keeps the player alive; body and actions are
  // only borrowed from the engine.
  struct Player {
    std::shared_ptr<PlayerEntity> entity;
    engine::SceneObject* body = nullptr;
    CharacterActionsController* actions = nullptr;
  };

  PlayerWorld() {
    players = &world.Common().AddComponent<TestPlayerManager>();
    world.Pump();
  }

  std::shared_ptr<ServerSpawnPlayerPacket> SpawnMessage(const Guid& serverId, std::int32_t factionId,
                                                        const std::string& name) {
    auto message = vhtest::ScriptedServer::PlayerSpawn(serverId, {4, 4}, 0, factionId);
    message->CharacterData->Name = name;
    // The guid stands both in the message and in its character data, and the two must name the
    // same player.
    message->CharacterData->PlayerGuid = message->PlayerGuid;
    return message;
  }

  Player MakeLocal(const AddControllers& add = {}, std::int32_t factionId = 1,
                   const std::string& name = "Me") {
    Player made;
    // Compose fills the result through the reference while the spawn runs. If the spawn never gets
    // to composing, the caller receives an empty Player.
    players->compose = [&](const std::shared_ptr<PlayerEntity>& player) { made = Compose(player, add); };
    // Comes before SpawnLocalPlayer, which takes no player and so depends on what the manager has
    // received.
    world.Server().Send(SpawnMessage(world.LocalPlayerId(), factionId, name));
    players->SpawnLocalPlayer();
    players->compose = nullptr;
    return made;
  }

  Player MakeRemote(const AddControllers& add = {}, std::int32_t factionId = 1,
                    const std::string& name = "Other") {
    // Skips the server: the entity is built from the message here and given to the manager
    // directly, so no spawn packet is sent.
    auto player = std::make_shared<PlayerEntity>(SpawnMessage(Guid::NewGuid(), factionId, name));
    Player made;
    players->compose = [&](const std::shared_ptr<PlayerEntity>& p) { made = Compose(p, add); };
    players->SpawnRemotePlayer(player);
    players->compose = nullptr;
    return made;
  }

  // The player leaves the world, as the server's destroy message says: the entity is freed.
  void Despawn(Player& p) {
    auto destroy = std::make_shared<ServerDestroyEntityPacket>();
    destroy->ServerInstanceId = p.entity->ServerGuid();
    // Watches the entity without owning it. The id has to be read before the reset, and the
    // caller's own reference has to go, or the entity could not expire below.
    std::weak_ptr<PlayerEntity> gone = p.entity;
    p.entity.reset();
    world.Server().Send(destroy);
    // Fails if another owner remains, such as a second copy of the Player struct in the test.
    ASSERT_TRUE(world.PumpUntil([&] { return gone.expired(); }, 30));
  }

  // Records the events of the given types that reach the entity, as "<name> <type>".
  void Record(PlayerEntity& entity, const std::string& name, std::vector<EventType> types) {
    for (EventType type : types) {
      // The type is written as its number: for the name "Me" and a type of value 12 the entry
      // reads "Me 12". Entries from several entities share one list, in the order the events
      // arrive.
      entity.EventInstanceObserver()->Subscribe(type, [this, name, type](const std::shared_ptr<IEventData>&) {
        events.push_back(name + " " + std::to_string(static_cast<int>(type)));
      });
    }
  }

  // Skull levels as the static game data gives them: each JSON object a PvpSkullLevelDefinitionData.
  PvpSkullDefinitionManager& LoadSkullLevels(const std::vector<Json>& levels) {
    // Only the first call sets up the manager; each call registers the asset and loads the items
    // again.
    if (!skulls) {
      RegisterDefinitionAssets(world.Engine().dataAssets());
      skulls = &world.Common().AddComponent<PvpSkullDefinitionManager>();
    }
    Json objects = Json::array();
    int id = 1;
    for (const Json& data : levels) {
      objects.push_back({{"$type", "PvpSkullLevelDefinitionObject"},
                         {"ServerData", {{"ServerId", id++}}},
                         {"PvpSkullLevelDefinitionData", data}});
    }
    Json group{{"$type", "BundleGroupData_PvpSkullLevelTypes"}, {"Objects", objects}};
    // Holds its own copy of the group, so a load after this function has returned still has its
    // data.
    world.Engine().assets().RegisterAsset(PvpSkullDefinitionManager::DataAssetPath,
                                          [this, group] { return world.Engine().dataAssets().Read(group); });
    // A fatal assertion can't be used here, because the function returns a value.
    EXPECT_TRUE(world.Run(skulls->LoadItems()));
    return *skulls;
  }

  // The server's answer for "ft_pvp_system"; the first call loads the remote configuration.
  void SetPvpSystem(bool on) {
    auto answer = std::make_shared<ServerRemoteConfigsPacket>();
    answer->Data["ft_pvp_system"] = on ? "true" : "false";
    // Once the configuration has been loaded, a new answer is enough to switch the value.
    if (config) {
      world.Server().Send(answer);
      return;
    }
    world.Engine().assets().RegisterAsset(RemoteConfigManager::RemoteConfigDataAssetPath, [] {
      auto data = std::make_shared<RemoteConfigData>();
      data->DefaultValues = {{"ft_pvp_system", "false"}};
      data->RemoteValueKeys = {"ft_pvp_system"};
      return data;
    });
    config = &world.Common().AddComponent<RemoteConfigManager>();
    // Started and not run to its end, because the answer has to be sent while the load is under
    // way: pump until the service exists, answer, then pump until the load is over.
    engine::RoutineHandle load =
        world.Common().GetComponent<MainThreadDispatcher>()->StartRoutine(config->Load());
    ASSERT_TRUE(world.PumpUntil([&] { return config->Service() != nullptr; }, 100));
    world.Server().Send(answer);
    ASSERT_TRUE(world.PumpUntil([&] { return !load.IsRunning(); }, 100));
  }

  vhtest::TestWorld world;
  TestPlayerManager* players = nullptr;
  // This and the next pointer stay null until their helper is first called, which is how the
  // helpers tell whether to set up.
  PvpSkullDefinitionManager* skulls = nullptr;
  RemoteConfigManager* config = nullptr;
  std::vector<std::string> events;

 private:
  Player Compose(const std::shared_ptr<PlayerEntity>& player, const AddControllers& add) {
    Player made;
    made.entity = player;
    made.body = &world.Engine().CreateObject("Player");
    made.body->AddComponent<NetworkEntityComponent>();
    made.actions = &made.body->AddComponent<CharacterActionsController>();
    // Body and actions are linked before any controller is added, so controllers find them when
    // they are activated.
    player->SetBody(made.body);
    player->CharacterActionsController = made.actions;
    player->AddController(std::make_shared<FakeCharacterData>(player->SpawnPlayerData->CharacterData));
    // The test's controllers join before the activation below, which thus covers them together
    // with the character data.
    if (add) add(*player);
    player->ActivateControllers();
    player->Activate();
    return made;
  }
};

}  // namespace varnhold
