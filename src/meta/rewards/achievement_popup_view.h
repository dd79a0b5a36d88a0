#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/dialogs/achievement_popup_data.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// The toast for a completed quest or a skill's level-up: it fades in while its message widens, the icon
// follows, it holds, then fades out and hides itself.
class AchievementPopupView : public IAchievementToast {
 public:
  using Type = decltype(AchievementPopupData::Type);
  using Data = AchievementPopupData;
  struct TypeData {
    decltype(AchievementPopupData::Type) Type = decltype(AchievementPopupData::Type)::Quest;
    varnhold::SkillType SkillType = varnhold::SkillType::None;
    std::shared_ptr<engine::Sprite> Sprite;
  };
  // One tween of the last toast: what it animates, when it starts, how long it runs, where to.
  struct Step {
    std::string what;
    float at = 0;
    float duration = 0;
    float to = 0;
  };

  static constexpr float FadeInAnimationTime = 0.25f;
  static constexpr float OpenAnimationTime = 0.5f;
  static constexpr float PauseAnimationTime = 1.5f;
  static constexpr float FadeOutAnimationTime = 0.25f;

  engine::Label* _header = nullptr;
  engine::Label* _message = nullptr;
  engine::SceneObject* _typeIcon = nullptr;
  engine::Image* _typeIconImage = nullptr;
  engine::LayoutElement* _messageLayoutElement = nullptr;
  engine::RectTransform* _contentTransform = nullptr;
  std::vector<TypeData> _typeData;

  void Show(const Data& data);
  void ShowAchievement(std::shared_ptr<IPopupData> data) override;
  bool IsSkillType() const { return _type == Type::Skill; }
  void Disable();

  const std::vector<Step>& LastSequence() const { return _steps; }
  bool IsPlaying() const { return _sequence.IsActive(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Measure();

  Type _type = Type::Quest;
  varnhold::SkillType _skillType = varnhold::SkillType::None;
  engine::Vector2 _tweenTarget{};
  bool _measured = false;
  engine::CanvasGroup* _canvasGroup = nullptr;
  engine::CanvasGroup* _typeIconCanvasGroup = nullptr;
  engine::Sequence _sequence;
  std::vector<Step> _steps;
};

}  // namespace varnhold
