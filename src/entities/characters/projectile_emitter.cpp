/*
 * Resolves the item behind a link and passes a shot from an emitter on to its projectile firer.
 */
#include "entities/characters/projectile_emitter.h"

#include "core/definitions/item_definition_manager.h"

namespace varnhold {

std::shared_ptr<IItem> ItemOfLink(const LinkItemDefinition& link) {
  if (auto item = link.GetItem()) return item;
  // An invalid link never reaches the definition manager.
  if (!link.IsValidItem()) return nullptr;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItemDefinition(link.GetItemId()) : nullptr;
}

void ProjectileEmitter::Fire() {
  // An emitter with no firer bound ignores the shot.
  if (_projectileFirer) _projectileFirer->Fire(*this);
}

}  // namespace varnhold
