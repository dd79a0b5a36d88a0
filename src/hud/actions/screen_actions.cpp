/*
 * Carries HUD button presses to the menu and popup managers. An action's Run reaches them through
 * the ButtonActions helpers or calls MenuManager itself, and a manager that does not exist yet is
 * passed over without a log entry. The plain openers differ only in the screen key and player flag
 * they hand to OpenScreenAction, while the bag and guild actions build a data object for their
 * screen first. Nothing is remembered between presses: the local player and the managers are
 * looked up anew each time.
 */
#include "hud/actions/screen_actions.h"

#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "entities/players/player_social_sources.h"
#include "hud/hud_services.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

INetworkEntity* ButtonActions::LocalPlayer() { return IPlayerManager::LocalPlayer(); }

void ButtonActions::ShowScreen(const std::string& key, std::shared_ptr<IScreenData> data) {
  if (auto* menus = MenuManager::Instance()) menus->ShowScreen(key, std::move(data));
}

// A missing popup manager ends the call silently, while a class name that does not resolve is
// logged, since that points to a wrongly authored button.
void ButtonActions::ShowPopup(const std::string& popupClass, std::shared_ptr<IPopupData> data) {
  auto* popups = PopupManager::Instance();
  if (!popups) return;
  auto type = PopupClasses::Resolve(popupClass);
  if (!type) {
    Logger::Instance().LogError("Popup class " + popupClass + " is unknown");
    return;
  }
  if (PopupWindow* popup = popups->GetPopup(*type)) {
    // Initialize hands back the popup to show and may return null, so Show goes to its result and
    // not to the popup from GetPopup.
    if (PopupWindow* initialized = popup->Initialize(std::move(data))) initialized->Show();
  }
}

// The int must hold an EventType value, because it is cast straight back to choose which button's
// highlight gets the Hide state.
void ButtonActions::HideHighlight(int eventType) {
  INetworkEntity* local = LocalPlayer();
  if (!local) return;
  auto data = std::make_shared<PersistentHighlightEventData>();
  data->HighlightState = PersistentHighlightState::Hide;
  EntityEventSystem::SendEvent(static_cast<EventType>(eventType), local, data);
}

void CloseScreens::Run() {
  if (auto* menus = MenuManager::Instance()) menus->CloseScreens();
  // The sound depends on PlaySound alone, so it is heard even when there was no menu manager to
  // close anything.
  if (PlaySound) UiHooks::PlaySound(RunAudioEvent);
}

engine::Button& CloseScreens::AddButton(engine::SceneObject& parent, engine::Vector2 offset) {
  engine::Button& button = UiBuilder::Button(parent, "Close", offset, {100, 70}, "X");
  // The action lives on the button's own object. The handler holds a Ref and tests it, so a press
  // after the component is gone does nothing.
  engine::Ref<CloseScreens> action(&button.object().AddComponent<CloseScreens>());
  button.onClick += [action] {
    if (action) action->Run();
  };
  return button;
}

void PreviousScreen::Run() {
  if (auto* menus = MenuManager::Instance()) menus->PreviousScreen();
  if (PlaySound) UiHooks::PlaySound(RunAudioEvent);
}

void PreviousButtonVisibility::OnEnable() {
  auto* menus = MenuManager::Instance();
  if (!menus || object().childCount() == 0) return;
  // The child is switched and not this object, which has to stay active itself to get OnEnable on
  // the next visit.
  object().GetChild(0)->SetActive(menus->HasPreviousScreen());
}

void OpenBagInventory::Run() { Open(nullptr); }

void OpenBagInventory::Run(const varnhold::ItemTypesData& filter) { Open(&filter); }

// A null filter opens the bag with the filter fields of BagScreenData at their defaults; both Run
// overloads end here.
void OpenBagInventory::Open(const varnhold::ItemTypesData* filter) {
  INetworkEntity* local = ButtonActions::LocalPlayer();
  if (!local) return;
  ButtonActions::HideHighlight(static_cast<int>(EventType::BagButtonHighlight));
  auto data = std::make_shared<BagScreenData>();
  data->Controller = HudServices::ControllerOf<IBagInventoryController>(local);
  if (filter) {
    data->FilterItemTypes = filter->ItemTypes;
    data->FilterItemSubCategories = filter->ItemSubCategories;
    data->Secondary = filter->Secondary;
  }
  ButtonActions::ShowScreen(ScreenKeys::BagInventory, data);
}

void OpenScreenAction::Run() {
  // With the flag set, a press before the local player exists is dropped silently; without it the
  // screen is requested regardless.
  if (_needsPlayer && !ButtonActions::LocalPlayer()) return;
  ButtonActions::ShowScreen(_key);
}

// Collections, leaderboard and news pass true and so wait for a local player; the other seven open
// without one.
OpenChatWindow::OpenChatWindow() : OpenScreenAction(ScreenKeys::ChatWindow, false) {}
OpenCollectionsScreen::OpenCollectionsScreen() : OpenScreenAction(ScreenKeys::CollectionsWindow, true) {}
OpenEquipment::OpenEquipment() : OpenScreenAction(ScreenKeys::Equipment, false) {}
OpenLeaderboardScreen::OpenLeaderboardScreen() : OpenScreenAction(ScreenKeys::Leaderboard, true) {}
OpenMapWindow::OpenMapWindow() : OpenScreenAction(ScreenKeys::MapWindow, false) {}
OpenNewsScreen::OpenNewsScreen() : OpenScreenAction(ScreenKeys::NewsWindow, true) {}
OpenPlayerGuide::OpenPlayerGuide() : OpenScreenAction(ScreenKeys::PlayerGuideWindow, false) {}
OpenSettingsView::OpenSettingsView() : OpenScreenAction(ScreenKeys::SettingsWindow, false) {}
OpenShop::OpenShop() : OpenScreenAction(ScreenKeys::ShopWindow, false) {}
OpenWardrobe::OpenWardrobe() : OpenScreenAction(ScreenKeys::WardrobeWindow, false) {}

void OpenGuildView::Run() {
  auto* guild = HudServices::ControllerOf<IPlayerGuildSource>(ButtonActions::LocalPlayer());
  auto playerGuild = guild ? guild->Guild() : nullptr;
  // A player without a guild source and a source without a guild both end up null here, so both
  // lead to the search.
  if (!playerGuild) {
    ButtonActions::ShowScreen(ScreenKeys::GuildSearchWindow);
    return;
  }
  auto data = std::make_shared<GuildInfoScreenData>();
  data->Guild = std::move(playerGuild);
  ButtonActions::ShowScreen(ScreenKeys::GuildInfoWindow, data);
}

}  // namespace varnhold
