#pragma once

#include <string>

namespace varnhold {

// The name plate on a character body as its name controller drives it (the HUD's character view
// implements it).
class INamePlateView {
 public:
  virtual ~INamePlateView() = default;
  // characterName is the finished rich-text line; an empty factionName hides the faction tag.
  virtual void SetName(const std::string& characterName, const std::string& factionName, bool isMyFaction,
                       bool alignNameToCenter) = 0;
  virtual void FadeOut() = 0;
};

}  // namespace varnhold
