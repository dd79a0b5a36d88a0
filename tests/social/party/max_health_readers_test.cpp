// Every frame that shows a character's maximum health reads the health controller's one rule: the target
// frame and a partner's frame in the party column, over characters whose maximum comes from different
// places.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/stats_controller.h"
#include "hud/combat/local_target_view.h"
#include "social/party/party_hud_builder.h"
#include "social/party/party_hud_views.h"
#include "social/party/player_party_controller.h"
#include "social/social_world.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {
namespace {

// Supplies the maximum from a stat, or no stat at all. With an empty optional the table stays as
// it was, so "no Health stat" is a different input from a Health stat of 0.
class FixedHealthStat : public IEntityStatsCalculator {
 public:
  explicit FixedHealthStat(std::optional<std::int32_t> health) : _health(health) {}
  void CalculateStats(const varnhold::NetworkEntity&, StatTable& table) const override {
    if (_health) table[StatType::Health] = *_health;
  }

 private:
  std::optional<std::int32_t> _health;
};

class MaxHealthReaders : public SocialWorld {
 protected:
  // The target frame as the HUD lays it out, reduced to the parts the maximum reaches.
  LocalTargetView& TargetFrame() {
    auto& holder = world.Engine().CreateObject("LocalTarget");
    holder.AddComponent<engine::Canvas>();
    auto& view = holder.AddComponent<LocalTargetView>();
    // Both parts are wired before the Pump below, so the first frames run with the view complete.
    view.FrameRoot = &world.Engine().CreateObject("Frame", &holder);
    view.HealthBar = &world.Engine().CreateObject("Bar", view.FrameRoot).AddComponent<UiProgressBar>();
    world.Pump();
    return view;
  }
};

TEST_F(MaxHealthReaders, TheTargetFrameAndThePartyFrameShowTheHealthControllersMaximum) {
  struct Case {
    std::string name;
    std::int32_t constructedMax;  // what the spawn gave; 0 for a player
    std::optional<std::int32_t> healthStat;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"a player's maximum is its Health stat", 0, 140, 140},
      {"a maximum given at the spawn wins over the stat", 90, 140, 90},
      {"a maximum given at the spawn without any stat", 120, std::nullopt, 120},
  };
  // The controller built below and this test share one Party object. The loop can therefore push
  // and pop entries directly, and the column finds them on its next update without any server
  // message.
  auto party = std::make_shared<Party>();
  party->PartyData = std::make_shared<PartyData>();
  party->PartyData->PartyGuid = Guid::NewGuid();
  MakeLocal([party](PlayerEntity& player) {
    auto own = std::make_shared<PartyMember>();
    own->PlayerGuid = player.PlayerGuid;
    own->PartyGuid = party->PartyData->PartyGuid;
    own->Name = "Me";
    own->Rank = PartyMemberRank::Leader;
    party->PartyMembers.push_back(own);
    player.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(party));
  });
  LocalTargetView& target = TargetFrame();
  PartyHudLayout layout = PartyHudLayout::Build(world.Engine().CreateObject("HUD"));
  world.Pump();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player partner = MakeRemote([&c](PlayerEntity& p) {
      // Current health is 60 in each case, below all the expected maxima (140, 90, 120), so a
      // frame that showed the current health as its maximum would fail every case.
      p.AddController<HealthController>(std::make_shared<HealthController>(60, c.constructedMax));
      p.AddController<StatsController>(
          std::make_shared<StatsController>(std::make_shared<FixedHealthStat>(c.healthStat)));
    });
    // Checks the rule at its source first, so a failure further down points at a frame and not at
    // the controller. A failed ASSERT ends the whole test, later cases included.
    ASSERT_EQ(partner.entity->GetController<HealthController>()->GetMaxHealth(), c.expected);

    target.OnTargetAcquired(partner.entity.get());
    ASSERT_TRUE(target.HealthBar->Initialized);
    EXPECT_EQ(target.HealthBar->CurrentMaxValue, c.expected) << "the target frame";
    // The view was given a raw entity pointer, so the target is dropped before partner goes out of
    // scope at the end of the pass.
    target.OnTargetLost();

    auto member = std::make_shared<PartyMember>();
    // This guid ties the party entry to the spawned entity, and so lets the frame reach that
    // entity's health.
    member->PlayerGuid = partner.entity->PlayerGuid;
    member->PartyGuid = party->PartyData->PartyGuid;
    member->Name = c.name;
    member->Rank = PartyMemberRank::Member;
    party->PartyMembers.push_back(member);
    layout.column->UpdatePartyMembers();
    // Needs both conditions, since one action can be over while the next still waits. The limit of
    // 1000 turns a column that never settles into a failure instead of a hang.
    ASSERT_TRUE(world.PumpUntil(
        [&] { return !layout.column->PerformingAction() && layout.column->QueuedActions() == 0; }, 1000));
    PartyMemberHudView* frame = nullptr;
    for (PartyMemberHudView* f : layout.column->ActiveFrames())
      if (f->_name->text == c.name) frame = f;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->_healthBar->CurrentMaxValue, c.expected) << "the party frame";
    // Removes this pass's partner and leaves the own entry in front. The column is not redrawn
    // here: the next pass's update sees the old entry gone and the new one present together, and
    // the lookup by case name keeps the two apart.
    party->PartyMembers.pop_back();
  }
}

}  // namespace
}  // namespace varnhold
