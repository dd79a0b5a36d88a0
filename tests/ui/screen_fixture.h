/*
 * Builds a running engine with a fake local player and recording views, so that a test can open
 * screens through the menu manager and check what was shown, hidden, loaded or announced. The
 * constructor registers the screen scenes before it adds the managers, runs the scene manager's
 * initialisation to its end, and then spawns the player and listens for its ScreenShown event.
 * Open asks the menu for a screen, and View then looks for the recording view in the loaded scene.
 * Scene names and announced screens gather in loads and shownEvents in the order they arrive.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/stub_network_entity.h"
#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "core/scenes/scene_definition.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/asset_system.h"
#include "engine/render/camera.h"
#include "ui/ui_fixture.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

// The using declaration makes StartEventObserver public here, so that the fake player manager can
// call it from outside.
class UiFakeEntity : public StubNetworkEntity {
 public:
  explicit UiFakeEntity(const Guid& id) : StubNetworkEntity(id) { RegisterObservers<TableObserver>(); }
  using StubNetworkEntity::StartEventObserver;
};

class UiFakeCombatSettings : public ICombatSettingsController {
 public:
  bool ShowHelmet() const override { return showHelmet; }
  void SetShowHelmet(bool value) override { showHelmet = value; }
  bool showHelmet = false;
};

// The local-player hook, driven by the test. Unsubscribing runs the destroyed callback once more, as the
// player manager does.
class UiFakePlayerManager : public engine::Component, public IPlayerManager {
 public:
  // Registered under the interface's type rather than its own, so code that asks the singletons
  // for IPlayerManager gets this fake.
  void Awake() override { engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this)); }
  // A subscriber that comes after the spawn is called at once for the existing player, so the
  // order of subscribing and spawning does not matter. The destroyed callback may be empty;
  // spawned is called without a check.
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned, LocalPlayerCallback destroyed) override {
    onSpawned += spawned;
    if (destroyed) onDestroyed += destroyed;
    if (localPlayer) spawned(*localPlayer);
  }
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback& spawned,
                                                 const LocalPlayerCallback& destroyed) override {
    onSpawned -= spawned;
    if (destroyed) {
      onDestroyed -= destroyed;
      // The callback has already left onDestroyed here, so a later Despawn does not run it a
      // second time. The player itself is still alive during this call.
      if (localPlayer) destroyed(*localPlayer);
    }
    ++unsubscribes;
  }
  INetworkEntity* LocalPlayerEntity() const override { return localPlayer.get(); }
  // The method is const but has to hand out a writable controller, hence the cast. Whichever
  // entity is passed, the same combat object comes back.
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override {
    return const_cast<UiFakeCombatSettings*>(&combat);
  }
  // Null while there is no player, even if a test has set actions.
  engine::Transform* LocalPlayerActionsTransform() const override { return localPlayer ? actions : nullptr; }
  // The player is stored and its event observer started before onSpawned fires, so callbacks
  // already find LocalPlayerEntity set and can subscribe to its events. Call Despawn first if a
  // player exists: replacing one here fires no destroyed callback.
  void Spawn() {
    localPlayer = std::make_unique<UiFakeEntity>(Guid::NewGuid());
    localPlayer->StartEventObserver();
    onSpawned.Invoke(*localPlayer);
  }
  // Needs a spawned player. Callbacks run first, while the entity is still whole; only then is it
  // destroyed and the pointer cleared.
  void Despawn() {
    onDestroyed.Invoke(*localPlayer);
    localPlayer->Destroy();
    localPlayer.reset();
  }
  engine::Event<INetworkEntity&> onSpawned;
  engine::Event<INetworkEntity&> onDestroyed;
  std::unique_ptr<UiFakeEntity> localPlayer;
  UiFakeCombatSettings combat;
  engine::Transform* actions = nullptr;
  int unsubscribes = 0;
};

// Records what the stack asks of it.
class RecordingScreenView : public ScreenView {
 public:
  // A call without data is recorded as a null entry, so the size of shown is also the number of
  // calls.
  void Show(std::shared_ptr<IScreenData> data) override {
    ScreenView::Show(data);
    shown.push_back(data);
  }
  void Hide() override {
    ScreenView::Hide();
    ++hides;
  }
  std::vector<std::shared_ptr<IScreenData>> shown;
  int hides = 0;
};

// Two instances with the same name are equal although they are separate objects, and Hash uses
// that same name, so equal data has equal hashes. Data of another type fails the cast and is
// unequal.
struct NamedScreenData : IScreenData {
  explicit NamedScreenData(std::string n) : name(std::move(n)) {}
  bool Equals(const IScreenData& other) const override {
    auto* o = dynamic_cast<const NamedScreenData*>(&other);
    return o && o->name == name;
  }
  std::size_t Hash() const override { return std::hash<std::string>()(name); }
  std::string name;
};

// The popup manager's scene, a main camera, the scene manager with a collection whose screen scenes load
// on the "Menu" layer, the settings, the event bus and a local player.
class ScreenTest : public UiTest {
 protected:
  // The four lowest bits, layers 0 to 3: the mask the camera starts with, which a test can compare
  // against after a screen has opened or closed.
  static constexpr std::int32_t kGameLayers = 0x0F;

  ScreenTest() {
    auto& cam = e.CreateObject("Main Camera");
    cam.tag = engine::Camera::kMainCameraTag;
    camera = &cam.AddComponent<engine::Camera>();
    camera->cullingMask = kGameLayers;

    auto collection = std::make_shared<SceneCollectionDefinition>();
    for (const std::string& key : ScreenKeys::All()) AddScreen(*collection, key, true);
    // A screen whose scene loads but holds no view, so View returns null for it even after
    // loading.
    AddScreen(*collection, "EmptyWindow", false);
    // The lambda keeps its own share of the collection, which therefore outlives this constructor.
    e.assets().RegisterAsset(SceneCollectionDefinition::kAddress, [collection] { return collection; });
    // Attached before the scene manager exists, so scenes loaded during its initialisation are
    // recorded too.
    e.scenes().sceneLoaded.AddListener([this](engine::Scene* s, engine::LoadSceneMode) { loads.push_back(s->name); });

    auto& common = e.CreateObject("Managers");
    sceneManager = &common.AddComponent<SceneManager>();
    settings = &common.AddComponent<SettingsManager>();
    common.AddComponent<EntityEventSystem>();
    players = &common.AddComponent<UiFakePlayerManager>();
    menu = &common.AddComponent<MenuManager>();
    auto init = sceneManager->StartRoutine(sceneManager->Initialize());
    // Initialize is a routine that runs over frames, so the engine has to be driven until it ends
    // before a test can rely on the scene manager.
    e.RunUntil([&] { return !init.IsRunning(); }, 50);
    players->Spawn();
    // The observer belongs to this one entity, so the subscription has to follow Spawn, and a
    // player spawned later by a test is not listened to.
    players->localPlayer->EventInstanceObserver()->Subscribe(
        EventType::ScreenShown, EventAction<IEventData>([this](const std::shared_ptr<IEventData>& d) {
          auto* data = dynamic_cast<ScreenShownEventData*>(d.get());
          // An event with other data is still recorded, as null, so the count of events stays
          // right.
          shownEvents.push_back(data ? data->Screen.get() : nullptr);
        }));
  }

  void AddScreen(SceneCollectionDefinition& collection, const std::string& key, bool withView) {
    SceneDefinition d;
    d.Scene.m_Name = key;
    d.Scene.m_Path = "Assets/Scenes/Screens/" + key + ".scene";
    d.LoadType = SceneLoadType::Requestable;
    d._sceneLayer = ScreenKeys::MenuLayer;
    collection.Scenes.push_back(d);
    // Runs when the scene is loaded, long after AddScreen has returned, so key and withView are
    // captured by value. Visible relies on the shape built here: the canvas on the view's parent,
    // and Content as the view's first child.
    e.assets().RegisterScene(d.Scene.m_Path, key, [key, withView](engine::Scene& s) {
      auto& root = s.CreateObject(key + "Canvas");
      root.AddComponent<engine::Canvas>();
      auto& viewObject = s.CreateObject("View", &root);
      if (!withView) return;
      viewObject.AddComponent<engine::CanvasGroup>();
      viewObject.AddComponent<RecordingScreenView>();
      s.CreateObject("Content", &viewObject);
    });
  }

  // Opens the screen and runs frames until its scene has loaded.
  RecordingScreenView* Open(const std::string& key, std::shared_ptr<IScreenData> data = nullptr) {
    menu->ShowScreen(key, std::move(data));
    e.RunFrames(3);
    return View(key);
  }
  RecordingScreenView* View(const std::string& key) {
    engine::Scene* s = e.scenes().GetByName(key);
    if (!s || !s->isLoaded()) return nullptr;
    for (auto* root : s->RootObjects()) {
      if (auto* v = root->GetComponentInChildren<RecordingScreenView>(true)) return v;
    }
    return nullptr;
  }
  // Both the content child and the parent's canvas must be on; either one being off hides the
  // screen. The view needs a parent and a child, as AddScreen gives it.
  bool Visible(const ScreenView* view) const {
    auto* canvas = view->object().parent()->GetComponent<engine::Canvas>();
    return view->object().GetChild(0)->activeSelf() && canvas->enabled();
  }
  bool LoadingShown() const { return scene.loadingScreen->activeSelf(); }

  engine::Camera* camera = nullptr;
  SceneManager* sceneManager = nullptr;
  SettingsManager* settings = nullptr;
  UiFakePlayerManager* players = nullptr;
  MenuManager* menu = nullptr;
  std::vector<std::string> loads;
  std::vector<ScreenView*> shownEvents;
};

}  // namespace varnhold
