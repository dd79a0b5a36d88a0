#pragma once

#include <memory>
#include <vector>

#include "shared/guilds/guild.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"
#include "ui/framework/context_window.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// The local player's bag controller as the bag screen takes it (the inventory owns it).
class IBagInventoryController {
 public:
  virtual ~IBagInventoryController() = default;
};

// An item link's name in its rarity colour, as the inventory shows item names.
class IItemNameColours {
 public:
  virtual ~IItemNameColours() = default;
  virtual std::string GetNameInColour(const LinkItemDefinition& item) const = 0;
};

// What the bag screen opens with: the bag and, when given, which items it lists.
class BagInventoryScreenData : public IScreenData {
 public:
  IBagInventoryController* BagInventoryController = nullptr;
  std::vector<ItemTypes> FilterItemTypes;
  std::vector<ItemSubCategory> FilterItemSubCategories;
  bool Secondary = true;
};

class GuildInfoScreenData : public IScreenData {
 public:
  std::shared_ptr<const varnhold::Guild> Guild;
};

class QuestLogPopupData : public IPopupData {
 public:
  QuestLogPopupData(bool showActiveQuest, bool showActiveTask)
      : ShowActiveQuest(showActiveQuest), ShowActiveTask(showActiveTask) {}
  bool ShowActiveQuest = false;
  bool ShowActiveTask = false;
};

}  // namespace varnhold
