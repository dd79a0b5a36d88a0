// A fight over the real client and the sandbox servers on loopback: the player presses Attack on an enemy
// spawned near it, walks the server's path, trades blows, kills it and gains experience; dies and
// respawns when the enemy hits hard; and is refused, in place, an unknown target and a blocked tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/console_view.h"
#include "client/fight_player.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "client/world_console_lines.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/player_actions_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/skills_controller.h"
#include "net/enet_transport.h"
#include "net/network_manager.h"
#include "protocol/server/server_packet_serializer.h"
#include "sandbox/sandbox_maps.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "support/datagram_tap.h"
#include "support/strength_stat_definitions.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kFightDevice = "device-fight";
constexpr std::int32_t kWolf = 1001;  // the pack's Marsh Wolf, so the client has its body
const TilePosition kSpawn{4, 2};      // the sample map's spawn point
// Five short of Strength level 8 (8³ × 10 − 10 experience), so that the kill raises the level.
constexpr std::int64_t kStrength = 5105;

// Every datagram the client's transport receives, kept before the client reads it.
using testing::DatagramTap;

WorldNpcDefinition Wolf() {
  WorldNpcDefinition wolf;
  wolf.Npc.Name = "Marsh Wolf";
  wolf.Npc.Type = NpcTypes::Enemy;
  // It waits where it is placed, so that the player always walks to it; it still turns on its attacker.
  wolf.Npc.AllowRandomWalk = false;
  wolf.Enemy.emplace();
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Attack, 8), StatValue(StatType::Accuracy, 40),
                             StatValue(StatType::Health, 30)};
  wolf.Enemy->ExperienceBase = 10;
  return wolf;
}

class FightEndToEnd : public SamplePackWorldTest {
 protected:
  FightEndToEnd() : SamplePackWorldTest(kFightDevice, "Wren") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kFightDevice);
    account.Skills = {Skill(SkillType::Strength, kStrength)};
    servers.Accounts()->Accounts().Update(account);
  }
  void SetUp() override {
    SamplePackWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    maps = SandboxMaps::Load(SamplePackClient::Pack());
    Game().DefineNpc(kWolf, Wolf());
    Game().SetStatDefinitions(&vhtest::StrengthDefinitions);
  }

  GameServer& Game() { return servers.Game(0); }

  bool Has(const std::string& fragment, std::size_t from = 0) const {
    return Find(fragment, from).has_value();
  }
  std::optional<std::size_t> Find(const std::string& fragment, std::size_t from = 0) const {
    for (std::size_t i = from; i < view->Lines.size(); ++i)
      if (view->Lines[i].find(fragment) != std::string::npos) return i;
    return std::nullopt;
  }

  // Login to the sample map, every datagram tapped, until the map's entities are in view.
  void EnterWorld() {
    tap = std::make_shared<DatagramTap>();
    SamplePackWorldTest::EnterWorld(nullptr,
                                    [this] { return Game().LoadingCompletes() >= 1 && Has("appear: npc"); });
  }

  CharacterActionsController* LocalActions() const {
    return dynamic_cast<CharacterActionsController*>(Local()->CharacterActionsController);
  }

  // A walkable tile in sight five tiles from the spawn point, so that an attack needs a walk first.
  TilePosition EnemyTile() const {
    const SandboxMaps::Map* map = maps.Find(0);
    for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}}) {
      if (map && map->IsWalkable(t)) return t;
    }
    ADD_FAILURE() << "no walkable tile for the enemy";
    return {9, 2};
  }

  // A blocked tile of the sample map's grid.
  TilePosition BlockedTile() const {
    const SandboxMaps::Map* map = maps.Find(0);
    for (std::int32_t z = 0; map && z < 16; ++z)
      for (std::int32_t x = 0; x < 24; ++x)
        if (!map->IsWalkable({x, z})) return {x, z};
    ADD_FAILURE() << "the sample map has no blocked tile";
    return {};
  }

  // The enemy spawned by the knob, once the client shows it.
  NpcEntity* SpawnEnemy() {
    const TilePosition tile = EnemyTile();
    const Guid id = Game().SpawnNpc(0, 0, kWolf, tile);
    const std::string line =
        "appear: npc \"Marsh Wolf\" at (" + std::to_string(tile.X) + ", " + std::to_string(tile.Z) + ")";
    EXPECT_TRUE(Run([&] { return Has(line); }, 10)) << Seen();
    NpcEntity* enemy = FightPlayer::NearestEnemy();
    EXPECT_TRUE(enemy && enemy->ServerGuid() == id) << Seen();
    return enemy && enemy->ServerGuid() == id ? enemy : nullptr;
  }

  std::int64_t StrengthXp() const {
    auto* skills = Local()->GetController<SkillsController>();
    return skills ? skills->GetSkillXp(SkillType::Strength) : 0;
  }

  // Every datagram the server sent decodes with the client's codec; the decoded messages, in order.
  std::vector<std::shared_ptr<ServerPacket>> Decoded() const {
    ServerPacketSerializer codec;
    std::vector<std::shared_ptr<ServerPacket>> out;
    for (const auto& datagram : tap->Datagrams) {
      auto packet = codec.ReadDatagram(datagram);
      EXPECT_TRUE(packet) << "a datagram of " << datagram.size() << " bytes does not decode";
      if (packet) out.push_back(packet);
    }
    return out;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> DecodedOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& packet : Decoded())
      if (auto typed = std::dynamic_pointer_cast<T>(packet)) out.push_back(typed);
    return out;
  }

  std::string Seen() {
    std::string seen;
    for (const auto& l : view->Lines) seen += "  " + l + "\n";
    for (const auto& entry : e.log().Entries()) seen += "  log: " + entry.message + "\n";
    return seen;
  }

  std::string ServerSeen() {
    std::string seen;
    for (const auto& r : Game().Received())
      seen += "  received: " + std::to_string(static_cast<int>(r.Type)) + "\n";
    for (const auto& l : Game().LogLines()) seen += "  server: " + l + "\n";
    for (const auto& i : DecodedOf<ServerInfoPacket>())
      seen +=
          "  info packet: " + std::to_string(static_cast<int>(i->Information.value_or(InfoTypes{}))) + "\n";
    if (auto* popups = PopupManager::Instance())
      for (const auto& m : popups->InfoMessages()) seen += "  queued: " + m + "\n";
    return seen;
  }
  SandboxMaps maps;
};

TEST_F(FightEndToEnd, PressingAttackWalksTheServersPathTradesBlowsKillsAndGainsExperience) {
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(300);
  fights.PlayerDamageScale = 0.2f;
  fights.NpcDamageScale = 0.05f;
  Game().SetFightSettings(fights);
  EnterWorld();
  // The server sends the player in whole, at the maximum the client works out from the same stats.
  auto* health = Local()->GetController<HealthController>();
  auto* stats = Local()->GetController<StatsController>();
  ASSERT_TRUE(health && stats);
  EXPECT_GT(stats->GetStat(StatType::Health), 0);
  EXPECT_EQ(health->Health, stats->GetStat(StatType::Health));
  NpcEntity* enemy = SpawnEnemy();
  ASSERT_NE(enemy, nullptr);
  const Guid enemyId = enemy->ServerGuid();
  const std::size_t from = view->Lines.size();

  ASSERT_TRUE(FightPlayer::PressAttack(*enemy));
  ASSERT_TRUE(Run([&] { return StrengthXp() > kStrength && Has("xp: Strength", from); }, 60)) << Seen();

  // The client's own lines, in the order of the fight.
  const auto walk = Find("walk: to", from), arrived = Find("walk: arrived", from),
             attack = Find("attack: player \"Wren\" attacks npc \"Marsh Wolf\"", from),
             struck = Find("hit: npc \"Marsh Wolf\"", from), death = Find("death: npc \"Marsh Wolf\"", from),
             xp = Find("xp: Strength +", from);
  ASSERT_TRUE(walk && arrived && attack && struck && death && xp) << Seen();
  EXPECT_LT(*walk, *arrived);
  EXPECT_LT(*arrived, *attack);
  EXPECT_LT(*attack, *struck);
  EXPECT_LT(*struck, *death);
  EXPECT_LT(*death, *xp);
  EXPECT_EQ(view->Lines[*xp], "xp: Strength +10 (5115 in all)");
  const auto level = Find("level: Strength 8", from);
  ASSERT_TRUE(level) << Seen();
  EXPECT_LT(*xp, *level);
  EXPECT_TRUE(Has("attack: npc \"Marsh Wolf\" attacks player \"Wren\"", from)) << Seen();
  EXPECT_TRUE(Has("hit: player \"Wren\"", from)) << Seen();
  EXPECT_TRUE(Has("/30 left", from)) << Seen();  // the enemy's maximum
  EXPECT_EQ(StrengthXp(), kStrength + 10);       // the enemy's experience base, the multiplier 1

  // What the server said, as the client's codec reads every datagram.
  const Guid self = Local()->ServerGuid();
  const auto moves = DecodedOf<ServerMoveEntityPacket>();
  const auto mine =
      std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m->ServerInstanceId == self; });
  ASSERT_NE(mine, moves.end());
  ASSERT_GE((*mine)->Path.size(), 2u);
  EXPECT_EQ((*mine)->Path.front(), kSpawn);  // the sample map's grid has no negative corner
  const auto starts = DecodedOf<ServerStartAttackEntityPacket>();
  EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](const auto& s) {
    return s->ServerInstanceId == self && s->TargetGuid == enemyId;
  }));
  EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](const auto& s) {
    return s->ServerInstanceId == enemyId && s->TargetGuid == self;
  }));
  const auto healths = DecodedOf<ServerHealthEntityPacket>();
  EXPECT_TRUE(std::any_of(healths.begin(), healths.end(),
                          [&](const auto& h) { return h->ServerInstanceId == self; }));
  EXPECT_TRUE(std::any_of(healths.begin(), healths.end(),
                          [&](const auto& h) { return h->ServerInstanceId == enemyId && h->Health == 0; }));
  ASSERT_FALSE(DecodedOf<ServerSkillsUpdatePacket>().empty());
  // The kill ended the player's fight: the server says so, and the body leaves combat.
  ASSERT_TRUE(Run(
      [&] {
        const auto cancels = DecodedOf<ServerCancelAttackEntityPacket>();
        return LocalActions()->State == CharacterState::Idle &&
               std::any_of(cancels.begin(), cancels.end(), [&](const auto& c) {
                 return c->ServerInstanceId == self && c->TargetGuid == enemyId;
               });
      },
      10))
      << Seen();
  // The attack went out once the player stood within reach: nothing was refused.
  EXPECT_TRUE(DecodedOf<ServerInfoPacket>().empty());
  EXPECT_TRUE(TilePosition::InProximity(LocalActions()->Position(), EnemyTile(),
                                        PlayerConstants::DefaultInteractionDistance));
}

// The server's copy of the player trails the body that the client walked into reach: the client asks
// again after each "You're too far away" until the server lets the fight start, and the blow lands.
TEST_F(FightEndToEnd, AnAttackRefusedAsTooFarAwayIsAskedAgainUntilTheBlowLands) {
  constexpr int kRefusals = 2;
  static_assert(kRefusals <= PlayerActionsController::kOutOfRangeRetries);
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(300);
  fights.PlayerDamageScale = 0.2f;
  fights.NpcsFrozen = true;
  Game().SetFightSettings(fights);
  Game().RefuseNextAttacksAsOutOfRange(kRefusals);
  EnterWorld();
  NpcEntity* enemy = SpawnEnemy();
  ASSERT_NE(enemy, nullptr);
  const Guid enemyId = enemy->ServerGuid();
  const std::size_t from = view->Lines.size();

  ASSERT_TRUE(FightPlayer::PressAttack(*enemy));
  ASSERT_TRUE(Run([&] { return Has("hit: npc \"Marsh Wolf\"", from); }, 60)) << Seen() << ServerSeen();

  const auto arrived = Find("walk: arrived", from), refused = Find("info: You're too far away", from),
             attack = Find("attack: player \"Wren\" attacks npc \"Marsh Wolf\"", from),
             struck = Find("hit: npc \"Marsh Wolf\"", from);
  ASSERT_TRUE(arrived && refused && attack && struck) << Seen();
  EXPECT_LT(*arrived, *refused);
  EXPECT_LT(*refused, *attack);
  EXPECT_LT(*attack, *struck);
  // Each refusal was the server's, and each was answered with the same attack again.
  const auto infos = DecodedOf<ServerInfoPacket>();
  ASSERT_EQ(infos.size(), static_cast<std::size_t>(kRefusals)) << ServerSeen();
  for (const auto& info : infos) EXPECT_EQ(info->Information, InfoTypes::OutOfRange);
  const auto received = Game().Received();
  EXPECT_EQ(std::count_if(received.begin(), received.end(),
                          [](const GameServerRecord& r) {
                            return r.Type == ClientPacketType::ClientAttackEntityPacket;
                          }),
            kRefusals + 1)
      << ServerSeen();
  const auto starts = DecodedOf<ServerStartAttackEntityPacket>();
  EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](const auto& start) {
    return start->ServerInstanceId == Local()->ServerGuid() && start->TargetGuid == enemyId;
  }));
}

TEST_F(FightEndToEnd, AnEnemyThatHitsHardKillsThePlayerWhoRespawnsAtTheSpawnPoint) {
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(300);
  fights.PlayerDamageScale = 0;
  fights.NpcDamageScale = 1000;
  fights.PlayerRespawnDelay = TimeSpan::FromSeconds(1);
  Game().SetFightSettings(fights);
  EnterWorld();
  NpcEntity* enemy = SpawnEnemy();
  ASSERT_NE(enemy, nullptr);
  const std::size_t from = view->Lines.size();
  ASSERT_TRUE(FightPlayer::PressAttack(*enemy));
  ASSERT_TRUE(Run([&] { return Has("respawn: player \"Wren\"", from); }, 60)) << Seen();
  const auto hit = Find("hit: player \"Wren\"", from), death = Find("death: player \"Wren\"", from),
             respawn = Find("respawn: player \"Wren\"", from);
  ASSERT_TRUE(hit && death && respawn) << Seen();
  EXPECT_LT(*hit, *death);
  EXPECT_LT(*death, *respawn);
  EXPECT_EQ(LocalActions()->State, CharacterState::Idle);
  EXPECT_FALSE(Has("death: npc", from));
  const auto respawns = DecodedOf<ServerRespawnEntityPacket>();
  ASSERT_FALSE(respawns.empty());
  EXPECT_EQ(respawns.back()->SpawnPosition, kSpawn);
}

// The app's player gives up within its bounds, with its reason, instead of waiting on.
TEST_F(FightEndToEnd, TheAppsPlayerGivesUpWhenNoEnemyIsInViewOrNoKillComes) {
  FightSettings fights;
  fights.PlayerDamageScale = 0;
  fights.NpcsFrozen = true;
  Game().SetFightSettings(fights);
  EnterWorld();
  // Every enemy leaves the world.
  std::vector<std::string> leaving;
  while (NpcEntity* enemy = FightPlayer::NearestEnemy()) {
    leaving.push_back("leave: " + WorldConsoleLines::Describe(*enemy) + " at ");
    Game().Despawn(enemy->ServerGuid());
    ASSERT_TRUE(Run([&] { return FightPlayer::NearestEnemy() != enemy; }, 10)) << Seen();
  }
  ASSERT_FALSE(leaving.empty());
  for (const std::string& line : leaving) EXPECT_TRUE(Has(line)) << line << Seen();

  const auto now = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  std::vector<std::string> printed;
  const auto print = [&](const std::string& line) { printed.push_back(line); };
  FightPlayer alone(print, {.EnemySeconds = 0.5, .KillSeconds = 60});
  ASSERT_TRUE(Run([&] { return alone.Frame(view->World(), now()) == FightPlayer::Outcome::Failed; }, 10));
  EXPECT_EQ(alone.Failure(), "no enemy to attack in view within 0.5 seconds of entering the map");
  EXPECT_TRUE(printed.empty());

  // An enemy that takes no damage is never killed.
  ASSERT_NE(SpawnEnemy(), nullptr);
  FightPlayer stuck(print, {.EnemySeconds = 5, .KillSeconds = 2});
  ASSERT_TRUE(Run([&] { return stuck.Frame(view->World(), now()) == FightPlayer::Outcome::Failed; }, 20));
  EXPECT_EQ(stuck.Failure(), "no kill within 2 seconds of pressing Attack");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.front().rfind("press: Attack on npc \"Marsh Wolf\" at (", 0), 0u) << printed.front();
}

// A refused wish: what the client sends, and the server's code for it.
struct Refusal {
  const char* Name;
  bool Move;  // a move onto a blocked tile, else an attack on an unknown id
  InfoTypes Expected;
};

class FightRefusal : public FightEndToEnd, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FightRefusal, ShowsItsInfoLineAndLeavesThePlayerInPlace) {
  const Refusal& refusal = GetParam();
  EnterWorld();
  ASSERT_TRUE(Run([&] { return LocalActions() && LocalActions()->Position() == kSpawn; }, 10)) << Seen();
  const std::size_t from = view->Lines.size();
  if (refusal.Move) {
    auto move = std::make_shared<ClientMoveEntityPacket>();
    move->Path = {kSpawn, BlockedTile()};
    NetworkManager::Instance()->SendPacket(move, nullptr);
  } else {
    PlayerActionsController::SendAttack(Guid::NewGuid());
  }
  ASSERT_TRUE(Run([&] { return !DecodedOf<ServerInfoPacket>().empty() && Has("info: ", from); }, 10))
      << Seen() << ServerSeen();
  EXPECT_EQ(DecodedOf<ServerInfoPacket>().back()->Information, refusal.Expected);
  e.RunFrames(10);
  EXPECT_EQ(LocalActions()->Position(), kSpawn);
  EXPECT_FALSE(LocalActions()->IsMoving());
  EXPECT_FALSE(Has("walk: ", from));
  EXPECT_TRUE(DecodedOf<ServerMoveEntityPacket>().empty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, FightRefusal,
                         ::testing::Values(Refusal{"UnknownTarget", false, InfoTypes::EntityDoesntExist},
                                           Refusal{"BlockedTile", true, InfoTypes::CantPerformAction}),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.Name; });

}  // namespace
}  // namespace varnhold
