/*
 * Opens the appearance screen through the real menu and scene managers, edits the looks with its
 * controls and checks the player's record, the preview rebuilds, the sent packets and the open
 * screens. The preview works on the player's own character data and not on a copy, so an edit
 * shows in the record at once and leaving without confirming has to put the old values back.
 * Confirming runs through the common dialog. Tests that loop over cases share one fixture, so each
 * pass makes a player, opens the screen, and at the end closes it and resets the players.
 */
#include "hud/appearance/change_avatar_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/character_data_manager.h"
#include "core/definitions/item_definition_manager.h"
#include "core/scenes/scene_definition.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/render/camera.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/players/mount_body.h"
#include "entities/players/player_mount_controller.h"
#include "entities/players/player_world.h"
#include "entities/zones/map_collection.h"
#include "hud/appearance/change_avatar_window.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "support/creation_options.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {
namespace {

constexpr std::int32_t kLookingGlass = 900;
// Serves both as the server id of the strider item and as the mount id handed to Local for a
// rider.
constexpr std::int32_t kStrider = 130;
constexpr const char* kStriderPath = "Assets/Prefabs/Mounts/Strider.prefab";
constexpr const char* kScreenPath = "Assets/Scenes/ChangeAvatarWindow.scene";

// A mount body that dismounts as soon as it is asked.
class QuickMount : public engine::Component, public IPooledMount, public IMountBody {
 public:
  void SetMountId(std::int32_t) override {}
  void Mount(PlayerEntity&, IMountBody::Callback, bool) override { visible = true; }
  // Finishes within the call: it notes how it was asked, hides itself and reports back, so tests
  // need not wait for an animation. The callback may be empty.
  void Dismount(PlayerEntity&, IMountBody::Callback onDismounted, bool instant, bool) override {
    dismounts.push_back(instant);
    visible = false;
    if (onDismounted) onDismounted(this);
  }
  bool IsVisible() const override { return visible; }
  bool visible = false;
  // One entry per dismount holding its instant flag, so a single comparison checks both how often
  // and in which way it happened.
  std::vector<bool> dismounts;
};

// The local player (male, a looking glass in bag slot 4) beside the screen stack with the appearance
// screen, the common dialog, the creation data of both genders and a mount pool.
class AppearanceScreen : public PlayerWorld {
 protected:
  // Setup runs in order of dependence: definitions and prefab before the mount pool loads, scene
  // collection and scene builder before the scene manager initializes.
  AppearanceScreen() {
    engine::Engine& e = world.Engine();
    auto& creation = world.Common().AddComponent<CharacterCreationData>();
    creation.MaleCharacterData = vhtest::CreationGender(2);
    creation.FemaleCharacterData = vhtest::CreationGender(3);

    auto& items = world.Common().AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    auto glass = std::make_shared<ConsumableItem>();
    glass->ServerData().ServerId = kLookingGlass;
    glass->ItemData().Name = "Looking Glass";
    group.Objects.push_back(glass);
    auto strider = std::make_shared<EquipableItem>();
    strider->ServerData().ServerId = kStrider;
    strider->ItemData().Type = ItemTypes::MountItem;
    strider->TemplatePath = kStriderPath;
    group.Objects.push_back(strider);
    items.BuildTables(group);
    e.assets().RegisterPrefab(kStriderPath,
                              [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                                engine::SceneObject& o = scene.CreateObject("Mount", parent);
                                o.AddComponent<QuickMount>();
                                return o;
                              });
    mounts = &world.Common().AddComponent<MountPool>();
    auto& maps = world.Common().AddComponent<MapCollection>();
    maps.ActiveMap = std::make_shared<MapDefinition>();
    maps.ActiveMap->MapDataDefinition = std::make_shared<MapDataDefinition>();
    // The rider case mounts the player first, so the active map has to permit it.
    maps.ActiveMap->MapDataDefinition->AllowMounting = true;
    EXPECT_TRUE(world.Run(mounts->LoadPool()));

    PopupManagerScene popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    dialog = &CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent);
    popups.manager->PopupWindows = {dialog};

    auto& camera = e.CreateObject("Main Camera");
    camera.tag = engine::Camera::kMainCameraTag;
    camera.AddComponent<engine::Camera>();
    auto collection = std::make_shared<SceneCollectionDefinition>();
    SceneDefinition screen;
    screen.Scene.m_Name = ScreenKeys::ChangeAvatarWindow;
    screen.Scene.m_Path = kScreenPath;
    screen.LoadType = SceneLoadType::Requestable;
    screen._sceneLayer = ScreenKeys::MenuLayer;
    collection->Scenes.push_back(screen);
    e.assets().RegisterAsset(SceneCollectionDefinition::kAddress, [collection] { return collection; });
    // The builder runs each time the scene is loaded and stores the new parts in built, which is
    // how tests reach the screen's controls.
    e.assets().RegisterScene(kScreenPath, ScreenKeys::ChangeAvatarWindow,
                             [this](engine::Scene& s) { built = ChangeAvatarWindow::Build(s); });
    auto& scenes = world.Common().AddComponent<SceneManager>();
    world.Common().AddComponent<SettingsManager>();
    menus = &world.Common().AddComponent<MenuManager>();
    EXPECT_TRUE(world.Run(scenes.Initialize()));
  }

  // A ridingMountId of 0 gives a player on foot. The looks are set to known values that the
  // expected results of the step and restore tests start from.
  Player Local(std::int32_t ridingMountId = 0, std::uint8_t classType = 0) {
    Player p = MakeLocal([ridingMountId](PlayerEntity& player) {
      player.AddController(std::make_shared<PlayerMountController>(ridingMountId));
    });
    // Points to the entity's own data, so tests see through it what the screen changes on the
    // player.
    record = p.entity->CharacterData();
    record->ClassType = classType;
    record->HairIndex = 0x11;
    record->ClothesTopIndex = 0x01;
    record->ClothesBottomIndex = 0x12;
    record->SkinType = 1;
    record->BodyType = 1;
    return p;
  }

  // Opens the screen for the item and waits for its preview to take the player's record.
  ChangeAvatarView* Open(std::shared_ptr<IScreenData> data) {
    // The parts of an earlier opening went with its scene.
    built = ChangeAvatarWindow{};
    menus->ShowScreen(ScreenKeys::ChangeAvatarWindow, std::move(data));
    // view is null until the scene has been built, and the order of the conditions keeps the later
    // ones from reaching through null pointers.
    const bool ready = world.PumpUntil(
        [&] {
          return built.view && built.view->IsShown() && built.preview->PreviewLook()->GetCharacterDataModel();
        },
        60);
    // Returns null if the screen was not ready in time, so callers assert on the result before
    // they use built.
    return ready ? built.view : nullptr;
  }
  // Opens the screen with a stack of looking glasses in slot 4; count is the size of that stack.
  ChangeAvatarView* Open(std::int16_t count = 3) {
    auto data = std::make_shared<ChangeAvatarScreenData>();
    data->ChangeAvatarItem.ItemId = kLookingGlass;
    data->ChangeAvatarItem.SlotId = 4;
    data->ChangeAvatarItem.ItemCount = count;
    return Open(data);
  }
  // Filters everything sent so far by packet type and keeps the order, including packets from
  // before the screen was opened.
  template <class T>
  std::vector<std::shared_ptr<T>> Sent() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& packet : world.Sent()) {
      if (auto p = std::dynamic_pointer_cast<T>(packet)) found.push_back(p);
    }
    return found;
  }
  bool DialogShown() const { return dialog->object().activeSelf(); }
  // The total since the preview body was made, so tests take it before an action and compare the
  // difference.
  std::size_t PreviewRebuilds() const {
    return built.previewBody->GetComponent<PlayerSlots>()->Rebuilds().size();
  }

  MountPool* mounts = nullptr;
  MenuManager* menus = nullptr;
  PopupDialogView* dialog = nullptr;
  ChangeAvatarWindow built;
  std::shared_ptr<CharacterData> record;
};

TEST_F(AppearanceScreen, TheSlotSentIsOneOfTheItemWithTheEditedLooksAndEveryScreenCloses) {
  // The stack size must not matter: one item, a few and many all have to lead to a packet that
  // names a single one.
  for (std::int16_t count : {1, 2, 250}) {
    SCOPED_TRACE(count);
    Player player = Local();
    ChangeAvatarView* view = Open(count);
    ASSERT_NE(view, nullptr);
    // Compares pointers: the preview uses the player's record itself.
    EXPECT_EQ(built.preview->PreviewLook()->GetCharacterDataModel(), record);
    EXPECT_EQ(built.preview->SelectedEntry(), nullptr);
    // The steppers are counted from 0, so index 6 is the control for option code 7, the skin.
    built.steppers[6].next->OnPointerClick();  // skin 1 -> 2
    view->ApplyChanges();
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(dialog->_title->text, "Update Appearance");
    EXPECT_EQ(dialog->_message->text,
              "Apply avatar changes?\n\n Your <color=#00FF00FF>Looking Glass</color> will be consumed");
    EXPECT_EQ(dialog->_okButtonText->text, "Yes");
    EXPECT_EQ(dialog->_cancelButtonText->text, "No");
    const std::size_t before = world.Sent().size();
    dialog->Ok();
    // Ok must send exactly one packet; ASSERT also makes sure that back() below is that packet.
    ASSERT_EQ(world.Sent().size(), before + 1);
    auto sent = std::dynamic_pointer_cast<ClientUseChangeCharacterBagItemPacket>(world.Sent().back());
    ASSERT_NE(sent, nullptr);
    InventorySlot expected;
    expected.ItemId = kLookingGlass;
    expected.SlotId = 4;
    expected.ItemCount = 1;
    // Slot 4 with one looking glass is expected in each pass, so a stack of 250 still gives an
    // ItemCount of 1.
    EXPECT_EQ(*sent->InventorySlot.Get(), expected);
    EXPECT_EQ(sent->CharacterData->SkinType, 2);
    EXPECT_EQ(sent->CharacterData->HairIndex, 0x11);
    // The edited looks stay with the player, and no screen is left.
    EXPECT_EQ(record->SkinType, 2);
    EXPECT_FALSE(menus->IsScreenOpen());
    // Waits until the scene is really gone, so the next pass does not find the old window.
    EXPECT_TRUE(world.PumpUntil([&] { return ChangeAvatarWindow::Find(world.Engine()) == nullptr; }, 30));
    players->Reset();
  }
}

TEST_F(AppearanceScreen, OpeningDismountsARiderAndTellsTheServerButSendsNothingOnFoot) {
  struct Case {
    std::int32_t ridingMountId;
    std::vector<bool> forcedDismountsSent;
  };
  // The rider expects one toggle packet with ForceDismount set, the player on foot expects none.
  const Case cases[] = {{kStrider, {true}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ridingMountId);
    Player player = Local(c.ridingMountId);
    auto& riding = *player.entity->GetController<PlayerMountController>();
    // One condition serves both cases: with a mount id it waits until the mount has appeared, with
    // 0 it holds as long as there is none.
    ASSERT_TRUE(
        world.PumpUntil([&] { return (riding.CurrentMount() != nullptr) == (c.ridingMountId != 0); }, 30));
    // Null for the player on foot, since a dynamic_cast of a null pointer gives null; the check on
    // the body is skipped then.
    auto* body = dynamic_cast<QuickMount*>(riding.CurrentMount());
    // Packets sent before the opening, for instance while mounting, are left out of the
    // comparison.
    const std::size_t before = world.Sent().size();
    ASSERT_NE(Open(), nullptr);
    std::vector<bool> toggles;
    for (std::size_t i = before; i < world.Sent().size(); ++i) {
      if (auto t = std::dynamic_pointer_cast<ClientToggleMountPacket>(world.Sent()[i]))
        toggles.push_back(t->ForceDismount);
    }
    EXPECT_EQ(toggles, c.forcedDismountsSent);
    if (body) {
      EXPECT_EQ(body->dismounts, std::vector<bool>{false});  // not instantly
    }
    menus->CloseScreens();
    world.Pump(3);
    players->Reset();
  }
}

TEST_F(AppearanceScreen, TheGenderTogglesShowTheClassTheScreenOpenedWithAndSwitchItAsAtCreation) {
  for (std::uint8_t classType : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(classType));
    Player player = Local(0, classType);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(built.male->isOn(), classType == 0);
    EXPECT_EQ(built.female->isOn(), classType == 1);
    const std::size_t rebuilds = PreviewRebuilds();
    const std::uint8_t other = classType == 0 ? 1 : 0;
    // Calls the panel directly and not through a toggle. With class 0 the record and the preview
    // switch to 1, while the male toggle stays on until a toggle itself is set.
    built.panel->SetClassType(other);
    EXPECT_EQ(record->ClassType, other);
    // One change must cause one rebuild; ASSERT protects the back() calls that follow.
    ASSERT_EQ(PreviewRebuilds(), rebuilds + 1);
    EXPECT_TRUE(built.previewBody->GetComponent<PlayerSlots>()->Rebuilds().back().immediate);
    EXPECT_EQ(built.previewBody->GetComponent<PlayerSlots>()->Rebuilds().back().gender, other);
    // Only a tap moves the toggles.
    EXPECT_EQ(built.male->isOn(), classType == 0);
    (other == 0 ? built.male : built.female)->SetIsOn(true);
    EXPECT_EQ(built.male->isOn(), other == 0);
    EXPECT_EQ(built.female->isOn(), other == 1);
    menus->CloseScreens();
    world.Pump(3);
    players->Reset();
  }
}

TEST_F(AppearanceScreen, TheOptionButtonsStepThePreviewAndRebuildItAtOnce) {
  Player player = Local();
  ASSERT_NE(Open(), nullptr);
  struct Case {
    int code;
    bool up;
    // A pointer to member lets each row name the byte it expects to change, so one loop can check
    // all of them.
    std::uint8_t CharacterData::*field;
    std::uint8_t expected;
  };
  // Starting from hair 0x11, top 0x01, trousers 0x12, skin 1, body 1 (male: tops 4 x 2, trousers 3 x 3).
  const Case cases[] = {
      {1, true, &CharacterData::ClothesTopIndex, 0x11},
      {2, false, &CharacterData::ClothesTopIndex, 0x10},
      {3, false, &CharacterData::ClothesBottomIndex, 0x02},
      {4, true, &CharacterData::ClothesBottomIndex, 0x00},
      {5, true, &CharacterData::HairIndex, 0x01},
      {6, false, &CharacterData::HairIndex, 0x00},
      {7, false, &CharacterData::SkinType, 0},
      {8, true, &CharacterData::BodyType, 2},
      {42, true, &CharacterData::BodyType, 2},
  };
  // The rows build on each other. The top goes 0x01, 0x11, 0x10: code 1 steps the high digit, code
  // 2 the low one. Trousers go 0x12, 0x02, then 0x00, because stepping up from the last of three
  // wraps to 0. Hair 0x11 wraps the same way to 0x01, then goes to 0x00.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::size_t rebuilds = PreviewRebuilds();
    c.up ? built.panel->IncrementCustomisationType(c.code) : built.panel->DecrementCustomisationType(c.code);
    EXPECT_EQ(record.get()->*c.field, c.expected);
    // Also holds for code 42, which matches no option: body stays at the 2 set by the row before,
    // yet the preview is rebuilt once.
    ASSERT_EQ(PreviewRebuilds(), rebuilds + 1);
    EXPECT_TRUE(built.previewBody->GetComponent<PlayerSlots>()->Rebuilds().back().immediate);
  }
}

TEST_F(AppearanceScreen, LeavingWithoutYesPutsBackTheLooksTheScreenOpenedWith) {
  Player player = Local();
  // A copy by value, taken before the screen opens; the shared record is changed in place and
  // could not serve as the reference.
  const CharacterData atShow = *record;
  ASSERT_NE(Open(), nullptr);
  built.panel->SetClassType(1);
  built.panel->IncrementCustomisationType(7);
  built.panel->DecrementCustomisationType(1);
  built.view->ApplyChanges();
  dialog->Cancel();  // "No" keeps the screen with the edited preview
  EXPECT_TRUE(built.view->IsShown());
  EXPECT_EQ(record->ClassType, 1);
  // The close button is the way out that has to restore the looks, after a declined dialog has
  // left the edits standing.
  built.close->OnPointerClick();
  EXPECT_FALSE(menus->IsScreenOpen());
  // Each of the looks is compared, also those that were not edited, so a restore that disturbs
  // another one is noticed.
  for (auto field :
       {&CharacterData::ClassType, &CharacterData::HairIndex, &CharacterData::ClothesTopIndex,
        &CharacterData::ClothesBottomIndex, &CharacterData::SkinType, &CharacterData::BodyType}) {
    EXPECT_EQ(record.get()->*field, atShow.*field);
  }
  EXPECT_TRUE(Sent<ClientUseChangeCharacterBagItemPacket>().empty());
}

TEST_F(AppearanceScreen, WithoutTheItemNothingIsSent) {
  Player player = Local();
  // nullptr selects the overload that takes screen data, so the screen opens without knowing of
  // any item.
  ASSERT_NE(Open(nullptr), nullptr);
  built.view->ApplyChanges();
  // Even a confirmed dialog sends nothing without an item, and the screen stays open.
  dialog->Ok();
  EXPECT_TRUE(Sent<ClientUseChangeCharacterBagItemPacket>().empty());
  EXPECT_TRUE(menus->IsScreenOpen());
}

}  // namespace
}  // namespace varnhold
