#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "hud/actions/button_action_data.h"

namespace varnhold {

class INetworkEntity;

// What every button action shares: the local player (an action that needs it does nothing before it
// exists), screens opened by key and popups opened by class name.
struct ButtonActions {
  static INetworkEntity* LocalPlayer();
  static void ShowScreen(const std::string& key, std::shared_ptr<IScreenData> data = nullptr);
  // The popup of that class, initialised with the data and shown; a class nobody registered is logged.
  static void ShowPopup(const std::string& popupClass, std::shared_ptr<IPopupData> data = nullptr);
  // Switches off the tutorial's pulsing highlight of a HUD button on the local player.
  static void HideHighlight(int eventType);
};

class CloseScreens : public engine::Component {
 public:
  std::string RunAudioEvent = "ui_generic_close";
  bool PlaySound = true;
  void Run();

  // A screen's "X" button in its top right corner (or where given), closing the screens when pressed.
  static engine::Button& AddButton(engine::SceneObject& parent, engine::Vector2 offset = {850, 480});
};

class PreviousScreen : public engine::Component {
 public:
  std::string RunAudioEvent = "ui_generic_back";
  bool PlaySound = true;
  void Run();
};

// Shows its first child exactly when there is a screen to go back to, decided when it is enabled.
class PreviousButtonVisibility : public engine::Component {
 public:
  void OnEnable() override;
};

// A bag filter that a button hands to OpenBagInventory.
class ItemTypesData : public engine::Component {
 public:
  std::vector<varnhold::ItemTypes> ItemTypes;
  std::vector<ItemSubCategory> ItemSubCategories;
  bool Secondary = true;
};

class OpenBagInventory : public engine::Component {
 public:
  void Run();
  void Run(const varnhold::ItemTypesData& filter);

 private:
  void Open(const varnhold::ItemTypesData* filter);
};

// Opens one screen by its key.
class OpenScreenAction : public engine::Component {
 public:
  void Run();
  const std::string& Key() const { return _key; }
  bool NeedsPlayer() const { return _needsPlayer; }

 protected:
  OpenScreenAction(std::string key, bool needsPlayer) : _key(std::move(key)), _needsPlayer(needsPlayer) {}

 private:
  std::string _key;
  bool _needsPlayer;
};

class OpenChatWindow : public OpenScreenAction {
 public:
  OpenChatWindow();
};
class OpenCollectionsScreen : public OpenScreenAction {
 public:
  OpenCollectionsScreen();
};
class OpenEquipment : public OpenScreenAction {
 public:
  OpenEquipment();
};
class OpenLeaderboardScreen : public OpenScreenAction {
 public:
  OpenLeaderboardScreen();
};
class OpenMapWindow : public OpenScreenAction {
 public:
  OpenMapWindow();
};
class OpenNewsScreen : public OpenScreenAction {
 public:
  OpenNewsScreen();
};
class OpenPlayerGuide : public OpenScreenAction {
 public:
  OpenPlayerGuide();
};
class OpenSettingsView : public OpenScreenAction {
 public:
  OpenSettingsView();
};
class OpenShop : public OpenScreenAction {
 public:
  OpenShop();
};
class OpenWardrobe : public OpenScreenAction {
 public:
  OpenWardrobe();
};

// The guild's info screen, or the guild search for a player without a guild.
class OpenGuildView : public engine::Component {
 public:
  void Run();
};

}  // namespace varnhold
