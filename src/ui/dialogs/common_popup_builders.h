#pragma once

#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/image_title_text_item_view.h"
#include "ui/framework/page_view.h"
#include "ui/framework/popup_manager.h"

namespace engine {
class AssetSystem;
}

namespace varnhold {

// The authored content of the popup manager's scene and of the common dialogs: widget trees with their
// controls bound, laid out on a 1920 x 1080 screen. Popups are built inactive.
struct PopupManagerScene {
  PopupManager* manager = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::SceneObject* popupParent = nullptr;
  engine::SceneObject* fillScreen = nullptr;
  engine::SceneObject* loadingScreen = nullptr;
  InfoPopupView* infoPopup = nullptr;
  InfoPopupView* fadeInfoPopup = nullptr;
};

class CommonPopupBuilders {
 public:
  static constexpr engine::Vector2 kDialogSize{800, 500};

  // The manager on its canvas; popups given here are its scene's registered instances.
  static PopupManagerScene BuildPopupManagerScene(engine::Scene& scene);

  static PopupDialogView& BuildPopupDialogView(engine::SceneObject& parent);
  static AmountDialogView& BuildAmountDialogView(engine::SceneObject& parent);
  static InputFieldPopupSmallView& BuildInputFieldPopupSmallView(engine::SceneObject& parent);
  static InputFieldPopupBigView& BuildInputFieldPopupBigView(engine::SceneObject& parent);
  static TimerPopup& BuildTimerPopup(engine::SceneObject& parent);
  static GameHelpPopup& BuildGameHelpPopup(engine::SceneObject& parent, int slots);
  static NewPlayerHelpPopup& BuildNewPlayerHelpPopup(engine::SceneObject& parent, int pages);
  static HelperTextPopup& BuildHelperTextPopup(engine::SceneObject& parent);
  static SelectionView& BuildSelectionView(engine::SceneObject& parent, int items);
  static QuantityInputView& BuildQuantityInputView(engine::SceneObject& parent, engine::Vector2 offset);
  static PageView& BuildPageView(engine::SceneObject& parent, engine::Vector2 offset);
  static ImageTitleTextItemView& BuildImageTitleTextItemView(engine::SceneObject& parent, const std::string& name,
                                                             engine::Vector2 offset);
  static ImageTextItemView& BuildImageTextItemView(engine::SceneObject& parent, const std::string& name,
                                                   engine::Vector2 offset);

  // The common dialogs as addressable templates ("Popups/<class>") and their registry entries.
  static void RegisterTemplates(engine::AssetSystem& assets);
  static std::vector<PopupBundleLoadEntry> TemplateEntries();

 private:
  template <class T>
  static T& PopupRoot(engine::SceneObject& parent, const std::string& name, engine::Vector2 size = kDialogSize);
  static void BuildInputFieldPopup(InputFieldPopupView& view, bool multiLine);
};

}  // namespace varnhold
