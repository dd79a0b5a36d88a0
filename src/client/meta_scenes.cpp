/*
 * Wires the news, review and screen features into the client in two separate steps. One step fills
 * the common scene: it creates the news manager, hands it to the start-up loader and the HUD, and
 * adds the review popup. The other gives the engine a builder and a scene path for each screen, so
 * no screen is built here.
 */
#include "client/meta_scenes.h"

#include "client/startup_services.h"
#include "core/scenes/loading_progress.h"
#include "hud/hud_services.h"
#include "meta/collections/collections_window.h"
#include "meta/leaderboards/leaderboard_window.h"
#include "meta/marketplace/marketplace_window.h"
#include "meta/merchant/npc_merchant_window.h"
#include "meta/news/news_manager.h"
#include "meta/news/news_window.h"
#include "meta/review/review_popup_builder.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

void MetaScenes::AddToCommon(engine::Scene& scene, StartupServices& services, const PopupManagerScene& popups,
                             const std::string& newsBaseUrl) {
  engine::SceneObject& newsObject = scene.CreateObject("NewsManager");
  // The object stays inactive until NewsBaseUrl is set, so the manager does not wake without its
  // address.
  newsObject.SetActive(false);
  auto& news = newsObject.AddComponent<NewsManager>();
  news.NewsBaseUrl = newsBaseUrl;
  newsObject.SetActive(true);
  services.Register(LoadingProgress::News,
                    std::make_shared<WorldStartupLoader<NewsManager>>(engine::Ref<NewsManager>(&news)));
  // The lambda looks the instance up on each call instead of keeping a pointer, so the HUD gets
  // whatever Instance() returns at that moment.
  HudServices::SetService<INewsManager>([]() -> INewsManager* { return NewsManager::Instance(); });

  // Without a manager or a parent the review popup is left out, while the news set-up above still
  // stands.
  if (popups.manager && popups.popupParent) {
    popups.manager->SetReviewPopup(SimpleReviewPopupLayout::Build(*popups.popupParent).popup);
  }
}

void MetaScenes::RegisterScreens(engine::Engine& engine) {
  auto& scenes = engine.scenes();
  // Turns a screen key into its scene path: "Example" gives "Assets/Scenes/Example.scene".
  const auto path = [](const std::string& name) { return "Assets/Scenes/" + name + ".scene"; };
  scenes.Register(
      ScreenKeys::NewsWindow, [](engine::Scene& s) { NewsWindow::Build(s); }, path(ScreenKeys::NewsWindow));
  scenes.Register(
      ScreenKeys::Leaderboard, [](engine::Scene& s) { LeaderboardWindow::Build(s); }, path(ScreenKeys::Leaderboard));
  scenes.Register(
      ScreenKeys::CollectionsWindow, [](engine::Scene& s) { CollectionsWindow::Build(s); },
      path(ScreenKeys::CollectionsWindow));
  scenes.Register(
      ScreenKeys::Marketplace, [](engine::Scene& s) { MarketplaceWindow::Build(s); }, path(ScreenKeys::Marketplace));
  scenes.Register(
      ScreenKeys::NpcMerchantInventory, [](engine::Scene& s) { NpcMerchantWindow::Build(s); },
      path(ScreenKeys::NpcMerchantInventory));
}

}  // namespace varnhold
