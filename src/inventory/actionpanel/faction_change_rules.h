#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// What a faction change scroll checks of its reader, read once from the player's controllers.
struct FactionChangeStanding {
  using SlotList = std::vector<std::shared_ptr<InventorySlot>>;

  std::int32_t CombatLevel = 0;
  // The level of each skill the player has experience in.
  std::vector<std::int32_t> SkillLevels;
  bool InParty = false;
  bool InGuild = false;
  bool HasMarketplaceListings = false;
  // Worn pieces stay in the bag, so they are among its stacks.
  SlotList Bag;
  SlotList Bank;
};

// Whether a character may move to another realm: it must arrive as a newcomer would, without the levels,
// company, wealth or goods of the realm it leaves. The rules are tested in order and the first that fails
// gives the reason shown to the player.
class FactionChangeRules {
 public:
  static constexpr std::int32_t kMaxLevel = 20;
  static constexpr std::int32_t kMaxNetWorth = 100000;
  static constexpr std::int32_t kMaxGems = 10;

  // The local player's standing; what it lacks (no party, no bank content yet) reads as empty.
  static FactionChangeStanding OfLocalPlayer();
  // The reason the change is refused, or none when it is allowed.
  static std::optional<std::string> Check(const FactionChangeStanding& standing);
  // The credits held in bag and bank plus what every stack would sell for; none when the sum leaves the
  // 32-bit range, which counts as too much.
  static std::optional<std::int32_t> NetWorth(const FactionChangeStanding& standing);
};

}  // namespace varnhold
