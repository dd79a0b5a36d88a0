/*
 * Orders static objects, picks the skill for working one from its kind's own data struct, and
 * checks that a spawner's object fits its spawner type.
 */
#include "core/definitions/static_object.h"

#include <stdexcept>

#include "core/definitions/item.h"
#include "core/definitions/npc.h"

namespace varnhold {

// The numeric type decides first, then a case-sensitive name comparison; null sorts before any
// object. With equal types, "Anvil" against "Bench" gives -1.
int StaticObject::CompareTo(const StaticObject* other) const {
  if (!other) return 1;
  auto a = static_cast<std::int32_t>(_staticObjectData.Type);
  auto b = static_cast<std::int32_t>(other->_staticObjectData.Type);
  if (a != b) return a < b ? -1 : 1;
  int c = _staticObjectData.Name.compare(other->_staticObjectData.Name);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void StaticObject::Template() const { throw TemplateNotLoadableError(TemplatePath); }

SkillType DepletableStaticObject::SkillType() const {
  const auto& levels = DepletableStaticObjectData.ResourceLevels;
  // Must precede front(), which is undefined on an empty vector.
  if (levels.empty()) return SkillType::None;
  auto requirement = levels.front().MinimumRequirement();
  return requirement ? requirement->SkillType : SkillType::None;
}

SkillType ExhaustibleStaticObject::SkillType() const {
  auto requirement = ExhaustibleStaticObjectData.MinimumRequirement();
  // Falls back to Gathering, where the other two workable kinds give None.
  return requirement ? requirement->SkillType : SkillType::Gathering;
}

SkillType WorkStaticObject::SkillType() const {
  auto requirement = WorkStaticObjectData.MinimumRequirement();
  return requirement ? requirement->SkillType : SkillType::None;
}

bool EntitySpawnerStaticObject::NeedsSpawnObject() const {
  return EntitySpawnerStaticObjectData.SpawnerType != EntitySpawnerType::Task;
}

bool EntitySpawnerStaticObject::IsSpawnServerObjectIncorrect() const {
  const auto type = EntitySpawnerStaticObjectData.SpawnerType;
  // Must precede the null test, since a task spawner needs no object, and the switch, where Task
  // would reach the throwing default.
  if (type == EntitySpawnerType::Task) return false;
  // A missing object is reported before the type is examined, so an undefined type throws only
  // when an object is set.
  if (!SpawnServerObject) return true;
  switch (type) {
    case EntitySpawnerType::StaticEntity:
      return dynamic_cast<const StaticObject*>(SpawnServerObject.get()) == nullptr;
    case EntitySpawnerType::Enemy:
      return dynamic_cast<const EnemyNpc*>(SpawnServerObject.get()) == nullptr;
    case EntitySpawnerType::PackItem:
      return dynamic_cast<const PackItem*>(SpawnServerObject.get()) == nullptr;
    default:
      throw std::out_of_range("SpawnerType");
  }
}

}  // namespace varnhold
