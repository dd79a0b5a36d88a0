/*
 * Creates the analytics and chat objects, publishes the chat service to the HUD and adds the
 * contacts and membership popups to the popup manager's list. Screen registration is a separate
 * step that gives the engine's scene registry a builder and an asset path for each screen. A
 * builder works on whatever scene it is handed.
 */
#include "client/social_scenes.h"

#include "client/profile_equipment_panels.h"
#include "hud/hud_services.h"
#include "meta/analytics/analytics_manager.h"
#include "meta/shop/store_membership_offer_popup_builder.h"
#include "social/chat/chat_layouts.h"
#include "social/chat/chat_manager.h"
#include "social/chat/system_channel_manager.h"
#include "social/friends/contacts_dialog_builder.h"
#include "social/guilds/guild_windows.h"
#include "social/profile/player_info_window.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

void SocialScenes::AddToCommon(engine::Scene& scene, const PopupManagerScene& popups) {
  scene.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  // The chat lives with the common scene so that lines arriving before the local player wait for it.
  engine::SceneObject& chat = scene.CreateObject("ChatManager");
  chat.AddComponent<ChatManager>();
  // The player's own events as lines of the System channel.
  chat.AddComponent<SystemChannelManager>();
  // The lambda asks for the instance when it is called and does not capture the object made above.
  HudServices::SetService<IChatManager>([]() -> IChatManager* { return ChatManager::Instance(); });
  // Without a popup manager or parent only the popups are left out, so set-up that needs no popups
  // belongs above this line.
  if (!popups.manager || !popups.popupParent) return;
  popups.manager->PopupWindows.push_back(
      engine::Ref<PopupWindow>(ContactsDialogLayout::Build(*popups.popupParent).view));
  popups.manager->PopupWindows.push_back(
      engine::Ref<PopupWindow>(StoreMembershipOfferPopupLayout::Build(*popups.popupParent).popup));
}

void SocialScenes::RegisterScreens(engine::Engine& engine) {
  auto& scenes = engine.scenes();
  // A name N becomes Assets/Scenes/N.scene, the same form that the last two registrations spell
  // out themselves.
  const auto path = [](const std::string& name) { return "Assets/Scenes/" + name + ".scene"; };
  scenes.Register(
      ScreenKeys::GuildInfoWindow, [](engine::Scene& s) { GuildInfoWindow::Build(s); },
      path(ScreenKeys::GuildInfoWindow));
  scenes.Register(
      ScreenKeys::GuildSearchWindow, [](engine::Scene& s) { GuildSearchWindow::Build(s); },
      path(ScreenKeys::GuildSearchWindow));
  engine.scenes().Register(
      ScreenKeys::ChatWindow, [](engine::Scene& s) { ChatWindowLayout::Build(s); },
      std::string("Assets/Scenes/") + ScreenKeys::ChatWindow + ".scene");
  // The profile window is built first because the equipment panels attach to what its Build
  // returns.
  engine.scenes().Register(
      ScreenKeys::PlayerInfoWindow, [](engine::Scene& s) { ProfileEquipmentPanels::Attach(PlayerInfoWindow::Build(s)); },
      std::string("Assets/Scenes/") + ScreenKeys::PlayerInfoWindow + ".scene");
}

}  // namespace varnhold
