/*
 * Brings the asset bundles up to date, then loads sprite atlases and the emoji set and hands
 * atlases to the sprite system. Download refreshes the catalog and passes on to DownloadBundles,
 * which asks for the size before it fetches anything. PreLoad starts the atlas load, whose result
 * arrives in OnAtlasesLoaded, and waits for the emoji set. Atlas requests are answered from
 * SpriteAtlases or parked in _pendingAtlasCallbacks until a load brings the name.
 */
#include "core/assets/asset_manager.h"

#include <algorithm>
#include <cmath>

#include "core/assets/addressable_resources.h"
#include "core/services/confirm_dialog.h"
#include "core/scenes/loading_progress.h"
#include "core/assets/pool_unloaders.h"
#include "core/scenes/scene_manager.h"
#include "core/threading/routine_utils.h"
#include "engine/asset_system.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

void SetText(const std::string& text) {
  if (auto* scenes = SceneManager::Instance()) scenes->SetText(text);
}

}  // namespace

void AssetManager::Awake() {
  SceneSingleton<AssetManager>::Awake();
  // An object that is not the registered singleton stops here, so it neither listens for atlas
  // requests nor reports progress; its _subscribed stays false and OnDestroy then skips the
  // removal.
  if (Instance() != this) return;
  engine().sprites().atlasRequested.AddListener(
      engine::Event<std::string, engine::Sprites::AtlasCallback>::Handler(
          this, &AssetManager::SpriteAtlasRequested));
  _subscribed = true;
  _pendingAtlasCallbacks.clear();
  LoadingProgress::Register(
      LoadingProgress::AssetManager, *this, [this] { return Progress; }, [this] { Progress = 0; });
}

void AssetManager::OnDisable() {
  PoolUnloaders::Unload(PoolUnloaders::PlayerPool);
  PoolUnloaders::Unload(PoolUnloaders::NpcPool);
  PoolUnloaders::Unload(PoolUnloaders::StaticObjectPool);
}

void AssetManager::OnDestroy() {
  if (_subscribed) {
    engine().sprites().atlasRequested.RemoveListener(
        engine::Event<std::string, engine::Sprites::AtlasCallback>::Handler(
            this, &AssetManager::SpriteAtlasRequested));
    _subscribed = false;
  }
  LoadingProgress::Unregister(LoadingProgress::AssetManager, *this);
  // The wrappers log an error when they are destroyed unreleased, so each is released before its
  // pointer is dropped.
  if (_emojiHandle) {
    _emojiHandle->Release();
    _emojiHandle.reset();
  }
  if (_atlasHandles) {
    _atlasHandles->Release();
    _atlasHandles.reset();
  }
}

std::string AssetManager::SpeedText(double bytesPerSecond) {
  // No speed can be measured yet, or it went wrong: the line shows 0, never NaN or infinity.
  if (!std::isfinite(bytesPerSecond) || bytesPerSecond < 0) bytesPerSecond = 0;
  // The unit changes above 100 KB per second: 102400 bytes still gives "100KBs", while 153600
  // gives "0.1MBs".
  if (bytesPerSecond / 1024 > 100) return DotNetFormat("{0:F1}MBs", bytesPerSecond / 1048576);
  return DotNetFormat("{0:0}KBs", bytesPerSecond / 1024);
}

std::string AssetManager::DownloadLine(std::int64_t downloadedBytes, std::int64_t totalBytes,
                                       double bytesPerSecond) {
  // The placeholders do not follow reading order: {3} is the colour and comes before {2}, the
  // speed text.
  return DotNetFormat(
      "<color=white>{0:F1}MB</color>/<color=#00FF00FF>{1:F1}MB</color>  <color={3}>[{2}]</color>",
      static_cast<double>(downloadedBytes) / 1048576, static_cast<double>(totalBytes) / 1048576,
      SpeedText(bytesPerSecond), "#00FFFFFF");
}

void AssetManager::ShowFailureDialog() {
  // Set before a presenter is looked up, so FailureShown also reports true when the dialog could
  // only be logged.
  _failureShown = true;
  ConfirmDialogRequest request;
  request.title = "Download Failure";
  request.text =
      "Failed to download the required Assets, please check your internet connection and try again";
  request.confirmButton = "Retry";
  request.cancelButton = "Quit";
  // The scene manager is looked up when the button is pressed, not captured now, because it may be
  // gone by then.
  request.onConfirm = [] {
    if (auto* scenes = SceneManager::Instance()) scenes->ReloadGame();
  };
  request.onCancel = [] {
    if (auto* scenes = SceneManager::Instance()) scenes->Quit();
  };
  if (auto* presenter = IConfirmDialogPresenter::Instance()) {
    presenter->ShowConfirmDialog(request);
  } else {
    Logger::Instance().LogError("No dialog can be shown: " + request.title);
  }
}

// A failure does not leave this routine as an exception; it ends normally, and the caller has to
// ask FailureShown.
engine::Routine AssetManager::Download() {
  HasUpdate = false;
  _failureShown = false;
  SetText("Checking Assets..");
  // The callback may run after this object is destroyed, so it goes through a reference that can
  // be tested.
  engine::Ref<AssetManager> self(this);
  bool failed = false;
  auto check = AddressablesCatalog::UpdateAndInitialize(
      AssetConfig,
      [self](bool hasUpdate) {
        if (self) self->HasUpdate = hasUpdate;
      },
      [&failed] { failed = true; });
  co_yield check;
  if (failed) {
    ShowFailureDialog();
    co_return;
  }
  // HasUpdate is not consulted here: the preload label is requested either way, and a size of zero
  // ends that routine early.
  auto download = DownloadBundles({kPreloadLabel}, true);
  co_yield download;
}

engine::Routine AssetManager::DownloadBundles(std::vector<std::string> keys, bool showDownloadProgress) {
  engine::AssetSystem& assets = engine().assets();
  auto sizeOp = assets.GetDownloadSizeAsync(keys);
  auto waitSize = RoutineUtils::WaitFor(sizeOp);
  co_yield waitSize;
  std::int64_t size = sizeOp.Result();
  engine::Engine::Current().assets().Release(sizeOp);
  // With nothing to fetch, the routine ends without a log line or any progress text.
  if (size <= 0) co_return;

  auto op = engine::Engine::Current().assets().DownloadDependenciesAsync(keys, false);
  if (!showDownloadProgress) {
    auto wait = RoutineUtils::WaitFor(op);
    co_yield wait;
  } else {
    const engine::Time& time = engine::Engine::Current().time();
    double start = time.realtimeSinceStartup;
    std::int64_t previousBytes = 0;
    double previousSpeed = 0;
    while (op.IsValid() && !op.IsDone()) {
      engine::DownloadStatus status = op.GetDownloadStatus();
      double now = engine::Engine::Current().time().realtimeSinceStartup;
      double elapsed = now - start;
      // Before any time has passed there is no speed to measure.
      double instant =
          elapsed > 0 ? std::max(static_cast<double>(status.downloadedBytes - previousBytes) / elapsed, 0.0)
                      : 0.0;
      // Averaging with the previous speed smooths the display: 1000 before and 3000 now shows
      // 2000. Until a first speed has been stored, the measured one is used as it is.
      double speed = previousSpeed > 1 ? (instant + previousSpeed) / 2 : instant;
      // The baseline moves only after more than a second, so the shorter steps in between measure
      // against the same start. For example, 512000 bytes after 0.5 seconds give 1024000 bytes per
      // second.
      if (elapsed > 1) {
        previousSpeed = speed;
        previousBytes = status.downloadedBytes;
        start = now;
      }
      if (auto* scenes = SceneManager::Instance()) {
        scenes->SetDownloadText(DownloadLine(status.downloadedBytes, status.totalBytes, speed));
      }
      co_yield AsyncWrapperConstants::WaitForSeconds();
    }
  }
  // The exception has to be read before the release, which gives the operation back.
  std::exception_ptr failure = op.OperationException();
  engine::Engine::Current().assets().Release(op);
  if (failure) {
    Logger::Instance().LogError(failure);
    ShowFailureDialog();
  } else {
    Logger::Instance().LogInfo("Bundle Update Complete");
  }
}

engine::Routine AssetManager::PreLoad() {
  Progress = 0;
  SetText("Pre-loading Assets..");
  // Starts with an empty map, so requests made while the atlases load are parked rather than
  // answered from an earlier load.
  SpriteAtlases.emplace();
  // A second pre-load gives the handles of the first back before taking new ones.
  if (_atlasHandles) _atlasHandles->Release();
  _atlasHandles = AddressableResources::LoadAssetsAsync<engine::SpriteAtlas>({kAtlasLabel});
  engine::Ref<AssetManager> self(this);
  // If the load is already done, the callback runs inside this call.
  _atlasHandles->OnCallback([self](auto& wrapper) {
    if (self) self->OnAtlasesLoaded(wrapper);
  });
  if (_emojiHandle) _emojiHandle->Release();
  _emojiHandle = AddressableResources::LoadAssetAsync<engine::SpriteSet>(kEmojiAddress);
  // Only the emoji set is waited for; Progress can reach 1 while the atlases are still loading.
  auto wait = _emojiHandle->WaitForDone();
  co_yield wait;
  engine().sprites().SetDefaultSpriteSet(_emojiHandle->Result());
  Progress = 1;
}

void AssetManager::OnAtlasesLoaded(
    AsyncOperationWrapper<std::vector<std::shared_ptr<engine::SpriteAtlas>>>& wrapper) {
  if (!SpriteAtlases) SpriteAtlases.emplace();
  const auto& atlases = wrapper.Result();
  // All atlases are stored before any callback runs, so a callback that requests another atlas of
  // the same batch is answered at once. Null entries are skipped, and of two atlases with the same
  // name the later one stays.
  for (const auto& atlas : atlases) {
    if (atlas) (*SpriteAtlases)[atlas->name] = atlas;
  }
  for (const auto& atlas : atlases) {
    if (!atlas) continue;
    auto it = _pendingAtlasCallbacks.find(atlas->name);
    if (it == _pendingAtlasCallbacks.end()) continue;
    // Delivered once: a later load must not call back requesters that may be gone by then.
    auto callbacks = std::move(it->second);
    _pendingAtlasCallbacks.erase(it);
    for (auto& callback : callbacks) {
      // An exception from one requester is logged here, so the remaining ones still get their
      // atlas.
      try {
        callback((*SpriteAtlases)[atlas->name]);
      } catch (...) {
        Logger::Instance().LogError(std::current_exception());
      }
    }
  }
}

void AssetManager::SpriteAtlasRequested(std::string atlasName, engine::Sprites::AtlasCallback callback) {
  if (SpriteAtlases) {
    auto it = SpriteAtlases->find(atlasName);
    if (it != SpriteAtlases->end()) {
      callback(it->second);
      return;
    }
  }
  // Several requests for one name queue up in order; a name that no load brings stays parked.
  _pendingAtlasCallbacks[atlasName].push_back(std::move(callback));
}

}  // namespace varnhold
