/*
 * Declares the controller that carries the start-up scene through its three view states. The scene
 * supplies its objects as references that are tested before use, so some may be unset. The public
 * methods serve the menu's controls and state queries, while the private ones form a chain in
 * which scene, network and packet callbacks start the next routine. Flags and stored handlers
 * record what has been registered, so that teardown can undo it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/character_menu_scene.h"
#include "client/login_menu_view.h"
#include "client/network_access.h"
#include "client/ui_loading_streamer.h"
#include "core/events/ipacket_observer.h"
#include "core/events/packet_action.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "shared/characters/character_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// Splash covers the pre-load, Login shows the menu, and Loading covers connecting and the initial
// load.
enum class ViewState { Splash = 0, Login = 1, Loading = 2 };

// The start-up scene's controller: from launch to the playable world.
class LoadingGame : public engine::Component {
 public:
  static constexpr const char* kCommonScene = "Common";
  static constexpr const char* kGameScene = "GameScene";
  static constexpr const char* kStoragePermission = "android.permission.READ_EXTERNAL_STORAGE";
  static constexpr const char* kSkipToLoginKey = "LoadingSkipToLogin";
  // Written by PreLoadComplete whenever it does not connect directly; from then on a missing
  // player leads to the menu instead of character creation.
  static constexpr const char* kGameLoadedBeforeKey = "GameLoadedBefore";
  static constexpr const char* kNoPlayerToSignOut = "No player found to sign out";
  static constexpr const char* kDeviceBoundSignOut =
      "Can not sign out a device bound character. Please bind first";

  // Scene data.
  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  engine::Ref<engine::Label> Version;
  engine::Ref<engine::SceneObject> AudioListener;
  engine::Ref<engine::SceneObject> Camera;
  // Shown only while the player manager loads the world.
  engine::Ref<engine::SceneObject> LoadingBar;
  engine::Ref<engine::SceneObject> ErrorBox;
  engine::Ref<engine::SceneObject> RequestPermissionBox;
  engine::Ref<engine::SceneObject> CantRequestBox;
  engine::Ref<LoginMenuView> _loginMenuView;
  engine::Ref<engine::SceneObject> _loginMenuScene;
  engine::Ref<engine::SceneObject> _helpButton;
  engine::Ref<engine::SceneObject> _supportPopup;
  engine::Ref<UILoadingStreamer> _loadingScreen;

  void Start() override;
  void OnDestroy() override;

  // Bound to the scene's controls.
  void Login();
  void LoadCharacterCreator();
  void SignOut();
  void OpenHelp();
  void OnBindResponse(AuthType authType, bool success);
  void RequestPermission();

  // Read by the loading screen through the callbacks that ChangeViewState gives it.
  float PreLoadLoadedFraction() const;
  float InitialLoadedFraction() const;

  ViewState CurrentViewState() const { return _viewState; }
  bool PreLoadCompleted() const { return _preLoadCompleted; }
  bool SkipToLogin() const { return _skipToLogin; }
  bool InitialLoadDone() const { return _initialLoadDone; }

 private:
  void CheckPermission();
  void GoOn();
  void OnSceneManagerOnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
  engine::Routine Initialize();
  // The first argument goes unused: later steps ask StartupNetwork whether a player exists at the
  // moment they need to know.
  void OnAuthComplete(bool playerExists, std::shared_ptr<CharacterData> characterData,
                      std::vector<std::shared_ptr<EquipmentInventorySlot>> equipment);
  void OnConnect(bool playerExists, std::shared_ptr<CharacterData> characterData);
  void OnBeginCreatePlayer(const std::shared_ptr<ServerPacket>& packet);
  engine::Routine PreLoad();
  engine::Routine PreLoadComplete();
  engine::Routine InitialLoad();
  void ChangeViewState(ViewState state);
  void ShowErrorBox(bool canRequest);

  // The last authentication answer, which may be null; readers check it before use.
  std::shared_ptr<CharacterData> _characterData;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> _equipmentInventory;
  bool _skipToLogin = false;
  // Counts sign-outs: a login menu that waits for the character scene shows no preview of a player who
  // signed out meanwhile.
  int _signOuts = 0;
  // Cleared in GoOn and set at the end of PreLoad.
  bool _preLoadCompleted = false;
  bool _initialLoadDone = false;
  bool _listening = false;
  bool _networkListening = false;
  ViewState _viewState = ViewState::Splash;
  // Stored because removal needs the same handlers that were added.
  StartupNetwork::AuthHandler _authHandler;
  StartupNetwork::ConnectHandler _connectHandler;
  engine::Event<engine::Scene*, engine::LoadSceneMode>::Handler _sceneHandler;
};

}  // namespace varnhold
