/*
 * Declares the components behind popup and sound buttons. OpenPopupAction covers popups that need
 * no data, with subclasses that only supply constructor arguments; the remaining types prepare
 * data or a callback themselves and so stand apart from it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"
#include "ui/framework/image_title_text_item_view.h"

namespace varnhold {

// Shows one popup by its class, with no data.
class OpenPopupAction : public engine::Component {
 public:
  void Run();
  const std::string& PopupClass() const { return _popupClass; }
  bool NeedsPlayer() const { return _needsPlayer; }

 protected:
  // Protected, so the class name and player requirement are fixed by the subclass and have no
  // setters.
  OpenPopupAction(std::string popupClass, bool needsPlayer)
      : _popupClass(std::move(popupClass)), _needsPlayer(needsPlayer) {}

 private:
  std::string _popupClass;
  bool _needsPlayer;
};

class OpenChannelSelect : public OpenPopupAction {
 public:
  OpenChannelSelect();
};
class OpenFriendsPopup : public OpenPopupAction {
 public:
  OpenFriendsPopup();
};
class OpenStatusEffectsView : public OpenPopupAction {
 public:
  OpenStatusEffectsView();
};
class OpenWorkersPopup : public OpenPopupAction {
 public:
  OpenWorkersPopup();
};

class OpenQuestLog : public engine::Component {
 public:
  static constexpr const char* kPopupClass = "QuestLogPopupView";
  void Run();
};

class OpenSimpleReviewPopup : public engine::Component {
 public:
  // Raised when the review popup reports that it closed, not when Run returns.
  engine::Event<> OnClose;
  void Run();
};

class ShowSkullInfoPopup : public engine::Component {
 public:
  // Shown as the popup's rows; with an empty list ShowPopup does nothing.
  std::vector<ImageTitleTextItem> Items;
  void ShowPopup();
};

// Plays its sound event on a press and, when asked, when it is enabled or disabled.
class PlaySound : public engine::Component {
 public:
  std::string AudioEvent;
  // Independent of PlayWhenDisabled: with both set, the sound plays on enabling and again on
  // disabling.
  bool PlayWhenEnabled = false;
  bool PlayWhenDisabled = false;
  void Run();
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace varnhold
