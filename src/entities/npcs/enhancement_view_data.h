#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "shared/items/item_links.h"
#include "shared/util/guid.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// What the enhancement window shows of the place that opened it.
class EnhancementViewData {
 public:
  // The NPC or station: the target of the requests.
  Guid EntityGuid;
  std::vector<ItemMaxAmountDefinition> Recipes;
  std::shared_ptr<engine::Sprite> Icon;
  std::string WindowTitle;
};

// The enhancement window's opening data: an enhancement NPC or station.
class IEnhancementScreenData : public IScreenData {
 public:
  virtual std::shared_ptr<EnhancementViewData> GetData() const = 0;
};

}  // namespace varnhold
