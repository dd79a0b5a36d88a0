#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/assets/render_assets.h"
#include "core/definitions/data_assets.h"
#include "core/scenes/scene_singleton.h"
#include "engine/math_types.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"

namespace varnhold {

// The named game zones of the world: finds the zone the player stands in after a map change or a
// teleport and does what entering one means (music, the announcement event, the sky, a review prompt
// between the fields and the town of a region, analytics, and the report to the server). Main thread.
class ZoneManager : public SceneSingleton<ZoneManager> {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.05f;
  static constexpr const char* ZoneDataAssetPath = "Assets/Data/ZoneData.asset";
  static constexpr int kZoneCastHits = 20;

  static ZoneManager* Instance() { return SceneSingleton<ZoneManager>::Instance(); }

  float Progress = 0;

  void Awake() override;
  void OnDestroy() override;

  engine::Routine Load();
  void SetCurrentZoneFromPosition(engine::Vector3 position);
  void ZoneEntered(const std::string& enteredZoneName, bool teleportedToZone);
  // None without a current zone, before the load, or for an unknown current name.
  const GameZoneAsset* GetCurrentZoneAsset() const;
  // None (and logged) for a value that no zone has.
  const GameZoneAsset* GetGameZoneAsset(GameZone gameZone) const;
  bool GetZoneName(const std::string& zoneId, std::string& zoneName) const;
  int PerformBoxCast(engine::Vector3 position, engine::Vector3 direction);
  const std::array<engine::RaycastHit, kZoneCastHits>& RaycastResults() const { return _raycastResults; }
  static void ValidateZoneData(const ZoneData& zoneData);

  const std::string& CurrentZone() const { return _currentZone; }

 protected:
  // The review prompt, which decides itself whether it may show.
  virtual void ShowReviewPopup();

 private:
  void CheckReviewPrompt(const std::string& previousZone, const std::string& enteredZone);
  std::shared_ptr<engine::Material> SkyboxOf(const GameZoneAsset& zone) const;
  void ReleaseHandles();

  std::map<std::string, const GameZoneAsset*> _gameZoneAssets;
  std::map<GameZone, const GameZoneAsset*> _gameZoneAssetsByGameZone;
  int _zoneColliderMask = 0;
  std::string _currentZone;
  std::array<engine::RaycastHit, kZoneCastHits> _raycastResults{};
  std::map<std::string, std::string> _reviewZonePairs{{"Deduzed_Fields", "Deduzed_Town"},
                                                      {"Barville_Desert", "Barville_Town"},
                                                      {"Senatron_Country", "Senatron_City"},
                                                      {"Volrock_Country", "Volrock_Town"}};
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<ZoneData>>> _progress;
  std::shared_ptr<ZoneData> _zoneData;
  std::vector<std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<MaterialAsset>>>> _skyboxHandles;
  std::map<std::string, std::shared_ptr<engine::Material>> _skyboxes;
};

// A zone object of the streamed world (the enumeration of the same name is the server's zone value). Its
// children are the zone's colliders; their positions are the zone's outline.
class GameZoneComponent : public engine::Component {
 public:
  std::string Zone;

  // The local player walked into the zone.
  void OnZoneEntered();
  // World x and z of each child, in child order.
  std::vector<engine::Vector2> GetZonePoints() const;
};

// On a zone collider: the local player's body entering it enters the zone of the parent object.
class GameZoneCollider : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace varnhold
