/*
 * Builds the NPC popups under the common popup parent, lists them with the popup manager and adds
 * the objects that serve them. One of those objects registers itself as the engine's
 * INpcDialogPopup, and passes each dialog page on to the talk popup that it finds through the
 * popup manager. The close-up cameras are added separately, under the world object.
 */
#include "client/npc_popups.h"

#include <memory>

#include "client/npc_trade_dialogs.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "hud/local/local_player_views.h"
#include "hud/npcs/enemy_info_view.h"
#include "hud/npcs/npc_dialog_view.h"
#include "hud/npcs/npc_popup_builders.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "inventory/actionpanel/enemy_loot_grid.h"
#include "inventory/actionpanel/preview_window.h"
#include "quests/graph/npc_dialog_popup.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {

namespace {

// The quest graph's dialog pages speak through the talk popup.
class NpcTalkPages : public engine::Component, public INpcDialogPopup {
 public:
  void Awake() override {
    // Registered under the interface's type, not the class's own, so code that knows only
    // INpcDialogPopup can find it.
    engine().singletons().Set(typeid(INpcDialogPopup), engine::Ref<engine::Component>(this));
  }
  void OnDestroy() override {
    // Clears the slot only while it still holds this object. If another instance has registered
    // since, its entry is kept.
    if (engine().singletons().Get(typeid(INpcDialogPopup)).get() == this)
      engine().singletons().Set(typeid(INpcDialogPopup), {});
  }
  // The page is taken by value, so its texts can be moved into the popup data. Nothing is shown
  // when the talk popup is not found or Initialize returns null.
  void ShowPage(NpcDialogPage page) override {
    NpcSimpleDialogView* view = View();
    if (!view) return;
    auto data = std::make_shared<NpcSimpleDialogViewPopupData>(
        page.Npc, std::move(page.Message), std::move(page.Instruction), std::move(page.Response),
        std::move(page.Continue));
    if (PopupWindow* window = view->Initialize(data)) window->Show();
  }
  void Hide() override {
    if (NpcSimpleDialogView* view = View()) view->Hide();
  }

 private:
  // Looked up on every call, so no pointer to the popup is held; null when there is no popup
  // manager or it has no such popup.
  static NpcSimpleDialogView* View() {
    PopupManager* popups = PopupManager::Instance();
    return popups ? popups->GetPopup<NpcSimpleDialogView>() : nullptr;
  }
};

// The camera ids of the sample pack's talking NPCs.
constexpr const char* kTalkCameras[] = {"cam.ferryman", "cam.trader", "cam.banker", "cam.cook", "cam.clerk"};

}  // namespace

// Both popups.manager and popups.popupParent must be set, as they are dereferenced without a test.
void NpcPopups::AddToCommon(engine::Scene& scene, const PopupManagerScene& popups) {
  PopupManager& manager = *popups.manager;
  NpcSimpleDialogView& talk = NpcPopupBuilders::BuildNpcSimpleDialogView(*popups.popupParent);
  manager.PopupWindows.push_back(engine::Ref<PopupWindow>(&talk));
  // The player's portrait beside the player's reply.
  if (talk._avatar) talk._avatar->AddComponent<SimpleLocalAvatarView>().AvatarImage =
      talk._avatar->GetComponent<engine::Image>();
  manager.PopupWindows.push_back(
      engine::Ref<PopupWindow>(&NpcPopupBuilders::BuildNpcDialogView(*popups.popupParent)));
  EnemyInfoView& enemy = NpcPopupBuilders::BuildEnemyInfoView(*popups.popupParent);
  manager.PopupWindows.push_back(engine::Ref<PopupWindow>(&enemy));
  // The enemy's loot cells preview their item in the item window, which stays open over the panel.
  enemy.InventorySlotsView = &EnemyLootGridView::Build(enemy.object());
  manager.ItemStatsPopup = &ItemStatsPreviewPanel::Build(*popups.popupParent);
  // Has to follow the building of the item panel, because the enemy view borrows that panel's
  // transform. If no panel is there, the transform is left unset.
  if (IItemStatsPanel* panel = manager.ItemStatsPopup.get())
    enemy.ItemStatsPopupTransform = panel->object().GetComponent<engine::RectTransform>();
  NpcPopupBuilders::AddServices(scene);
  scene.CreateObject("NpcTalkPages").AddComponent<NpcTalkPages>();
  scene.CreateObject("NpcTradeDialogs").AddComponent<NpcTradeDialogs>();
}

void NpcPopups::AddTalkCameras(engine::Scene& scene, engine::SceneObject& world) {
  for (const char* id : kTalkCameras) {
    engine::SceneObject& o = scene.CreateObject(id, &world);
    // Two different components go on each camera, the engine's VirtualCamera and this namespace's
    // own. The object is inactive until both are present, so neither wakes without the other.
    o.SetActive(false);
    o.AddComponent<engine::VirtualCamera>();
    o.AddComponent<VirtualCamera>();
    o.SetActive(true);
  }
}

}  // namespace varnhold
