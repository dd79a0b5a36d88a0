// The marsh's Hag Circle over the real client and the sandbox servers on loopback, the world's clock steered
// by the test: before dawn no hag; at the circle's dawn time the pack's Bog Hag appears beside it, a player
// with the pack's bow fights her and sees her arrows leave, fly and land; when her hour is over she leaves
// the marsh. The Reed Lurker, a ranged fighter, has a body that shoots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/fight_player.h"
#include "client/sample_pack_world.h"
#include "entities/bodies/projectile.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/inventory/inventory_slot.h"
#include "support/finger_tap.h"

namespace varnhold {
namespace {

constexpr std::int32_t kBow = 121;    // the Ashwillow Shortbow: needs equipped arrows
constexpr std::int32_t kArrow = 126;  // Reed Arrows
constexpr std::int32_t kBogHag = 1003;
constexpr std::int32_t kReedLurker = 1002;
constexpr TilePosition kCircle{17, 9};

DateTime OnTheWorldClock(int hour, int minute) {
  return DateTime(2026, 3, 5, hour, minute, 0, DateTimeKind::Utc);
}

class HagCircleEndToEnd : public SamplePackWorldTest {
 protected:
  HagCircleEndToEnd() : SamplePackWorldTest("device-hag-circle", "Brannoc") {}

  void PrepareAccount() override {
    AccountStore& store = servers.Accounts()->Accounts();
    SandboxAccount account = *store.FindByLogin(AuthType::Device, Device());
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

  static NpcEntity* Spawned(std::int32_t npcId) {
    NpcManager* npcs = NpcManager::Instance();
    if (!npcs) return nullptr;
    for (const auto& npc : npcs->Spawned())
      if (npc->NpcData && npc->NpcData->ServerData().ServerId == npcId && npc->Initialized() && npc->Body() &&
          !npc->IsDestroyed())
        return npc.get();
    return nullptr;
  }

  // Every projectile body of the loaded scenes, resting ones included.
  std::vector<Projectile*> Projectiles() {
    std::vector<Projectile*> all;
    for (engine::Scene* scene : e.scenes().Loaded())
      for (engine::SceneObject* root : scene->RootObjects())
        for (Projectile* p : root->GetComponentsInChildren<Projectile>(true)) all.push_back(p);
    return all;
  }
};

TEST_F(HagCircleEndToEnd, TheHagComesAtDawnHerArrowsFlyAndLandAndSheLeavesWhenHerHourIsOver) {
  // Before dawn on the world's clock.
  servers.WorldClock().SetUtcNow(OnTheWorldClock(5, 50));
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(400);
  fights.PlayerDamageScale = 0.05f;
  fights.NpcDamageScale = 0.01f;
  servers.Game(0).SetFightSettings(fights);
  EnterWorld(nullptr, [&] {
    auto* worn = Local()->GetController<EquipmentInventoryController>();
    return worn && worn->FinishedInitialize() && worn->EquippedWeapon() && Spawned(kReedLurker);
  });
  // The lurker fights at range, and its body shoots.
  EXPECT_NE(Spawned(kReedLurker)->Body()->GetComponent<NpcProjectileFirer>(), nullptr);
  EXPECT_FALSE(Has("appear: npc \"Bog Hag\"")) << Seen();

  // Dawn: the circle brings the hag.
  servers.WorldClock().SetUtcNow(OnTheWorldClock(6, 0));
  ASSERT_TRUE(Run([&] { return Spawned(kBogHag) != nullptr; }, 20)) << Seen();
  EXPECT_TRUE(Has("appear: npc \"Bog Hag\" at " + WorldConsoleLines::TileText(kCircle))) << Seen();
  NpcEntity* hag = Spawned(kBogHag);
  ASSERT_NE(hag->Body()->GetComponent<NpcProjectileFirer>(), nullptr);
  const Guid hagId = hag->ServerGuid();

  // The player taps her and presses Attack in the action row.
  ASSERT_TRUE(FightPlayer::TapEnemy(*hag));
  engine::Button* attack = nullptr;
  ASSERT_TRUE(Run([&] { return (attack = FightPlayer::RowButton(ActionTypes::Attack)) != nullptr; }, 10));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *attack));

  // Watched frame by frame: where each of her flights was first seen (a pooled body flies again and
  // again), and whether one was seen mid-way between the two.
  bool fromHag = false, midFlight = false;
  std::vector<Projectile*> inFlight;
  ASSERT_TRUE(Run(
      [&] {
        NpcEntity* target = Spawned(kBogHag);  // looked up afresh every frame
        if (!target || target->ServerGuid() != hagId || !Local()->Body()) return false;
        const engine::Vector3 playerAt = Local()->Body()->transform().position();
        const engine::Vector3 hagAt = target->Body()->transform().position();
        std::vector<Projectile*> flying;
        for (Projectile* p : Projectiles()) {
          if (!p->Flying() || !p->object().activeInHierarchy()) continue;
          flying.push_back(p);
          const engine::Vector3 at = p->transform().position();
          const float toPlayer = (at - playerAt).magnitude(), toHag = (at - hagAt).magnitude();
          // Launched from her emitter at hand height beside her body.
          if (std::find(inFlight.begin(), inFlight.end(), p) == inFlight.end() && toHag < 2) fromHag = true;
          if (fromHag && toPlayer > 0.8f && toHag > 0.8f) midFlight = true;
        }
        inFlight = std::move(flying);
        return fromHag && midFlight;
      },
      60))
      << Seen() << " from the hag " << fromHag << " mid-flight " << midFlight;
  // Her arrows land: the player is hurt.
  ASSERT_TRUE(Run(
      [&] {
        auto* health = Local() ? Local()->GetController<HealthController>() : nullptr;
        return health && health->Health < health->GetMaxHealth();
      },
      30))
      << Seen();

  // Her hour over, she leaves the marsh; every arrow in the air lands and goes back to the pool.
  servers.WorldClock().SetUtcNow(OnTheWorldClock(7, 0));
  ASSERT_TRUE(Run([&] { return Has("leave: npc \"Bog Hag\""); }, 20)) << Seen();
  EXPECT_EQ(Spawned(kBogHag), nullptr);
  ASSERT_TRUE(Run(
      [&] {
        for (Projectile* p : Projectiles())
          if (p->Flying()) return false;
        return true;
      },
      10));
  EXPECT_GE(Projectiles().size(), 1u);
}

}  // namespace
}  // namespace varnhold
