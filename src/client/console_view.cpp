/*
 * Polls the client and reports what changed as text lines. Observe builds a string for each
 * subject from the scene objects and managers present at that moment, and Emit compares it with
 * the string kept from the call before. A changed, non-empty string goes through Print into Lines
 * and on to the Sink. Scene objects are looked up afresh on every call, so no pointer to them has
 * to outlast a scene.
 */
#include "client/console_view.h"

#include "client/client_host.h"
#include "client/client_scenes.h"
#include "client/loading_game.h"
#include "client/ui_loading_streamer.h"
#include "core/scenes/scene_manager.h"
#include "engine/engine.h"
#include "entities/zones/zone_manager.h"
#include "quests/helper/helper_manager.h"
#include "shared/text/dotnet_format.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"
#include "ui/maps/cinematic_manager.h"

namespace varnhold {

namespace {

// Line breaks turn into spaces before the rich text is stripped; "\r\n" leaves two spaces. The
// parameter is a copy, so the label it came from keeps its text.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return engine::StripRichText(text);
}

std::string AuthName(AuthType type) {
  switch (type) {
    case AuthType::Device:
      return "device";
    case AuthType::Google:
      return "Google";
    case AuthType::Facebook:
      return "Facebook";
    case AuthType::Apple:
      return "Apple";
    case AuthType::Recovery:
      return "recovery";
  }
  // A value outside the five cases shows its number: 9 would read "auth type 9".
  return "auth type " + std::to_string(static_cast<int>(type));
}

std::vector<InfoPopupView*> InfoPopups(engine::Scene& scene) {
  std::vector<InfoPopupView*> out;
  for (engine::SceneObject* root : scene.RootObjects()) {
    for (InfoPopupView* view : root->GetComponentsInChildren<InfoPopupView>(false)) out.push_back(view);
  }
  return out;
}

// The bar's fill in the same form as the loading texts' own percentages.
std::string Percent(float fraction) { return DotNetFormat("{0:P0}", fraction); }

}  // namespace

// Gives null while the start-up scene is absent or not loaded, which Observe treats as having no
// loading game.
LoadingGame* ConsoleView::FindLoadingGame(engine::Engine& engine) {
  engine::Scene* scene = engine.scenes().GetByName(ClientScenes::kStartupScene);
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (auto* game = root->GetComponentInChildren<LoadingGame>(true)) return game;
  }
  return nullptr;
}

// An empty string is stored without being printed, and that lets a text show again: a popup line
// that goes from "popup: A: B" to empty and back prints twice, while one that stays prints once.
// Each subject needs its own field as `last`, or two subjects would overwrite each other's memory.
void ConsoleView::Emit(std::string& last, const std::string& now) {
  if (now == last) return;
  last = now;
  if (now.empty()) return;
  Print(now);
}

void ConsoleView::Print(const std::string& line) {
  // Stored before the Sink runs, so a sink that reads Lines finds the new line there; without a
  // Sink the line is still kept.
  Lines.push_back(line);
  if (Sink) Sink(line);
}

void ConsoleView::LateUpdate() { Observe(); }

void ConsoleView::OnDestroy() { _world.Clear(); }

void ConsoleView::Observe() {
  engine::Engine& e = engine();
  LoadingGame* game = FindLoadingGame(e);
  auto* scenes = SceneManager::Instance();

  // The screen.
  std::string screen;
  const std::string enteredMap = PlayerManagerStartup::EnteredMap();
  CinematicManager* cinematics = CinematicManager::Instance();
  // The order decides which screen wins when several conditions hold: a cinematic played over an
  // entered map reads as the cinematic, and a loading game that is still present counts last. If
  // none holds, the string stays empty and nothing is printed.
  if (cinematics && cinematics->IsShowing()) {
    screen = "screen: cinematic";
  } else if (!enteredMap.empty()) {
    screen = "screen: world";
  } else if (e.scenes().IsLoaded("CreateCharacter")) {
    screen = "screen: character creator";
  } else if (game) {
    if (game->ErrorBox && game->ErrorBox->activeSelf()) {
      const bool canRequest = game->RequestPermissionBox && game->RequestPermissionBox->activeSelf();
      screen = canRequest ? "screen: storage permission needed [Allow]" : "screen: storage permission denied";
    } else if (game->_loginMenuView && game->_loginMenuView->Shown()) {
      const LoginMenuView& menu = *game->_loginMenuView;
      screen = menu.PlayerExists ? "screen: login menu, player \"" + menu.PlayerName +
                                       "\" (" + AuthName(menu.ShownAuthType) + ") [Play] [Sign Out] [?]"
                                 : "screen: login menu, new player [Play] [Google] [Apple] [?]";
    } else {
      switch (game->CurrentViewState()) {
        case ViewState::Splash:
          screen = "screen: splash";
          break;
        case ViewState::Login:
          screen = "screen: login";
          break;
        case ViewState::Loading:
          screen = "screen: loading";
          break;
      }
    }
  }
  Emit(_screen, screen);

  // The loading screen's text and bar.
  std::string loading;
  ILoadingStreamer* shownStreamer = nullptr;
  float fill = 0;
  if (game && game->_loadingScreen && game->_loadingScreen->IsCanvasActive()) {
    shownStreamer = game->_loadingScreen.get();
    fill = game->_loadingScreen->Fill();
  } else if (scenes && scenes->LoadingStreamer && scenes->LoadingStreamer->IsCanvasActive()) {
    shownStreamer = scenes->LoadingStreamer.get();
    if (auto* view = dynamic_cast<UILoadingStreamer*>(shownStreamer)) fill = view->Fill();
  }
  // The text comes from the scene manager even when the bar is the loading game's, so without a
  // manager there is no line. The percentage has no decimals: a bar moving from 0.421 to 0.424
  // stays at 42 and prints nothing new under the same text.
  if (shownStreamer && scenes) loading = "loading: " + OneLine(scenes->LoadingText) + " " + Percent(fill);
  Emit(_loading, loading);
  std::string hint;
  // Casting a null streamer gives null, so the hint empties together with the loading screen.
  if (auto* view = dynamic_cast<UILoadingStreamer*>(shownStreamer); view && !view->Hint().empty())
    hint = "hint: " + OneLine(view->Hint());
  Emit(_hint, hint);

  // The version label.
  std::string version;
  if (game && game->Version && game->Version->object().activeInHierarchy() && !game->Version->text.empty()) {
    version = "version: " + OneLine(game->Version->text);
  }
  Emit(_version, version);

  // The popup on top, and the information message shown.
  std::string popup;
  std::string info;
  if (auto* popups = PopupManager::Instance()) {
    auto stack = popups->ActivePopupStack();
    // The back of the stack is the top. The first active window ends the walk, so popups beneath
    // it go unreported. A dialog titled "Error" with the message "No net" and an active "Retry"
    // button gives "popup: Error: No net [Retry]".
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      PopupWindow* window = *it;
      if (!window || !window->object().activeInHierarchy()) continue;
      if (auto* dialog = dynamic_cast<PopupDialogView*>(window)) {
        popup = "popup: " + (dialog->_title ? OneLine(dialog->_title->text) : std::string()) + ": " +
                (dialog->_message ? OneLine(dialog->_message->text) : std::string());
        if (dialog->_okButton && dialog->_okButton->object().activeInHierarchy() && dialog->_okButtonText) {
          popup += " [" + OneLine(dialog->_okButtonText->text) + "]";
        }
        if (dialog->_cancelButton && dialog->_cancelButton->object().activeInHierarchy() &&
            dialog->_cancelButtonText) {
          popup += " [" + OneLine(dialog->_cancelButtonText->text) + "]";
        }
      } else {
        popup = "popup: " + window->object().name;
      }
      break;
    }
    // The information popup on screen, else the next message waiting.
    for (InfoPopupView* shown : InfoPopups(popups->object().scene())) {
      if (shown->_message && shown->object().activeInHierarchy()) {
        info = "info: " + OneLine(shown->_message->text);
        break;
      }
    }
    // A waiting message has the same form as a shown one, so when it moves from the queue to the
    // screen with its text unchanged, no second line is printed.
    if (info.empty() && !popups->InfoMessages().empty())
      info = "info: " + OneLine(popups->InfoMessages().front());
  }
  Emit(_popup, popup);
  Emit(_info, info);

  std::string map;
  if (!enteredMap.empty()) map = "map: entered " + enteredMap;
  Emit(_map, map);

  // What the cinematic shows over its video: the caption, and the skip hint after a first tap.
  std::string caption;
  std::string skipHint;
  if (cinematics && cinematics->IsShowing()) {
    if (!cinematics->Caption().empty()) caption = "cinematic: " + OneLine(cinematics->Caption());
    if (cinematics->SkipHintShowing() && cinematics->SkipText)
      skipHint = "cinematic: " + OneLine(cinematics->SkipText->text);
  }
  Emit(_caption, caption);
  Emit(_skipHint, skipHint);

  // The new-player helper's text bubble.
  std::string helper;
  if (HelperManager* helpers = HelperManager::Instance();
      helpers && helpers->IsShowingOnHud() && helpers->_helperTextPopup && helpers->_helperTextPopup->_text) {
    helper = "helper: " + OneLine(helpers->_helperTextPopup->_text->text);
  }
  Emit(_helper, helper);

  // The zone the player stands in, by its name for players.
  std::string zone;
  if (auto* zones = ZoneManager::Instance(); zones && !zones->CurrentZone().empty()) {
    const GameZoneAsset* asset = zones->GetCurrentZoneAsset();
    // Falls back to the zone's own identifier when it has no asset or the asset's display name is
    // empty.
    const std::string& shown = asset && !asset->DisplayName.empty() ? asset->DisplayName : zones->CurrentZone();
    zone = "zone: entered " + OneLine(shown);
  }
  Emit(_zone, zone);

  _world.Observe();
}

}  // namespace varnhold
