#pragma once

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "entities/appearance/character_data_component.h"

namespace varnhold {

// The appearance screen's option panel: the gender toggles and the option buttons, which edit the preview
// at once. Unlike the creator's it shows no counters and raises no change event. Main thread.
class CharacterCustomisationPanelView : public engine::Component {
 public:
  engine::Ref<engine::Toggle> _maleToggle;
  engine::Ref<engine::Toggle> _femaleToggle;
  engine::Ref<CharacterDataComponent> _characterDataComponent;

  // The toggles show the local player's gender as it is now; later changes leave them.
  void Awake() override;

  // 0 male, 1 female; nothing until the preview holds a record.
  void SetClassType(int classType);
  // By option code; a code without an option only rebuilds.
  void IncrementCustomisationType(int customisationType);
  void DecrementCustomisationType(int customisationType);

 private:
  void Step(int customisationType, CharacterDataComponent::Direction direction);
};

}  // namespace varnhold
