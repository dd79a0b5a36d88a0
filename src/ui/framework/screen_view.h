#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene_object.h"

namespace varnhold {

// What an opener hands to its screen. Records with value equality override both operations; others are
// equal only to themselves.
class IScreenData {
 public:
  virtual ~IScreenData() = default;
  virtual bool Equals(const IScreenData& other) const { return this == &other; }
  virtual std::size_t Hash() const { return std::hash<const void*>()(this); }
};

// The root component of a screen scene. Its first child holds everything visible, its parent carries the
// screen's canvas, and its own object may carry a canvas group for the translucent look.
class ScreenView : public engine::Component {
 public:
  static constexpr float kTransparentAlpha = 0.75f;

  // A freshly loaded screen scene shows nothing.
  void Awake() override;
  virtual void Show(std::shared_ptr<IScreenData> screenData);
  virtual void Hide();
  void OnDestroy() override;

  void UpdateTransparency();
  void OnTransparentWindowsUpdated(bool transparent);

  bool IsShown() const { return _shown; }
  const std::shared_ptr<IScreenData>& LastScreenData() const { return _lastScreenData; }

 private:
  void SetCanvasEnabled(bool enabled);
  void Listen(bool listen);
  bool _shown = false;
  bool _listening = false;
  std::shared_ptr<IScreenData> _lastScreenData;
};

}  // namespace varnhold
