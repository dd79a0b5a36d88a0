/*
 * Implements the UI controls and the system that lays out canvases and routes presses to them.
 * Canvases register themselves on enable; layout then scales the roots, and dispatch finds the
 * last drawn graphic under a press and taps the nearest active control at or above it. Setters
 * change their state first and raise the event afterwards, so handlers read the new value. Text
 * fields and the UI system both record the focus, and the order of their updates keeps the two
 * from calling each other endlessly. Canvas groups above an object affect its alpha, its
 * interactivity and whether presses hit it.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/anim/tween.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Zero-width space: after '<' it stops the text from opening a tag and is not seen.
constexpr std::string_view kBreak = "\xE2\x80\x8B";

// Splits the code point into groups of six bits, behind a lead byte that tells the length. U+20AC
// takes the three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, which gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // continuation byte (10xxxxxx) in the lead position matches none and gives 0, which counts as
    // malformed.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    // Only one byte is skipped, not the whole expected length, so that a valid character right
    // after a broken one is still decoded. A text that ends in E2 82 gives two U+FFFD, one for
    // each byte.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

std::string EncodeUtf8(const std::vector<char32_t>& cs) {
  std::string out;
  for (char32_t c : cs) AppendUtf8(out, c);
  return out;
}

// Starts at the object itself and multiplies up to the root, so nested groups compound: 0.5 inside
// 0.5 gives 0.25. Disabled groups are skipped.
float GroupAlpha(const SceneObject& object) {
  float a = 1;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (g->enabled()) a *= g->alpha;
    }
  }
  return a;
}
}  // namespace

// ---- Canvas ------------------------------------------------------------------------------------

void Canvas::OnEnable() { engine().ui().Add(this); }
// Must mirror OnEnable, since the list that layout, drawing order and raycasts work from is filled
// and emptied by these two calls.
void Canvas::OnDisable() { engine().ui().Remove(this); }

void Canvas::ApplyScaleFactor(float factor) {
  _scaleFactor = factor;
  transform().SetLocalScale({factor, factor, factor});
  if (auto* rect = GetComponent<RectTransform>()) rect->SetScreenScale(factor);
}

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
  const Vector2 reference = referenceResolution;
  // Written as !(x > 0) rather than x <= 0 so that NaN is caught as well; the logarithms below
  // need positive ratios.
  if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
  const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Blended in log space, so that a screen twice as wide and half as high meets the reference at 1 for
  // a match of one half.
  const float byWidth = std::log2(screen.x / reference.x), byHeight = std::log2(screen.y / reference.y);
  // With a 1920x1080 reference and a 3840x1080 screen, byWidth is 1 and byHeight is 0: match 0
  // gives 2, match 1 gives 1, and match 0.5 gives 2^0.5, about 1.41.
  const float factor = std::exp2(byWidth + (byHeight - byWidth) * match);
  return std::isfinite(factor) && factor > 0 ? factor : 1;
}

// ---- Graphic -----------------------------------------------------------------------------------

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Tweens& tweens = engine().tweens();
  // The address of the alpha field identifies this graphic's fade. A running fade is killed even
  // for an immediate change, or it would go on overwriting the new value.
  tweens.KillTarget(&_crossFadeAlpha);
  if (duration <= 0) {
    _crossFadeAlpha = alpha;
    return;
  }
  // The callbacks hold a Ref and test it before each access, instead of capturing a bare this that
  // could outlive the graphic.
  Ref<Graphic> self(this);
  tweens
      .To([self] { return self ? self->_crossFadeAlpha : 0.f; },
          [self](float v) {
            if (self) self->_crossFadeAlpha = v;
          },
          alpha, duration)
      .SetEase(Ease::Linear)
      .SetUpdate(ignoreTimeScale)
      .SetTarget(&_crossFadeAlpha)
      .SetLink(this);
}

float Graphic::EffectiveAlpha() const { return color.a * _crossFadeAlpha * GroupAlpha(object()); }

void Image::SetFillAmount(float value) { _fillAmount = std::clamp(value, 0.f, 1.f); }

// ---- Labels and rich text ----------------------------------------------------------------------

std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    // The break goes after '<', so the character that follows it is no longer a letter, '/' or
    // '#', and StripRichText does not take it for a tag. "<b>" therefore comes back from there as
    // "<b>".
    if (c == '<') out += kBreak;
  }
  return out;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i + 1);
      // A tag needs a closing '>' with at least one character in between, so "<>" stays as text.
      bool tag = close != std::string_view::npos && close > i + 1;
      if (tag) {
        char first = text[i + 1];
        // The cast matters: std::isalpha is undefined for the negative values that bytes of UTF-8
        // text can have as plain char.
        tag = std::isalpha(static_cast<unsigned char>(first)) || first == '/' || first == '#';
        for (std::size_t k = i + 1; tag && k < close; ++k) {
          // Another '<' before the '>' means that the first one opened nothing. In "a<b<i>x" only
          // "<i>" is removed, which leaves "a<bx".
          if (text[k] == '<') tag = false;
        }
      }
      if (tag) {
        i = close + 1;
        continue;
      }
    }
    // substr shortens itself near the end of the text, so this comparison cannot read past it.
    if (text.substr(i, kBreak.size()) == kBreak) {
      i += kBreak.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string Label::VisibleText() const { return kind == TextKind::Rich ? StripRichText(text) : text; }

std::string Label::ColorHex() const {
  // Channels are clamped before scaling, so that each fits two hex digits and the six digits plus
  // terminator fit the buffer. 0.5 becomes 127.5, rounds to 128 and prints as 80. Alpha is not
  // included.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
  return buf;
}

// ---- Controls ----------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
  // The control's own flag and each enabled group from its object up to the root must all agree; a
  // single refusal is enough to block it.
  if (!interactable) return false;
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->interactable) return false;
    }
  }
  return true;
}

void Button::OnPointerClick() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Toggle::SetIsOn(bool value) {
  // Setting the same value raises nothing, which also ends the loop when a handler sets the toggle
  // back to the value it was just given.
  if (_isOn == value) return;
  _isOn = value;
  onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

float Slider::Constrain(float v) const {
  // The ends are sorted because a slider may run backwards (minimum above maximum), while
  // std::clamp requires its low bound not to exceed its high one.
  float lo = std::min(_min, _max), hi = std::max(_min, _max);
  v = std::clamp(v, lo, hi);
  if (_whole) v = std::round(v);
  return v;
}

// Passes the current value through the setter again, so that it follows the new range: with value
// 3 in 0..10, a minimum of 5 moves the value to 5. Set the range before the value, or the old
// range clamps it.
void Slider::SetMinValue(float v, bool notify) {
  _min = v;
  notify ? SetValue(_value) : SetValueWithoutNotify(_value);
}
void Slider::SetMaxValue(float v, bool notify) {
  _max = v;
  notify ? SetValue(_value) : SetValueWithoutNotify(_value);
}
void Slider::SetWholeNumbers(bool w, bool notify) {
  _whole = w;
  notify ? SetValue(_value) : SetValueWithoutNotify(_value);
}

void Slider::SetValue(float v) {
  float c = Constrain(v);
  if (c == _value) return;
  _value = c;
  onValueChanged.Invoke(c);
}

void Slider::SetValueWithoutNotify(float v) { _value = Constrain(v); }

void Slider::DragTo(float normalized) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // Interpolates from the minimum, not from the smaller end, so a backwards slider works: 10 down
  // to 0 at fraction 0.25 gives 7.5.
  SetValue(_min + (_max - _min) * std::clamp(normalized, 0.f, 1.f));
}

// The limit counts code points, not bytes, and zero means no limit. Text that fits is returned
// untouched; only longer text is cut and encoded again.
std::string InputField::Limited(std::string value) const {
  if (_characterLimit <= 0) return value;
  auto cs = DecodeUtf8(value);
  if (cs.size() <= static_cast<std::size_t>(_characterLimit)) return value;
  cs.resize(static_cast<std::size_t>(_characterLimit));
  return EncodeUtf8(cs);
}

void InputField::SetText(std::string value) {
  std::string v = Limited(std::move(value));
  // Compared after the limit is applied, so a longer text that is cut down to the current one
  // raises no event.
  if (v == _text) return;
  _text = std::move(v);
  onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string value) { _text = Limited(std::move(value)); }

void InputField::SetCharacterLimit(int limit) {
  // A negative limit becomes zero, which means unlimited. The text is cut at once, without raising
  // onValueChanged.
  _characterLimit = std::max(0, limit);
  _text = Limited(_text);
}

void InputField::OnPointerClick() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // A tap in a field that already has the focus changes nothing; in particular it does not select
  // the text again.
  if (_focused) return;
  _focused = true;
  _allSelected = onFocusSelectAll && !_text.empty();
  // Called after _focused is set; the UI system then ends the edit of the field that had the focus
  // before, so that field's onEndEdit is raised within this call.
  engine().ui().SetFocused(this);
}

void InputField::Type(std::string_view utf8) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (!_focused) OnPointerClick();
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == '\n' && lineType == LineType::SingleLine) {
      Submit();
      continue;
    }
    // The selection is cleared before the limit is checked, so a full field can be overtyped: with
    // limit 3 and "abc" selected, typing "x" raises onValueChanged with an empty text and then
    // with "x".
    if (_allSelected) {
      _allSelected = false;
      if (!_text.empty()) {
        _text.clear();
        onValueChanged.Invoke(_text);
      }
    }
    // Counted afresh for each character, because the handlers and the deletion above can change
    // the text during the loop.
    if (_characterLimit > 0 && DecodeUtf8(_text).size() >= static_cast<std::size_t>(_characterLimit))
      continue;
    // The validator may swap the character for another one or return 0 to drop it; it sees the
    // text before the insertion.
    if (onValidateInput) c = onValidateInput(_text, c);
    if (c == 0) continue;
    std::string next = _text;
    AppendUtf8(next, c);
    _text = std::move(next);
    onValueChanged.Invoke(_text);
  }
}

void InputField::DeleteBackward() {
  if (!isActiveAndEnabled() || !IsInteractable() || _text.empty()) return;
  if (_allSelected) {
    _allSelected = false;
    _text.clear();
    onValueChanged.Invoke(_text);
    return;
  }
  // Works on code points, so a multi-byte character is removed whole. The text is not empty here,
  // so there is an element to pop.
  auto cs = DecodeUtf8(_text);
  cs.pop_back();
  _text = EncodeUtf8(cs);
  onValueChanged.Invoke(_text);
}

void InputField::EndEdit() {
  if (!_focused) return;
  // The flag is cleared before the UI system is told, because SetFocused calls EndEdit on the old
  // field; that nested call then returns at the first check and onEndEdit is raised once.
  _focused = false;
  _allSelected = false;
  if (engine().ui().focusedInput() == this) engine().ui().SetFocused(nullptr);
  onEndEdit.Invoke(_text);
}

void InputField::Submit() {
  // onSubmit comes before onEndEdit. On a field without focus only onSubmit is raised, since
  // EndEdit returns at once.
  onSubmit.Invoke(_text);
  EndEdit();
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  Vector2 c{std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
  // Compared after clamping, so pushing further against an end of the range raises no event.
  if (c == _normalizedPosition) return;
  _normalizedPosition = c;
  onValueChanged.Invoke(c);
}

void ScrollRect::LateUpdate() {
  if (velocity.sqrMagnitude() == 0) return;
  float dt = engine().time().unscaledDeltaTime;
  // Raising the rate to the frame time makes the decay independent of the frame rate: at 0.135,
  // 13.5% of the velocity is left after one second, however many frames that took.
  float keep = std::pow(decelerationRate, dt);
  velocity = velocity * keep;
  // Repeated multiplication only approaches zero, so speeds below 1 are cut to a full stop.
  if (velocity.sqrMagnitude() < 1) velocity = {};
}

void ScrollRect::Drag(Vector2 delta) {
  if (!content) return;
  const Vector2 at = content->anchoredPosition();
  // A locked axis keeps its current coordinate. The move goes through the virtual setter, so that
  // a subclass can hold or limit the content.
  SetContentAnchoredPosition({at.x + (horizontal ? delta.x : 0), at.y + (vertical ? delta.y : 0)});
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  if (content) content->SetAnchoredPosition(position);
}

// ---- Geometry ----------------------------------------------------------------------------------

bool UiGeometry::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera*,
                                                    Vector2& local) {
  // The screen point is used as a world point at depth 0, and the camera is ignored. The
  // conversion reports success for any input.
  Vector3 p = rect.transform().InverseTransformPoint(Vector3{screen.x, screen.y, 0});
  local = {p.x, p.y};
  return true;
}

bool UiGeometry::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
  Rect r = rect.rect();
  // All four edges count as inside, so a point on an edge shared by two rectangles lies in both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 UiGeometry::WorldToScreenPoint(const Camera*, Vector3 world) { return {world.x, world.y}; }

// ---- UI system ---------------------------------------------------------------------------------

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (const auto& c : _canvases) {
    if (c && c->isActiveAndEnabled()) out.push_back(c.get());
  }
  return out;
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvases()) {
    SceneObject* p = c->object().parent();
    // The search starts at the parent, so that a canvas cannot find itself and be taken for
    // nested.
    if (p && p->GetComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  // The sort must be stable: canvases with equal sorting order keep the order in which they were
  // enabled.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::LayoutCanvases() {
  const Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  for (const auto& ref : _canvases) {
    Canvas* canvas = ref.get();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    // Stays 1 for a canvas without an active scaler, so one that was scaled earlier returns to 1
    // when its scaler is disabled.
    float factor = 1;
    SceneObject& o = canvas->object();
    if (auto* scaler = o.GetComponent<CanvasScaler>();
        scaler && scaler->enabled() && canvas->renderMode != RenderMode::WorldSpace) {
      // Only a root canvas is scaled: one inside another takes the scale of the one above.
      auto* rect = o.GetComponent<RectTransform>();
      const bool root =
          !(o.parent() && o.parent()->GetComponentInParent<Canvas>()) && (!rect || !rect->parentRect());
      if (root) factor = scaler->ScaleFactorFor(screen);
    }
    // A canvas the scaler has never touched keeps its own scale.
    if (factor != canvas->_scaleFactor) canvas->ApplyScaleFactor(factor);
  }
}

void UiSystem::Add(Canvas* canvas) {
  // Removing first prevents a duplicate entry and moves a canvas that is enabled again to the end
  // of the enabling order.
  Remove(canvas);
  _canvases.emplace_back(canvas);
}

void UiSystem::Remove(Canvas* canvas) {
  // Also drops entries whose Ref has become empty, so the list does not collect dead canvases.
  std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void UiSystem::SetFocused(InputField* field) {
  InputField* old = _focused.get();
  // The new focus is stored before the old field ends its edit. EndEdit then sees that it no
  // longer holds the focus and does not reset it to null.
  _focused = Ref<InputField>(field);
  if (old && old != field) old->EndEdit();
}

namespace {
bool BlocksRaycasts(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->blocksRaycasts) return false;
    }
  }
  return true;
}

// Visits parents before children and siblings in order, and overwrites the hit each time, so the
// last match wins, which is the one drawn on top. The caller passes the same hit through all root
// canvases, so later canvases win over earlier ones.
void RaycastTree(SceneObject& o, Vector2 screen, Graphic*& hit) {
  if (!o.activeInHierarchy()) return;
  for (Graphic* g : o.GetComponents<Graphic>()) {
    if (!g->enabled() || !g->raycastTarget) continue;
    auto* rect = o.GetComponent<RectTransform>();
    if (!rect || !UiGeometry::RectangleContainsScreenPoint(*rect, screen)) continue;
    // Checked per graphic; one enabled group above with blocksRaycasts off lets the press through
    // to whatever was hit before.
    if (!BlocksRaycasts(o)) continue;
    hit = g;
  }
  for (SceneObject* child : o.children()) RaycastTree(*child, screen, hit);
}
}  // namespace

Graphic* UiSystem::Raycast(Vector2 screen) const {
  Graphic* hit = nullptr;
  for (Canvas* c : RootCanvases()) RaycastTree(c->object(), screen, hit);
  return hit;
}

Vector2 UiSystem::CenterOnScreen(const RectTransform& rect) {
  auto corners = rect.GetWorldCorners();
  // Corners 0 and 2 are taken as a diagonal, whose midpoint is the centre even for a rotated
  // rectangle.
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

void UiSystem::DispatchPointer() {
  for (Vector2 press : _input.PressesThisFrame()) {
    // Raycast again for each press, so that a later press sees what the handlers of an earlier one
    // have changed.
    Graphic* hit = Raycast(press);
    Selectable* target = nullptr;
    for (SceneObject* o = hit ? &hit->object() : nullptr; o && !target; o = o->parent()) {
      for (Selectable* s : o->GetComponents<Selectable>()) {
        // Only the active state counts here, not interactability: a disabled button still takes
        // the press and then ignores it, instead of passing it to a control further up.
        if (s->isActiveAndEnabled()) {
          target = s;
          break;
        }
      }
    }
    // The focus is dropped before the tap is delivered, so a field's onEndEdit runs before the
    // onClick of the button that was pressed. A press on nothing ends the edit too.
    if (InputField* focused = _focused.get(); focused && focused != target) SetFocused(nullptr);
    if (target) target->OnPointerClick();
  }
}

}  // namespace engine
