/*
 * Tests the combat style bar, the text of its popup and the collapsible column that holds the
 * style buttons. A click on the bar sends a request and changes nothing on screen; the tab and the
 * popup follow when the server's packet reaches the local player. Weapon changes take another
 * path: a test edits the fake equipment, then sends the inventory event that makes the bar read it
 * again. The column keeps its collapsed state in the preferences and reads it at the start, so a
 * stored value has to be written before the HUD is built.
 */
#include "hud/combat/combat_style_ui.h"

#include "hud/combat/combat_hud_builder.h"
#include "hud/combat/combat_hud_fixture.h"
#include "hud/world/world_ui_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

class StyleBar : public CombatHudTest {
 protected:
  // The weapon types are defined before the HUD is built and before a player spawns. Sword's
  // aggressive style is the one with modifiers, which supply the popup lines checked below. Staff
  // gets no definition, and the unknown weapon test relies on that.
  StyleBar() {
    e.CreateObject("WorldUIManager").AddComponent<WorldUIManager>();
    DefineWeapon(WeaponTypes::None, "Fist");
    DefineWeapon(WeaponTypes::Sword, "Sword",
                 StatList{{StatValue(StatType::Attack, 10), StatValue(StatType::Defence, -5)}});
    DefineWeapon(WeaponTypes::Bow, "Bow");
    hud = CombatHudBuilder::Build(e.CreateObject("HUD"));
    e.Frame();
  }
  // Delivers the server's style packet whether or not a request was sent, so a test can also push
  // a style nobody picked.
  void Echo(CombatStyleType style) {
    auto echo = std::make_shared<ServerSetCombatStylePacket>();
    echo->CombatStyle = style;
    Receive(echo);
  }
  // The order here is aggressive, controlled, defensive. The tabs are ordered differently:
  // controlled is 0, aggressive is 1 and defensive is 2.
  std::vector<std::string> Icons() const {
    std::vector<std::string> names;
    for (engine::Image* image :
         {hud.styles->AggressiveImage, hud.styles->ControlledImage, hud.styles->DefensiveImage})
      names.push_back(image->sprite ? image->sprite->name : "none");
    return names;
  }
  std::size_t Popups() const { return popups->InfoMessages().size(); }
  // Counts the errors whose text names the bar, so errors logged by other parts do not disturb the
  // expected number. Each match adds 1, as the condition converts to an integer.
  int BarErrors() {
    int n = 0;
    for (const auto& entry : e.log().Entries())
      n +=
          entry.type == engine::LogType::Error && entry.message.find("combat style bar") != std::string::npos;
    return n;
  }

  CombatHud hud;
};

TEST_F(StyleBar, APickAsksTheServerAndItsEchoMovesTheTabAndAnnouncesTheStyle) {
  equipment.weaponType = WeaponTypes::Sword;
  // The first style shown after a spawn is not announced, so the popup count stays at 0.
  SpawnWith({CombatStyleType::Controlled, 0, false});
  EXPECT_EQ(WorldUIManager::Instance()->CombatStyleUi.get(), hud.styles);
  EXPECT_EQ(hud.styles->CombatStyles->ActiveTabIndex, 0);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"SwordAggressive", "SwordControlled", "SwordDefensive"}));
  EXPECT_EQ(Popups(), 0u);

  // The current style asks nothing.
  hud.styleButtons[0]->onClick.Invoke();
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(SentCount<ClientSetCombatStylePacket>(), 0u);

  hud.styleButtons[1]->onClick.Invoke();
  EXPECT_EQ(sounds, std::vector<std::string>{CombatHudBuilder::StanceChangedAudioEvent});
  ASSERT_EQ(SentCount<ClientSetCombatStylePacket>(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<ClientSetCombatStylePacket>(client->Sent.back())->CombatStyle,
            CombatStyleType::Aggressive);
  EXPECT_EQ(hud.styles->CombatStyles->ActiveTabIndex, 0) << "nothing moves before the server agrees";

  // The packet moves the tab from 0 to 1 and opens the popup. Attack 10 and Defence -5 from the
  // Sword definition become the +10% and -5% lines.
  Echo(CombatStyleType::Aggressive);
  EXPECT_EQ(hud.styles->CombatStyles->ActiveTabIndex, 1);
  ASSERT_EQ(Popups(), 1u);
  EXPECT_EQ(popups->InfoMessages().back(),
            "Aggressive Combat Style Selected\n\nMelee Attack\t\t+10%\nMelee Defense\t\t-5%");

  // Another weapon type in the same style: new icons, no popup.
  equipment.weaponType = WeaponTypes::Bow;
  // Changing the field alone tells nobody; the event makes the bar look up the new weapon type.
  Send(EventType::EquipmentInventoryModified);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"BowAggressive", "BowControlled", "BowDefensive"}));
  EXPECT_EQ(Popups(), 1u);

  // A respawn with the same weapon and style changes nothing.
  SpawnWith({CombatStyleType::Aggressive, 0, false});
  EXPECT_EQ(hud.styles->CombatStyles->ActiveTabIndex, 1);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"BowAggressive", "BowControlled", "BowDefensive"}));
  EXPECT_EQ(Popups(), 1u);
  EXPECT_EQ(hud.styles->CurrentCombatStyle(), CombatStyleType::Aggressive);
}

TEST_F(StyleBar, AnUnknownWeaponTypeOrStyleKeepsWhatTheBarShowsAndIsLoggedOnce) {
  equipment.weaponType = WeaponTypes::Sword;
  SpawnWith({CombatStyleType::Controlled, 0, false});

  equipment.weaponType = WeaponTypes::Staff;  // no definition
  Send(EventType::EquipmentInventoryModified);
  // The same failure comes twice, yet one error is expected. The lookup fails before anything is
  // replaced, so the icons and the stored weapon type stay with Sword.
  Send(EventType::EquipmentInventoryModified);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"SwordAggressive", "SwordControlled", "SwordDefensive"}));
  EXPECT_EQ(hud.styles->CurrentWeaponType(), WeaponTypes::Sword);
  EXPECT_EQ(BarErrors(), 1);

  // A style the enumeration does not define is refused by the controller: the bar never sees it.
  equipment.weaponType = WeaponTypes::Sword;
  Echo(static_cast<CombatStyleType>(7));
  Echo(static_cast<CombatStyleType>(7));
  EXPECT_EQ(hud.styles->CurrentCombatStyle(), CombatStyleType::Controlled);
  EXPECT_EQ(Popups(), 0u);
  EXPECT_EQ(BarErrors(), 1);

  // A known one again works as ever.
  Echo(CombatStyleType::Defensive);
  EXPECT_EQ(hud.styles->CombatStyles->ActiveTabIndex, 2);
  EXPECT_EQ(Popups(), 1u);
}

// One row of the table: the modifiers to print and the text expected after the heading. The name
// labels a failure.
struct PopupCase {
  const char* name;
  std::vector<StatValue> modifiers;
  const char* lines;
};

// In the merge case RangedBlock 4 comes before Block 9 and the result is one line, +4%, in the
// place of the first. The values are not summed to 13, and the later one is dropped. Lines are
// joined by a line break with none at the end, so a style without modifiers gives the heading
// alone.
TEST(StylePopupText, BlockStatsMergeIntoOneLineAndValuesCarryTheirSign) {
  const PopupCase cases[] = {
      {"no modifiers", {}, ""},
      {"a zero has no sign", {StatValue(StatType::Attack, 0)}, "Melee Attack\t\t0%"},
      {"signs",
       {StatValue(StatType::Attack, 10), StatValue(StatType::MagicDefence, -5)},
       "Melee Attack\t\t+10%\nMagic Defense\t\t-5%"},
      {"blocks merge",
       {StatValue(StatType::RangedBlock, 4), StatValue(StatType::Attack, 1), StatValue(StatType::Block, 9)},
       "Block\t\t+4%\nMelee Attack\t\t+1%"},
  };
  for (const PopupCase& c : cases) {
    CombatStyleConstantObjectData style{"Defensive", StatList{c.modifiers}};
    EXPECT_EQ(CombatStyleUi::StylePopupText(style),
              std::string("Defensive Combat Style Selected\n\n") + c.lines)
        << c.name;
  }
}

class StyleColumn : public CombatHudTest {
 protected:
  // Building is a separate step, not part of the constructor, so that a test can store the
  // preference first.
  void Start() {
    hud = CombatHudBuilder::Build(e.CreateObject("HUD"));
    e.Frame();
  }
  float Height() const { return hud.column->GetComponent<engine::RectTransform>()->size().y; }
  // True when every child is active. A false result would not prove that all are hidden, so the
  // tests check hidden children one by one.
  bool ChildrenShown() const {
    for (engine::SceneObject* child : hud.column->object().children())
      if (!child->activeSelf()) return false;
    return true;
  }
  // The vertical scale flips the arrow: 1 when collapsed, -1 when expanded.
  float Arrow() const { return hud.column->ExpanderImage->transform().localScale().y; }
  CombatHud hud;
};

TEST_F(StyleColumn, StartsCollapsedUntilExpandedAndRemembersTheChoice) {
  Start();
  EXPECT_TRUE(hud.column->Collapsed());
  EXPECT_FLOAT_EQ(Height(), 0);
  EXPECT_FLOAT_EQ(Arrow(), 1);
  // The starting state is set without playing a clip, so the animator is still disabled.
  EXPECT_FALSE(hud.column->Animator->enabled());
  for (engine::SceneObject* child : hud.column->object().children()) EXPECT_FALSE(child->activeSelf());

  hud.expander->onClick.Invoke();
  EXPECT_FALSE(hud.column->Collapsed());
  // The preference holds 0 for expanded and 1 for collapsed. The fallback of -1 tells a missing
  // value from a stored 0.
  EXPECT_EQ(e.prefs().GetInt(CombatHudBuilder::StyleColumnPref, -1), 0);
  // Expanding shows the buttons as the clip starts, while collapsing hides them when it ends.
  EXPECT_TRUE(ChildrenShown());
  EXPECT_EQ(sounds, std::vector<std::string>{CombatHudBuilder::ExpandAudioEvent});
  EXPECT_TRUE(hud.column->Animator->enabled());
  EXPECT_EQ(hud.column->Animator->CurrentState(), CombatStyleHudView::ExpandState);
  EXPECT_EQ(hud.column->ExpanderAnimator->CurrentState(), CombatStyleHudView::ExpanderExpandState);
  e.RunFrames(10);  // the clip ends
  EXPECT_FALSE(hud.column->Animator->enabled());
  EXPECT_FALSE(hud.column->ExpanderAnimator->enabled());
  EXPECT_TRUE(ChildrenShown());
  EXPECT_GT(Height(), 0);
}

TEST_F(StyleColumn, AStoredExpandedStateStartsExpandedAndCollapsingHidesTheButtonsAtTheEnd) {
  e.prefs().SetInt(CombatHudBuilder::StyleColumnPref, 0);
  Start();
  EXPECT_FALSE(hud.column->Collapsed());
  EXPECT_FLOAT_EQ(Arrow(), -1);
  EXPECT_TRUE(ChildrenShown());

  hud.column->Collapse();
  EXPECT_TRUE(hud.column->Collapsed());
  EXPECT_EQ(e.prefs().GetInt(CombatHudBuilder::StyleColumnPref, -1), 1);
  // A single sound in the list also shows that starting expanded played none.
  EXPECT_EQ(sounds, std::vector<std::string>{CombatHudBuilder::CollapseAudioEvent});
  EXPECT_EQ(hud.column->Animator->CurrentState(), CombatStyleHudView::CollapseState);
  EXPECT_EQ(hud.column->ExpanderAnimator->CurrentState(), CombatStyleHudView::ExpanderCollapseState);
  EXPECT_TRUE(ChildrenShown()) << "shown while the clip plays";
  e.RunFrames(10);
  EXPECT_FALSE(hud.column->Animator->enabled());
  for (engine::SceneObject* child : hud.column->object().children()) EXPECT_FALSE(child->activeSelf());
  EXPECT_FLOAT_EQ(Height(), 0);

  // Collapsing a collapsed column does nothing.
  hud.column->Collapse();
  EXPECT_EQ(sounds.size(), 1u);
  EXPECT_FALSE(hud.column->Animator->enabled());
}

}  // namespace
}  // namespace varnhold
