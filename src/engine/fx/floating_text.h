#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {

// Short texts that rise from an anchor in the world and fade (damage numbers, chat bubbles, experience
// gains). A text asked for with a delay appears once that much game time has passed; texts whose anchor
// has gone by then are dropped. Main thread only.
class FloatingText {
 public:
  static constexpr float kLifetimeSeconds = 1.5f;
  static constexpr std::size_t kHistoryLimit = 256;

  struct Shown {
    std::string text;
    std::string kind;
    Transform* anchor = nullptr;  // valid while anchorObject is alive
    Ref<SceneObject> anchorObject;
    bool bubble = false;  // shown in a speech bubble rather than as a bare number
    long frame = 0;       // the frame in which it appeared
    float remaining = kLifetimeSeconds;
  };

  void Show(std::string text, std::string kind, Transform& anchor, int delayMs = 0, bool bubble = false);

  // Texts on screen now, oldest first.
  const std::deque<Shown>& Active() const { return _active; }
  // The most recent texts that appeared (at most kHistoryLimit), oldest first.
  const std::deque<Shown>& History() const { return _history; }
  std::size_t PendingCount() const { return _pending.size(); }
  void ClearHistory() { _history.clear(); }

  // Engine frame step.
  void Update(float deltaTime, long frame);

 private:
  struct Pending {
    Shown shown;
    float delay = 0;
  };
  void Appear(Shown shown, long frame);

  std::vector<Pending> _pending;
  std::deque<Shown> _active;
  std::deque<Shown> _history;
  long _frame = 0;
};

}  // namespace engine
