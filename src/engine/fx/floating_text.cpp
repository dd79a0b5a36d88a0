/*
 * Shows short-lived texts tied to an anchor object, at once or after a delay. Update ages them by
 * the frame's game time, and both routes end in Appear, which also records the text in a bounded
 * history.
 */
#include "engine/fx/floating_text.h"

#include <utility>

namespace engine {

void FloatingText::Show(std::string text, std::string kind, Transform& anchor, int delayMs, bool bubble) {
  Shown shown{std::move(text), std::move(kind), &anchor,         Ref<SceneObject>(&anchor.object()),
              bubble,          _frame,          kLifetimeSeconds};
  if (delayMs <= 0) {
    Appear(std::move(shown), _frame);
    return;
  }
  _pending.push_back({std::move(shown), static_cast<float>(delayMs) / 1000.f});
}

void FloatingText::Appear(Shown shown, long frame) {
  shown.frame = frame;
  if (_history.size() >= kHistoryLimit) _history.pop_front();
  _history.push_back(shown);
  _active.push_back(std::move(shown));
}

void FloatingText::Update(float deltaTime, long frame) {
  _frame = frame;
  for (auto& a : _active) a.remaining -= deltaTime;
  // Each text starts with the same lifetime and ages equally, so the front one runs out first.
  while (!_active.empty() && (_active.front().remaining <= 0 || !_active.front().anchorObject))
    _active.pop_front();
  if (_pending.empty()) return;
  std::vector<Pending> due;
  for (auto it = _pending.begin(); it != _pending.end();) {
    it->delay -= deltaTime;
    if (it->delay <= 0) {
      due.push_back(std::move(*it));
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  // Ageing is already done, so these start with their full lifetime; texts whose anchor has gone
  // are dropped.
  for (auto& d : due) {
    if (d.shown.anchorObject) Appear(std::move(d.shown), frame);
  }
}

}  // namespace engine
