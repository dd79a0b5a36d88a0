/*
 * Runs the work and hire actions of work stations and resources, and writes the name plate that
 * shows what they demand. The base class holds the shared flow: it reads the requirement and tool
 * through ReadWorkData, checks them against the local player, then hands an interaction task the
 * target's guid, a reach and what to do. The derived controllers supply only the data, the hire
 * reach and the plate lines for their kind of definition. An empty result from ReadWorkData stops
 * both actions.
 */
#include "entities/statics/work_entity_controllers.h"

#include <string>

#include "core/services/iplayer_manager.h"
#include "entities/characters/attack_range.h"
#include "entities/characters/character_services.h"
#include "entities/network/network_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/skills_controller.h"
#include "entities/players/stats_inputs.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/info_types.h"
#include "shared/static_objects/world_object_rules.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

IHireWorkerDialog* IHireWorkerDialog::Instance() { return RegisteredService<IHireWorkerDialog>(); }

namespace {

NetworkEntity* LocalPlayer() {
  IPlayerManager* players = IPlayerManager::Instance();
  return players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
}

void ShowInfo(InfoTypes code, std::initializer_list<std::string> arguments) {
  const std::vector<std::string> values(arguments);
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowInfoPopup(InfoText(code, values));
}

}  // namespace

bool WorkableEntityController::IsRequiredLevel(const std::optional<StatValue>& requirement) {
  NetworkEntity* local = LocalPlayer();
  if (!local) return false;
  // Stays empty when the player has no entry for the skill, which lets the rule tell an unknown
  // skill from one with zero experience.
  std::optional<std::int64_t> experience;
  if (const SkillsController* skills = local->GetController<SkillsController>(); skills && requirement) {
    if (auto known = skills->Skills.find(requirement->SkillType); known != skills->Skills.end())
      experience = known->second;
  }
  return WorldObjectRules::IsRequiredLevel(requirement, experience);
}

// Shows a popup as a side effect when the rule refuses, so it suits an actual attempt and not a
// silent query. Without a local player or matching definition it returns false with no popup.
bool WorkableEntityController::IsValidForWork(bool isWorker) const {
  NetworkEntity* local = LocalPlayer();
  const std::optional<WorkData> data = ReadWorkData();
  if (!local || !data) return false;
  const auto* equipment = local->FindController<IEquipmentForStats>();
  // A player without an equipment controller is treated as holding no weapon.
  const WeaponTypes equipped = equipment ? equipment->GetEquippedWeaponType(false) : WeaponTypes::None;
  const std::optional<InfoTypes> refusal = WorldObjectRules::WorkRefusal(
      data->Requirement, IsRequiredLevel(data->Requirement), data->RequiredWeapon, equipped, isWorker);
  // Reading the requirement here relies on the rule giving this code only when a requirement was
  // passed in. Every other refusal is worded with the required weapon.
  if (refusal == InfoTypes::PlayerSkillToLow) {
    ShowInfo(*refusal, {Attributes::GetDescription(data->Requirement->SkillType),
                        std::to_string(data->Requirement->Value)});
  } else if (refusal) {
    ShowInfo(*refusal, {Attributes::GetDescription(data->RequiredWeapon)});
  }
  return !refusal;
}

void WorkableEntityController::WorkAction() {
  const StaticEntity* entity = Entity();
  const std::optional<WorkData> data = ReadWorkData();
  if (!entity || !data || !IsValidForWork(false)) return;
  NetworkEntity* local = LocalPlayer();
  const std::int32_t reach =
      WorldObjectRules::WorkReach(StaticObject()->StaticObjectData().InteractDistance, data->RequiredWeapon,
                                  local ? InteractRangeOf(*local) : 0);
  // SendWork is static and gets the guid as its argument, so the task needs no pointer to this
  // controller, whose pooled body may serve another entity by then.
  RunInteractionTask(entity->ServerGuid(), reach, &WorkableEntityController::SendWork);
}

// The reach is the definition's interact distance plus the extra of the kind. If the distance is 3
// and the default interaction distance were 4, a work station would give 7 and a depletable
// resource 9.
void WorkableEntityController::HireWorker() {
  const StaticEntity* entity = Entity();
  const std::optional<std::int32_t> extra = HireReach();
  if (!entity || !extra || !IsValidForWork(true)) return;
  RunInteractionTask(entity->ServerGuid(), StaticObject()->StaticObjectData().InteractDistance + *extra,
                     [](const Guid& serverGuid) {
                       // The dialog is looked up when the task runs, not when hiring is requested,
                       // so it only has to be registered by then.
                       if (IHireWorkerDialog* dialog = IHireWorkerDialog::Instance()) {
                         dialog->ShowHireDialog(serverGuid);
                       } else {
                         Logger::Instance().LogError("No worker dialog to hire at " + serverGuid.ToString());
                       }
                     });
}

void WorkableEntityController::SendWork(const Guid& serverGuid) {
  auto work = std::make_shared<ClientWorkEntityPacket>();
  work->TargetGuid = serverGuid;
  SendToServer(work);
}

std::function<void()> WorkableEntityController::WorldObjectOperation(std::string_view name) {
  // The returned function can be called long after this method ends, so it captures a Ref and
  // tests it before each use instead of keeping a bare this.
  engine::Ref<WorkableEntityController> self(this);
  if (name == "WorkAction")
    return [self] {
      if (self) self->WorkAction();
    };
  // Kinds without a hire reach, such as exhaustible resources, yield no operation for this name,
  // just as an unknown name does.
  if (name == "HireWorker" && HireReach())
    return [self] {
      if (self) self->HireWorker();
    };
  return nullptr;
}

std::optional<StatValue> WorkableEntityController::PlateRequirement() const {
  const std::optional<WorkData> data = ReadWorkData();
  return data ? data->Requirement : std::nullopt;
}

void WorkableEntityController::UpdateDisplayName() {
  auto definition = StaticObject();
  if (!Name || !definition) return;
  std::string text;
  // An unmet requirement of 5 becomes a red line with the skill's description and ": 5" in
  // brackets. The line break belongs to this text, so without a requirement no blank line is left
  // above the name.
  if (const std::optional<StatValue> requirement = PlateRequirement()) {
    text = std::string("<color=") + (IsRequiredLevel(requirement) ? "#00ff00" : "red") + ">[" +
           Attributes::GetDescription(requirement->SkillType) + ": " + std::to_string(requirement->Value) +
           "]</color>\n";
  }
  Name->SetText(text + StageLine() + definition->StaticObjectData().Name);
}

void WorkableEntityController::OnSelectionChange(bool selected) {
  StaticEntityController::OnSelectionChange(selected);
  // Deselecting leaves the text alone; the colours are worked out again at the next selection.
  if (selected && LocalPlayer() && StaticObject()) UpdateDisplayName();
}

std::optional<WorkableEntityController::WorkData> WorkEntityController::ReadWorkData() const {
  auto station = std::dynamic_pointer_cast<WorkStaticObject>(StaticObject());
  if (!station) return std::nullopt;
  return WorkData{station->WorkStaticObjectData.RequiredEquippedWeaponType,
                  station->WorkStaticObjectData.MinimumRequirement()};
}

std::optional<std::int32_t> WorkEntityController::HireReach() const {
  return PlayerConstants::DefaultInteractionDistance;
}

std::optional<WorkableEntityController::WorkData> ExhaustibleEntityController::ReadWorkData() const {
  auto resource = std::dynamic_pointer_cast<ExhaustibleStaticObject>(StaticObject());
  if (!resource) return std::nullopt;
  return WorkData{resource->ExhaustibleStaticObjectData.RequiredEquippedWeaponType,
                  resource->ExhaustibleStaticObjectData.MinimumRequirement()};
}

namespace {

// The resource level of the seam's current stage, or none.
const ResourceLevel* StageLevel(const DepletableStaticObjectData& data, ResourceStage stage) {
  // The first entry for the stage wins if the list holds several.
  for (const ResourceLevel& level : data.ResourceLevels) {
    if (level.ResourceStage == stage) return &level;
  }
  return nullptr;
}

}  // namespace

std::optional<WorkableEntityController::WorkData> DepletableEntityController::ReadWorkData() const {
  auto resource = std::dynamic_pointer_cast<DepletableStaticObject>(StaticObject());
  const auto* entity = dynamic_cast<const DepletableStaticEntity*>(Entity());
  // Both are needed: the definition lists the levels, while the current stage lives on the entity.
  if (!resource || !entity) return std::nullopt;
  const DepletableStaticObjectData& data = resource->DepletableStaticObjectData;
  return WorkData{data.RequiredEquippedWeaponType,
                  WorldObjectRules::DepletableWorkRequirement(data, entity->ResourceStage)};
}

// Unlike ReadWorkData this has no fallback to another level, so the plate can show no requirement
// at a stage where working still checks one.
std::optional<StatValue> DepletableEntityController::PlateRequirement() const {
  auto resource = std::dynamic_pointer_cast<DepletableStaticObject>(StaticObject());
  const auto* entity = dynamic_cast<const DepletableStaticEntity*>(Entity());
  const ResourceLevel* level =
      resource && entity ? StageLevel(resource->DepletableStaticObjectData, entity->ResourceStage) : nullptr;
  return level ? level->MinimumRequirement() : std::nullopt;
}

std::string DepletableEntityController::StageLine() const {
  const auto* entity = dynamic_cast<const DepletableStaticEntity*>(Entity());
  if (!entity) return {};
  // Ends with its own line break, so it can stand directly before the name whether or not a
  // requirement line precedes it.
  return "<color=" + Attributes::GetDisplayColor(entity->ResourceStage) +
         ">[Resource Level: " + Attributes::GetDescription(entity->ResourceStage) + "]</color>\n";
}

std::optional<std::int32_t> DepletableEntityController::HireReach() const {
  return PlayerConstants::DefaultInteractionDistance + 2;
}

}  // namespace varnhold
