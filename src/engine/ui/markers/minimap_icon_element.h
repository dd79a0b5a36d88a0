#pragma once

#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace engine {

// The icon a marker shows on a minimap: an inactive template object carries it, and each marker gets a
// copy (Instantiate) under the map's element layers.
class MinimapIconElement : public Component {
 public:
  enum class IconLayer { Bottom = 0, Normal = 1, High = 2, Top = 3 };

  Ref<Image> Icon;
  Ref<Image> Highlight;
  Ref<Label> Text;
  Ref<SceneObject> ArrowAbove;
  Ref<SceneObject> ArrowBelow;
  // Shown on the full map only, never on the HUD's minimap.
  bool HideInMiniMap = false;
  bool KeepInCircleBounds = false;
  IconLayer Layer = IconLayer::Normal;

  // Shows or hides the highlight image's object; nothing without one.
  void ShowHighlight(bool show);
  bool IsHighlighted() const { return Highlight && Highlight->object().activeSelf(); }

  // A new active object under parent with the same parts and settings as this template.
  MinimapIconElement& Instantiate(Transform& parent) const;
};

}  // namespace engine
