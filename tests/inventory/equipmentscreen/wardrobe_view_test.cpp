/*
 * Drives the wardrobe window in a simulated world and checks which skins it lists, which can be
 * chosen, what the preview wears and which skin changes are sent. The fixture registers pieces and
 * skins as item definitions, Wear makes a local player with those pieces in bag and equipment, and
 * Open builds the window once and shows it again on later calls. The tests then work the cells,
 * filters and apply action, and read the result from the view, the preview's body mesh slots and
 * the sent packets. Wear comes before Open, and a test that changes the owned skins or the player
 * opens again before it checks.
 */
#include "inventory/equipmentscreen/wardrobe_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../entities/players/player_world.h"
#include "core/definitions/character_data_manager.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/appearance/player_slots.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_body_parts.h"
#include "hud/bag/bag_screen_data.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "shared/packets/client/bag_packets.h"
#include "support/creation_options.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr std::int32_t kRobeSword = 50, kRobeBow = 51, kRobeHelm = 52, kRobeMount = 53, kRobePet = 54;
// kNoSuchSkin never gets a definition, and kNotASkin is defined as a craft item with a sword
// skin's subcategory. The owned list thus holds one id that cannot be looked up and one item of
// the wrong type.
constexpr std::int32_t kEmberSkin = 60, kThornSkin = 61, kCrestSkin = 62, kFadedSkin = 63, kAshSkin = 64,
                       kNoSuchSkin = 65, kNotASkin = 66;
using Location = BodyPartLocation;

// Every id has its own path, so the path in a body mesh slot tells which item the preview shows:
// 60 gives "Assets/Robe/60.prefab".
std::string RobePath(std::int32_t id) { return "Assets/Robe/" + std::to_string(id) + ".prefab"; }

// A pooled companion that records nothing but its key.
class RobeCompanion : public engine::Component, public IPooledMount, public IPooledPet {
 public:
  // Both setters write the same field, so one component can stand behind the mount prefab and the
  // pet prefab alike.
  void SetMountId(std::int32_t id) override { key = id; }
  void SetPetId(std::int32_t id) override { key = id; }
  std::int32_t key = 0;
};

class WardrobeTest : public PlayerWorld {
 protected:
  WardrobeTest() {
    auto& creation = world.Common().AddComponent<CharacterCreationData>();
    creation.MaleCharacterData = vhtest::CreationGender(2);
    creation.FemaleCharacterData = vhtest::CreationGender(2);
    BundleGroupData_Items group;
    // Weapon type is set apart from item type because sword and bow are both MainHand; the weapon
    // type and subcategory are what tell them apart.
    auto piece = [&](std::int32_t id, ItemTypes type, ItemSubCategory sub, WeaponTypes weapon) {
      auto item = Define<EquipableItem>(group, id, "Piece " + std::to_string(id), type, sub);
      item->ItemData().WeaponType = weapon;
      item->TemplatePath = RobePath(id);
      item->HasBodyMeshSlot = true;
    };
    piece(kRobeSword, ItemTypes::MainHand, ItemSubCategory::Sword, WeaponTypes::Sword);
    piece(kRobeBow, ItemTypes::MainHand, ItemSubCategory::Bow, WeaponTypes::Bow);
    piece(kRobeHelm, ItemTypes::Head, ItemSubCategory::HelmetArmour, WeaponTypes::None);
    // Naming std::pair in the first element fixes the list's element type, which lets the second
    // be a plain brace pair.
    for (auto [id, type] : {std::pair{kRobeMount, ItemTypes::MountItem}, {kRobePet, ItemTypes::PetItem}}) {
      Define<EquipableItem>(group, id, "Companion", type, ItemSubCategory::Other)->TemplatePath = RobePath(id);
      // The factory is registered under the same path as the item's TemplatePath, so a companion
      // can be created from the definition alone.
      world.Engine().assets().RegisterPrefab(RobePath(id), [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& o = s.CreateObject("Companion", parent);
        o.AddComponent<RobeCompanion>();
        return o;
      });
    }
    // Name order differs from id order (Ash is 64, Ember is 60), so a list sorted by id would fail
    // the order check. Faded Pattern has the general Skins subcategory, the case that is expected
    // to be logged.
    const struct {
      std::int32_t id;
      const char* name;
      ItemSubCategory sub;
    } skins[] = {{kEmberSkin, "Ember Sword Skin", ItemSubCategory::SwordSkin},
                 {kThornSkin, "Thorn Bow Skin", ItemSubCategory::BowSkin},
                 {kCrestSkin, "Crest Helm Skin", ItemSubCategory::HeadSkin},
                 {kFadedSkin, "Faded Pattern", ItemSubCategory::Skins},
                 {kAshSkin, "Ash Sword Skin", ItemSubCategory::SwordSkin}};
    for (const auto& s : skins) {
      auto skin = Define<ConsumableItem>(group, s.id, s.name, ItemTypes::Consumable, s.sub);
      // The asset name differs from the display name on purpose of the checks: the log message is
      // expected to quote "Faded PatternAsset", while the list is ordered by the display name.
      skin->name = std::string(s.name) + "Asset";
      skin->TemplatePath = RobePath(s.id);
      skin->HasBodyMeshSlot = true;
    }
    Define<Item>(group, kNotASkin, "Not A Skin", ItemTypes::CraftItem, ItemSubCategory::SwordSkin);
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    WardrobeSources::Instance().Skins = [this] { return owned; };
    world.Pump();
  }
  // The hook captures this and lives in a shared instance that outlasts the fixture, so it is
  // cleared here, before the owned member is destroyed.
  ~WardrobeTest() override { WardrobeSources::Instance().Skins = nullptr; }

  // Adds the item to the group and returns the same shared pointer, so a caller can go on setting
  // fields such as TemplatePath until the tables are built from the group.
  template <class T>
  static std::shared_ptr<T> Define(BundleGroupData_Items& group, std::int32_t id, const std::string& name,
                                   ItemTypes type, ItemSubCategory sub) {
    auto item = std::make_shared<T>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = name;
    item->ItemData().Type = type;
    item->ItemData().ItemSubCategory = sub;
    item->ItemData().ItemStackSize = 1;
    group.Objects.push_back(item);
    return item;
  }
  // A skin of 0 leaves the Skin field untouched, which is how a bare piece is made.
  static std::shared_ptr<InventorySlot> Stack(std::int32_t itemId, std::int16_t slotId, std::int32_t skin = 0) {
    auto stack = std::make_shared<InventorySlot>();
    stack->ItemId = itemId;
    stack->ItemCount = 1;
    stack->SlotId = slotId;
    if (skin) stack->Skin = SkinSlot{skin};
    return stack;
  }
  // The local player wearing the given bag stacks.
  void Wear(std::vector<std::shared_ptr<InventorySlot>> bag) {
    // An equipment entry gets just the item id and slot id of its bag stack. The skin is set on
    // the bag stack alone, so both controllers are needed to know what a worn piece looks like.
    std::vector<std::shared_ptr<EquipmentInventorySlot>> worn;
    for (const auto& stack : bag) {
      auto entry = std::make_shared<EquipmentInventorySlot>();
      entry->ItemId = stack->ItemId;
      entry->SlotId = stack->SlotId;
      worn.push_back(entry);
    }
    local = MakeLocal([&](PlayerEntity& player) {
              player.AddController(std::make_shared<BagInventoryController>(bag));
              player.AddController(std::make_shared<EquipmentInventoryController>(worn));
            }).entity;
    world.Pump();
  }
  // The window is built on the first call and reused, so a WardrobeView reference taken earlier in
  // a test stays good after another Open. Null data opens the general wardrobe; WardrobeScreenData
  // with a ReferenceSlot opens it for one item.
  WardrobeView& Open(std::shared_ptr<IScreenData> data = nullptr) {
    if (!window.view) {
      window = WardrobeWindow::Build(world.Engine().activeScene());
      world.Pump();
    }
    window.view->Show(std::move(data));
    return *window.view;
  }
  // A null slot becomes -1, which keeps it apart from the no-skin entry, whose item id is 0.
  std::vector<std::int32_t> Ids(const std::vector<std::shared_ptr<IInventorySlot>>& slots) const {
    std::vector<std::int32_t> ids;
    for (const auto& s : slots) ids.push_back(s ? s->GetItemId() : -1);
    return ids;
  }
  InventorySlotView* Cell(std::int32_t itemId) const { return window.view->_inventorySlotsView->FindView(itemId); }
  // Returns -1 when no cell is selected and 0 when the no-skin entry is. The tests rely on the
  // difference: deselecting a skin gives -1, picking the no-skin entry gives 0.
  std::int32_t Selected() const {
    InventorySlotView* cell = window.view->_inventorySlotsView->selected();
    return cell && cell->ItemSlot ? cell->ItemSlot->GetItemId() : -1;
  }
  // Returns "?" when the preview has no override for the location, so that a missing entry is not
  // mistaken for an entry with an empty path.
  std::string Override(Location location) const {
    for (const auto& e : window.panel->PreviewPlayerSlots->OverrideBodyMeshSlots)
      if (e.Target == location) return e.TemplatePath;
    return "?";
  }
  // Has three kinds of result: -1 when the location has no entry, 0 when it has one with a null
  // skin, and otherwise the skin's id.
  std::int32_t SkinAt(Location location) const {
    const auto& chosen = window.view->skinItemLocations();
    auto it = chosen.find(location);
    if (it == chosen.end()) return -1;
    return it->second ? it->second->ServerData().ServerId : 0;
  }
  // Goes through everything the world has sent so far, so pairs add up over a test. That is why
  // later checks look at back() and at the total size.
  std::vector<std::pair<std::int32_t, std::int32_t>> SentSkins() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> sent;
    for (const auto& message : world.Sent())
      if (auto apply = std::dynamic_pointer_cast<ClientUpdateItemSkinPacket>(message))
        for (const auto& s : apply->SkinnedSlots) sent.emplace_back(s->InventorySlot.Get()->ItemId, s->SkinItemId);
    return sent;
  }
  // Calls the handler directly with the data a button would carry; the slot is null when no cell
  // is selected.
  void Apply() {
    auto data = std::make_shared<InventoryActionButtonData>();
    InventorySlotView* cell = window.view->SelectedInventorySlotView.get();
    data->InventorySlot = cell ? cell->ItemSlot : nullptr;
    window.view->OnApplyAction(data);
  }

  std::vector<SkinSlot> owned{{kEmberSkin}, {kThornSkin}, {kCrestSkin}, {kFadedSkin}, {kAshSkin}, {kNoSuchSkin}, {kNotASkin}};
  PopupManagerScene popups;
  WardrobeWindow window;
  std::shared_ptr<PlayerEntity> local;
};

TEST_F(WardrobeTest, TheSkinListIsFilteredOrderedAndAnUnknownSubCategoryLogged) {
  Wear({Stack(kRobeSword, 1)});
  WardrobeView& view = Open();
  // Every owned entry with a definition stays, by name: the unknown id with the stub's, the item that is no
  // skin too (it fits no type of its own).
  EXPECT_EQ(Ids(view.skinSlots()), (std::vector<std::int32_t>{kNoSuchSkin, kAshSkin, kCrestSkin, kEmberSkin,
                                                              kFadedSkin, kNotASkin, kThornSkin}));
  // The whole message is compared and counted, so a warning repeated for the same skin would fail
  // as surely as a missing one.
  int logged = 0;
  for (const auto& entry : world.Engine().log().Entries())
    logged += entry.message == "Couldn't find skins ItemType for 'Faded PatternAsset' from Subcategory: Skins";
  EXPECT_EQ(logged, 1);
  // The no-skin entry, 0, leads every filtered list, even for Cape, which no skin fits.
  // ItemTypes::None and an empty filter both mean no filtering. kNotASkin is expected under
  // MainHand, in line with its SwordSkin subcategory, while kFadedSkin appears in the unfiltered
  // lists alone.
  struct Case {
    std::vector<ItemTypes> filter;
    std::vector<std::int32_t> active;
  } cases[] = {
      {{ItemTypes::Head}, {0, kCrestSkin}},
      {{ItemTypes::MainHand}, {0, kAshSkin, kEmberSkin, kNotASkin, kThornSkin}},
      {{ItemTypes::None},
       {0, kNoSuchSkin, kAshSkin, kCrestSkin, kEmberSkin, kFadedSkin, kNotASkin, kThornSkin}},
      {{}, {0, kNoSuchSkin, kAshSkin, kCrestSkin, kEmberSkin, kFadedSkin, kNotASkin, kThornSkin}},
      {{ItemTypes::Cape}, {0}},
  };
  // Opened without data, the view starts on the head filter, so a test about weapons has to switch
  // the filter first.
  EXPECT_EQ(view.filteredTypes(), std::vector<ItemTypes>{ItemTypes::Head});
  for (const Case& c : cases) {
    view.OnFilterItems(c.filter);
    EXPECT_EQ(Ids(view.activeItems()), c.active);
  }
  // Only the types that some skin fits have their filter shown.
  std::vector<std::vector<ItemTypes>> shown;
  for (FilterView* filter : view._filterListView->object().GetComponentsInChildren<FilterView>(true))
    if (filter->object().activeSelf()) shown.push_back(filter->ItemTypes);
  EXPECT_EQ(shown, (std::vector<std::vector<ItemTypes>>{{ItemTypes::Head}, {ItemTypes::MainHand}}));

  // With nothing owned even the no-skin entry is gone, unlike under a filter that merely matches
  // no skin.
  owned.clear();
  Open();
  EXPECT_TRUE(view.activeItems().empty());
  EXPECT_EQ(Cell(0), nullptr);
}

TEST_F(WardrobeTest, InteractivityFollowsTheWornPiecesOrTheReferenceItemOnEveryPage) {
  // The last case wears both a sword and a bow but refers to the bow, so the sword skins must be
  // inert although a sword is worn.
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<InventorySlot>> worn;
    std::shared_ptr<InventorySlot> reference;
    std::vector<ItemTypes> filter;
    std::vector<std::pair<std::int32_t, bool>> interactive;
  } cases[] = {
      {"a sword worn", {Stack(kRobeSword, 1)}, nullptr, {ItemTypes::MainHand},
       {{kAshSkin, true}, {kEmberSkin, true}, {kThornSkin, false}}},
      {"a bow worn", {Stack(kRobeBow, 1)}, nullptr, {ItemTypes::MainHand},
       {{kAshSkin, false}, {kEmberSkin, false}, {kThornSkin, true}}},
      {"nothing on the head", {Stack(kRobeSword, 1)}, nullptr, {ItemTypes::Head}, {{kCrestSkin, false}}},
      {"a helm worn", {Stack(kRobeHelm, 1)}, nullptr, {ItemTypes::Head}, {{kCrestSkin, true}}},
      {"for the bow alone", {Stack(kRobeSword, 1), Stack(kRobeBow, 2)}, Stack(kRobeBow, 2), {ItemTypes::MainHand},
       {{kAshSkin, false}, {kEmberSkin, false}, {kThornSkin, true}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wear(c.worn);
    std::shared_ptr<WardrobeScreenData> data;
    if (c.reference) {
      data = std::make_shared<WardrobeScreenData>();
      // The case's reference only names the item; the slot handed to the view is looked up in the
      // bag of the player just made by Wear.
      data->ReferenceSlot = local->GetController<BagInventoryController>()->GetItem(c.reference->ItemId, c.reference->SlotId, false);
      data->FilterItemTypes = std::make_shared<const std::vector<ItemTypes>>(c.filter);
    }
    WardrobeView& view = Open(data);
    EXPECT_EQ(view._filterListView->object().activeSelf(), c.reference == nullptr);
    // When opened for one item the view takes its types from the data and hides the filter list,
    // so the filter is set by hand only in the general wardrobe.
    if (!c.reference) view.OnFilterItems(c.filter);
    for (auto [id, interactive] : c.interactive) {
      ASSERT_NE(Cell(id), nullptr) << id;
      EXPECT_EQ(Cell(id)->selectable(), interactive) << id;
    }
  }

  // Past one page, the second page's skins get their interactivity too.
  Wear({Stack(kRobeBow, 1)});
  owned.clear();
  for (int i = 0; i < 60; ++i) owned.push_back({kEmberSkin});
  owned.push_back({kThornSkin});
  WardrobeView& view = Open();
  view.OnFilterItems({ItemTypes::MainHand});
  // Sixty Ember copies, one Thorn and the no-skin entry make 62.
  ASSERT_EQ(view.activeItems().size(), 62u);
  EXPECT_TRUE(view._pageView->object().activeSelf());
  EXPECT_FALSE(Cell(kEmberSkin)->selectable());
  // Thorn sorts after all the Ember copies, so its cell can be found only once the page is turned.
  // Some Ember copies reach this page too, which lets both outcomes be checked on it.
  view._pageView->PageUp();
  ASSERT_NE(Cell(kThornSkin), nullptr);
  EXPECT_TRUE(Cell(kThornSkin)->selectable());
  EXPECT_FALSE(Cell(kEmberSkin)->selectable());
}

// A bow counts as a right-hand item but is shown in the left hand. Asking for the right hand
// yields the bow and moves the location to LeftHand; asking for the left yields nothing and moves
// it to RightHand.
TEST_F(WardrobeTest, TheBowRulesMoveBetweenTheHands) {
  Wear({Stack(kRobeBow, 1, kThornSkin)});
  WardrobeView& view = Open();
  std::shared_ptr<Item> skin;
  EXPECT_TRUE(view.GetSkinItemAtLocationModifiedForBow(Location::RightHand, skin));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->ServerData().ServerId, kThornSkin);
  // The out parameter still holds Thorn from the call above, so the null check below proves that a
  // failed lookup clears it.
  EXPECT_FALSE(view.GetSkinItemAtLocationModifiedForBow(Location::LeftHand, skin));
  EXPECT_EQ(skin, nullptr);
  std::shared_ptr<IInventorySlot> slot;
  // Starts as Head, which neither query should return, so a location left unwritten would show.
  Location moved = Location::Head;
  EXPECT_TRUE(view.GetEquippedSlotAtLocationModifiedForBow(Location::RightHand, slot, moved));
  EXPECT_EQ(Ids({slot}), std::vector<std::int32_t>{kRobeBow});
  EXPECT_EQ(moved, Location::LeftHand);
  EXPECT_FALSE(view.GetEquippedSlotAtLocationModifiedForBow(Location::LeftHand, slot, moved));
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(moved, Location::RightHand);

  // A sword stays in the right hand and the left holds nothing.
  Wear({Stack(kRobeSword, 1, kEmberSkin)});
  Open();
  EXPECT_TRUE(view.GetSkinItemAtLocationModifiedForBow(Location::RightHand, skin));
  EXPECT_EQ(skin->ServerData().ServerId, kEmberSkin);
  EXPECT_FALSE(view.GetSkinItemAtLocationModifiedForBow(Location::LeftHand, skin));
  EXPECT_TRUE(view.GetEquippedSlotAtLocationModifiedForBow(Location::RightHand, slot, moved));
  EXPECT_EQ(moved, Location::RightHand);
  EXPECT_FALSE(view.GetEquippedSlotAtLocationModifiedForBow(Location::LeftHand, slot, moved));
  EXPECT_EQ(moved, Location::LeftHand);
}

TEST_F(WardrobeTest, TheWornSkinIsPreselectedAndTheNoSkinEntryShowsThePieceBare) {
  // The bow's skin is preselected under the weapon filter; the no-skin entry shows the bow bare in the
  // left hand.
  Wear({Stack(kRobeBow, 1, kThornSkin), Stack(kRobeHelm, 2)});
  WardrobeView& view = Open();
  EXPECT_EQ(Override(Location::LeftHand), RobePath(kThornSkin));
  EXPECT_EQ(Override(Location::HeadAccessory), RobePath(kRobeHelm));
  // The head filter is active and the helm has no skin, so the no-skin entry is the one
  // preselected.
  EXPECT_EQ(Selected(), 0);
  view.OnFilterItems({ItemTypes::MainHand});
  EXPECT_EQ(Selected(), kThornSkin);
  EXPECT_TRUE(window.apply->interactable);
  // The argument is not the new state. The call acts like a click: it selects this unselected
  // cell, and on a cell already selected, as with Ember further down, it deselects.
  Cell(0)->SetSelected(false);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Override(Location::LeftHand), RobePath(kRobeBow));
  EXPECT_EQ(SkinAt(Location::LeftHand), 0);

  // A skin on a location where nothing is worn is not interactive, so nothing is preselected there.
  Wear({Stack(kRobeSword, 1)});
  Open();
  view.OnFilterItems({ItemTypes::MainHand});
  EXPECT_EQ(Selected(), 0);
  Cell(kEmberSkin)->SetSelected(false);
  EXPECT_EQ(Override(Location::RightHand), RobePath(kEmberSkin));
  EXPECT_EQ(SkinAt(Location::RightHand), kEmberSkin);
  // Deselecting shows the worn sword without any skin.
  Cell(kEmberSkin)->SetSelected(false);
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(Override(Location::RightHand), RobePath(kRobeSword));
  EXPECT_EQ(SkinAt(Location::RightHand), 0);
}

TEST_F(WardrobeTest, TheApplyListSendsWhatChangedAndWhatStaysSkinned) {
  // The skinned helm is left as it is and sent again beside the newly skinned sword, in body order.
  Wear({Stack(kRobeSword, 1), Stack(kRobeHelm, 2, kCrestSkin)});
  WardrobeView& view = Open();
  view.OnFilterItems({ItemTypes::MainHand});
  // Only the sword's skin is touched under this filter; the helm's skin was taken up when the view
  // opened and must survive the switch.
  Cell(kEmberSkin)->SetSelected(false);
  Apply();
  EXPECT_EQ(SentSkins(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kRobeHelm, kCrestSkin}, {kRobeSword, kEmberSkin}}));

  // Deselecting the helm's skin removes it (0); the bare sword is skipped.
  Wear({Stack(kRobeSword, 1), Stack(kRobeHelm, 2, kCrestSkin)});
  Open();
  // The head filter is the starting one, so the helm's skin is already selected and the next call
  // on its cell deselects it.
  ASSERT_EQ(Selected(), kCrestSkin);
  Cell(kCrestSkin)->SetSelected(false);
  Apply();
  EXPECT_EQ(SentSkins().back(), (std::pair<std::int32_t, std::int32_t>{kRobeHelm, 0}));
  // Two pairs from the first apply and one from the second make three; the count must still be
  // three after the empty apply below.
  EXPECT_EQ(SentSkins().size(), 3u);

  // Nothing to send: no request.
  Wear({Stack(kRobeSword, 1)});
  Open();
  Apply();
  EXPECT_EQ(SentSkins().size(), 3u);

  // For one item: exactly one entry, 0 for the no-skin entry.
  Wear({Stack(kRobeSword, 1, kAshSkin)});
  // Opened for one item, the view sends an entry even when the choice is no skin, so the sword
  // goes out with 0 and the total rises from three to four.
  auto data = std::make_shared<WardrobeScreenData>();
  data->ReferenceSlot = local->GetController<BagInventoryController>()->GetItem(kRobeSword, 1, false);
  data->FilterItemTypes = std::make_shared<const std::vector<ItemTypes>>(std::vector<ItemTypes>{ItemTypes::MainHand});
  Open(data);
  EXPECT_EQ(Selected(), kAshSkin);
  Cell(0)->SetSelected(false);
  Apply();
  EXPECT_EQ(SentSkins().back(), (std::pair<std::int32_t, std::int32_t>{kRobeSword, 0}));
  EXPECT_EQ(SentSkins().size(), 4u);
}

TEST_F(WardrobeTest, ThePreviewDressesTheCopyWithSkinsMountAndPetAndReturnsThem) {
  // Both pools exist and have had a frame before the panel asks for companions.
  auto& mounts = world.Common().AddComponent<MountPool>();
  auto& pets = world.Common().AddComponent<PetPool>();
  world.Pump();
  Wear({Stack(kRobeSword, 1, kEmberSkin), Stack(kRobeHelm, 2), Stack(kRobeMount, 3), Stack(kRobePet, 4)});
  Open();
  WardrobeActionPanelView& panel = *window.panel;
  panel.SetSkin(*local, true, true);
  RoutineUtils::StartThrowingRoutine(panel, panel.SetPlayer());
  // SetPlayer runs as a routine over several frames, so the test pumps until both companions are
  // there, for at most 200 rounds.
  ASSERT_TRUE(world.PumpUntil([&] { return panel.spawnedMount() && panel.spawnedPet(); }, 200));
  EXPECT_EQ(Override(Location::RightHand), RobePath(kEmberSkin));
  EXPECT_EQ(Override(Location::HeadAccessory), RobePath(kRobeHelm));
  EXPECT_EQ(panel.spawnedMount()->object().parent(), panel.MountSpawnParent.get());
  EXPECT_EQ(panel.spawnedPet()->object().parent(), panel.PetSpawnParent.get());
  EXPECT_EQ(dynamic_cast<RobeCompanion*>(panel.spawnedMount())->key, kRobeMount);
  // The pointer is kept because spawnedMount() is null once the panel is disabled. The object
  // itself lives on: it is handed back and ends up under the pool's object.
  engine::Component* mount = panel.spawnedMount();
  panel.object().SetActive(false);
  EXPECT_EQ(panel.spawnedMount(), nullptr);
  EXPECT_EQ(panel.spawnedPet(), nullptr);
  EXPECT_EQ(mount->object().parent(), &mounts.object());
  (void)pets;

  // Without equipment the copy shows the looks alone.
  panel.object().SetActive(true);
  panel.SetSkin(*local, false, false);
  RoutineUtils::StartThrowingRoutine(panel, panel.SetPlayer());
  // Waits for an override that is present with an empty path; a missing one would read "?" and
  // never satisfy this.
  ASSERT_TRUE(world.PumpUntil([&] { return Override(Location::RightHand).empty(); }, 50));
  world.Pump();
  EXPECT_EQ(panel.spawnedMount(), nullptr);
}

}  // namespace
}  // namespace varnhold
