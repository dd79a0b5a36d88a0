/*
 * Turns two lists of wanted part addresses into parts hung on a skeleton and baked together.
 * Setting a slot only records the address and raises _dirty; a cycle, spread over frames by
 * TryUpdateAll or done in one call by UpdateAllImmediate, unbakes, loads what is missing, applies
 * skin and body shape, and bakes again. Each load ends in a callback that hands the part to
 * AttachSlot, which records it in _attached. Hair is settled after the other parts because it
 * depends on the head accessory attached by then. IsRunningBake keeps a second TryUpdateAll from
 * starting, and clearing it tells the running one to stop.
 */
#include "entities/appearance/player_slots.h"

#include <algorithm>
#include <stdexcept>

#include "core/assets/addressable_resources.h"
#include "engine/physics/cloth.h"
#include "shared/util/logger.h"
#include "core/services/network_entity_component.h"
#include "entities/characters/character_body_parts.h"

namespace varnhold {

namespace {

// Kept for the previews' callers; a long-lived world body would otherwise grow its log all session.
constexpr std::size_t kKeptSlotRebuilds = 32;

void SlotsCatalogWalk(engine::Transform& t, PlayerSlots::TransformCatalog& catalogue) {
  // Bones are later looked up by name alone, so a helper object that shares a bone's name and is
  // visited after it takes the bone's place.
  catalogue[t.object().name] = &t;
  for (int i = 0; i < t.childCount(); ++i) SlotsCatalogWalk(*t.GetChild(i), catalogue);
}

// The result points into the list, so it must not be kept across a change of that list; it is null
// when no element has the target.
BodyMeshSlotElement* FirstWithTarget(std::vector<BodyMeshSlotElement>& list, BodyPartLocation target) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.Target == target; });
  return it == list.end() ? nullptr : &*it;
}

// Yields an object only for a finished load, so a location whose handle is null or still loading
// counts as having no part.
engine::SceneObject* HandleObject(const PlayerSlots::Handle& handle) {
  return handle && handle->State() == AsyncOperationState::Ready ? handle->Result() : nullptr;
}

}  // namespace

// "parts/feet/boots_01.prefab" gives "boots_01", and "a.b.prefab" gives "a.b" because only the
// last dot cuts. The directory goes first, so a dot in a folder name does no harm.
std::string BodyPartFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

PlayerSlots& PlayerSlots::AddTo(engine::SceneObject& body) {
  body.AddComponent<BAT_SkinnedMeshBaker>().m_autoBake = false;
  return body.AddComponent<PlayerSlots>();
}

void PlayerSlots::Awake() {
  _baker = engine::Ref<BAT_SkinnedMeshBaker>(GetComponent<BAT_SkinnedMeshBaker>());
  // The catalogue is filled only here, before any part is loaded, so the bones that loaded parts
  // bring along never replace those of the body.
  SlotsCatalogWalk(transform(), _catalog);
  _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  for (BodyMeshSlotLocation* point : object().GetComponentsInChildren<BodyMeshSlotLocation>(false))
    _allPoints.emplace_back(point);
  FilterAttachPoints();
  // The template's own parts.
  for (BodyMeshSlot* slot : object().GetComponentsInChildren<BodyMeshSlot>(false)) {
    // A hand part is filed under the location of the attach point above it, not under its own
    // marker; without such a point it is skipped. A second part for the same hand is passed over
    // without a log entry, unlike at the other locations.
    Location key = slot->BodyLocation;
    const bool hand = key == Location::RightHand || key == Location::LeftHand;
    if (hand) {
      auto* point = slot->object().GetComponentInParent<BodyMeshSlotLocation>(true);
      if (!point) continue;
      key = point->BodyLocation;
      if (_attached.contains(key)) continue;
    } else if (_attached.contains(key)) {
      Logger::Instance().LogError("Body " + object().name + " has two built-in parts for location " +
                                  std::to_string(static_cast<int>(key)) + "; " + slot->object().name +
                                  " is left out");
      continue;
    }
    // A built-in part gets the same kind of handle as a loaded one, so looking it up, replacing it
    // and releasing it need no special case.
    _attached[key] = std::make_shared<AsyncInstanceOperationWrapper>(slot->object());
  }
  // An NPC body is built completely during creation, which blocks until its parts have loaded;
  // other bodies wait for an update to be requested.
  if (GetComponent<INpcBody>()) {
    UpdateSlotsImmediate();
    UpdateSkin();
    BakeMesh(false);
  }
}

void PlayerSlots::OnDestroy() { ClearOverrides(); }

// Rebuilds the per-location lists for the current gender. A part's LocationIndex is a position in
// the sorted list, not an IndexKey: with keys 10, 20 and 40, index 1 means the point with key 20.
// Leaving out the other gender's points therefore also shifts the positions.
void PlayerSlots::FilterAttachPoints() {
  _filtered.clear();
  for (const auto& ref : _allPoints) {
    BodyMeshSlotLocation* point = ref.get();
    if (!point) continue;
    if (point->GenderSpecific && static_cast<std::uint8_t>(point->Gender) != _gender) continue;
    _filtered[point->BodyLocation].push_back(ref);
  }
  for (auto& [location, points] : _filtered)
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a->IndexKey < b->IndexKey; });
}

// Where a location has several points, the one with the lowest IndexKey stands for it.
engine::Transform* PlayerSlots::GetBodyPartTransform(Location location) const {
  auto it = _filtered.find(location);
  if (it == _filtered.end() || it->second.empty() || !it->second.front()) return nullptr;
  return &it->second.front()->transform();
}

void PlayerSlots::SetBodyMeshSlotEnabled(Location target, bool enable) {
  if (engine::SceneObject* part = AttachedPart(target)) part->SetActive(enable);
}

// A location without a part counts as enabled; only a part that was switched off itself gives
// false.
bool PlayerSlots::IsSlotEnabled(Location location) const {
  engine::SceneObject* part = AttachedPart(location);
  return !part || part->activeSelf();
}

void PlayerSlots::Store(std::vector<BodyMeshSlotElement>& list, Location target, const std::string& path,
                        bool& dirty, const engine::SceneObject& body) {
  BodyMeshSlotElement* element = FirstWithTarget(list, target);
  if (!element) {
    // The lists as built hold every location the callers name; a template that dropped one loses the part.
    Logger::Instance().LogError("Body " + body.name + " has no part element for location " +
                                std::to_string(static_cast<int>(target)));
    return;
  }
  // Setting the same address again causes no new cycle, whereas an empty path marks the slots
  // dirty every time.
  if (!path.empty() && element->TemplatePath == path) return;
  element->TemplatePath = path;
  dirty = true;
}

void PlayerSlots::SetOverrideSlot(Location target, const std::string& templatePath) {
  Store(OverrideBodyMeshSlots, target, templatePath, _dirty, object());
}

void PlayerSlots::SetDefaultSlot(Location target, const std::string& templatePath) {
  Store(DefaultBodyMeshSlots, target, templatePath, _dirty, object());
}

engine::SceneObject* PlayerSlots::AttachedPart(Location location) const {
  auto it = _attached.find(location);
  return it == _attached.end() ? nullptr : HandleObject(it->second);
}

// Only file names are compared, so two addresses that differ just in directory or extension count
// as the same part. Part templates need distinct file names.
bool PlayerSlots::IsAlreadyEquipped(Location target, const std::string& path) const {
  engine::SceneObject* part = AttachedPart(target);
  return part && part->name == BodyPartFileName(path);
}

void PlayerSlots::SetGender(std::uint8_t gender) {
  if (gender == _gender) return;
  // Parts come off before the points are filtered again, since they hang under points chosen for
  // the old gender.
  for (auto& [location, handle] : _attached) ReleaseBodyMeshSlot(location);
  _gender = gender;
  FilterAttachPoints();
}

void PlayerSlots::SetBodyType(std::uint8_t bodyType) {
  _bodyType = bodyType;
  if (_attached.empty()) return;
  if (bodyType > 2) throw std::out_of_range("bodyType");
  // The three body types map to the weight of blend shape 0: type 0 gives 0, type 1 gives 50 and
  // type 2 gives 100. Meshes without blend shapes are left alone.
  const float weight = bodyType == 0 ? 0.f : bodyType == 1 ? 50.f : 100.f;
  for (const auto& [location, handle] : _attached) {
    engine::SceneObject* part = HandleObject(handle);
    if (!part) continue;
    for (engine::SkinnedMeshRenderer* mesh : part->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
      if (mesh->sharedMesh && mesh->sharedMesh->blendShapeCount() > 0) mesh->SetBlendShapeWeight(0, weight);
  }
}

// Reaches the skin items that are under the body at this moment, so it has to run again after new
// parts are attached. With no material set, the parts are not touched.
void PlayerSlots::UpdateSkin() {
  if (_skinMaterial.empty()) return;
  for (SkinItem* item : object().GetComponentsInChildren<SkinItem>(true)) item->SetSkinAddress(_skinMaterial);
}

void PlayerSlots::BakeMesh(bool bakeOffline) {
  // Parts attached since the last call do not have the body-shape weight yet, and it has to be set
  // before the meshes are merged.
  SetBodyType(_bodyType);
  if (BAT_SkinnedMeshBaker* baker = _baker.get()) baker->StartBake(CombinedRoot, bakeOffline, OnBaked);
}

void PlayerSlots::UnbakeMesh() {
  if (BAT_SkinnedMeshBaker* baker = _baker.get()) baker->Unbake();
}

// Empties the defaults as well as the overrides, but keeps the elements themselves so that Store
// still finds their targets.
void PlayerSlots::ClearOverrides() {
  // TryUpdateAll checks this flag after each cycle and ends when it finds it cleared.
  IsRunningBake = false;
  _dirty = false;
  if (BAT_SkinnedMeshBaker* baker = _baker.get()) baker->DestroyBakedNodes();
  for (auto& [location, handle] : _attached) ReleaseBodyMeshSlot(location);
  for (auto* list : {&DefaultBodyMeshSlots, &OverrideBodyMeshSlots})
    for (BodyMeshSlotElement& e : *list) {
      e.TemplatePath.clear();
      e.Visible = true;
    }
}

void PlayerSlots::ReleaseBodyMeshSlot(Location location) {
  auto it = _attached.find(location);
  if (it == _attached.end() || !it->second) return;
  Handle handle = std::move(it->second);
  // The key stays with a null handle instead of being erased: SetGender and ClearOverrides call
  // this while looping over _attached, and erasing would invalidate their iterator.
  it->second = nullptr;
  if (handle->State() == AsyncOperationState::Ready || handle->State() == AsyncOperationState::Invalid)
    handle->Release();
}

// Takes over a finished load. Either the handle ends up in _attached or it is released here, so
// the caller has nothing left to clean up.
void PlayerSlots::AttachSlot(Location target, const Handle& handle, const std::string& path) {
  engine::SceneObject* part = HandleObject(handle);
  if (!part) return;
  const std::string name = BodyPartFileName(path);
  if (auto it = _attached.find(target); it != _attached.end()) {
    // Two overlapping updates can load the same part twice; the later copy is dropped and the one
    // already worn stays. A different old part remains on the body until this point, when its
    // replacement is ready.
    if (engine::SceneObject* old = HandleObject(it->second); old && old->name == name) {
      handle->Release();
      return;
    }
    ReleaseBodyMeshSlot(target);
  }
  auto* skinned = part->GetComponent<engine::SkinnedMeshRenderer>();
  // Skinned parts hang under the upper body's points whatever their target, as their bones place
  // them. A skinned part for the feet is parented there but still recorded under Feet.
  const Location key = skinned ? Location::UpperBody : target;
  auto points = _filtered.find(key);
  BodyMeshSlot* slot = part->GetComponent<BodyMeshSlot>();
  // The conditional yields a temporary copy, which the reference keeps alive to the end of the
  // method, so the list is independent of _filtered.
  const auto& list = points == _filtered.end() ? std::vector<engine::Ref<BodyMeshSlotLocation>>{} : points->second;
  std::string fault;
  if (list.empty()) {
    fault = "no attach point for location " + std::to_string(static_cast<int>(target));
  } else if (!slot) {
    fault = "part " + path + " has no body slot marker";
  } else if (slot->LocationIndex < 0 || static_cast<std::size_t>(slot->LocationIndex) >= list.size() ||
             !list[static_cast<std::size_t>(slot->LocationIndex)]) {
    fault = "part " + path + " names attach point " + std::to_string(slot->LocationIndex) + " of " +
            std::to_string(list.size());
  }
  if (!fault.empty()) {
    handle->Release();
    Logger::Instance().LogError("Body " + object().name + ": " + fault);
    return;
  }
  part->SetParent(&list[static_cast<std::size_t>(slot->LocationIndex)]->object(), false);
  _attached[target] = handle;
  // The name is the part's identity on the body: IsAlreadyEquipped and the duplicate check above
  // compare it with the file name. An instance under another name would be loaded again at the
  // next update.
  part->name = name;
  UpdateSkinnedBones(*slot, skinned);
  if (auto* cloth = part->GetComponent<engine::Cloth>()) cloth->SetEnabled(true);
}

std::vector<engine::Transform*> PlayerSlots::TranslateTransforms(const std::vector<std::string>& names,
                                                                 const TransformCatalog& catalogue) {
  std::vector<engine::Transform*> out;
  out.reserve(names.size());
  for (const std::string& n : names) {
    auto it = catalogue.find(n);
    // An unknown name leaves a null in its place, because a mesh refers to bones by index. If
    // "tail" is missing, hip, tail, spine becomes hip, null, spine, and spine keeps index 2.
    out.push_back(it == catalogue.end() ? nullptr : it->second);
  }
  return out;
}

// Points a mesh at the body's own bones instead of those it was loaded with, then does the same
// for marked parts nested below it. A marker without a root bone or bone names leaves its mesh as
// it is.
void PlayerSlots::UpdateSkinnedBones(BodyMeshSlot& slot, engine::SkinnedMeshRenderer* skinnedMesh) {
  if (skinnedMesh && !slot.RootBone.empty() && !slot.BoneNames.empty()) {
    skinnedMesh->bones = TranslateTransforms(slot.BoneNames, _catalog);
    auto root = _catalog.find(slot.RootBone);
    skinnedMesh->rootBone = root == _catalog.end() ? nullptr : root->second;
  }
  for (BodyMeshSlot* nested : slot.object().GetComponentsInChildren<BodyMeshSlot>(true)) {
    if (nested == &slot) continue;
    auto* mesh = nested->GetComponent<engine::SkinnedMeshRenderer>();
    // The recursion ends because each call starts at a marker further down; the comparison passes
    // over nested markers that have no mesh when the outer one has none either.
    if (mesh != skinnedMesh) UpdateSkinnedBones(*nested, mesh);
  }
}

PlayerSlots::Handle PlayerSlots::StartLoad(Location target, const std::string& path) {
  ++_loadsStarted;
  Handle handle = AddressableResources::InstantiateInstanceAsync(path, &transform());
  engine::Ref<PlayerSlots> self(this);
  // The callback belongs to the handle, so a strong copy inside it could keep the handle alive
  // through itself. Callers hold the returned handle while they wait.
  std::weak_ptr<AsyncInstanceOperationWrapper> weak = handle;
  handle->OnCallback([self, weak, target, path](AsyncOperationWrapper<engine::SceneObject*>&) {
    Handle done = weak.lock();
    if (!done) return;
    if (done->State() == AsyncOperationState::Ready && done->Result()) {
      // The body may be destroyed while the load runs; the instance then has no owner and is
      // released.
      if (self) {
        self->AttachSlot(target, done, path);
      } else {
        done->Release();
      }
    } else {
      Logger::Instance().LogError("Failed to load BodyMeshSlot: " + path);
      done->Release();
    }
  });
  return handle;
}

// Starts loads for what is wanted but not worn and takes off what is no longer wanted. Defaults
// come first and are skipped where a visible override covers them, so hiding a helmet override
// brings the default head accessory back.
std::vector<PlayerSlots::Handle> PlayerSlots::UpdateSlotsAsync() {
  std::vector<Handle> started;
  // Both loops walk over copies, so a change to the lists while loads are being started cannot
  // invalidate the iteration.
  for (const BodyMeshSlotElement& e : std::vector<BodyMeshSlotElement>(DefaultBodyMeshSlots)) {
    if (e.TemplatePath.empty()) continue;
    const BodyMeshSlotElement* over = FirstWithTarget(OverrideBodyMeshSlots, e.Target);
    if (over && !over->TemplatePath.empty() && over->Visible) continue;
    if (IsAlreadyEquipped(e.Target, e.TemplatePath)) continue;
    started.push_back(StartLoad(e.Target, e.TemplatePath));
  }
  for (const BodyMeshSlotElement& e : std::vector<BodyMeshSlotElement>(OverrideBodyMeshSlots)) {
    if (e.TemplatePath.empty() || !e.Visible) {
      engine::SceneObject* part = AttachedPart(e.Target);
      if (!part) continue;
      // With the override empty or hidden, the worn part may already be the default one. If the
      // default is "looks/boots_a.prefab" and the part is named boots_a, it stays; otherwise it is
      // released.
      const bool wantedByDefault =
          std::any_of(DefaultBodyMeshSlots.begin(), DefaultBodyMeshSlots.end(), [&](const auto& d) {
            return d.Target == e.Target && !d.TemplatePath.empty() && BodyPartFileName(d.TemplatePath) == part->name;
          });
      if (!wantedByDefault) ReleaseBodyMeshSlot(e.Target);
      continue;
    }
    if (IsAlreadyEquipped(e.Target, e.TemplatePath)) continue;
    started.push_back(StartLoad(e.Target, e.TemplatePath));
  }
  return started;
}

// Must run after the other parts are attached, since the RemoveHair mark is read from the
// accessory actually on the body. A null result means there is nothing to wait for.
PlayerSlots::Handle PlayerSlots::UpdateHairAsync() {
  const bool hair = AttachedPart(Location::Hair) != nullptr;
  if (engine::SceneObject* accessory = AttachedPart(Location::HeadAccessory); accessory && hair) {
    if (auto* slot = accessory->GetComponent<BodyMeshSlot>(); slot && slot->RemoveHair) {
      ReleaseBodyMeshSlot(Location::Hair);
      return nullptr;
    }
  }
  if (hair) return nullptr;
  const BodyMeshSlotElement* wanted = FirstWithTarget(DefaultBodyMeshSlots, Location::Hair);
  if (!wanted || wanted->TemplatePath.empty()) return nullptr;
  return StartLoad(Location::Hair, wanted->TemplatePath);
}

// Records what was wanted, not what was attached, so a part that failed to load is listed too.
// Visible overrides replace the defaults of their location.
void PlayerSlots::FinishSlotUpdate(bool immediate) {
  Rebuild rebuild;
  rebuild.immediate = immediate;
  rebuild.gender = _gender;
  rebuild.bodyType = _bodyType;
  rebuild.skinMaterial = _skinMaterial;
  rebuild.parts = DefaultSlots();
  for (const BodyMeshSlotElement& e : OverrideBodyMeshSlots)
    if (!e.TemplatePath.empty() && e.Visible) rebuild.parts[e.Target] = e.TemplatePath;
  // The log holds at most 32 entries: before the 33rd is added, the oldest goes. Pointers obtained
  // from Shown do not survive this.
  if (_rebuilds.size() == kKeptSlotRebuilds) _rebuilds.erase(_rebuilds.begin());
  _rebuilds.push_back(std::move(rebuild));
  // A copy runs, so that a hook may replace itself.
  if (auto hook = OnSlotsUpdated) hook();
  _dirty = false;
}

void PlayerSlots::UpdateSlotsImmediate() {
  for (const Handle& h : UpdateSlotsAsync())
    if (!h->IsDone()) h->Wait();
  if (Handle hair = UpdateHairAsync(); hair && !hair->IsDone()) hair->Wait();
  FinishSlotUpdate(true);
}

engine::Routine PlayerSlots::UpdateSlots() {
  engine::Ref<PlayerSlots> self(this);
  std::vector<Handle> started = UpdateSlotsAsync();
  for (;;) {
    // The body can be destroyed during any yield, so self is tested after each one before a member
    // is touched. With no loads started, the loop ends without waiting a frame.
    if (!self) co_return;
    if (std::all_of(started.begin(), started.end(), [](const Handle& h) { return h->IsDone(); })) break;
    co_yield engine::NextFrame{};
  }
  Handle hair = self->UpdateHairAsync();
  while (hair && !hair->IsDone()) {
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  self->FinishSlotUpdate(false);
}

void PlayerSlots::SetAnimateOffscreen(bool always) {
  if (engine::Animator* animator = _animator.get())
    animator->cullingMode =
        always ? engine::AnimatorCullingMode::AlwaysAnimate : engine::AnimatorCullingMode::CullUpdateTransforms;
}

engine::Routine PlayerSlots::UpdateAll(bool unbake, bool updateSlots, bool updateSkin, bool bake) {
  engine::Ref<PlayerSlots> self(this);
  ++_cyclesRun;
  // The order matters: the old bake is undone before parts change, the skin goes on once the new
  // parts hang, and the bake comes last to include both.
  if (unbake) UnbakeMesh();
  if (updateSlots) {
    engine::Routine slots = UpdateSlots();
    co_yield slots;
    if (!self) co_return;
  }
  if (updateSkin) self->UpdateSkin();
  if (bake) self->BakeMesh(false);
}

engine::Routine PlayerSlots::TryUpdateAll(bool unbake, bool updateSlots, bool updateSkin, bool bake) {
  engine::Ref<PlayerSlots> self(this);
  // Waiting for the end of the frame gathers changes: if five slots are set in one frame with a
  // call each, the first routine to resume takes the flag and the others leave at the check below.
  co_yield engine::EndOfFrame{};
  if (!self || self->IsRunningBake || !self->_dirty) co_return;
  self->IsRunningBake = true;
  // Keeps the bones posed while the body is off screen for as long as the cycle runs.
  self->SetAnimateOffscreen(true);
  if (auto* entity = self->GetComponent<NetworkEntityComponent>()) {
    engine::Ref<NetworkEntityComponent> watched(entity);
    // The wait also ends when the network component itself disappears.
    while (watched && !watched->IsReady()) {
      co_yield engine::NextFrame{};
      if (!self) co_return;
    }
  }
  do {
    engine::Routine cycle = self->UpdateAll(unbake, updateSlots, updateSkin, bake);
    co_yield cycle;
    // Cleared meanwhile: the body was parked or rebuilt from scratch.
    if (!self || !self->IsRunningBake) co_return;
  } while (self->_dirty && updateSlots);
  self->SetAnimateOffscreen(false);
  self->IsRunningBake = false;
}

void PlayerSlots::UpdateAllImmediate() {
  ++_cyclesRun;
  SetAnimateOffscreen(true);
  UnbakeMesh();
  UpdateSlotsImmediate();
  UpdateSkin();
  BakeMesh(false);
  SetAnimateOffscreen(false);
  // Also stops a TryUpdateAll still under way, which ends after its current cycle.
  IsRunningBake = false;
}

engine::Routine PlayerSlots::SetOverrideSlotVisibility(std::vector<Location> locations, bool visible) {
  for (Location l : locations) {
    if (BodyMeshSlotElement* e = FirstWithTarget(OverrideBodyMeshSlots, l)) {
      e->Visible = visible;
    } else {
      Logger::Instance().LogError("Body " + object().name + " has no override element for location " +
                                  std::to_string(static_cast<int>(l)));
    }
  }
  // TryUpdateAll returns without work on clean slots, so the change of visibility has to be marked
  // first.
  _dirty = true;
  engine::Routine cycle = TryUpdateAll(true, true, true, true);
  co_yield cycle;
}

PlayerSlots::Parts PlayerSlots::AttachedParts() const {
  Parts out;
  for (const auto& [location, handle] : _attached)
    if (engine::SceneObject* part = HandleObject(handle)) out[location] = part->name;
  return out;
}

const std::vector<engine::Ref<BodyMeshSlotLocation>>* PlayerSlots::AttachPoints(Location location) const {
  auto it = _filtered.find(location);
  return it == _filtered.end() ? nullptr : &it->second;
}

PlayerSlots::Parts PlayerSlots::DefaultSlots() const {
  Parts out;
  // Where a location occurs twice, the first non-empty address wins.
  for (const BodyMeshSlotElement& e : DefaultBodyMeshSlots)
    if (!e.TemplatePath.empty() && !out.contains(e.Target)) out[e.Target] = e.TemplatePath;
  return out;
}

// Hidden overrides are included here, unlike in the parts of a Rebuild.
PlayerSlots::Parts PlayerSlots::Overrides() const {
  Parts out;
  for (const BodyMeshSlotElement& e : OverrideBodyMeshSlots)
    if (!e.TemplatePath.empty() && !out.contains(e.Target)) out[e.Target] = e.TemplatePath;
  return out;
}

}  // namespace varnhold
