#pragma once

#include <memory>

#include "engine/scene_object.h"

namespace varnhold {

class StaticObject;

// What the static entities need of the static entity controller on their body: the definition it works
// with. The controller implements it; the pools, the targeting and the character actions find it on a
// body by this interface.
class IStaticEntityController : public engine::Component {
 public:
  virtual std::shared_ptr<varnhold::StaticObject> StaticObject() const = 0;
  // The entity became the player's target or stopped being it.
  virtual void OnSelectionChange(bool selected) { _selected = selected; }
  bool IsSelected() const { return _selected; }

 private:
  bool _selected = false;
};

}  // namespace varnhold
