#pragma once

#include <memory>

#include "core/definitions/definition_loader.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/ordered_id_map.h"
#include "core/definitions/static_object.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

class StaticObjectDefinitionManager : public SceneSingleton<StaticObjectDefinitionManager>,
                                      public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_StaticObjects.asset";

  std::shared_ptr<StaticObject> StubItem;

  engine::Routine LoadItems();
  // Never none: an unknown id gets a copy of the stub carrying that id (one warning per id).
  std::shared_ptr<StaticObject> GetStaticObjectDefinition(std::int32_t serverId);
  template <class T>
  std::shared_ptr<T> GetStaticObjectDefinition(std::int32_t serverId) {
    auto definition = GetStaticObjectDefinition(serverId);
    if (!definition) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(definition);
    if (!typed) {
      throw InvalidCastError("Static-object definition " + std::to_string(serverId) +
                             " is not of the asked kind");
    }
    return typed;
  }

  void BuildTables(BundleGroupDataBase& group);
  // Registers the progress figure for the loading bars.
  void Awake() override;
  void OnDestroy() override;

 private:
  OrderedIdMap<StaticObject> _staticObjects;
};

}  // namespace varnhold
