/*
 * Runs coroutines in the phases of a frame. Start wraps a routine in an entry and steps it at
 * once; Step runs it until it yields a wait still to be met and records that wait; the Resume
 * calls walk the entries and step those whose wait is over. Finish ends a routine and drops its
 * coroutine frames, but the entry stays listed until Compact runs outside any pass, so code that
 * walks the list must check finished.
 */
#include "engine/routine_scheduler.h"

#include <algorithm>

#include "engine/engine_time.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace engine {

Routine Once(std::function<void()> f) {
  f();
  co_return;
}

bool RoutineHandle::IsRunning() const {
  auto entry = _entry.lock();
  return entry && !entry->finished;
}

void RoutineHandle::Stop() {
  if (auto entry = _entry.lock(); entry && !entry->finished) RoutineScheduler::Finish(*entry);
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

template <class F>
void RoutineScheduler::ForEachEntry(F f) {
  // Over the entries present at the start: routines started meanwhile are appended and wait for the next
  // pass, and none is removed before the pass ends (Compact waits for it), so no copy of the list is needed.
  struct Pass {
    int& depth;
    explicit Pass(int& d) : depth(d) { ++depth; }
    ~Pass() { --depth; }
  } pass(_passDepth);
  for (std::size_t i = 0, count = _entries.size(); i < count; ++i) {
    // Held: a step may start routines, which moves the list.
    const std::shared_ptr<RoutineEntry> entry = _entries[i];
    f(*entry);
  }
}

// Static because a handle calls it without a scheduler; the entry carries its own pointer to the
// counts. A second call on a finished entry lowers no count again, which Step relies on when a
// routine was stopped during its own step. The host serves only as a key here, so it may already
// be gone.
void RoutineScheduler::Finish(RoutineEntry& entry) {
  if (!entry.finished && entry.host && entry.hostCounts) {
    auto counted = entry.hostCounts->find(entry.host);
    // The key goes with the host's last routine, since StopAll takes a missing key to mean that
    // nothing runs.
    if (counted != entry.hostCounts->end() && --counted->second <= 0) entry.hostCounts->erase(counted);
  }
  entry.finished = true;
  entry.pred = nullptr;
  entry.custom.reset();
  // A routine being stepped cannot lose its frame now; Step drops it once the step has returned.
  if (!entry.executing) {
    // Destroying frames runs the destructors of the routine's locals; if these reach this entry
    // again, they find it finished with an empty stack.
    auto frames = std::move(entry.stack);
    entry.stack.clear();
  }
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
  if (host && !host->object().activeInHierarchy()) {
    _log.Error("Routine not started: object '" + host->object().name + "' is inactive");
    return {};
  }
  if (!routine.Valid()) return {};
  auto entry = std::make_shared<RoutineEntry>();
  entry->host = host;
  entry->hostRef = host;
  entry->stack.push_back(std::move(routine));
  if (host) {
    ++_hostCounts[host];
    entry->hostCounts = &_hostCounts;
  }
  // Listed and counted before the first step, so that a StopAll for the host made inside that step
  // finds it. The local shared_ptr keeps the entry alive should that step lead to a Compact.
  _entries.push_back(entry);
  RoutineHandle handle(entry);
  Step(*entry);
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto entry = handle._entry.lock(); entry && !entry->finished) Finish(*entry);
}

void RoutineScheduler::StopAll(const Component* host) {
  // Routines without a host are not counted, so a null host goes on to the walk and stops exactly
  // those.
  if (host && !_hostCounts.count(host)) return;
  ForEachEntry([host](RoutineEntry& e) {
    if (e.host == host && !e.finished) Finish(e);
  });
}

void RoutineScheduler::StopEverything() {
  ForEachEntry([](RoutineEntry& e) {
    if (!e.finished) Finish(e);
  });
  Compact();
}

int RoutineScheduler::RunningCount() const {
  return static_cast<int>(
      std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return !e->finished; }));
}

int RoutineScheduler::RunningCount(const Component* host) const {
  return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                        [host](auto& e) { return !e->finished && e->host == host; }));
}

void RoutineScheduler::Step(RoutineEntry& entry) {
  if (entry.finished) return;
  entry.executing = true;
  entry.wait = RoutineEntry::Wait::None;
  auto end = [&entry] {
    entry.executing = false;
    Finish(entry);
  };
  try {
    for (;;) {
      bool more = entry.stack.back().MoveNext();
      if (entry.finished) return end();  // stopped from inside its own step
      if (!more) {
        entry.stack.pop_back();
        if (entry.stack.empty()) return end();
        continue;  // the parent goes on at once
      }
      Instruction& instruction = entry.stack.back().Current();
      using W = RoutineEntry::Wait;
      if (auto* nested = std::get_if<Routine>(&instruction)) {
        Routine child = std::move(*nested);
        entry.stack.push_back(std::move(child));
        continue;
      } else if (std::holds_alternative<NextFrame>(instruction)) {
        entry.wait = W::NextFrame;
      } else if (auto* s = std::get_if<WaitSeconds>(&instruction)) {
        entry.wait = W::Seconds;
        // At time 10, a wait of 2 seconds gives 12. A wait of 0 still lasts until a later frame,
        // because Ready tests yieldFrame first.
        entry.resumeAt = static_cast<double>(_time.time) + s->seconds;
      } else if (auto* r = std::get_if<WaitRealSeconds>(&instruction)) {
        entry.wait = W::RealSeconds;
        entry.resumeAt = _time.realtimeSinceStartup + r->seconds;
      } else if (std::holds_alternative<EndOfFrame>(instruction)) {
        entry.wait = W::EndOfFrame;
      } else if (std::holds_alternative<PhysicsStep>(instruction)) {
        entry.wait = W::PhysicsStep;
      } else if (auto* u = std::get_if<WaitUntil>(&instruction)) {
        // An empty condition counts as met, here and for WaitWhile, so Ready can call a stored
        // pred without testing it.
        if (!u->pred || u->pred()) continue;
        entry.wait = W::Until;
        entry.pred = u->pred;
      } else if (auto* w = std::get_if<WaitWhile>(&instruction)) {
        if (!w->pred || !w->pred()) continue;
        entry.wait = W::While;
        entry.pred = w->pred;
      } else if (auto* c = std::get_if<std::shared_ptr<CustomWait>>(&instruction)) {
        if (!*c || !(*c)->KeepWaiting()) continue;
        entry.wait = W::Custom;
        entry.custom = *c;
      }
      // Asking the condition may have stopped this routine. Finish kept the frames then, as
      // executing was set; end drops them, along with the pred or custom wait stored since.
      if (entry.finished) return end();
      entry.yieldFrame = _time.frameCount;
      entry.executing = false;
      return;
    }
  } catch (...) {
    // An unguarded failure ends this routine only.
    _log.Exception(std::current_exception());
    end();
  }
}

bool RoutineScheduler::HostGone(const RoutineEntry& entry) const {
  if (!entry.host) return false;
  // The reference is asked first: host is a bare pointer that must not be followed once the
  // component is gone.
  return !entry.hostRef.alive() || !entry.host->object().activeInHierarchy();
}

bool RoutineScheduler::Ready(RoutineEntry& entry) {
  using W = RoutineEntry::Wait;
  // A routine that yielded in frame 7 is ready from frame 8 at the earliest, even if its condition
  // already holds.
  if (entry.yieldFrame >= _time.frameCount) return false;
  switch (entry.wait) {
    case W::NextFrame:
      return true;
    case W::Seconds:
      return static_cast<double>(_time.time) >= entry.resumeAt;
    case W::RealSeconds:
      return _time.realtimeSinceStartup >= entry.resumeAt;
    case W::Until:
      return entry.pred();
    case W::While:
      return !entry.pred();
    case W::Custom:
      return !entry.custom->KeepWaiting();
    default:
      return false;
  }
}

void RoutineScheduler::Resume(RoutineEntry::Wait kind) {
  using W = RoutineEntry::Wait;
  ForEachEntry([&](RoutineEntry& e) {
    if (e.finished || e.executing) return;
    if (HostGone(e)) {
      Finish(e);
      return;
    }
    bool go = false;
    if (kind == W::NextFrame) {
      if (e.wait == W::EndOfFrame || e.wait == W::PhysicsStep || e.wait == W::None) return;
      try {
        go = Ready(e);
      } catch (...) {
        _log.Exception(std::current_exception());
        Finish(e);
        return;
      }
    } else {
      // No yieldFrame test: a routine that begins to wait for the end of frame 7 goes on at the
      // end of frame 7. Yielding the same wait again cannot loop, as a pass visits an entry once.
      go = e.wait == kind;
    }
    if (go) Step(e);
  });
  Compact();
}

void RoutineScheduler::ResumePhysicsStep() { Resume(RoutineEntry::Wait::PhysicsStep); }
void RoutineScheduler::ResumeFrame() { Resume(RoutineEntry::Wait::NextFrame); }
void RoutineScheduler::ResumeEndOfFrame() { Resume(RoutineEntry::Wait::EndOfFrame); }

void RoutineScheduler::Compact() {
  // Erasing during a pass would shift the entries under ForEachEntry's index and count; a later
  // call removes them.
  if (_passDepth > 0) return;
  std::erase_if(_entries, [](const auto& e) { return e->finished; });
}

}  // namespace engine
