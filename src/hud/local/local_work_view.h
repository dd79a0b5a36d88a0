#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/thread_timer.h"
#include "engine/ui/widgets.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class ICameraOrbit;
struct WorkBarTarget;

// The work bar shown while the local player gathers or works at a station: a smooth fill for a single
// use, or a count of uses driven by a worker-thread timer while the camera slowly orbits.
class LocalWorkView : public LocalPlayerWidget {
 public:
  static constexpr const char* CollectingHeader = "Collecting";

  engine::SceneObject* WorkProgressUi = nullptr;
  engine::Label* ProgressText = nullptr;
  engine::Label* Header = nullptr;
  engine::Image* ProgressBar = nullptr;
  engine::Canvas* Canvas = nullptr;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  std::int32_t WorkCount() const { return _workCount.load(); }
  std::int32_t TotalUseCount() const { return _totalUseCount; }
  bool IsTimerRunning() const { return _workTimer && _workTimer->Enabled(); }
  float RotateCameraAdd() const { return _rotateCameraAdd; }

  // Seconds per use at the worked static entity; below the requirement the formula gives -1, and a target
  // that is not a workable object gives 0.
  static std::int32_t WorkDuration(INetworkEntity& target, INetworkEntity* player);

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity&) override { Hide(); }
  void OnLocalPlayerDestroyed(INetworkEntity&) override { Hide(); }

 private:
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data);
  void StartWork(const WorkBarTarget& target, INetworkEntity& player);
  std::int32_t UseCount(const WorkBarTarget& target, INetworkEntity& player) const;
  void Hide();
  void StopTimer();
  // Worker thread: counts and hands the display update to the main thread.
  void OnWorkTimerElapsed(engine::ThreadTimer*, engine::ElapsedArgs);
  void UpdateDisplay();
  engine::Routine SingleUse(float duration);

  std::unique_ptr<engine::ThreadTimer> _workTimer;
  bool _timerAttached = false;
  // Written by the timer's worker thread, read on the main thread.
  std::atomic<std::int32_t> _workCount{0};
  std::int32_t _totalUseCount = 0;
  ICameraOrbit* _cameraOrbit = nullptr;
  float _rotateCameraAdd = 0;
  engine::RoutineHandle _singleUse;
};

}  // namespace varnhold
