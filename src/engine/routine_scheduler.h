#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Component;
class Log;
struct Time;

// One started routine with its chain of nested routines (innermost last) and what it waits for.
struct RoutineEntry {
  enum class Wait { None, NextFrame, Seconds, RealSeconds, EndOfFrame, PhysicsStep, Until, While, Custom };

  std::vector<Routine> stack;
  Component* host = nullptr;  // null for routines the engine runs itself
  Ref<Component> hostRef;
  Wait wait = Wait::None;
  double resumeAt = 0;
  std::function<bool()> pred;
  std::shared_ptr<CustomWait> custom;
  long yieldFrame = 0;
  bool executing = false;
  bool finished = false;
  // The scheduler's count of running routines by host, which this entry is part of while it runs.
  std::unordered_map<const Component*, int>* hostCounts = nullptr;
};

// Steps routines in the engine's frame phases. Main thread only.
class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log) : _time(time), _log(log) {}
  ~RoutineScheduler();

  // Runs the first step at once; the handle is not running when the routine ended in that step.
  RoutineHandle Start(Component* host, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component* host);
  void StopEverything();
  int RunningCount() const;
  int RunningCount(const Component* host) const;

  void ResumePhysicsStep();
  void ResumeFrame();  // next-frame, time and condition waits
  void ResumeEndOfFrame();

 private:
  friend class RoutineHandle;
  static void Finish(RoutineEntry& entry);
  void Step(RoutineEntry& entry);
  bool HostGone(const RoutineEntry& entry) const;
  bool Ready(RoutineEntry& entry);
  void Resume(RoutineEntry::Wait kind);
  void Compact();
  template <class F>
  void ForEachEntry(F f);

  const Time& _time;
  Log& _log;
  std::vector<std::shared_ptr<RoutineEntry>> _entries;
  // Running routines by host: stopping a host's routines (every component that goes away does) needs no
  // walk over the list when it runs none.
  std::unordered_map<const Component*, int> _hostCounts;
  int _passDepth = 0;
};

}  // namespace engine
