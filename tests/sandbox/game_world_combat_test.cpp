// The world's answers to a player's combat choices: style, training skills, helmet and the weapon switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/small_world_map.h"
#include "../support/strength_stat_definitions.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_items.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"

namespace varnhold {
namespace {

// Sends a player's combat wishes to a small world and compares the answers, the settings and
// equipment the world holds, and what it passes on to be stored. The fixture defines three items
// and turns each packet into a short text, so a test can compare a whole exchange at once. Enter
// places the player and clears the entry packets; wishes then go through Handle, and the clock
// moves only where a cooldown or a fight needs it.
constexpr std::uint32_t kPeer = 1;
constexpr std::int32_t kSword = 1, kPickaxe = 2, kShield = 3;

// The slot id equals the item id, so pieces with different items never share a slot. The secondary
// flag decides which of the two sets a piece belongs to.
std::shared_ptr<EquipmentInventorySlot> Piece(std::int32_t id, bool secondary) {
  auto slot = std::make_shared<EquipmentInventorySlot>();
  slot->ItemId = id;
  slot->SlotId = static_cast<std::int16_t>(id);
  slot->Secondary = secondary;
  return slot;
}

class WorldCombat : public ::testing::Test {
 protected:
  WorldCombat()
      : world(testing::SmallWorldMaps(), clock,
              [this](std::uint32_t, ServerPacket& m) { answers.push_back(Describe(m)); }) {
    auto items = std::make_shared<SandboxItems>();
    auto define = [&](std::int32_t id, ItemTypes type, WeaponTypes weapon) {
      ItemData data;
      data.Type = type;
      data.WeaponType = weapon;
      data.AttackRange = 2;
      items->Definitions[id] = data;
    };
    define(kSword, ItemTypes::MainHand, WeaponTypes::Sword);
    define(kPickaxe, ItemTypes::MainHand, WeaponTypes::PickAxe);
    define(kShield, ItemTypes::OffHand, WeaponTypes::None);
    WeaponTypeDefinitionData sword;
    sword.WeaponType = WeaponTypes::Sword;
    // Only the aggressive style gets a modifier here, so a change of style shows up in the Attack
    // stat.
    sword.Aggressive.StatModifiers.Stats = {StatValue(StatType::Attack, 50)};
    items->WeaponTypeDefinitions[WeaponTypes::Sword] = sword;
    world.SetItems(items);
    world.SetStatDefinitions(&vhtest::StrengthDefinitions);
    // Stands in for storage by remembering the latest settings and equipment handed over, which
    // lets a test tell what was passed on from what the world merely holds.
    world.SetCombatKeeper([this](std::uint32_t, const CombatSettings& settings,
                                 const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment) {
      kept = settings;
      keptEquipment = equipment;
    });
  }

  // Puts the player on map 3 with a complete skill list and the default combat settings. The
  // answers are cleared last, so the tests see just the replies to their own wishes.
  void Enter(std::vector<std::shared_ptr<EquipmentInventorySlot>> equipment) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = self;
    seen->MapId = 3;
    seen->Health = 100;
    seen->MoveSpeed = 4;
    seen->Skills = GameWorld::CompleteSkills({Skill(SkillType::Strength, 100000)});
    seen->CombatSettings = std::make_shared<CombatSettings>(GameWorld::DefaultCombatSettings());
    seen->EquipmentItems = std::move(equipment);
    world.Enter(kPeer, seen);
    answers.clear();
  }

  // Packets without a text of their own become "other" instead of being dropped, so an unexpected
  // packet breaks an exact comparison. In an equipment change, minus marks a piece taken off and
  // plus one put on, followed by its item id and p for the primary or s for the secondary set.
  static std::string Describe(ServerPacket& m) {
    if (auto* info = dynamic_cast<ServerInfoPacket*>(&m))
      return "info " + EnumName(info->Information.value_or(InfoTypes{}));
    if (auto* style = dynamic_cast<ServerSetCombatStylePacket*>(&m))
      return "style " + std::to_string(static_cast<int>(style->CombatStyle));
    if (auto* skills = dynamic_cast<ServerSelectedWeaponSkillsPacket*>(&m))
      return "skills " + std::to_string(skills->SelectedWeaponSkills);
    if (auto* helmet = dynamic_cast<ServerShowHelmetPacket*>(&m))
      return std::string("helmet ") + (helmet->ShowHelmet ? "on" : "off");
    if (auto* change = dynamic_cast<ServerChangeEquipmentItemPacket*>(&m)) {
      std::string text = "change";
      for (const auto& s : change->UnEquipped)
        text += " -" + std::to_string(s->ItemId) + (s->Secondary ? "s" : "p");
      for (const auto& s : change->Equipped)
        text += " +" + std::to_string(s->ItemId) + (s->Secondary ? "s" : "p");
      return text;
    }
    if (dynamic_cast<ServerSwitchWeaponCoolDownCompletePacket*>(&m)) return "switch ready";
    return "other";
  }

  // Follows the order in which the world returns the pieces, so comparing the text checks their
  // order as well as their sets. Each piece leaves a space behind it, hence the trailing space in
  // the expected texts.
  std::string Wearing() const {
    std::string worn;
    for (const auto& slot : world.PlayerEquipment(kPeer))
      worn += std::to_string(slot->ItemId) + (slot->Secondary ? "s " : "p ");
    return worn;
  }

  // Declared before the world because members are initialised in declaration order and the world's
  // constructor is given this clock.
  ManualClock clock;
  GameWorld world;
  Guid self = Guid::NewGuid();
  std::vector<std::string> answers;
  // Empty until the world first hands settings over.
  std::optional<CombatSettings> kept;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> keptEquipment;
};

struct WishCase {
  const char* name;
  // Builds the packet when the case runs, so the table can hold different packet types side by
  // side.
  std::function<std::shared_ptr<ClientPacket>()> wish;
  const char* answer;
  CombatSettings after;  // what the world keeps afterwards
};

// The cases share one player and build on each other, so their order matters. From 41, switching
// on flag 4 gives 45, and switching off flag 1 then gives 44. The seven flags are the single bits
// from 1 to 64, so 128 is outside them, and 3 is refused because it combines 1 and 2. A refusal
// leaves the settings of the case before.
TEST_F(WorldCombat, StyleTrainingAndHelmetWishesAreEchoedAndKeptOrRefused) {
  using F = Combat::WeaponClassSkillType;
  auto style = [](int value) {
    return [value] {
      auto p = std::make_shared<ClientSetCombatStylePacket>();
      // The cast lets a case send a number that has no enumerator, as a client could.
      p->CombatStyle = static_cast<CombatStyleType>(value);
      return p;
    };
  };
  auto skill = [](int flag, bool enabled) {
    return [flag, enabled] {
      auto p = std::make_shared<ClientSetSelectedWeaponSkillPacket>();
      p->WeaponClassSkillType = static_cast<F>(flag);
      p->Enabled = enabled;
      return p;
    };
  };
  auto helmet = [](bool on) {
    return [on] {
      auto p = std::make_shared<ClientSetShowHelmetPacket>();
      p->ShowHelmet = on;
      return p;
    };
  };
  // The default trains the first skill of each class: 1 | 8 | 32.
  const WishCase cases[] = {
      {"aggressive", style(1), "style 1", {CombatStyleType::Aggressive, 41, false}},
      {"a style outside the enumeration",
       style(3),
       "info CantPerformAction",
       {CombatStyleType::Aggressive, 41, false}},
      {"melee defence on", skill(4, true), "skills 45", {CombatStyleType::Aggressive, 45, false}},
      {"melee strength off", skill(1, false), "skills 44", {CombatStyleType::Aggressive, 44, false}},
      {"a flag outside the seven",
       skill(128, true),
       "info CantPerformAction",
       {CombatStyleType::Aggressive, 44, false}},
      {"two flags at once",
       skill(3, true),
       "info CantPerformAction",
       {CombatStyleType::Aggressive, 44, false}},
      {"helmet shown", helmet(true), "helmet on", {CombatStyleType::Aggressive, 44, true}},
  };
  Enter({Piece(kSword, false)});
  for (const WishCase& c : cases) {
    answers.clear();
    ASSERT_TRUE(world.Handle(kPeer, *c.wish())) << c.name;
    EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << c.name;
    EXPECT_EQ(world.PlayerCombatSettings(kPeer), c.after) << c.name;
    // Stored settings are compared just for accepted wishes, recognised by an answer that doesn't
    // begin with "info".
    if (std::string(c.answer).rfind("info", 0) != 0) {
      EXPECT_EQ(kept, c.after) << c.name;
    }
  }
}

TEST_F(WorldCombat, TheStatTableFollowsTheStyle) {
  Enter({Piece(kSword, false)});
  const std::int32_t controlled = world.PlayerStats(kPeer)[StatType::Attack];
  // Rules out a stat that is simply missing, since any positive number would then count as a rise.
  ASSERT_GT(controlled, 0);
  ClientSetCombatStylePacket aggressive;
  aggressive.CombatStyle = CombatStyleType::Aggressive;
  world.Handle(kPeer, aggressive);
  EXPECT_GT(world.PlayerStats(kPeer)[StatType::Attack], controlled);
}

// A switch flips the set of every piece, including the shield that comes along with the pickaxe.
// The sword goes from 1p to 1s, while pickaxe and shield go from 2s and 3s to 2p and 3p. A second
// switch after the cooldown restores the first arrangement.
TEST_F(WorldCombat, ASwitchSwapsTheSetsAndCoolsDownOnTheWorldsClock) {
  Enter({Piece(kSword, false), Piece(kPickaxe, true), Piece(kShield, true)});
  const ClientSwitchPrimaryAndSecondaryPacket wish;
  world.Handle(kPeer, wish);
  EXPECT_EQ(answers, std::vector<std::string>{"change -1p -2s -3s +1s +2p +3p"});
  EXPECT_EQ(Wearing(), "1s 2p 3p ");
  EXPECT_EQ(keptEquipment.size(), 3u);

  answers.clear();
  world.Handle(kPeer, wish);
  EXPECT_EQ(answers, std::vector<std::string>{"info WeaponSwitchCooldown"});
  clock.Advance(TimeSpan::FromMilliseconds(900));
  world.Tick();
  // The one answer is still the refusal: at 900 milliseconds the cooldown isn't over. The next 100
  // complete the second, and that tick reports it.
  EXPECT_EQ(answers.size(), 1u);
  clock.Advance(TimeSpan::FromMilliseconds(100));
  world.Tick();
  EXPECT_EQ(answers.back(), "switch ready");
  answers.clear();
  world.Handle(kPeer, wish);
  EXPECT_EQ(answers, std::vector<std::string>{"change -1s -2p -3p +1p +2s +3s"});
  EXPECT_EQ(Wearing(), "1p 2s 3s ");
}

TEST_F(WorldCombat, ASwitchWithoutASecondaryWeaponIsRefused) {
  // All three pieces are in the primary set, so there is nothing to switch to, and the worn list
  // must keep its order.
  Enter({Piece(kSword, false), Piece(kShield, false), Piece(kPickaxe, false)});
  world.Handle(kPeer, ClientSwitchPrimaryAndSecondaryPacket());
  EXPECT_EQ(answers, std::vector<std::string>{"info CantPerformAction"});
  EXPECT_EQ(Wearing(), "1p 3p 2p ");
}

TEST_F(WorldCombat, ASwitchWhileDeadIsRefusedAndSwapsNothing) {
  WorldNpcDefinition wolf;
  wolf.Npc.Type = NpcTypes::Enemy;
  EnemyNpcData enemy;
  enemy.Stats.Stats = {StatValue(StatType::Health, 30), StatValue(StatType::Attack, 12),
                       StatValue(StatType::Accuracy, 60)};
  wolf.Enemy = enemy;
  world.DefineNpc(11, wolf);
  FightSettings settings = world.Fights();
  // The player's blows are scaled to nothing so the wolf survives, while the wolf's are scaled far
  // up so the player soon dies.
  settings.PlayerDamageScale = 0;
  settings.NpcDamageScale = 1000;
  world.SetFightSettings(settings);
  const Guid target = world.SpawnNpc(3, 0, 11, {5, 2});
  // The player stands beside the wolf and attacks it.
  auto seen = std::make_shared<ServerSpawnPlayerPacket>();
  seen->ServerInstanceId = self;
  seen->MapId = 3;
  // Placed right beside the wolf at {5, 2}, which is why the player is set up here and not through
  // Enter.
  seen->Position = {5, 1};
  seen->Health = 100;
  seen->MoveSpeed = 4;
  // A secondary weapon is worn on purpose: without one the switch would be refused with the same
  // answer, and the test would prove nothing about being dead.
  seen->EquipmentItems = {Piece(kSword, false), Piece(kPickaxe, true)};
  world.Enter(kPeer, seen);
  ClientAttackEntityPacket attack;
  attack.TargetGuid = target;
  ASSERT_TRUE(world.Handle(kPeer, attack));
  // Each round advances by one strike interval. The limit of 40 ends the loop even if the player
  // never falls, and the check after it then fails.
  for (int i = 0; i < 40 && world.HealthOf(self) != 0; ++i) {
    clock.Advance(world.Fights().StrikeInterval);
    world.Tick();
  }
  ASSERT_EQ(world.HealthOf(self), 0);
  answers.clear();
  world.Handle(kPeer, ClientSwitchPrimaryAndSecondaryPacket());
  EXPECT_EQ(answers, std::vector<std::string>{"info CantPerformAction"});
  EXPECT_EQ(Wearing(), "1p 2s ");
}

}  // namespace
}  // namespace varnhold
