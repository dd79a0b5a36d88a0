/*
 * Defines the static-object kinds as subclasses of one base, which holds the data they share,
 * while each kind adds its own data struct. Kinds that can be worked at also implement a separate
 * interface that forwards to that struct, so callers can ask for tool, times, icons and skill
 * without knowing the kind. Code holding a base pointer finds the kind by dynamic cast, as the
 * typed lookup of the definition manager and the task quests do.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/server_object.h"
#include "core/definitions/sprite_reference.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/account/sign_in_records.h"
#include "shared/static_objects/static_object_data.h"

namespace varnhold {

// Common base of the kinds below. Identity comes from ServerObject, while type and name live in
// the private data struct and drive CompareTo.
class StaticObject : public ServerObject, public IStaticObject, public ITemplate {
 public:
  StaticObject() = default;

  // Address of the object's minimap marker element.
  std::string MapIcon;
  std::vector<PlayerPvpZoneType> HideIconToPlayerPvpTypes;
  std::vector<ChannelInstanceType> HideIconToChannelTypes;
  // Quoted in the error that Template() throws.
  std::string TemplatePath;
  std::string Description;
  std::string Notes;
  std::int32_t PoolAmount = 5;

  const varnhold::ServerObjectData& ServerData() const override { return ServerObject::ServerData(); }
  // Needed beside the const override: declaring one ServerData here hides both base overloads, so
  // without this line no writable access would remain through this type.
  varnhold::ServerObjectData& ServerData() { return ServerObject::ServerData(); }
  virtual int CompareTo(const StaticObject* other) const;
  [[noreturn]] virtual void Template() const;
  virtual const varnhold::StaticObjectData& StaticObjectData() const { return _staticObjectData; }
  // Not virtual, unlike the const overload: a subclass that overrides the const one does not
  // change what writers get.
  varnhold::StaticObjectData& StaticObjectData() { return _staticObjectData; }

 private:
  varnhold::StaticObjectData _staticObjectData;
};

// Static objects the player works at with a tool.
class IWorkableStaticObject {
 public:
  // The interface does not derive from StaticObject, so going from a StaticObject pointer to it
  // takes a dynamic_cast, which gives null for kinds that cannot be worked at.
  virtual ~IWorkableStaticObject() = default;
  virtual WeaponTypes RequiredEquippedWeaponType() const = 0;
  virtual std::int32_t MinimumWorkTime() const = 0;
  virtual std::int32_t MaximumWorkTime() const = 0;
  virtual std::shared_ptr<engine::Sprite> WorkIcon() const = 0;
  virtual std::shared_ptr<engine::Sprite> LargeWorkIcon() const = 0;
  // The type is written with its namespace because the method of the same name hides it inside the
  // class; data fields named after their struct follow the same pattern.
  virtual varnhold::SkillType SkillType() const = 0;
};

class BenefitStaticObject : public StaticObject {
 public:
  varnhold::BenefitStaticObjectData BenefitStaticObjectData;
};

class ChargeableStaticObject : public StaticObject {
 public:
  varnhold::ChargeableStaticObjectData ChargeableStaticObjectData;
  bool MapLinkEntrance = false;
};

// Workable object whose skill depends on its resource levels, while tool and times are read from
// the data struct directly.
class DepletableStaticObject : public StaticObject, public IWorkableStaticObject {
 public:
  SpriteReference Icon;
  SpriteReference LargeIcon;
  varnhold::DepletableStaticObjectData DepletableStaticObjectData;

  WeaponTypes RequiredEquippedWeaponType() const override {
    return DepletableStaticObjectData.RequiredEquippedWeaponType;
  }
  std::int32_t MinimumWorkTime() const override { return DepletableStaticObjectData.MinWorkTime; }
  std::int32_t MaximumWorkTime() const override { return DepletableStaticObjectData.MaxWorkTime; }
  // Resolved on each call, so an icon that is none while its atlas is unloaded can appear later; a
  // cached null would not recover.
  std::shared_ptr<engine::Sprite> WorkIcon() const override { return Icon.Icon(); }
  std::shared_ptr<engine::Sprite> LargeWorkIcon() const override { return LargeIcon.Icon(); }
  // The minimum requirement of the first resource level; None without levels or requirement.
  varnhold::SkillType SkillType() const override;
};

// SpawnerType and SpawnServerObject must agree: StaticEntity needs a StaticObject, Enemy an
// EnemyNpc, PackItem a PackItem, and Task needs none.
class EntitySpawnerStaticObject : public StaticObject {
 public:
  varnhold::EntitySpawnerStaticObjectData EntitySpawnerStaticObjectData;
  // The definition the spawner spawns (stored inline).
  std::shared_ptr<ServerObject> SpawnServerObject;

  bool NeedsSpawnObject() const;
  // Authoring check; an undefined spawner type fails with std::out_of_range.
  bool IsSpawnServerObjectIncorrect() const;
};

// Workable object that find-items tasks also use: the name shown for the things to find is taken
// from a definition of this kind.
class ExhaustibleStaticObject : public StaticObject, public IWorkableStaticObject {
 public:
  SpriteReference Icon;
  SpriteReference LargeIcon;
  varnhold::ExhaustibleStaticObjectData ExhaustibleStaticObjectData;

  WeaponTypes RequiredEquippedWeaponType() const override {
    return ExhaustibleStaticObjectData.RequiredEquippedWeaponType;
  }
  std::int32_t MinimumWorkTime() const override { return ExhaustibleStaticObjectData.MinWorkTime; }
  std::int32_t MaximumWorkTime() const override { return ExhaustibleStaticObjectData.MaxWorkTime; }
  std::shared_ptr<engine::Sprite> WorkIcon() const override { return Icon.Icon(); }
  std::shared_ptr<engine::Sprite> LargeWorkIcon() const override { return LargeIcon.Icon(); }
  varnhold::SkillType SkillType() const override;
};

// Has icons but does not implement IWorkableStaticObject, so a cast to that interface fails for
// it.
class RecipeStaticObject : public StaticObject {
 public:
  SpriteReference Icon;
  varnhold::RecipeStaticObjectData RecipeStaticObjectData;
  SpriteReference LargeIcon;
};

class TriggerStaticObject : public StaticObject {
 public:
  varnhold::TriggerStaticObjectData TriggerStaticObjectData;
};

// Workable object whose skill comes from a single minimum requirement, or None without one.
class WorkStaticObject : public StaticObject, public IWorkableStaticObject {
 public:
  SpriteReference Icon;
  SpriteReference LargeIcon;
  varnhold::WorkStaticObjectData WorkStaticObjectData;

  WeaponTypes RequiredEquippedWeaponType() const override {
    return WorkStaticObjectData.RequiredEquippedWeaponType;
  }
  std::int32_t MinimumWorkTime() const override { return WorkStaticObjectData.MinWorkTime; }
  std::int32_t MaximumWorkTime() const override { return WorkStaticObjectData.MaxWorkTime; }
  std::shared_ptr<engine::Sprite> WorkIcon() const override { return Icon.Icon(); }
  std::shared_ptr<engine::Sprite> LargeWorkIcon() const override { return LargeIcon.Icon(); }
  varnhold::SkillType SkillType() const override;
};

}  // namespace varnhold
