#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;
class Material;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a drawn UI tree. Enabled canvases take part in drawing, tapping and the inspector.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Camera* worldCamera = nullptr;
  int sortingOrder = 0;
  bool overrideSorting = false;

  // Screen pixels per canvas unit, as the UI system last laid the canvas out (1 without a scaler).
  float scaleFactor() const { return _scaleFactor; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  // Lays the canvas out at the factor: its object is scaled by it and its rectangle spans the screen in
  // canvas units, so everything below keeps its layout in those units and grows or shrinks on the screen.
  void ApplyScaleFactor(float factor);
  float _scaleFactor = 1;
};

// Lays out a screen-space root canvas for a reference resolution: the canvas is measured in reference units
// and scaled to the screen by the screen's width against the reference width (match 0), its height
// against the reference height (match 1), or a blend of the two in between. The UI system reads it every
// frame, before taps are dispatched; disabled (or on a world-space or nested canvas) it changes nothing, so
// the canvas is measured in pixels.
class CanvasScaler : public Component {
 public:
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;

  // Screen pixels per canvas unit on a screen of that size; 1 when the reference or the screen has no
  // size or the factor is not a finite positive number.
  float ScaleFactorFor(Vector2 screen) const;
};

// Multiplies the alpha of everything below it; blocksRaycasts false lets taps through.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Anything drawn: a colour and whether it catches taps.
class Graphic : public Component {
 public:
  Color color = Color::white();
  std::shared_ptr<Material> material;
  bool raycastTarget = true;

  // Fades the alpha the renderer multiplies in (colour alpha stays as set) over the duration.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  float crossFadeAlpha() const { return _crossFadeAlpha; }
  void SetCrossFadeAlpha(float a) { _crossFadeAlpha = a; }
  // Colour alpha times the cross-fade alpha times the canvas groups above.
  float EffectiveAlpha() const;

 private:
  float _crossFadeAlpha = 1;
};

enum class ImageFillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float value);
  ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
  bool preserveAspect = false;

 private:
  float _fillAmount = 1;
};

enum class TextKind { Plain, Rich };
enum class TextAlign { Left, Center, Right };

// A text. Rich labels interpret tags such as <color=...> and <b>; plain labels show text as it is.
class Label : public Graphic {
 public:
  Label() { raycastTarget = false; }
  std::string text;
  TextKind kind = TextKind::Plain;
  TextAlign alignment = TextAlign::Left;
  int dirtyCount = 0;
  void SetText(std::string t) {
    text = std::move(t);
    SetAllDirty();
  }
  void SetAllDirty() { ++dirtyCount; }
  // What a player reads: for rich labels the text with its tags taken out.
  std::string VisibleText() const;
  // The colour as RRGGBB.
  std::string ColorHex() const;
};

// Text that may come from other players or the server, made safe to show in a rich label: every tag
// opener is broken so the text shows literally.
std::string EscapeRichText(std::string_view text);
// The text with rich-text tags removed and broken openers shown as written.
std::string StripRichText(std::string_view text);

class Outline : public Component {
 public:
  Color effectColor = Color::black();
};

// Base of controls a player presses or drags.
class Selectable : public Component {
 public:
  bool interactable = true;
  // Interactable here and in every canvas group above.
  bool IsInteractable() const;
  // A tap released over this control (the event system calls it after Update).
  virtual void OnPointerClick() {}
};

class Button : public Selectable {
 public:
  Event<> onClick;
  void OnPointerClick() override;
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return _isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value) { _isOn = value; }
  Event<bool> onValueChanged;
  void OnPointerClick() override;

 private:
  bool _isOn = false;
};

class Slider : public Selectable {
 public:
  float minValue() const { return _min; }
  float maxValue() const { return _max; }
  bool wholeNumbers() const { return _whole; }
  // Each re-constrains the value, raising onValueChanged when it moves unless told not to.
  void SetMinValue(float v, bool notify = true);
  void SetMaxValue(float v, bool notify = true);
  void SetWholeNumbers(bool w, bool notify = true);
  float value() const { return _value; }
  // Clamped into the range and rounded for whole numbers; raises onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // A player's drag to a fraction of the track (0..1).
  void DragTo(float normalized);
  Event<float> onValueChanged;

 private:
  float Constrain(float v) const;
  float _min = 0, _max = 1, _value = 0;
  bool _whole = false;
};

// A one-line or multi-line text entry. Typed text passes the character limit and the validator one
// character at a time; setting text from code only applies the limit.
class InputField : public Selectable {
 public:
  enum class LineType { SingleLine, MultiLine };
  std::string text() const { return _text; }
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  int characterLimit() const { return _characterLimit; }
  void SetCharacterLimit(int limit);
  LineType lineType = LineType::SingleLine;
  // Called per typed character with the text so far and the character; returns the character to insert,
  // or 0 to reject it.
  std::function<char32_t(const std::string& text, char32_t c)> onValidateInput;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  Event<std::string> onSubmit;

  // A tap that focuses the field selects its text, so typing replaces it.
  bool onFocusSelectAll = true;
  bool isFocused() const { return _focused; }
  void OnPointerClick() override;
  // A player typing at the end of the text (UTF-8), one character at a time; focuses the field.
  void Type(std::string_view utf8);
  // Backspace: removes the last character.
  void DeleteBackward();
  // Leaving the field (return key or tapping elsewhere): raises onEndEdit.
  void EndEdit();
  void Submit();

 private:
  std::string Limited(std::string value) const;
  std::string _text;
  int _characterLimit = 0;
  bool _focused = false;
  bool _allSelected = false;
};

class ScrollRect : public Component {
 public:
  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  bool horizontal = true, vertical = true;
  Vector2 normalizedPosition() const { return _normalizedPosition; }
  void SetNormalizedPosition(Vector2 p);
  float verticalNormalizedPosition() const { return _normalizedPosition.y; }
  float horizontalNormalizedPosition() const { return _normalizedPosition.x; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({_normalizedPosition.x, y}); }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, _normalizedPosition.y}); }
  Vector2 velocity{};
  float scrollSensitivity = 1;
  float decelerationRate = 0.135f;
  void StopMovement() { velocity = {}; }
  Event<Vector2> onValueChanged;
  // A pointer drag over the view: the content follows by delta through SetContentAnchoredPosition.
  void Drag(Vector2 delta);
  // How the view moves its content; views that must hold the content still override it.
  virtual void SetContentAnchoredPosition(Vector2 position);
  // Inertia: the velocity decays each frame and moves the position.
  void LateUpdate() override;

 private:
  Vector2 _normalizedPosition{0, 1};
};

class LayoutElement : public Component {
 public:
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  bool ignoreLayout = false;
};

// Screen-space geometry of rectangles (overlay canvases: world units are screen pixels).
struct UiGeometry {
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                           const Camera* cam = nullptr);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* cam,
                                                 Vector2& local);
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
  // Layout and graphics are never rebuilt in a separate pass here.
  static bool IsRebuildingLayout() { return false; }
  static bool IsRebuildingGraphics() { return false; }
};

}  // namespace engine
