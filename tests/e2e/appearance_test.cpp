// The appearance change end to end: the real client's appearance screen edits the spawned player's looks
// and uses the mirror from the bag against the sandbox; the next sign-in spawns with the new looks and
// without the mirror.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/definitions/character_data_manager.h"
#include "hud/appearance/change_avatar_window.h"
#include "support/creation_options.h"
#include "support/finger_tap.h"
#include "support/game_harness.h"
#include "support/spawned_local_player.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

using vhtest::GameClient;
using vhtest::SandboxServers;

constexpr const char* kAppearanceDevice = "device-appearance-e2e";
constexpr std::int32_t kMirror = 201;

// A client on the sandbox with the common dialog, the creation data the options step through and the
// appearance screen's scene.
class AppearanceLaunch {
 public:
  explicit AppearanceLaunch(SandboxServers& servers) : client(servers, Options()), local(client) {
    engine::Engine& e = client.Engine();
    scene = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    dialog = &CommonPopupBuilders::BuildPopupDialogView(*scene.popupParent);
    scene.manager->PopupWindows = {engine::Ref<PopupWindow>(dialog)};
    if (auto* creation = CharacterCreationData::Instance()) {
      creation->MaleCharacterData = vhtest::CreationGender(2);
      creation->FemaleCharacterData = vhtest::CreationGender(3);
    }
    e.scenes().Register(ScreenKeys::ChangeAvatarWindow,
                        [this](engine::Scene& s) { screen = ChangeAvatarWindow::Build(s); });
  }
  static GameClient::Options Options() {
    GameClient::Options options;
    options.DeviceId = kAppearanceDevice;
    return options;
  }
  std::shared_ptr<InventorySlot> Mirror() const { return local.BagItem(kMirror); }
  // The screen opened for the mirror, its preview bound to the player's record.
  bool OpenFor(const InventorySlot& item) {
    client.Engine().scenes().Load(ScreenKeys::ChangeAvatarWindow, engine::LoadSceneMode::Additive);
    if (!client.RunUntil([&] { return screen.view != nullptr; })) return false;
    auto data = std::make_shared<ChangeAvatarScreenData>();
    data->ChangeAvatarItem = item;
    screen.view->Show(data);
    return client.RunUntil([&] { return screen.preview->PreviewLook()->GetCharacterDataModel() != nullptr; });
  }

  GameClient client;
  vhtest::SpawnedLocalPlayer local;
  PopupManagerScene scene;
  PopupDialogView* dialog = nullptr;
  ChangeAvatarWindow screen;
};

bool SameLooks(const CharacterData& a, const CharacterData& b) {
  return a.ClassType == b.ClassType && a.HairIndex == b.HairIndex && a.ClothesTopIndex == b.ClothesTopIndex &&
         a.ClothesBottomIndex == b.ClothesBottomIndex && a.SkinType == b.SkinType && a.BodyType == b.BodyType;
}

TEST(AppearanceEndToEndTest, AChangedLookIsStoredAndComesBackInTheNextSpawnWithTheMirrorUsed) {
  if (!std::getenv("VH_SOURCE_DIR")) GTEST_SKIP() << "the sample pack's items are needed (VH_SOURCE_DIR)";
  SandboxServers servers;
  servers.Accounts().AddAccountWithCharacter(AuthType::Device, kAppearanceDevice, "Aldric");
  CharacterData edited;
  {
    AppearanceLaunch run(servers);
    ASSERT_TRUE(run.local.PlayOn());
    const auto mirror = run.Mirror();
    ASSERT_TRUE(mirror);
    const CharacterData before = *run.local.spawn->CharacterData;
    const std::shared_ptr<CharacterData> shown = run.local.players->LocalPlayerEntity()->CharacterData();
    ASSERT_TRUE(run.OpenFor(*mirror));
    // A female body, another skin, body type and hair colour.
    engine::Engine& e = run.client.Engine();
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *run.screen.female));
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *run.screen.steppers[6].next));
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *run.screen.steppers[7].next));
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *run.screen.steppers[5].previous));
    edited = *run.screen.preview->PreviewLook()->GetCharacterDataModel();
    ASSERT_FALSE(SameLooks(edited, before));
    EXPECT_EQ(edited.ClassType, 1);
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *run.screen.apply));
    ASSERT_TRUE(run.dialog->object().activeSelf());
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *run.dialog->_okButton));
    // The server applies the looks and sends the player's entity its new record.
    PlayerEntity* player = run.local.players->LocalPlayerEntity();
    ASSERT_TRUE(run.client.RunUntil([&] { return player->CharacterData() != shown; }));
    EXPECT_TRUE(SameLooks(*player->CharacterData(), edited));
    EXPECT_EQ(player->CharacterData()->PlayerGuid, before.PlayerGuid);
  }

  AppearanceLaunch next(servers);
  ASSERT_TRUE(next.local.PlayOn());
  EXPECT_TRUE(SameLooks(*next.local.spawn->CharacterData, edited));
  EXPECT_FALSE(next.Mirror());
}

}  // namespace
}  // namespace varnhold
