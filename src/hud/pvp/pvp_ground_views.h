#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/tween.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/map/tile_type.h"
#include "ui/framework/local_player_widget.h"
#include "ui/framework/screen_view.h"

namespace engine {
class PrefabAsset;
}

namespace varnhold {

template <class T>
class AsyncOperationWrapper;

// Which kind of PvP ground the local player stands on: safe zone, arena, or black, orange or red
// wilderness. A change of ground shrinks the old icon away and then grows the new one.
class PvpIconView : public LocalPlayerWidget {
 public:
  static constexpr float ShrinkSeconds = 0.5f;
  static constexpr float GrowSeconds = 0.75f;

  engine::SceneObject* RedPvp = nullptr;
  engine::SceneObject* BlackPvp = nullptr;
  engine::SceneObject* ArenaPvp = nullptr;
  engine::SceneObject* OrangePvp = nullptr;
  engine::SceneObject* SafeZone = nullptr;
  engine::AnimationCurve EntryCurve = engine::AnimationCurve::EaseInOut();

  void Start() override;
  void Update() override;

  void SetPvpIcon(TileType tileType);
  void UpdatePvpIcon();

  engine::SceneObject* CurrentIcon() const { return _currentIcon; }
  engine::Canvas* IconCanvas() const { return _canvas; }

 protected:
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  TileType CurrentTileType(bool& known) const;

  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  INetworkEntity* _localPlayer = nullptr;
  // Collision is a tile type no player stands on, so the first real one always counts as a change.
  TileType _previousTileType = TileType::Collision;
  engine::Canvas* _canvas = nullptr;
  std::map<TileType, engine::SceneObject*> _tileTypeIcons;
  engine::SceneObject* _currentIcon = nullptr;
  // The icon whose shrink is running: hidden when the next change cuts the shrink short.
  engine::SceneObject* _shrinkingIcon = nullptr;
  engine::Sequence _sequence;
};

// Shows the return-home button (the object's direct children) only while the local player is an
// invader.
class ReturnHomeButtonUi : public LocalPlayerWidget {
 public:
  void UpdateState();

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override { UpdateState(); }

 private:
  void OnPvpDataUpdated(const std::shared_ptr<IEventData>&) { UpdateState(); }
};

// The "PlayerGuideWindow" screen: the PvP guide, a template loaded by address each time the screen
// opens and let go when it closes.
class PlayerGuideWindowView : public ScreenView {
 public:
  engine::ScrollRect* ScrollView = nullptr;
  engine::SceneObject* GuideParent = nullptr;
  std::string _pvpGuidePath;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;

  void DestroyGuide();
  engine::Routine LoadGuideTemplate(std::string guidePath);

  engine::SceneObject* GuideObject() const { return _guideObject; }
  bool IsLoading() const { return _load.IsRunning(); }

 private:
  engine::SceneObject* _guideObject = nullptr;
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::PrefabAsset>>> _handle;
  engine::RoutineHandle _load;
};

}  // namespace varnhold
