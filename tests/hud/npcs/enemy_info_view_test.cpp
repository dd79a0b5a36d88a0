/*
 * Opens the enemy info popup for hand-built enemies and checks its rows, tier stars, loot grid,
 * stats panel and closing. The fixture builds the popup scene around the real view, while two
 * fakes take the place of the grid and the panel and record the ids they are handed. Data runs
 * from the enemy through the popup service into the view, and its loot id goes through the item
 * definition manager's stub to the grid. A tapped cell travels back through the view to the panel.
 * The stub decides whether a loot id resolves to a pack, so a test that swaps it does so before
 * opening the popup.
 */
#include "hud/npcs/enemy_info_view.h"

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "hud/hud_fixture.h"
#include "hud/nameplates/nameplate_parts.h"
#include "hud/npcs/npc_popup_builders.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// The loot grid as the popup drives it: which pack it shows, and a cell the test taps.
class FakeLootGrid : public IEnemyLootGrid {
 public:
  // Keeps the pack's server id so a test can tell which pack arrived; 0 means cleared or not
  // filled yet, as the field starts at 0.
  void UpdateLoot(const PackItem& pack) override { shown = pack.ServerData().ServerId; }
  void Clear() override { shown = 0; }
  void ClearSelection() override { ++selectionsCleared; }
  // Raises the selection event directly, so the view's listener runs at once without mouse input
  // or a frame.
  void TapCell(const IInventorySlot* slot) { OnItemSelected.Invoke(slot); }
  std::int32_t shown = 0;
  int selectionsCleared = 0;
};

class FakeStatsPanel : public IItemStatsPanel {
 public:
  void Fill(const IInventorySlot& slot) override { filled = slot.GetItemId(); }
  std::int32_t filled = 0;
};

class EnemyInfo : public HudTest {
 protected:
  EnemyInfo() {
    popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    view = &NpcPopupBuilders::BuildEnemyInfoView(*popups.popupParent);
    engine::SceneObject& grid = UiBuilder::Rect(view->object(), "Loot", {0, -200}, {700, 200});
    loot = &grid.AddComponent<FakeLootGrid>();
    view->InventorySlotsView = loot;
    engine::SceneObject& panelObject =
        UiBuilder::Panel(*popups.popupParent, "ItemStats", {700, 0}, {400, 600});
    // The panel starts hidden, so finding it active after a cell tap proves that the tap opened
    // it.
    panelObject.SetActive(false);
    panel = &panelObject.AddComponent<FakeStatsPanel>();
    popups.manager->ItemStatsPopup = panel;
    // The panel is a sibling of the view, not its child, so the view is handed the rectangle that
    // counts as inside when a tap lands there.
    view->ItemStatsPopupTransform = &engine::RectOf(panelObject);
    popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(view));
    NpcPopupBuilders::AddServices(e.activeScene());
    items = &scenes->object().AddComponent<ItemDefinitionManager>();
    // With this stub a loot id resolves to a pack that still carries the requested id, such as
    // 2401.
    items->StubItem = std::make_shared<PackItem>();
    Spawn();
    // The observer belongs to the local player, so the subscription follows Spawn.
    players->localPlayer->EventInstanceObserver()->Subscribe(
        EventType::EnemyInspected,
        EventAction<IEventData>([this](const std::shared_ptr<IEventData>&) { ++inspected; }));
    e.Frame();
  }
  // HasLootPack keeps its default here, and the tests that expect a visible grid rely on that
  // default being true.
  std::shared_ptr<EnemyNpc> Enemy(std::int32_t tier, ElementType element, ElementType extra,
                                  WeaponClass weapon) {
    auto enemy = std::make_shared<EnemyNpc>();
    enemy->NpcData().Name = "Marsh Wolf";
    enemy->NpcData().Type = NpcTypes::Enemy;
    enemy->EnemyNpcData.CombatLevel = 7;
    enemy->EnemyNpcData.Tier = tier;
    enemy->EnemyNpcData.ElementType = element;
    enemy->EnemyNpcData.ExtraElementType = extra;
    enemy->EnemyNpcData.NpcWeaponClass = weapon;
    enemy->EnemyNpcData.LootPackItem = std::make_shared<ItemLootDefinition>(2401);
    return enemy;
  }
  void Open(const EnemyNpc& enemy) { IEnemyInfoPopup::Instance()->ShowEnemyInfo(enemy); }
  // Presses at the centre of the object's rectangle; the frame afterwards lets the UI handle the
  // press before the test looks at the result.
  void TapAt(engine::SceneObject& o) {
    e.input().InjectMouseDown(engine::UiSystem::CenterOnScreen(engine::RectOf(o)));
    e.Frame();
  }
  // The rows come back as one newline-separated string, so a single comparison also catches a
  // missing, extra or misplaced row.
  std::string Rows() const {
    return view->InfoListView->object().GetComponent<NameValueLabelList>()->Text->text;
  }
  // Star flags count only while their parent is active: a hidden tier view gives 0 even if stars
  // inside it are still flagged active.
  int StarsShown() const {
    int n = 0;
    for (engine::Image* star : view->TierView->Stars) n += star->object().activeSelf() ? 1 : 0;
    return view->TierView->object().activeSelf() ? n : 0;
  }

  PopupManagerScene popups;
  EnemyInfoView* view = nullptr;
  FakeLootGrid* loot = nullptr;
  FakeStatsPanel* panel = nullptr;
  ItemDefinitionManager* items = nullptr;
  int inspected = 0;
};

// Tier 0 drops the Tier row and the stars; higher tiers show a bare "Tier" label, with the number
// carried by the stars. An extra element of None gives "Element Type: Fire", while Cold gives the
// plural "Element Types: Fire, Cold".
TEST_F(EnemyInfo, RowsShowLevelTierElementsAndWeaponClass) {
  using enum ElementType;
  const struct {
    std::int32_t tier;
    ElementType element, extra;
    WeaponClass weapon;
    const char* rows;
    int stars;
  } cases[] = {
      {0, Fire, None, WeaponClass::Melee, "Combat Level: 7\nElement Type: Fire\nWeapon Class: Melee", 0},
      {3, Fire, Cold, WeaponClass::Ranged,
       "Combat Level: 7\nTier\nElement Types: Fire, Cold\nWeapon Class: Ranged", 3},
      {1, Eldrith, None, WeaponClass::Magic,
       "Combat Level: 7\nTier\nElement Type: Eldrith\nWeapon Class: Magic", 1},
      {5, Physical, Arcane, WeaponClass::Melee,
       "Combat Level: 7\nTier\nElement Types: Physical, Arcane\nWeapon Class: Melee", 5},
  };
  for (const auto& c : cases) {
    auto enemy = Enemy(c.tier, c.element, c.extra, c.weapon);
    Open(*enemy);
    EXPECT_EQ(view->EnemyName->text, "Marsh Wolf");
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(StarsShown(), c.stars) << c.tier;
    view->CheckAndClose(true);
  }
  EXPECT_EQ(inspected, 4);
}

TEST_F(EnemyInfo, LootCellOpensThePanelAndTapsInsideEitherKeepTheOtherOpen) {
  auto enemy = Enemy(2, ElementType::Poison, ElementType::None, WeaponClass::Melee);
  Open(*enemy);
  EXPECT_EQ(inspected, 1);
  EXPECT_EQ(loot->shown, 2401);
  EXPECT_TRUE(loot->object().activeSelf());
  EXPECT_EQ(loot->selectionsCleared, 1);
  ASSERT_EQ(panel->IgnoreCloseTransforms.size(), 1u);

  InventorySlot wolfPelt;
  wolfPelt.ItemId = 31;
  loot->TapCell(&wolfPelt);
  EXPECT_EQ(panel->filled, 31);
  EXPECT_TRUE(panel->object().activeSelf());
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.8f);

  TapAt(panel->object());  // inside the panel: the popup stays
  EXPECT_TRUE(view->object().activeSelf());
  TapAt(view->EnemyName->object());  // inside the popup: both stay
  EXPECT_TRUE(view->object().activeSelf());
  EXPECT_TRUE(panel->object().activeSelf());

  e.input().InjectMouseDown({5, 5});  // outside both: the popup closes and takes the panel along
  e.Frame();
  EXPECT_FALSE(view->object().activeSelf());
  EXPECT_FALSE(panel->object().activeSelf());
  // Closing has to detach the view from the grid; a listener left behind would make two after the
  // next opening, and one tap would fill the panel twice.
  EXPECT_EQ(loot->OnItemSelected.ListenerCount(), 0u);

  // A second opening lists the popup once among the panel's exceptions and raises one more event.
  Open(*enemy);
  EXPECT_EQ(panel->IgnoreCloseTransforms.size(), 1u);
  EXPECT_EQ(loot->OnItemSelected.ListenerCount(), 1u);
  EXPECT_EQ(inspected, 2);
}

TEST_F(EnemyInfo, WithoutLootPackTheGridHidesAndAnOutsideTapCloses) {
  auto enemy = Enemy(0, ElementType::Fire, ElementType::None, WeaponClass::Melee);
  // The loot definition with id 2401 is still set, so this shows that the flag alone hides the
  // grid.
  enemy->EnemyNpcData.HasLootPack = false;
  Open(*enemy);
  EXPECT_FALSE(loot->object().activeSelf());
  e.input().InjectMouseDown({5, 5});
  e.Frame();
  EXPECT_FALSE(view->object().activeSelf());
}

TEST_F(EnemyInfo, ALootPackThatIsNoPackClearsTheGridInsteadOfShowingThePreviousEnemysLoot) {
  auto wolf = Enemy(1, ElementType::Fire, ElementType::None, WeaponClass::Melee);
  Open(*wolf);
  // Without this check the final 0 would prove nothing, because the fake also reads 0 when no pack
  // was ever shown.
  ASSERT_EQ(loot->shown, 2401);
  view->CheckAndClose(true);

  items->StubItem = std::make_shared<Item>();  // every id now resolves to a plain item
  auto bear = Enemy(1, ElementType::Cold, ElementType::None, WeaponClass::Melee);
  bear->EnemyNpcData.LootPackItem = std::make_shared<ItemLootDefinition>(77);
  Open(*bear);
  EXPECT_EQ(loot->shown, 0);
  EXPECT_FALSE(loot->object().activeSelf());
  EXPECT_TRUE(view->object().activeSelf());
  EXPECT_TRUE(e.log().Contains("names loot pack 77"));
  // A loot id that is no pack costs just the grid: the popup still opens and raises its event,
  // once for the wolf and once for the bear.
  EXPECT_EQ(inspected, 2);
}

}  // namespace
}  // namespace varnhold
