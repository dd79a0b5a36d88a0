/*
 * Sends the player's requests to the server: help when stuck, return home, and teleport. Teleport
 * first decides from the map entity, its cost and the player's membership whether to ask, and with
 * which text. Both the direct path and the dialog's confirm button end in DoTeleport, which stops
 * the character before sending the request.
 */
#include "hud/actions/request_actions.h"

#include <memory>

#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/input/input_manager.h"
#include "entities/zones/map_collection.h"
#include "hud/actions/button_action_data.h"
#include "hud/actions/screen_actions.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/packets/client/character_packets.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {

void Send(std::shared_ptr<ClientPacket> message) { INetworkManager::Send(std::move(message)); }

bool MembershipActive() {
  auto* membership = HudServices::ControllerOf<IPlayerMembershipController>(ButtonActions::LocalPlayer());
  return membership && membership->GetMembershipType() != MembershipType::None;
}

// Prefers the coloured name from the service, then the plain name from the item definition, and
// gives an empty string if neither is available.
std::string NameInColour(const ItemAmountDefinition& cost) {
  if (auto* names = HudServices::Service<IItemNameColours>()) return names->GetNameInColour(cost);
  auto* items = ItemDefinitionManager::Instance();
  auto item = items ? items->GetItemDefinition(cost.GetItemId()) : nullptr;
  return item ? item->ItemData().Name : std::string();
}

}  // namespace

void HelpStuckPlayer::Run() { Send(std::make_shared<ClientHelpStuckPlayerPacket>()); }

void ReturnHomeAction::Run() { Send(std::make_shared<ClientReturnHomePacket>()); }

void TeleportPlayer::Teleport(const MapEntity& mapEntity) {
  // Other kinds of map entity are ignored without a message.
  if (mapEntity.EntityType != EntityType::AdminTeleportPosition &&
      mapEntity.EntityType != EntityType::TeleportPosition)
    return;
  // Parsed before any dialog opens, so a malformed id is logged here and never reaches a packet.
  auto instanceId = Guid::TryParse(mapEntity.InstanceId);
  if (!instanceId) {
    Logger::Instance().LogError("Teleport point with the malformed instance id '" + mapEntity.InstanceId +
                                "'");
    return;
  }
  // Admin points are asked about without looking up a definition or a cost.
  if (mapEntity.EntityType == EntityType::AdminTeleportPosition) {
    Confirm(*instanceId, kConfirmText, "Yes", "No");
    return;
  }
  auto* maps = MapCollection::Instance();
  auto definition = maps ? maps->GetMapEntity(*instanceId) : nullptr;
  auto* statics = StaticObjectDefinitionManager::Instance();
  // The cost is known only through the definitions, so if either lookup fails the teleport is
  // dropped rather than treated as free.
  if (!definition || !statics) return;
  auto chargeable = std::dynamic_pointer_cast<ChargeableStaticObject>(
      statics->GetStaticObjectDefinition(definition->ServerId));
  if (!chargeable) return;
  const auto& cost = chargeable->ChargeableStaticObjectData.CostToUse;
  // An item id of 0 means no cost, just like a missing cost: the teleport starts at once, without
  // a dialog.
  if (!cost || cost->GetItemId() == 0) {
    DoTeleport(*instanceId);
    return;
  }
  // Members are still asked, but with the text that names no price.
  if (MembershipActive()) {
    Confirm(*instanceId, kConfirmText, "Yes", "No");
    return;
  }
  // The arguments fill the text in this order: colour, amount, item name.
  const std::string text =
      DotNetFormat(kCostText, std::string(kCostColour), cost->ItemCount, NameInColour(*cost));
  Confirm(*instanceId, text, "Confirm", "Cancel");
}

void TeleportPlayer::Confirm(const Guid& instanceId, const std::string& text, const std::string& ok,
                             const std::string& cancel) {
  auto* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = kTitle;
  data->Message = text;
  // The id is captured by value because the button is pressed after this method has returned.
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{ok, [instanceId] { DoTeleport(instanceId); }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{cancel, nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* initialized = dialog->Initialize(data)) initialized->Show();
}

// Movement is switched off and the current path cancelled before the packet goes out, so the
// character does not walk on while the request is under way. A missing input manager, player or
// body skips only its own step; the request is still sent.
void TeleportPlayer::DoTeleport(const Guid& instanceId) {
  if (auto* input = InputManager::Instance()) input->AllowMovement = false;
  if (INetworkEntity* local = ButtonActions::LocalPlayer()) {
    engine::SceneObject* body = local->Body();
    if (auto* actions = body ? body->GetComponent<CharacterActionsController>() : nullptr)
      actions->CancelPath(TilePosition::NullValue, nullptr);
  }
  UiHooks::PlaySound(kSound);
  auto message = std::make_shared<ClientTeleportPlayerPacket>();
  message->EntityInstanceGuid = instanceId;
  Send(message);
}

}  // namespace varnhold
