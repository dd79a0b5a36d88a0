/*
 * Takes the game from launch to the world on screen as a chain of callbacks and routines. The
 * permission check leads to the additive load of the common scene, whose arrival starts the
 * network and sound wait; the authentication answer then starts the pre-load, which ends in the
 * login menu, character creation or a direct connect. Once connected, an existing player gets the
 * two-stage initial load and a new one goes to the character creator. Flags for the registrations
 * and the finished pre-load let steps run again without doubling, and view changes choose which
 * progress the loading screen reads.
 */
#include "client/loading_game.h"

#include <algorithm>
#include <utility>

#include "client/network_access.h"
#include "client/startup_services.h"
#include "core/assets/asset_manager.h"
#include "core/audio/sound_manager.h"
#include "core/definitions/character_data_manager.h"
#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/entity_icon_manager.h"
#include "core/definitions/global_defines_manager.h"
#include "core/definitions/hint_manager.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/language_manager.h"
#include "core/definitions/mob_group_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/pvp_skull_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/events/packet_observer.h"
#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "core/threading/routine_utils.h"
#include "engine/engine.h"
#include "shared/packets/server/account_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

constexpr engine::Color kSkyAmbient{1.f, 0.879f, 0.816f, 1.f};
constexpr const char* kClipRectKeyword = "UI_CLIP_RECT";

// Adds the loader's routine when the loader exists.
void AddLoader(std::vector<engine::Routine>& list, const char* name) {
  auto* services = StartupServices::Instance();
  if (auto* loader = services ? services->Get(name) : nullptr) list.push_back(loader->Load());
}

// Takes the load method as a member pointer, so managers whose methods have different names share
// one helper. A manager that does not exist adds nothing, and the group runs without it.
template <class T, class F>
void AddManager(std::vector<engine::Routine>& list, F load) {
  if (T* manager = T::Instance()) list.push_back((manager->*load)());
}

using Share = LoadingProgress::Share;
constexpr float kDefinitionWeight = DefinitionLoader::PROGRESS_WEIGHT;

// Weights behind the splash screen's progress. The global defines are loaded in PreLoad too but
// have no share here, so that step does not move the bar.
constexpr Share kPreLoad[] = {
    {LoadingProgress::AssetManager, AssetManager::PROGRESS_WEIGHT},
    {LoadingProgress::SceneManager, SceneManager::PROGRESS_WEIGHT},
    {LoadingProgress::ItemDefinitionManager, kDefinitionWeight},
    {LoadingProgress::CharacterDataManager, kDefinitionWeight},
    {LoadingProgress::HintManager, kDefinitionWeight},
    {LoadingProgress::Cinematics, 0.05f},
    {LoadingProgress::WeaponTypeDefinitionManager, kDefinitionWeight},
};

// Weights behind the progress shown from Login onwards. The table is separate from the lists in
// InitialLoad: MountPool and ItemObjectPool are loaded there without a share here, so a new loader
// that should count in the bar needs an entry in both places.
constexpr Share kInitialLoad[] = {
    {LoadingProgress::SceneManager, SceneManager::PROGRESS_WEIGHT},
    {LoadingProgress::AssetManager, AssetManager::PROGRESS_WEIGHT},
    {LoadingProgress::StreamerManager, 0.3f},
    {LoadingProgress::NpcPool, 0.3f},
    {LoadingProgress::StaticObjectPool, 0.3f},
    {LoadingProgress::GridSystemRuntime, 0.2f},
    {LoadingProgress::GridSystemRuntimeInit, 0.05f},
    {LoadingProgress::News, 0.15f},
    {LoadingProgress::NpcDefinitionManager, kDefinitionWeight},
    {LoadingProgress::StaticObjectDefinitionManager, kDefinitionWeight},
    {LoadingProgress::SoundManager, SoundManager::PROGRESS_WEIGHT},
    {LoadingProgress::Zones, kDefinitionWeight},
    {LoadingProgress::QuestDefinitions, kDefinitionWeight},
    {LoadingProgress::QuestChains, kDefinitionWeight},
    {LoadingProgress::QuestControllers, kDefinitionWeight},
    {LoadingProgress::EntityIconManager, kDefinitionWeight},
    {LoadingProgress::CalculatorTypeDefinitionManager, kDefinitionWeight},
    {LoadingProgress::TaskQuests, kDefinitionWeight},
    {LoadingProgress::MobGroupManager, kDefinitionWeight},
    {LoadingProgress::LanguageManager, kDefinitionWeight},
    {LoadingProgress::PvpSkullDefinitionManager, kDefinitionWeight},
    {LoadingProgress::StatusEffectDefinitionManager, kDefinitionWeight},
    {LoadingProgress::MapLinks, kDefinitionWeight},
    {LoadingProgress::PetPool, kDefinitionWeight},
    {LoadingProgress::EffectsPool, kDefinitionWeight},
    {LoadingProgress::PlayerPool, kDefinitionWeight},
};

// A popup on show (a download failure or a question) stops the pre-load where it stands.
bool PreLoadPopupShowing() {
  // Without a popup manager nothing can be on show, and the pre-load goes on.
  auto* popups = PopupManager::Instance();
  return popups && popups->IsShowingPopup();
}

}  // namespace

// The skip flag is read once and deleted, so it holds for this start only. It opens the view on
// Loading rather than Splash, and PreLoadComplete uses it again to connect without showing the
// menu. The permission check comes last because it can begin loading the common scene at once, by
// which time the view must be set.
void LoadingGame::Start() {
  engine().render().SetGlobalColor("_SkyAmbient", kSkyAmbient);
  auto& prefs = engine().prefs();
  _skipToLogin = prefs.GetInt(kSkipToLoginKey, 0) != 0;
  if (_skipToLogin) prefs.DeleteKey(kSkipToLoginKey);
  ChangeViewState(_skipToLogin ? ViewState::Loading : ViewState::Splash);
  engine().render().EnableKeyword(kClipRectKeyword);
  if (Version) Version->SetText("v" + engine().platform().appVersion);
  CheckPermission();
}

// Takes back the registrations that are still in force; otherwise the network, the scene events
// and the packet observer would hold handlers bound to a destroyed component. The packet action is
// built from the same object and method as the one subscribed in OnConnect.
void LoadingGame::OnDestroy() {
  if (_networkListening) {
    StartupNetwork::RemoveListeners(_authHandler, _connectHandler);
    _networkListening = false;
  }
  if (_listening) {
    engine().scenes().sceneLoaded.RemoveListener(_sceneHandler);
    _listening = false;
  }
  if (_clientPacketInstanceObserver) {
    _clientPacketInstanceObserver->Unsubscribe<ServerBeginCreateAccountPacket>(
        PacketAction(this, &LoadingGame::OnBeginCreatePlayer));
    _clientPacketInstanceObserver = nullptr;
  }
}

// ---- Permission and the common scene ------------------------------------------------------------

void LoadingGame::ShowErrorBox(bool canRequest) {
  if (ErrorBox) ErrorBox->SetActive(true);
  if (RequestPermissionBox) RequestPermissionBox->SetActive(canRequest);
  if (CantRequestBox) CantRequestBox->SetActive(!canRequest);
}

// The storage permission matters only while the common scene cannot be loaded; when it can, the
// platform is not asked at all.
void LoadingGame::CheckPermission() {
  if (engine().scenes().CanLoad(kCommonScene)) {
    GoOn();
    return;
  }
  switch (engine().platform().QueryPermission(kStoragePermission)) {
    case engine::PermissionState::Denied:
      ShowErrorBox(false);
      return;
    case engine::PermissionState::ShouldAsk:
      // The box first appears without its request option, and gets it after the platform has been
      // asked so that the player can try again. The answer is not read here: the next query comes
      // when RequestPermission runs.
      ShowErrorBox(false);
      engine().platform().RequestPermission(kStoragePermission);
      ShowErrorBox(true);
      return;
    case engine::PermissionState::Granted:
      // The stored game data can be read now.
      engine().scenes().SetLoadable(kCommonScene, true);
      GoOn();
      return;
  }
}

// Goes back through the full check, so a grant leads on to GoOn and a denial leaves the box
// without its request option.
void LoadingGame::RequestPermission() {
  engine().platform().RequestPermission(kStoragePermission);
  CheckPermission();
}

void LoadingGame::GoOn() {
  if (ErrorBox) ErrorBox->SetActive(false);
  _preLoadCompleted = false;
  // The listener goes in before the load starts, so the common scene's arrival cannot be missed.
  // The flag keeps a second pass from adding it twice, which would start Initialize twice for one
  // scene.
  if (!_listening) {
    _sceneHandler = decltype(_sceneHandler)(this, &LoadingGame::OnSceneManagerOnSceneLoaded);
    engine().scenes().sceneLoaded.AddListener(_sceneHandler);
    _listening = true;
  }
  // Additive loading keeps the start-up scene, and this controller with it, alive beside the
  // common scene.
  engine().scenes().LoadAsync(kCommonScene, engine::LoadSceneMode::Additive);
}

void LoadingGame::OnSceneManagerOnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
  if (!scene) return;
  if (scene->name == kCommonScene) {
    RoutineUtils::StartThrowingRoutine(*this, Initialize());
  } else if (scene->name == kGameScene) {
    // The game scene's listener and camera take over.
    if (AudioListener) AudioListener->SetActive(false);
    if (Camera) Camera->SetActive(false);
  }
}

engine::Routine LoadingGame::Initialize() {
  // Both objects may appear some time after the scene has loaded. The wait is what allows the
  // sound manager to be used below without a null check.
  auto ready = engine::WaitWhile{[] { return !StartupNetwork::Exists() || !SoundManager::Instance(); }};
  co_yield ready;
  SoundManager::Instance()->ChangeMusicPlaylist("Intro");
  // The handlers are added before the server information is fetched, so an early answer still
  // finds a listener.
  if (!_networkListening) {
    _authHandler = decltype(_authHandler)(this, &LoadingGame::OnAuthComplete);
    _connectHandler = decltype(_connectHandler)(this, &LoadingGame::OnConnect);
    StartupNetwork::AddListeners(_authHandler, _connectHandler);
    _networkListening = true;
  }
  StartupNetwork::FetchServerInformation(false);
}

// ---- Sign-in and the pre-load -------------------------------------------------------------------

void LoadingGame::OnAuthComplete(bool, std::shared_ptr<CharacterData> characterData,
                                 std::vector<std::shared_ptr<EquipmentInventorySlot>> equipment) {
  // Kept for the name in the login menu and for the character preview. Each answer starts PreLoad
  // again; after a completed pre-load that only repeats the last step with the new data.
  _characterData = std::move(characterData);
  _equipmentInventory = std::move(equipment);
  RoutineUtils::StartThrowingRoutine(*this, PreLoad());
}

// Runs its steps strictly one after another, each awaited before the next begins, and skips
// managers that do not exist. The completed flag is set only at the end, so a run stopped by a
// popup starts from the top at the next authentication answer.
engine::Routine LoadingGame::PreLoad() {
  if (_preLoadCompleted) {
    auto complete = PreLoadComplete();
    co_yield complete;
    co_return;
  }
  if (auto* assets = AssetManager::Instance()) {
    auto download = assets->Download();
    co_yield download;
    // Either a popup on show or a failure reported by the asset manager ends the run, before
    // anything tries to use assets that may not have arrived.
    if (PreLoadPopupShowing() || assets->FailureShown()) co_return;
    auto preload = RoutineUtils::RunThrowingIterator(assets->PreLoad(), [] {
      if (auto* scenes = SceneManager::Instance()) scenes->ReloadGame();
    });
    co_yield preload;
  }
  // Looks again because a popup may have come up during the asset pre-load. Standing outside the
  // block above, the check also covers a start without an asset manager.
  if (PreLoadPopupShowing()) co_return;
  if (auto* defines = GlobalDefinesManager::Instance()) {
    auto load = defines->Load();
    co_yield load;
  }
  if (auto* scenes = SceneManager::Instance()) {
    auto init = scenes->Initialize();
    co_yield init;
  }
  if (auto* items = ItemDefinitionManager::Instance()) {
    auto load = items->LoadItems();
    co_yield load;
  }
  if (auto* characters = CharacterDataManager::Instance()) {
    auto load = characters->Load();
    co_yield load;
  }
  if (auto* hints = HintManager::Instance()) {
    auto load = hints->Load();
    co_yield load;
  }
  if (auto* weapons = WeaponTypeDefinitionManager::Instance()) {
    auto load = weapons->LoadItems();
    co_yield load;
  }
  // Set before PreLoadComplete is awaited, not after: that routine may wait a long time for the
  // character scene, and an authentication answer arriving meanwhile must not load everything
  // again.
  _preLoadCompleted = true;
  auto complete = PreLoadComplete();
  co_yield complete;
}

// Chooses the way on: a direct connect, the login menu, or character creation. For example, a
// first launch with no player reads 0 for the loaded-before key, stores 1 and goes to character
// creation; the next launch, still with no player, reads 1 and shows the menu.
engine::Routine LoadingGame::PreLoadComplete() {
  std::string bundleVersion;
  if (auto* defines = GlobalDefinesManager::Instance()) {
    bundleVersion = defines->GetGlobalProperty("BundleVersion").value_or("");
  }
  // The bundle version can be shown only now, since PreLoad has just loaded the defines that hold
  // it. App version 1.2 with bundle 30 gives "v1.2" and below it "b30"; a missing property leaves
  // a bare "b".
  if (Version) Version->SetText("v" + engine().platform().appVersion + "\nb" + bundleVersion);
  const bool playerExists = StartupNetwork::PlayerExists();
  // The flag alone is not enough: without a player the routine falls through to the ordinary
  // choice below. LoadOnStartup is not run on the direct path.
  if (playerExists && _skipToLogin) {
    Login();
    co_return;
  }
  if (auto* scenes = SceneManager::Instance()) {
    auto startup = scenes->LoadOnStartup();
    co_yield startup;
  }
  auto& prefs = engine().prefs();
  if (playerExists || prefs.GetInt(kGameLoadedBeforeKey, 0) != 0) {
    prefs.SetInt(kGameLoadedBeforeKey, 1);
    ChangeViewState(ViewState::Login);
    if (_loginMenuView) {
      const std::string name = _characterData ? _characterData->Name.value_or("") : std::string();
      _loginMenuView->Show(playerExists, StartupNetwork::GetAuthType(), name);
    }
    // SignOut raises the counter, so a value of 0 here and 1 after the wait means the player has
    // left, and the routine ends before LoadPlayer. Checking _characterData would not do, as
    // signing out leaves it in place.
    const int signOuts = _signOuts;
    auto wait = CharacterMenuScene::WaitOnInstance();
    co_yield wait;
    if (_signOuts != signOuts) co_return;
    CharacterMenuScene* menu = CharacterMenuScene::Instance();
    menu->SetCameraView(LoginMenuCameraView::SceneView);
    if (_characterData) menu->LoadPlayer(_characterData, _equipmentInventory);
  } else {
    prefs.SetInt(kGameLoadedBeforeKey, 1);
    LoadCharacterCreator();
  }
}

// ---- Connecting ---------------------------------------------------------------------------------

void LoadingGame::Login() {
  // The scene manager has a share in both weight tables, so its progress from the pre-load is
  // cleared before the second bar is shown.
  if (auto* scenes = SceneManager::Instance()) scenes->Progress = 0;
  ChangeViewState(ViewState::Loading);
  StartupNetwork::Connect();
}

// Connects just as Login does; whether a character has to be created is decided in OnConnect from
// the server's answer.
void LoadingGame::LoadCharacterCreator() { Login(); }

void LoadingGame::OnConnect(bool playerExists, std::shared_ptr<CharacterData>) {
  if (playerExists) {
    RoutineUtils::StartThrowingRoutine(*this, InitialLoad());
    return;
  }
  // Packets already queued are handled before the subscription, and the subscription is made
  // before the request is sent, so the reply cannot slip past. The observer pointer is kept
  // because it also tells the later cleanup that a subscription exists.
  PacketObserver& observer = PacketObserver::Instance();
  observer.HandlePacketQueue();
  _clientPacketInstanceObserver = &observer.GenericObserver();
  _clientPacketInstanceObserver->Subscribe<ServerBeginCreateAccountPacket>(
      PacketAction(this, &LoadingGame::OnBeginCreatePlayer));
  StartupNetwork::SendNewAccountAuth(engine().platform().appVersion);
}

void LoadingGame::OnBeginCreatePlayer(const std::shared_ptr<ServerPacket>&) {
  // Works once: the subscription ends before the character creator is loaded, so a repeated packet
  // cannot load it a second time.
  if (_clientPacketInstanceObserver) {
    _clientPacketInstanceObserver->Unsubscribe<ServerBeginCreateAccountPacket>(
        PacketAction(this, &LoadingGame::OnBeginCreatePlayer));
    _clientPacketInstanceObserver = nullptr;
  }
  RoutineUtils::StartThrowingRoutine(*this, StartupNetwork::LoadCreateCharacter());
  if (auto* popups = PopupManager::Instance()) popups->HideLoading();
}

// Loads the data of an existing player in two groups, then hands over to the player manager. A
// group is awaited as a whole before the routine goes on.
engine::Routine LoadingGame::InitialLoad() {
  if (auto* services = StartupServices::Instance()) {
    // The flag records the permission even when no callback has been set to receive it.
    services->MovementAllowed = true;
    if (services->AllowMovement) services->AllowMovement(true);
  }
  {
    // Zones and quest data come first. Loaders that are not registered add nothing, so the group
    // may be shorter than this list.
    std::vector<engine::Routine> first;
    if (auto* scenes = SceneManager::Instance()) first.push_back(scenes->LoadOnLogin());
    AddLoader(first, LoadingProgress::Zones);
    AddLoader(first, LoadingProgress::QuestDefinitions);
    AddLoader(first, LoadingProgress::QuestChains);
    AddLoader(first, LoadingProgress::QuestControllers);
    auto group = RoutineUtils::StartThrowingRoutines(*this, std::move(first));
    co_yield group;
  }
  {
    // This group is not built until the first has finished, so a loader that relies on zone or
    // quest data belongs here. Its own members should not count on their order in the list.
    std::vector<engine::Routine> second;
    AddLoader(second, LoadingProgress::News);
    AddManager<NpcDefinitionManager>(second, &NpcDefinitionManager::LoadNpcs);
    AddManager<StaticObjectDefinitionManager>(second, &StaticObjectDefinitionManager::LoadItems);
    AddManager<SoundManager>(second, &SoundManager::Load);
    AddManager<MobGroupManager>(second, &MobGroupManager::LoadMobGroups);
    AddManager<CalculatorTypeDefinitionManager>(second, &CalculatorTypeDefinitionManager::LoadItems);
    AddLoader(second, LoadingProgress::TaskQuests);
    AddManager<LanguageManager>(second, &LanguageManager::Load);
    AddManager<PvpSkullDefinitionManager>(second, &PvpSkullDefinitionManager::LoadItems);
    AddManager<StatusEffectDefinitionManager>(second, &StatusEffectDefinitionManager::LoadItems);
    AddLoader(second, LoadingProgress::MapLinks);
    AddLoader(second, LoadingProgress::GridSystemRuntime);
    AddLoader(second, LoadingProgress::PetPool);
    AddLoader(second, LoadingProgress::MountPool);
    AddLoader(second, LoadingProgress::EffectsPool);
    AddLoader(second, LoadingProgress::PlayerPool);
    AddLoader(second, LoadingProgress::ItemObjectPool);
    AddManager<EntityIconManager>(second, &EntityIconManager::Load);
    auto group = RoutineUtils::StartThrowingRoutines(*this, std::move(second));
    co_yield group;
  }
  // Queued packets are handled after both groups, when their handlers can find the loaded
  // definitions, and before the network is told that the initial load is complete.
  PacketObserver::Instance().HandlePacketQueue();
  StartupNetwork::SetInitialLoadComplete();
  if (_loginMenuView) _loginMenuView->Hide();
  if (_loginMenuScene) _loginMenuScene->SetActive(false);
  if (LoadingBar) LoadingBar->SetActive(true);
  // Marks the data as loaded, not the world as visible: the player manager's load and the hiding
  // of the loading screen still follow.
  _initialLoadDone = true;
  auto* services = StartupServices::Instance();
  if (services && services->PlayerManager) {
    auto load = services->PlayerManager->LoadAfterPlayerDataReceived();
    co_yield load;
    // The map has loaded: the world is on screen.
    if (_loadingScreen) {
      auto hide = _loadingScreen->Hide();
      co_yield hide;
    }
    if (LoadingBar) LoadingBar->SetActive(false);
  } else {
    Logger::Instance().LogWarn("No player manager: the world stops at the loaded data");
  }
}

// ---- The login menu's buttons -------------------------------------------------------------------

void LoadingGame::SignOut() {
  // Two refusals come first and change nothing: there is no player, or the character is tied to
  // the device and has no other sign-in yet.
  auto* popups = PopupManager::Instance();
  if (!StartupNetwork::PlayerExists()) {
    if (popups) popups->ShowInfoPopup(kNoPlayerToSignOut);
    return;
  }
  if (StartupNetwork::GetAuthType() == AuthType::Device) {
    if (popups) popups->ShowInfoPopup(kDeviceBoundSignOut);
    return;
  }
  StartupNetwork::SignOut();
  ++_signOuts;
  ChangeViewState(ViewState::Login);
  if (_loginMenuView) _loginMenuView->Show(false, AuthType::Device, "");
  // When the character scene is not there yet there is nothing to clear, and the counter raised
  // above keeps the waiting PreLoadComplete from filling it later.
  if (auto* menu = CharacterMenuScene::Instance()) {
    menu->ClearPlayer();
    menu->SetCameraView(LoginMenuCameraView::SceneView);
  }
}

void LoadingGame::OpenHelp() {
  if (_supportPopup) _supportPopup->SetActive(true);
}

// The loading popup is hidden on failure as well as success, but only a success redraws the menu
// with the new sign-in type. The name comes from the last authentication answer and is empty
// without one.
void LoadingGame::OnBindResponse(AuthType authType, bool success) {
  if (auto* popups = PopupManager::Instance()) popups->HideLoading();
  if (!success) return;
  ChangeViewState(ViewState::Login);
  if (_loginMenuView) {
    const std::string name = _characterData ? _characterData->Name.value_or("") : std::string();
    _loginMenuView->Show(true, authType, name);
  }
}

// ---- Views and bars -----------------------------------------------------------------------------

void LoadingGame::ChangeViewState(ViewState state) {
  _viewState = state;
  const bool login = state == ViewState::Login;
  // Off in each of the three states; InitialLoad switches it on by itself after the last view
  // change.
  if (LoadingBar) LoadingBar->SetActive(false);
  if (_loginMenuScene) _loginMenuScene->SetActive(login);
  if (_loginMenuView) {
    if (login) {
      // Only makes the view active. The callers follow with Show to fill in the player, sign-in
      // type and name, so that call must come after the state change.
      _loginMenuView->object().SetActive(true);
    } else {
      _loginMenuView->Hide();
    }
  }
  if (_helpButton) _helpButton->SetActive(login);
  if (Version) Version->object().SetActive(state != ViewState::Loading);
  if (state != ViewState::Splash) {
    if (auto* popups = PopupManager::Instance()) popups->HideLoading();
  }
  // The progress callbacks can be called after this component is gone; the reference then tests
  // false and they return 0 instead of touching a dead object.
  engine::Ref<LoadingGame> self(this);
  switch (state) {
    case ViewState::Splash:
      if (_loadingScreen)
        _loadingScreen->Show(true, [self] { return self ? self->PreLoadLoadedFraction() : 0.f; });
      break;
    case ViewState::Login:
      if (_loadingScreen) _loadingScreen->HideNow();
      if (auto* hud = HudManager::Instance()) hud->FadeInScene();
      break;
    case ViewState::Loading:
      if (_loadingScreen)
        _loadingScreen->Show(false, [self] { return self ? self->InitialLoadedFraction() : 0.f; });
      break;
  }
}

// Worked out anew on each call from the shared progress values, so the component holds no fraction
// that could go stale.
float LoadingGame::PreLoadLoadedFraction() const { return LoadingProgress::Fraction(kPreLoad); }

float LoadingGame::InitialLoadedFraction() const { return LoadingProgress::Fraction(kInitialLoad); }

}  // namespace varnhold
