#pragma once

#include <memory>

#include "engine/scene_object.h"
#include "shared/items/item_links.h"

namespace varnhold {

class IItem;
class ProjectileEmitter;

// Chooses the projectile of a shot from an emitter.
class IProjectileFirer : public engine::Component {
 public:
  virtual void Fire(ProjectileEmitter& emitter) = 0;
};

// Where the shots of a character body leave; the body template binds Fire to the release moment of the
// ranged attack animation.
class ProjectileEmitter : public engine::Component {
 public:
  engine::Ref<IProjectileFirer> _projectileFirer;
  void Fire();
};

// The item a link names: the resolved one, else the definition manager's of its id; none without either.
std::shared_ptr<IItem> ItemOfLink(const LinkItemDefinition& link);

}  // namespace varnhold
