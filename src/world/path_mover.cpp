#include "world/path_mover.h"

#include <utility>

#include "world/grid_system_runtime.h"

namespace varnhold {

namespace {

PathMover::Factory& CurrentFactory() {
  static PathMover::Factory factory;
  return factory;
}

class LinePathMover : public PathMover {
 public:
  LinePathMover(float speed, std::vector<engine::Vector3> path, std::int32_t mapId, TileCallback onTile, EndCallback onEnd)
      : _speed(speed), _path(std::move(path)), _mapId(mapId), _onTile(std::move(onTile)), _onEnd(std::move(onEnd)) {}

  void UpdatePosition(float timeDelta, engine::SceneObject& object, float& remaining, engine::Vector3& newPosition) override {
    engine::Vector3 at = object.transform().position();
    float budget = timeDelta * _speed;
    while (budget > 0 && _next < _path.size()) {
      engine::Vector3 target = _path[_next];
      target.y = at.y;
      const float gap = engine::Vector3::Distance(at, target);
      if (gap <= budget) {
        at = target;
        budget -= gap;
        ++_next;
      } else {
        at = at + (target - at) * (budget / gap);
        budget = 0;
      }
    }
    if (GridSystemRuntime* grid = GridSystemRuntime::Instance()) at.y = grid->GetHeight(at.x, at.z, _mapId);
    object.transform().SetPosition(at);
    newPosition = at;
    remaining = budget / _speed;
    const TilePosition tile = GridSystemRuntime::WorldSpaceToGridSpace(at);
    if (!_hasTile || !(tile == _tile)) {
      _hasTile = true;
      _tile = tile;
      if (_onTile) _onTile(tile);
    }
    if (_next >= _path.size() && !_ended) {
      _ended = true;
      if (_onEnd) _onEnd();
    }
  }

 private:
  float _speed;
  std::vector<engine::Vector3> _path;
  std::int32_t _mapId;
  TileCallback _onTile;
  EndCallback _onEnd;
  std::size_t _next = 0;
  TilePosition _tile;
  bool _hasTile = false;
  bool _ended = false;
};

}  // namespace

std::unique_ptr<PathMover> PathMover::Create(float moveSpeed, std::vector<engine::Vector3> movePath,
                                             engine::SceneObject& objectToMove, std::int32_t mapId,
                                             TileCallback onTilePositionUpdated, EndCallback onMoveEnded) {
  if (!(moveSpeed > 0) || movePath.empty()) return nullptr;
  if (const Factory& f = CurrentFactory()) {
    return f(moveSpeed, std::move(movePath), objectToMove, mapId, std::move(onTilePositionUpdated), std::move(onMoveEnded));
  }
  return std::make_unique<LinePathMover>(moveSpeed, std::move(movePath), mapId, std::move(onTilePositionUpdated),
                                         std::move(onMoveEnded));
}

void PathMover::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

}  // namespace varnhold
