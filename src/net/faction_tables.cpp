/*
 * Turns a flat realm list into lists per instance type, then derives from those which realm ids
 * belong together. GroupByType comes first and drops null entries, which lets the later lookups
 * dereference each entry unchecked. Types are found by linear scan.
 */
#include "net/faction_tables.h"

#include <algorithm>

#include "shared/util/logger.h"

namespace varnhold {

const FactionList* FactionsByType::Find(ChannelInstanceType type) const {
  for (const auto& [t, list] : _groups) {
    if (t == type) return &list;
  }
  return nullptr;
}

FactionList& FactionsByType::operator[](ChannelInstanceType type) {
  for (auto& [t, list] : _groups) {
    if (t == type) return list;
  }
  // The returned reference points into the vector, so adding another type can invalidate it; use
  // it before the next call.
  return _groups.emplace_back(type, FactionList{}).second;
}

std::shared_ptr<FactionInformation> FactionsByType::FindFaction(std::int32_t factionId) const {
  for (const auto& [t, list] : _groups) {
    for (const auto& f : list) {
      if (f->FactionId == factionId) return f;
    }
  }
  return nullptr;
}

std::optional<FactionsByType> FactionTables::GroupByType(const FactionList& factions) {
  if (factions.empty()) return std::nullopt;
  FactionsByType grouped;
  for (const auto& f : factions) {
    if (!f) {
      Logger::Instance().LogError("Skipped an empty faction entry of the sign-in answer");
      continue;
    }
    grouped[f->InstanceType].push_back(f);
  }
  return grouped;
}

FactionGroupTable FactionTables::BuildGroupTable(const FactionsByType& factions) {
  FactionGroupTable table;
  const FactionList* own = factions.Find(ChannelInstanceType::Faction);
  if (!own) return table;
  const FactionList* groups = factions.Find(ChannelInstanceType::FactionGroup);
  for (const auto& f : *own) {
    // With groups {3, 5} and {5, 8}, id 5 gets {3, 5}, the first match, while id 9 keeps just {9}.
    std::vector<std::int32_t> ids{f->FactionId};
    if (groups) {
      for (const auto& g : *groups) {
        const auto& members = g->GroupedFactionIds;
        if (std::find(members.begin(), members.end(), f->FactionId) != members.end()) {
          ids = members;
          break;
        }
      }
    }
    table[f->FactionId] = std::move(ids);
  }
  return table;
}

}  // namespace varnhold
