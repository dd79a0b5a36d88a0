#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/character_preview.h"
#include "core/scenes/scene_singleton.h"
#include "engine/anim/animator.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "engine/scenes.h"
#include "shared/characters/character_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

enum class LoginMenuCameraView { SceneView = 0, PlayerView = 1 };

// The 3D backdrop of the login menu: the camera rig and the stand where the signed-in character is shown
// in its equipment.
class CharacterMenuScene : public SceneSingleton<CharacterMenuScene> {
 public:
  static constexpr const char* kPlayerExistsParameter = "PlayerExists";
  static constexpr float kMaterializeDelay = 0.5f;

  // Scene data.
  engine::PrefabBuilder _playerPreviewTemplate;
  engine::Ref<engine::SceneObject> _playerPreviewParent;
  engine::Ref<engine::Animator> _cameraAnimator;

  void SetCameraView(LoginMenuCameraView view);
  void LoadPlayer(std::shared_ptr<CharacterData> characterData,
                  std::vector<std::shared_ptr<EquipmentInventorySlot>> equipment);
  void ClearPlayer();
  void OnDissolveComplete();

  engine::SceneObject* PlayerPreview() const { return _playerPreview.get(); }
  CharacterDataComponent* PreviewCharacterData() const { return _previewCharacterDataComponent.get(); }
  PlayerSlots* PreviewPlayerSlots() const { return _previewPlayerSlots.get(); }

 private:
  engine::Routine SetPlayer(std::shared_ptr<CharacterData> characterData,
                            std::vector<std::shared_ptr<EquipmentInventorySlot>> equipment,
                            engine::Ref<engine::SceneObject> preview);

  engine::Ref<CharacterDataComponent> _previewCharacterDataComponent;
  engine::Ref<PlayerSlots> _previewPlayerSlots;
  engine::Ref<engine::SceneObject> _playerPreview;
  // The preview last cleared (dissolving away): a dressing that was still waiting leaves it alone.
  engine::Ref<engine::SceneObject> _clearedPreview;
};

using BindResponseEvent = engine::Event<AuthType, bool>;

// The login menu's buttons for signing in with a Google account and binding the device account to one.
class GoogleAuthMenu : public engine::Component {
 public:
  BindResponseEvent OnBindResponse;
  void LoginToGoogle();
  void GoogleBind();
};

// The same for Apple accounts.
class AppleAuthMenu : public engine::Component {
 public:
  BindResponseEvent OnBindResponse;
  void LoginToApple();
  void AppleBind();
};

}  // namespace varnhold
