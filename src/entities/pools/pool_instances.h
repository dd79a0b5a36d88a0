#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "core/assets/addressable_resources.h"
#include "core/assets/async_operation_wrapper.h"
#include "core/scenes/scene_manager.h"
#include "engine/asset_system.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

// What the pools share: the handle of a loaded body template, where idle bodies wait, how a copy is
// made from a template, and the loading text.
using TemplateHandle = std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::PrefabAsset>>>;

struct PoolInstances {
  // Idle bodies wait here, below the world.
  static constexpr engine::Vector3 SpawnPosition{0, -200, 0};

  static TemplateHandle LoadTemplate(const std::string& path) {
    return AddressableResources::LoadAssetAsync<engine::PrefabAsset>(path);
  }
  // The template a handle holds, or none when its load failed or has not completed (valid from the
  // completion callback on).
  static engine::PrefabAsset* TemplateOf(const TemplateHandle& handle) {
    if (!handle || !handle->IsValid()) return nullptr;
    return handle->Result().get();
  }

  // A copy of the template at the spawn position, with the template's own rotation, as a child of parent.
  static engine::SceneObject& Instantiate(const engine::PrefabAsset& prefab, engine::Component& parent) {
    engine::SceneObject& copy = prefab.Instantiate(parent.object().scene(), &parent.transform());
    if (copy.parent() != &parent.object()) copy.SetParent(&parent.object(), false);
    copy.transform().SetPosition(SpawnPosition);
    return copy;
  }

  // "{label}.. {fraction as a whole percentage}" on the loading screen, when there is one.
  static void SetLoadingText(const std::string& label, float fraction) {
    if (SceneManager* scenes = SceneManager::Instance()) {
      scenes->SetLoadingText(DotNetFormat("{0}.. {1:P0}", label, fraction));
    }
  }

  template <class T>
  static engine::Component* AsComponent(T* value) {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      return value;
    } else {
      return dynamic_cast<engine::Component*>(value);
    }
  }
};

}  // namespace varnhold
