/*
 * Carries out the player's use of benefit objects, crafting stations, entrances and portals. An
 * interaction checks that the body shows an entity and passes a follow-up step to
 * RunInteractionTask, which calls it with the server id once the player is in reach; home and rift
 * portals put a confirm dialog before that. Walks and dialogs take time, so the follow-up steps
 * work from the id and stored callbacks hold a Ref that may have become empty. Benefits and
 * teleports end in a packet to the server, stations in a window.
 */
#include "entities/statics/static_entity_kinds.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/audio/sound_manager.h"
#include "core/services/confirm_dialog.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_services.h"
#include "entities/characters/interaction_task.h"
#include "entities/input/input_manager.h"
#include "entities/network/network_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/skills_controller.h"
#include "entities/zones/zone_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/info_types.h"
#include "shared/static_objects/world_object_rules.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// The operation "InteractWithEntity" of a controller, for the action entries.
template <class C>
std::function<void()> InteractOperation(C& controller, std::string_view name) {
  // Any other name yields an empty function, which the caller can test for. The function returned
  // for the known name may outlive the controller and then does nothing.
  if (name != "InteractWithEntity") return nullptr;
  engine::Ref<C> self(&controller);
  return [self] {
    if (self) self->InteractWithEntity();
  };
}

std::int32_t InteractDistanceOf(const StaticEntityController& controller) {
  auto definition = controller.StaticObject();
  return definition ? definition->StaticObjectData().InteractDistance : 0;
}

Guid ServerGuidOf(const StaticEntityController& controller) { return controller.ServerGuid(); }

}  // namespace

// ---- benefit objects ------------------------------------------------------------------------------------

void BenefitEntityController::InteractWithEntity() {
  if (!Entity()) return;
  RunInteractionTask(ServerGuidOf(*this), InteractDistanceOf(*this), [](const Guid& serverGuid) {
    // Runs when the player has reached the object, not at the click, and does not wait for the
    // server's answer.
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(UseSound, nullptr, true);
    auto use = std::make_shared<ClientUseBenefitEntityPacket>();
    use->TargetGuid = serverGuid;
    SendToServer(use);
  });
}

std::function<void()> BenefitEntityController::WorldObjectOperation(std::string_view name) {
  return InteractOperation(*this, name);
}

// ---- crafting stations ----------------------------------------------------------------------------------

bool RecipeEntityController::IsEnhancementEntity() const {
  // A missing definition or one of another kind counts as an ordinary station.
  auto recipe = std::dynamic_pointer_cast<RecipeStaticObject>(StaticObject());
  return recipe && recipe->RecipeStaticObjectData.SubType == RecipeSubType::Enhancement;
}

void RecipeEntityController::InteractWithEntity() {
  if (!Entity()) return;
  // The window is chosen now, before any walk. Both choices are static functions that take just
  // the id, so nothing refers to this controller while the player walks.
  RunInteractionTask(ServerGuidOf(*this), InteractDistanceOf(*this),
                     IsEnhancementEntity() ? &RecipeEntityController::ShowEnhancementView
                                           : &RecipeEntityController::ShowRecipeView);
}

std::function<void()> RecipeEntityController::WorldObjectOperation(std::string_view name) {
  return InteractOperation(*this, name);
}

namespace {

RecipeEntityController* SpawnedRecipeStation(const Guid& serverGuid) {
  // GetStaticEntity accepts a body with any StaticEntityController, so the body is asked again for
  // the recipe controller in particular.
  StaticEntity* entity = StaticEntityController::GetStaticEntity(serverGuid);
  engine::SceneObject* body = entity ? entity->Body() : nullptr;
  return body ? body->GetComponent<RecipeEntityController>() : nullptr;
}

}  // namespace

void RecipeEntityController::ShowRecipeView(const Guid& serverGuid) {
  RecipeEntityController* station = SpawnedRecipeStation(serverGuid);
  MenuManager* menus = MenuManager::Instance();
  if (!station || !menus) return;
  auto data = std::make_shared<RecipeEntityScreenData>();
  // The screen data keeps a Ref, not a pointer, as the window can stay open after the station's
  // body has gone.
  data->Controller = engine::Ref<RecipeEntityController>(station);
  menus->ShowScreen(ScreenKeys::RecipeWindow, data);
}

void RecipeEntityController::ShowEnhancementView(const Guid& serverGuid) {
  RecipeEntityController* station = SpawnedRecipeStation(serverGuid);
  MenuManager* menus = MenuManager::Instance();
  if (!station || !menus) return;
  auto data = std::make_shared<RecipeEntityEnhancementScreenData>();
  data->Controller = engine::Ref<RecipeEntityController>(station);
  // The title is copied at opening and so remains available when the station no longer is.
  if (auto definition = station->StaticObject()) data->WindowTitle = definition->StaticObjectData().Name;
  menus->ShowScreen(ScreenKeys::EnhancementWindow, data);
}

// ---- entrances and portals ------------------------------------------------------------------------------

void UndergroundEntranceController::InteractWithEntity() {
  if (!Entity()) return;
  RunInteractionTask(ServerGuidOf(*this), InteractDistanceOf(*this),
                     &UndergroundEntranceController::Teleport);
}

std::function<void()> UndergroundEntranceController::WorldObjectOperation(std::string_view name) {
  // InteractWithEntity is virtual, so the operation bound here also opens the confirm dialogs of
  // the home and rift portals.
  return InteractOperation(*this, name);
}

namespace {

// Outside the zone's level range, widened on both sides by the rift adjustment.
bool OutsideZoneLevel(const varnhold::StaticObject& definition) {
  const auto* chargeable = dynamic_cast<const ChargeableStaticObject*>(&definition);
  // Only chargeable objects that ask for it are restricted; the rest are open at every level.
  if (!chargeable || !chargeable->ChargeableStaticObjectData.RestrictToZoneLevel) return false;
  ZoneManager* zones = ZoneManager::Instance();
  const GameZoneAsset* zone = zones ? zones->GetCurrentZoneAsset() : nullptr;
  // Without a current zone, or in one without a level range, there is nothing to compare with and
  // the player is let through.
  if (!zone || !zone->HasLevelRange) return false;
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  SkillsController* skills = local ? local->GetController<SkillsController>() : nullptr;
  // The level counts as 0 when the local player or their skills cannot be found.
  const std::int32_t level = skills ? skills->CombatLevel() : 0;
  return WorldObjectRules::OutsideZoneLevel(level, zone->MinLevel, zone->MaxLevel);
}

}  // namespace

void UndergroundEntranceController::Teleport(const Guid& serverGuid) {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  auto* entity = directory ? dynamic_cast<StaticEntity*>(directory->GetEntity(serverGuid)) : nullptr;
  if (!entity) return;
  const std::shared_ptr<varnhold::StaticObject> definition = entity->StaticObjectData;
  // Tested before movement is locked and before the packet is sent, so a refused player can walk
  // on at once.
  if (definition && OutsideZoneLevel(*definition)) {
    if (PopupManager* popups = PopupManager::Instance())
      popups->ShowInfoPopup(InfoText(InfoTypes::WrongLevelToUse));
    return;
  }
  // An entity without a definition is treated as General and therefore locks movement like an
  // ordinary entrance.
  const StaticObjectType type = definition ? definition->StaticObjectData().Type : StaticObjectType::General;
  if (type != StaticObjectType::RiftPortal && type != StaticObjectType::HomePortal) {
    // Until the server's teleport (or its refusal) arrives; portals keep the map and allow moving.
    if (InputManager* input = InputManager::Instance()) input->AllowMovement = false;
  }
  // A walk still under way is cancelled before the request goes out.
  if (CharacterActionsController* actions = InteractionTask::LocalCharacterActions())
    actions->CancelPath(TilePosition::NullValue, nullptr);
  auto teleport = std::make_shared<ClientTeleportPlayerPacket>();
  teleport->EntityInstanceGuid = serverGuid;
  SendToServer(teleport);
}

void UndergroundEntranceController::ConfirmThenEnter(std::string title, std::string message) {
  IConfirmDialogPresenter* dialogs = IConfirmDialogPresenter::Instance();
  // Without a dialog the portal is not entered, as the player could not have agreed to it.
  if (!dialogs) {
    Logger::Instance().LogError("No dialog to confirm \"" + title + "\"");
    return;
  }
  engine::Ref<UndergroundEntranceController> self(this);
  ConfirmDialogRequest request;
  request.title = std::move(title);
  request.text = std::move(message);
  request.confirmButton = "Yes";
  request.cancelButton = "No";
  // A tap outside closes it as "No".
  request.enableContextClose = true;
  request.onConfirm = [self] {
    // The qualified name switches off virtual dispatch. A plain InteractWithEntity call would
    // reach the portal's override again and reopen the dialog instead of starting the walk.
    if (self) self->UndergroundEntranceController::InteractWithEntity();
  };
  dialogs->ShowConfirmDialog(request);
}

void HomePortalController::InteractWithEntity() {
  ConfirmThenEnter("Enter Home Portal", "Are you sure you want to return to your home faction?");
}

void RiftPortalController::InteractWithEntity() {
  ConfirmThenEnter(
      "Enter Rift Portal",
      "Are you sure you want to enter this rift portal?\n\nWarning: You will be freely attackable");
}

void RiftPortalController::Awake() {
  // The range's label is recognised by its object's name, and it has to be known before the
  // comparison with Name below.
  if (!Level) {
    for (engine::Label* label : object().GetComponentsInChildren<engine::Label>(true)) {
      if (label->object().name == LevelChild) Level = engine::Ref<engine::Label>(label);
    }
  }
  // The name plate takes the first label: the range's label is never the name.
  StaticEntityController::Awake();
  if (Name && Level && Name.get() == Level.get()) Name = {};
}

// Runs when the body is linked and when the quest marker brings the plate up, so the range shown
// is that of the player's zone at that moment.
void RiftPortalController::UpdateDisplayName() {
  if (!Name) return;
  auto definition = StaticObject();
  if (definition) Name->SetText(definition->StaticObjectData().Name);
  if (!Level) return;
  ZoneManager* zones = ZoneManager::Instance();
  const GameZoneAsset* zone = zones ? zones->GetCurrentZoneAsset() : nullptr;
  const bool shown = zone && zone->HasLevelRange;
  // Bodies are reused, so the label is switched on or off each time; otherwise a range from an
  // earlier use could stay visible.
  engine::SetActive(engine::Ref<engine::SceneObject>(&Level->object()), shown);
  if (!shown) return;
  // The numbers come from the shared rules, not straight from the zone: a result of 10 and 20
  // reads "Level 10 - 20".
  const auto [low, high] = WorldObjectRules::ShownZoneLevelRange(zone->MinLevel, zone->MaxLevel);
  Level->SetText("Level " + std::to_string(low) + " - " + std::to_string(high));
}

}  // namespace varnhold

namespace varnhold {

// Read from the station at each call. If the body is gone only the title is filled in; if the body
// is merely pooled, the id is empty and there are no recipes or icon.
std::shared_ptr<EnhancementViewData> RecipeEntityEnhancementScreenData::GetData() const {
  auto data = std::make_shared<EnhancementViewData>();
  data->WindowTitle = WindowTitle;
  RecipeEntityController* station = Controller.get();
  if (!station) return data;
  data->EntityGuid = station->ServerGuid();
  if (auto definition = std::dynamic_pointer_cast<RecipeStaticObject>(station->StaticObject())) {
    data->Recipes = definition->RecipeStaticObjectData.Recipes;
    data->Icon = definition->LargeIcon.Icon();
  }
  return data;
}

}  // namespace varnhold
