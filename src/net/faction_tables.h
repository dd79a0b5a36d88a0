#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shared/account/sign_in_records.h"

namespace varnhold {

using FactionList = std::vector<std::shared_ptr<FactionInformation>>;

// The realms of a sign-in answer grouped by instance type; the groups keep the order in which their type
// first appears, each list the answer's order.
class FactionsByType {
 public:
  const FactionList* Find(ChannelInstanceType type) const;
  FactionList& operator[](ChannelInstanceType type);
  const std::vector<std::pair<ChannelInstanceType, FactionList>>& Groups() const { return _groups; }
  // The first entry over all lists with that id, or null.
  std::shared_ptr<FactionInformation> FindFaction(std::int32_t factionId) const;

 private:
  std::vector<std::pair<ChannelInstanceType, FactionList>> _groups;
};

using FactionGroupTable = std::unordered_map<std::int32_t, std::vector<std::int32_t>>;

struct FactionTables {
  // Null entries are logged and left out. An empty list gives no tables.
  static std::optional<FactionsByType> GroupByType(const FactionList& factions);
  // Each Faction entry's id to the ids of the first FactionGroup entry that holds it, or to itself.
  static FactionGroupTable BuildGroupTable(const FactionsByType& factions);
};

}  // namespace varnhold
