/*
 * Declares the data handed to the guild and quest log views, and the interface through which other
 * code asks for a coloured item name.
 */
#pragma once

#include <memory>
#include <vector>

#include "hud/bag/bag_screen_data.h"
#include "shared/guilds/guild.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"
#include "ui/framework/context_window.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// An item link's name in its rarity colour, as the inventory shows item names.
class IItemNameColours {
 public:
  virtual ~IItemNameColours() = default;
  virtual std::string GetNameInColour(const LinkItemDefinition& item) const = 0;
};

class GuildInfoScreenData : public IScreenData {
 public:
  // Shared and const: the screen keeps the guild alive but cannot change it through this pointer.
  std::shared_ptr<const varnhold::Guild> Guild;
};

class QuestLogPopupData : public IPopupData {
 public:
  // There is no default constructor, so a caller has to choose both flags.
  QuestLogPopupData(bool showActiveQuest, bool showActiveTask)
      : ShowActiveQuest(showActiveQuest), ShowActiveTask(showActiveTask) {}
  bool ShowActiveQuest = false;
  bool ShowActiveTask = false;
};

}  // namespace varnhold
