/*
 * Runs one reward toast as a single timed tween sequence. ShowAchievement checks the payload's
 * type and passes it to Show, which fills in the texts and icon, resets the start values and
 * builds the sequence. The sequence's last callback calls Disable, so a toast that is left alone
 * hides itself. A new Show kills the running sequence first, which makes the latest toast win
 * instead of queueing. Widget pointers are tested before use, so a scene that leaves some of them
 * out gets a shorter sequence.
 */
#include "meta/rewards/achievement_popup_view.h"

#include "engine/engine.h"
#include "shared/util/logger.h"

namespace varnhold {

void AchievementPopupView::Awake() { Measure(); }

// The scene sets the parts after the component is made, so the first toast measures what Awake could not.
void AchievementPopupView::Measure() {
  // Each part is looked up only while it is still missing, so repeated calls are cheap and can
  // fill in what an earlier call did not find.
  if (!_canvasGroup) _canvasGroup = GetComponent<engine::CanvasGroup>();
  if (!_typeIconCanvasGroup && _typeIcon)
    _typeIconCanvasGroup = _typeIcon->GetComponent<engine::CanvasGroup>();
  // The size is read once and then kept as the target of the width and height tweens, so later
  // toasts open to the same size whatever the layout has become since.
  if (!_measured && _contentTransform) {
    const engine::Vector2 size = _contentTransform->sizeDelta();
    _tweenTarget = size;
    _measured = true;
  }
}

// The cast also yields null for a null pointer, so missing data and data of another type both end
// in the log entry and a hidden toast.
void AchievementPopupView::ShowAchievement(std::shared_ptr<IPopupData> data) {
  if (auto* toast = dynamic_cast<AchievementPopupData*>(data.get())) {
    Show(*toast);
  } else {
    Logger::Instance().LogError("Achievement toast shown without its data");
    Disable();
  }
}

void AchievementPopupView::Show(const Data& data) {
  Measure();
  _type = data.Type;
  _skillType = data.SkillType;
  if (_header) _header->SetText(data.Header);
  if (_message) _message->SetText(data.Message);

  // The first matching entry wins. Quest entries match on type alone, while skill entries must
  // also carry the same skill. Without a match the sprite stays null, and the icon object is
  // switched off below.
  std::shared_ptr<engine::Sprite> sprite;
  for (const TypeData& entry : _typeData) {
    if (entry.Type != _type) continue;
    if (_type == Type::Skill && entry.SkillType != _skillType) continue;
    sprite = entry.Sprite;
    break;
  }
  // Every quest toast should have its icon; a scene without one still shows the text.
  if (!sprite && _type == Type::Quest) Logger::Instance().LogError("Achievement toast has no quest icon");
  if (_typeIconImage) _typeIconImage->sprite = sprite;
  if (_typeIcon) _typeIcon->SetActive(sprite != nullptr);

  // These are the values the opening tweens start from. Without the reset, a toast that interrupts
  // another would begin half faded or already wide.
  if (_messageLayoutElement) _messageLayoutElement->minWidth = 0;
  if (_canvasGroup) _canvasGroup->alpha = 0;
  if (_typeIconCanvasGroup) _typeIconCanvasGroup->alpha = 0;

  // The old sequence has to die before a new one is built; otherwise its pending callback would
  // hide the new toast early.
  _sequence.Kill();
  _steps.clear();
  engine::Tweens& tweens = engine().tweens();
  _sequence = tweens.NewSequence();
  // Opening takes 0.5 s and the hold 1.5 s, so the fade-out starts at 2.0 s and the toast disables
  // itself at 2.25 s.
  const float fadeOutAt = OpenAnimationTime + PauseAnimationTime;
  engine::Ref<AchievementPopupView> self(this);
  // Records each step beside the tween it describes, so LastSequence reports the same start,
  // duration and target that were inserted.
  auto insert = [&](const char* what, float at, float duration, float to, engine::Tween tween) {
    _steps.push_back({what, at, duration, to});
    _sequence.Insert(at, std::move(tween));
  };
  if (_canvasGroup)
    insert("toast alpha", 0, FadeInAnimationTime, 1, tweens.Fade(*_canvasGroup, 1, FadeInAnimationTime));
  if (_messageLayoutElement) {
    // The getter and setter keep this raw pointer, so the layout element must stay alive until the
    // sequence ends or is killed.
    engine::LayoutElement* element = _messageLayoutElement;
    insert("message width", 0, OpenAnimationTime, _tweenTarget.x,
           tweens.To([element] { return element->minWidth; }, [element](float v) { element->minWidth = v; },
                     _tweenTarget.x, OpenAnimationTime));
    insert("message height", 0, OpenAnimationTime, _tweenTarget.y,
           tweens.To([element] { return element->minHeight; }, [element](float v) { element->minHeight = v; },
                     _tweenTarget.y, OpenAnimationTime));
  }
  if (_typeIconCanvasGroup) {
    // The icon waits for the toast's own fade-in, so it runs from 0.25 s to 0.5 s and finishes
    // together with the widening.
    insert("icon alpha", FadeInAnimationTime, FadeInAnimationTime, 1,
           tweens.Fade(*_typeIconCanvasGroup, 1, FadeInAnimationTime));
  }
  if (_canvasGroup)
    insert("toast alpha", fadeOutAt, FadeOutAnimationTime, 0,
           tweens.Fade(*_canvasGroup, 0, FadeOutAnimationTime));
  if (_typeIconCanvasGroup) {
    insert("icon alpha", fadeOutAt, FadeOutAnimationTime, 0,
           tweens.Fade(*_typeIconCanvasGroup, 0, FadeOutAnimationTime));
  }
  _sequence.InsertCallback(fadeOutAt + FadeOutAnimationTime, [self] {
    if (self) self->Disable();
  });
  _sequence.SetLink(this);
}

// Killing the sequence first keeps a toast that is hidden early from being changed by tweens still
// waiting to run.
void AchievementPopupView::Disable() {
  _sequence.Kill();
  object().SetActive(false);
}

void AchievementPopupView::OnDestroy() { _sequence.Kill(); }

}  // namespace varnhold
