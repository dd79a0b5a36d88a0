// A ranged fight over the real client and the sandbox servers on loopback: the player wears the pack's
// bow with its arrows and attacks the pack's Bog Hag, who throws back. The bow's draw and the hag's swing
// raise the shot at their release moment, so arrows leave both bodies, fly and land back in the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/fight_player.h"
#include "client/sample_pack_world.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/bodies/projectile.h"
#include "inventory/equipment_inventory_controller.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_maps.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {
namespace {

constexpr const char* kRangedDevice = "device-ranged";
constexpr std::int32_t kBow = 121;      // the Ashwillow Shortbow: needs equipped arrows
constexpr std::int32_t kArrow = 126;    // Reed Arrows
constexpr std::int32_t kBogHag = 1003;  // the pack's ranged enemy

WorldNpcDefinition Hag() {
  WorldNpcDefinition hag;
  hag.Npc.Name = "Bog Hag";
  hag.Npc.Type = NpcTypes::Enemy;
  hag.Npc.AllowRandomWalk = false;
  hag.Enemy.emplace();
  hag.Enemy->Stats.Stats = {StatValue(StatType::Attack, 4), StatValue(StatType::Accuracy, 40),
                            StatValue(StatType::Health, 400)};
  hag.Enemy->ExperienceBase = 10;
  return hag;
}

class RangedFightEndToEnd : public SamplePackWorldTest {
 protected:
  RangedFightEndToEnd() : SamplePackWorldTest(kRangedDevice, "Ysolde") {}

  void PrepareAccount() override {
    AccountStore& store = servers.Accounts()->Accounts();
    SandboxAccount account = *store.FindByLogin(AuthType::Device, kRangedDevice);
    account.Skills = {Skill(SkillType::Strength, 50000), Skill(SkillType::Defence, 50000),
                      Skill(SkillType::RangedWeapons, 50000)};
    for (auto [id, count] : {std::pair{kBow, 1}, std::pair{kArrow, 200}}) {
      InventorySlot stack;
      stack.ItemId = id;
      stack.ItemCount = count;
      stack.SlotId = static_cast<std::int16_t>(account.Bag.size() + 1);
      account.Bag.push_back(stack);
      EquipmentInventorySlot worn;
      worn.ItemId = id;
      worn.SlotId = stack.SlotId;
      account.EquipmentBodies.push_back(SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(worn)));
    }
    store.Update(account);
  }

  // Every projectile body of the loaded scenes, resting ones included.
  std::vector<Projectile*> Projectiles() {
    std::vector<Projectile*> all;
    for (engine::Scene* scene : e.scenes().Loaded())
      for (engine::SceneObject* root : scene->RootObjects())
        for (Projectile* p : root->GetComponentsInChildren<Projectile>(true)) all.push_back(p);
    return all;
  }

  TilePosition HagTile() const {
    const SandboxMaps::Map* map = maps.Find(0);
    for (TilePosition t : {TilePosition{8, 2}, TilePosition{8, 3}, TilePosition{4, 6}, TilePosition{7, 5}})
      if (map && map->IsWalkable(t)) return t;
    ADD_FAILURE() << "no walkable tile for the hag";
    return {8, 2};
  }

  SandboxMaps maps;
};

TEST_F(RangedFightEndToEnd, TheBowAndTheHagsThrowLaunchArrowsThatFlyAndLand) {
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(400);
  fights.PlayerDamageScale = 0.05f;
  fights.NpcDamageScale = 0.01f;
  servers.Game(0).SetFightSettings(fights);
  EnterWorld(nullptr, [&] {
    auto* worn = Local()->GetController<EquipmentInventoryController>();
    return worn && worn->FinishedInitialize() && worn->EquippedWeapon() && Has("appear: npc");
  });
  auto* worn = Local()->GetController<EquipmentInventoryController>();
  ASSERT_EQ(worn->GetEquippedWeaponType(false), WeaponTypes::Bow);
  maps = SandboxMaps::Load(SamplePackClient::Pack());
  servers.Game(0).DefineNpc(kBogHag, Hag());
  const TilePosition tile = HagTile();
  const Guid hagId = servers.Game(0).SpawnNpc(0, 0, kBogHag, tile);
  ASSERT_TRUE(Run([&] { return Has("appear: npc \"Bog Hag\""); }, 10)) << Seen();
  NpcEntity* hag = FightPlayer::NearestEnemy();
  ASSERT_TRUE(hag && hag->ServerGuid() == hagId) << Seen();
  ASSERT_TRUE(FightPlayer::PressAttack(*hag));

  // Watched frame by frame: where each arrow was first seen in flight, and whether one was seen mid-way.
  engine::Vector3 playerAt{}, hagAt{};
  bool fromPlayer = false, fromHag = false, midFlight = false;
  std::vector<Projectile*> seen;
  ASSERT_TRUE(Run(
      [&] {
        NpcEntity* target = FightPlayer::NearestEnemy();  // looked up afresh: it may die and go
        if (!target || target->ServerGuid() != hagId || !target->Body() || !Local()->Body()) return false;
        playerAt = Local()->Body()->transform().position();
        hagAt = target->Body()->transform().position();
        for (Projectile* p : Projectiles()) {
          if (!p->Flying() || !p->object().activeInHierarchy()) continue;
          const engine::Vector3 at = p->transform().position();
          const float toPlayer = (at - playerAt).magnitude(), toHag = (at - hagAt).magnitude();
          if (std::find(seen.begin(), seen.end(), p) == seen.end()) {
            seen.push_back(p);
            // Launched from the emitter at hand height beside the body.
            if (toPlayer < 2) fromPlayer = true;
            if (toHag < 2) fromHag = true;
          }
          if (toPlayer > 0.8f && toHag > 0.8f) midFlight = true;
        }
        return fromPlayer && fromHag && midFlight;
      },
      60))
      << Seen() << " from player " << fromPlayer << " from hag " << fromHag << " mid-flight " << midFlight;

  // Every arrow lands and goes back to the pool; the next shot reuses a resting body.
  ASSERT_TRUE(Run(
      [&] {
        for (Projectile* p : Projectiles())
          if (p->Flying()) return false;
        return true;
      },
      10));
  const std::size_t bodies = Projectiles().size();
  EXPECT_GE(bodies, 1u);
  NpcEntity* target = FightPlayer::NearestEnemy();
  ASSERT_TRUE(target && target->ServerGuid() == hagId);
  auto* health = target->GetController<HealthController>();
  ASSERT_NE(health, nullptr);
  EXPECT_LT(health->Health, 400);
}

}  // namespace
}  // namespace varnhold
