#pragma once

#include <memory>
#include <string>

#include "core/events/event_data.h"
#include "core/events/event_type.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

enum class HighlightArrowType { None = 0, Above = 1, Below = 2, Left = 3, Right = 4 };
enum class HighlightShape { Circle = 0, Rectangle = 1 };

// What the tutorial asks to highlight.
struct HighlightableData {
  engine::RectTransform* RectTransform = nullptr;
  varnhold::HighlightArrowType HighlightArrowType = varnhold::HighlightArrowType::None;
  varnhold::HighlightShape HighlightShape = varnhold::HighlightShape::Circle;
  engine::RectTransform* TapAreaRectTransform = nullptr;
};

// The tutorial's overlay: a cut-out around one element, an arrow pointing at it, and blockers that leave
// only the tap area tappable.
class UiHighlight : public engine::Component {
 public:
  engine::RectTransform* Mask = nullptr;
  engine::Image* MaskImage = nullptr;
  std::shared_ptr<engine::Sprite> CircleMaskSprite, RectangleMaskSprite;
  engine::SceneObject* CircleHighlight = nullptr;
  engine::SceneObject* RectangleHighlight = nullptr;
  engine::RectTransform* ArrowsContainer = nullptr;
  engine::SceneObject* LeftArrow = nullptr;
  engine::SceneObject* RightArrow = nullptr;
  engine::SceneObject* AboveArrow = nullptr;
  engine::SceneObject* BelowArrow = nullptr;
  engine::RectTransform* BlockersContainer = nullptr;

  void InitHighlight(const HighlightableData& data);
  // A circle is a square whose side is the larger of the two.
  static engine::Vector2 GetNewSizeDelta(float width, float height, HighlightShape shape);
};

// A highlight icon whose shown or hidden state lives in the stored settings under its key, switched by an
// event on the local player. A single-use one, once it has a stored state, ignores later requests to show.
class PersistentHighlightView : public LocalPlayerWidget {
 public:
  enum class State { Hide = 0, Show = 1 };

  std::string _playerPrefKey;
  engine::SceneObject* _highlightIcon = nullptr;
  EventType _eventType = EventType::StatsDirty;
  bool _singleUse = false;

  void SetState(State state);
  State CurrentState() const { return _currentState; }
  bool KeyExists() const { return _keyExists; }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;

 private:
  void OnHighlightEvent(const std::shared_ptr<IEventData>& data);
  void ApplyIcon();
  State _currentState = State::Hide;
  bool _keyExists = false;
};

}  // namespace varnhold
