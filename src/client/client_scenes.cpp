/*
 * Builds the client's scenes in code and registers each builder under its scene's name. Register
 * has to run before Start, which loads the startup scene by name; the builders run when their
 * scenes are loaded. The startup scene holds the loading screen and login menu, and Common creates
 * the managers, popups, pools and start-up loaders that the rest relies on. Parts are joined by
 * engine references handed to components, by loaders registered with StartupServices, and by hooks
 * that look a manager up when they are called.
 */
#include "client/client_scenes.h"

#include "client/character_creation/character_creation_scene.h"
#include "client/character_menu_scene.h"
#include "client/client_host.h"
#include "client/hud_scene.h"
#include "client/loading_bars.h"
#include "client/loading_game.h"
#include "client/login_menu_view.h"
#include "client/name_plates.h"
#include "client/installed_actions.h"
#include "client/inventory_scenes.h"
#include "client/npc_popups.h"
#include "client/map_scenes.h"
#include "client/meta_scenes.h"
#include "client/quest_log_popups.h"
#include "client/quest_map_marks.h"
#include "client/quest_startup.h"
#include "client/shop_scenes.h"
#include "client/social_scenes.h"
#include "client/player_feature_rows.h"
#include "client/pvp_hud.h"
#include "client/riding_test_scene.h"
#include "client/sample_map_scenes.h"
#include "client/preview_body.h"
#include "client/sample_scenery.h"
#include "client/scroll_snapping.h"
#include "client/settings_scene.h"
#include "client/startup_services.h"
#include "client/ui_loading_streamer.h"
#include "client/task_quest_scenes.h"
#include "core/assets/asset_config.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/chest_inventory_controller.h"
#include "core/assets/asset_manager.h"
#include "core/assets/core_data_assets.h"
#include "core/audio/sound_manager.h"
#include "core/definitions/game_data_managers.h"
#include "core/events/entity_event_system.h"
#include "core/events/global_event_system.h"
#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/remote_config_manager.h"
#include "core/services/iskybox_manager.h"
#include "core/settings/settings_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "core/threading/routine_runner.h"
#include "core/threading/time_delta.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/quality_detector.h"
#include "engine/render/render.h"
#include "engine/scenes.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/bodies/effects_pool.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/item_object_pool.h"
#include "entities/body_templates.h"
#include "entities/chests/chest_object_manager.h"
#include "entities/input/camera_follow_anchor.h"
#include "entities/input/camera_orbit.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "entities/map_change_participants.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_pool.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pool.h"
#include "entities/players/pvp_target_rule.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/static_object_pool.h"
#include "entities/zones/map_collection.h"
#include "entities/zones/zone_manager.h"
#include "hud/appearance/change_avatar_window.h"
#include "inventory/views/bag_inventory_view.h"
#include "hud/channels/channel_select_builder.h"
#include "hud/combat/status_effect_views.h"
#include "net/auth/apple_auth_manager.h"
#include "net/auth/google_auth_manager.h"
#include "net/auth/scripted_sign_in.h"
#include "net/network_manager.h"
#include "quests/graph/quest_graph_assets.h"
#include "quests/helper/helper_manager.h"
#include "quests/npcs/quest_giver_bodies.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/dialogs/network_dialogs.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/text_reveal.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/ui_hooks.h"
#include "ui/maps/cinematic_manager.h"
#include "ui/maps/scene_session_world.h"
#include "ui/realms/faction_change_builder.h"
#include "world/authoring/authoring_markers.h"
#include "world/grid_assets.h"
#include "world/grid_system_runtime.h"
#include "world/map_link_manager.h"
#include "world/path_display_manager.h"
#include "world/path_manager.h"
#include "world/render/fxaa.h"
#include "world/render/resolution_renderer.h"
#include "world/render/skybox_manager.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// Above every other canvas: the helper's texts drawn above windows use 30, the scene's fade 8.
constexpr int kCinematicSortingOrder = 40;

// Turns a scene name into its asset path: "HUD" gives "Assets/Scenes/HUD.scene".
std::string ScenePath(const std::string& name) { return "Assets/Scenes/" + name + ".scene"; }

// Binds a button to a component's operation; a press after the component has gone does nothing.
template <class T>
void Bind(engine::Button& button, T& target, void (T::*method)()) {
  engine::Ref<T> ref(&target);
  button.onClick.AddListener([ref, method] {
    if (ref) (ref.get()->*method)();
  });
}

// Builds the startup scene around one LoadingGame controller. The panels it opens on demand
// (loading screen, error box, login menu, help button, support popup) are built inactive and
// handed to it as references, so a new panel needs both steps.
void BuildLoadGame(engine::Scene& scene) {
  engine::SceneObject& root = scene.CreateObject("LoadingGame");
  auto& controller = root.AddComponent<LoadingGame>();
  controller.AudioListener = engine::Ref<engine::SceneObject>(&scene.CreateObject("AudioListener", &root));
  controller.Camera = engine::Ref<engine::SceneObject>(&scene.CreateObject("Camera", &root));

  engine::Canvas& canvas = B::Canvas(scene, "StartupCanvas", 10);
  engine::SceneObject& ui = canvas.object();
  controller.Version = engine::Ref<engine::Label>(&B::Label(ui, "Version", {860, -510}, {200, 60}));

  engine::SceneObject& loading = B::Stretched(ui, "LoadingScreen");
  auto& streamer = loading.AddComponent<UILoadingStreamer>();
  // This screen is handed to the controller below instead of being registered with the scene
  // manager. BuildLoadingSimple leaves the flag at its default.
  streamer.RegisterWithSceneManager = false;
  // The loading panel, not the whole StartupCanvas: the login menu, the error box and the support
  // popup share that canvas and must not be switched along with the loading screen.
  streamer.CanvasObject = engine::Ref<engine::SceneObject>(&loading);
  streamer._logo = engine::Ref<engine::SceneObject>(&B::Image(loading, "Logo", {0, 200}, {600, 300}).object());
  streamer.LoadingText = engine::Ref<engine::Label>(&B::Label(loading, "LoadingText", {0, -400}, {1200, 60}));
  LoadingBars::AddStreamerBar(streamer, loading, {0, -460});
  loading.SetActive(false);
  controller._loadingScreen = engine::Ref<UILoadingStreamer>(&streamer);

  // A second bar, separate from the loading screen's own: it hangs directly on the canvas, so it
  // can be shown while the loading screen is off.
  engine::SceneObject& bar = B::Rect(ui, "InSceneLoadingBar", {0, -480}, {1200, 30});
  LoadingBars::AddInSceneBar(bar);
  bar.SetActive(false);
  controller.LoadingBar = engine::Ref<engine::SceneObject>(&bar);

  engine::SceneObject& error = B::Panel(ui, "ErrorBox", {0, 0}, {900, 500});
  // This box and CantRequest cover the same 900 by 500 area and are both active inside the
  // inactive error box. The controller gets a reference to each so that it can show the one that
  // applies.
  engine::SceneObject& request = B::Rect(error, "RequestPermission", {0, 0}, {900, 500});
  engine::Button& requestButton = B::Button(request, "RequestButton", {0, -150}, {300, 80}, "Allow");
  Bind(requestButton, controller, &LoadingGame::RequestPermission);
  engine::SceneObject& cantRequest = B::Rect(error, "CantRequest", {0, 0}, {900, 500});
  B::Label(cantRequest, "Text", {0, 0}, {800, 200}, "The game needs access to its data files");
  error.SetActive(false);
  controller.ErrorBox = engine::Ref<engine::SceneObject>(&error);
  controller.RequestPermissionBox = engine::Ref<engine::SceneObject>(&request);
  controller.CantRequestBox = engine::Ref<engine::SceneObject>(&cantRequest);

  engine::SceneObject& backdrop = scene.CreateObject("LoginBackdrop");
  backdrop.SetActive(false);
  controller._loginMenuScene = engine::Ref<engine::SceneObject>(&backdrop);

  engine::SceneObject& menu = B::Panel(ui, "LoginMenu", {0, 0}, {1920, 1080});
  // The view and both providers' menus sit on one object, so they are switched and destroyed
  // together, and the buttons bound to them go quiet at the same time.
  auto& view = menu.AddComponent<LoginMenuView>();
  auto& google = menu.AddComponent<GoogleAuthMenu>();
  auto& apple = menu.AddComponent<AppleAuthMenu>();
  Bind(B::Button(menu, "Play", {0, -300}, {400, 100}, "Play"), controller, &LoadingGame::Login);
  // WelcomeBack and NewPlayer occupy the same place, 900 by 200 at y 300, and neither is switched
  // off here. The view holds a reference to each and has to leave only one visible.
  engine::SceneObject& welcome = B::Rect(menu, "WelcomeBack", {0, 300}, {900, 200});
  B::Label(welcome, "Welcome", {0, 50}, {900, 80}, "Welcome back");
  engine::SceneObject& nameHolder = B::Rect(welcome, "PlayerName", {0, -50}, {900, 80});
  view._playerNameText = engine::Ref<engine::Label>(&B::Label(nameHolder, "Text", {0, 0}, {900, 80}));
  view._welcomeBackView = engine::Ref<engine::SceneObject>(&welcome);
  engine::SceneObject& newPlayer = B::Rect(menu, "NewPlayer", {0, 300}, {900, 200});
  B::Label(newPlayer, "Welcome", {0, 0}, {900, 80}, "Welcome, adventurer");
  view._newPlayerView = engine::Ref<engine::SceneObject>(&newPlayer);
  engine::Button& signOut = B::Button(menu, "SignOut", {-700, 450}, {250, 80}, "Sign Out");
  Bind(signOut, controller, &LoadingGame::SignOut);
  // The view gets the sign-out button, the warning and the two bind buttons, which depend on the
  // account's state. Play and the two login buttons are not handed to it.
  view._signOutButton = engine::Ref<engine::SceneObject>(&signOut.object());
  view._warningBind = engine::Ref<engine::SceneObject>(
      &B::Label(menu, "WarningBind", {0, -200}, {1200, 60}, "Bind your account so that your character is never lost")
           .object());
  Bind(B::Button(menu, "GoogleLogin", {-300, -450}, {300, 80}, "Google"), google,
       &GoogleAuthMenu::LoginToGoogle);
  // Each bind button sits 100 above its provider's login button; at a height of 80 that leaves a
  // gap of 20 between them.
  engine::Button& googleBind = B::Button(menu, "GoogleBind", {-300, -350}, {300, 80}, "Bind Google");
  Bind(googleBind, google, &GoogleAuthMenu::GoogleBind);
  view._bindToGoogleButton = engine::Ref<engine::SceneObject>(&googleBind.object());
  Bind(B::Button(menu, "AppleLogin", {300, -450}, {300, 80}, "Apple"), apple, &AppleAuthMenu::LoginToApple);
  engine::Button& appleBind = B::Button(menu, "AppleBind", {300, -350}, {300, 80}, "Bind Apple");
  Bind(appleBind, apple, &AppleAuthMenu::AppleBind);
  view._bindToAppleButton = engine::Ref<engine::SceneObject>(&appleBind.object());
  // Both providers' bind results end in the one controller, with the type telling them apart. The
  // listener holds a checked reference, so a result that comes after the controller has gone is
  // dropped.
  engine::Ref<LoadingGame> ref(&controller);
  auto onBind = [ref](AuthType type, bool success) {
    if (ref) ref->OnBindResponse(type, success);
  };
  google.OnBindResponse.AddListener(onBind);
  apple.OnBindResponse.AddListener(onBind);
  menu.SetActive(false);
  controller._loginMenuView = engine::Ref<LoginMenuView>(&view);

  engine::Button& help = B::Button(ui, "Help", {860, 450}, {120, 80}, "?");
  Bind(help, controller, &LoadingGame::OpenHelp);
  help.object().SetActive(false);
  controller._helpButton = engine::Ref<engine::SceneObject>(&help.object());
  // Above Play and the sign-in buttons, so the menu stays usable while it is open; its own button closes it.
  engine::SceneObject& support = B::Panel(ui, "SupportPopup", {0, 130}, {900, 540});
  // Numbers to keep when moving things: centred at y 130 and 540 high, the popup reaches down to
  // -140, while the bind warning begins at -170, Play at -250 and the bind buttons at -310.
  engine::Ref<engine::SceneObject> supportRef(&support);
  B::Button(support, "Close", {400, 220}, {80, 80}, "X").onClick += [supportRef] {
    if (supportRef) supportRef->SetActive(false);
  };
  support.SetActive(false);
  InstalledActions::BuildLoginSupport(support);
  controller._supportPopup = engine::Ref<engine::SceneObject>(&support);
}

// Runs the player's first map load for the session world. The locked pointer is a local of the
// routine, so the start-up object stays alive until the load has ended, even if its owner lets go
// meanwhile; if it has gone already, the routine ends at once.
engine::Routine LoadPlayer(std::weak_ptr<PlayerManagerStartup> weak) {
  auto loader = weak.lock();
  if (!loader) co_return;
  auto load = loader->LoadAfterPlayerDataReceived();
  co_yield load;
}

// The world's managers: the players and their pool, the map pools, the NPC, static-object and chest
// managers with the chests' item pool, the map registry with its change steps, and the three streamers of
// a map's scene collections.
void BuildWorldStreaming(engine::Scene& scene, StartupServices& services) {
  engine::SceneObject& root = scene.CreateObject("World");
  // The feature rows are put into the manager's Composition right after it is created, before the
  // pools and the other world managers are added.
  PlayerFeatureRows::AddTo(root.AddComponent<PlayerManager>().Composition);
  PlayerFeatureRows::InstallHudControllers();
  root.AddComponent<PvpTargetRule>();
  auto& players = root.AddComponent<PlayerPool>();
  // Of the pools made here, the player pool and the item pool are registered as start-up steps;
  // the NPC and static-object pools are added without a loader.
  services.Register(LoadingProgress::PlayerPool,
                    std::make_shared<PoolStartupLoader<PlayerPool>>(engine::Ref<PlayerPool>(&players)));
  root.AddComponent<NpcPool>();
  root.AddComponent<StaticObjectPool>();
  auto& items = root.AddComponent<ItemObjectPool>();
  services.Register(LoadingProgress::ItemObjectPool,
                    std::make_shared<PoolStartupLoader<ItemObjectPool>>(engine::Ref<ItemObjectPool>(&items)));
  root.AddComponent<NpcManager>();
  root.AddComponent<StaticEntityManager>();
  root.AddComponent<ChestObjectManager>();
  root.AddComponent<MapChangeParticipants>();
  root.AddComponent<MapCollection>();
  auto& streamers = root.AddComponent<StreamerManager>();
  // Each streamer gets an object of its own under World, so the three components of one type stay
  // distinct and can be told apart by name.
  streamers.MajorStreamer =
      engine::Ref<Streamer>(&scene.CreateObject("MajorStreamer", &root).AddComponent<Streamer>());
  streamers.MinorStreamer =
      engine::Ref<Streamer>(&scene.CreateObject("MinorStreamer", &root).AddComponent<Streamer>());
  streamers.ZoneStreamer =
      engine::Ref<Streamer>(&scene.CreateObject("ZoneStreamer", &root).AddComponent<Streamer>());
}

// The full-screen video with its caption and skip hint, over everything while a cinematic plays (the
// scene's black fade and the helper's texts included). A tap anywhere on it is the skip button's: the
// first shows the hint, a second one while the hint shows skips.
void BuildCinematics(engine::Scene& scene) {
  engine::SceneObject& root = scene.CreateObject("Cinematics");
  // Kept off while it is put together and switched on in the last line, so the cinematic manager
  // becomes active only with its camera, player, canvas and texts set.
  root.SetActive(false);
  // The canvas is an object of its own, not a child of Cinematics, so switching the root does not
  // touch it. The manager gets a pointer to it instead.
  engine::SceneObject& canvas = UiBuilder::Canvas(scene, "CinematicCanvas", kCinematicSortingOrder).object();
  auto& video = UiBuilder::Stretched(canvas, "Video").AddComponent<engine::Image>();
  video.color = {0, 0, 0, 1};
  // The video takes no taps itself; they belong to the full-screen button laid over it.
  video.raycastTarget = false;
  auto& caption = UiBuilder::Label(canvas, "Caption", {0, -380}, {1600, 120}, "", engine::TextKind::Rich);
  auto& reveal = caption.object().AddComponent<TextReveal>();
  reveal.Text = &caption;
  auto& skip = UiBuilder::Label(canvas, "SkipHint", {760, 460}, {360, 80}, "Tap again to skip");
  engine::SceneObject& skipButtonObject = UiBuilder::Stretched(canvas, "SkipButton");
  // An alpha of 0 draws nothing, yet the image gives the button an area to be tapped. It is
  // created after the video, caption and hint, so it lies on top of them.
  skipButtonObject.AddComponent<engine::Image>().color = {0, 0, 0, 0};
  auto& skipButton = skipButtonObject.AddComponent<engine::Button>();
  auto& camera = scene.CreateObject("CinematicCamera", &root).AddComponent<engine::Camera>();
  auto& player = root.AddComponent<engine::VideoPlayer>();
  player.targetTexture = std::make_shared<engine::RenderTexture>(1280, 720, 0);
  auto& manager = root.AddComponent<CinematicManager>();
  manager.CinematicCamera = &camera;
  manager.VideoPlayer = &player;
  manager.CinematicCanvas = &canvas;
  manager.Text = &reveal;
  manager.SkipText = &skip;
  Bind(skipButton, manager, &CinematicManager::OnSkipButtonPressed);
  root.SetActive(true);
}

// Taps on the world: the input manager with its move marker and the selection marker that follows the
// target. The initial load and the server's info messages let taps move the player again.
void BuildInput(engine::Scene& scene, engine::SceneObject& parent, StartupServices& services) {
  engine::SceneObject& inputObject = scene.CreateObject("InputManager", &parent);
  // Off until the markers and layer masks are set, for the same reason as the cinematic root: the
  // input manager should not become active with empty fields.
  inputObject.SetActive(false);
  auto& input = inputObject.AddComponent<InputManager>();
  engine::SceneObject& moveMarker = scene.CreateObject("TargetProjector", &parent);
  moveMarker.AddComponent<engine::Animator>();
  // The move marker's visible part starts hidden, while its projector object stays active.
  scene.CreateObject("Marker", &moveMarker).SetActive(false);
  engine::SceneObject& selection = scene.CreateObject("TargetSelectedProjector", &parent);
  selection.AddComponent<FollowTarget>();
  for (const char* part : {"StaticEntityRing", "Ring", "Arrow"}) scene.CreateObject(part, &selection);
  input.TargetProjector = &moveMarker;
  input.TargetSelectedProjector = &selection;
  // A tap targets NPCs, static objects and chests, and players; a tap on the ground walks.
  input.ObjectLayers = 1 << WorldLayers::WorldObject;
  // A mask has one bit per layer, so the shift turns a layer's index into its bit and the OR joins
  // them: layers 3 and 5 would give 8 + 32 = 40. Passing an index without the shift would select
  // other layers.
  input.PlayerLayers = (1 << WorldLayers::LocalPlayer) | (1 << WorldLayers::RemotePlayer);
  inputObject.SetActive(true);
  // Captures nothing and looks the manager up on each call, so the copies stored in the services
  // and in the global UI hook stay usable when the input manager has gone; the call then does
  // nothing.
  const auto allow = [](bool allowed) {
    if (InputManager* manager = InputManager::Instance()) manager->AllowMovement = allowed;
  };
  services.AllowMovement = allow;
  // This hook takes no argument and can only give movement back. Withholding it goes through the
  // services' version, which takes the flag.
  UiHooks::AllowMovement() = [allow] { allow(true); };
}

// Builds the Common scene. The order matters in places: the popup manager has to exist before the
// features that add windows to it, the StartupServices before the loaders that register with it,
// and the session world's hooks are filled last. A new feature goes after whatever it is handed.
void BuildCommon(engine::Scene& scene, const std::shared_ptr<const ClientOptions>& options) {
  engine::Engine& e = scene.engine();
  // The data asset types go in before the first component is added, so a component that loads data
  // while it starts finds its type registered.
  RegisterCoreDataAssets(e.dataAssets());
  RegisterWorldDataAssets(e.dataAssets());
  RegisterQuestGraphAssets(e.dataAssets());
  engine::SceneObject& core = scene.CreateObject("Core");
  core.AddComponent<MainThreadDispatcher>();
  core.AddComponent<RoutineRunner>();
  core.AddComponent<TimeDelta>();
  core.AddComponent<GlobalEventSystem>();
  core.AddComponent<EntityEventSystem>();
  // The device's rating resolves the automatic texture quality and view distance; the renderer's two
  // switchable passes follow the stored settings.
  auto& settings = core.AddComponent<SettingsManager>();
  settings.qualityDetector =
      engine::Ref<engine::QualityDetector>(&core.AddComponent<engine::QualityDetector>());
  // Addresses of the renderer's own passes, not copies: what the settings switch on or off is what
  // the renderer draws. The renderer therefore has to outlive the settings manager.
  settings.SSAO = &e.render().Pass("SSAO");
  settings.FXAA = &e.render().Pass(FXAARenderFeature::SwitchName);
  core.AddComponent<NetworkDialogs>();
  core.AddComponent<NetworkSceneHost>();
  // Kept as a reference because its hooks are assigned at the end of this function, once the
  // services and the player start-up they use have been made.
  auto& world = core.AddComponent<SceneSessionWorld>();
  core.AddComponent<SceneManager>();
  auto& assets = core.AddComponent<AssetManager>();
  // The asset configuration is made in code here, so it is in place before anything asks the asset
  // manager to load.
  assets.AssetConfig = std::make_shared<AssetConfig>();
  assets.AssetConfig->MinBundleVersion = "1.0.0";
  core.AddComponent<RemoteConfigManager>();

  engine::SceneObject& music = scene.CreateObject("Music");
  music.AddComponent<engine::PlaylistController>();
  auto& sound = scene.CreateObject("SoundManager").AddComponent<SoundManager>();
  sound.DynamicSoundGroups = {{"Assets/Audio/DynamicSoundGroups.prefab"}};
  // The widgets' sound events (HUD buttons, the combat style column) play through the sound manager.
  UiHooks::PlayEventSound() = [](const std::string& audioEvent) {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(audioEvent, nullptr, true);
  };

  engine::SceneObject& net = scene.CreateObject("NetworkManager");
  auto& network = net.AddComponent<NetworkManager>();
  network.NetworkConfig.Data.AuthUrl = options->AuthUrl;
  // An empty leaderboard address falls back to the auth address, so one server can answer both.
  // The news address handed to MetaScenes::AddToCommon falls back in the same way.
  network.NetworkConfig.Data.LeaderboardUrl = options->LeaderboardUrl.empty() ? options->AuthUrl : options->LeaderboardUrl;
  network.ApplicationVersion = e.platform().appVersion;
  network.StorePageUrl = options->StorePageUrl;
  // Replaced only when the options carry one; otherwise the network manager keeps the factory it
  // came with. The device id provider below follows the same rule.
  if (options->SessionClients) network.NetworkClientFactory = options->SessionClients;
  if (options->DeviceIdProvider) network.DeviceIdProvider = options->DeviceIdProvider;
  network.SessionTransport.Settings = options->SessionTransport;
  // Register empties both platforms, so the first Common scene of a start installs the pair and a
  // later one keeps it. Testing Google alone is enough because the two are installed together.
  // This comes before the auth managers are added, so they find a platform from the beginning.
  if (!GoogleSignInPlatform::Service()) ClientScenes::InstallSignInPlatforms(options);
  // The network manager drives the Google provider; the Apple one is reached from the menus alone.
  auto& google = net.AddComponent<GoogleAuthManager>();
  net.AddComponent<AppleAuthManager>();
  network.SetAuthManager(AuthType::Google, &google);

  // Windows reach the manager in two ways from here on: PopupWindows takes instances that already
  // stand in the scene, PopupBundleLoad takes templates from which a window is made later.
  PopupManagerScene popups = CommonPopupBuilders::BuildPopupManagerScene(scene);
  // The dialog of the session's and the asset manager's messages is one instance of this scene; the
  // other common dialogs are templates made on demand.
  PopupDialogView& dialog = CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent);
  popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(&dialog));
  // The channel and faction change popups keep their tab and selection between openings: one each.
  popups.manager->PopupWindows.push_back(
      engine::Ref<PopupWindow>(ChannelSelectBuilder::Build(*popups.popupParent).view));
  popups.manager->PopupWindows.push_back(
      engine::Ref<PopupWindow>(FactionChangeBuilder::Build(*popups.popupParent).view));
  NpcPopups::AddToCommon(scene, popups);
  popups.manager->PopupWindows.push_back(
      engine::Ref<PopupWindow>(&StatusEffectInfoBuilder::Build(*popups.popupParent)));
  popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(&PvpHud::BuildInfoPopup(*popups.popupParent)));
  CommonPopupBuilders::RegisterTemplates(e.assets());
  for (auto& entry : CommonPopupBuilders::TemplateEntries()) {
    // The message dialog already stands in the scene as a built instance, so its template is left
    // out; listing it twice would offer the manager two sources for one window.
    if (entry.Type != "PopupDialogView") popups.manager->PopupBundleLoad.push_back(entry);
  }
  InventoryScenes::AddPopups(e.assets(), *popups.manager);
  QuestLogPopups::AddToCommon(popups);
  // The screens open over the world and the HUD from here.
  scene.CreateObject("MenuManager").AddComponent<MenuManager>();
  AddGameDataManagers(scene);
  InstallDefinitionHooks(e);

  // Made before the world parts, since each of them registers its loader here under a
  // LoadingProgress step.
  auto& services = scene.CreateObject("StartupServices").AddComponent<StartupServices>();
  engine::Ref<engine::Object> owner(&services);
  engine::SceneObject& worldData = scene.CreateObject("WorldData");
  worldData.AddComponent<SkyboxManager>();
  auto& zones = worldData.AddComponent<ZoneManager>();
  // The loader is given a reference to this very component instead of finding it through a global
  // lookup. The map links and the grid are registered in the same way.
  services.Register(LoadingProgress::Zones,
                    std::make_shared<WorldStartupLoader<ZoneManager>>(engine::Ref<ZoneManager>(&zones)));
  BuildCinematics(scene);
  auto& grid = worldData.AddComponent<GridSystemRuntime>();
  // The searches of the player's walks and chases on the grid.
  worldData.AddComponent<PathManager>();
  // Needs the services, because it also installs their AllowMovement function.
  BuildInput(scene, worldData, services);
  // Only the ground layer counts as walkable. The roof layer is used again by the camera in
  // BuildGameScene, which hides roofs, so the two have to change together.
  grid.WalkableLayers = 1 << WorldLayers::Ground;
  grid.RoofLayer = 1 << WorldLayers::Roof;
  auto& mapLinks = worldData.AddComponent<MapLinkManager>();
  services.Register(LoadingProgress::MapLinks, std::make_shared<WorldStartupLoader<MapLinkManager>>(
                                                   engine::Ref<MapLinkManager>(&mapLinks)));
  services.Register(
      LoadingProgress::GridSystemRuntime,
      std::make_shared<WorldStartupLoader<GridSystemRuntime>>(engine::Ref<GridSystemRuntime>(&grid)));
  // The character bodies carry the HUD's name plate.
  // Every NPC and static body carries the quests' over-head view beside its name plate.
  const BodyTemplates::NamePlateDecorator decorateBody = [](engine::SceneObject& body, engine::SceneObject& plate) {
    // The name plate is attached first; the quest view then gets the same plate object to place
    // itself by.
    NamePlates::Attach(body, plate);
    QuestGiverBodies::AttachQuestView(body, plate);
  };
  // Both sets of bodies are registered with the one decorator, so a change to it reaches ordinary
  // bodies and quest givers alike.
  BodyTemplates::Register(e.assets(), decorateBody);
  QuestGiverBodies::Register(e.assets(), decorateBody);
  // The loot chest's body carries its inventory, which the chest manager and the quick-loot button use.
  e.assets().RegisterPrefab(BodyTemplates::LootChestBody,
                            [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                              engine::SceneObject& body = BodyTemplates::MakeLootChestBody(scene, parent);
                              // Added inside the template, so each chest body made from it gets an
                              // inventory controller of its own.
                              body.AddComponent<ChestInventoryController>();
                              return body;
                            });
  engine::SceneObject& pools = scene.CreateObject("Pools");
  auto& pets = pools.AddComponent<PetPool>();
  auto& mounts = pools.AddComponent<MountPool>();
  auto& effects = pools.AddComponent<EffectsPool>();
  // The effect list is complete before the pool's loader is registered below, so the loader never
  // sees a pool with only part of its effects.
  effects.EffectData.push_back({BodyTemplates::LevelUpEffectTemplate(), EffectsPool::EffectType::LevelUp, 5});
  // A finished quest bursts like a level-up.
  effects.EffectData.push_back(
      {BodyTemplates::LevelUpEffectTemplate(), EffectsPool::EffectType::QuestCompleted, 2});
  services.Register(LoadingProgress::PetPool,
                    std::make_shared<PoolStartupLoader<PetPool>>(engine::Ref<PetPool>(&pets)));
  services.Register(LoadingProgress::MountPool,
                    std::make_shared<PoolStartupLoader<MountPool>>(engine::Ref<MountPool>(&mounts)));
  services.Register(LoadingProgress::EffectsPool,
                    std::make_shared<PoolStartupLoader<EffectsPool>>(engine::Ref<EffectsPool>(&effects)));
  BuildWorldStreaming(scene, services);
  QuestStartup::AddToCommon(scene, services);
  MetaScenes::AddToCommon(scene, services, popups, options->NewsUrl.empty() ? options->AuthUrl : options->NewsUrl);
  InventoryScenes::AddToCommon(scene);
  TaskQuestScenes::AddToCommon();
  SocialScenes::AddToCommon(scene, popups);
  ShopScenes::AddToCommon(scene, popups);
  // The services are meant to be the lasting owner: the local pointer ends with this function and
  // the hook gets only a weak one, so the session world does not keep the start-up object alive.
  auto player = std::make_shared<PlayerManagerStartup>();
  // The callback may be empty; PlayerManagerStartup checks it before reporting a map.
  player->OnEnteredMap = options->OnEnteredMap;
  services.PlayerManager = player;
  // The world's managers that are not built stand still.
  std::weak_ptr<PlayerManagerStartup> weak = player;
  // Like the hooks after it, this finds its manager at the moment of the call, so it works
  // whatever scenes are loaded and does nothing when the manager is absent.
  world.Hooks.ClearGuidePath = [] {
    if (auto* paths = PathDisplayManager::Instance()) paths->ClearPath();
  };
  world.Hooks.ResetEntityManagers = [] {
    // Each manager is checked on its own, so one that is missing does not keep the others from
    // being reset.
    if (auto* players = PlayerManager::Instance()) players->Reset();
    if (auto* npcs = NpcManager::Instance()) npcs->Reset();
    if (auto* statics = StaticEntityManager::Instance()) statics->Reset();
    if (auto* chests = ChestObjectManager::Instance()) chests->Reset();
  };
  world.Hooks.KillCurrentHelper = [] {
    if (auto* helpers = HelperManager::Instance()) helpers->KillCurrentHelper();
  };
  // Character creation has no sky of its own: plain white light, fog and shadows as the settings say.
  world.Hooks.SetupCreateCharacterLighting = [] {
    if (auto* sky = ISkyboxManager::Instance())
      sky->SetupFogAndSkybox(nullptr, engine::Color{1, 1, 1, 1}, false);
    // Runs even when there is no sky manager, as the shadows depend on the settings alone.
    if (auto* settings = SettingsManager::Instance()) settings->SetupShadows();
  };
  world.Hooks.FadeInSceneFade = [] {
    if (auto* hud = HudManager::Instance()) hud->FadeInScene();
  };
  // The lambda only calls LoadPlayer and is no coroutine itself. A coroutine lambda would read its
  // captures from the lambda object, which may be gone when the routine resumes, whereas
  // LoadPlayer keeps its argument in its own frame.
  world.Hooks.LoadAfterPlayerDataReceived = [weak]() -> engine::Routine { return LoadPlayer(weak); };
  world.Hooks.LocalPlayerServerGuid = []() -> std::optional<Guid> {
    auto* players = PlayerManager::Instance();
    PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
    // No value means there is no local player at the moment, which a caller can tell from any real
    // guid.
    if (!local) return std::nullopt;
    return local->ServerGuid();
  };
}

// The stand of the login menu: the camera rig and the preview's template.
void BuildLoginMenu(engine::Scene& scene) {
  engine::SceneObject& root = scene.CreateObject("CharacterMenuScene");
  auto& menu = root.AddComponent<CharacterMenuScene>();
  // The preview stands close to the camera: shadows reach only that far.
  root.AddComponent<ShadowDistance>();
  auto& rig = scene.CreateObject("CameraRig", &root);
  menu._cameraAnimator = engine::Ref<engine::Animator>(&rig.AddComponent<engine::Animator>());
  // LoadPlayer sets each preview to this object's origin, so moving the stand moves the character
  // shown on it.
  menu._playerPreviewParent = engine::Ref<engine::SceneObject>(&scene.CreateObject("PreviewStand", &root));
  // Called by LoadPlayer for each preview. SetPlayer later looks up the player slots, the
  // character data component and the Dissolve by type, and silently skips the steps of one that is
  // missing, so a component dropped here shows as undressed or unfaded characters, not as an
  // error. The skeleton is built first, before the parts that are added to the body.
  menu._playerPreviewTemplate = [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
    engine::SceneObject& body = s.CreateObject("PlayerPreview", parent);
    CharacterSkeleton::Build(body);
    PlayerSlots::AddTo(body);
    body.AddComponent<SkinSelector>();
    body.AddComponent<CharacterDataComponent>();
    PreviewBody::Build(body);
    body.AddComponent<Dissolve>();
    return body;
  };
}

// The world scene's gameplay camera: the main camera orbits the local player through its follow anchor
// and virtual camera, and hides the roof of a house the player stands in.
void BuildGameScene(engine::Scene& scene) {
  engine::SceneObject& world = scene.CreateObject("World");
  scene.CreateObject("AudioListener", &world);
  auto& anchor = scene.CreateObject("CameraFollowAnchor", &world).AddComponent<CameraFollowAnchor>();
  engine::SceneObject& cameraObject = scene.CreateObject("MainCamera", &world);
  // Off until the orbit has its anchor, virtual camera and layer masks, then switched on in the
  // last line.
  cameraObject.SetActive(false);
  // Returns the rig's standard virtual camera. Its follow distance is set below and the orbit then
  // receives the same camera, so both work on one object.
  engine::VirtualCamera& standard = WorldPresentation::Build(scene, world, cameraObject);
  // Turns the rig's camera changes into blend-completed events.
  cameraObject.AddComponent<CameraBrainHelpers>();
  NpcPopups::AddTalkCameras(scene, world);
  QuestMapMarks::AddToGameScene(scene, world);
  // Used without a check: this relies on WorldPresentation::Build having put a ThirdPersonFollow
  // on the camera it returns.
  standard.object().GetComponent<engine::ThirdPersonFollow>()->cameraDistance = 10;
  auto& orbit = cameraObject.AddComponent<CameraOrbit>();
  orbit.FollowTarget = &anchor;
  orbit.StandardVirtualCamera = &standard;
  // Roofs and scenery get separate masks, since the orbit treats them separately: one for hiding a
  // house's roof, one for fading. An object on the wrong layer is missed by both.
  orbit.RoofLayer = 1 << WorldLayers::Roof;
  orbit.FadeLayer = 1 << WorldLayers::Scenery;
  cameraObject.SetActive(true);
}

// Builds the plain loading screen with its hint line. Nothing else shares this canvas, so the
// streamer sits on it and gets the whole of it as its CanvasObject, unlike on the startup screen.
// Sorting order 20 puts it above the startup canvas at 10 and below the cinematics at 40.
void BuildLoadingSimple(engine::Scene& scene) {
  engine::Canvas& canvas = B::Canvas(scene, "LoadingSimpleCanvas", 20);
  auto& streamer = canvas.object().AddComponent<UILoadingStreamer>();
  streamer.CanvasObject = engine::Ref<engine::SceneObject>(&canvas.object());
  streamer.LoadingText =
      engine::Ref<engine::Label>(&B::Label(canvas.object(), "LoadingText", {0, -400}, {1200, 60}));
  streamer._hintText = engine::Ref<engine::Label>(&B::Label(canvas.object(), "Hint", {0, -460}, {1600, 60}));
  LoadingBars::AddStreamerBar(streamer, canvas.object(), {0, -340});
}

}  // namespace

namespace {

// Binds the provider type to the options' token function, so one function serves both providers.
// Without such a function the result is empty, which the scripted sign-in has to allow for. Only
// the function is copied into the lambda, not the options.
ScriptedTokenIssuer Issuer(const std::shared_ptr<const ClientOptions>& options, AuthType type) {
  auto issue = options->IssueIdentityToken;
  if (!issue) return {};
  return [issue, type](const ScriptedProviderAccount& account) { return issue(type, account.Identity, account.Email); };
}

// An empty identity means that no account is set up for the provider, whatever the email says.
// Otherwise the identity also fills the third field: "a" with email "b" gives {a, b, a}.
std::optional<ScriptedProviderAccount> Account(const std::string& identity, const std::string& email) {
  if (identity.empty()) return std::nullopt;
  return ScriptedProviderAccount{identity, email, identity};
}

}  // namespace

// Makes a new pair of scripted sign-ins from the options and replaces whatever was installed. Each
// one gets its account and token function before it is installed, so nobody can reach it half
// configured.
void ClientScenes::InstallSignInPlatforms(const std::shared_ptr<const ClientOptions>& options) {
  auto google = std::make_shared<ScriptedGoogleSignIn>();
  google->Account = Account(options->GoogleIdentity, options->GoogleEmail);
  google->IssueToken = Issuer(options, AuthType::Google);
  GoogleSignInPlatform::Install(google);
  auto apple = std::make_shared<ScriptedAppleSignIn>();
  apple->Account = Account(options->AppleIdentity, options->AppleEmail);
  apple->IssueToken = Issuer(options, AuthType::Apple);
  AppleSignInPlatform::Install(apple);
}

// Registers the builders without building anything, so it has to run before Start and before any
// other load by name. The Common builder holds a share of the options, which keeps them alive as
// long as it stays registered.
void ClientScenes::Register(engine::Engine& engine, std::shared_ptr<const ClientOptions> options) {
  // This machine has no phone platform: scripted sign-ins stand in for it, one pair per start of the
  // client (the common scene puts them in place from the options as they are then).
  GoogleSignInPlatform::Install(nullptr);
  AppleSignInPlatform::Install(nullptr);
  // Layers and authoring assets come before the scenes, whose builders use the layer indices in
  // their masks.
  WorldLayers::Register(engine);
  RegisterAuthoringAssets(engine.dataAssets());
  SampleMapScenes::Register(engine);
  InstalledActions::InstallBackControls(engine);
  auto& scenes = engine.scenes();
  // The startup scene is the one registered here without an asset path; it is reached through
  // kStartupScene alone.
  scenes.Register(kStartupScene, BuildLoadGame);
  scenes.Register(
      "Common", [options](engine::Scene& s) { BuildCommon(s, options); }, ScenePath("Common"));
  scenes.Register("LoginMenu", BuildLoginMenu, ScenePath("LoginMenu"));
  scenes.Register("GameScene", BuildGameScene, ScenePath("GameScene"));
  scenes.Register("HUD", HudScene::Build, ScenePath("HUD"));
  // This scene has nothing to build beyond one object bearing its name.
  scenes.Register(
      "LoadScene", [](engine::Scene& s) { s.CreateObject("LoadScene"); }, ScenePath("LoadScene"));
  scenes.Register("LoadingSimple", BuildLoadingSimple, ScenePath("LoadingSimple"));
  scenes.Register(
      "CreateCharacter", [](engine::Scene& s) { CharacterCreationScene::Build(s); },
      ScenePath("CreateCharacter"));
  scenes.Register(
      ScreenKeys::ChangeAvatarWindow,
      [](engine::Scene& s) {
        // The appearance screen previews the looks with the worn pieces, mount and pet around them.
        ChangeAvatarWindow window = ChangeAvatarWindow::Build(s);
        // The body preview is exchanged before the flag is set, so the view is told to show
        // equipment only when the wardrobe's preview is in place.
        WardrobeActionPanelView::ReplaceBodyPreview(window);
        window.view->PreviewShowsEquipment = true;
      },
      ScenePath(ScreenKeys::ChangeAvatarWindow));
  scenes.Register(
      ScreenKeys::BagInventory,
      [](engine::Scene& s) {
        BagInventoryWindow::Build(s);
        // It receives only the scene, so it has to run after the window has been built: there
        // would be nothing in the scene to work on before that.
        ScrollSnapping::AddTo(s);
      },
      ScenePath(ScreenKeys::BagInventory));
  scenes.Register(
      ScreenKeys::SettingsWindow, [](engine::Scene& s) { SettingsScene::Build(s); },
      ScenePath(ScreenKeys::SettingsWindow));
  // From here each feature registers its own screens. A new screen belongs in its feature's
  // function, or above when it has none.
  MetaScenes::RegisterScreens(engine);
  SocialScenes::RegisterScreens(engine);
  ShopScenes::RegisterScreens(engine);
  InventoryScenes::RegisterScreens(engine);
  TaskQuestScenes::RegisterScreens(engine);
  MapScenes::Register(engine);
  PvpHud::Register(engine);
  RidingTestScene::Register(engine);
}

// Sets the client going: only the startup scene is loaded here, by the name under which Register
// stored its builder.
void ClientScenes::Start(engine::Engine& engine) {
  engine.scenes().Load(kStartupScene, engine::LoadSceneMode::Single);
}

}  // namespace varnhold
