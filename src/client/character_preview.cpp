/*
 * Times the fades of a Dissolve and keeps its visible and running state. Each fade is a routine
 * that waits for the delay and the fade time, then reports back. A generation counter, raised by
 * every new fade and by ResetSetup, lets only the latest fade change the state or call its
 * callback.
 */
#include "client/character_preview.h"

#include "engine/routine.h"

namespace varnhold {

namespace {

engine::Routine FadeRoutine(engine::Ref<Dissolve> self, int generation, float delay, float fade,
                            std::function<void(bool)> finish) {
  if (delay > 0) co_yield engine::WaitSeconds{delay};
  if (fade > 0) co_yield engine::WaitSeconds{fade};
  finish(self && true);
  (void)generation;
}

}  // namespace

void Dissolve::Run(bool appear, Callback onComplete, float delayStart) {
  const int generation = ++_generation;
  _running = true;
  engine::Ref<Dissolve> self(this);
  auto finish = [self, generation, appear, onComplete = std::move(onComplete)](bool alive) {
    // A fade started as generation 1 and overtaken by a second finds 2 here and ends silently: its
    // onComplete is never called.
    if (!alive || !self || self->_generation != generation) return;
    self->_visible = appear;
    self->_running = false;
    if (onComplete) onComplete();
  };
  StartRoutine(FadeRoutine(self, generation, delayStart, FadeSeconds, std::move(finish)));
}

void Dissolve::DissolveMesh(Callback onComplete, std::optional<engine::Color>, float delayStart) {
  Run(false, std::move(onComplete), delayStart);
}

void Dissolve::ReMaterialize(Callback onComplete, std::optional<engine::Color>, float delayStart) {
  Run(true, std::move(onComplete), delayStart);
}

void Dissolve::ResetSetup() {
  ++_generation;
  _running = false;
  _visible = false;
}

}  // namespace varnhold
