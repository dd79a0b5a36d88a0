#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "entities/input/world_object_operations.h"
#include "entities/statics/static_entity_controller.h"
#include "shared/stats/stats.h"

namespace varnhold {

// The dialog that hires a worker at a work station or resource (the inventory module's worker dialogs).
class IHireWorkerDialog {
 public:
  virtual ~IHireWorkerDialog() = default;
  static IHireWorkerDialog* Instance();
  virtual void ShowHireDialog(const Guid& serverGuid) = 0;
};

// The objects the player works at: work stations, exhaustible and depletable resources. Their action
// entries name "WorkAction" and, where workers are hired, "HireWorker". Working checks the skill and
// the tool first and says what is missing; the server answers the work message through the player's
// actions.
class WorkableEntityController : public StaticEntityController, public IWorldObjectOperations {
 public:
  // False without a local player or for a requirement that is not a skill; levels below 2 always pass.
  static bool IsRequiredLevel(const std::optional<StatValue>& requirement);
  // The skill and (unless for a worker) the tool; a popup says what is missing.
  bool IsValidForWork(bool isWorker) const;
  void WorkAction();
  void HireWorker();
  static void SendWork(const Guid& serverGuid);
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  // The requirement in green when the local player meets it, red otherwise, above the name.
  void UpdateDisplayName() override;
  // The colours follow the player's skills each time the object is targeted.
  void OnSelectionChange(bool selected) override;

 protected:
  // The plate's requirement; none leaves the line out.
  virtual std::optional<StatValue> PlateRequirement() const;
  // A line between the requirement and the name; empty for none.
  virtual std::string StageLine() const { return {}; }
  // The definition's data for this kind, or false when the definition is of another kind.
  struct WorkData {
    WeaponTypes RequiredWeapon = WeaponTypes::None;
    std::optional<StatValue> Requirement;
  };
  virtual std::optional<WorkData> ReadWorkData() const = 0;
  // Half tiles beyond the definition's reach for hiring; none when this kind hires no workers.
  virtual std::optional<std::int32_t> HireReach() const = 0;
};

class WorkEntityController : public WorkableEntityController {
 protected:
  std::optional<WorkData> ReadWorkData() const override;
  std::optional<std::int32_t> HireReach() const override;
};

class ExhaustibleEntityController : public WorkableEntityController {
 protected:
  std::optional<WorkData> ReadWorkData() const override;
  std::optional<std::int32_t> HireReach() const override { return std::nullopt; }
};

class DepletableEntityController : public WorkableEntityController {
 protected:
  // The current stage's requirement only.
  std::optional<StatValue> PlateRequirement() const override;
  std::string StageLine() const override;
  // The requirement of the current stage, else of the first resource level.
  std::optional<WorkData> ReadWorkData() const override;
  std::optional<std::int32_t> HireReach() const override;
};

}  // namespace varnhold
