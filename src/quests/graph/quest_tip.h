#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnhold {

class ServerObject;

enum class TipType : std::int32_t {
  NoTip = 0,
  ActionTip = 1,
  ReadyToTalkTip = 2,
};

// A line of the quest HUD: what the player should do next, and the node that says so.
struct QuestTip {
  TipType Type = TipType::NoTip;
  std::string TipNodeGuid;
  std::string Tip;
  std::string ExtendedTip;

  // The texts decide; the kind takes no part, so a redraw is skipped for a tip that only changed kind.
  bool Equals(const QuestTip& other) const {
    return TipNodeGuid == other.TipNodeGuid && Tip == other.Tip && ExtendedTip == other.ExtendedTip;
  }
  // Any object: false for none and for another concrete type.
  bool EqualsObject(const QuestTip* other) const;
  std::int32_t GetHashCode() const;
  friend bool operator==(const QuestTip& a, const QuestTip& b) { return a.Equals(b); }
};

// One thing a quest asks to highlight: a definition, and the map entity where one is given.
struct EntityHighlightData {
  std::shared_ptr<varnhold::ServerObject> ServerObject;
  std::string InstanceId;
};

// What a highlighting node asks the world and map markers to show.
struct HighlightsData {
  std::vector<varnhold::EntityHighlightData> EntityHighlightData;
  bool ShowPathTo = false;
  bool MapFocusOnClosest = false;
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::QuestTip> {
  std::size_t operator()(const varnhold::QuestTip& tip) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(tip.GetHashCode()));
  }
};
