#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/scenes/scene_singleton.h"
#include "engine/event.h"
#include "engine/object.h"
#include "hud/new_player_helpers.h"
#include "hud/npcs/npc_talk_services.h"
#include "quests/helper/helper_types.h"
#include "ui/framework/highlights.h"

namespace engine {
class Animator;
}

namespace varnhold {

class HelperTextPopup;

using HelperButtonTappedEvent = engine::Event<ButtonType>;

// Owns the shared presentation of the new-player helper (UI highlight, world-area marker, text popup,
// figure, full-screen tap catcher) and runs one helper at a time.
class HelperManager : public SceneSingleton<HelperManager>, public IHelperHudText, public INewPlayerHelpers {
 public:
  using SceneSingleton<HelperManager>::Instance;

  static constexpr int TextPopupNormalSortOrder = 1;
  static constexpr int TextPopupAboveAllSortOrder = 30;

  engine::Animator* _helperFigure = nullptr;
  UiHighlight* _uiHighlight = nullptr;
  engine::SceneObject* _targetAreaHighlight = nullptr;
  HelperTextPopup* _helperTextPopup = nullptr;
  engine::SceneObject* _fillScreen = nullptr;

  HelperButtonTappedEvent OnButtonTapped;
  engine::Event<> OnFillScreenTapped;

  // Also takes the slots of the helper text that an NPC talk puts aside and of the helper starts of the
  // features beside the quests.
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void StartHelper(HelperType helperType, HelperCallback onComplete);
  void StartHelperOfType(std::int32_t helperType, std::function<void()> onComplete) override {
    StartHelper(static_cast<HelperType>(helperType), std::move(onComplete));
  }
  void CompleteHelper(HelperType helperType);
  void KillCurrentHelper();

  bool IsShowingOnHud() const override;
  void ShowHideOnHud(bool show) override;

  void EnableUiHighlight(HighlightableType highlightableType);
  void DisableUiHighlight();
  void RegisterHighlightable(HighlightableType highlightable, const HighlightableData& highlightableData);
  void HighlightableRectChange(HighlightableType highlightable);
  void UnRegisterHighlightable(HighlightableType highlightable);

  void EnableWorldAreaHighlight(engine::Vector3 worldPosition, float size, HelperCallback onPlayerEnterArea);
  void DisableWorldAreaHighlight();
  void WorldAreaHighlightOnPlayerEnter();

  void EnableTextPopup(const std::string& text, bool showAboveWindows);
  void DisableTextPopup(bool instant);
  void OnTextPopupFadeOutComplete();

  void EnableHelperAnimation(const std::string& helperRuntimeAnimation);
  void DisableHelperAnimation();

  void EnableFillScreen();
  void DisableFillScreen();
  void FillScreenTapped();

  void ButtonTapped(ButtonType buttonType);

  // The target registered for the type; null when there is none.
  const HighlightableData* RegisteredHighlightable(HighlightableType highlightable) const {
    auto found = _highlightablesDictionary.find(highlightable);
    return found == _highlightablesDictionary.end() ? nullptr : &found->second;
  }
  // For the views and tests that look at the state.
  HighlightableType CurrentHighlightable() const { return _currentHighlightable; }
  HighlightableType HighlightToEnable() const { return _highlightToEnable; }
  engine::SceneObject* CurrentHelper() const { return _currentHelper.get(); }
  bool HasHelper(HelperType helperType) const { return _helpersDictionary.count(helperType) != 0; }
  // The draw order last given to the text popup's layer.
  int TextPopupSortOrder() const { return _textPopupSortOrder; }

 private:
  IHelper* HelperOf(engine::SceneObject& object) const;

  std::map<HelperType, engine::Ref<engine::SceneObject>> _helpersDictionary;
  std::map<HighlightableType, HighlightableData> _highlightablesDictionary;
  engine::Ref<engine::SceneObject> _currentHelper;
  HighlightableType _highlightToEnable = HighlightableType::None;
  HighlightableType _currentHighlightable = HighlightableType::None;
  HelperCallback _onPlayerEnterArea;
  int _textPopupSortOrder = TextPopupNormalSortOrder;
};

}  // namespace varnhold
