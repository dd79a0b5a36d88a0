#include "hud/local/xp_bars.h"

#include <cmath>

#include "hud/combat/combat_hud_fixture.h"
#include "shared/combat/experience.h"

namespace varnhold {
namespace {

// A bar with its view over the local player's Strength, and the speed of every fill it plays: each
// fill that ends on a level's edge is read as it ends, the last one when the value is reached.
class XpBars : public CombatHudTest {
 protected:
  struct LabelledBar {
    XpBarView* view = nullptr;
    UiProgressBar* bar = nullptr;
    engine::Label* label = nullptr;
  };

  LabelledBar MakeBar(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto& root = e.CreateObject(name, parent);
    auto& bar = root.AddComponent<UiProgressBar>();
    bar.TopFill = &e.CreateObject("Fill", &root).AddComponent<engine::Image>();
    // The trails: only a bar with them reports reaching its ends both ways.
    bar.BottomFillLower = &e.CreateObject("Lower", &root).AddComponent<engine::Image>();
    bar.BottomFillHigher = &e.CreateObject("Higher", &root).AddComponent<engine::Image>();
    bar.Text = &e.CreateObject("Text", &root).AddComponent<engine::Label>();
    auto& xp = root.AddComponent<LocalXpView>();
    xp.Bar = &bar;
    auto& info = root.AddComponent<LocalXpBarInfoView>();
    info._skillName = &e.CreateObject("Name", &root).AddComponent<engine::Label>();
    auto& view = root.AddComponent<XpBarView>();
    view._localXpView = &xp;
    view._localXpBarInfoView = &info;
    return {&view, &bar, info._skillName};
  }

  void RecordSpeeds(UiProgressBar& bar) {
    auto record = [this, &bar] {
      if (!bar.LastSequence().empty()) speeds.push_back(bar.LastSequence()[0].duration / bar.TopFillTime);
    };
    bar.OnBarFull += record;
    bar.OnBarEmpty += record;
  }

  // Runs frames until the bar rests on the skill's value in that value's level.
  void Settle(UiProgressBar& bar, std::int64_t xp) {
    const auto& s = ExperienceStrategyFactory::GetStrategy(SkillType::Strength);
    for (int i = 0; i < 400; ++i) {
      if (!bar.IsAnimating() && bar.CurrentTargetValue == xp &&
          bar.CurrentMinValue == s.XpForLevel(s.ToLevel(xp)))
        break;
      e.Frame();
    }
    if (bar.IsAnimating() || bar.LastSequence().empty()) return;
    speeds.push_back(bar.LastSequence()[0].duration / bar.TopFillTime);
  }

  void SetXp(SkillType skill, std::int64_t xp) {
    Local().skills->Skills[skill] = xp;
    Send(EventType::StatsModified);
  }

  std::vector<float> speeds;
};

// Level L starts at L^3 * 10 - 10: 0, 70, 260, 630, 1240.
TEST_F(XpBars, GainsAndLossesPlayOneFillPerLevelAtTheSpeedOfTheLevelsLeft) {
  struct Case {
    const char* name;
    std::int64_t from, to;
    std::vector<float> speeds;
  };
  const Case cases[] = {
      {"within a level", 10, 50, {1}},
      {"three levels up", 10, 700, {1.f / 3, 1.f / 2, 1, 1}},
      {"one level down", 300, 100, {1, 1}},
      {"two levels down", 700, 100, {1.f / 2, 1.f / 2, 1}},
  };
  SpawnWith({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Local().skills->Skills[SkillType::Strength] = c.from;
    LabelledBar b = MakeBar(c.name);
    // Ahead of the view's own handlers, so each fill is read before the next one starts.
    RecordSpeeds(*b.bar);
    b.view->SetXpView(SkillType::Strength, false);
    e.Frame();
    ASSERT_TRUE(b.bar->Initialized);
    EXPECT_EQ(b.bar->CurrentTargetValue, c.from);
    speeds.clear();
    SetXp(SkillType::Strength, c.to);
    Settle(*b.bar, c.to);
    ASSERT_EQ(speeds.size(), c.speeds.size());
    for (std::size_t i = 0; i < speeds.size(); ++i) EXPECT_NEAR(speeds[i], c.speeds[i], 1e-4) << i;
    EXPECT_EQ(b.bar->CurrentTargetValue, c.to);
    // The same experience again changes nothing.
    SetXp(SkillType::Strength, c.to);
    EXPECT_FALSE(b.bar->IsAnimating());
    e.Destroy(&b.view->object());
    e.Frame();
  }
}

TEST_F(XpBars, ABarLeftFullAtItsLevelsEndMovesOnAtNormalSpeed) {
  SpawnWith({});
  Local().skills->Skills[SkillType::Strength] = 10;
  LabelledBar b = MakeBar("Full");
  RecordSpeeds(*b.bar);
  b.view->SetXpView(SkillType::Strength, false);
  e.Frame();
  // Full at the end of level 1: the shown value already lies in level 2, no level is left to pass.
  b.bar->UpdateDisplay(70, 0, 70, true);
  SetXp(SkillType::Strength, 100);
  Settle(*b.bar, 100);
  EXPECT_EQ(b.bar->CurrentMinValue, 70);
  EXPECT_EQ(b.bar->CurrentMaxValue, 260);
  EXPECT_EQ(b.bar->CurrentTargetValue, 100);
  ASSERT_EQ(speeds.size(), 1u);
  EXPECT_FLOAT_EQ(speeds[0], 1);
}

TEST_F(XpBars, SkillsSnapLabelAndMissingSkills) {
  SpawnWith({});
  Local().skills->Skills[SkillType::Strength] = 300;
  Local().skills->Skills[SkillType::Geology] = 80;
  LabelledBar b = MakeBar("Bar");
  b.view->SetXpView(SkillType::Strength, false);
  e.Frame();
  EXPECT_EQ(b.label->text, "STR");
  EXPECT_EQ(b.bar->Text->text, "40 / 370");
  // Another skill shows its value at once.
  b.view->SetXpView(SkillType::Geology, true);
  EXPECT_FALSE(b.bar->IsAnimating());
  EXPECT_EQ(b.bar->CurrentTargetValue, 80);
  EXPECT_EQ(b.label->text, "MINE");
  EXPECT_EQ(b.bar->Text->text, "5.3%");
  EXPECT_EQ(b.bar->Text->alignment, engine::TextAlign::Center);
  // A skill the player never trained shows 0; one without a short name shows "NONE", logged once.
  b.view->SetXpView(SkillType::Cooking, false);
  EXPECT_EQ(b.bar->CurrentTargetValue, 0);
  EXPECT_EQ(b.label->text, "NONE");
  b.view->SetXpView(SkillType::Cooking, true);
  int logged = 0;
  for (const auto& entry : e.log().Entries())
    logged += entry.message.find("Skill Name not found: Cooking") != std::string::npos;
  EXPECT_EQ(logged, 1);
}

TEST_F(XpBars, TrainingBarsFollowTheToolOrTheSelectedSkills) {
  auto define = [this](WeaponTypes type, WeaponClass weaponClass, bool tool, SkillType work) {
    auto d = std::make_shared<WeaponTypeDefinitionObject>();
    d->WeaponTypeDefinitionData.WeaponType = type;
    d->WeaponTypeDefinitionData.WeaponClass = weaponClass;
    d->WeaponTypeDefinitionData.IsWorkItem = tool;
    d->WeaponTypeDefinitionData.WorkRelatedSkill = work;
    weapons->WeaponTypeDefinitions[type] = d;
  };
  define(WeaponTypes::PickAxe, WeaponClass::Melee, true, SkillType::Geology);
  define(WeaponTypes::Sword, WeaponClass::Melee, false, SkillType::None);
  auto& group = e.CreateObject("TrainingBars");
  auto& training = group.AddComponent<TrainingXpBarsView>();
  std::vector<LabelledBar> bars;
  for (int i = 0; i < 3; ++i) {
    bars.push_back(MakeBar("Bar" + std::to_string(i), &group));
    training._xpBarViews.push_back(bars.back().view);
  }
  using W = Combat::WeaponClassSkillType;
  const std::int32_t all = static_cast<std::int32_t>(W::MeleeStrength) |
                           static_cast<std::int32_t>(W::MeleeDexterity) |
                           static_cast<std::int32_t>(W::MeleeDefence);
  struct Case {
    const char* name;
    WeaponTypes weapon;
    std::int32_t selected;
    std::vector<std::string> labels;
    TextDisplayMode mode;
  };
  const Case cases[] = {
      {"a tool", WeaponTypes::PickAxe, all, {"MINE"}, TextDisplayMode::Progress},
      {"three skills", WeaponTypes::Sword, all, {"STR", "DEX", "DEF"}, TextDisplayMode::ProgressPercent},
      {"one skill",
       WeaponTypes::Sword,
       static_cast<std::int32_t>(W::MeleeDefence),
       {"DEF"},
       TextDisplayMode::Progress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    equipment.weaponType = c.weapon;
    CombatSettings settings;
    settings.WeaponClassSelectedSkills = c.selected;
    SpawnWith(settings);
    e.Frame();
    std::vector<std::string> shown;
    for (const LabelledBar& b : bars) {
      if (!b.view->object().activeSelf()) continue;
      shown.push_back(b.label->text);
      EXPECT_EQ(b.bar->TextMode, c.mode);
    }
    EXPECT_EQ(shown, c.labels);
  }
  // Equipping another weapon refreshes the group.
  equipment.weaponType = WeaponTypes::PickAxe;
  Send(EventType::EquipmentInventoryModified);
  EXPECT_TRUE(bars[0].view->object().activeSelf());
  EXPECT_FALSE(bars[1].view->object().activeSelf());
  EXPECT_EQ(bars[0].label->text, "MINE");
  // A change missed while away is picked up when the app comes back, by focus or from a pause.
  for (bool byFocus : {true, false}) {
    equipment.weaponType = byFocus ? WeaponTypes::Sword : WeaponTypes::PickAxe;
    if (byFocus) {
      e.platform().SetFocused(false);
      e.platform().SetFocused(true);
    } else {
      e.platform().SetPaused(true);
      e.platform().SetPaused(false);
    }
    EXPECT_EQ(bars[0].label->text, byFocus ? "DEF" : "MINE") << byFocus;
  }
}

}  // namespace
}  // namespace varnhold
