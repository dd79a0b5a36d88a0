#include "entities/appearance/player_slots.h"

namespace varnhold {

// Rebuilds kept for inspection; a long-lived world body would otherwise grow its log all session.
constexpr std::size_t kKeptRebuilds = 32;

void PlayerSlots::SetGender(std::uint8_t gender) {
  if (gender == _gender) return;
  _gender = gender;
  _defaults.clear();
}

void PlayerSlots::Store(Parts& parts, BodyMeshSlotLocation location, const std::string& path, bool& dirty) {
  auto it = parts.find(location);
  if (!path.empty() && it != parts.end() && it->second == path) return;
  if (path.empty()) {
    if (it != parts.end()) parts.erase(it);
  } else {
    parts[location] = path;
  }
  dirty = true;
}

void PlayerSlots::SetDefaultSlot(BodyMeshSlotLocation location, const std::string& templatePath) {
  Store(_defaults, location, templatePath, _dirty);
}

void PlayerSlots::SetOverrideSlot(BodyMeshSlotLocation location, const std::string& templatePath) {
  Store(_overrides, location, templatePath, _dirty);
}

void PlayerSlots::ClearOverrides() {
  IsRunningBake = false;
  _dirty = false;
  _defaults.clear();
  _overrides.clear();
  _disabled.clear();
}

void PlayerSlots::SetBodyMeshSlotEnabled(BodyMeshSlotLocation location, bool enabled) {
  if (enabled) {
    _disabled.erase(location);
  } else {
    _disabled[location] = true;
  }
}

bool PlayerSlots::IsSlotEnabled(BodyMeshSlotLocation location) const { return !_disabled.contains(location); }

void PlayerSlots::RunCycle(bool immediate) {
  Rebuild rebuild;
  rebuild.immediate = immediate;
  rebuild.gender = _gender;
  rebuild.bodyType = _bodyType;
  rebuild.skinMaterial = _skinMaterial;
  rebuild.parts = _defaults;
  for (const auto& [location, path] : _overrides) rebuild.parts[location] = path;
  if (_rebuilds.size() == kKeptRebuilds) _rebuilds.erase(_rebuilds.begin());
  _rebuilds.push_back(std::move(rebuild));
  _dirty = false;
  // A copy runs, so that a hook may replace itself.
  if (auto hook = OnSlotsUpdated) hook();
}

void PlayerSlots::UpdateAllImmediate() {
  RunCycle(true);
  IsRunningBake = false;
}

engine::Routine PlayerSlots::TryUpdateAll(bool, bool updateSlots, bool, bool bake) {
  if (IsRunningBake) co_return;
  engine::Ref<PlayerSlots> self(this);
  IsRunningBake = true;
  // Every change of this frame goes into one cycle; changes made meanwhile get one more.
  do {
    co_yield engine::NextFrame{};
    if (!self || !self->IsRunningBake) co_return;
    if (updateSlots || self->_dirty) self->RunCycle(false);
  } while (self->_dirty);
  self->IsRunningBake = false;
  if (auto hook = self->OnBaked; bake && hook) hook();
}

void PlayerSlots::OnDestroy() { ClearOverrides(); }

}  // namespace varnhold
