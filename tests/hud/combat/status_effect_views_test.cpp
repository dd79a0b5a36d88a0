// The buff row on the HUD and the status-effects popup over buff lists of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "engine/sprite.h"
#include "entities/players/player_buff_controller.h"
#include "hud/combat/status_effect_views.h"
#include "hud/hud_fixture.h"
#include "shared/time/clock.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/name_value_item_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// The definitions name this atlas and the lookup hook answers only to this name, so both must use
// the same constant.
constexpr const char* kAtlas = "StatusIcons";

class StatusViewsTest : public HudTest {
 protected:
  StatusViewsTest() {
    atlas = std::make_shared<engine::SpriteAtlas>(kAtlas);
    // The hook captures this fixture and lives in a singleton, so the destructor has to reset it
    // before the next test runs.
    DefinitionHooks::Instance().FindSpriteAtlas = [this](const std::string& name) {
      return name == kAtlas ? atlas : nullptr;
    };
    auto& definitions = e.CreateObject("Definitions").AddComponent<StatusEffectDefinitionManager>();
    BundleGroupData<ConstantDefinitionObject> group;
    // No definition for the membership loot boost (shown in neither place) nor the general boost.
    for (BuffType type : {BuffType::BoostCombatXp, BuffType::PartyCombatXpBoost, BuffType::StatDrink,
                          BuffType::MembershipXpBoost, BuffType::PartyLootDropBoost}) {
      auto d = std::make_shared<StatusEffectDefinitionObject>();
      d->BuffType = type;
      // The number of the type is part of the name, so an expected "Buff 2100" shows which
      // definition a row was built from.
      d->Name = "Buff " + std::to_string(static_cast<int>(type));
      // Big and small icons get different names, which lets the tests tell which of the two a view
      // picked: the HUD row the small one, the popup the big one.
      d->Icon = {"", Icon(type, "big"), kAtlas};
      d->SmallIcon = {"", Icon(type, "small"), kAtlas};
      group.Objects.push_back(d);
    }
    definitions.BuildTables(group);
    // The buff controller is added in the setup step, before the spawn callbacks run, so a view
    // that reacts to the spawn can already find it.
    Spawn([this](FakeCharacter& c) {
      buffs = c.self->AddController<PlayerBuffController>(std::make_shared<PlayerBuffController>());
    });
  }
  ~StatusViewsTest() override { DefinitionHooks::Reset(); }

  // Besides returning the name, this adds a sprite of that name to the atlas, so the atlas must
  // exist before the first call.
  std::string Icon(BuffType type, const std::string& size) {
    std::string name = size + std::to_string(static_cast<int>(type));
    atlas->sprites.push_back(std::make_shared<engine::Sprite>(name, engine::Vector2{32, 32}));
    return name;
  }
  // A buff left with the default date counts as one without an end: the popup gives it a row with
  // no countdown and does not treat it as expired.
  static PlayerBuffData Buff(BuffType type, std::int32_t percent = 0, DateTime until = DateTime()) {
    PlayerBuffData b;
    b.BuffType = type;
    b.BuffPercent = percent;
    b.BuffUntilDate = until;
    return b;
  }
  DateTime Now() const { return clock.UtcNow(); }

  ManualClock clock;
  // Declared after the clock it refers to, so it is destroyed first and never outlives it.
  ScopedClock scoped{clock};
  std::shared_ptr<engine::SpriteAtlas> atlas;
  PlayerBuffController* buffs = nullptr;
};

TEST_F(StatusViewsTest, HudRowShowsMarkedBuffsInTypeOrderAndHidesSlotsWithoutALook) {
  auto& row = e.CreateObject("StatusEffects");
  std::vector<ImageTextItemView*> slots;
  for (int i = 0; i < 3; ++i) {
    auto& slot = e.CreateObject("Slot", &row);
    auto& view = slot.AddComponent<ImageTextItemView>();
    view.Image = engine::Ref<engine::Image>(&e.CreateObject("Icon", &slot).AddComponent<engine::Image>());
    slots.push_back(&view);
  }
  // Added before the HUD component, so that it is among the children when the slots are collected.
  e.CreateObject("Inactive", &row).AddComponent<ImageTextItemView>().object().SetActive(false);
  auto& hud = row.AddComponent<StatusEffectHudView>();
  // Listed out of type order on purpose: 2200 comes before 20 here, and the row has to turn them
  // round.
  buffs->PlayerBuffs = {Buff(BuffType::MembershipXpBoost), Buff(BuffType::BoostCombatXp),
                        Buff(BuffType::PartyLootDropBoost)};
  e.RunFrames(1);
  ASSERT_EQ(hud.Slots().size(), 3u);  // the slot inactive at the start is no slot

  // One entry for each slot: "-" for a hidden slot, "none" for a visible one without a sprite,
  // otherwise the name of the sprite.
  auto look = [&] {
    std::vector<std::string> seen;
    for (auto* s : slots)
      seen.push_back(!s->object().activeSelf() ? "-" : s->Image->sprite ? s->Image->sprite->name : "none");
    return seen;
  };
  // Two icons, 20 before 2200; the party loot boost is not for the HUD.
  EXPECT_EQ(look(), (std::vector<std::string>{"small20", "small2200", "-"}));

  // A buff type without a look hides its slot instead of keeping another buff's icon.
  buffs->PlayerBuffs = {Buff(BuffType::BoostGeneralXp), Buff(BuffType::MembershipXpBoost)};
  Send(EventType::PlayerBuffUpdate);
  // The second buff stays in the second slot; it does not move up into the one that was hidden.
  EXPECT_EQ(look(), (std::vector<std::string>{"-", "small2200", "-"}));

  // The row must let go of the player's events when the player goes, as the entity is destroyed
  // right after the callbacks.
  players->Despawn();
  EXPECT_FALSE(hud.IsSubscribed());
}

TEST_F(StatusViewsTest, PopupRowsWithCountdownsAndEffectLines) {
  auto& parent = e.CreateObject("Popups");
  StatusEffectInfoView& popup = StatusEffectInfoBuilder::Build(parent);
  auto stat = std::make_shared<StatEffectBuffData>();
  // One bonus of each category, since they are written differently: a value as "50", a percentage
  // as "5%".
  stat->BuffItems = {{StatType::Health, EffectStatCategory::Value, 50}, {StatType::CombatLevel, EffectStatCategory::Percent, 5}};
  // More than a day, to show that the countdown keeps counting hours: it reads "26:00:00" and does
  // not roll over into days.
  PlayerBuffData drink = Buff(BuffType::StatDrink, 0, Now() + TimeSpan::FromHours(26));
  drink.BuffData = stat;
  buffs->PlayerBuffs = {Buff(BuffType::MembershipXpBoost, 7, Now() - TimeSpan::FromMinutes(1)),  // expired
                        Buff(BuffType::BoostGeneralXp, 3),                                       // no look
                        Buff(BuffType::PartyCombatXpBoost, 5), drink};
  popup.Initialize(nullptr);
  popup.Show();
  e.RunFrames(1);

  auto rows = [&] {
    std::vector<std::string> seen;
    for (StatusEffectInfoItemView* row : popup.Rows()) {
      // The popup keeps its unused rows as inactive objects, so they are left out here.
      if (!row->object().activeSelf()) continue;
      std::string line = row->_title->text + " |";
      if (row->_countdownTimerView->object().activeSelf())
        line += " " + row->_countdownTimerView->_countdownText->text + " |";
      for (NameValueItemView* effect : row->EffectLines()) line += " " + effect->Name->text + "=" + effect->Value->text;
      seen.push_back(line);
    }
    return seen;
  };
  // Four buffs give two rows: the expired one and the one without a definition are both dropped,
  // and the others close up from the first row.
  const std::vector<std::string> expected = {
      "Buff 2100 | Amount=5% per nearby Party Member",
      "Buff 2120 | 26:00:00 | Health=50 Combat Level=5%",
  };
  EXPECT_EQ(rows(), expected);
  // Stops the test here if there is no sprite, because the next line reads through the pointer.
  ASSERT_NE(popup.Rows()[0]->_icon->sprite, nullptr);
  EXPECT_EQ(popup.Rows()[0]->_icon->sprite->name, "big2100");

  // A buff change while it shows rebuilds the rows without doubling their lines.
  Send(EventType::PlayerBuffUpdate);
  e.RunFrames(1);
  // Lines added twice would show as a second "Health=50" in the row of the drink.
  EXPECT_EQ(rows(), expected);

  // With no buff left it closes.
  buffs->PlayerBuffs.clear();
  Send(EventType::PlayerBuffUpdate);
  EXPECT_FALSE(popup.object().activeSelf());
}

TEST_F(StatusViewsTest, ExpiredBuffsNeverCostALaterBuffItsRow) {
  auto& parent = e.CreateObject("Popups");
  StatusEffectInfoView& popup = StatusEffectInfoBuilder::Build(parent);
  // Only three rows.
  auto made = popup.object().GetComponentsInChildren<StatusEffectInfoItemView>(true);
  // The surplus rows are destroyed at once and before Initialize, so the popup counts just the
  // three that are left.
  for (std::size_t i = 3; i < made.size(); ++i) engine::DestroyImmediate(&made[i]->object());
  // Four buffs for three rows, with the expired one first. If it took up a row before being
  // skipped, the last buff, 2110, would be missing from the titles.
  buffs->PlayerBuffs = {Buff(BuffType::MembershipXpBoost, 7, Now() - TimeSpan::FromMinutes(1)),
                        Buff(BuffType::BoostCombatXp, 1), Buff(BuffType::PartyCombatXpBoost, 2),
                        Buff(BuffType::PartyLootDropBoost, 3)};
  popup.Initialize(nullptr);
  ASSERT_EQ(popup.Rows().size(), 3u);
  std::vector<std::string> titles;
  for (auto* row : popup.Rows())
    if (row->object().activeSelf()) titles.push_back(row->_title->text);
  EXPECT_EQ(titles, (std::vector<std::string>{"Buff 20", "Buff 2100", "Buff 2110"}));
}

}  // namespace
}  // namespace varnhold
