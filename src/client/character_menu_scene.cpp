/*
 * Shows the signed-in character on the login menu's stand and runs the Google and Apple sign-in
 * and bind buttons. LoadPlayer makes a preview from the template and starts SetPlayer, which waits
 * a physics step, dresses the body, turns the camera to it and fades it in; ClearPlayer fades it
 * out and then destroys it. Both paths can overlap, so the waiting routine and the fade's callback
 * each hold the object they began with and compare it with the scene's current or cleared one. The
 * auth menus go through shared helpers: a login ends in the network manager, a bind in the menu's
 * own event.
 */
#include "client/character_menu_scene.h"

#include <map>

#include "core/definitions/item_definition_manager.h"
#include "core/threading/routine_utils.h"
#include "net/auth/apple_auth_manager.h"
#include "net/auth/google_auth_manager.h"
#include "net/network_manager.h"
#include "shared/items/item_types.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

void CharacterMenuScene::SetCameraView(LoginMenuCameraView view) {
  if (!_cameraAnimator) return;
  _cameraAnimator->SetBool(kPlayerExistsParameter, view == LoginMenuCameraView::PlayerView);
}

// Only overwrites the references to an earlier preview, so one that still stands has to go through
// ClearPlayer first.
void CharacterMenuScene::LoadPlayer(std::shared_ptr<CharacterData> characterData,
                                    std::vector<std::shared_ptr<EquipmentInventorySlot>> equipment) {
  if (!_playerPreviewTemplate) {
    Logger::Instance().LogError("The character menu scene has no preview template");
    return;
  }
  engine::Transform* parent = _playerPreviewParent ? &_playerPreviewParent->transform() : nullptr;
  engine::SceneObject& preview = _playerPreviewTemplate(object().scene(), parent);
  // The template decides nothing about the pose: the preview is put at its parent's origin,
  // unrotated and at scale 1.
  preview.transform().SetLocalPosition({});
  preview.transform().SetLocalScale({1, 1, 1});
  preview.transform().SetLocalRotation({});
  _playerPreview = engine::Ref<engine::SceneObject>(&preview);
  _previewCharacterDataComponent =
      engine::Ref<CharacterDataComponent>(preview.GetComponent<CharacterDataComponent>());
  _previewPlayerSlots = engine::Ref<PlayerSlots>(preview.GetComponent<PlayerSlots>());
  // The routine gets this preview as an argument because _playerPreview may name a newer one by
  // the time the wait is over.
  RoutineUtils::StartThrowingRoutine(
      *this, SetPlayer(std::move(characterData), std::move(equipment), _playerPreview));
}

engine::Routine CharacterMenuScene::SetPlayer(std::shared_ptr<CharacterData> characterData,
                                              std::vector<std::shared_ptr<EquipmentInventorySlot>> equipment,
                                              engine::Ref<engine::SceneObject> preview) {
  // The new preview finishes its own set-up first.
  co_yield engine::PhysicsStep{};
  // Gone, or cleared meanwhile (a sign-out): no dressing, no turn of the camera to a player.
  if (!preview || preview == _clearedPreview) co_return;
  // Read from the passed preview, not from the members, for the same reason. Each component may be
  // absent; its steps are then left out and the rest still runs.
  auto* slots = preview->GetComponent<PlayerSlots>();
  auto* appearance = preview->GetComponent<CharacterDataComponent>();
  auto* dissolve = preview->GetComponent<Dissolve>();
  // Overrides go first, so a location that gets no item below keeps nothing from an earlier
  // dressing.
  if (slots) slots->ClearOverrides();

  // Each location is dressed once: the first item in list order that maps to it wins.
  std::map<BodyLocation, std::string> locations;
  auto* items = ItemDefinitionManager::Instance();
  const auto gender = characterData ? characterData->GenderType() : GenderType{};
  for (const auto& slot : equipment) {
    // Without an item manager every slot is skipped and the character appears with no equipment
    // instead of the routine failing.
    if (!slot || slot->Secondary || !items) continue;
    std::shared_ptr<Item> item = items->GetItem(slot->ItemId);
    if (!item || item->ItemData().Type == ItemTypes::MountItem || !item->HasTemplate()) continue;
    const auto location = static_cast<BodyLocation>(item->TemplateAttachBodyLocation);
    if (location == BodyLocation::Unknown) continue;
    if (!item->HasBodyMeshSlot) continue;
    const std::string& path = item->GetTemplatePath(gender);
    // emplace keeps an existing entry. An item with an empty path claims nothing: if the first of
    // two items for a location has no path for this gender, the second one is shown.
    if (!path.empty()) locations.emplace(location, path);
  }

  // Data model first, overrides second, refresh last, so that UpdateSkin and UpdatePlayerSlots run
  // with both in place.
  if (appearance) appearance->SetCharacterDataModel(characterData);
  if (slots) {
    for (const auto& [location, path] : locations) slots->SetOverrideSlot(location, path);
  }
  if (appearance) {
    appearance->UpdateSkin();
    appearance->UpdatePlayerSlots(true);
  }
  // The reset voids any fade still running and marks the body hidden; the new fade then waits 0.5
  // s, counted from the camera's turn.
  if (dissolve) dissolve->ResetSetup();
  SetCameraView(LoginMenuCameraView::PlayerView);
  if (dissolve) dissolve->ReMaterialize({}, std::nullopt, kMaterializeDelay);
}

void CharacterMenuScene::ClearPlayer() {
  if (!_playerPreview) return;
  // Noted before the fade starts: the object lives on until the fade ends, so a null check alone
  // would not stop a SetPlayer that is still waiting for it.
  _clearedPreview = _playerPreview;
  auto* dissolve = _playerPreview->GetComponent<Dissolve>();
  if (!dissolve) {
    OnDissolveComplete();
    return;
  }
  // The dissolving object is destroyed when its own fade ends, even when a new preview came meanwhile.
  engine::Ref<CharacterMenuScene> self(this);
  engine::Ref<engine::SceneObject> old = _playerPreview;
  dissolve->DissolveMesh([self, old] {
    if (!self) return;
    // While the old preview is still the current one, the references are emptied with it.
    // Otherwise they belong to its successor and only the old object goes.
    if (self->_playerPreview == old) {
      self->OnDissolveComplete();
    } else if (old) {
      old->engine().Destroy(old.get());
    }
  });
}

// Ends a fade-out, or stands in for it when the preview has no Dissolve. The three references are
// emptied together so that the accessors return null at once.
void CharacterMenuScene::OnDissolveComplete() {
  if (_playerPreview) engine().Destroy(_playerPreview.get());
  _playerPreview = {};
  _previewCharacterDataComponent = {};
  _previewPlayerSlots = {};
}

namespace {

void ShowLoadingPopup() {
  if (auto* popups = PopupManager::Instance()) popups->ShowLoading();
}

// Knows Google and Apple only; another type, or a manager that does not exist yet, is logged and
// gives null.
IAuthManager* Provider(AuthType type) {
  IAuthManager* manager = nullptr;
  if (type == AuthType::Google) manager = GoogleAuthManager::Instance();
  if (type == AuthType::Apple) manager = AppleAuthManager::Instance();
  if (!manager) {
    Logger::Instance().LogError("No sign-in provider for auth type " + std::to_string(static_cast<int>(type)));
  }
  return manager;
}

void LoginWith(AuthType type) {
  IAuthManager* provider = Provider(type);
  if (!provider) return;
  // Shown only once a provider is found, since no callback would follow otherwise.
  ShowLoadingPopup();
  provider->GetIdToken(
      [type](std::string token) {
        // Looked up when the token arrives, not when the button is pressed, as the manager may
        // have gone in between.
        auto* network = NetworkManager::Instance();
        if (!network) return;
        // A cancelled or failed provider sign-in goes on with the device identity.
        if (token.empty()) {
          network->BeginPlayerAuthentication(token, AuthType::Device);
        } else {
          network->BeginPlayerAuthentication(token, type);
        }
      },
      true, false);
}

// The event is captured by reference, so it has to be a member of the menu passed with it: the
// check on self is what guards its lifetime.
void BindWith(engine::Component& menu, AuthType type, BindResponseEvent& event) {
  IAuthManager* provider = Provider(type);
  if (!provider) return;
  ShowLoadingPopup();
  engine::Ref<engine::Component> self(&menu);
  provider->BindAccount(true, false, [self, type, &event](bool success) {
    if (!self) return;
    event.Invoke(type, success);
  });
}

}  // namespace

void GoogleAuthMenu::LoginToGoogle() { LoginWith(AuthType::Google); }
void GoogleAuthMenu::GoogleBind() { BindWith(*this, AuthType::Google, OnBindResponse); }
void AppleAuthMenu::LoginToApple() { LoginWith(AuthType::Apple); }
void AppleAuthMenu::AppleBind() { BindWith(*this, AuthType::Apple, OnBindResponse); }

}  // namespace varnhold
