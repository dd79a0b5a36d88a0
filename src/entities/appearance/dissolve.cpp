/*
 * Fades a body out and in by driving one shader value through a property block shared by its
 * renderers. DissolveMesh and ReMaterialize each run a routine that waits for the opposite fade,
 * lets a running bake finish, collects the renderers and then changes the value frame by frame.
 * The two started flags keep the fades apart, and callbacks wait in one list per direction until
 * their fade ends. The instant calls, such as Show and HideInstant, set the end state without a
 * fade.
 */
#include "entities/appearance/dissolve.h"

#include <utility>

#include "core/threading/routine_utils.h"
#include "engine/engine.h"
#include "engine/render/shader.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/appearance/player_slots.h"

namespace varnhold {

int Dissolve::DissolvePowerId() {
  static const int id = engine::Shader::PropertyToID("_DissolvePower");
  return id;
}

int Dissolve::DissolveEmissionColorId() {
  static const int id = engine::Shader::PropertyToID("_DissolveEmissionColor");
  return id;
}

void Dissolve::Awake() { _playerSlots = FindPlayerSlots(); }

PlayerSlots* Dissolve::FindPlayerSlots() {
  if (!_playerSlots) _playerSlots = object().GetComponent<PlayerSlots>();
  return _playerSlots.get();
}

// The callbacks are dropped without being run.
void Dissolve::OnDisable() {
  // Deactivation stops the fades: callers waiting on them are not kept waiting for a fade that is gone.
  _dissolveDone.clear();
  _rematerializeDone.clear();
}

// Works on a list of its own, so a callback that queues another one cannot disturb the loop. Empty
// callbacks are allowed and skipped.
void Dissolve::RunAll(std::vector<Callback> callbacks) {
  for (auto& c : callbacks) {
    if (c) c();
  }
}

void Dissolve::DissolveMesh(Callback onComplete, std::optional<engine::Color> color, float delayStart) {
  if (_dissolveRoutine.IsRunning()) {
    // A call during a running fade only adds its callback; its colour and delay have no effect.
    _dissolveDone.push_back(std::move(onComplete));
    return;
  }
  if (delayStart > 0) _delayDissolve = delayStart;
  // Anything left in the list belongs to an earlier fade and must not fire at the end of this one.
  _dissolveDone.clear();
  _dissolveDone.push_back(std::move(onComplete));
  _dissolveRoutine = RoutineUtils::StartThrowingRoutine(*this, DissolveRoutine(color, delayStart));
}

void Dissolve::ReMaterialize(Callback onComplete, std::optional<engine::Color> color, float delayStart) {
  if (_rematerializeRoutine.IsRunning()) {
    _rematerializeDone.push_back(std::move(onComplete));
    return;
  }
  if (delayStart > 0) _delayMaterialize = delayStart;
  _rematerializeDone.clear();
  _rematerializeDone.push_back(std::move(onComplete));
  _rematerializeRoutine = RoutineUtils::StartThrowingRoutine(*this, ReMaterializeRoutine(color, delayStart));
}

void Dissolve::Hide() { RoutineUtils::StartThrowingRoutine(*this, HideRoutine()); }

engine::Routine Dissolve::SetupRoutine() {
  // The slots are read again each frame, so the wait ends when the bake does or when the reference
  // becomes empty. Collecting earlier could miss renderers that the bake still changes.
  while (PlayerSlots* slots = _playerSlots.get()) {
    if (!slots->IsRunningBake) break;
    co_yield engine::NextFrame{};
  }
  SetupInstant();
}

engine::Routine Dissolve::DissolveRoutine(std::optional<engine::Color> color, float delayStart) {
  while (_rematerializeStarted) co_yield engine::NextFrame{};
  // From here until the flag is lowered near the end, ReMaterializeRoutine holds at its first
  // loop.
  _dissolveStarted = true;
  if (delayStart > 0) co_yield engine::WaitSeconds{_delayDissolve.value_or(delayStart)};
  _matBlock.SetColor(DissolveEmissionColorId(), color.value_or(engine::Color::clear()));
  auto setup = SetupRoutine();
  co_yield setup;
  EnableDissolve(true);
  float progress = 1;
  do {
    // Counts down from 1 without a clamp. With a DissolveTime of 1 and frames of 0.4, the values
    // are 0.6, 0.2 and -0.2, and then the loop ends.
    progress -= engine().time().deltaTime / DissolveTime;
    _matBlock.SetFloat(DissolvePowerId(), progress * PowerScale);
    ApplyBlock();
    co_yield engine::NextFrame{};
  } while (progress > 0);
  auto hide = HideRoutine();
  co_yield hide;
  // The list is moved out and the flag lowered before the callbacks run, so that one which starts
  // ReMaterialize does not find the dissolve still marked as going on.
  std::vector<Callback> done = std::move(_dissolveDone);
  _dissolveDone.clear();
  _dissolveStarted = false;
  RunAll(std::move(done));
}

engine::Routine Dissolve::ReMaterializeRoutine(std::optional<engine::Color> color, float delayStart) {
  while (_dissolveStarted) co_yield engine::NextFrame{};
  _rematerializeStarted = true;
  // The body counts as no longer dissolved from the start of the fade, before the delay and before
  // anything is visible.
  SetDissolved(false);
  if (delayStart > 0) co_yield engine::WaitSeconds{_delayMaterialize.value_or(delayStart)};
  _matBlock.SetColor(DissolveEmissionColorId(), color.value_or(engine::Color::clear()));
  auto setup = SetupRoutine();
  co_yield setup;
  // This also writes a power of 0, which is where the fade begins, so the parts do not flash up
  // whole when they are enabled.
  EnableRenderers(true);
  EnableDissolve(true);
  float progress = 0;
  const float duration = HasMaterializeTime ? MaterializeTime : DissolveTime;
  do {
    progress += engine().time().deltaTime / duration;
    _matBlock.SetFloat(DissolvePowerId(), progress * PowerScale);
    ApplyBlock();
    co_yield engine::NextFrame{};
  } while (progress < 1);
  // EnableRenderers leaves a block with power 0 on each renderer, and EnableDissolve(false) then
  // takes it off. The order matters: swapped, the finished body would keep that 0.
  EnableRenderers(true);
  EnableDissolve(false);
  std::vector<Callback> done = std::move(_rematerializeDone);
  _rematerializeDone.clear();
  _rematerializeStarted = false;
  RunAll(std::move(done));
}

engine::Routine Dissolve::HideRoutine() {
  auto setup = SetupRoutine();
  co_yield setup;
  EnableRenderers(false);
  SetDissolved(true);
}

void Dissolve::ApplyBlock() {
  for (const auto& r : _meshRenderers) {
    if (engine::Renderer* renderer = r.get()) renderer->SetPropertyBlock(_matBlock);
  }
}

// Unlike Hide, this does not wait for a running bake and takes the renderers as they are now.
void Dissolve::HideInstant() {
  SetupInstant();
  EnableRenderers(false);
  SetDissolved(true);
}

void Dissolve::Show() {
  SetupInstant();
  EnableRenderers(true);
  if (!_meshRenderers.empty()) {
    _matBlock.SetFloat(DissolvePowerId(), 1);
    ApplyBlock();
  }
  // Has to follow EnableRenderers and the block above, so that the renderers end up with no block
  // and show their materials' own values.
  EnableDissolve(false);
  SetDissolved(false);
}

// Lowering both flags also lets a fade go on that is waiting for the other one. The body ends up
// hidden.
void Dissolve::ResetState() {
  _dissolveStarted = false;
  _rematerializeStarted = false;
  SetupInstant();
  EnableRenderers(false);
  SetDissolved(true);
}

void Dissolve::OnReset() { ResetState(); }

void Dissolve::ResetSetup() {
  ResetState();
  PlayerSlots* slots = FindPlayerSlots();
  if (!slots) return;
  // Parts that the body loads or bakes after the reset come in hidden too, once each.
  engine::Ref<Dissolve> self(this);
  engine::Ref<PlayerSlots> body(slots);
  // Each hook clears itself first; what it needs is copied out before, as clearing frees the closure.
  slots->OnSlotsUpdated = [self, body] {
    engine::Ref<Dissolve> effect = self;
    if (PlayerSlots* b = body.get()) b->OnSlotsUpdated = nullptr;
    if (Dissolve* d = effect.get()) d->ResetState();
  };
  slots->OnBaked = [self, body] {
    engine::Ref<Dissolve> effect = self;
    // Clears only its own hook; the one for slot updates stays set until it has fired itself.
    if (PlayerSlots* b = body.get()) b->OnBaked = nullptr;
    if (Dissolve* d = effect.get()) d->ResetState();
  };
}

void Dissolve::SetupInstant() {
  // After SetupOffline the lists are fixed, and later calls keep them until OfflineReset.
  if (_isOfflineSetup) return;
  std::vector<engine::Renderer*> renderers = object().GetComponentsInChildren<engine::Renderer>(true);
  if (!_shadowRender) {
    for (engine::Renderer* r : renderers) {
      // The object named "Quad" is held apart as the shadow: it is switched on and off with the
      // body but gets no property block.
      if (r->object().name == "Quad") {
        _shadowRender = r;
        break;
      }
    }
  }
  if (!_hudNavigationElement) {
    for (const auto& c : object().components()) {
      if (c->IsDestroyed()) continue;
      auto* part = dynamic_cast<IPooledBodyPart*>(c.get());
      if ((part && part->PooledRole() == BodyPartRole::MinimapMarker) ||
          dynamic_cast<engine::MinimapIconElement*>(c.get())) {
        _hudNavigationElement = c.get();
        break;
      }
    }
  }
  // The lists are rebuilt on each call, so renderers of parts that were exchanged since the last
  // one are included.
  _meshRenderers.clear();
  for (engine::Renderer* r : renderers) {
    if (r != _shadowRender.get()) _meshRenderers.emplace_back(r);
  }
  _particles.clear();
  for (engine::ParticleSystem* p : object().GetComponentsInChildren<engine::ParticleSystem>(true))
    _particles.emplace_back(p);
}

void Dissolve::SetupOffline() {
  // Meant for objects without PlayerSlots; a body that has them is left alone.
  if (object().GetComponent<PlayerSlots>()) return;
  OfflineReset();
  SetupInstant();
  // Set last, because SetupInstant returns at once when the flag is already up and the lists would
  // stay empty.
  _isOfflineSetup = true;
}

void Dissolve::OfflineReset() {
  _meshRenderers.clear();
  _particles.clear();
  _shadowRender = nullptr;
  _isOfflineSetup = false;
}

void Dissolve::EnableRenderers(bool visible) {
  if (!_meshRenderers.empty()) {
    // Power is set to 0 whether the parts are shown or hidden, so a caller that shows the body
    // must write another value or remove the block afterwards.
    _matBlock.SetFloat(DissolvePowerId(), 0);
    for (const auto& r : _meshRenderers) {
      if (engine::Renderer* renderer = r.get()) {
        renderer->SetEnabled(visible);
        renderer->SetPropertyBlock(_matBlock);
      }
    }
  }
  if (engine::Renderer* shadow = _shadowRender.get()) shadow->SetEnabled(visible);
  if (engine::Component* marker = _hudNavigationElement.get()) marker->SetEnabled(visible);
  for (const auto& p : _particles) {
    if (engine::ParticleSystem* particles = p.get()) {
      if (visible)
        particles->Play();
      else
        particles->Stop();
    }
  }
}

// Passing true puts the block's present values on the renderers, so the colour and power must be
// set first.
void Dissolve::EnableDissolve(bool enableDissolve) {
  for (const auto& r : _meshRenderers) {
    if (engine::Renderer* renderer = r.get()) {
      if (enableDissolve)
        renderer->SetPropertyBlock(_matBlock);
      else
        renderer->RemovePropertyBlock();
    }
  }
}

}  // namespace varnhold
